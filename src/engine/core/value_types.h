/*
 * Makes, at compile time, one table of functions for each C++ type, through which a value behind
 * an untyped pointer is copied, read, changed or walked. ValueTypeOf picks the table,
 * ValueTypeHolder stores it and the MakeValueType overloads fill it, starting from what Begin
 * sets. Containers and records point to functions that yield their element's table or description,
 * so nested types are looked up only when asked for. Enumerator names are gathered at run time, on
 * the first request for each enumeration.
 */
#pragma once

#include <map>
#include <optional>

#include "engine/core/event_hook.h"
#include "engine/core/type_info.h"

// Works out the `ValueType` of any type that a field may have.
namespace veltora {

template <class T>
const ValueType& ValueTypeOf();

namespace detail {

/// Booleans, numbers, text, vectors, rotations, colours and `AnyValue`; compiled once, in value_types.cpp.
template <class T>
bool SetPlain(void* value, const AnyValue& from);

// The names are views into `probe`, which must outlive the result. Spellings and numbers are
// paired by position, so both must list the same values in the same order.
std::vector<Enumerator> ReadEnumerators(std::string_view probe, std::span<const std::int64_t> probed);
std::optional<std::int64_t> EnumValue(const AnyValue& from, std::span<const Enumerator> enumerators);

/// The compiler spells out each value in this function's name: by its enumerator where it has one.
template <auto... Values>
const char* Probe() {
  // The text is a static array, so views into it last as long as the process.
  return __PRETTY_FUNCTION__;
}

/// Enumerators are found among -2 to 400 and the powers of two.
constexpr std::int64_t ProbedValue(std::size_t index) {
  // Index 0 gives -2 and 402 gives 400. From 403 on come the powers of two: 403 gives 512 and 424
  // gives 2 to the 30th. The smaller powers already lie in the first range.
  return index < 403 ? static_cast<std::int64_t>(index) - 2 : std::int64_t{1} << (index - 403 + 9);
}

template <class E>
std::span<const Enumerator> EnumeratorsOf() {
  static_assert(!std::is_convertible_v<E, int>, "Described enumerations are declared `enum class`");
  static const std::vector<Enumerator> all = []<std::size_t... I>(std::index_sequence<I...>) {
    // Going through the underlying type makes the stored number the one that the enumerator really
    // has: for std::uint8_t, -2 becomes 254.
    static constexpr std::int64_t probed[] = {static_cast<std::underlying_type_t<E>>(ProbedValue(I))...};
    // The 425 indices are the 403 consecutive values and 22 powers of two. The count must change
    // together with ProbedValue.
    return ReadEnumerators(Probe<static_cast<E>(probed[I])...>(), probed);
  }(std::make_index_sequence<425>{});
  return all;
}

template <class T>
constexpr std::optional<ValueKind> PlainKind() {
  // Must come before the integer test, since bool is an integral type too.
  if (std::is_same_v<T, bool>) return ValueKind::Bool;
  if (std::is_integral_v<T>) return ValueKind::Integer;
  if (std::is_floating_point_v<T>) return ValueKind::Real;
  if (std::is_same_v<T, std::string>) return ValueKind::Text;
  if (std::is_enum_v<T>) return ValueKind::Enum;
  if (std::is_same_v<T, Vec2> || std::is_same_v<T, Int2>) return ValueKind::Vec2;
  if (std::is_same_v<T, Vec3>) return ValueKind::Vec3;
  if (std::is_same_v<T, Vec4>) return ValueKind::Vec4;
  if (std::is_same_v<T, Quat>) return ValueKind::Rotation;
  if (std::is_same_v<T, Color>) return ValueKind::Color;
  if (std::is_same_v<T, AnyValue>) return ValueKind::Any;
  if (kIsRef<T>) return ValueKind::Reference;
  // Empty for lists, optionals, maps, hooks and records, which MakeValueType handles by other
  // means.
  return {};
}

template <class T>
inline constexpr bool kIsPlain = PlainKind<T>().has_value();

// The pointer must be the address of a T itself. Nothing is converted here, so a pointer to a base
// part has to be adjusted beforehand.
template <class T>
const T& Read(const void* value) {
  return *static_cast<const T*>(value);
}
template <class T>
T& Edit(void* value) {
  return *static_cast<T*>(value);
}

template <class T>
constexpr ValueType Begin(ValueKind kind) {
  // The entries not named here start as null, and each MakeValueType then sets those that suit its
  // kind.
  ValueType type{kind, &typeid(T), [](void* to, const void* from) { Edit<T>(to) = Read<T>(from); }};
  if constexpr (kIsPlain<T>) type.get = [](const void* value) { return ToAnyValue(Read<T>(value)); };
  return type;
}

// Declared ahead of the overloads and defined after them, as it needs the hook helpers. Overload
// resolution prefers the more specialised ones for references and containers.
template <class T>
constexpr ValueType MakeValueType(std::type_identity<T>);

template <class T>
constexpr ValueType MakeValueType(std::type_identity<Ref<T>>) {
  ValueType type = Begin<Ref<T>>(ValueKind::Reference);
  type.cppType = &typeid(T);
  // A dynamic cast also works across to an interface that does not derive from Object.
  type.accepts = [](const Object& target) { return dynamic_cast<const T*>(&target) != nullptr; };
  type.set = [](void* value, const AnyValue& from) {
    const auto* object = std::get_if<Ref<Object>>(&from);
    // An empty value clears the reference; a value of any other kind is refused.
    if (!object && !std::holds_alternative<std::monostate>(from)) return false;
    Ref<T> target = object ? object->As<T>() : nullptr;
    // A null reference also clears, but an object that is not a T is refused instead of turning
    // into null.
    if (object && *object && !target) return false;
    Edit<Ref<T>>(value) = std::move(target);
    return true;
  };
  if constexpr (std::is_base_of_v<Object, T>) type.described = &TypeOf<T>;
  return type;
}

template <class T>
constexpr ValueType MakeValueType(std::type_identity<std::vector<T>>) {
  using List = std::vector<T>;
  ValueType type = Begin<List>(ValueKind::List);
  // Stores the function without calling it, so a record may hold a list of its own type without
  // endless recursion.
  type.element = &ValueTypeOf<T>;
  type.size = [](const void* list) { return Read<List>(list).size(); };
  type.resize = [](void* list, std::size_t size) { Edit<List>(list).resize(size); };
  type.readElement = [](const void* list, std::size_t index, FunctionRef<void(const void*)> reader) {
    // For a list of bool this binds to a temporary that lives until the reader returns, so the
    // reader must not keep the pointer. An index out of range throws.
    const T& element = Read<List>(list).at(index);
    reader(&element);
  };
  type.editElement = [](void* list, std::size_t index, FunctionRef<void(void*)> editor) {
    // std::vector<bool> packs its elements into bits that have no address, so a copy is edited and
    // written back.
    if constexpr (std::is_same_v<T, bool>) {
      bool element = Read<List>(list).at(index);
      editor(&element);
      Edit<List>(list).at(index) = element;
    } else {
      editor(&Edit<List>(list).at(index));
    }
  };
  return type;
}

template <class T>
constexpr ValueType MakeValueType(std::type_identity<std::optional<T>>) {
  using Maybe = std::optional<T>;
  ValueType type = Begin<Maybe>(ValueKind::Optional);
  type.element = &ValueTypeOf<T>;
  type.size = [](const void* maybe) -> std::size_t { return Read<Maybe>(maybe) ? 1 : 0; };
  type.resize = [](void* maybe, std::size_t size) {
    if (size == 0) Edit<Maybe>(maybe).reset();
    // Any size above 0 counts as 1, and a value already there is kept.
    if (size > 0 && !Read<Maybe>(maybe)) Edit<Maybe>(maybe) = T{};
  };
  type.readElement = [](const void* maybe, std::size_t, FunctionRef<void(const void*)> reader) {
    // The index is ignored, and an empty optional throws.
    reader(&Read<Maybe>(maybe).value());
  };
  type.editElement = [](void* maybe, std::size_t, FunctionRef<void(void*)> editor) {
    editor(&Edit<Maybe>(maybe).value());
  };
  return type;
}

template <class T, class Order>
constexpr ValueType MakeValueType(std::type_identity<std::map<std::string, T, Order>>) {
  using Map = std::map<std::string, T, Order>;
  ValueType type = Begin<Map>(ValueKind::Map);
  type.element = &ValueTypeOf<T>;
  type.size = [](const void* map) { return Read<Map>(map).size(); };
  type.resize = [](void* map, std::size_t) { Edit<Map>(map).clear(); };
  // Map entries stay in place while others are added, so the pointer holds until its entry is
  // removed.
  type.entry = [](void* map, const std::string& key) -> void* { return &Edit<Map>(map)[key]; };
  type.keys = [](const void* map) {
    std::vector<std::string> keys;
    for (const auto& entry : Read<Map>(map)) keys.push_back(entry.first);
    return keys;
  };
  return type;
}

// As a static member, the table has an address that other constant tables can use before its
// contents are worked out.
template <class T>
struct ValueTypeHolder {
  static const ValueType type;
};

template <class T>
constexpr const ValueType* PlainTypeOrNull() {
  if constexpr (kIsPlain<T>) return &ValueTypeHolder<T>::type;
  return nullptr;
}

// The array has static storage, so the spans that EventValuesOf returns stay valid.
template <class... Values>
inline constexpr std::array<const ValueType*, sizeof...(Values)> kPlainTypes{PlainTypeOrNull<Values>()...};

// The pointer only lets the compiler deduce Args, so null will do. A class derived from a hook
// converts to it and works as well.
template <class... Args>
constexpr std::span<const ValueType* const> EventValuesOf(const EventHook<Args...>*) {
  return kPlainTypes<Args...>;
}

template <class T>
constexpr ValueType MakeValueType(std::type_identity<T>) {
  // Enumerations count as plain too, so they must be caught before the general branch, whose
  // SetPlain is not instantiated for them.
  if constexpr (std::is_enum_v<T>) {
    ValueType type = Begin<T>(ValueKind::Enum);
    type.enumerators = &EnumeratorsOf<T>;
    type.set = [](void* value, const AnyValue& from) {
      const std::optional<std::int64_t> number = EnumValue(from, EnumeratorsOf<T>());
      if (number) Edit<T>(value) = static_cast<T>(*number);
      return number.has_value();
    };
    return type;
  } else if constexpr (kIsPlain<T>) {
    ValueType type = Begin<T>(*PlainKind<T>());  // NOLINT(bugprone-unchecked-optional-access): kIsPlain checked it
    type.set = &SetPlain<T>;
    return type;
  } else if constexpr (std::is_base_of_v<AuthoredCalls, T>) {
    ValueType type = Begin<T>(ValueKind::Hook);
    type.calls = [](void* hook) -> AuthoredCalls& { return Edit<T>(hook); };
    type.eventValues = EventValuesOf(static_cast<const T*>(nullptr));
    return type;
  } else {
    static_assert(requires { &T::Describe; }, "A record needs `static void Describe(TypeBuilder<T>& type)`");
    ValueType type = Begin<T>(ValueKind::Record);
    type.described = &TypeOf<T>;
    return type;
  }
}

// Initialised as a constant, the table is ready even for code that runs during static
// initialisation.
template <class T>
constinit const ValueType ValueTypeHolder<T>::type = MakeValueType(std::type_identity<T>{});

}  // namespace detail

/// Fields may be booleans, numbers, text, vectors, rotations, colours, enumerations, `AnyValue`, references, hooks,
/// described records, and `std::vector`, `std::optional` or text-keyed `std::map` of any of these.
template <class T>
const ValueType& ValueTypeOf() {
  if constexpr (requires { typename T::DrawnValue; }) {
    // A drawn field is read and written as its value, which is all that it holds.
    static_assert(std::is_standard_layout_v<T> && sizeof(T) == sizeof(typename T::DrawnValue));
    return detail::ValueTypeHolder<typename T::DrawnValue>::type;
  } else {
    return detail::ValueTypeHolder<T>::type;
  }
}

/// The enumerator's name, or its number when it has none.
template <class E>
std::string EnumName(E value) {
  // Only probed values have names: an enumerator equal to 401 comes out as "401".
  for (const Enumerator& enumerator : detail::EnumeratorsOf<E>()) {
    if (enumerator.value == static_cast<std::int64_t>(value)) return std::string(enumerator.name);
  }
  return std::to_string(static_cast<std::int64_t>(value));
}

template <class E>
std::optional<E> ParseEnum(std::string_view name) {
  // The name is passed as text, so "3" is looked up as a name and not read as a number.
  const std::optional<std::int64_t> number = detail::EnumValue(std::string(name), detail::EnumeratorsOf<E>());
  return number ? std::optional(static_cast<E>(*number)) : std::nullopt;
}

}  // namespace veltora
