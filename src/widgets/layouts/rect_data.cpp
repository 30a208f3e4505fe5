/*
 * Captures a rectangle's placement, writes it back, blends between two captures, or copies it
 * straight from one rectangle to another. Position is held twice, as a local position and as an
 * anchored one that shares its z, and the writers here have to respect the order in which these
 * override one another.
 */
#include "widgets/layouts/rect_data.h"

#include "engine/core/maths.h"
#include "engine/core/type_builder.h"
#include "engine/ui/canvas/rectangle.h"

namespace veltora {
namespace {

// Takes x and y relative to the anchors, but z from the object's local position.
Vec3 AnchoredPosition3D(const Rectangle& rectangle) {
  return {rectangle.AnchoredPosition(), rectangle.Owner().LocalPosition().z};
}

void SetAnchoredPosition3D(Rectangle& rectangle, Vec3 position) {
  rectangle.SetAnchoredPosition(Vec2(position));
  SceneObject& object = rectangle.Owner();
  // Reads the local position again after the anchored one is set, so that the x and y resulting
  // from it are kept and z alone is replaced.
  object.SetLocalPosition(Vec3(Vec2(object.LocalPosition()), position.z));
}

}  // namespace

void LayoutSytemRectData::Describe(TypeBuilder<LayoutSytemRectData>& type) {
  type.Fields(FIELD(localPosition), FIELD(localRotation), FIELD(localScale), FIELD(anchoredPosition3D),
              FIELD(anchorMax), FIELD(anchorMin), FIELD(pivot), FIELD(sizeDelta));
}

void LayoutSytemRectData::CopyRect(const Rectangle& rTarget) {
  const SceneObject& object = rTarget.Owner();
  localPosition = object.LocalPosition();
  localRotation = object.LocalEuler();
  localScale = object.LocalScale();
  anchoredPosition3D = AnchoredPosition3D(rTarget);
  anchorMax = rTarget.AnchorMax();
  anchorMin = rTarget.AnchorMin();
  pivot = rTarget.Pivot();
  sizeDelta = rTarget.SizeDelta();
}

// The anchored position is written after the local one, so it has the last word on x and y.
void LayoutSytemRectData::RestoreRect(Rectangle& rTarget) const {
  SceneObject& object = rTarget.Owner();
  object.SetLocalPosition(localPosition);
  object.SetLocalEuler(localRotation);
  object.SetLocalScale(localScale);
  SetAnchoredPosition3D(rTarget, anchoredPosition3D);
  rTarget.SetAnchorMax(anchorMax);
  rTarget.SetAnchorMin(anchorMin);
  rTarget.SetPivot(pivot);
  rTarget.SetSizeDelta(sizeDelta);
}

void LayoutSytemRectData::Lerp(Rectangle& rTarget, const LayoutSytemRectData& dataFrom,
                               const LayoutSytemRectData& dataTo, float t) {
  // Limits the fraction to 0 through 1, so a `t` of 1.2 gives exactly the end state instead of
  // overshooting.
  const float s = Clamp01(t);
  SceneObject& object = rTarget.Owner();
  // The namespace is spelled out because inside this function a plain `Lerp` would find the member
  // and hide the free functions.
  object.SetLocalPosition(veltora::Lerp(dataFrom.localPosition, dataTo.localPosition, s));
  // Angles become rotations before they are blended. Blending the numbers themselves from 350 to
  // 10 degrees would swing through 180.
  object.SetLocalRotation(veltora::Lerp(FromEuler(dataFrom.localRotation), FromEuler(dataTo.localRotation), s));
  object.SetLocalScale(veltora::Lerp(dataFrom.localScale, dataTo.localScale, s));
  SetAnchoredPosition3D(rTarget, veltora::Lerp(dataFrom.anchoredPosition3D, dataTo.anchoredPosition3D, s));
  rTarget.SetAnchorMax(veltora::Lerp(dataFrom.anchorMax, dataTo.anchorMax, s));
  rTarget.SetAnchorMin(veltora::Lerp(dataFrom.anchorMin, dataTo.anchorMin, s));
  rTarget.SetPivot(veltora::Lerp(dataFrom.pivot, dataTo.pivot, s));
  rTarget.SetSizeDelta(veltora::Lerp(dataFrom.sizeDelta, dataTo.sizeDelta, s));
}

// Works between two live rectangles without a stored capture, so the rotation is copied directly
// and does not pass through Euler angles. Whether the object is active is left alone.
void CopyRectData(Rectangle& destRect, const Rectangle& srcRect) {
  const SceneObject& source = srcRect.Owner();
  SceneObject& destination = destRect.Owner();
  destRect.SetAnchoredPosition(srcRect.AnchoredPosition());
  SetAnchoredPosition3D(destRect, AnchoredPosition3D(srcRect));
  destination.SetLocalPosition(source.LocalPosition());
  destination.SetLocalRotation(source.LocalRotation());
  destRect.SetPivot(srcRect.Pivot());
  destination.SetLocalScale(source.LocalScale());
  destRect.SetAnchorMin(srcRect.AnchorMin());
  destRect.SetAnchorMax(srcRect.AnchorMax());
  // Offsets are distances from the anchors, so they come last, once the pivot and anchors match
  // the source. They take the place of `sizeDelta` here.
  destRect.SetOffsetMin(srcRect.OffsetMin());
  destRect.SetOffsetMax(srcRect.OffsetMax());
}

}  // namespace veltora
