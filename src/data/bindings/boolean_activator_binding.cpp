#include "data/bindings/boolean_activator_binding.h"

namespace veltora {
namespace {

/// Takes a copy, since an object that wakes may join or leave the list.
void SetAllActive(std::vector<Ref<SceneObject>> objects, bool active) {
  for (const Ref<SceneObject>& object : objects) {
    if (object) object->SetActive(active);
  }
}

}  // namespace

void BooleanActivatorBinding::BooleanActivatorBindingItem::Describe(TypeBuilder<BooleanActivatorBindingItem>& type) {
  type.Fields(FIELD(gameObjectSet), FIELD(gameObjectList), FIELD(guidReferenceList));
  type.Shorthand("gameObjectList");
}

void BooleanActivatorBinding::BooleanActivatorBindingItem::ProcessState(bool active) const {
  if (gameObjectSet) SetAllActive(gameObjectSet->Items, active);
  SetAllActive(gameObjectList, active);
  SetAllActive(guidReferenceList, active);
}

void BooleanActivatorBinding::Describe(TypeBuilder<BooleanActivatorBinding>& type) {
  type.Fields(FIELD(mValue), FIELD(normalSet), FIELD(inverseSet));
}

void BooleanActivatorBinding::OnEnabled() {
  Listen(mValue, &BooleanActivatorBinding::Apply);
  if (mValue) Apply();
}

void BooleanActivatorBinding::Apply() {
  normalSet.ProcessState(mValue->Value());
  inverseSet.ProcessState(!mValue->Value());
}

}  // namespace veltora
