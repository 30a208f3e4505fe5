#include "kit/values/rect_helpers.h"

namespace veltora::RectHelpers {
namespace {

/// The scale that each side asks for. A side without length follows the other.
Vec2 Ratios(Vec2 source, Vec2 destination) {
  const float x = source.x != 0 ? destination.x / source.x : 0;
  const float y = source.y != 0 ? destination.y / source.y : x;
  return {source.x != 0 ? x : y, y};
}

Rect Centred(Vec2 size, const Rect& destination) {
  const Vec2 corner = destination.Center() - size / 2.0f;
  return {corner.x, corner.y, size.x, size.y};
}

}  // namespace

Vec2 GetFitSize(Vec2 sourceSize, Vec2 destination) {
  const Vec2 ratios = Ratios(sourceSize, destination);
  return sourceSize * std::min(ratios.x, ratios.y);
}

Vec2 GetFillSize(Vec2 sourceSize, Vec2 destination) {
  const Vec2 ratios = Ratios(sourceSize, destination);
  return sourceSize * std::max(ratios.x, ratios.y);
}

Rect GetFitSize(const Rect& sourceSize, const Rect& destination) {
  return Centred(GetFitSize(sourceSize.Size(), destination.Size()), destination);
}

Rect GetFillSize(const Rect& sourceSize, const Rect& destination) {
  return Centred(GetFillSize(sourceSize.Size(), destination.Size()), destination);
}

}  // namespace veltora::RectHelpers
