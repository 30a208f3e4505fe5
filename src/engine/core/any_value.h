#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "engine/core/color.h"
#include "engine/core/maths.h"
#include "engine/core/object.h"

namespace veltora {

/// One value on its way through a hook, a message or a description. Enumerations travel as integers or by name.
using AnyValue =
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Vec2, Vec3, Vec4, Quat, Color, Ref<Object>>;

template <class T>
inline constexpr bool kIsRef = false;
template <class T>
inline constexpr bool kIsRef<Ref<T>> = true;

/// Empty for a type that an `AnyValue` cannot hold.
template <class T>
AnyValue ToAnyValue(const T& value) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
                std::is_same_v<T, Vec4> || std::is_same_v<T, Quat> || std::is_same_v<T, Color> ||
                std::is_same_v<T, AnyValue>) {
    return value;
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    return static_cast<std::int64_t>(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<double>(value);
  } else if constexpr (std::is_convertible_v<T, std::string_view>) {
    return std::string(std::string_view(value));
  } else if constexpr (std::is_same_v<T, Int2>) {
    return Vec2(value);
  } else if constexpr (kIsRef<T>) {
    return Ref<Object>(value.GetObject());
  } else {
    return {};
  }
}

}  // namespace veltora
