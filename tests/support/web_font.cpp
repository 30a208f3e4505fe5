/*
 * Repacks a font as WOFF without compressing it: reads the table records, writes a directory with
 * new offsets and joins header, directory and table data. The input must be a single plain font,
 * as the table count is read straight from byte 4.
 */
#include "support/web_font.h"

#include <vector>

namespace veltora {
namespace {

// Big-endian, as both formats are; reading past the end throws.
std::uint32_t Read(std::string_view bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = 0; i < size; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes.at(at + i));
  return value;
}

void Write(std::string& to, std::uint32_t value, int size) {
  for (int i = size - 1; i >= 0; --i) to.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

std::uint32_t Padded(std::uint32_t length) { return (length + 3) & ~3u; }

}  // namespace

std::string AsWebFont(std::string_view font) {
  struct Table {
    std::uint32_t tag, checksum, offset, length;
  };
  const int count = static_cast<int>(Read(font, 4, 2));
  std::vector<Table> tables;
  // The size of the unpacked font: its header, 16 bytes per record and the padded tables.
  std::uint32_t sfntSize = 12 + 16 * count;
  for (int i = 0; i < count; ++i) {
    const std::size_t record = 12 + 16 * static_cast<std::size_t>(i);
    tables.push_back(
        {Read(font, record, 4), Read(font, record + 4, 4), Read(font, record + 8, 4), Read(font, record + 12, 4)});
    sfntSize += Padded(tables.back().length);
  }
  std::string body;
  std::string directory;
  // Table data follows the 44-byte header and 20 bytes per entry: at 244 for ten tables.
  const std::uint32_t start = 44 + 20 * count;
  for (const Table& table : tables) {
    Write(directory, table.tag, 4);
    Write(directory, start + static_cast<std::uint32_t>(body.size()), 4);
    Write(directory, table.length, 4);  // Not packed: as long packed as whole.
    Write(directory, table.length, 4);
    Write(directory, table.checksum, 4);
    body.append(font.substr(table.offset, table.length));
    // Pads the data but not the recorded length: 5 bytes take up 8, so the next table starts on a
    // multiple of 4.
    body.resize(Padded(static_cast<std::uint32_t>(body.size())), '\0');
  }
  std::string web = "wOFF";
  Write(web, Read(font, 0, 4), 4);
  Write(web, start + static_cast<std::uint32_t>(body.size()), 4);
  Write(web, count, 2);
  Write(web, 0, 2);
  Write(web, sfntSize, 4);
  Write(web, 1, 2);
  Write(web, 0, 2);
  for (int i = 0; i < 5; ++i) Write(web, 0, 4);  // No metadata, no private data.
  return web + directory + body;
}

}  // namespace veltora
