#pragma once

#include <span>
#include <vector>

#include "engine/core/maths.h"

namespace veltora {

/// Cuts an outline of either winding into triangles: three indexes into `outline` for each. Repeated, collinear and
/// non-finite points are passed over. An outline that crosses itself is filled as well as can be, in bounded time.
std::vector<int> Triangulate(std::span<const Vec2> outline);

}  // namespace veltora
