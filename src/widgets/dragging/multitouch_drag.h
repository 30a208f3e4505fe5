#pragma once

#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/controls/selectable.h"

namespace veltora {

class ScrollView;

/// The pointer of a multi-touch element between drags.
inline constexpr int kNoPointer = -100;

/// Which drags a multi-touch element accepts: those that begin with a number of fingers within the bounds, or with an
/// allowed mouse button. Only the pointer that began an accepted drag is followed.
struct TouchAcceptance {
  int minimumTouchCount = 1;
  int maximumTouchCount = 2;
  bool allowLeftClick = true, allowRightClick = true, allowMiddleClick = true;

  bool CanStart(const PointerEvent& event) const;
  /// The mean of the first fingers for a touch action, else the event's own position.
  Vec2 ActionPosition(const PointerEvent& event) const;

 private:
  bool IsTouchAction() const;
};

/// Passes the drags it accepts on to every drag handler of `forwardTarget`.
class MultitouchForwardDragEvents final : public Component,
                                          public BeginDragHandler,
                                          public DragHandler,
                                          public EndDragHandler {
 public:
  Ref<SceneObject> forwardTarget;
  int minimumTouchCount = 1;
  int maximumTouchCount = 2;
  bool allowLeftClick = true, allowRightClick = true, allowMiddleClick = true;
  EventHook<bool> onForwardState;
  EventHook<bool> onForwardStateInverted;

  /// Collects the target's handlers again; handlers added to it later are not reached before this or an enable.
  void InitTarget();

  void OnBeginDrag(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;

  static void Describe(TypeBuilder<MultitouchForwardDragEvents>& type);

 private:
  void OnEnabled() override { InitTarget(); }
  /// A drag cut short by hiding gets no end of its own: it ends here, for the listeners and the target alike, and the
  /// next one is free to begin.
  void OnDisabled() override;
  void EndForwarding(const PointerEvent& event);
  TouchAcceptance Acceptance() const;

  int pointerId_ = kNoPointer;
  std::optional<PointerEvent> lastEvent_;  ///< The latest event of the drag being forwarded.
  std::vector<Ref<Component>> handlers_;
};

/// A scroll view that accepts drags as above and follows the centre of the fingers.
class VeltoraMultiTouchScrollRect final : public ScrollView {
 public:
  int minimumTouchCount = 1;
  int maximumTouchCount = 2;
  bool allowLeftClick = true, allowRightClick = true, allowMiddleClick = true;

  void OnBeginDrag(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;

  static void Describe(TypeBuilder<VeltoraMultiTouchScrollRect>& type);

 protected:
  void OnDisabled() override {
    pointerId_ = kNoPointer;
    ScrollView::OnDisabled();
  }

 private:
  TouchAcceptance Acceptance() const;
  PointerEvent AsLeft(const PointerEvent& event) const;

  int pointerId_ = kNoPointer;
};

/// Turns drags on it into values: the delta, in pixels or in shares of its own size, times `speedScale`.
class UiDragControl final : public Selectable, public DragHandler, public EndDragHandler {
 public:
  enum class ScaleType { Pixel, Normalize };

  Vec2 speedScale{1, 1};
  EventHook<Vec2> onDragChanged;
  EventHook<float> onDragXChanged;
  EventHook<float> onDragYChanged;
  EventHook<> onDragEndChanged;

  ScaleType ScaleTypeSetting() const { return mScaleType; }
  void SetScaleTypeSetting(ScaleType type) {
    mScaleType = type;
    ApplySettings();
  }
  void ApplySettings();

  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;

  static void Describe(TypeBuilder<UiDragControl>& type);

 private:
  void OnEnabled() override;
  void OnRectangleResized() override { ApplySettings(); }
  void OnFieldsChanged() override { ApplySettings(); }

  ScaleType mScaleType = ScaleType::Normalize;
  Vec2 scaleTypeValue_{1, 1};
};

/// Scrolls its scroll view to a place after bringing the layout up to date, for authored hooks.
class ForceScrollrectPosition final : public Component {
 public:
  void SetHorizontalNormalizedPosition(float position) { Force(0, position); }
  void SetVerticalNormalizedPosition(float position) { Force(1, position); }

  static void Describe(TypeBuilder<ForceScrollrectPosition>& type);

 private:
  void Force(int axis, float position);
  Ref<ScrollView> cachedScrollRect_;
};

}  // namespace veltora
