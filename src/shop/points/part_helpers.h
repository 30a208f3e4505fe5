#pragma once

#include "data/variables/references.h"
#include "engine/scene/component.h"
#include "kit/values/ranges.h"

// Small helpers of the product scenes: a part that turns on a hinge, a toggle mirrored onto an object, a part that
// joins a highlight, and an object shown while a text is set.
namespace veltora {

class Toggle;
class VeltoraHighLightBehaviour;

/// Turns `target` to an angle of `limit` chosen by a value from 0 to 1, smoothly or at once.
class HingeBehaviour final : public Component {
 public:
  Ref<SceneObject> target;
  RangeFloat limit{-90, 90};  ///< Degrees for 0 and for 1.
  Vec3 axis{0, 1, 0};         ///< In the target's parent frame.
  FloatReference normalizedAngle{0};
  bool smoothRotation = true;
  float smoothTime = 0.5f;  ///< Seconds.

  float Percent() const { return normalizedAngle.Value(); }
  void SetPercent(float value);
  float AngleValue() const { return limit.Lerp(normalizedAngle.Value()); }
  void SetAngleValue(float value) { SetPercent(limit.InverseLerp(value)); }
  /// A stick's x from -1 to 1 opens from 0 to 1.
  void SetJoysticAxis(Vec2 value) { SetPercent((value.x + 1) * 0.5f); }
  void Refresh();
  bool IsTurning() const { return turning_; }

  static void Describe(TypeBuilder<HingeBehaviour>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  Routine LerpCoroutine();
  void Apply(float normalized);

  RoutineHandle currentCoroutine;
  bool turning_ = false;
};

/// Keeps `target` active exactly while the toggle on its own object is on.
class InverseObjectState final : public Component {
 public:
  Ref<SceneObject> target;

  void OnToggleChanged(bool state);
  static void Describe(TypeBuilder<InverseObjectState>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;

  Ref<Toggle> toggle;
};

/// On its first frame, adds its parent to the targets of a highlight.
class SetHighlightParent final : public Component {
 public:
  Ref<VeltoraHighLightBehaviour> highLightBehaviour;

  static void Describe(TypeBuilder<SetHighlightParent>& type);

 private:
  void OnStarted() override;
};

/// Shows `target` while `data` holds some text.
class StringVisibility final : public Component {
 public:
  Ref<StringVariable> data;
  Ref<SceneObject> target;

  void Data_OnChanged();
  static void Describe(TypeBuilder<StringVisibility>& type);

 private:
  void OnEnabled() override;
};

}  // namespace veltora
