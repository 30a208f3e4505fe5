#pragma once

#include "engine/core/geometry.h"
#include "engine/scene/component.h"
#include "engine/ui/layout/alignment.h"

namespace veltora {

/// Gives its object an extent, placed in relation to the parent's rectangle. Anchors, pivot, size delta, anchored
/// position, offsets and the object's local position are views of one state, and are always up to date.
class Rectangle final : public Component, public TransformWatcher {
 public:
  enum class Edge { Left, Right, Top, Bottom };

  /// Null when the object has none.
  static Rectangle* Of(const SceneObject& object);
  Rectangle* ParentRectangle() const;

  /// Setting anchors or the pivot keeps the anchored position and the size delta, so the rectangle moves.
  Vec2 AnchorMin() const { return anchorMin_; }
  Vec2 AnchorMax() const { return anchorMax_; }
  Vec2 Pivot() const { return pivot_; }
  Vec2 SizeDelta() const { return sizeDelta_; }
  Vec2 AnchoredPosition() const { return anchoredPosition_; }
  void SetAnchorMin(Vec2 anchor) { Change(anchorMin_, anchor); }
  void SetAnchorMax(Vec2 anchor) { Change(anchorMax_, anchor); }
  void SetPivot(Vec2 pivot) { Change(pivot_, pivot); }
  void SetSizeDelta(Vec2 delta) { Change(sizeDelta_, delta); }
  void SetAnchoredPosition(Vec2 position) { Change(anchoredPosition_, position); }

  /// The corners, counted from their anchors.
  Vec2 OffsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
  Vec2 OffsetMax() const { return anchoredPosition_ + sizeDelta_ * (1.0f - pivot_); }
  void SetOffsetMin(Vec2 offset) { SetOffsets(offset, OffsetMax()); }
  void SetOffsetMax(Vec2 offset) { SetOffsets(OffsetMin(), offset); }
  void SetOffsets(Vec2 min, Vec2 max);

  /// In the object's own space, where the pivot is the origin.
  Rect LocalRect() const { return rect_; }
  Vec2 Size() const { return rect_.Size(); }
  /// Gives it that size whatever its anchors.
  void SetSizeAlong(int axis, float size);
  /// Anchors it to the parent's left or upper edge, at a distance from it.
  void SetInsetAndSize(int axis, float inset, float size);
  /// Lower left, upper left, upper right, lower right.
  std::array<Vec3, 4> WorldCorners() const;

  // The short forms of content.
  void Pin(Alignment place);
  void StretchAlong(Edge edge);
  void SetMargins(Vec4 leftTopRightBottom);

  static void Describe(TypeBuilder<Rectangle>& type);

 private:
  friend class LayoutQueue;

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFieldsChanged() override { Update(); }
  void OnLocalPositionSet() override;
  void OnReparented(Keep keep) override;

  Rect ParentRect() const;
  Vec2 AnchorPoint() const;
  void Change(Vec2& field, Vec2 value);
  void Update();

  Vec2 anchorMin_{0, 0};
  Vec2 anchorMax_{1, 1};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_;
  Vec2 anchoredPosition_;
  Rect rect_;
  std::optional<Vec2> announcedSize_;
};

/// The base of components that work on their object's rectangle, which they add when it is missing.
class RectanglePart : public Component {
 public:
  Rectangle& GetRectangle() const;

 protected:
  void OnCreated() override { GetRectangle(); }
};

}  // namespace veltora
