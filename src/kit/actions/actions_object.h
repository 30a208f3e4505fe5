#pragma once

#include "engine/scene/component.h"

namespace veltora {

/// One authored move on an object or a component. A missing target is a warning, never a failure.
struct ActionsObject {
  enum class ActionObjectType {
    SendMessage,
    EnableObject,
    DisableObject,
    ToggleObject,
    EnableChild,
    DisableChild,
    ToggleChild,
    EnableSibilings,
    DisableSibilings,
    ToggleSibilings,
    EnableObjectAndDisableSibilings,
    EnableComponent,
    DisableComponent,
    ToggleComponent,
  };

  ActionObjectType actionType = ActionObjectType::SendMessage;
  Ref<SceneObject> targetTransform;
  Ref<Component> targetComponent;
  std::string functionName;
  std::string paramString;
  bool useParamString = false;

  /// Makes the move that `actionType` names.
  void Process() const;

  void SendMessage() const;
  void SetObject(bool state) const;
  /// Direct children only.
  void SetObjectChild(bool state) const;
  void SetObjectSibilings(bool state) const;
  void SetComponent(bool state) const;
  /// These flip each object's own flag, whatever its parents' are.
  void ToggleObject() const;
  void ToggleObjectChild() const;
  void ToggleObjectSibilings() const;
  void ToggleComponent() const;

  static void Describe(TypeBuilder<ActionsObject>& type);

 private:
  using Objects = std::vector<Ref<SceneObject>>;

  /// These warn when what they need is missing.
  Ref<SceneObject> Target() const;
  Objects Children() const;
  Objects Siblings() const;
  bool HasComponent() const;
};

/// Runs a list of actions when it is enabled, disabled or asked.
class ActionsBehaviour final : public Component {
 public:
  bool processOnEnable = false;
  bool processOnDisable = false;
  std::vector<ActionsObject> actions;

  void Process();

  static void Describe(TypeBuilder<ActionsBehaviour>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
};

}  // namespace veltora
