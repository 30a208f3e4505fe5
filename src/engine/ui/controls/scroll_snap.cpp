/*
 * Moves the content of a scroll view so that it comes to rest on whole pages. page_ is the chosen
 * page and shown_ the position on the way to it, counted in pages; ChangePage alters the first,
 * and OnFrame lets the second follow. While the user drags, shown_ is read from the content
 * instead, and after the release the nearest page is chosen. OnFrame also lays out the pages anew,
 * so added or removed ones fall into place.
 */
#include "engine/ui/controls/scroll_snap.h"

#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/type_builder.h"
#include "engine/ui/controls/part_geometry.h"
#include "engine/ui/controls/scroll_view.h"

namespace veltora {

void ScrollSnap::Describe(TypeBuilder<ScrollSnap>& type) {
  type.Fields(FIELD(direction), FIELD(itemsVisibleAtOnce), FIELD(snapTime), FIELD(onPageChange));
  type.Operations(OPERATION(ChangePage), OPERATION(ChangePageImmediately), OPERATION(NextPage),
                  OPERATION(PreviousPage));
}

std::vector<Ref<SceneObject>> ScrollSnap::Pages() const {
  std::vector<Ref<SceneObject>> pages;
  const Ref<ScrollView> view = Get<ScrollView>();
  if (!view || !view->content) return pages;
  for (const Ref<SceneObject>& child : view->content->Owner().Children()) {
    // A page that awaits destruction no longer counts, so the others close up without waiting for
    // it.
    if (child->IsActiveSelf() && !child->IsDestructionPending() && child->Get<Rectangle>()) pages.push_back(child);
  }
  return pages;
}

void ScrollSnap::ChangePage(int page) {
  const int count = PageCount();
  // Without pages the upper bound is the page itself: 3 stays 3 until there are pages to clamp it
  // to.
  page = Clamp(page, 0, count > 0 ? count - 1 : page);
  choosing_ = false;
  if (std::exchange(page_, page) != page) onPageChange.Raise(page);
}

void ScrollSnap::ChangePageImmediately(int page) {
  ChangePage(page);
  shown_ = static_cast<float>(page_);
  speed_ = 0;
}

void ScrollSnap::OnEnabled() {
  const Ref<ScrollView> view = Get<ScrollView>();
  if (!view) throw Error("A scroll snap needs a scroll view on its object");
  view->horizontal = Axis() == 0;
  view->vertical = Axis() == 1;
  // OnFrame does the gliding and OnScroll handles the wheel, so the view's own versions of both
  // are turned off.
  view->inertia = false;
  view->scrollSensitivity = 0;
}

void ScrollSnap::OnFrame() {
  const Ref<ScrollView> view = Get<ScrollView>();
  if (!view || !view->content || !view->Viewport()) return;
  const float pageSize =
      view->Viewport()->LocalRect().Size()[Axis()] / static_cast<float>(std::max(itemsVisibleAtOnce, 1));
  if (pageSize <= 0) return;
  // With pages of 200 and the content pulled 320 against the direction, this gives 1.6, which
  // rounds to page 2 on release.
  if (choosing_ || view->IsDragging()) shown_ = -glm::dot(view->content->AnchoredPosition(), Onwards()) / pageSize;
  Arrange(*view);
  if (view->IsDragging()) return;

  // Called even when nothing was chosen, to bring page_ back into range after pages were removed.
  ChangePage(choosing_ ? RoundToInt(shown_) : page_);
  const auto target = static_cast<float>(page_);
  shown_ = SmoothDamp(shown_, target, speed_, snapTime, Clock().UnscaledDelta());
  if (std::abs(shown_ - target) * pageSize < 0.1f) shown_ = target;
  // Tested again because handlers of onPageChange may have removed the view or its content.
  if (view && view->content) view->content->SetAnchoredPosition(-Onwards() * shown_ * pageSize);
}

void ScrollSnap::Arrange(ScrollView& view) {
  const Vec2 along = glm::abs(Onwards());
  // For a horizontal snap the anchors become (0, 0) and (0, 1): fixed to the left edge and
  // stretched over the height. A vertical one is fixed to the top and stretched over the width.
  const Vec2 start = Axis() == 0 ? Vec2(0, 0.5f) : Vec2(0.5f, 1);
  const Vec2 across = (Vec2(1) - along) * 0.5f;
  const auto place = [&](Rectangle& rectangle, Vec2 pivot, float length) {
    rectangle.SetAnchorMin(start - across);
    rectangle.SetAnchorMax(start + across);
    rectangle.SetPivot(pivot);
    rectangle.SetSizeDelta(along * length);
  };

  const float viewSize = view.Viewport()->LocalRect().Size()[Axis()];
  const float pageSize = viewSize / static_cast<float>(std::max(itemsVisibleAtOnce, 1));
  // The first page is centred in the view. With a view of 300, three visible at once and five
  // pages, the middles run from 150 to 550 and the content is 700 long, so the last page can be
  // centred too.
  float middle = viewSize / 2;
  for (const Ref<SceneObject>& page : Pages()) {
    const Ref<Rectangle> rectangle = page ? page->Get<Rectangle>() : nullptr;
    if (!rectangle) continue;
    place(*rectangle, Vec2(0.5f), pageSize);
    rectangle->SetAnchoredPosition(Onwards() * middle);
    middle += pageSize;
  }
  place(*view.content, start, std::max(viewSize, middle - pageSize + viewSize / 2));
}

void ScrollSnap::OnBeginDrag(const PointerEvent& event) {
  choosing_ |= event.IsLeft();
  // The glide after the release starts from rest.
  speed_ = 0;
}

void ScrollSnap::OnScroll(const PointerEvent& event) {
  // A page for each whole notch, however many a frame brings; what is left of one counts towards the next, unless
  // the wheel turns back.
  const float turn = event.scrollDelta.x - event.scrollDelta.y;
  if (!std::isfinite(turn)) return;
  if (turn * wheel_ < 0) wheel_ = 0;
  wheel_ += turn;
  const float pages = std::trunc(wheel_);
  if (pages == 0) return;
  wheel_ -= pages;
  // Limits the pages before the conversion to int, which a huge turn would overflow. A turn of 2.5
  // moves two pages and leaves 0.5 in wheel_.
  const auto most = static_cast<float>(std::max(PageCount(), 1));
  ChangePage(page_ + static_cast<int>(Clamp(pages, -most, most)));
}

}  // namespace veltora
