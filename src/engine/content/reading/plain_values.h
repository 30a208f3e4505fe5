#pragma once

#include <optional>

#include "engine/core/type_info.h"
#include "engine/formats/json.h"

namespace veltora {

/// What `written` means as a value of `type`, which is plain and no reference. Nothing when it is not such a value.
std::optional<AnyValue> ParsePlain(const ValueType& type, const Json& written);

/// "expected number, found "fast"", with the choices of an enumeration.
std::string DescribeMismatch(const ValueType& type, const Json& written);

/// "; did you mean "period"?" when one of `known` is close to `unknown`, or else nothing.
std::string Suggestion(std::string_view unknown, std::span<const std::string_view> known);

/// "there is no type ...", with a suggestion.
std::string DescribeUnknownType(std::string_view name);

}  // namespace veltora
