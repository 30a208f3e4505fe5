/*
 * Copies described fields and replaces the references in them, led by type information. The two
 * `Remap` overloads call each other: one goes through the fields of an instance, the other follows
 * a single value down through records, lists, maps and hooks until it meets a reference.
 */
#include "engine/core/fields.h"

#include "engine/core/value_types.h"

namespace veltora {
namespace {

using Replace = FunctionRef<Object*(Object&)>;

void Remap(Instance instance, Replace replace);

void Remap(const ValueType& type, void* value, Replace replace) {
  switch (type.kind) {
    case ValueKind::Reference:
    case ValueKind::Any: {
      const AnyValue held = type.get(value);
      const auto* target = std::get_if<Ref<Object>>(&held);
      // An empty reference, or a loose value that holds no reference, never reaches `replace`.
      if (!target || !*target) return;
      if (Object* replacement = replace(**target); replacement != target->Get())
        type.set(value, Ref<Object>(replacement));
      return;
    }
    case ValueKind::Record:
      return Remap({&type.described(), value}, replace);
    case ValueKind::List:
    case ValueKind::Optional:
      // Skips lists of simple values without a walk. This relies on the order of `ValueKind`: a
      // kind that can hold references must not come before `Reference`.
      if (type.element().kind < ValueKind::Reference) return;
      for (std::size_t i = 0; i < type.size(value); ++i) {
        type.editElement(value, i, [&](void* element) { Remap(type.element(), element, replace); });
      }
      return;
    case ValueKind::Map:
      for (const std::string& key : type.keys(value)) Remap(type.element(), type.entry(value, key), replace);
      return;
    case ValueKind::Hook:
      for (HookCall& call : type.calls(value).calls) {
        if (call.target) call.target = replace(*call.target);
        // An authored argument may itself be a reference, so it is treated like a loosely typed
        // field.
        if (call.argument) Remap(ValueTypeOf<AnyValue>(), &*call.argument, replace);
      }
      return;
    default:
      return;
  }
}

void Remap(Instance instance, Replace replace) {
  for (const FieldInfo& field : instance.type->Fields()) Remap(*field.type, instance.Address(field), replace);
}

}  // namespace

void CopyFields(Object& from, Object& to) {
  const Instance source = Instance::Of(from);
  const Instance copy = Instance::Of(to);
  // Fields found through the source's type are used to address both objects, which is why the
  // types must match.
  for (const FieldInfo& field : source.type->Fields()) field.type->assign(copy.Address(field), source.Address(field));
}

void RemapReferences(Object& object, Replace replace) { Remap(Instance::Of(object), replace); }

}  // namespace veltora
