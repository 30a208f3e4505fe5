/*
 * Builds small KTX2 files in memory with Ktx2File, decodes them and compares the pixels, or
 * expects an Error whose message names the fault. Most tests start from the same four pixels and
 * change one property of the file: its channels, packing, levels or a few raw bytes. DecodeImage
 * and DecodeImageLevels unpack the pixels, while CheckKtx2 is expected to find only the faults
 * that show without unpacking. Rows in these files run from the top unless the orientation says
 * otherwise, but a Bitmap counts them from the bottom, and Corners bridges the two.
 */
#include <cstring>

#include "engine/core/log.h"
#include "engine/formats/image.h"
#include "support/ktx2_file.h"

namespace veltora {
namespace {

/// Two rows of two pixels with four channels, top row first as a file holds them: red and green above blue and a
/// half-transparent grey.
const std::string kRows(
    "\xFF\x00\x00\xFF"
    "\x00\xFF\x00\xFF"
    "\x00\x00\xFF\xFF"
    "\x80\x80\x80\x80",
    16);

/// The same pixels with only the first `count` of their channels.
std::string FirstChannels(int count) {
  std::string rows;
  // Each step of four bytes is one pixel, so a count of 3 turns the 16 bytes into 12. The count
  // must be from 1 to 4.
  for (std::size_t i = 0; i < kRows.size(); i += 4) rows += kRows.substr(i, count);
  return rows;
}

/// The picture's four pixels: top left, top right, bottom left, bottom right.
std::array<Pixel, 4> Corners(const Bitmap& picture) {
  // A bitmap's y runs upwards, so in a picture two pixels high the top row is y = 1.
  return {picture.At(0, 1), picture.At(1, 1), picture.At(0, 0), picture.At(1, 0)};
}

constexpr Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kGrey{128, 128, 128, 128};

// A file of one level, two pixels by two, which is the size Ktx2File has unless told otherwise.
// The rows must have as many channels as the format. Add stores them packed as `packing` says, so
// a test that changes the file afterwards leaves the packed bytes as they were.
Ktx2File Plain(std::uint32_t format, std::uint32_t packing, const std::string& rows) {
  Ktx2File file{.format = format, .packing = packing};
  file.Add(rows);
  return file;
}

TEST(Ktx2, EightBitChannelsAreReadAsTheFormatSays) {
  // The same bytes with the first row taken as the lowest, so blue and grey come out on top.
  Ktx2File upwards = Plain(37, 0, kRows);
  upwards.orientation = "ru";
  Ktx2File srgb = Plain(43, 3, kRows);
  srgb.transfer = 2;
  // Channels that a format lacks read as 0 for a colour and 255 for alpha: with two channels the
  // grey pixel becomes 128, 128, 0, 255. In the BGR formats the first byte is blue, so the bytes
  // of the red pixel come out blue and those of the blue one red.
  const struct {
    const char* name;
    Ktx2File file;
    std::array<Pixel, 4> corners;
  } cases[] = {
      {"RGBA, Zstandard", Plain(37, 2, kRows), {kRed, kGreen, kBlue, kGrey}},
      {"RGB, Zstandard", Plain(23, 2, FirstChannels(3)), {{kRed, kGreen, kBlue, {128, 128, 128, 255}}}},
      {"RG, plain", Plain(16, 0, FirstChannels(2)), {{kRed, kGreen, {0, 0, 0, 255}, {128, 128, 0, 255}}}},
      {"R, sRGB", Plain(15, 0, FirstChannels(1)), {{kRed, {0, 0, 0, 255}, {0, 0, 0, 255}, {128, 0, 0, 255}}}},
      {"BGRA", Plain(44, 0, kRows), {kBlue, kGreen, kRed, kGrey}},
      {"BGR", Plain(30, 3, FirstChannels(3)), {{kBlue, kGreen, kRed, {128, 128, 128, 255}}}},
      // The transfer function is left to whoever reads the picture, as for other formats.
      {"RGBA, sRGB, zlib", srgb, {kRed, kGreen, kBlue, kGrey}},
      {"rows upwards", upwards, {kBlue, kGrey, kRed, kGreen}},
  };
  for (const auto& [name, file, corners] : cases) {
    const std::string bytes = file.Write();
    EXPECT_EQ(DetectImageFormat(bytes), ImageFormat::Ktx2) << name;
    EXPECT_NO_THROW(CheckKtx2(bytes)) << name;
    const Bitmap picture = DecodeImage(bytes);
    // Must stop the test when it fails, since Corners reads pixels that a smaller picture would
    // not have.
    ASSERT_EQ(picture.Size(), Int2(2, 2)) << name;
    EXPECT_EQ(Corners(picture), corners) << name;
  }
}

TEST(Ktx2, TheFilesOwnSmallerLevelsAreKeptOnlyWhenItHoldsAllOfThem) {
  // A full set for 4 x 2 is three levels, 4 x 2, 2 x 1 and 1 x 1, which at four bytes a pixel take
  // 32, 8 and 4 bytes. They are added from the largest down.
  Ktx2File file{.width = 4, .height = 2, .levelCount = 3, .packing = 2};
  file.Add(kRows + kRows).Add(std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8)).Add(std::string("\x09\x0A\x0B\x0C"));
  const std::vector<Bitmap> levels = DecodeImageLevels(file.Write());
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[0].Size(), Int2(4, 2));
  EXPECT_EQ(levels[1].Size(), Int2(2, 1));
  EXPECT_EQ(levels[1].At(1, 0), (Pixel{5, 6, 7, 8}));
  EXPECT_EQ(levels[2].At(0, 0), (Pixel{9, 10, 11, 12}));
  EXPECT_EQ(DecodeImage(file.Write()), levels[0]);

  // Without the 1 x 1 level the set is incomplete, and the 2 x 1 level is then dropped too: only
  // the full size comes back.
  file.levelCount = 2;
  file.levels.pop_back();
  EXPECT_EQ(DecodeImageLevels(file.Write()).size(), 1u);
}

TEST(Ktx2, ALevelPackedAsSeveralZstandardFramesIsReadWhole) {
  // Zstandard data may run on over several frames, and hold frames that a reader skips, which unpack to nothing.
  const std::string skipped("\x50\x2A\x4D\x18\x05\x00\x00\x00notes", 13);
  for (const std::string& stored :
       {Ktx2File::Zstd(kRows.substr(0, 8)) + Ktx2File::Zstd(kRows.substr(8)), skipped + Ktx2File::Zstd(kRows)}) {
    Ktx2File file = Plain(37, 2, kRows);
    // Only the packed bytes are replaced; the unpacked length stays 16, which the frames must
    // reach together.
    file.levels[0].stored = stored;
    EXPECT_EQ(Corners(DecodeImage(file.Write())), (std::array{kRed, kGreen, kBlue, kGrey})) << stored.size();
  }
  // Frames that together fall short still do.
  Ktx2File large = Plain(37, 2, kRows);
  large.width = 4096, large.height = 4096;
  // The claimed length fits the claimed size, 67,108,864 bytes, so the two agree and only the
  // packed data gives the file away: its frames unpack to 32 bytes.
  large.levels[0] = {skipped + Ktx2File::Zstd(kRows) + Ktx2File::Zstd(kRows), std::uint64_t{4096} * 4096 * 4};
  EXPECT_THAT([&] { DecodeImage(large.Write()); },
              testing::ThrowsMessage<Error>(testing::HasSubstr("cannot hold a picture of 4096 x 4096 pixels")));
}

TEST(Ktx2, WhatCannotBeReadIsRefusedSayingWhatItIs) {
  // Changes the fields of a good file before it is written, so that one thing is wrong and the
  // message can be pinned to it.
  const auto with = [](auto change) {
    Ktx2File file = Plain(37, 2, kRows);
    change(file);
    return file.Write();
  };
  // Overwrites eight bytes of a file already written, for values that the fields of Ktx2File would
  // not produce. It works on its own copy, so `good` stays whole for the next case; the offset
  // must leave eight bytes before the end.
  const auto at = [](std::string bytes, std::size_t offset, std::uint64_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
    return bytes;
  };
  // Spoils the packed bytes but leaves the lengths recorded for the unpacked level, so the fault
  // shows only in unpacking.
  const auto packed = [](std::uint32_t packing, auto change) {
    Ktx2File file = Plain(37, packing, kRows);
    change(file.levels[0].stored);
    return file.Write();
  };
  // A panorama's size, claimed by a few packed bytes.
  const auto large = [](std::uint32_t packing) {
    Ktx2File file = Plain(37, packing, kRows);
    file.width = 16384, file.height = 8192;
    // Matches the claimed size, 536,870,912 bytes, so that the file is not refused for a length
    // that disagrees with its size.
    file.levels[0].unpackedLength = std::uint64_t{16384} * 8192 * 4;
    return file.Write();
  };
  const std::string good = Plain(37, 2, kRows).Write();
  // For a level outside the file, the length of all ones matters most: added to the level's offset
  // it wraps round to one less than that offset, which looks like a place inside the file. The
  // bounds must therefore be checked without trusting that sum.
  const struct {
    std::string bytes;
    const char* message;
    bool whenUnpacked = false;  ///< Found only when the pixels are unpacked.
  } cases[] = {
      {with([](Ktx2File& f) { f.packing = 1; }), "packed with Basis Universal (BasisLZ)"},
      {with([](Ktx2File& f) { f.format = 0, f.colourModel = 166; }), "packed with Basis Universal (UASTC)"},
      {with([](Ktx2File& f) { f.format = 145; }), "block-compressed (format 145)"},
      {with([](Ktx2File& f) { f.format = 97; }), "pictures of format 97 are not read"},
      {with([](Ktx2File& f) { f.packing = 7; }), "packed in a way that is not read (7)"},
      {with([](Ktx2File& f) { f.faces = 6; }), "a cube map"},
      {with([](Ktx2File& f) { f.layers = 3; }), "an array of pictures"},
      {with([](Ktx2File& f) { f.depth = 2; }), "a 3D picture"},
      {with([](Ktx2File& f) { f.height = 0; }), "a picture of 2 x 0 pixels"},
      {with([](Ktx2File& f) { f.width = f.height = 1 << 16; }), "65536 x 65536 pixels is not accepted"},
      {with([](Ktx2File& f) { f.levelCount = 3; }), "cannot have 3 levels"},
      {with([](Ktx2File& f) { f.levels[0].unpackedLength = 12; }), "level 0 holds 12 bytes, where its size needs 16"},
      {at(good, Ktx2File::EntryOf(0), good.size() - 2), "level 0 lies outside it"},
      {at(good, Ktx2File::EntryOf(0), std::uint64_t{1} << 63), "level 0 lies outside it"},
      {at(good, Ktx2File::EntryOf(0) + 8, ~std::uint64_t{0}), "level 0 lies outside it"},
      {at(good, 48, std::uint64_t{1} << 32 | 0xFFFFFFF0), "its descriptions lie outside it"},
      {good.substr(0, 90), "its descriptions lie outside it"},
      {"\xABKTX 20\xBB\r\n\x1A\n", "cut off"},
      {packed(2, [](std::string& s) { s[0] = 0; }), "level 0 cannot be unpacked", true},
      {packed(2, [](std::string& s) { s.resize(20); }), "level 0 cannot be unpacked", true},
      {packed(2, [](std::string& s) { s = Ktx2File::Zstd(kRows.substr(0, 12)); }), "cut off", true},
      {large(2), "cannot hold a picture of 16384 x 8192 pixels", true},
      {large(3), "cannot hold a picture of 16384 x 8192 pixels", true},
      {packed(3, [](std::string& s) { s = Ktx2File::Zlib(kRows.substr(0, 12)); }), "level 0 is cut off", true},
      {packed(3, [](std::string& s) { s[0] = 0; }), "level 0 is not a zlib stream", true},
      {packed(3, [](std::string& s) { s.resize(8); }), "deflate stream is damaged or cut off", true},
  };
  for (const auto& [bytes, message, whenUnpacked] : cases) {
    for (const bool unpack : {true, false}) {
      // CheckKtx2 does not unpack, so these faults are expected of DecodeImage alone.
      if (!unpack && whenUnpacked) continue;
      try {
        // The cast gives both branches the type void, which the conditional needs as CheckKtx2
        // returns nothing to use.
        unpack ? static_cast<void>(DecodeImage(bytes)) : CheckKtx2(bytes);
        // Reached only when nothing was thrown, which means that a bad file was accepted.
        ADD_FAILURE() << message << " " << unpack;
      } catch (const Error& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr(message)) << unpack;
      }
    }
  }
  // However the file is cut off, it is refused.
  for (std::size_t size = 0; size < good.size(); ++size) EXPECT_THROW(DecodeImage(good.substr(0, size)), Error) << size;
}

}  // namespace
}  // namespace veltora
