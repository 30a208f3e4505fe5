#pragma once

#include "engine/scene/component.h"

namespace veltora {

/// Widens its camera's field of view on a narrow screen, so that what was framed for a wide one stays in sight.
/// It takes charge of the field of view, starting from the authored one.
class KeepViewWidth final : public Component {
 public:
  float narrowestAspect = 1;  ///< Narrower views show as much from left to right as one of this shape does.

  static void Describe(TypeBuilder<KeepViewWidth>& type);

 private:
  void OnStarted() override;
  void OnLateFrame() override;

  std::optional<float> authoredFieldOfView_;
};

}  // namespace veltora
