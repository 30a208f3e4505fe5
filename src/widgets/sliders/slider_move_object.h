#pragma once

#include "engine/scene/component.h"

namespace veltora {

class Slider;

/// Moves and turns a transform between two poses as the slider on its object goes from 0 to 1.
class SliderMoveObject final : public Component {
 public:
  Ref<SceneObject> target;
  bool setRotation = true;
  bool useLocalRotation = true;
  Vec3 fromRotation, toRotation;  ///< Euler degrees.
  bool setPosition = true;
  bool useLocalPosition = true;
  Vec3 fromPosition, toPosition;

  static void Describe(TypeBuilder<SliderMoveObject>& type);

 private:
  void OnEnabled() override;
  void OnFrame() override;

  Ref<Slider> slider_;
};

}  // namespace veltora
