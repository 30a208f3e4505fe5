#pragma once

#include "engine/core/geometry.h"
#include "engine/scene/component.h"

namespace veltora {

/// Keeps its object inside a box, after everything else has moved it in the frame. In `localSpace` the box is taken
/// through the object's own transform as it is when the component is created.
class ClampTransformPosition final : public Component {
 public:
  enum class ClampSpace { localSpace, worldSpace };

  ClampSpace space = ClampSpace::localSpace;
  Bounds boxSize{Vec3(0), Vec3(1)};

  Vec3 Position() const;
  void SetPosition(Vec3 position);
  /// To the authored centre.
  void ResetToBoxCenter() { SetPosition(boxSize.center); }

  static void Describe(TypeBuilder<ClampTransformPosition>& type);

 private:
  void OnCreated() override;
  void OnLateFrame() override;

  Bounds clampedBox_;
};

/// Makes its object follow another (or, with `invertCopy`, makes the others follow it), once or every frame.
/// An object of another scene, through `guidReference`, is copied last and so wins.
class CopyTransformFull final : public Component {
 public:
  enum class RefreshCopy { START, LATE_UPDATE };

  Ref<SceneObject> target;
  Ref<SceneObject> guidReference;
  bool copyPosition = true;
  bool copyRotation = true;
  bool copyScale = false;
  Vec3 offsetPosition{0};
  Space offsetPositionSpace = Space::Local;
  Vec3 offsetRotation{0};
  Space offsetRotationtionSpace = Space::Local;
  RefreshCopy refreshCopy = RefreshCopy::LATE_UPDATE;
  bool invertCopy = false;

  void Refresh();
  void Process(const SceneObject& source, SceneObject& destination) const;
  void ChangeTarget(Ref<SceneObject> t) { target = std::move(t); }
  void ProcessWithTargetOnce(Ref<SceneObject> t);

  static void Describe(TypeBuilder<CopyTransformFull>& type);

 private:
  void OnStarted() override;
  void OnLateFrame() override;
};

/// Holds `target` under its own object, at a given local pose, while it is enabled, and puts it back after.
class SetParentBehaviour final : public Component {
 public:
  Ref<SceneObject> target;
  Vec3 localPosition{0};
  Quat localRotation{1, 0, 0, 0};
  bool changeScale = false;
  Vec3 localScale{1};
  bool resetParentOnDisable = true;

  static void Describe(TypeBuilder<SetParentBehaviour>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;

  Ref<SceneObject> previousParent_;
  Vec3 previousLocalPosition_{0};
  Quat previousLocalRotation_{1, 0, 0, 0};
  Vec3 previousLocalScale_{1};
};

}  // namespace veltora
