#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"

// Everything here may be used from any thread.
namespace veltora {

/// sRGB with straight alpha.
struct Pixel {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Pixel&) const = default;
};

Pixel ToPixel(Color color);
Color ToColor(Pixel pixel);

/// A picture in memory: RGBA, 8 bits a channel, rows from the bottom, no padding.
class Bitmap {
 public:
  /// The most pixels a picture may have: 16384 x 8192.
  static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 27;

  Bitmap() = default;
  /// Throws for a negative size or more than `kMaxPixels`.
  Bitmap(int width, int height, Pixel fill = {});

  int Width() const { return IsEmpty() ? 0 : width_; }
  int Height() const { return IsEmpty() ? 0 : height_; }
  Int2 Size() const { return {Width(), Height()}; }
  bool IsEmpty() const { return pixels_.empty(); }

  /// These throw outside the picture.
  Pixel& At(int x, int y);
  Pixel At(int x, int y) const;
  std::span<Pixel> Row(int y);
  std::span<const Pixel> Row(int y) const;

  std::span<Pixel> Pixels() { return pixels_; }
  std::span<const Pixel> Pixels() const { return pixels_; }

  bool IsOpaque() const;
  /// Copies another bitmap over this one with its lower left corner at (x, y). What falls outside is dropped.
  void Paste(const Bitmap& source, int x, int y);
  /// What lies outside this picture comes out transparent.
  Bitmap Cropped(int x, int y, int width, int height) const;

  bool operator==(const Bitmap&) const = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Pixel> pixels_;
};

enum class ImageFormat { Unknown, Png, Jpeg, Tiff, Ktx2 };

/// Judged by the first bytes.
ImageFormat DetectImageFormat(std::string_view bytes);

/// Reads a PNG, a JPEG, the first page of a TIFF or a KTX2 picture that `CheckKtx2` accepts. Throws `Error` for
/// anything else, for damaged or cut-off data, and, before allocating, for a PNG, JPEG or KTX2 file too short to hold
/// the picture that its header declares and for a picture of more than `maxPixels`; a JPEG comes instead at the largest
/// of its eighths (a half, a quarter...) that fits, and throws only when an eighth does not.
Bitmap DecodeImage(std::string_view bytes, std::int64_t maxPixels = Bitmap::kMaxPixels);

/// The size of the picture that `DecodeImage` would read, from the file's header alone: none for a TIFF, whose size
/// is not found so cheaply, or where the header cannot be read.
std::optional<Int2> PictureSize(std::string_view bytes);

/// The picture, as `DecodeImage` reads it, and after it the smaller ones that its file holds for drawing it from
/// afar, each half the size of the one before, down to 1 x 1. Only a KTX2 file that holds all of them gives more
/// than one.
std::vector<Bitmap> DecodeImageLevels(std::string_view bytes, std::int64_t maxPixels = Bitmap::kMaxPixels);

/// Reads the header, the level index and the format description of a KTX2 file, without its pixels, and throws
/// `Error` when `DecodeImage` could not read it, saying what the file holds: a damaged file, or one that is not a
/// single 2D picture of 8-bit channels (one to four, red first or blue first), stored plain or packed with
/// Zstandard or zlib. The channels go into the picture as they are, whichever transfer function the file names.
void CheckKtx2(std::string_view bytes);

/// The picture as it is stored, as a texture of a model must be read: a PNG without what it says of its colour space
/// and gamma, so that `DecodeImage` reads its channels as they are, and a JPEG without its camera's notes, so that it
/// is not turned as they say. Anything that is not a whole PNG, nor a JPEG whose notes can be told apart, comes back as
/// it was.
std::string AsStored(std::string bytes);

/// Both throw for an empty bitmap. JPEG ignores alpha; its quality runs from 1 to 100.
std::string EncodePng(const Bitmap& bitmap);
std::string EncodeJpeg(const Bitmap& bitmap, int quality = 75);

enum class ScaleFilter {
  Bilinear,  ///< Smooth when enlarging.
  Average,   ///< Each new pixel is the mean of the area that it covers.
};

/// How a stored picture is turned to be seen: first mirrored left to right when `mirrored`, then turned a quarter
/// counterclockwise `quarterTurns` times (taken modulo 4).
struct Orientation {
  int quarterTurns = 0;
  bool mirrored = false;

  bool IsUpright() const { return quarterTurns % 4 == 0 && !mirrored; }
  /// Whether width and height change places.
  bool IsSideways() const { return quarterTurns % 2 != 0; }
};

/// `source` as it is seen, written into `into`, which is given the right size when it has another.
void Reorient(const Bitmap& source, Orientation orientation, Bitmap& into);
Bitmap Reoriented(Bitmap source, Orientation orientation);

/// Transparent pixels lend no colour to their neighbours. Large pictures are shared among worker threads.
/// An empty source gives a transparent picture.
Bitmap Scaled(const Bitmap& source, int width, int height, ScaleFilter filter = ScaleFilter::Bilinear);

}  // namespace veltora
