#pragma once

#include <initializer_list>
#include <limits>

#include "engine/formats/json.h"

namespace veltora {

/// The value reached by walking `keys` through nested objects: a text, a bool or a number.
/// Gives `defaultValue` when it is missing, null, of another kind or a number that `T` cannot hold.
template <class T>
T GetJsonValue(const Json& jsonObject, T defaultValue, std::initializer_list<std::string_view> keys) {
  const Json* value = &jsonObject;
  for (const std::string_view key : keys) value = &(*value)[key];

  if constexpr (std::is_same_v<T, std::string>) {
    return value->IsString() ? value->Text() : defaultValue;
  } else if constexpr (std::is_same_v<T, bool>) {
    return value->IsBool() ? value->AsBool() : defaultValue;
  } else if constexpr (std::is_integral_v<T>) {
    return value->IsInteger() && std::in_range<T>(value->AsInt64()) ? static_cast<T>(value->AsInt64()) : defaultValue;
  } else {
    if (!value->IsNumber()) return defaultValue;
    const double number = value->AsDouble();
    constexpr double kLargest = static_cast<double>(std::numeric_limits<T>::max());
    return number >= -kLargest && number <= kLargest ? static_cast<T>(number) : defaultValue;
  }
}

namespace VeltoraJson {

/// Follows a path such as "a/0/b" and gives the node, or null when the path leads nowhere.
/// A number is an array index, except in the last place, which is always a member's name.
const Json* Path(const Json& json, std::string_view path, std::string_view delimiter);

}  // namespace VeltoraJson
}  // namespace veltora
