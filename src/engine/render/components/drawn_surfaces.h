#pragma once

#include "engine/core/geometry.h"

namespace veltora {

/// Whether the ray meets, within `maxDistance`, a surface that the enabled renderers draw on the layers of
/// `cullingMask` and that hides what lies behind it: one drawn with the opaque items, writing depth, without blending
/// or cut-out holes. Skinned meshes, which bend only as they are drawn, are left out, and so is every surface whose
/// box holds the ray's start, such as a panorama or a room round the eye: that is what the eye stands in, not what
/// stands in its way. What the renderers draw is read at the first question of a frame in which anything may have
/// changed, and serves the later questions of that frame.
bool RayMeetsDrawnSurface(const Ray& ray, float maxDistance, int cullingMask);

}  // namespace veltora
