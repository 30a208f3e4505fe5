#include <png.h>

#include "engine/core/log.h"
#include "engine/formats/deflate.h"
#include "engine/formats/image_decoders.h"

namespace veltora {
namespace {

struct PngImage : png_image {
  PngImage() : png_image{.version = PNG_IMAGE_VERSION} {}
  ~PngImage() { png_image_free(this); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;

  /// A negative stride tells the library that rows start at the bottom.
  png_int_32 Stride() const { return -static_cast<png_int_32>(width * sizeof(Pixel)); }

  void Check(int succeeded) const {
    if (!succeeded) throw Error("PNG: {}", std::string_view(message));
  }
};

/// Refuses a file too small to hold the rows that its header declares, before their room is taken: a few bytes that
/// claim to be a picture of millions of pixels are damaged or cut off, and would otherwise cost all that memory.
/// The header has been read, so the file holds it whole.
void CheckRoomForRows(std::string_view bytes, std::uint32_t width, std::uint32_t height) {
  // The bit depth and colour type follow the size in the first chunk.
  const auto depth = static_cast<std::uint8_t>(bytes[24]);
  const auto colourType = static_cast<std::uint8_t>(bytes[25]);
  // Samples a pixel, by colour type: grey, -, colour, palette, grey and alpha, -, colour and alpha.
  constexpr std::array<std::uint64_t, 7> kSamples{1, 0, 3, 1, 2, 0, 4};
  const std::uint64_t samples = colourType < kSamples.size() ? kSamples.at(colourType) : 1;
  // Each row starts with the byte that names its filter; an interlaced picture's passes have more rows still.
  const std::uint64_t rowBytes = 1 + (std::uint64_t{width} * samples * std::max<std::uint8_t>(depth, 1) + 7) / 8;
  if (height > 0 && rowBytes > std::uint64_t{bytes.size()} * kMostInflation / height) {
    RefuseAsTooShort("PNG", bytes, width, height);
  }
}

}  // namespace

Bitmap DecodePng(std::string_view bytes, std::int64_t maxPixels) {
  PngImage image;
  image.Check(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
  CheckRoomForRows(bytes, image.width, image.height);
  Bitmap bitmap = BitmapForDecoding(image.width, image.height, maxPixels);
  image.format = PNG_FORMAT_RGBA;
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  image.Check(png_image_finish_read(&image, nullptr, bitmap.Pixels().data(), image.Stride(), nullptr));
  return bitmap;
}

std::string PngWithoutColourSpace(std::string bytes) {
  constexpr std::string_view kSignature = "\x89PNG\r\n\x1A\n";
  constexpr std::string_view kColorSpace[] = {"gAMA", "cHRM", "sRGB", "iCCP"};
  constexpr std::size_t kChunkFrame = 12;  // Length, type and checksum.
  if (!bytes.starts_with(kSignature)) return bytes;
  std::string kept(kSignature);
  for (std::size_t at = kSignature.size(); at < bytes.size();) {
    if (bytes.size() - at < kChunkFrame) return bytes;
    const auto byte = [&](std::size_t i) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
    };
    const std::size_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    if (length > bytes.size() - at - kChunkFrame) return bytes;
    const std::string_view chunk = std::string_view(bytes).substr(at, length + kChunkFrame);
    if (std::ranges::count(kColorSpace, chunk.substr(4, 4)) == 0) kept += chunk;
    at += chunk.size();
  }
  return kept;
}

std::string EncodePng(const Bitmap& bitmap) {
  if (bitmap.IsEmpty()) throw Error("An empty picture cannot be encoded");
  PngImage image;
  image.width = bitmap.Width();
  image.height = bitmap.Height();
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  const auto buffer = std::make_unique_for_overwrite<char[]>(size);
  image.Check(
      png_image_write_to_memory(&image, buffer.get(), &size, 0, bitmap.Pixels().data(), image.Stride(), nullptr));
  return {buffer.get(), size};
}

}  // namespace veltora
