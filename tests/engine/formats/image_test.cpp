#include "engine/formats/image.h"

#include <png.h>

#include <map>

#include "engine/core/log.h"
#include "engine/formats/base64.h"
#include "support/ktx2_file.h"

namespace veltora {
namespace {

constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};

/// A TIFF and a PNG from another program: red above half-transparent blue.
constexpr std::array kForeignImages{
    "SUkqACoAAAAD/wAA//"
    "8AAf+ACAAIAAgACABIAAAAAQAAAEgAAAABAAAADgD+"
    "AAQAAQAAAAAAAAAAAQQAAQAAAAEAAAABAQQAAQAAAAIAAAACAQMABAAAABIAAAADAQMAAQAAAAWAAAAGAQMAAQAAAAIAAAARAQQAAQAAAAgAAAAVAQ"
    "MAAQAAAAQAAAAWAQQAAQAAAGYGAAAXAQQAAQAAAAoAAAAaAQUAAQAAABoAAAAbAQUAAQAAACIAAAAoAQMAAQAAAAIAAABSAQMAAQAAAAIAAAAAAAA"
    "A",
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAACCAYAAACZgbYnAAAACXBIWXMAAAAAAAAAAQCEeRdzAAAAEElEQVR4nGP4z8AARAz/"
    "GwAReQN+2g8YyAAAAABJRU5ErkJggg=="};

Bitmap RedAboveBlue(int size) {
  Bitmap bitmap(size, size, kRed);
  bitmap.Paste(Bitmap(size, size, kBlue), 0, -size / 2);
  return bitmap;
}

TEST(Image, RowsStartAtTheBottomAndAlphaIsStraight) {
  for (const char* image : kForeignImages) {
    const Bitmap bitmap = DecodeImage(FromBase64(image));
    EXPECT_EQ(bitmap.At(0, 1), kRed);
    EXPECT_EQ(bitmap.At(0, 0), (Pixel{0, 0, 255, 128}));
    EXPECT_EQ(DecodeImage(EncodePng(bitmap)), bitmap);
  }
  const Bitmap photo = DecodeImage(EncodeJpeg(RedAboveBlue(64)));
  EXPECT_GT(photo.At(9, 60).r, 240);
  EXPECT_GT(photo.At(9, 3).b, 240);
  EXPECT_TRUE(photo.IsOpaque());
}

/// `jpeg` with a camera's note that it was held in `orientation`, written in the byte order `order` ("II" or "MM").
std::string WithOrientation(const std::string& jpeg, int orientation, std::string_view order = "II") {
  const auto number = [&](std::uint32_t value, int size) {
    std::string bytes;
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> 8 * (order == "II" ? i : size - 1 - i));
    return bytes;
  };
  // One directory with one entry: the orientation, a short.
  const std::string tiff = std::string(order) + number(42, 2) + number(8, 4) + number(1, 2) + number(0x0112, 2) +
                           number(3, 2) + number(1, 4) + number(static_cast<std::uint32_t>(orientation), 2) +
                           number(0, 2) + number(0, 4);
  const std::string exif = std::string("Exif\0\0", 6) + tiff;
  const std::size_t length = exif.size() + 2;
  const std::string segment =
      std::string("\xFF\xE1") + static_cast<char>(length >> 8) + static_cast<char>(length) + exif;
  return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

TEST(Image, APhotoIsTurnedAsItsCameraNoted) {
  // Stored: red at the top left, green at the top right, blue at the bottom left, white at the bottom right.
  constexpr Pixel kGreen{0, 255, 0, 255}, kWhite{255, 255, 255, 255};
  Bitmap stored(32, 16, kWhite);
  stored.Paste(Bitmap(16, 8, kRed), 0, 8);
  stored.Paste(Bitmap(16, 8, kGreen), 16, 8);
  stored.Paste(Bitmap(16, 8, kBlue), 0, 0);
  const std::string jpeg = EncodeJpeg(stored, 95);
  // Seen: the colours at the top left, top right, bottom left and bottom right.
  const std::array<std::array<Pixel, 4>, 9> seen{{
      {kRed, kGreen, kBlue, kWhite},  // No note.
      {kRed, kGreen, kBlue, kWhite},
      {kGreen, kRed, kWhite, kBlue},
      {kWhite, kBlue, kGreen, kRed},
      {kBlue, kWhite, kRed, kGreen},
      {kRed, kBlue, kGreen, kWhite},
      {kBlue, kRed, kWhite, kGreen},
      {kWhite, kGreen, kBlue, kRed},
      {kGreen, kWhite, kRed, kBlue},
  }};
  const auto near = [](Pixel actual, Pixel expected) {
    return std::abs(actual.r - expected.r) < 24 && std::abs(actual.g - expected.g) < 24 &&
           std::abs(actual.b - expected.b) < 24;
  };
  for (int orientation = 0; orientation <= 8; ++orientation) {
    for (const std::string_view order : {"II", "MM"}) {
      const std::string photo = orientation == 0 ? jpeg : WithOrientation(jpeg, orientation, order);
      const Bitmap bitmap = DecodeImage(photo);
      const Int2 size = orientation >= 5 ? Int2(16, 32) : Int2(32, 16);
      EXPECT_EQ(bitmap.Size(), size) << orientation << order;
      EXPECT_EQ(PictureSize(photo), size) << orientation << order;
      const int right = bitmap.Width() - 4, top = bitmap.Height() - 4;
      const std::array<Pixel, 4> corners{bitmap.At(3, top), bitmap.At(right, top), bitmap.At(3, 3),
                                         bitmap.At(right, 3)};
      for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(near(corners[i], seen.at(static_cast<std::size_t>(orientation))[i])) << orientation << order << i;
    }
  }
  // A note that cannot be read, or one of no orientation, leaves the photo as it is stored.
  for (const int unknown : {0, 9, 0xFFFF}) EXPECT_EQ(DecodeImage(WithOrientation(jpeg, unknown)).Size(), Int2(32, 16));
  std::string broken = WithOrientation(jpeg, 6);
  broken[2 + 4 + 6 + 4] = '\x7F';  // The directory's offset points far past the note.
  EXPECT_EQ(DecodeImage(broken).Size(), Int2(32, 16));
}

TEST(Image, RefusesCutOffAndOversizedData) {
  EXPECT_THROW(DecodeImage("<html>"), Error);
  for (const std::string& bytes :
       {EncodePng(RedAboveBlue(64)), EncodeJpeg(RedAboveBlue(64)), FromBase64(kForeignImages[0])}) {
    EXPECT_THROW(DecodeImage(bytes, 1), Error);
    for (std::size_t size = 0; size < bytes.size() * 2 / 3; size += 7) {
      EXPECT_THROW(DecodeImage(bytes.substr(0, size)), Error) << size;
    }
  }
}

TEST(Image, APhotoOfMorePixelsThanAllowedIsReadAtTheLargestOfItsEighthsThatFits) {
  const std::string photo = EncodeJpeg(RedAboveBlue(64));
  const std::pair<std::int64_t, int> kCases[] = {{64 * 64, 64}, {64 * 64 - 1, 56}, {32 * 32, 32}, {8 * 8, 8}};
  for (const auto& [most, side] : kCases) {
    const Bitmap read = DecodeImage(photo, most);
    ASSERT_EQ(read.Size(), Int2(side)) << most;
    EXPECT_GT(read.At(side / 2, side - 2).r, 230) << most;
    EXPECT_GT(read.At(side / 2, 1).b, 230) << most;
  }
  // Turned as the camera noted, after it is made smaller.
  EXPECT_EQ(DecodeImage(WithOrientation(EncodeJpeg(Bitmap(64, 32)), 6), 32 * 16).Size(), Int2(16, 32));
  // Any other picture so large is refused, saying what is allowed.
  for (const std::string& refused : {photo, EncodePng(RedAboveBlue(64))}) {
    EXPECT_THAT(
        [&] { DecodeImage(refused, 8 * 8 - 1); },
        testing::ThrowsMessage<Error>(testing::HasSubstr(
            "64 x 64 pixels is not accepted: a picture holds 63 pixels at most (7 x 7 is the largest square)")));
  }
}

/// A progressive grey photo of 8 x 8 from another program: light above dark.
constexpr std::string_view kProgressivePhoto =
    "/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEw8UHRofHh0aHBwgJC4nICIsIxwcKDcpLDAxNDQ0Hyc5PTgy"
    "PC4zNDL/wgALCAAIAAgBAREA/8QAFAABAAAAAAAAAAAAAAAAAAAAA//aAAgBAQAAAAE//8QAFRABAQAAAAAAAAAAAAAAAAAAABX/2gAIAQEAAQUC"
    "sP/EABYQAAMAAAAAAAAAAAAAAAAAAAAzov/aAAgBAQAGPwJFH//EABYQAAMAAAAAAAAAAAAAAAAAAADw8f/aAAgBAQABPyFJP//aAAgBAQAAABB/"
    "/8QAFBABAAAAAAAAAAAAAAAAAAAAAP/aAAgBAQABPxB//9k=";

TEST(Image, AProgressivePhotoIsReadSmallerWhileWhatItTakesToReadStaysBounded) {
  std::string photo = FromBase64(kProgressivePhoto);
  const Bitmap read = DecodeImage(photo, 4 * 4);
  ASSERT_EQ(read.Size(), Int2(4));
  EXPECT_GT(read.At(1, 3).r, 180);
  EXPECT_LT(read.At(1, 0).r, 60);
  // One that says it is 60000 x 60000 would be held whole, gigabytes of it, however small it is drawn.
  const std::size_t frame = photo.find("\xFF\xC2");
  ASSERT_NE(frame, std::string::npos);
  for (const std::size_t at : {frame + 5, frame + 7}) photo.replace(at, 2, "\xEA\x60");
  EXPECT_THAT([&] { DecodeImage(photo); },
              testing::ThrowsMessage<Error>(testing::HasSubstr("60000 x 60000 pixels stored in several scans")));
}

/// Four bytes, the most significant first, as a PNG stores its numbers.
std::string BigEndian(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

/// The checksum that ends a PNG's chunk, of its type and data.
std::uint32_t ChunkChecksum(std::string_view bytes) {
  std::uint32_t sum = 0xFFFFFFFF;
  for (const char byte : bytes) {
    sum ^= static_cast<unsigned char>(byte);
    for (int bit = 0; bit < 8; ++bit) sum = (sum >> 1) ^ ((sum & 1) != 0 ? 0xEDB88320 : 0);
  }
  return ~sum;
}

/// A PNG's chunk of `type` holding `data`.
std::string Chunk(std::string_view type, std::string_view data) {
  const std::string body = std::string(type) + std::string(data);
  return BigEndian(static_cast<std::uint32_t>(data.size())) + body + BigEndian(ChunkChecksum(body));
}

/// Where a PNG's first chunk, its header, ends.
constexpr std::size_t kAfterPngHeader = 8 + 12 + 13;

TEST(Image, AFileTooShortForTheSizeItsHeaderDeclaresIsRefusedBeforeItsRoomIsTaken) {
  // A few hundred bytes whose header claims a panorama's size or a long strip: damaged, and gigabytes to read. A
  // photo would otherwise come as a grey picture of that size.
  const std::string png = EncodePng(RedAboveBlue(8));
  const std::string ihdr = png.substr(12, 4 + 13);
  std::string progressive = FromBase64(kProgressivePhoto);
  const std::size_t frame = progressive.find("\xFF\xC2");
  ASSERT_NE(frame, std::string::npos);
  for (const Int2& size : {Int2(16384, 8192), Int2(20000, 100), Int2(16000, 16000)}) {
    const std::string declared =
        BigEndian(static_cast<std::uint32_t>(size.x)) + BigEndian(static_cast<std::uint32_t>(size.y)) + ihdr.substr(12);
    const std::string largePng = png.substr(0, 8) + Chunk("IHDR", declared) + png.substr(kAfterPngHeader);
    std::string photo = EncodeJpeg(RedAboveBlue(16));
    const std::size_t baseline = photo.find("\xFF\xC0");
    ASSERT_NE(baseline, std::string::npos);
    for (std::string* jpeg : {&photo, &progressive}) {
      const std::size_t at = jpeg == &photo ? baseline : frame;
      jpeg->replace(at + 5, 4,
                    BigEndian(static_cast<std::uint32_t>(size.y) << 16 | static_cast<std::uint32_t>(size.x)));
    }
    for (const std::string& file : {largePng, photo, progressive}) {
      EXPECT_EQ(PictureSize(file), size);
      EXPECT_THAT([&] { DecodeImage(file); },
                  testing::ThrowsMessage<Error>(testing::HasSubstr(fmt::format(
                      "cannot hold a picture of {} x {} pixels; it is damaged or cut off", size.x, size.y))))
          << size.x << "x" << size.y << " " << file.size();
    }
  }
  // The most that either packs a picture of one colour into still holds enough.
  for (const std::string& packed : {EncodePng(Bitmap(2048, 1024)), EncodeJpeg(Bitmap(1024, 1024), 1)}) {
    EXPECT_EQ(DecodeImage(packed).Size(), *PictureSize(packed)) << packed.size();
  }
}

TEST(Image, AModelsTextureIsReadAsItIsStored) {
  // Neither how the camera was held nor what the file says of its gamma changes a texture's pixels.
  Bitmap stored(32, 16, kRed);
  stored.Paste(Bitmap(16, 16, kBlue), 16, 0);
  const std::string plain = EncodeJpeg(stored, 95), photo = WithOrientation(plain, 6);
  ASSERT_EQ(DecodeImage(photo).Size(), Int2(16, 32));
  const Bitmap texture = DecodeImage(AsStored(photo));
  ASSERT_EQ(texture.Size(), Int2(32, 16));
  EXPECT_GT(texture.At(2, 8).r, 230);
  EXPECT_GT(texture.At(29, 8).b, 230);
  EXPECT_EQ(PictureSize(AsStored(photo)), Int2(32, 16));
  // Only the notes go, found among bytes that fill; the rest of the file is kept as it was.
  EXPECT_EQ(AsStored(photo.substr(0, 2) + "\xFF\xFF" + photo.substr(2)), plain);

  // Grey of 100 in a file that says its values are linear, which would make them lighter as sRGB.
  const std::string gamma = FromBase64(
      "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAABGdBTUEAAYagMeiWXwAAAA5JREFUeJxjSEECDMRxAOfDEsFXVTUQAAAAAElFTkSu"
      "QmCC");
  const Bitmap grey(4, 4, Pixel{100, 100, 100, 255});
  ASSERT_GT(DecodeImage(gamma).At(0, 0).r, 150);
  EXPECT_EQ(DecodeImage(AsStored(gamma)), grey);
  // What cannot be told apart comes back whole.
  for (const std::string& kept : {photo.substr(0, 40), gamma.substr(0, 40), std::string("<html>")}) {
    EXPECT_EQ(AsStored(kept), kept) << kept.size();
  }
}

TEST(Image, APicturesSizeIsReadFromItsHeaderAlone) {
  const std::string png = EncodePng(Bitmap(300, 20)), jpeg = EncodeJpeg(Bitmap(40, 700));
  Ktx2File ktx2{.width = 3000, .height = 5};
  EXPECT_EQ(PictureSize(png), Int2(300, 20));
  EXPECT_EQ(PictureSize(jpeg), Int2(40, 700));
  // Only the header is there: the rest is not read.
  EXPECT_EQ(PictureSize(png.substr(0, 24)), Int2(300, 20));
  EXPECT_EQ(PictureSize(ktx2.Write().substr(0, 28)), Int2(3000, 5));
  for (const std::string& unknown :
       {FromBase64(kForeignImages[0]), png.substr(0, 20), jpeg.substr(0, 3), std::string("<html>")}) {
    EXPECT_EQ(PictureSize(unknown), std::nullopt) << unknown.size();
  }
}

TEST(Image, ScalingAveragesAndLeavesNoSeamBetweenWorkers) {
  Bitmap ramp(1024, 1024);
  for (int y = 0; y < 1024; ++y) std::ranges::fill(ramp.Row(y), Pixel{static_cast<std::uint8_t>(y / 4), 0, 0, 255});
  for (const ScaleFilter filter : {ScaleFilter::Average, ScaleFilter::Bilinear}) {
    for (const int height : {256, 333, 1500}) {
      const Bitmap scaled = Scaled(ramp, 100, height, filter);
      EXPECT_TRUE(scaled.IsOpaque());
      for (int y = 0; y < height; ++y) ASSERT_NEAR(scaled.At(50, y).r, (y + 0.5) * 256 / height - 0.5, 1.1) << y;
    }
  }
  Bitmap edge(2, 1, kRed);
  edge.At(1, 0) = {0, 255, 0, 0};
  EXPECT_EQ(Scaled(edge, 1, 1, ScaleFilter::Average).At(0, 0), (Pixel{255, 0, 0, 128}));
}

/// Sizes whose rows are no multiple of any block or alignment, and lone rows and columns.
constexpr std::array<Int2, 12> kOddSizes{{{1, 1},
                                          {2, 2},
                                          {3, 5},
                                          {5, 3},
                                          {7, 13},
                                          {13, 7},
                                          {1917, 3},
                                          {3, 1917},
                                          {4097, 2},
                                          {2, 4097},
                                          {1, 10000},
                                          {10000, 1}}};

/// Each pixel differs from those beside and above it, so that a row read a few bytes off shows.
Pixel PatternAt(int x, int y) {
  return {static_cast<std::uint8_t>(x * 37 + y * 11), static_cast<std::uint8_t>(x * 5 + y * 59),
          static_cast<std::uint8_t>(x * 3 ^ y * 7), static_cast<std::uint8_t>(128 + (x * 13 + y * 3) % 128)};
}

Bitmap Pattern(Int2 size, Pixel (*at)(int, int) = PatternAt) {
  Bitmap bitmap(size.x, size.y);
  for (int y = 0; y < size.y; ++y) {
    for (int x = 0; x < size.x; ++x) bitmap.At(x, y) = at(x, y);
  }
  return bitmap;
}

/// `picture` as a PNG of `channels` channels of one byte each (grey, grey and alpha, RGB or RGBA), or of palette
/// indexes when `palette`, its rows packed without padding, top first.
std::string PngOf(const Bitmap& picture, int channels, bool palette = false) {
  png_image image{.version = PNG_IMAGE_VERSION};
  image.width = picture.Width();
  image.height = picture.Height();
  constexpr std::array<png_uint_32, 5> kFormats{0, PNG_FORMAT_GRAY, PNG_FORMAT_GA, PNG_FORMAT_RGB, PNG_FORMAT_RGBA};
  image.format = kFormats.at(channels) | (palette ? PNG_FORMAT_FLAG_COLORMAP : 0);
  std::vector<png_byte> rows, colours;
  std::map<std::array<png_byte, 4>, png_byte> indexes;
  for (int y = picture.Height() - 1; y >= 0; --y) {
    for (const Pixel pixel : picture.Row(y)) {
      const std::array<png_byte, 4> all{pixel.r, pixel.g, pixel.b, pixel.a};
      const std::span<const png_byte> kept =
          channels <= 2 ? std::span<const png_byte>{&all[0], 1} : std::span<const png_byte>(all).first(channels);
      std::vector<png_byte> stored(kept.begin(), kept.end());
      if (channels == 2) stored.push_back(pixel.a);
      if (!palette) {
        rows.insert(rows.end(), stored.begin(), stored.end());
        continue;
      }
      const auto [known, isNew] = indexes.try_emplace(all, static_cast<png_byte>(indexes.size()));
      if (isNew) colours.insert(colours.end(), stored.begin(), stored.end());
      rows.push_back(known->second);
    }
  }
  image.colormap_entries = static_cast<png_uint_32>(indexes.size());
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, rows.data(), 0, colours.data()));
  std::string bytes(size, '\0');
  EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, rows.data(), 0, colours.data()));
  png_image_free(&image);
  bytes.resize(size);
  return bytes;
}

/// What a pixel becomes in a file that holds only `channels` of its channels.
Pixel Kept(Pixel pixel, int channels) {
  switch (channels) {
    case 1:
      return {pixel.r, pixel.r, pixel.r, 255};
    case 2:
      return {pixel.r, pixel.r, pixel.r, pixel.a};
    case 3:
      return {pixel.r, pixel.g, pixel.b, 255};
    default:
      return pixel;
  }
}

Bitmap Kept(const Bitmap& picture, int channels) {
  Bitmap kept = picture;
  for (Pixel& pixel : kept.Pixels()) pixel = Kept(pixel, channels);
  return kept;
}

/// A palette holds few colours: sixteen of the pattern's, in stripes that run both ways.
Pixel FewColours(int x, int y) { return PatternAt((x + y / 3) % 4, (y + x / 5) % 4); }

TEST(Image, PicturesOfOddSizesKeepTheirRowsInEveryLayout) {
  for (const Int2& size : kOddSizes) {
    const Bitmap pattern = Pattern(size);
    EXPECT_EQ(DecodeImage(EncodePng(pattern)), pattern) << size.x << "x" << size.y;
    for (int channels = 1; channels <= 4; ++channels) {
      EXPECT_EQ(DecodeImage(PngOf(pattern, channels)), Kept(pattern, channels))
          << size.x << "x" << size.y << ", " << channels << " channels";
      const Bitmap few = Pattern(size, FewColours);
      EXPECT_EQ(DecodeImage(PngOf(few, channels, true)), Kept(few, channels))
          << "palette " << size.x << "x" << size.y << ", " << channels << " channels";
      // Rows top first as the file holds them, each packed without padding.
      std::string rows;
      for (int y = size.y - 1; y >= 0; --y) {
        for (const Pixel pixel : pattern.Row(y))
          rows += std::string_view(reinterpret_cast<const char*>(&pixel), channels);
      }
      constexpr std::array<std::uint32_t, 5> kKtx2Formats{0, 9, 16, 23, 37};
      Ktx2File ktx2{.format = kKtx2Formats.at(channels),
                    .width = static_cast<std::uint32_t>(size.x),
                    .height = static_cast<std::uint32_t>(size.y)};
      ktx2.Add(rows);
      Bitmap expected = pattern;
      for (Pixel& pixel : expected.Pixels()) {
        pixel = {pixel.r, channels >= 2 ? pixel.g : std::uint8_t{0}, channels >= 3 ? pixel.b : std::uint8_t{0},
                 channels == 4 ? pixel.a : std::uint8_t{255}};
      }
      EXPECT_EQ(DecodeImage(ktx2.Write()), expected)
          << "KTX2 " << size.x << "x" << size.y << ", " << channels << " channels";
    }
    // A photo is only near its source, but a row read off by a few bytes would be far from it.
    const Bitmap smooth = Pattern(size, [](int x, int y) {
      return Pixel{static_cast<std::uint8_t>(x % 256), static_cast<std::uint8_t>(y % 256), 128, 255};
    });
    const Bitmap photo = DecodeImage(EncodeJpeg(smooth, 95));
    ASSERT_EQ(photo.Size(), size);
    double error = 0;
    for (std::size_t i = 0; i < photo.Pixels().size(); ++i) {
      error +=
          std::abs(photo.Pixels()[i].r - smooth.Pixels()[i].r) + std::abs(photo.Pixels()[i].g - smooth.Pixels()[i].g);
    }
    EXPECT_LT(error / static_cast<double>(photo.Pixels().size()), 12) << "JPEG " << size.x << "x" << size.y;
  }
}

TEST(Image, PicturesOfOddSizesAreTurnedAndScaledWhole) {
  for (const Int2& size : kOddSizes) {
    const Bitmap pattern = Pattern(size);
    for (int turns = 0; turns < 4; ++turns) {
      for (const bool mirrored : {false, true}) {
        const Bitmap turned = Reoriented(pattern, {turns, mirrored});
        const Int2 seen = turns % 2 == 0 ? size : Int2(size.y, size.x);
        ASSERT_EQ(turned.Size(), seen);
        // Counted from the bottom left: each quarter turn counterclockwise takes (x, y) to (h - 1 - y, x).
        bool same = true;
        for (int y = 0; y < size.y && same; ++y) {
          for (int x = 0; x < size.x && same; ++x) {
            Int2 at(mirrored ? size.x - 1 - x : x, y), extent = size;
            for (int turn = 0; turn < turns; ++turn) {
              at = Int2(extent.y - 1 - at.y, at.x);
              extent = Int2(extent.y, extent.x);
            }
            same = turned.At(at.x, at.y) == pattern.At(x, y);
          }
        }
        EXPECT_TRUE(same) << size.x << "x" << size.y << " turned " << turns << (mirrored ? " mirrored" : "");
      }
    }
    for (const Int2& target : {Int2(1, 1), Int2(3, 7), size + Int2(2, 0), size * 2}) {
      if (std::int64_t{target.x} * target.y > 1 << 16) continue;
      const Bitmap scaled = Scaled(Bitmap(size.x, size.y, kRed), target.x, target.y, ScaleFilter::Average);
      ASSERT_EQ(scaled.Size(), target);
      EXPECT_TRUE(std::ranges::all_of(scaled.Pixels(), [](Pixel pixel) { return pixel == kRed; }))
          << size.x << "x" << size.y << " to " << target.x << "x" << target.y;
    }
  }
}

}  // namespace
}  // namespace veltora
