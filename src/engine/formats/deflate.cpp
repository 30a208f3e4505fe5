/*
 * Packs and unpacks raw deflate streams with zlib, wholly in memory. `Deflate` and `Inflate`
 * differ in how they set up the stream and in the step that they pass to `Drain`, which repeats it
 * until the stream ends. A guard frees zlib's state on return and when `Drain` throws.
 */
#include "engine/formats/deflate.h"

#define ZLIB_CONST
#include <zlib.h>

#include "engine/core/log.h"

namespace veltora {
namespace {

/// A negative window size asks for a stream without header and checksum.
constexpr int kRawWindow = -MAX_WBITS;
constexpr int kUsualMemoryLevel = 8;

using StreamGuard = std::unique_ptr<z_stream, int (*)(z_stream*)>;

std::string Drain(z_stream& stream, int (*step)(z_stream*, int), int flush, std::string_view input,
                  std::size_t maxBytes) {
  // zlib counts its input in a `uInt`, which would silently cut a longer size.
  if (!std::in_range<uInt>(input.size())) throw Error("The data is too long for a deflate stream");
  stream.next_in = reinterpret_cast<const Bytef*>(input.data());
  stream.avail_in = static_cast<uInt>(input.size());
  std::string output;
  std::array<char, 1 << 16> buffer;
  for (int status = Z_OK; status != Z_STREAM_END;) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
    stream.avail_out = buffer.size();
    status = step(&stream, flush);
    // Input that ends too early lands here too: `inflate` can get no further and reports
    // `Z_BUF_ERROR`, so the loop cannot spin.
    if (status != Z_OK && status != Z_STREAM_END) throw Error("The deflate stream is damaged or cut off");
    output.append(buffer.data(), buffer.size() - stream.avail_out);
    // Checked after each buffer, so the output passes the limit by 64 KiB at most before this
    // throws.
    if (output.size() > maxBytes) throw Error("The deflate stream holds more than {} bytes", maxBytes);
  }
  return output;
}

}  // namespace

std::string Deflate(std::string_view bytes) {
  z_stream stream{};
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kRawWindow, kUsualMemoryLevel, Z_DEFAULT_STRATEGY);
  const StreamGuard release(&stream, deflateEnd);
  // `npos` is the largest size there is, so packing has no limit on its output.
  return Drain(stream, deflate, Z_FINISH, bytes, std::string::npos);
}

std::string Inflate(std::string_view bytes, std::size_t maxBytes) {
  z_stream stream{};
  inflateInit2(&stream, kRawWindow);
  const StreamGuard release(&stream, inflateEnd);
  return Drain(stream, inflate, Z_NO_FLUSH, bytes, maxBytes);
}

}  // namespace veltora
