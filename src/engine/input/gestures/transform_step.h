#pragma once

#include <span>

#include "engine/core/maths.h"

namespace veltora {

/// One pointer's movement between two frames.
struct Stroke {
  Vec2 from, to;
};

/// What a set of pointers did together between two frames.
struct TransformStep {
  Vec2 from, to;       ///< The centroid of the same pointers, before and after.
  float rotation = 0;  ///< Degrees, anticlockwise.
  float scale = 1;
  float arc = 0;     ///< How far the pointers travelled round the centroid.
  float spread = 0;  ///< How far they travelled away from it.
};

/// Pointers nearer than `minRadius` to the centroid neither turn nor scale: there, a tremor would look like a leap.
TransformStep MeasureStep(std::span<const Stroke> strokes, float minRadius);

}  // namespace veltora
