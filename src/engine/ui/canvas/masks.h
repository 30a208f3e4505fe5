#pragma once

#include "engine/core/picture_changes.h"
#include "engine/ui/canvas/rectangle.h"

namespace veltora {

/// Clips the graphics below it, and the pointers that they take, to its rectangle.
class RectMask final : public RectanglePart {};

/// Clips the graphics below it to the shape of the graphic beside it. Pointers are clipped to its rectangle.
class Mask final : public RectanglePart {
 public:
  Drawn<bool> showGraphic = true;

  static void Describe(TypeBuilder<Mask>& type);
};

}  // namespace veltora
