#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veltora {

/// One element of an XML document, with all it holds. Texts are UTF-8 and unescaped.
struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<XmlElement> children;
  std::string text;  ///< The element's own text and CDATA, joined.

  /// Nothing when the attribute is absent, which is not the same as empty.
  std::optional<std::string> Attribute(std::string_view attribute) const;
  /// These give `absent` for a missing attribute and throw for one that does not read or fit.
  int IntAttribute(std::string_view attribute, int absent = 0) const;
  std::int64_t Int64Attribute(std::string_view attribute, std::int64_t absent = 0) const;
  /// "true", "false", "1" or "0".
  bool BoolAttribute(std::string_view attribute, bool absent = false) const;

  /// The first child of that name, or null.
  const XmlElement* Child(std::string_view child) const;
  std::optional<std::string> ChildText(std::string_view child) const;
  std::vector<const XmlElement*> Children(std::string_view child) const;

  /// Replaces the attribute or adds it at the end. Setting nothing leaves the attribute out.
  void SetAttribute(std::string_view attribute, std::optional<std::string> value);
  void SetIntAttribute(std::string_view attribute, std::int64_t value);
  void SetBoolAttribute(std::string_view attribute, bool value);
  /// The result is valid until the next child is added to this element.
  XmlElement& AddChild(std::string child, std::string childText = {});

  bool operator==(const XmlElement&) const = default;
};

/// Reads UTF-8, the encoding that a byte-order mark names, or Latin-1 and Windows' Latin when the declaration names
/// them, and gives the root. Throws `Error` for a document in another encoding that is not UTF-8, for a
/// malformed or too deeply nested document, and for a root other than `rootName` when that is given. The entities that
/// the document declares in itself are expanded, as far as a few thousand references and a megabyte of text; none is
/// ever loaded from outside, and a reference to one outside, to an undeclared one or to one that refers to itself is
/// refused.
XmlElement ParseXml(std::string_view bytes, std::string_view rootName = {});

enum class XmlLayout { Indented, AttributePerLine, Compact };

/// A whole document with its declaration, in UTF-8 without a byte-order mark.
std::string WriteXml(const XmlElement& root, XmlLayout layout = XmlLayout::Indented);

}  // namespace veltora
