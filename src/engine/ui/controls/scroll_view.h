#pragma once

#include <optional>

#include "engine/core/event_hook.h"
#include "engine/core/geometry.h"
#include "engine/scene/component.h"
#include "engine/ui/events/pointer_events.h"
#include "engine/ui/layout/layout.h"

namespace veltora {

class Rectangle;
class Scrollbar;

/// Moves `content` behind a viewport by drag, wheel and scrollbars. A drag across its axes, and a turn of the wheel
/// that it has no room for, go to the scroll view round it. It does not clip: the viewport carries a mask.
///
/// With `growsWithContent`, it asks the group round it for the room that its content takes along the axes that it
/// scrolls, as its preferred size, and scrolls only when the group gives it less.
class ScrollView : public Component,
                   public LayoutSource,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<Rectangle> content;
  Ref<Rectangle> viewport;  ///< By default its own rectangle.
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  ///< Seconds that springing back takes.
  bool inertia = true;
  float decelerationRate = 0.135f;  ///< The part of its speed that is left after a second.
  float scrollSensitivity = 60;     ///< Units for each notch of the wheel.
  Ref<Scrollbar> horizontalScrollbar, verticalScrollbar;
  bool autoHideScrollbars = false;  ///< Deactivates a bar while the content fits.
  bool growsWithContent = false;    ///< Asks for the room that the content takes; see above.
  EventHook<Vec2> onValueChanged;   ///< With the normalized position, after a frame in which anything moved.
  /// Room that it scrolls through past the content's right end, as if the content were that much wider; set by code
  /// (a row that stops where an item begins), not stored.
  float roomAfterContent = 0;
  /// Each frame, once the content is laid out and before the view moves it: the moment to set `roomAfterContent` from
  /// where the content's parts lie, so that the view never goes by where they lay a frame before.
  EventHook<> onLaidOut;

  /// (0, 0) shows the lower left corner of the content, (1, 1) the upper right one.
  Vec2 NormalizedPosition() const;
  void SetNormalizedPosition(Vec2 position);
  float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float position) { SetNormalized(0, position); }
  float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
  void SetVerticalNormalizedPosition(float position) { SetNormalized(1, position); }

  Vec2 Velocity() const { return velocity_; }
  void SetVelocity(Vec2 velocity) { velocity_ = velocity; }
  void StopMovement() { velocity_ = {}; }
  bool IsDragging() const { return dragPointer_.has_value(); }
  Ref<Rectangle> Viewport() const;
  /// Scrolls just far enough to show a part of the content.
  void Reveal(const Rectangle& part);
  /// Scrolls so that the middle of a part of the content comes as near the middle of the view as the limits allow.
  void Centre(const Rectangle& part);

  void OnDragPossible(const PointerEvent& event) override;
  bool WantsDrag(const PointerEvent& event) const override;
  void OnBeginDrag(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;
  bool WantsScroll(const PointerEvent& event) const override;
  void OnScroll(const PointerEvent& event) override;

  LayoutSizes AskedSizes(int axis) override;

  static void Describe(TypeBuilder<ScrollView>& type);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnLateFrame() override;
  void OnFieldsChanged() override;

 private:
  /// In the viewport's space. Content smaller than the view is grown to it round its pivot.
  struct Boxes {
    Rect view, content;

    Vec2 Room() const { return content.Size() - view.Size(); }
    /// What would bring the content back within its limits after a move.
    Vec2 Correction(Vec2 move = {}) const;
    bool operator==(const Boxes&) const = default;
  };

  Boxes Measure() const;
  Vec2 Axes() const { return {horizontal ? 1 : 0, vertical ? 1 : 0}; }
  Vec2 Limited(Vec2 move) const;
  Vec2 WheelMove(const PointerEvent& event) const;
  void MoveContent(Vec2 move);
  void SetNormalized(int axis, float position);
  void Glide(float seconds);
  void UpdateScrollbar(int axis, const Boxes& boxes);

  Vec2 velocity_;
  std::optional<int> dragPointer_;
  Vec2 dragStart_;    ///< In the viewport's space.
  Vec2 dragApplied_;  ///< How far the content has followed since then.
  Vec2 draggedInFrame_;
  Boxes reported_;
  bool updatingScrollbars_ = false;
  std::array<float, 2> askedForContent_{kNoOpinion, kNoOpinion};  ///< What the group round it was last told.
};

/// The innermost enabled scroll view whose content holds `object`.
Ref<ScrollView> ScrollViewHolding(const SceneObject& object);
/// Has every scroll view round `object` reveal it.
void ScrollIntoView(const SceneObject& object);

}  // namespace veltora
