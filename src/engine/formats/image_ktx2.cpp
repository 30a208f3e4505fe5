#include <zstd.h>

#include <bit>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/shared_library.h"
#include "engine/formats/deflate.h"
#include "engine/formats/image_decoders.h"

namespace veltora {
namespace {

// Few runs read a picture packed with Zstandard; the library is opened when the first one is.
struct ZstdLibrary {
#define VELTORA_ZSTD_FUNCTIONS(X) \
  X(ZSTD_decompress)              \
  X(ZSTD_findFrameCompressedSize) \
  X(ZSTD_getErrorName)            \
  X(ZSTD_getFrameContentSize)     \
  X(ZSTD_isError)
  VELTORA_ZSTD_FUNCTIONS(VELTORA_LIBRARY_POINTER)
};

const ZstdLibrary& Zstd() {
  static const LibraryFunctions<ZstdLibrary> zstd(
      "KTX2 pictures packed with Zstandard cannot be read", {"libzstd.so.1"},
      [](const SharedLibrary& library, ZstdLibrary& functions) { VELTORA_ZSTD_FUNCTIONS(VELTORA_LIBRARY_FIND) });
  return zstd.Get();
}

constexpr std::size_t kHeaderSize = 80;
constexpr std::size_t kLevelEntrySize = 24;

enum class Packing : std::uint32_t { None = 0, BasisLz = 1, Zstandard = 2, Zlib = 3 };

/// Colour models of the format description that name the two kinds of Basis Universal data.
constexpr std::uint8_t kEtc1sModel = 163;
constexpr std::uint8_t kUastcModel = 166;

struct Level {
  std::uint64_t offset = 0, length = 0, unpackedLength = 0;
};

/// Where a file's pixels lie and how they are stored.
struct Layout {
  std::uint32_t width = 0, height = 0;
  int channels = 0;
  bool blueFirst = false;
  bool rowsUpwards = false;  ///< Otherwise the first row is the top one.
  Packing packing = Packing::None;
  std::vector<Level> levels;  ///< At least the picture itself.
  bool allLevels = false;     ///< Down to 1 x 1.
};

std::uint32_t Word(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof(value));
  return value;
}

std::uint64_t LongWord(std::string_view bytes, std::size_t at) {
  std::uint64_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof(value));
  return value;
}

static_assert(std::endian::native == std::endian::little, "The file's numbers are read as they lie");

bool Inside(std::uint64_t offset, std::uint64_t length, std::size_t size) {
  return offset <= size && length <= size - offset;
}

/// The channels of the 8-bit formats that are read, by their number in the file, and whether blue comes first.
struct Channels {
  int count = 0;
  bool blueFirst = false;
};

/// Each format comes in a linear and an sRGB form, whose channels are read alike.
Channels ChannelsOf(std::uint32_t format) {
  switch (format) {
    case 9:  // Red
    case 15:
      return {1};
    case 16:  // Red, green
    case 22:
      return {2};
    case 23:  // Red, green, blue
    case 29:
      return {3};
    case 30:  // Blue, green, red
    case 36:
      return {3, true};
    case 37:  // Red, green, blue, alpha
    case 43:
      return {4};
    case 44:  // Blue, green, red, alpha
    case 50:
      return {4, true};
    default:
      return {};
  }
}

bool IsBlockCompressed(std::uint32_t format) {
  // The BC, ETC2, EAC and ASTC formats, then the PVRTC ones and the ASTC ones of floating-point values.
  return (format >= 131 && format <= 184) || (format >= 1000054000 && format <= 1000054007) ||
         (format >= 1000066000 && format <= 1000066013);
}

/// The colour model that the format description names, or 0 when the description is too short to say.
std::uint8_t ColourModel(std::string_view description) {
  // Its total size, the vendor and kind of the first block, its version and size, then the model.
  constexpr std::size_t kModelAt = 12;
  return description.size() > kModelAt ? static_cast<std::uint8_t>(description[kModelAt]) : 0;
}

/// Whether the key-value data says that rows run upwards, as "ru" for "KTXorientation" does.
bool RowsUpwards(std::string_view data) {
  while (data.size() >= 4) {
    const std::uint32_t length = Word(data, 0);
    if (length > data.size() - 4) return false;
    const std::string_view entry = data.substr(4, length);
    const std::size_t end = entry.find('\0');
    if (end != std::string_view::npos && entry.substr(0, end) == "KTXorientation") {
      const std::string_view value = entry.substr(end + 1);
      return value.size() >= 2 && value[1] == 'u';
    }
    // Each entry is padded to a multiple of four bytes.
    const std::size_t padded = 4 + ((std::size_t{length} + 3) & ~std::size_t{3});
    if (padded >= data.size()) return false;
    data.remove_prefix(padded);
  }
  return false;
}

Layout ReadLayout(std::string_view bytes) {
  if (!bytes.starts_with("\xABKTX 20\xBB\r\n\x1A\n")) throw Error("KTX2: the data is not a KTX2 file");
  if (bytes.size() < kHeaderSize) throw Error("KTX2: the file is cut off");
  const std::uint32_t format = Word(bytes, 12);
  const std::uint32_t width = Word(bytes, 20), height = Word(bytes, 24), depth = Word(bytes, 28);
  const std::uint32_t layers = Word(bytes, 32), faces = Word(bytes, 36), levelCount = Word(bytes, 40);
  const auto packing = static_cast<Packing>(Word(bytes, 44));
  const std::uint32_t descriptionAt = Word(bytes, 48), descriptionLength = Word(bytes, 52);
  const std::uint32_t keysAt = Word(bytes, 56), keysLength = Word(bytes, 60);
  const std::uint64_t globalAt = LongWord(bytes, 64), globalLength = LongWord(bytes, 72);

  if (depth > 0) throw Error("KTX2: the file holds a 3D picture, which is not read");
  if (faces == 6) throw Error("KTX2: the file holds a cube map, which is not read");
  if (faces != 1) throw Error("KTX2: the file is damaged: a picture cannot have {} faces", faces);
  if (layers > 0) throw Error("KTX2: the file holds an array of pictures, which is not read");
  if (width == 0 || height == 0) throw Error("KTX2: the file holds a picture of {} x {} pixels", width, height);
  if (!Inside(descriptionAt, descriptionLength, bytes.size()) || !Inside(keysAt, keysLength, bytes.size()) ||
      !Inside(globalAt, globalLength, bytes.size())) {
    throw Error("KTX2: the file is damaged: its descriptions lie outside it");
  }

  const std::string_view description = bytes.substr(descriptionAt, descriptionLength);
  if (packing == Packing::BasisLz || (format == 0 && ColourModel(description) == kEtc1sModel)) {
    throw Error("KTX2: the picture is packed with Basis Universal (BasisLZ), which is not read");
  }
  if (format == 0 && ColourModel(description) == kUastcModel) {
    throw Error("KTX2: the picture is packed with Basis Universal (UASTC), which is not read");
  }
  if (IsBlockCompressed(format))
    throw Error("KTX2: the picture is block-compressed (format {}), which is not read", format);
  const Channels channels = ChannelsOf(format);
  if (channels.count == 0) {
    throw Error("KTX2: pictures of format {} are not read, only those of one to four 8-bit channels", format);
  }
  if (packing != Packing::None && packing != Packing::Zstandard && packing != Packing::Zlib) {
    throw Error("KTX2: the picture is packed in a way that is not read ({})", Word(bytes, 44));
  }

  if (std::uint64_t{width} * height > Bitmap::kMaxPixels) {
    throw Error("KTX2: a picture of {} x {} pixels is not accepted", width, height);
  }
  // A full set of levels halves the larger side down to one pixel.
  const auto allLevels = static_cast<std::uint32_t>(std::bit_width(std::max(width, height)));
  if (std::cmp_greater(levelCount, allLevels)) {
    throw Error("KTX2: the file is damaged: a picture of {} x {} cannot have {} levels", width, height, levelCount);
  }
  const std::size_t count = std::max(levelCount, 1u);
  if (bytes.size() < kHeaderSize + count * kLevelEntrySize) throw Error("KTX2: the file is cut off");
  Layout layout{.width = width,
                .height = height,
                .channels = channels.count,
                .blueFirst = channels.blueFirst,
                .rowsUpwards = RowsUpwards(bytes.substr(keysAt, keysLength)),
                .packing = packing,
                .allLevels = std::cmp_equal(levelCount, allLevels)};
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = kHeaderSize + i * kLevelEntrySize;
    const Level level{LongWord(bytes, at), LongWord(bytes, at + 8), LongWord(bytes, at + 16)};
    if (!Inside(level.offset, level.length, bytes.size())) {
      throw Error("KTX2: the file is damaged: level {} lies outside it", i);
    }
    const std::uint64_t expected = std::uint64_t{std::max(width >> i, 1u)} * std::max(height >> i, 1u) * channels.count;
    if (level.unpackedLength != expected || (packing == Packing::None && level.length < expected)) {
      throw Error("KTX2: the file is damaged: level {} holds {} bytes, where its size needs {}", i,
                  packing == Packing::None ? level.length : level.unpackedLength, expected);
    }
    layout.levels.push_back(level);
  }
  return layout;
}

/// The rows of one level, top first unless the file says otherwise, unpacked: `expected` bytes, which the level
/// index has been checked to say.
std::string LevelBytes(std::string_view bytes, const Layout& layout, std::size_t index, std::size_t expected) {
  const Level& level = layout.levels.at(index);
  const std::string_view stored = bytes.substr(level.offset, level.length);
  switch (layout.packing) {
    case Packing::None:
      return std::string(stored.substr(0, expected));
    case Packing::Zstandard: {
      const ZstdLibrary& zstd = Zstd();
      std::string unpacked(expected, '\0');
      const std::size_t result = zstd.ZSTD_decompress(unpacked.data(), expected, stored.data(), stored.size());
      if (zstd.ZSTD_isError(result) != 0) {
        throw Error("KTX2: level {} cannot be unpacked: {}", index, zstd.ZSTD_getErrorName(result));
      }
      if (result != expected) throw Error("KTX2: the file is damaged: level {} is cut off", index);
      return unpacked;
    }
    case Packing::Zlib: {
      // A zlib stream is a deflate stream with two bytes before it and a checksum after it.
      const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(stored[i]); };
      constexpr unsigned char kDeflate = 8, kPresetDictionary = 0x20;
      if (stored.size() < 2 || (byte(0) & 0x0F) != kDeflate || (byte(0) * 256 + byte(1)) % 31 != 0 ||
          (byte(1) & kPresetDictionary) != 0) {
        throw Error("KTX2: level {} is not a zlib stream", index);
      }
      std::string unpacked = Inflate(stored.substr(2), expected);
      if (unpacked.size() != expected) throw Error("KTX2: the file is damaged: level {} is cut off", index);
      return unpacked;
    }
    case Packing::BasisLz:
      break;
  }
  throw Error("KTX2: the picture is packed in a way that is not read");
}

/// Whether the frames of `stored` say that together they unpack to fewer than `expected` bytes. The data may be several
/// frames one after another, and frames that hold no picture at all, which unpack to nothing; a frame that does not
/// give its size, or cannot be read, leaves the question to unpacking, as does a level of no bytes.
bool ZstdFramesFallShort(std::string_view stored, std::uint64_t expected) {
  if (stored.empty()) return false;
  const ZstdLibrary& zstd = Zstd();
  std::uint64_t total = 0;
  while (!stored.empty()) {
    const std::size_t frame = zstd.ZSTD_findFrameCompressedSize(stored.data(), stored.size());
    const unsigned long long size = zstd.ZSTD_getFrameContentSize(stored.data(), stored.size());
    if (zstd.ZSTD_isError(frame) != 0 || frame == 0 || frame > stored.size() || size == ZSTD_CONTENTSIZE_UNKNOWN ||
        size == ZSTD_CONTENTSIZE_ERROR || size >= expected - total) {
      return false;
    }
    total += size;
    stored.remove_prefix(frame);
  }
  return true;
}

/// Refuses a packed level that cannot unpack into the `expected` bytes that its size needs, before their room is
/// taken: a few bytes in a file that claims a picture of millions of pixels are damaged or cut off.
void CheckRoomForLevel(std::string_view bytes, const Layout& layout, std::size_t index, std::uint32_t width,
                       std::uint32_t height) {
  const Level& level = layout.levels.at(index);
  const std::uint64_t expected = std::uint64_t{width} * height * static_cast<std::uint64_t>(layout.channels);
  bool tooShort = false;
  if (layout.packing == Packing::Zlib) {
    tooShort = level.length < expected / kMostInflation;
  } else if (layout.packing == Packing::Zstandard) {
    tooShort = ZstdFramesFallShort(bytes.substr(level.offset, level.length), expected);
  }
  if (tooShort) RefuseAsTooShort("KTX2", bytes, width, height);
}

Bitmap DecodeLevel(std::string_view bytes, const Layout& layout, std::size_t index, std::int64_t maxPixels) {
  const std::uint32_t width = std::max(layout.width >> index, 1u), height = std::max(layout.height >> index, 1u);
  CheckRoomForLevel(bytes, layout, index, width, height);
  Bitmap bitmap = BitmapForDecoding(width, height, maxPixels);
  const auto channels = static_cast<std::size_t>(layout.channels);
  const std::string rows = LevelBytes(bytes, layout, index, std::size_t{width} * height * channels);
  const std::size_t red = layout.blueFirst ? 2 : 0, blue = layout.blueFirst ? 0 : 2;
  for (std::uint32_t row = 0; row < height; ++row) {
    const auto* from = reinterpret_cast<const std::uint8_t*>(rows.data()) + std::size_t{row} * width * channels;
    const std::span<Pixel> into = bitmap.Row(static_cast<int>(layout.rowsUpwards ? row : height - 1 - row));
    for (Pixel& pixel : into) {
      // What the file leaves out reads as the format says: no green or blue, and opaque.
      pixel = {from[channels >= 3 ? red : 0], channels >= 2 ? from[1] : std::uint8_t{0},
               channels >= 3 ? from[blue] : std::uint8_t{0}, channels == 4 ? from[3] : std::uint8_t{255}};
      from += channels;
    }
  }
  return bitmap;
}

}  // namespace

void CheckKtx2(std::string_view bytes) { ReadLayout(bytes); }

std::vector<Bitmap> DecodeKtx2(std::string_view bytes, std::int64_t maxPixels, bool smaller) {
  const Layout layout = ReadLayout(bytes);
  std::vector<Bitmap> levels;
  const std::size_t count = smaller && layout.allLevels ? layout.levels.size() : 1;
  levels.reserve(count);
  for (std::size_t i = 0; i < count; ++i) levels.push_back(DecodeLevel(bytes, layout, i, maxPixels));
  return levels;
}

}  // namespace veltora
