#pragma once

#include "engine/scene/component.h"

namespace veltora {

class ParticleSystem;
class RigidBody;
class Scrollbar;
class Slider;

/// Lets an animation move a slider or a scrollbar, through `currentValue`.
class ForwardFloatValue final : public Component {
 public:
  float currentValue = 0;
  Ref<Slider> targetSlider;
  Ref<Scrollbar> targetScrollbar;

  static void Describe(TypeBuilder<ForwardFloatValue>& type);

 private:
  void OnFrame() override;
};

/// Plays particle systems, and those below them, while it is enabled.
class ParticlesHelper final : public Component {
 public:
  std::vector<Ref<ParticleSystem>> particlesList;

  static void Describe(TypeBuilder<ParticlesHelper>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
};

/// Pushes the rigid body of its object across the ground, for a joystick.
class MoveObject final : public Component {
 public:
  /// Right and forward, each from -1 to 1: a force of 1000 newtons per unit, spread over this frame.
  void Move(Vec2 axis);

  static void Describe(TypeBuilder<MoveObject>& type);
};

}  // namespace veltora
