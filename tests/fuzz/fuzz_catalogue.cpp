// The application description that a publisher serves, and any XML document as the reader takes it: the entities
// that it declares expanded within bounds, and one with no declarations read as the parser's own escapes read it.
#include <pugixml.hpp>

#include "engine/formats/xml.h"
#include "engine/text/strings.h"
#include "engine/text/unicode.h"
#include "fuzz_support.h"
#include "shell/catalogue/model/product_data.h"

using namespace veltora;

namespace {

std::size_t TextSize(const XmlElement& element) {
  std::size_t size = element.name.size() + element.text.size();
  for (const auto& [name, value] : element.attributes) size += name.size() + value.size();
  for (const XmlElement& child : element.children) size += TextSize(child);
  return size;
}

/// The element as the parser reads it with its own escapes, which know only the predefined entities and characters.
XmlElement AsParserReadsIt(pugi::xml_node node) {
  XmlElement element{node.name()};
  for (const pugi::xml_attribute attribute : node.attributes()) {
    element.attributes.emplace_back(attribute.name(), attribute.value());
  }
  for (const pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_element) {
      element.children.push_back(AsParserReadsIt(child));
    } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      element.text += child.value();
    }
  }
  return element;
}

void CheckXml(std::string_view text) {
  std::optional<XmlElement> root;
  fuzz::Refusing([&] { root = ParseXml(text); });
  if (!root) return;
  // The entities add at most a megabyte, counted where they are used, to what the document holds itself.
  if (TextSize(*root) > 2 * text.size() + (1 << 20)) throw Error("Entities grew a document beyond their bounds");
  if (text.find("<!") != std::string_view::npos) return;
  // One in Latin-1 or Windows' Latin that is not UTF-8 is turned into UTF-8 before the parser sees it.
  const std::string small = ToLowerAscii(text.substr(0, std::min(text.find("?>"), text.size())));
  const bool latin = small.find("1252") != std::string::npos || small.find("8859-1") != std::string::npos ||
                     small.find("latin1") != std::string::npos;
  if (latin && EncodeUtf8(DecodeUtf8(text)) != text) return;
  pugi::xml_document document;
  constexpr unsigned kOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;
  if (!document.load_buffer(text.data(), text.size(), kOptions)) throw Error("The parser refuses what was read");
  if (AsParserReadsIt(document.document_element()) != *root) {
    throw Error("A document without declarations reads otherwise than with the parser's own escapes");
  }
}

}  // namespace

VELTORA_FUZZ_TARGET(catalogue) {
  fuzz::ReadXmlRecord<VeltorProductApplication>(text);
  CheckXml(text);
}
