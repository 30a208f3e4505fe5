#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/log.h"

namespace veltora {

/// A place in a text. Both count from 1, the column in characters; 0 means that the value was not parsed.
struct TextPosition {
  int line = 0;
  int column = 0;
  bool operator==(const TextPosition&) const = default;
};

/// `what()` is "line L, column C: reason".
class JsonError : public Error {
 public:
  JsonError(TextPosition where, std::string why)
      : Error("line {}, column {}: {}", where.line, where.column, why), position(where), reason(std::move(why)) {}

  TextPosition position;
  std::string reason;
};

struct JsonOptions {
  bool allowComments = false;  ///< Both the line and the block form.
  /// A comma after the last item of a list or member of an object, as a text editor leaves one behind, is passed over.
  bool allowTrailingCommas = false;
  int maxDepth = 256;
};

struct JsonMember;

/// A JSON value. Copies are deep, objects keep their members in order, and 64-bit integers stay exact.
/// Reading never fails: what is missing reads as null, and null as "", 0, false or an empty list, so
/// `reply["user"]["id"].AsInt()` needs no checks. Changing a container invalidates references into it.
class Json {
 public:
  enum class Kind { Null, Bool, Number, String, Array, Object };

  Json();
  Json(std::nullptr_t);
  Json(bool value);
  template <std::signed_integral Int>
  Json(Int value) : Json() {
    SetInteger(static_cast<std::int64_t>(value));
  }
  template <std::unsigned_integral Int>
  Json(Int value) : Json() {
    SetInteger(static_cast<std::uint64_t>(value));
  }
  /// Written with the fewest digits that give this float back: 0.1f is "0.1".
  Json(float value);
  Json(double value);
  Json(std::string text);
  Json(std::string_view text);
  Json(const char* text);
  Json(const void*) = delete;  ///< A pointer would otherwise turn into a bool.
  Json(const Json& other);
  Json(Json&& other) noexcept;
  Json& operator=(Json other) noexcept;
  ~Json();

  static Json Array(std::vector<Json> items);
  static Json Array();
  /// `Json::Object({{"name", "Ada"}, {"age", 36}})`
  static Json Object(std::initializer_list<JsonMember> members);
  static Json Object();
  /// Of two members with one name the later value holds, in the place of the first.
  static Json ObjectOf(std::vector<JsonMember> members);

  /// Throws `JsonError`. A byte-order mark is skipped. Of two members with one name the later value holds.
  static Json Parse(std::string_view text, JsonOptions options = {});
  static std::optional<Json> TryParse(std::string_view text, JsonOptions options = {});
  /// How many texts have been parsed so far in this process, on any thread: a figure for measurements.
  static std::uint64_t ParsedTexts();
  /// On one line, or with `indent` spaces for each level. NaN and infinities are written as null.
  std::string Write(std::optional<int> indent = std::nullopt) const;

  Kind GetKind() const;
  /// "null", "a boolean", "a number", "a string", "an array" or "an object", for error messages.
  std::string_view KindName() const;
  bool IsNull() const { return GetKind() == Kind::Null; }
  bool IsBool() const { return GetKind() == Kind::Bool; }
  bool IsNumber() const { return GetKind() == Kind::Number; }
  /// A number written without fraction or exponent that fits 64 bits.
  bool IsInteger() const;
  bool IsString() const { return GetKind() == Kind::String; }
  bool IsArray() const { return GetKind() == Kind::Array; }
  bool IsObject() const { return GetKind() == Kind::Object; }

  /// Where the value starts in the parsed text.
  TextPosition Position() const { return position_; }
  void SetPosition(TextPosition position) { position_ = position; }

  /// A string as it is, a number or a boolean as it would be written, anything else as "".
  std::string AsString() const;
  /// The text of a string without a copy; "" for every other kind.
  const std::string& Text() const;
  /// Numbers, strings that hold one, and booleans (1 or 0) convert; the rest is 0. Integers truncate and saturate.
  int AsInt() const;
  std::int64_t AsInt64() const;
  std::uint64_t AsUInt64() const;
  float AsFloat() const;
  double AsDouble() const;
  /// True for true, for "true" in any case and for whatever converts to a number other than 0.
  bool AsBool() const;

  /// The number of items or members; 0 for the other kinds.
  std::size_t Size() const;
  /// Empty unless this is an array.
  std::span<const Json> Items() const;
  std::span<Json> Items();
  /// Empty unless this is an object.
  std::span<const JsonMember> Members() const;

  /// Null when there is no such item or member. Nothing is added.
  const Json& operator[](std::size_t index) const;
  const Json& operator[](std::string_view name) const;
  const Json* Find(std::string_view name) const;
  Json* Find(std::string_view name);
  bool Has(std::string_view name) const { return Find(name) != nullptr; }

  /// Replaces a member in its place or adds it at the end, and returns the stored value.
  /// Null becomes an object first; any other kind throws.
  Json& Set(std::string_view name, Json value, TextPosition namePosition = {});
  /// False when there was no such member.
  bool Remove(std::string_view name);
  /// Adds an item and returns it. Null becomes an array first; any other kind throws.
  Json& Append(Json item);

  /// Ignores positions and the order of members; 1 equals 1.0.
  bool operator==(const Json& other) const;

 private:
  struct Fields {
    using Index = std::map<std::string, std::size_t, std::less<>>;

    Fields();
    Fields(const Fields& other);
    Fields(Fields&& other) noexcept;
    Fields& operator=(const Fields& other);
    Fields& operator=(Fields&& other) noexcept;
    ~Fields();

    /// Makes `index` once there are enough members for it to pay, and keeps it up to date after that.
    void IndexFrom(std::size_t place);

    std::vector<JsonMember> members;
    /// Null while a search through `members` is quicker. Held apart, so that the many small objects stay small.
    std::unique_ptr<Index> index;
  };

  void SetInteger(std::int64_t value);
  void SetInteger(std::uint64_t value);

  /// The unsigned form holds only what the signed one cannot.
  std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, std::vector<Json>, Fields>
      value_;
  TextPosition position_;
};

struct JsonMember {
  std::string name;
  Json value;
  TextPosition position;  ///< Of the name.
};

}  // namespace veltora
