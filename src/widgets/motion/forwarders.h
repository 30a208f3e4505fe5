#pragma once

#include "engine/scene/component.h"

namespace veltora {

class ParticleSystem;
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

}  // namespace veltora
