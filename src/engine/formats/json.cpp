/*
 * Implements a JSON value as a variant of null, boolean, three number forms, string, array and
 * object. Reading is lenient: the As methods convert between kinds, mostly by way of AsDouble, and
 * lookups of what is absent give a shared null. Changing is strict: Set and Append turn a null
 * into a container but throw on other kinds. Objects keep their members in order in a vector, and
 * larger ones add an index from name to place, which each change to the members must keep in step.
 */
#include "engine/formats/json.h"

#include <strings.h>

#include <charconv>

#include "engine/core/maths.h"

namespace veltora {
namespace {

// Objects with fewer members are searched one by one, unless they already have an index.
constexpr std::size_t kIndexedFrom = 16;

// Lookups return references, so they need a null that outlives the call. It also lets them be
// chained: json["a"]["b"] is null when "a" is absent.
const Json& Missing() {
  static const Json missing;
  return missing;
}

template <class Number>
std::optional<Number> ReadWhole(std::string_view text) {
  Number number{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Text left over counts as failure, as does a number out of range: "12px" gives nothing.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

/// The number that a string spells, or null.
Json NumberIn(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  text = text.substr(first, text.find_last_not_of(kBlanks) + 1 - first);
  // from_chars does not accept a leading plus.
  if (text.starts_with('+')) text.remove_prefix(1);
  // Integers are tried first because a double is exact only up to 2^53. 18446744073709551615 fails
  // as signed, then fits unsigned; "1e3" reaches the double.
  if (const auto number = ReadWhole<std::int64_t>(text)) return *number;
  if (const auto number = ReadWhole<std::uint64_t>(text)) return *number;
  // from_chars also reads "inf" and "nan", which JSON numbers cannot express.
  if (const auto number = ReadWhole<double>(text); number && std::isfinite(*number)) return *number;
  return {};
}

// Widening 0.1f gives 0.10000000149..., which would be written with all those digits. Its shortest
// text, "0.1", is read as a double instead, and kept if it narrows to the same float.
double WithShortestDigits(float value) {
  const double shortest = ReadWhole<double>(fmt::format("{}", value)).value_or(value);
  return static_cast<float>(shortest) == value ? shortest : value;
}

}  // namespace

Json::Json() = default;
Json::Json(std::nullptr_t) {}
Json::Json(bool value) : value_(value) {}
Json::Json(float value) : value_(WithShortestDigits(value)) {}
Json::Json(double value) : value_(value) {}
Json::Json(std::string text) : value_(std::move(text)) {}
Json::Json(std::string_view text) : value_(std::string(text)) {}
// Without this overload a literal would become a boolean, as the built-in conversion from pointer
// to bool goes before the one to a string.
Json::Json(const char* text) : value_(std::string(text ? text : "")) {}
Json::Json(const Json& other) = default;
Json::Json(Json&& other) noexcept = default;
Json::~Json() = default;

// Taking the argument by value makes `json = json["inner"]` safe.
Json& Json::operator=(Json other) noexcept {
  value_ = std::move(other.value_);
  position_ = other.position_;
  return *this;
}

void Json::SetInteger(std::int64_t value) { value_ = value; }

void Json::SetInteger(std::uint64_t value) {
  // The unsigned form is kept for values beyond the signed range, so that 5 is stored alike
  // whichever type it came from.
  if (std::in_range<std::int64_t>(value)) {
    value_ = static_cast<std::int64_t>(value);
  } else {
    value_ = value;
  }
}

Json Json::Array(std::vector<Json> items) {
  Json array;
  array.value_ = std::move(items);
  return array;
}

Json Json::Array() { return Array(std::vector<Json>()); }

Json Json::Object(std::initializer_list<JsonMember> members) {
  Json object = Object();
  for (const JsonMember& member : members) object.Set(member.name, member.value);
  return object;
}

Json Json::Object() {
  Json object;
  object.value_ = Fields();
  return object;
}

Json Json::ObjectOf(std::vector<JsonMember> members) {
  Json object = Object();
  auto& fields = std::get<Fields>(object.value_);
  fields.members = std::move(members);
  fields.IndexFrom(0);
  const std::size_t count = fields.members.size();
  // The index keeps one entry a name, so a smaller size than the member count reveals a repeat.
  // Without an index there are at most 15 members, or 105 pairs to compare.
  const bool isUnique = fields.index ? fields.index->size() == count : [&] {
    for (std::size_t later = 1; later < count; ++later) {
      for (std::size_t earlier = 0; earlier < later; ++earlier) {
        if (fields.members[earlier].name == fields.members[later].name) return false;
      }
    }
    return true;
  }();
  if (isUnique) return object;

  // Rare: a name given twice. Setting the members one by one keeps each first place and each last value.
  std::vector<JsonMember> all = std::exchange(fields.members, {});
  // The old index would point to places in the emptied vector. For a=1, b=2, a=3 the result is
  // a=3, b=2.
  fields.index.reset();
  for (JsonMember& member : all) object.Set(member.name, std::move(member.value), member.position);
  return object;
}

Json::Fields::Fields() = default;
// The index is held by a unique_ptr and cannot be copied, so it is built anew.
Json::Fields::Fields(const Fields& other) : members(other.members) { IndexFrom(0); }
Json::Fields::Fields(Fields&& other) noexcept = default;
Json::Fields& Json::Fields::operator=(Fields&& other) noexcept = default;
Json::Fields::~Fields() = default;

Json::Fields& Json::Fields::operator=(const Fields& other) {
  if (this != &other) *this = Fields(other);
  return *this;
}

// Indexes the members from `place` on. When there is no index yet, `place` must be 0, or earlier
// members could not be found.
void Json::Fields::IndexFrom(std::size_t place) {
  if (!index && members.size() < kIndexedFrom) return;
  if (!index) index = std::make_unique<Index>();
  for (; place < members.size(); ++place) index->emplace(members[place].name, place);
}

Json::Kind Json::GetKind() const {
  // Must follow the order of the variant's alternatives; the three number forms share one kind.
  constexpr std::array kKinds{Kind::Null,   Kind::Bool,   Kind::Number, Kind::Number,
                              Kind::Number, Kind::String, Kind::Array,  Kind::Object};
  return kKinds.at(value_.index());
}

std::string_view Json::KindName() const {
  constexpr std::array kNames{"null", "a boolean", "a number", "a string", "an array", "an object"};
  return kNames.at(static_cast<std::size_t>(GetKind()));
}

bool Json::IsInteger() const { return IsNumber() && !std::holds_alternative<double>(value_); }

std::string Json::AsString() const {
  if (const auto* real = std::get_if<double>(&value_)) return fmt::format("{}", *real);
  // Null, arrays and objects give an empty string, through Text.
  return IsNumber() || IsBool() ? Write() : Text();
}

const std::string& Json::Text() const {
  static const std::string kNoText;
  const auto* text = std::get_if<std::string>(&value_);
  return text ? *text : kNoText;
}

int Json::AsInt() const { return ToInt(AsDouble()); }

std::int64_t Json::AsInt64() const {
  if (const auto* integer = std::get_if<std::int64_t>(&value_)) return *integer;
  // NumberIn gives a number or null, not a string, so this goes one level deep. Text that spells
  // no number ends as 0.
  return IsString() ? NumberIn(Text()).AsInt64() : ToInt<std::int64_t>(AsDouble());
}

std::uint64_t Json::AsUInt64() const {
  if (const auto* large = std::get_if<std::uint64_t>(&value_)) return *large;
  // Negative numbers read as 0 rather than wrapping to huge ones.
  if (const auto* integer = std::get_if<std::int64_t>(&value_)) return std::max<std::int64_t>(*integer, 0);
  return IsString() ? NumberIn(Text()).AsUInt64() : ToInt<std::uint64_t>(AsDouble());
}

float Json::AsFloat() const { return ToFloat(AsDouble()); }

double Json::AsDouble() const {
  if (const auto* real = std::get_if<double>(&value_)) return *real;
  if (const auto* integer = std::get_if<std::int64_t>(&value_)) return static_cast<double>(*integer);
  if (const auto* large = std::get_if<std::uint64_t>(&value_)) return static_cast<double>(*large);
  if (const auto* flag = std::get_if<bool>(&value_)) return *flag ? 1 : 0;
  return IsString() ? NumberIn(Text()).AsDouble() : 0;
}

// "TRUE", "1" and 0.5 are true; "yes" spells no number and is false.
bool Json::AsBool() const { return strcasecmp(Text().c_str(), "true") == 0 || AsDouble() != 0; }

std::size_t Json::Size() const { return IsArray() ? Items().size() : Members().size(); }

std::span<const Json> Json::Items() const {
  if (const auto* items = std::get_if<std::vector<Json>>(&value_)) return *items;
  return {};
}

std::span<Json> Json::Items() {
  if (auto* items = std::get_if<std::vector<Json>>(&value_)) return *items;
  return {};
}

std::span<const JsonMember> Json::Members() const {
  if (const auto* fields = std::get_if<Fields>(&value_)) return fields->members;
  return {};
}

const Json& Json::operator[](std::size_t index) const { return index < Items().size() ? Items()[index] : Missing(); }

const Json& Json::operator[](std::string_view name) const {
  const Json* member = Find(name);
  return member ? *member : Missing();
}

const Json* Json::Find(std::string_view name) const {
  const auto* fields = std::get_if<Fields>(&value_);
  if (!fields) return nullptr;
  if (fields->index) {
    const auto entry = fields->index->find(name);
    return entry == fields->index->end() ? nullptr : &fields->members[entry->second].value;
  }
  const auto member = std::ranges::find(fields->members, name, &JsonMember::name);
  return member == fields->members.end() ? nullptr : &member->value;
}

Json* Json::Find(std::string_view name) { return const_cast<Json*>(std::as_const(*this).Find(name)); }

// An existing member keeps its place and its name's position, and only the value changes. The
// reference returned lasts until members are next added or removed.
Json& Json::Set(std::string_view name, Json value, TextPosition namePosition) {
  if (IsNull()) value_ = Fields();
  if (!IsObject()) throw Error("Cannot set the member \"{}\" of {}", name, KindName());
  if (Json* existing = Find(name)) return *existing = std::move(value);

  Fields& fields = std::get<Fields>(value_);
  fields.members.push_back({std::string(name), std::move(value), namePosition});
  // The member that brings the count to 16 creates the index, which must then take in all of them;
  // later ones add just themselves.
  fields.IndexFrom(fields.index ? fields.members.size() - 1 : 0);
  return fields.members.back().value;
}

bool Json::Remove(std::string_view name) {
  if (!Has(name)) return false;
  auto& [members, index] = std::get<Fields>(value_);
  const auto member = std::ranges::find(members, name, &JsonMember::name);
  const auto removed = static_cast<std::size_t>(member - members.begin());
  if (index) {
    index->erase(member->name);
    // Members after the removed one move down a place: without place 2, the member at 3 is found
    // at 2.
    for (auto& [key, place] : *index) {
      if (place > removed) --place;
    }
  }
  members.erase(member);
  return true;
}

Json& Json::Append(Json item) {
  if (IsNull()) value_ = std::vector<Json>();
  if (!IsArray()) throw Error("Cannot append an item to {}", KindName());
  return std::get<std::vector<Json>>(value_).emplace_back(std::move(item));
}

bool Json::operator==(const Json& other) const {
  if (GetKind() != other.GetKind() || Size() != other.Size()) return false;
  // Both comparisons are needed: -1 and -2 are both 0 as unsigned, while values beyond the signed
  // range pass through a double in AsInt64, which can merge neighbours.
  if (IsInteger() && other.IsInteger()) return AsInt64() == other.AsInt64() && AsUInt64() == other.AsUInt64();
  if (IsString()) return Text() == other.Text();
  if (IsArray()) return std::ranges::equal(Items(), other.Items());
  if (IsObject()) {
    // Order does not matter. Names are unique and the sizes equal, so finding each member in the
    // other object is enough.
    return std::ranges::all_of(Members(), [&](const JsonMember& member) {
      const Json* counterpart = other.Find(member.name);
      return counterpart && *counterpart == member.value;
    });
  }
  // An integer and a real compare here, so 1 equals 1.0; two nulls both read as 0.
  return AsDouble() == other.AsDouble();
}

}  // namespace veltora
