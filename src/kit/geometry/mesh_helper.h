#pragma once

#include "engine/render/assets/mesh.h"

namespace veltora::MeshHelper {

enum class AnchorPoint { TopLeft, TopHalf, TopRight, RightHalf, BottomRight, BottomHalf, BottomLeft, LeftHalf, Center };
enum class Orientation { Horizontal, Vertical };

/// From the rectangle's centre; zero for a number that is no anchor.
Vec2 ConvertAnchor(AnchorPoint anchor, float width, float length);

/// A flat, segmented rectangle with `anchor` at the origin. Fewer than one segment counts as one.
Ref<Mesh> CreatePlaneMesh(float width, float length, int widthSegments, int lengthSegments, AnchorPoint anchor,
                          bool twoSided, Orientation orientation);

}  // namespace veltora::MeshHelper
