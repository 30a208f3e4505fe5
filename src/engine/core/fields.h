#pragma once

#include "engine/core/type_info.h"

// Walks over the described fields of objects.
namespace veltora {

/// Assigns every described field of `from` to `to`, which is of the same type. References keep their targets.
/// The caller then calls `to.NotifyFieldsChanged()`.
void CopyFields(Object& from, Object& to);

/// Replaces the target of every reference in the object's fields, those inside records, lists and hooks too.
/// `replace` returns the target that it was given to leave a reference alone.
void RemapReferences(Object& object, FunctionRef<Object*(Object&)> replace);

}  // namespace veltora
