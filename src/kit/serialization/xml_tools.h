#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <typeinfo>

#include "engine/core/function_ref.h"
#include "engine/core/log.h"
#include "engine/formats/xml.h"
#include "engine/system/files.h"

namespace veltora {

/// A record that knows its own XML form:
///
///     struct Entry {
///       static constexpr std::string_view kXmlRoot = "Entry";
///       static Entry ReadXml(const XmlElement& element) { return {element.IntAttribute("id")}; }  // May throw.
///       void WriteXml(XmlElement& element) const { element.SetIntAttribute("id", id); }
///       int id = 0;
///     };
template <class T>
concept XmlRecord = requires(const T& record, XmlElement& element) {
  std::string_view(T::kXmlRoot);
  { T::ReadXml(element) } -> std::same_as<T>;
  record.WriteXml(element);
};

/// The part of `XmlSerializer` that depends on no type.
class XmlSerializerBase {
 protected:
  /// Logs the type at `firstLine` and then the reason as an error, when the document or `read` fails.
  static void Read(std::string_view bytes, std::string_view root, const std::type_info& type, LogLevel firstLine,
                   FunctionRef<void(const XmlElement&)> read);
  static std::string ReadStream(std::istream& stream);
  static void WriteStream(std::ostream& stream, std::string_view bytes);
};

/// Reads and writes records as whole documents. Reading gives nothing, after two log lines, for a document that is
/// malformed, has another root or holds a value that does not read; a text's first line is at `TextReadLevel`, a
/// stream's at information. Writing throws.
template <XmlLayout TextLayout, XmlLayout FileLayout, LogLevel TextReadLevel>
class XmlSerializer : XmlSerializerBase {
 public:
  template <XmlRecord T>
  static std::string Serialize(const T& data) {
    return Write(data, TextLayout);
  }

  template <XmlRecord T>
  static void Serialize(const T& data, std::ostream& writeStream) {
    WriteStream(writeStream, Serialize(data));
  }

  /// Replaces the file by renaming, so a crash never leaves half of it. Missing folders are made.
  template <XmlRecord T>
  static void Serialize(const T& data, const Path& filePath) {
    WriteFile(filePath, Write(data, FileLayout));
  }

  template <XmlRecord T>
  static std::optional<T> Deserialize(std::istream& readStream) {
    return ReadRecord<T>(ReadStream(readStream), LogLevel::Info);
  }

  template <XmlRecord T>
  static std::optional<T> DeserializeString(std::string_view xmlString) {
    return ReadRecord<T>(xmlString, TextReadLevel);
  }

  /// Throws when the file itself is missing or unreadable.
  template <XmlRecord T>
  static std::optional<T> DeserializeFile(const Path& filePath) {
    return DeserializeString<T>(ReadFile(filePath));
  }

 private:
  template <class T>
  static std::string Write(const T& data, XmlLayout layout) {
    XmlElement root{std::string(T::kXmlRoot)};
    data.WriteXml(root);
    return WriteXml(root, layout);
  }

  template <class T>
  static std::optional<T> ReadRecord(std::string_view bytes, LogLevel firstLine) {
    std::optional<T> record;
    Read(bytes, T::kXmlRoot, typeid(T), firstLine, [&](const XmlElement& root) { record = T::ReadXml(root); });
    return record;
  }
};

/// The form of the cache indexes, the application description and the saved product list.
struct XmlTools : XmlSerializer<XmlLayout::Indented, XmlLayout::Indented, LogLevel::Error> {
  /// A record with the number under which a document refers to it.
  template <class T>
  struct SRef {
    SRef() = default;
    explicit SRef(T object) : objectRef(std::move(object)) {}

    int id = -1;
    T objectRef{};
  };
};

/// Writes texts on one line, and files with each attribute on a line of its own. A text is read as a stream is.
struct DataContractTools : XmlSerializer<XmlLayout::Compact, XmlLayout::AttributePerLine, LogLevel::Info> {};

}  // namespace veltora
