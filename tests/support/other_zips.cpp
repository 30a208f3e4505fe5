#include "other_zips.h"

#include "engine/core/log.h"

namespace veltora {
namespace {

std::uint32_t ReadNumber(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int byte = size - 1; byte >= 0; --byte) value = (value << 8) | static_cast<std::uint8_t>(bytes.at(at + byte));
  return value;
}

void WriteNumber(std::string& bytes, std::size_t at, int size, std::uint32_t value) {
  for (int byte = 0; byte < size; ++byte) bytes.at(at + byte) = static_cast<char>((value >> (8 * byte)) & 0xFF);
}

}  // namespace

std::string AsOtherToolsWrite(std::string zip, const std::string& name, const OtherZipEntry& entry) {
  const std::size_t end = zip.rfind("PK\x05\x06");
  if (end == std::string::npos) throw Error("There is no end record");
  const std::uint32_t count = ReadNumber(zip, end + 10, 2);
  std::size_t record = ReadNumber(zip, end + 16, 4);
  for (std::uint32_t index = 0; index < count; ++index) {
    const std::uint32_t nameLength = ReadNumber(zip, record + 28, 2);
    const std::size_t next =
        record + 46 + nameLength + ReadNumber(zip, record + 30, 2) + ReadNumber(zip, record + 32, 2);
    if (zip.substr(record + 46, nameLength) == name) {
      const std::size_t local = ReadNumber(zip, record + 42, 4);
      for (const auto& [at, flags, method] : {std::tuple{record, 8, 10}, std::tuple{local, 6, 8}}) {
        if (entry.method) WriteNumber(zip, at + method, 2, *entry.method);
        if (entry.encrypted) WriteNumber(zip, at + flags, 2, ReadNumber(zip, at + flags, 2) | 1);
      }
      if (entry.unixMode) {
        WriteNumber(zip, record + 5, 1, 3);  // made on Unix, which keeps its mode in the high half
        WriteNumber(zip, record + 38, 4, *entry.unixMode << 16);
      }
      return zip;
    }
    record = next;
  }
  throw Error("The archive has no file \"{}\"", name);
}

}  // namespace veltora
