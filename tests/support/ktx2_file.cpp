#include "support/ktx2_file.h"

#include <cstring>

#include "engine/formats/deflate.h"

namespace veltora {
namespace {

template <class T>
void Put(std::string& into, T value) {
  into.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

void PadToFour(std::string& bytes) { bytes.resize((bytes.size() + 3) / 4 * 4, '\0'); }

}  // namespace

Ktx2File& Ktx2File::Add(const std::string& rows) {
  const std::string stored = packing == 2 ? Zstd(rows) : packing == 3 ? Zlib(rows) : rows;
  levels.push_back({stored, rows.size()});
  return *this;
}

std::string Ktx2File::Write() const {
  // The format description: its size, then one block of no samples, naming the colour model and transfer.
  std::string description;
  Put<std::uint32_t>(description, 28);
  Put<std::uint32_t>(description, 0);
  Put<std::uint32_t>(description, 2 | (24u << 16));
  description += {static_cast<char>(colourModel), 1, static_cast<char>(transfer), 0};
  description.append(12, '\0');
  std::string keys;
  if (!orientation.empty()) {
    const std::string entry = "KTXorientation" + std::string(1, '\0') + orientation + std::string(1, '\0');
    Put<std::uint32_t>(keys, entry.size());
    keys += entry;
    PadToFour(keys);
  }

  const std::size_t descriptionAt = EntryOf(levels.size());
  const std::size_t keysAt = descriptionAt + description.size();
  std::string data;
  std::vector<std::uint64_t> offsets;
  for (const Level& level : levels) {
    offsets.push_back(keysAt + keys.size() + data.size());
    data += level.stored;
    PadToFour(data);
  }

  std::string file = "\xABKTX 20\xBB\r\n\x1A\n";
  for (const std::uint32_t word : {format, 1u, width, height, depth, layers, faces, levelCount, packing}) {
    Put(file, word);
  }
  for (const std::size_t word : {descriptionAt, description.size(), keysAt, keys.size()}) {
    Put(file, static_cast<std::uint32_t>(word));
  }
  Put<std::uint64_t>(file, 0);
  Put<std::uint64_t>(file, 0);
  for (std::size_t i = 0; i < levels.size(); ++i) {
    Put(file, offsets[i]);
    Put<std::uint64_t>(file, levels[i].stored.size());
    Put(file, levels[i].unpackedLength);
  }
  return file + description + keys + data;
}

std::string Ktx2File::Zstd(const std::string& bytes) {
  // The magic number, then a frame that gives its whole size in four bytes and is one segment.
  std::string frame = "\x28\xB5\x2F\xFD\xA0";
  Put(frame, static_cast<std::uint32_t>(bytes.size()));
  constexpr std::size_t kLargestBlock = 1 << 17;
  std::size_t at = 0;
  do {
    const std::size_t size = std::min(bytes.size() - at, kLargestBlock);
    const bool last = at + size == bytes.size();
    // A block header: whether it is the last, its kind (0, raw) and its size, in three bytes.
    const auto header = static_cast<std::uint32_t>((size << 3) | (last ? 1 : 0));
    frame.append(reinterpret_cast<const char*>(&header), 3);
    frame.append(bytes, at, size);
    at += size;
  } while (at < bytes.size());
  return frame;
}

std::string Ktx2File::Zlib(const std::string& bytes) {
  std::uint32_t a = 1, b = 0;
  for (const char c : bytes) {
    a = (a + static_cast<unsigned char>(c)) % 65521;
    b = (b + a) % 65521;
  }
  std::string stream = "\x78\x9C" + Deflate(bytes);
  for (const int shift : {24, 16, 8, 0}) stream.push_back(static_cast<char>(((b << 16 | a) >> shift) & 0xFF));
  return stream;
}

}  // namespace veltora
