#pragma once

#include "data/variables/references.h"
#include "engine/scene/component.h"

namespace veltora {

/// Keeps an object turning.
class RotateBehaviour final : public Component {
 public:
  Ref<SceneObject> target;  ///< By default its own object.
  Vec3 axis = kUp;
  Space space = Space::World;
  FloatReference speed;  ///< Degrees per second.
  BooleanReference invertSpeed;

  float Speed() const { return speed; }
  void SetSpeed(float degreesPerSecond) { speed.SetValue(degreesPerSecond); }
  bool InvertSpeed() const { return invertSpeed; }
  void SetInvertSpeed(bool inverted) { invertSpeed.SetValue(inverted); }

  static void Describe(TypeBuilder<RotateBehaviour>& type);

 private:
  void OnEnabled() override;
  void OnFrame() override;
};

}  // namespace veltora
