#pragma once

#include "engine/core/geometry.h"
#include "engine/scene/component.h"

namespace veltora {

/// Shows a tile's separator lines only on the sides where a sibling tile lies: in a grid of equal tiles, a tile shows
/// its left line only when a tile lies to its left, and so on.
class UiBorderSeparator final : public Component {
 public:
  Ref<SceneObject> leftBorder, topBorder, rightBorder, bottomBorder;  ///< Each optional.

  static void Describe(TypeBuilder<UiBorderSeparator>& type);

 private:
  struct Probe {
    Rect area;  ///< In the tile's own space.
    Ref<SceneObject> border;
    bool found = false;
  };

  void OnEnabled() override { RebuildProbes(); }
  void OnRectangleResized() override { RebuildProbes(); }
  void OnLateFrame() override;
  void RebuildProbes();

  std::vector<Probe> probes_;
};

}  // namespace veltora
