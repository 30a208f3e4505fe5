/*
 * Decodes a TIFF held in memory into a Bitmap, through a libtiff that is loaded at run time.
 * DecodeTiff wraps the bytes in a TiffSource, whose callbacks Open hands to the library in place
 * of file access. Errors that the library reports land in the same source and become the text of
 * the exception. The library keeps a pointer to the source, so the source is declared before the
 * handle and outlives it.
 */
#include <tiffio.h>

#include <bit>

#include "engine/core/log.h"
#include "engine/core/shared_library.h"
#include "engine/formats/image_decoders.h"

namespace veltora {
namespace {

// Few runs read a TIFF, and the library brings several of its own; it is opened when the first one is read.
struct TiffLibrary {
// Used twice, to declare the pointers and to look them up, so a function added here gets both.
#define VELTORA_TIFF_FUNCTIONS(X)         \
  X(TIFFClientOpenExt)                    \
  X(TIFFClose)                            \
  X(TIFFGetField)                         \
  X(TIFFOpenOptionsAlloc)                 \
  X(TIFFOpenOptionsFree)                  \
  X(TIFFOpenOptionsSetErrorHandlerExtR)   \
  X(TIFFOpenOptionsSetMaxSingleMemAlloc)  \
  X(TIFFOpenOptionsSetWarningHandlerExtR) \
  X(TIFFReadRGBAImageOriented)
  VELTORA_TIFF_FUNCTIONS(VELTORA_LIBRARY_POINTER)
};

const TiffLibrary& Tiff() {
  static const LibraryFunctions<TiffLibrary> tiff(
      "TIFF pictures cannot be read", {"libtiff.so.6"},
      [](const SharedLibrary& library, TiffLibrary& functions) { VELTORA_TIFF_FUNCTIONS(VELTORA_LIBRARY_FIND) });
  return tiff.Get();
}

static_assert(std::endian::native == std::endian::little, "The library packs a pixel into one word, red lowest");

/// The bytes as the file that the library wants to read.
struct TiffSource {
  static TiffSource& Of(void* handle) { return *static_cast<TiffSource*>(handle); }

  static tmsize_t Read(thandle_t handle, void* into, tmsize_t size) {
    TiffSource& source = Of(handle);
    // A seek may leave the offset past the end, where string_view::copy would throw; that reads as
    // no bytes instead.
    if (size < 0 || source.offset >= source.bytes.size()) return 0;
    const std::size_t count = source.bytes.copy(static_cast<char*>(into), size, source.offset);
    source.offset += count;
    return static_cast<tmsize_t>(count);
  }

  static toff_t Seek(thandle_t handle, toff_t distance, int origin) {
    TiffSource& source = Of(handle);
    const toff_t base = origin == SEEK_CUR ? source.offset : origin == SEEK_END ? source.bytes.size() : 0;
    // The type is unsigned, so a step back wraps round: -8 from the end of 100 bytes gives 92.
    return source.offset = base + distance;
  }

  static toff_t Size(thandle_t handle) { return Of(handle).bytes.size(); }

  // Each error replaces the one before, cut to 255 characters. Returning 1 keeps the library from
  // calling its global handler too.
  static int KeepError(TIFF*, void* handle, const char*, const char* format, va_list arguments) {
    std::array<char, 256> text{};
    std::vsnprintf(text.data(), text.size(), format, arguments);
    Of(handle).error = text.data();
    return 1;
  }

  std::string_view bytes;
  toff_t offset = 0;
  std::string error = "the image cannot be read";
};

std::unique_ptr<TIFF, void (*)(TIFF*)> Open(const TiffLibrary& tiff, TiffSource& source) {
  const std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(tiff.TIFFOpenOptionsAlloc(),
                                                                             tiff.TIFFOpenOptionsFree);
  // A damaged file may ask for a huge block; no single one may exceed the largest bitmap.
  tiff.TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), Bitmap::kMaxPixels * sizeof(Pixel));
  tiff.TIFFOpenOptionsSetErrorHandlerExtR(options.get(), TiffSource::KeepError, &source);
  const auto ignoreWarning = [](TIFF*, void*, const char*, const char*, va_list) { return 1; };
  tiff.TIFFOpenOptionsSetWarningHandlerExtR(options.get(), ignoreWarning, nullptr);
  const auto refuseWrite = [](thandle_t, void*, tmsize_t) -> tmsize_t { return -1; };
  const auto close = [](thandle_t) { return 0; };
  // The "m" turns memory mapping off, so the two mapping callbacks can be null.
  return {tiff.TIFFClientOpenExt("image", "rm", &source, TiffSource::Read, refuseWrite, TiffSource::Seek, close,
                                 TiffSource::Size, nullptr, nullptr, options.get()),
          tiff.TIFFClose};
}

/// The library hands out colours multiplied by their alpha.
void StraightenAlpha(Bitmap& bitmap) {
  for (Pixel& pixel : bitmap.Pixels()) {
    if (pixel.a == 0 || pixel.a == 255) continue;
    const auto divide = [&](int channel) {
      // Rounds to the nearest value: 64 at alpha 128 becomes (16320 + 64) / 128 = 128. A channel
      // greater than its alpha would pass 255, hence the limit.
      return static_cast<std::uint8_t>(std::min((channel * 255 + pixel.a / 2) / pixel.a, 255));
    };
    pixel = {divide(pixel.r), divide(pixel.g), divide(pixel.b), pixel.a};
  }
}

}  // namespace

Bitmap DecodeTiff(std::string_view bytes, std::int64_t maxPixels) {
  const TiffLibrary& tiff = Tiff();
  TiffSource source{bytes};
  const auto file = Open(tiff, source);
  if (!file) throw Error("TIFF: {}", source.error);
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  tiff.TIFFGetField(file.get(), TIFFTAG_IMAGEWIDTH, &width);
  tiff.TIFFGetField(file.get(), TIFFTAG_IMAGELENGTH, &height);
  Bitmap bitmap = BitmapForDecoding(width, height, maxPixels);
  auto* words = reinterpret_cast<std::uint32_t*>(bitmap.Pixels().data());
  // Bitmap rows start at the bottom, hence the orientation. The final 1 stops at the first error,
  // so a partly read picture is refused.
  if (!tiff.TIFFReadRGBAImageOriented(file.get(), width, height, words, ORIENTATION_BOTLEFT, 1)) {
    throw Error("TIFF: {}", source.error);
  }
  StraightenAlpha(bitmap);
  return bitmap;
}

}  // namespace veltora
