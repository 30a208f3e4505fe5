#pragma once

#include "engine/formats/image.h"

// What `DecodeImage` is made of. Other layers call that instead.
namespace veltora {

/// Throws when the size that a file claims is zero or too large.
Bitmap BitmapForDecoding(std::uint32_t width, std::uint32_t height, std::int64_t maxPixels);

/// Throws for a file of too few bytes to hold a picture of the size that its header declares.
[[noreturn]] void RefuseAsTooShort(std::string_view format, std::string_view bytes, std::uint32_t width,
                                   std::uint32_t height);

Bitmap DecodePng(std::string_view bytes, std::int64_t maxPixels);
/// The file without the chunks that say what its colour space and gamma are.
std::string PngWithoutColourSpace(std::string bytes);
/// The file without the camera's notes, so without the orientation that they give.
std::string JpegWithoutCameraNotes(std::string bytes);
Bitmap DecodeJpeg(std::string_view bytes, std::int64_t maxPixels);
/// Throws where the header cannot be read.
Int2 JpegSize(std::string_view bytes);
Bitmap DecodeTiff(std::string_view bytes, std::int64_t maxPixels);
/// The picture, then, with `smaller`, its smaller levels when the file holds them all.
std::vector<Bitmap> DecodeKtx2(std::string_view bytes, std::int64_t maxPixels, bool smaller);

}  // namespace veltora
