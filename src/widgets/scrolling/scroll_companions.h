#pragma once

#include "data/variables/variables.h"
#include "engine/scene/component.h"
#include "engine/ui/events/pointer_events.h"

namespace veltora {

class ScrollSnap;
class ScrollView;

/// On a page of a scroll snap: a click brings it to the middle.
class ScrollSnapItemCenter final : public Component, public ClickHandler {
 public:
  void OnClick(const PointerEvent& event) override;
  static void Describe(TypeBuilder<ScrollSnapItemCenter>& type);

 private:
  void OnCreated() override;
  Ref<ScrollSnap> m_ScrollSnap;
};

/// Keeps the scroll snap's page and a shared number equal, whichever of them changes.
class ScrollSnapPageIntBinding final : public Component {
 public:
  Ref<IntVariable> pageData;

  static void Describe(TypeBuilder<ScrollSnapPageIntBinding>& type);

 private:
  void OnEnabled() override;
  void OnPageData();

  Ref<ScrollSnap> m_ScrollSnap;
};

/// Turns a short swipe on a scroll snap into a page turn; longer drags are left to its own snapping.
class ScrollSnapSwipe final : public Component, public BeginDragHandler, public EndDragHandler {
 public:
  float minSwipeDistanceInCm = 2;

  void OnBeginDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;
  static void Describe(TypeBuilder<ScrollSnapSwipe>& type);

 private:
  Vec2 pointerPos_;
  double pointerPosTime_ = 0;
};

/// Shows a marker on either side of a horizontal scroll view while there is more to see on that side. A marker may be
/// a button that brings the next part of the content into view. Scrolled to its end, the content's first item in view
/// starts whole: the view scrolls on past the last item as far as that takes.
class ScrollRectLimits final : public Component {
 public:
  Ref<SceneObject> limitLeft, limitRight;
  float startScrollValue = 0;  ///< 0 to 1, applied on enable.

  void UpdateLimits(Vec2 value);
  /// Scroll by most of the view's width, keeping a little of what was seen, so that the first item in view is whole.
  void ShowMoreLeft() { ShowMore(-1); }
  void ShowMoreRight() { ShowMore(1); }
  static void Describe(TypeBuilder<ScrollRectLimits>& type);

 private:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;
  bool ContentIsWider() const;
  void ShowMore(float direction);
  /// Where the content's items begin and end, from its left edge, in its units, left first.
  std::vector<std::pair<float, float>> ItemSpans() const;
  /// How far past the content's end the view goes, so that at the end no item is cut at its left edge; none when the
  /// item cut there is wider than the view, or the view does not scroll sideways.
  float RoomAfterContent() const;

  Ref<ScrollView> scrollRect_;
  bool showHelpers_ = true;
};

}  // namespace veltora
