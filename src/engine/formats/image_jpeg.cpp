#include <csetjmp>
#include <cstdio>
// The library's headers need <cstdio> first, and each other in this order.
#include <jpeglib.h>
// Message codes.
#include <jerror.h>

#include "engine/core/log.h"
#include "engine/formats/image_decoders.h"

namespace veltora {
namespace {

/// What opens the camera's notes, in the first application segment.
constexpr std::string_view kExif("Exif\0\0", 6);

/// A small progressive file can hold thousands of scans, each of which costs a pass over the whole picture.
constexpr int kMaxScans = 500;

/// A photo stored in several scans, a progressive one among them, is held whole while it is read, at two bytes a
/// sample of its stored size however small it is drawn: this much at most, which one of 16384 x 16384 in full colour
/// takes.
constexpr std::uint64_t kMostScanBytes = std::uint64_t{2} << 30;

/// Turns the library's way of failing, a long jump, into an exception.
struct JpegErrors : jpeg_error_mgr {
  JpegErrors() {
    jpeg_std_error(this);
    error_exit = Abort;
    emit_message = [](j_common_ptr codec, int) {
      if (codec->err->msg_code == JWRN_JPEG_EOF) Abort(codec);
    };
  }

  [[noreturn]] static void Abort(j_common_ptr codec) {
    auto* errors = static_cast<JpegErrors*>(codec->err);
    errors->format_message(codec, errors->message);
    std::longjmp(errors->landing, 1);
  }

  /// `calls` may be left by a jump, so it must own nothing that has a destructor.
  void Run(const std::function<void()>& calls) {
    if (setjmp(landing) != 0) throw Error("JPEG: {}", std::string_view(message));
    calls();
  }

  std::jmp_buf landing{};
  char message[JMSG_LENGTH_MAX]{};
};

void LimitScans(j_common_ptr codec) {
  if (reinterpret_cast<j_decompress_ptr>(codec)->input_scan_number > kMaxScans) ERREXIT(codec, JERR_BAD_PROGRESSION);
}

/// Print files store their four inks inverted; black arrives in the place of alpha.
void ConvertInksToRgb(Bitmap& bitmap) {
  for (Pixel& pixel : bitmap.Pixels()) {
    const auto darken = [&](int ink) { return static_cast<std::uint8_t>((ink * pixel.a + 127) / 255); };
    pixel = {darken(pixel.r), darken(pixel.g), darken(pixel.b), 255};
  }
}

/// The turn that the camera's note of its orientation asks for (1 to 8, as the picture's first directory says; 1 is
/// upright). Whatever cannot be read leaves the picture as it is stored.
Orientation ExifOrientation(const jpeg_decompress_struct& codec) {
  constexpr std::uint16_t kOrientationTag = 0x0112, kShort = 3;
  for (jpeg_saved_marker_ptr marker = codec.marker_list; marker; marker = marker->next) {
    const std::string_view data(reinterpret_cast<const char*>(marker->data), marker->data_length);
    if (marker->marker != JPEG_APP0 + 1 || !data.starts_with(kExif)) continue;
    const std::string_view tiff = data.substr(kExif.size());
    if (tiff.size() < 8 || (tiff.substr(0, 2) != "II" && tiff.substr(0, 2) != "MM")) return {};
    const bool bigEndian = tiff[0] == 'M';
    const auto number = [&](std::size_t at, std::size_t size) -> std::optional<std::uint32_t> {
      if (at > tiff.size() || size > tiff.size() - at) return std::nullopt;
      std::uint32_t value = 0;
      for (std::size_t i = 0; i < size; ++i) {
        const auto byte =
            static_cast<std::uint32_t>(static_cast<unsigned char>(tiff[at + (bigEndian ? i : size - 1 - i)]));
        value = value << 8 | byte;
      }
      return value;
    };
    const std::optional<std::uint32_t> directory = number(4, 4);
    const std::optional<std::uint32_t> entries = directory ? number(*directory, 2) : std::nullopt;
    if (!entries) return {};
    for (std::uint32_t i = 0; i < *entries; ++i) {
      const std::size_t entry = std::size_t{*directory} + 2 + std::size_t{12} * i;
      const std::optional<std::uint32_t> tag = number(entry, 2), type = number(entry + 2, 2);
      if (!tag || !type) return {};
      if (*tag != kOrientationTag) continue;
      const std::optional<std::uint32_t> value = *type == kShort ? number(entry + 8, 2) : std::nullopt;
      // Each note after the first, as the stored picture is to be mirrored and turned.
      constexpr std::array<Orientation, 7> kTurns{
          {{0, true}, {2, false}, {2, true}, {1, true}, {3, false}, {3, true}, {1, false}}};
      const std::uint32_t note = value.value_or(1);
      return note >= 2 && note <= 8 ? kTurns.at(note - 2) : Orientation{};
    }
    return {};
  }
  return {};
}

/// Refuses a file too short to hold the blocks of 8 x 8 samples that its header declares, before their room is
/// taken: the first scan of a block costs at least a bit of Huffman code, so a few bytes that claim millions of pixels
/// are damaged or cut off, and would otherwise cost all that memory, or be read as a grey picture of that size.
/// Arithmetic coding has no such floor.
void CheckRoomForBlocks(const jpeg_decompress_struct& codec, std::string_view bytes) {
  if (codec.arith_code) return;
  std::uint64_t blocks = 0;
  for (int i = 0; i < codec.num_components; ++i) {
    const jpeg_component_info& component = codec.comp_info[i];
    blocks = std::max(blocks, std::uint64_t{component.width_in_blocks} * component.height_in_blocks);
  }
  if (blocks / 8 > bytes.size()) RefuseAsTooShort("JPEG", bytes, codec.image_width, codec.image_height);
}

/// Collects the encoder's output in a string.
struct StringDestination : jpeg_destination_mgr {
  StringDestination() : jpeg_destination_mgr{} {
    init_destination = [](j_compress_ptr codec) { Of(codec).Grow(); };
    empty_output_buffer = [](j_compress_ptr codec) -> boolean {
      Of(codec).Grow();
      return TRUE;
    };
    term_destination = [](j_compress_ptr codec) {
      Of(codec).bytes.resize(Of(codec).bytes.size() - codec->dest->free_in_buffer);
    };
  }

  static StringDestination& Of(j_compress_ptr codec) { return *static_cast<StringDestination*>(codec->dest); }

  void Grow() {
    const std::size_t used = bytes.size();
    bytes.resize(std::max<std::size_t>(used * 2, 1 << 16));
    next_output_byte = reinterpret_cast<JOCTET*>(bytes.data() + used);
    free_in_buffer = bytes.size() - used;
  }

  std::string bytes;
};

}  // namespace

Int2 JpegSize(std::string_view bytes) {
  JpegErrors errors;
  jpeg_decompress_struct codec{.err = &errors};
  const std::unique_ptr<jpeg_decompress_struct, void (*)(j_decompress_ptr)> release(&codec, jpeg_destroy_decompress);
  errors.Run([&] {
    jpeg_create_decompress(&codec);
    jpeg_mem_src(&codec, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_save_markers(&codec, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&codec, TRUE);
  });
  const Int2 stored(static_cast<int>(std::min<JDIMENSION>(codec.image_width, INT32_MAX)),
                    static_cast<int>(std::min<JDIMENSION>(codec.image_height, INT32_MAX)));
  return ExifOrientation(codec).IsSideways() ? Int2(stored.y, stored.x) : stored;
}

Bitmap DecodeJpeg(std::string_view bytes, std::int64_t maxPixels) {
  JpegErrors errors;
  jpeg_progress_mgr progress{.progress_monitor = LimitScans};
  jpeg_decompress_struct codec{.err = &errors};
  const std::unique_ptr<jpeg_decompress_struct, void (*)(j_decompress_ptr)> release(&codec, jpeg_destroy_decompress);
  errors.Run([&] {
    jpeg_create_decompress(&codec);
    codec.progress = &progress;
    jpeg_mem_src(&codec, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_save_markers(&codec, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&codec, TRUE);
  });

  const bool hasInks = codec.out_color_space == JCS_CMYK;
  if (!hasInks) codec.out_color_space = JCS_EXT_RGBA;
  // A photograph of more pixels than a picture may hold is read at the largest of its eighths that fits, which the
  // format gives at little cost: it is drawn smaller, where refusing it would leave it blank.
  const auto most = static_cast<std::uint64_t>(std::clamp<std::int64_t>(maxPixels, 0, Bitmap::kMaxPixels));
  errors.Run([&] {
    codec.scale_denom = 8;
    for (codec.scale_num = 8;; --codec.scale_num) {
      jpeg_calc_output_dimensions(&codec);
      if (codec.scale_num == 1 || std::uint64_t{codec.output_width} * codec.output_height <= most) break;
    }
  });
  if (jpeg_has_multiple_scans(&codec)) {
    std::uint64_t held = 0;
    for (int i = 0; i < codec.num_components; ++i) {
      const jpeg_component_info& component = codec.comp_info[i];
      held += std::uint64_t{component.width_in_blocks} * component.height_in_blocks * DCTSIZE2 * sizeof(JCOEF);
    }
    if (held > kMostScanBytes) {
      throw Error(
          "A JPEG of {} x {} pixels stored in several scans is not accepted: it takes {} MB to read, more than "
          "{} MB",
          codec.image_width, codec.image_height, held >> 20, kMostScanBytes >> 20);
    }
  }
  CheckRoomForBlocks(codec, bytes);
  // One that not even an eighth of fits is refused by its own size.
  const bool fits = std::uint64_t{codec.output_width} * codec.output_height <= most;
  Bitmap bitmap = BitmapForDecoding(fits ? codec.output_width : codec.image_width,
                                    fits ? codec.output_height : codec.image_height, maxPixels);
  errors.Run([&] {
    jpeg_start_decompress(&codec);
    for (int y = bitmap.Height() - 1; y >= 0; --y) {
      auto* row = reinterpret_cast<JSAMPROW>(bitmap.Row(y).data());
      jpeg_read_scanlines(&codec, &row, 1);
    }
  });
  if (hasInks) ConvertInksToRgb(bitmap);
  return Reoriented(std::move(bitmap), ExifOrientation(codec));
}

std::string JpegWithoutCameraNotes(std::string bytes) {
  constexpr unsigned char kMarker = 0xFF, kStartOfScan = 0xDA;
  // After the start of the image, each segment is a marker and a length that counts itself and what follows it,
  // until the first scan, whose coded data runs on unmarked; the notes come before it.
  std::string kept = bytes.substr(0, 2);
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
  for (std::size_t at = 2;;) {
    if (bytes.size() - at < 4 || byte(at) != kMarker) return bytes;
    if (byte(at + 1) == kMarker) {
      // A marker may be preceded by any number of bytes that fill.
      ++at;
      continue;
    }
    const std::size_t length = std::size_t{byte(at + 2)} << 8 | byte(at + 3);
    if (length < 2 || length > bytes.size() - at - 2) return bytes;
    const std::string_view segment = std::string_view(bytes).substr(at, length + 2);
    if (byte(at + 1) == kStartOfScan) return kept.append(std::string_view(bytes).substr(at));
    if (byte(at + 1) != JPEG_APP0 + 1 || !segment.substr(4).starts_with(kExif)) kept += segment;
    at += segment.size();
  }
}

std::string EncodeJpeg(const Bitmap& bitmap, int quality) {
  if (bitmap.IsEmpty()) throw Error("An empty picture cannot be encoded");
  JpegErrors errors;
  StringDestination destination;
  jpeg_compress_struct codec{.err = &errors};
  const std::unique_ptr<jpeg_compress_struct, void (*)(j_compress_ptr)> release(&codec, jpeg_destroy_compress);
  errors.Run([&] {
    jpeg_create_compress(&codec);
    codec.dest = &destination;
    codec.image_width = bitmap.Width();
    codec.image_height = bitmap.Height();
    codec.input_components = sizeof(Pixel);
    codec.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&codec);
    jpeg_set_quality(&codec, Clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&codec, TRUE);
    for (int y = bitmap.Height() - 1; y >= 0; --y) {
      auto* row = reinterpret_cast<JSAMPROW>(const_cast<Pixel*>(bitmap.Row(y).data()));
      jpeg_write_scanlines(&codec, &row, 1);
    }
    jpeg_finish_compress(&codec);
  });
  return std::move(destination.bytes);
}

}  // namespace veltora
