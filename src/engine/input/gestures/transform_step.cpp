/*
 * Reduces the strokes of several pointers to one shared move, turn and scale: the first pass
 * averages the positions into centroids, the second compares the pointers' offsets from them.
 */
#include "engine/input/gestures/transform_step.h"

namespace veltora {

TransformStep MeasureStep(std::span<const Stroke> strokes, float minRadius) {
  TransformStep step;
  if (strokes.empty()) return step;
  for (const Stroke& stroke : strokes) {
    step.from += stroke.from;
    step.to += stroke.to;
  }
  step.from /= static_cast<float>(strokes.size());
  step.to /= static_cast<float>(strokes.size());

  float radiusBefore = 0, radiusAfter = 0, turn = 0, counted = 0;
  for (const Stroke& stroke : strokes) {
    const Vec2 before = stroke.from - step.from;
    const Vec2 after = stroke.to - step.to;
    if (glm::length(before) <= minRadius || glm::length(after) <= minRadius) continue;
    radiusBefore += glm::length(before);
    radiusAfter += glm::length(after);
    // The cross and dot products give a signed angle: an offset going from (1, 0) to (0, 1) yields
    // atan2(1, 0), a quarter turn anticlockwise.
    turn += std::atan2(before.x * after.y - before.y * after.x, glm::dot(before, after));
    ++counted;
  }
  // A lone pointer is its own centroid, so it only moves.
  if (counted == 0 || radiusBefore <= 0) return step;
  step.rotation = turn / counted * kRadiansToDegrees;
  step.scale = radiusAfter / radiusBefore;
  step.arc = turn / counted * radiusAfter / counted;
  step.spread = (radiusAfter - radiusBefore) / counted;
  return step;
}

}  // namespace veltora
