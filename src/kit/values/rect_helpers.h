#pragma once

#include "engine/core/geometry.h"

/// Scales a size without changing its shape. The rectangle forms centre the result in `destination`.
/// A side of length 0 sets no limit.
namespace veltora::RectHelpers {

/// The largest size that lies inside the destination.
Vec2 GetFitSize(Vec2 sourceSize, Vec2 destination);
Rect GetFitSize(const Rect& sourceSize, const Rect& destination);

/// The smallest size that covers the destination.
Vec2 GetFillSize(Vec2 sourceSize, Vec2 destination);
Rect GetFillSize(const Rect& sourceSize, const Rect& destination);

}  // namespace veltora::RectHelpers
