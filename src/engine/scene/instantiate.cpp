#include "engine/scene/instantiate.h"

#include <unordered_map>

#include "engine/core/fields.h"
#include "engine/scene/scenes.h"

namespace veltora {
namespace {

class Copier {
 public:
  std::unique_ptr<SceneObject> Copy(SceneObject& original) {
    std::unique_ptr<SceneObject> root = SceneObject::CreateDetached({});
    CopyTree(original, *root);
    for (const auto& [from, to] : components_) CopyFields(*from, *to);
    for (const auto& [from, to] : components_) RemapReferences(*to, [this](Object& target) { return CopyOf(target); });
    for (const auto& [from, to] : components_) to->NotifyFieldsChanged();
    return root;
  }

  /// The target itself when it lies outside what was copied.
  Object* CopyOf(Object& target) const {
    const auto found = copies_.find(&target);
    return found == copies_.end() ? &target : found->second;
  }

 private:
  void CopyTree(SceneObject& original, SceneObject& copy) {
    copies_[&original] = &copy;
    CopyFields(original, copy);
    copy.NotifyFieldsChanged();
    for (const auto& component : original.Components()) {
      Component* added = copy.Add(component->Type()).Get();
      copies_[component.get()] = added;
      components_.emplace_back(component.get(), added);
    }
    for (int i = 0; i < original.ChildCount(); ++i) CopyTree(original.Child(i), *SceneObject::Create({}, copy));
  }

  std::unordered_map<const Object*, Object*> copies_;
  std::vector<std::pair<Component*, Component*>> components_;
};

Ref<SceneObject> Place(std::unique_ptr<SceneObject> copy, const Ref<SceneObject>& parent) {
  return parent ? parent->Adopt(std::move(copy)) : Scenes().Active().Adopt(std::move(copy));
}

}  // namespace

std::unique_ptr<SceneObject> CopyDetached(SceneObject& original) { return Copier().Copy(original); }

Ref<SceneObject> Instantiate(const Ref<SceneObject>& original, const Ref<SceneObject>& parent) {
  return Place(CopyDetached(*original), parent);
}

Ref<SceneObject> Instantiate(const Ref<SceneObject>& original, const Ref<SceneObject>& parent,
                             FunctionRef<void(SceneObject&)> prepare) {
  std::unique_ptr<SceneObject> copy = CopyDetached(*original);
  prepare(*copy);
  return Place(std::move(copy), parent);
}

Ref<Component> detail::InstantiateOwnerOf(Component& original, const Ref<SceneObject>& parent) {
  Copier copier;
  std::unique_ptr<SceneObject> copy = copier.Copy(original.Owner());
  const Ref<Component> counterpart = static_cast<Component*>(copier.CopyOf(original));
  Place(std::move(copy), parent);
  return counterpart;
}

FieldSnapshot::FieldSnapshot(Component& component) : component_(component), twin_(component.Type().Create()) {
  CopyFields(component, *twin_);
}

void FieldSnapshot::Restore() const {
  if (!component_) return;
  static_cast<Component&>(*twin_).SetEnabled(component_->IsEnabled());
  CopyFields(*twin_, *component_);
  component_->NotifyFieldsChanged();
}

}  // namespace veltora
