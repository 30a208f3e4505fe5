#include "widgets/scrolling/scroll_companions.h"

#include "engine/core/type_builder.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/scroll_snap.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/layout/layout_element.h"
#include "widgets/clicks/click_count.h"

namespace veltora {

void ScrollSnapItemCenter::Describe(TypeBuilder<ScrollSnapItemCenter>&) {}

void ScrollSnapItemCenter::OnCreated() { m_ScrollSnap = Owner().GetInParents<ScrollSnap>(Search::WithInactive); }

void ScrollSnapItemCenter::OnClick(const PointerEvent& /*event*/) {
  if (IsActiveAndEnabled() && m_ScrollSnap) m_ScrollSnap->ChangePage(Owner().SiblingIndex());
}

void ScrollSnapPageIntBinding::Describe(TypeBuilder<ScrollSnapPageIntBinding>& type) { type.Fields(FIELD(pageData)); }

void ScrollSnapPageIntBinding::OnEnabled() {
  m_ScrollSnap = Get<ScrollSnap>();
  if (!m_ScrollSnap || !pageData) return;
  m_ScrollSnap->ChangePageImmediately(pageData->Value());
  Listen(pageData, &ScrollSnapPageIntBinding::OnPageData);
  Listen(m_ScrollSnap->onPageChange, [this](int page) { pageData->SetValue(page); });
}

void ScrollSnapPageIntBinding::OnPageData() {
  if (pageData->Value() != m_ScrollSnap->CurrentPage()) m_ScrollSnap->ChangePage(pageData->Value());
}

void ScrollSnapSwipe::Describe(TypeBuilder<ScrollSnapSwipe>& type) { type.Fields(FIELD(minSwipeDistanceInCm)); }

void ScrollSnapSwipe::OnBeginDrag(const PointerEvent& event) {
  pointerPos_ = event.position;
  pointerPosTime_ = Clock().Time();
}

void ScrollSnapSwipe::OnEndDrag(const PointerEvent& event) {
  const Ref<ScrollSnap> snap = Get<ScrollSnap>();
  if (!snap) return;
  const bool vertical = snap->direction == ScrollSnap::Direction::Vertical;
  const int axis = vertical ? 1 : 0;
  const float d = event.position[axis] - pointerPos_[axis];
  const float length = Require<Rectangle>().Size()[axis];
  const float halfItem = length / static_cast<float>(std::max(1, snap->itemsVisibleAtOnce)) * 0.5f;
  const float least = AUiClickCountActionBehaviour::CentimerToScreenPixel(minSwipeDistanceInCm);
  if (std::abs(d) >= halfItem || std::abs(d) <= least) return;
  if (vertical == (d >= 0)) {
    snap->NextPage();
  } else {
    snap->PreviousPage();
  }
}

void ScrollRectLimits::Describe(TypeBuilder<ScrollRectLimits>& type) {
  type.Fields(FIELD(limitLeft), FIELD(limitRight), FIELD(startScrollValue));
  type.Operations(OPERATION(UpdateLimits), OPERATION(ShowMoreLeft), OPERATION(ShowMoreRight));
}

void ScrollRectLimits::OnCreated() {
  scrollRect_ = Get<ScrollView>();
  // Switched off, it keeps its markers hidden, however the view is scrolled meanwhile.
  if (scrollRect_) {
    scrollRect_->onValueChanged.Add(this, [this](Vec2 value) {
      if (IsActiveAndEnabled()) UpdateLimits(value);
    });
    // Where the items lie once the row is laid out this frame, as after a language change or a tab shown or hidden.
    scrollRect_->onLaidOut.Add(this, [this] {
      if (IsActiveAndEnabled()) scrollRect_->roomAfterContent = RoomAfterContent();
    });
  }
}

bool ScrollRectLimits::ContentIsWider() const {
  if (!scrollRect_ || !scrollRect_->content) return false;
  const Ref<Rectangle> viewport = scrollRect_->viewport ? scrollRect_->viewport : Get<Rectangle>();
  return viewport && scrollRect_->content->Size().x > viewport->Size().x;
}

void ScrollRectLimits::ShowMore(float direction) {
  if (!ContentIsWider()) return;
  const Ref<Rectangle> viewport = scrollRect_->viewport ? scrollRect_->viewport : Get<Rectangle>();
  const float view = viewport->Size().x, room = scrollRect_->content->Size().x + scrollRect_->roomAfterContent - view;
  const float now = scrollRect_->HorizontalNormalizedPosition();
  float position = Clamp01(now + direction * 0.8f * view / room);
  // The first item in view starts whole, after the gap before it, rather than cut by the view's edge beside the
  // marker; a press to the right still moves on when that item is the one that was first already. An item wider than
  // the view stays cut: the view never passes over a part of the row that was not in it.
  const std::vector<std::pair<float, float>> items = ItemSpans();
  const float edge = position * room, seen = now * room;
  for (size_t i = 0; i < items.size(); ++i) {
    const auto [left, right] = items[i];
    if (left >= edge || right <= edge) continue;
    float start = i > 0 ? std::min(items[i - 1].second, left) : 0;
    if (direction > 0 && start / room <= now + 0.001f) start = right;
    start = std::clamp(start, 0.0f, room);
    if (start <= seen + view && start + view >= seen) position = start / room;
    break;
  }
  // Near an end its marker goes, so a press that would stop there goes all the way: nothing stays cut at the edge.
  if (position > 0.95f) position = 1;
  if (position < 0.05f) position = 0;
  scrollRect_->StopMovement();
  scrollRect_->SetHorizontalNormalizedPosition(position);
}

std::vector<std::pair<float, float>> ScrollRectLimits::ItemSpans() const {
  std::vector<std::pair<float, float>> spans;
  const Ref<Rectangle> content = scrollRect_ ? scrollRect_->content : nullptr;
  if (!content || content->Size().x <= 0) return spans;
  const std::array<Vec3, 4> corners = content->WorldCorners();
  const float worldWidth = corners[2].x - corners[0].x;
  if (worldWidth <= 0) return spans;
  const float unit = content->Size().x / worldWidth;
  for (const Ref<SceneObject>& child : content->Owner().Children()) {
    const Rectangle* rectangle = child->IsActiveSelf() ? Rectangle::Of(*child) : nullptr;
    // A backdrop or a marker that the row does not lay out is no item.
    const Ref<LayoutElement> element = child->Get<LayoutElement>();
    if (!rectangle || (element && element->IsEnabled() && element->IgnoreLayout())) continue;
    const std::array<Vec3, 4> at = rectangle->WorldCorners();
    spans.emplace_back((at[0].x - corners[0].x) * unit, (at[2].x - corners[0].x) * unit);
  }
  std::ranges::sort(spans);
  return spans;
}

float ScrollRectLimits::RoomAfterContent() const {
  if (!ContentIsWider() || !scrollRect_->horizontal) return 0;
  const Ref<Rectangle> viewport = scrollRect_->viewport ? scrollRect_->viewport : Get<Rectangle>();
  // Where the view's left edge lies with the content's right end at the view's right edge.
  const float view = viewport->Size().x, end = scrollRect_->content->Size().x - view;
  constexpr float kTolerance = 0.5f;
  for (const auto [left, right] : ItemSpans()) {
    if (left >= end - kTolerance || right <= end + kTolerance) continue;
    // The view then starts after the cut item, at the gap before the next, as a press on a marker leaves it. An item
    // wider than the view stays cut, as a press leaves it: past it the view would pass over its unseen part, or show
    // nothing of the row when it is the last.
    return right - left > view + kTolerance ? 0 : right - end;
  }
  return 0;
}

void ScrollRectLimits::OnEnabled() {
  if (scrollRect_) scrollRect_->SetHorizontalNormalizedPosition(startScrollValue);
  UpdateLimits({startScrollValue, 0.5f});
}

void ScrollRectLimits::OnFrame() {
  const bool wider = ContentIsWider();
  if (wider == showHelpers_) return;
  showHelpers_ = wider;
  if (scrollRect_) UpdateLimits(scrollRect_->NormalizedPosition());
}

void ScrollRectLimits::UpdateLimits(Vec2 value) {
  if (limitLeft) limitLeft->SetActive(showHelpers_ && value.x > 0.05f);
  if (limitRight) limitRight->SetActive(showHelpers_ && value.x < 0.95f);
}

void ScrollRectLimits::OnDisabled() {
  if (scrollRect_) scrollRect_->roomAfterContent = 0;
  if (limitLeft) limitLeft->SetActive(false);
  if (limitRight) limitRight->SetActive(false);
}

}  // namespace veltora
