/*
 * Converts between bytes and Base64 with the crypto library's block functions, which Code calls on
 * a buffer sized in advance; decoding adds its own checks on length and padding.
 */
#include "engine/formats/base64.h"

#include "engine/core/log.h"
#include "engine/formats/crypto_library.h"

namespace veltora {
namespace {

using BlockCoder = int (*)(unsigned char* output, const unsigned char* input, int size);

std::optional<std::string> Code(BlockCoder coder, std::string_view input) {
  // Room for 4 characters for each started group of 3 bytes and the closing zero that the encoder
  // writes: 4 bytes need 8 + 1, and this gives 9. Decoding needs less.
  const std::size_t capacity = input.size() / 3 * 4 + 5;
  if (!std::in_range<int>(capacity)) throw Error("The data is too long for Base64");
  std::string output(capacity, '\0');
  const int size = coder(reinterpret_cast<unsigned char*>(output.data()),
                         reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(input.size()));
  if (size < 0) return std::nullopt;
  output.resize(size);
  return output;
}

}  // namespace

std::string ToBase64(std::string_view bytes) {
  return Code(Crypto().EVP_EncodeBlock, bytes)
      .value();  // NOLINT(bugprone-unchecked-optional-access): encoding cannot fail
}

std::string FromBase64(std::string_view text) {
  std::string compact(text);
  std::erase_if(compact, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
  if (compact.empty()) return {};

  // The library takes padding anywhere, as zero bytes, and drops some foreign characters at the end.
  const std::size_t padding = compact.ends_with("==") ? 2 : compact.ends_with('=') ? 1 : 0;
  // Without any padding, find returns npos and the test holds.
  const bool paddedAtEndOnly = compact.find('=') >= compact.size() - padding;
  auto bytes = Code(Crypto().EVP_DecodeBlock, compact);
  // Four characters decode to three bytes, padding included, so a shorter result reveals dropped
  // characters. "TQ==" gives 3 bytes, of which the 2 for padding are then cut off, leaving "M".
  if (!bytes || !paddedAtEndOnly || bytes->size() * 4 != compact.size() * 3)
    throw Error("The text is not valid Base64");
  bytes->resize(bytes->size() - padding);
  return *std::move(bytes);
}

}  // namespace veltora
