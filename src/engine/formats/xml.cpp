#include "engine/formats/xml.h"

#include <charconv>
#include <pugixml.hpp>
#include <sstream>

#include "engine/core/log.h"

namespace veltora {
namespace {

constexpr int kMaxDepth = 256;

std::string_view WithoutBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  text.remove_prefix(std::min(text.find_first_not_of(kBlanks), text.size()));
  return text.substr(0, text.find_last_not_of(kBlanks) + 1);
}

template <class Int>
Int ReadInteger(const XmlElement& element, std::string_view attribute, Int absent) {
  const auto value = element.Attribute(attribute);
  if (!value) return absent;
  std::string_view digits = WithoutBlanks(*value);
  if (digits.starts_with('+')) digits.remove_prefix(1);
  Int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size()) {
    throw Error("The attribute \"{}\" of <{}> is not a valid integer", attribute, element.name);
  }
  return number;
}

XmlElement ReadElement(pugi::xml_node node, int depth) {
  if (depth > kMaxDepth) throw Error("The XML document is nested more than {} levels deep", kMaxDepth);
  XmlElement element{node.name()};
  for (const pugi::xml_attribute attribute : node.attributes()) {
    element.attributes.emplace_back(attribute.name(), attribute.value());
  }
  for (const pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_element) {
      element.children.push_back(ReadElement(child, depth + 1));
    } else {
      element.text += child.value();
    }
  }
  return element;
}

void AppendElement(pugi::xml_node parent, const XmlElement& element) {
  pugi::xml_node node = parent.append_child(element.name.c_str());
  for (const auto& [name, value] : element.attributes) node.append_attribute(name.c_str()) = value.c_str();
  if (!element.text.empty()) node.text() = element.text.c_str();
  for (const XmlElement& child : element.children) AppendElement(node, child);
}

}  // namespace

std::optional<std::string> XmlElement::Attribute(std::string_view attribute) const {
  for (const auto& [key, value] : attributes) {
    if (key == attribute) return value;
  }
  return std::nullopt;
}

int XmlElement::IntAttribute(std::string_view attribute, int absent) const {
  return ReadInteger(*this, attribute, absent);
}

std::int64_t XmlElement::Int64Attribute(std::string_view attribute, std::int64_t absent) const {
  return ReadInteger(*this, attribute, absent);
}

bool XmlElement::BoolAttribute(std::string_view attribute, bool absent) const {
  const auto value = Attribute(attribute);
  if (!value) return absent;
  const std::string_view word = WithoutBlanks(*value);
  if (word == "true" || word == "1") return true;
  if (word == "false" || word == "0") return false;
  throw Error("The attribute \"{}\" of <{}> is neither true nor false", attribute, name);
}

const XmlElement* XmlElement::Child(std::string_view child) const {
  const auto found = std::ranges::find(children, child, &XmlElement::name);
  return found == children.end() ? nullptr : &*found;
}

std::optional<std::string> XmlElement::ChildText(std::string_view child) const {
  if (const XmlElement* found = Child(child)) return found->text;
  return std::nullopt;
}

std::vector<const XmlElement*> XmlElement::Children(std::string_view child) const {
  std::vector<const XmlElement*> found;
  for (const XmlElement& element : children) {
    if (element.name == child) found.push_back(&element);
  }
  return found;
}

void XmlElement::SetAttribute(std::string_view attribute, std::optional<std::string> value) {
  const auto existing = std::ranges::find_if(attributes, [&](const auto& entry) { return entry.first == attribute; });
  if (existing == attributes.end()) {
    if (value) attributes.emplace_back(attribute, *std::move(value));
  } else if (value) {
    existing->second = *std::move(value);
  } else {
    attributes.erase(existing);
  }
}

void XmlElement::SetIntAttribute(std::string_view attribute, std::int64_t value) {
  SetAttribute(attribute, std::to_string(value));
}

void XmlElement::SetBoolAttribute(std::string_view attribute, bool value) {
  SetAttribute(attribute, value ? "true" : "false");
}

XmlElement& XmlElement::AddChild(std::string child, std::string childText) {
  return children.emplace_back(XmlElement{.name = std::move(child), .text = std::move(childText)});
}

XmlElement ParseXml(std::string_view bytes, std::string_view rootName) {
  pugi::xml_document document;
  const pugi::xml_parse_result result =
      document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
  if (!result) {
    const auto line = std::ranges::count(bytes.substr(0, result.offset), '\n') + 1;
    throw Error("The XML document is malformed at line {}: {}", line, result.description());
  }
  const pugi::xml_node root = document.document_element();
  if (root.next_sibling()) throw Error("The XML document goes on after its root element");
  if (!rootName.empty() && rootName != root.name()) {
    throw Error("The XML document has the root <{}> where <{}> was expected", root.name(), rootName);
  }
  return ReadElement(root, 1);
}

std::string WriteXml(const XmlElement& root, XmlLayout layout) {
  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "utf-8";
  AppendElement(document, root);

  unsigned format = layout == XmlLayout::Compact ? pugi::format_raw : pugi::format_indent;
  if (layout == XmlLayout::AttributePerLine) format |= pugi::format_indent_attributes;
  std::ostringstream bytes;
  document.save(bytes, "  ", format, pugi::encoding_utf8);
  return std::move(bytes).str();
}

}  // namespace veltora
