#pragma once

#include "engine/core/event_hook.h"
#include "engine/scene/component.h"
#include "engine/ui/events/pointer_events.h"

namespace veltora {

class ScrollView;

/// Makes pages of the active children of its scroll view's content. It places them itself, side by side, and brings the
/// current one to rest in the middle of the view: the nearest after a drag, one page on for each notch of the wheel.
class ScrollSnap final : public Component, public BeginDragHandler, public ScrollHandler {
 public:
  enum class Direction { Horizontal, Vertical };

  Direction direction = Direction::Horizontal;
  int itemsVisibleAtOnce = 1;
  float snapTime = 0.1f;        ///< About the seconds that a page takes to arrive.
  EventHook<int> onPageChange;  ///< As soon as another page is chosen, by code too.

  int PageCount() const { return static_cast<int>(Pages().size()); }
  int CurrentPage() const { return page_; }
  /// An index out of range is clamped; while there are no pages it is kept for those to come.
  void ChangePage(int page);
  void ChangePageImmediately(int page);
  void NextPage() { ChangePage(page_ + 1); }
  void PreviousPage() { ChangePage(page_ - 1); }

  static void Describe(TypeBuilder<ScrollSnap>& type);

 private:
  void OnEnabled() override;
  void OnFrame() override;
  void OnBeginDrag(const PointerEvent& event) override;
  void OnScroll(const PointerEvent& event) override;

  int Axis() const { return direction == Direction::Horizontal ? 0 : 1; }
  /// The way in which the page numbers rise.
  Vec2 Onwards() const { return Axis() == 0 ? Vec2(1, 0) : Vec2(0, -1); }
  std::vector<Ref<SceneObject>> Pages() const;
  void Arrange(ScrollView& view);

  int page_ = 0;
  float shown_ = 0;  ///< The page in the middle of the view, with its fraction.
  float speed_ = 0;
  float wheel_ = 0;
  bool choosing_ = false;  ///< A drag decides the page, unless someone names one before the frame goes on.
};

}  // namespace veltora
