#pragma once

#include "engine/core/maths.h"

namespace veltora {

/// Axes index vectors: `size[kVertical]`.
inline constexpr int kHorizontal = 0;
inline constexpr int kVertical = 1;

/// Where content sits in a box that is larger than it.
enum class Alignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

/// 0, 0.5 or 1 on each axis, from the upper left corner.
inline Vec2 AlignmentFractions(Alignment alignment) {
  const int code = Clamp(static_cast<int>(alignment), 0, 8);
  return Vec2(code % 3, code / 3) * 0.5f;
}

}  // namespace veltora
