/*
 * Picks and runs an operation by name at run time. `Call` takes the candidates of `FindCallables`,
 * drops those whose parameter count rules them out, sorts the rest by fit and tries them in turn
 * until one accepts the arguments. Only when none does is a plain field written instead.
 */
#include "engine/core/calls.h"

#include <algorithm>
#include <ranges>

namespace veltora {
namespace {

bool IsExact(const ValueType& parameter, const AnyValue& argument) {
  // In the order of the alternatives of AnyValue.
  constexpr ValueKind kKinds[] = {ValueKind::Reference, ValueKind::Bool,  ValueKind::Integer,  ValueKind::Real,
                                  ValueKind::Text,      ValueKind::Vec2,  ValueKind::Vec3,     ValueKind::Vec4,
                                  ValueKind::Rotation,  ValueKind::Color, ValueKind::Reference};
  // Catches an alternative added to AnyValue without a kind here, but not two that changed places.
  static_assert(std::size(kKinds) == std::variant_size_v<AnyValue>);
  return kKinds[argument.index()] == parameter.kind;
}

}  // namespace

std::vector<const OperationInfo*> FindCallables(const TypeInfo& type, std::string_view name) {
  std::vector<const OperationInfo*> found;
  for (const PropertyInfo& property : type.Properties()) {
    if (property.name == name || property.setter.name == name) found.push_back(&property.setter);
  }
  for (const OperationInfo& operation : type.Operations()) {
    if (operation.name == name) found.push_back(&operation);
  }
  // Puts operations ahead of setters and later entries ahead of earlier ones. The stable sort in
  // `Call` keeps this order between equally good candidates.
  std::ranges::reverse(found);
  return found;
}

bool Call(Object& target, std::string_view name, std::span<const AnyValue> arguments, SpareArguments spare) {
  const Instance instance = Instance::Of(target);
  std::vector<const OperationInfo*> candidates = FindCallables(target.Type(), name);
  std::erase_if(candidates, [&](const OperationInfo* operation) {
    const std::size_t taken = operation->parameters.size();
    return taken > arguments.size() || (taken < arguments.size() && spare == SpareArguments::Refuse);
  });
  // The count weighs more than exactness: with two values offered and spare ones dropped, an
  // operation that takes both and converts both, (2, 0), goes before one that takes the first as
  // it is, (1, 1).
  std::ranges::stable_sort(candidates, std::greater{}, [&](const OperationInfo* operation) {
    int exact = 0;
    for (std::size_t i = 0; i < operation->parameters.size(); ++i)
      exact += IsExact(*operation->parameters[i], arguments[i]);
    return std::pair(operation->parameters.size(), exact);
  });
  for (const OperationInfo* operation : candidates) {
    if (instance.Invoke(*operation, arguments.first(operation->parameters.size()))) return true;
  }

  const FieldInfo* field = target.Type().FindField(name);
  if (!field || !field->type->IsPlain() || arguments.empty()) return false;
  if (!field->type->set(instance.Address(*field), arguments[0])) return false;
  // The value went straight into the field, past any setter, so the object has to be told.
  target.NotifyFieldsChanged();
  return true;
}

}  // namespace veltora
