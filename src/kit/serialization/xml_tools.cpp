#include "kit/serialization/xml_tools.h"

#include <istream>
#include <iterator>
#include <ostream>

#include "engine/core/object.h"

namespace veltora {

void XmlSerializerBase::Read(std::string_view bytes, std::string_view root, const std::type_info& type,
                             LogLevel firstLine, FunctionRef<void(const XmlElement&)> read) {
  try {
    read(ParseXml(bytes, root));
  } catch (const std::exception& error) {
    Log(firstLine, "Error can't deserialized object of type " + NameOfType(type));
    Log(LogLevel::Error, error.what());
  }
}

std::string XmlSerializerBase::ReadStream(std::istream& stream) {
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void XmlSerializerBase::WriteStream(std::ostream& stream, std::string_view bytes) {
  if (!(stream << bytes << std::flush)) throw Error("The XML document could not be written to its stream");
}

}  // namespace veltora
