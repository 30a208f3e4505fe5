#pragma once

#include "engine/core/geometry.h"
#include "engine/scene/component.h"

namespace veltora {

class Label;

/// Shows the state of the screen, the mouse and the fingers in a box above everything else.
class DebugScreenInfo final : public Component {
 public:
  Rect displayRect{10, 10, 380, 140};  ///< Pixels from the screen's upper left corner.
  bool showTouchPoints = false;

  static void Describe(TypeBuilder<DebugScreenInfo>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;
  std::string Report() const;

  Ref<SceneObject> overlay_;
  Ref<Label> label_;
};

}  // namespace veltora
