#pragma once

#include "engine/render/drawing/stage.h"
#include "engine/scene/component.h"

namespace veltora {

/// Draws a flashing line round everything on and below its object.
class Highlighter final : public Component {
 public:
  bool seeThrough = false;

  /// There and back `frequency` times a second.
  void FlashingOn(Color from, Color to, float frequency);
  void FlashingOff() { flashing_ = false; }
  bool IsFlashing() const { return flashing_; }
  Outline CurrentOutline(int cullingMask);

  static void Describe(TypeBuilder<Highlighter>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;

  bool flashing_ = false;
  Color from_, to_;
  float frequency_ = 1;
};

}  // namespace veltora
