#include "engine/formats/xml.h"

#include <array>
#include <cctype>
#include <charconv>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <sstream>

#include "engine/core/log.h"
#include "engine/text/strings.h"
#include "engine/text/unicode.h"

namespace veltora {
namespace {

constexpr int kMaxDepth = 256;

constexpr std::string_view kBlanks = " \t\r\n";

std::string_view WithoutLeadingBlanks(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(kBlanks), text.size()));
  return text;
}

/// The encoding that a document's declaration names, in small letters; empty when there is none, or when a byte-order
/// mark or the first bytes already tell a Unicode form. The declaration is read one pseudo-attribute after another, so
/// that the word in the value of another, in an instruction of another name or after the declaration is not taken.
std::string DeclaredEncoding(std::string_view bytes) {
  // Some writers put blank lines before the declaration, which the parser lets pass.
  bytes = WithoutLeadingBlanks(bytes);
  constexpr std::string_view kOpening = "<?xml";
  if (!bytes.starts_with(kOpening) || bytes.size() == kOpening.size() ||
      kBlanks.find(bytes[kOpening.size()]) == kBlanks.npos) {
    return {};
  }
  bytes.remove_prefix(kOpening.size());
  while (true) {
    bytes = WithoutLeadingBlanks(bytes);
    if (bytes.starts_with("?>")) return {};
    const std::size_t nameEnd = std::min(bytes.find_first_of(" \t\r\n="), bytes.size());
    const std::string_view name = bytes.substr(0, nameEnd);
    bytes = WithoutLeadingBlanks(bytes.substr(nameEnd));
    if (!bytes.starts_with('=')) return {};
    bytes = WithoutLeadingBlanks(bytes.substr(1));
    if (!bytes.starts_with('"') && !bytes.starts_with('\'')) return {};
    const std::size_t close = bytes.find(bytes.front(), 1);
    if (close == bytes.npos) return {};
    if (name == "encoding") return ToLowerAscii(bytes.substr(1, close - 1));
    bytes.remove_prefix(close + 1);
  }
}

/// The letters that Windows puts at 0x80 to 0x9F, where Latin-1 has controls. The five that it leaves unset keep those.
constexpr std::array<char16_t, 32> kWindowsLatinHigh{0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

/// Latin-1 gives every byte the code point of its value; Windows' Latin differs from it only at 0x80 to 0x9F.
std::string FromLatin(std::string_view bytes, bool windows) {
  std::string text;
  text.reserve(bytes.size());
  for (const char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    const bool high = windows && code >= 0x80 && code < 0xA0;
    AppendUtf8(text, high ? char32_t{kWindowsLatinHigh[code - 0x80]} : char32_t{code});
  }
  return text;
}

/// Documents are read as UTF-8 unless they say otherwise. The parser itself knows the Unicode forms, and Latin-1 when
/// the declaration opens the document; Latin-1 after blank lines, and Windows' Latin, which tools on that system write,
/// are turned into UTF-8 here unless the document is already UTF-8. Any other encoding is refused when the document is
/// not UTF-8, rather than giving its letters as broken text. The document comes back only when it had to be converted.
std::optional<std::string> ConvertedToUtf8(std::string_view bytes) {
  const std::string encoding = DeclaredEncoding(bytes);
  const bool windows = encoding == "windows-1252" || encoding == "cp1252" || encoding == "x-cp1252";
  // A document saved again as UTF-8 by an editor that kept its declaration reads as it did before.
  if (windows || encoding == "iso-8859-1" || encoding == "latin1") {
    if (IsUtf8(bytes)) return std::nullopt;
    return FromLatin(bytes, windows);
  }
  const bool known = encoding.empty() || encoding == "utf-8" || encoding == "utf8" || encoding.starts_with("utf-16");
  if (!known && !IsUtf8(bytes)) throw Error("The XML document is written in {}, which cannot be read", encoding);
  return std::nullopt;
}

std::string_view WithoutBlanks(std::string_view text) {
  text = WithoutLeadingBlanks(text);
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

/// What an expansion of entities may add to a document, and how many references it may follow: enough for any
/// name or phrase kept in one, too little for one defined by ten others of ten each.
constexpr std::size_t kMaxEntityText = 1 << 20;
constexpr int kMaxEntityReferences = 10'000;
/// How deep entities may be used within others, far more than any document needs: each depth is a call of its own.
constexpr std::size_t kMaxEntityDepth = 64;

bool IsNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == '-' || c == '.' ||
         static_cast<unsigned char>(c) >= 0x80;
}

/// The entities that a document's own declarations define. Those it names outside itself are known, so that a
/// reference to one is refused by name, and never fetched.
struct Entities {
  std::map<std::string, std::string, std::less<>> texts;
  std::set<std::string, std::less<>> outside;
  std::size_t expandedText = 0;
  int followed = 0;
};

/// A character reference's code point, when `reference` (between "&#" and ";") names one. Control characters,
/// which XML leaves out, are taken as well: this program's own files write them so.
std::optional<char32_t> CharacterReference(std::string_view reference) {
  const bool hexadecimal = reference.starts_with('x');
  if (hexadecimal) reference.remove_prefix(1);
  std::uint32_t value = 0;
  const auto [end, error] =
      std::from_chars(reference.data(), reference.data() + reference.size(), value, hexadecimal ? 16 : 10);
  if (reference.empty() || error != std::errc() || end != reference.data() + reference.size()) return std::nullopt;
  const bool allowed = value != 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
  return allowed ? std::optional<char32_t>(value) : std::nullopt;
}

/// Replaces the references in `raw`. A lone "&" that starts none is kept as it stands.
void AppendExpanded(std::string& out, std::string_view raw, Entities& entities, std::vector<std::string_view>& open) {
  for (std::size_t at = 0; at < raw.size();) {
    const std::size_t amp = raw.find('&', at);
    out += raw.substr(at, amp - at);
    if (amp == std::string_view::npos) return;
    std::size_t end = amp + 1;
    if (end < raw.size() && raw[end] == '#') ++end;
    while (end < raw.size() && IsNameCharacter(raw[end])) ++end;
    if (end >= raw.size() || raw[end] != ';' || end == amp + 1) {
      out += '&';
      at = amp + 1;
      continue;
    }
    const std::string_view name = raw.substr(amp + 1, end - amp - 1);
    at = end + 1;
    if (name.starts_with('#')) {
      const std::optional<char32_t> character = CharacterReference(name.substr(1));
      if (!character) throw Error("The XML document refers to \"&{};\", which is no character", name);
      AppendUtf8(out, *character);
      continue;
    }
    static const std::map<std::string_view, char> kPredefined{
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
    if (const auto predefined = kPredefined.find(name); predefined != kPredefined.end()) {
      out += predefined->second;
      continue;
    }
    if (entities.outside.contains(name)) {
      throw Error("The XML document refers to the entity \"{}\", which lies outside it and is not read", name);
    }
    const auto found = entities.texts.find(name);
    // One that nothing declares, such as "&nbsp;" from a writer of web pages, stays as it stands, as it always has:
    // a description kept from an earlier day must still read.
    if (found == entities.texts.end()) {
      out += raw.substr(amp, at - amp);
      continue;
    }
    if (std::ranges::find(open, name) != open.end()) {
      throw Error("The XML document's entity \"{}\" refers to itself", name);
    }
    if (open.size() >= kMaxEntityDepth) {
      throw Error("The XML document's entities are used within others more than {} deep", kMaxEntityDepth);
    }
    if (++entities.followed > kMaxEntityReferences) {
      throw Error("The XML document's entities refer to others more than {} times", kMaxEntityReferences);
    }
    const std::size_t before = out.size();
    open.push_back(name);
    AppendExpanded(out, found->second, entities, open);
    open.pop_back();
    entities.expandedText += out.size() - before;
    if (entities.expandedText > kMaxEntityText) {
      throw Error("The XML document's entities grow to more than {} bytes", kMaxEntityText);
    }
  }
}

std::string Expanded(std::string_view raw, Entities& entities) {
  if (raw.find('&') == std::string_view::npos) return std::string(raw);
  std::string out;
  std::vector<std::string_view> open;
  AppendExpanded(out, raw, entities, open);
  return out;
}

/// An entity's text as its declaration gives it: character references count at once, the others where it is used.
std::string WithCharacters(std::string_view literal) {
  std::string text;
  for (std::size_t at = 0; at < literal.size();) {
    const std::size_t reference = literal.find("&#", at);
    const std::size_t end = reference == std::string_view::npos ? reference : literal.find(';', reference);
    if (end == std::string_view::npos) {
      text += literal.substr(at);
      break;
    }
    text += literal.substr(at, reference - at);
    const std::string_view number = literal.substr(reference + 2, end - reference - 2);
    const std::optional<char32_t> character = CharacterReference(number);
    if (!character) throw Error("The XML document refers to \"&#{};\", which is no character", number);
    AppendUtf8(text, *character);
    at = end + 1;
  }
  return text;
}

/// Reads the general entities that a document type's internal subset declares. A parameter entity is never read, nor
/// expanded, so the declarations it would bring stay unknown.
Entities DeclaredEntities(std::string_view doctype) {
  Entities entities;
  constexpr std::string_view kBlanks = " \t\r\n";
  for (std::size_t at = doctype.find('['); at != std::string_view::npos && at < doctype.size();) {
    if (doctype.substr(at).starts_with("<!--")) {
      const std::size_t end = doctype.find("-->", at + 4);
      at = end == std::string_view::npos ? end : end + 3;
      continue;
    }
    if (doctype[at] == '"' || doctype[at] == '\'') {
      const std::size_t end = doctype.find(doctype[at], at + 1);
      at = end == std::string_view::npos ? end : end + 1;
      continue;
    }
    if (!doctype.substr(at).starts_with("<!ENTITY")) {
      ++at;
      continue;
    }
    std::size_t cursor = doctype.find_first_not_of(kBlanks, at + 8);
    at += 8;
    if (cursor == std::string_view::npos || doctype[cursor] == '%') continue;
    const std::size_t nameEnd = doctype.find_first_of(kBlanks, cursor);
    if (nameEnd == std::string_view::npos) break;
    std::string name(doctype.substr(cursor, nameEnd - cursor));
    cursor = doctype.find_first_not_of(kBlanks, nameEnd);
    if (cursor == std::string_view::npos) break;
    const char quote = doctype[cursor];
    if (quote != '"' && quote != '\'') {
      // SYSTEM or PUBLIC: a file or an address, which this reader never opens. The first declaration holds.
      if (!entities.texts.contains(name)) entities.outside.insert(std::move(name));
      continue;
    }
    const std::size_t valueEnd = doctype.find(quote, cursor + 1);
    if (valueEnd == std::string_view::npos) break;
    const std::string value = WithCharacters(doctype.substr(cursor + 1, valueEnd - cursor - 1));
    if (value.find('<') != std::string::npos) {
      throw Error("The XML document's entity \"{}\" holds markup, which is not read", name);
    }
    if (!entities.outside.contains(name)) entities.texts.emplace(std::move(name), value);
    at = valueEnd + 1;
  }
  return entities;
}

XmlElement ReadElement(pugi::xml_node node, int depth, Entities& entities) {
  if (depth > kMaxDepth) throw Error("The XML document is nested more than {} levels deep", kMaxDepth);
  XmlElement element{node.name()};
  for (const pugi::xml_attribute attribute : node.attributes()) {
    element.attributes.emplace_back(attribute.name(), Expanded(attribute.value(), entities));
  }
  for (const pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_element) {
      element.children.push_back(ReadElement(child, depth + 1, entities));
    } else if (child.type() == pugi::node_cdata) {
      element.text += child.value();
    } else {
      element.text += Expanded(child.value(), entities);
    }
  }
  return element;
}

/// A text or attribute value as the document holds it. A control character is written as a reference, and so is a
/// carriage return in a text, which a reader would otherwise take for a line end and give back as a line feed. A
/// value ends at its first null character.
std::string Escaped(std::string_view value, bool isAttribute) {
  std::string escaped;
  escaped.reserve(value.size());
  for (const char character : value.substr(0, value.find('\0'))) {
    switch (character) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += isAttribute ? ">" : "&gt;";
        break;
      case '"':
        escaped += isAttribute ? "&quot;" : "\"";
        break;
      default:
        if (const auto code = static_cast<unsigned char>(character);
            code < 0x20 && (isAttribute || (character != '\t' && character != '\n'))) {
          escaped += fmt::format("&#{:02};", code);
        } else {
          escaped += character;
        }
    }
  }
  return escaped;
}

void AppendElement(pugi::xml_node parent, const XmlElement& element) {
  pugi::xml_node node = parent.append_child(element.name.c_str());
  for (const auto& [name, value] : element.attributes) {
    node.append_attribute(name.c_str()) = Escaped(value, true).c_str();
  }
  if (!element.text.empty()) node.text() = Escaped(element.text, false).c_str();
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
  // References are replaced here rather than by the parser, which knows none that the document declares.
  constexpr unsigned kOptions =
      (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_ws_pcdata_single | pugi::parse_doctype;
  const std::optional<std::string> converted = ConvertedToUtf8(bytes);
  if (converted) bytes = *converted;
  const pugi::xml_parse_result result =
      document.load_buffer(bytes.data(), bytes.size(), kOptions, converted ? pugi::encoding_utf8 : pugi::encoding_auto);
  if (!result) {
    const auto line = std::ranges::count(bytes.substr(0, result.offset), '\n') + 1;
    throw Error("The XML document is malformed at line {}: {}", line, result.description());
  }
  const pugi::xml_node root = document.document_element();
  if (root.next_sibling()) throw Error("The XML document goes on after its root element");
  if (!rootName.empty() && rootName != root.name()) {
    throw Error("The XML document has the root <{}> where <{}> was expected", root.name(), rootName);
  }
  Entities entities;
  for (const pugi::xml_node node : document.children()) {
    if (node.type() == pugi::node_doctype) entities = DeclaredEntities(node.value());
  }
  return ReadElement(root, 1, entities);
}

std::string WriteXml(const XmlElement& root, XmlLayout layout) {
  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "utf-8";
  AppendElement(document, root);

  // Values are escaped as they are added.
  unsigned format = pugi::format_no_escapes | (layout == XmlLayout::Compact ? pugi::format_raw : pugi::format_indent);
  if (layout == XmlLayout::AttributePerLine) format |= pugi::format_indent_attributes;
  std::ostringstream bytes;
  document.save(bytes, "  ", format, pugi::encoding_utf8);
  return std::move(bytes).str();
}

}  // namespace veltora
