#pragma once

#include "engine/core/type_info.h"

namespace veltora {

/// Whether an operation may take fewer arguments than are offered.
enum class SpareArguments { Refuse, Drop };

/// The operations and property setters of `type` that answer to `name`, most derived first.
std::vector<const OperationInfo*> FindCallables(const TypeInfo& type, std::string_view name);

/// Calls the operation or property setter that fits the arguments best: the one that takes most of them, then the one
/// that converts fewest. Failing those, a plain field of that name is assigned. False when nothing fits.
/// Errors of the operation pass to the caller.
bool Call(Object& target, std::string_view name, std::span<const AnyValue> arguments, SpareArguments spare);

}  // namespace veltora
