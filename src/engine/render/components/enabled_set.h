#pragma once

#include <set>

#include "engine/core/object.h"

namespace veltora {

/// The enabled components of one kind, oldest first: `Slot<EnabledSet<Light>>()`.
template <class T>
struct EnabledSet : std::set<Ref<T>> {};

}  // namespace veltora
