#pragma once

#include "engine/ui/canvas/canvas.h"
#include "engine/ui/graphics/graphic.h"

namespace veltora {

/// The outline of a mask made of an upright rounded image. Unlike other shapes it cuts with smooth corners.
struct RoundedClip {
  Rect box;
  Vec4 radii;

  bool operator==(const RoundedClip&) const = default;
};

/// One graphic as its canvas shows it. Lengths are in the space of the root canvas.
struct PlacedGraphic {
  enum class Role { Draw, BeginMask, EndMask };

  Graphic* graphic;
  Mat4 toRoot;
  std::optional<Rect> clip;
  float opacity;
  bool blocksRaycasts;
  bool isHidden;  ///< It only shapes a mask.
  Role role;
  int maskDepth;
  std::optional<RoundedClip> rounding;  ///< Of the nearest such mask above it; for a mask's own roles, of that mask.

  bool operator==(const PlacedGraphic&) const = default;
};

/// The enabled graphics that `canvas` draws, back to front.
std::vector<PlacedGraphic> ContentsOf(Canvas& canvas);

/// The upright box round a transformed one.
Rect BoxAfter(const Mat4& matrix, Rect box);

}  // namespace veltora
