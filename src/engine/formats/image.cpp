/*
 * Holds pictures in memory, cuts, pastes and turns them, and passes encoded images on to the
 * decoder for their format. `DetectImageFormat` judges the first bytes, and the functions that
 * read or strip a file choose their path by its answer. A size claimed by a file goes through
 * `BitmapForDecoding`, which applies the caller's limit before the `Bitmap` constructor takes
 * memory.
 */
#include "engine/formats/image.h"

#include "engine/core/log.h"
#include "engine/formats/image_decoders.h"

namespace veltora {
namespace {

// The JPEG codec is handed rows of pixels as plain RGBA bytes, so there may be no padding.
static_assert(sizeof(Pixel) == 4);

// Clamping comes first, so that 1.2 gives 255 instead of a value that does not fit a byte.
std::uint8_t ToByte(float channel) { return static_cast<std::uint8_t>(RoundToInt(Clamp01(channel) * 255)); }

void CheckIndex(int index, int count) {
  if (index < 0 || index >= count) throw Error("{} lies outside a picture's side of {} pixels", index, count);
}

}  // namespace

Pixel ToPixel(Color color) { return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)}; }

Color ToColor(Pixel pixel) { return {pixel.r / 255.0f, pixel.g / 255.0f, pixel.b / 255.0f, pixel.a / 255.0f}; }

Bitmap::Bitmap(int width, int height, Pixel fill) : width_(width), height_(height) {
  // Multiplied in 64 bits, as 65536 x 65536 would overflow an `int`. The signs are tested apart,
  // because two negative sides have a positive product.
  const std::int64_t count = std::int64_t{width} * height;
  if (width < 0 || height < 0 || count > kMaxPixels) throw Error("A picture cannot be {} x {} pixels", width, height);
  pixels_.assign(count, fill);
}

Pixel& Bitmap::At(int x, int y) {
  // Only x is checked here; `Row` checks y, and indexing a span checks nothing.
  CheckIndex(x, Width());
  return Row(y)[x];
}

Pixel Bitmap::At(int x, int y) const {
  CheckIndex(x, Width());
  return Row(y)[x];
}

std::span<Pixel> Bitmap::Row(int y) {
  CheckIndex(y, Height());
  return Pixels().subspan(static_cast<std::size_t>(y) * width_, width_);
}

std::span<const Pixel> Bitmap::Row(int y) const {
  CheckIndex(y, Height());
  return Pixels().subspan(static_cast<std::size_t>(y) * width_, width_);
}

bool Bitmap::IsOpaque() const {
  // True for an empty picture, which has no pixel to fail the test.
  return std::ranges::all_of(pixels_, [](Pixel pixel) { return pixel.a == 255; });
}

void Bitmap::Paste(const Bitmap& source, int x, int y) {
  // Past this line the two pictures can overlap, so the sums below cannot overflow and `count` is
  // never negative.
  if (x >= Width() || y >= Height() || x <= -source.Width() || y <= -source.Height()) return;
  const int left = std::max(x, 0);
  // In a picture 10 wide, a source 4 wide at x = -1 gives left 0 and count 3, read from its column
  // 1; at x = 8 it gives left 8 and count 2.
  const int count = std::min(x + source.Width(), Width()) - left;
  for (int row = std::max(y, 0); row < std::min(y + source.Height(), Height()); ++row) {
    std::ranges::copy(source.Row(row - y).subspan(left - x, count), Row(row).begin() + left);
  }
}

Bitmap Bitmap::Cropped(int x, int y, int width, int height) const {
  Bitmap part(width, height);
  // Cutting at (x, y) is pasting the whole picture at (-x, -y). An area wholly to the left or
  // below is skipped, which also keeps the negation from overflowing.
  if (x > -width && y > -height) part.Paste(*this, -x, -y);
  return part;
}

// `into` must be another bitmap than `source`, whose pixels are still being read while it is
// written.
void Reorient(const Bitmap& source, Orientation orientation, Bitmap& into) {
  // The remainder of a negative number is negative in C++: -1 becomes -1, then 3, which is the
  // same turn.
  const int turns = (orientation.quarterTurns % 4 + 4) % 4;
  const int width = source.Width(), height = source.Height();
  const Int2 size = turns % 2 == 0 ? Int2(width, height) : Int2(height, width);
  // A bitmap that has the right size keeps its memory, so turning many pictures of one size
  // allocates once.
  if (into.Size() != size) into = Bitmap(size.x, size.y);
  // In rows from the top, as the turns are counted: (x, y) of the source lands at (tx, ty). A film's pictures come
  // this way, so the loop stays plain.
  const Pixel* const from = source.Pixels().data();
  Pixel* const to = into.Pixels().data();
  for (int y = 0; y < height; ++y) {
    // Rows are stored from the bottom while y counts from the top, hence the flip here and again
    // where the pixel is written.
    const Pixel* const row = from + static_cast<std::ptrdiff_t>(height - 1 - y) * width;
    for (int x = 0; x < width; ++x) {
      const int mx = orientation.mirrored ? width - 1 - x : x;
      // One turn of a 3 x 2 picture takes its top right pixel (2, 0) to (0, 0), the top left of a
      // 2 x 3 one.
      const auto [tx, ty] = turns == 0   ? std::pair(mx, y)
                            : turns == 1 ? std::pair(y, width - 1 - mx)
                            : turns == 2 ? std::pair(width - 1 - mx, height - 1 - y)
                                         : std::pair(height - 1 - y, mx);
      to[static_cast<std::ptrdiff_t>(size.y - 1 - ty) * size.x + tx] = row[x];
    }
  }
}

Bitmap Reoriented(Bitmap source, Orientation orientation) {
  if (orientation.IsUpright()) return source;
  Bitmap turned;
  Reorient(source, orientation, turned);
  return turned;
}

ImageFormat DetectImageFormat(std::string_view bytes) {
  using namespace std::string_view_literals;
  if (bytes.starts_with("\x89PNG\r\n\x1A\n")) return ImageFormat::Png;
  if (bytes.starts_with("\xFF\xD8\xFF")) return ImageFormat::Jpeg;
  // The `sv` suffix keeps the zero bytes. As a C string, the second signature would end after "MM"
  // and match any data that begins so.
  if (bytes.starts_with("II*\0"sv) || bytes.starts_with("MM\0*"sv)) return ImageFormat::Tiff;
  if (bytes.starts_with("\xABKTX 20\xBB\r\n\x1A\n")) return ImageFormat::Ktx2;
  return ImageFormat::Unknown;
}

Bitmap BitmapForDecoding(std::uint32_t width, std::uint32_t height, std::int64_t maxPixels) {
  const std::uint64_t count = std::uint64_t{width} * height;
  // A caller can lower the limit but not raise it.
  const std::int64_t most = std::min(maxPixels, Bitmap::kMaxPixels);
  if (count == 0) throw Error("An image of {} x {} pixels is not accepted", width, height);
  // An ordinary comparison would turn a negative `maxPixels` into a huge unsigned number and let
  // everything through.
  if (std::cmp_greater(count, most)) {
    // For the error text only: a limit of 2^27 pixels gives 11585.
    const auto side = static_cast<std::int64_t>(std::sqrt(static_cast<double>(std::max<std::int64_t>(most, 0))));
    throw Error(
        "An image of {} x {} pixels is not accepted: a picture holds {} pixels at most ({} x {} is the largest square)",
        width, height, most, side, side);
  }
  // Neither side is zero and the product is at most 2^27, so each fits an `int`.
  return {static_cast<int>(width), static_cast<int>(height)};
}

void RefuseAsTooShort(std::string_view format, std::string_view bytes, std::uint32_t width, std::uint32_t height) {
  throw Error("{}: a file of {} bytes cannot hold a picture of {} x {} pixels; it is damaged or cut off", format,
              bytes.size(), width, height);
}

std::string AsStored(std::string bytes) {
  switch (DetectImageFormat(bytes)) {
    case ImageFormat::Png:
      return PngWithoutColourSpace(std::move(bytes));
    case ImageFormat::Jpeg:
      return JpegWithoutCameraNotes(std::move(bytes));
    case ImageFormat::Tiff:
    case ImageFormat::Ktx2:
    case ImageFormat::Unknown:
      break;
  }
  return bytes;
}

Bitmap DecodeImage(std::string_view bytes, std::int64_t maxPixels) {
  switch (DetectImageFormat(bytes)) {
    case ImageFormat::Png:
      return DecodePng(bytes, maxPixels);
    case ImageFormat::Jpeg:
      return DecodeJpeg(bytes, maxPixels);
    case ImageFormat::Tiff:
      return DecodeTiff(bytes, maxPixels);
    case ImageFormat::Ktx2:
      return std::move(DecodeKtx2(bytes, maxPixels, false).front());
    case ImageFormat::Unknown:
      break;
  }
  throw Error("The data is not a PNG, JPEG, TIFF or KTX2 image");
}

std::optional<Int2> PictureSize(std::string_view bytes) {
  // Both store it as two whole numbers: a PNG's first chunk, big-endian, after the signature and the chunk's length
  // and type; a KTX2's after its identifier, format and type size.
  const auto wholeNumbers = [&](std::size_t at, bool bigEndian) -> std::optional<Int2> {
    // Two numbers of four bytes must follow `at`.
    if (bytes.size() < at + 8) return std::nullopt;
    std::uint32_t read[2]{};
    for (int i = 0; i < 2; ++i) {
      for (int b = 0; b < 4; ++b) {
        const auto byte = static_cast<std::uint8_t>(bytes[at + 4 * i + b]);
        // Big-endian bytes 00 00 02 80 are shifted by 24, 16, 8 and 0 and give 640; little-endian
        // ones are shifted the other way round.
        read[i] |= std::uint32_t{byte} << (bigEndian ? 8 * (3 - b) : 8 * b);
      }
    }
    // Capped, so that a damaged header cannot yield a negative size.
    return Int2(static_cast<int>(std::min<std::uint32_t>(read[0], INT32_MAX)),
                static_cast<int>(std::min<std::uint32_t>(read[1], INT32_MAX)));
  };
  switch (DetectImageFormat(bytes)) {
    case ImageFormat::Png:
      // 8 bytes of signature, 4 of length and 4 of type come first.
      return wholeNumbers(16, true);
    case ImageFormat::Ktx2:
      // 12 bytes of identifier, 4 of format and 4 of type size come first.
      return wholeNumbers(20, false);
    case ImageFormat::Jpeg:
      try {
        return JpegSize(bytes);
      } catch (const Error&) {
        // An unreadable header is an answer here, not a failure; other exceptions still pass.
        return std::nullopt;
      }
    case ImageFormat::Tiff:
    case ImageFormat::Unknown:
      break;
  }
  return std::nullopt;
}

std::vector<Bitmap> DecodeImageLevels(std::string_view bytes, std::int64_t maxPixels) {
  if (DetectImageFormat(bytes) == ImageFormat::Ktx2) return DecodeKtx2(bytes, maxPixels, true);
  std::vector<Bitmap> levels;
  // Moved in, where an initializer list would copy all the pixels.
  levels.push_back(DecodeImage(bytes, maxPixels));
  return levels;
}

}  // namespace veltora
