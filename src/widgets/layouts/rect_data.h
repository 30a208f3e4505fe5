#pragma once

#include "engine/core/geometry.h"

namespace veltora {

class Rectangle;
template <class T>
class TypeBuilder;

/// The whole placement of an interface rectangle, to be taken from one rectangle and given to another, or blended.
/// The rotation is kept as Euler degrees, each in 0 to 360.
struct LayoutSytemRectData {
  Vec3 localPosition{0};
  Vec3 localRotation{0};
  Vec3 localScale{0};
  Vec3 anchoredPosition3D{0};
  Vec2 anchorMax{0};
  Vec2 anchorMin{0};
  Vec2 pivot{0};
  Vec2 sizeDelta{0};

  LayoutSytemRectData() = default;
  LayoutSytemRectData(const Rectangle& rTarget) { CopyRect(rTarget); }  // NOLINT: taken as a snapshot anywhere

  void CopyRect(const Rectangle& rTarget);
  void RestoreRect(Rectangle& rTarget) const;
  /// Applies the state at `t` (clamped to 0..1) between the two; the rotation is blended as a rotation.
  static void Lerp(Rectangle& rTarget, const LayoutSytemRectData& dataFrom, const LayoutSytemRectData& dataTo, float t);

  static void Describe(TypeBuilder<LayoutSytemRectData>& type);
};

/// Copies one rectangle's own values onto another, as they are: they mean the same only under the same parent.
void CopyRectData(Rectangle& destRect, const Rectangle& srcRect);

}  // namespace veltora
