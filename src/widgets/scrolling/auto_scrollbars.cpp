/*
 * Three components work with the size of a scroll view's bars: one hides bars that are not needed,
 * one sets the content's pivot and position, and one scrolls in VR by a factor set from outside.
 * The first two keep a record per axis and ask NewFit each frame, acting only on a change of
 * state. In the hiding component, pointer events go through Interact, which shows the bars in use
 * and may start a countdown that OnFrame advances until the bar fades. OnEnabled has to run first,
 * since it builds the records that the other handlers walk.
 */
#include "widgets/scrolling/auto_scrollbars.h"

#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/controls/scrollbar.h"
#include "engine/ui/graphics/image.h"
#include "widgets/tweens/ui_alpha_fade.h"

namespace veltora {
namespace {

constexpr float kHideAfter = 2;
constexpr float kFadeTime = 0.5f;

/// The fit test: a bar whose size passes the range changes state; one exactly at it keeps its state.
template <class Record>
std::optional<bool> NewFit(const Record& record, float range) {
  if (!record.bar) return std::nullopt;
  const float size = record.bar->Size();
  // True means that the bar is needed, false that it is not, no value that nothing changed. With a
  // range of 0.99, an active bar of size 1 gives false; once inactive, size 0.5 gives true, and
  // 0.5 again on the next frame gives no value.
  if (record.active && size > range) return false;
  if (!record.active && size < range) return true;
  return std::nullopt;
}

}  // namespace

// The flag flips at once while the fade still runs, so asking again for the same state does not
// restart the fade. Hiding stops the countdown; showing leaves it to the caller to start one.
void AutoHideUIScrollbar::ScrollbarClass::SetVisible(bool visible) {
  if (visible == mVisible) return;
  mVisible = visible;
  currentTime = 0;
  if (!visible) m_ActiveTimer = false;
  if (canvas) {
    // An earlier fade out may have switched the object off, and a fade in on an inactive object
    // would not be seen.
    canvas->Owner().SetActive(true);
    // Showing again replaces this completion, so when it runs the bar is still hidden and its timer stopped.
    const auto completion = visible ? UiAlphaFade::Action() : [group = canvas] {
      if (group) group->Owner().SetActive(false);
    };
    // Starting from the current alpha lets a change of mind halfway through a fade go on from
    // there without a jump.
    UiAlphaFade::FadeAlpha(Ref<SceneObject>(&canvas->Owner()), canvas->Alpha(), visible ? 1 : 0, kFadeTime, completion);
  } else if (bar) {
    bar->Owner().SetActive(visible);
  }
}

void AutoHideUIScrollbar::ScrollbarClass::ActiveTimer() {
  SetVisible(true);
  // SetVisible resets the time only when the state changes; this reset makes a repeated
  // interaction push the hiding back for a bar already shown.
  currentTime = 0;
  if (allowTimer) m_ActiveTimer = true;
}

void AutoHideUIScrollbar::ScrollbarClass::DisableTimer() {
  SetVisible(false);
  currentTime = 0;
  m_ActiveTimer = false;
}

// Sets the fields directly, without a fade. SetVisible would return early for a bar already marked
// hidden and leave its fade to run on.
void AutoHideUIScrollbar::ScrollbarClass::Hide() {
  mVisible = false;
  m_ActiveTimer = false;
  currentTime = 0;
  if (canvas) {
    canvas->Owner().SetActive(false);
  } else if (bar) {
    bar->Owner().SetActive(false);
  }
}

void AutoHideUIScrollbar::ScrollbarClass::UpdateTimer(float deltaTime) {
  if (!active || !m_ActiveTimer || !allowTimer) return;
  currentTime += deltaTime;
  // The record stays active, so the next interaction can show the bar again.
  if (currentTime > kHideAfter) {
    m_ActiveTimer = false;
    SetVisible(false);
  }
}

void AutoHideUIScrollbar::Describe(TypeBuilder<AutoHideUIScrollbar>& type) {
  type.Fields(FIELD(alsoDisableScrolling), FIELD(onlyShowOnDrag));
}

void AutoHideUIScrollbar::Init() {
  if (isInit_) return;
  isInit_ = true;
  scrollRect_ = Get<ScrollView>();
  const auto make = [&](const Ref<Scrollbar>& bar) -> std::optional<ScrollbarClass> {
    if (!bar) return std::nullopt;
    // The timer choice is copied here, so a later change of `onlyShowOnDrag` does not reach an
    // existing record.
    return ScrollbarClass{.bar = bar, .allowTimer = onlyShowOnDrag, .canvas = bar->Owner().Get<CanvasGroup>()};
  };
  if (scrollRect_) {
    scrollbarVertical_ = make(scrollRect_->verticalScrollbar);
    scrollbarHorizontal_ = make(scrollRect_->horizontalScrollbar);
  }
  if (!scrollbarVertical_ && !scrollbarHorizontal_) {
    LogWarning(
        "Must have a horizontal or vertical scrollbar attached to the Scroll Rect for AutoHideUIScrollbar to work");
    SetEnabled(false);
  }
}

template <class F>
void AutoHideUIScrollbar::ForEach(F&& action) {
  if (scrollbarVertical_) action(*scrollbarVertical_, true);
  if (scrollbarHorizontal_) action(*scrollbarHorizontal_, false);
}

void AutoHideUIScrollbar::OnEnabled() {
  Init();
  // Init switches the component off when it finds no bar.
  if (!IsEnabled()) return;
  // This pass settles which bars are needed, so that the others vanish at once below rather than
  // fade out on enable.
  OnFrame();
  ForEach([](ScrollbarClass& record, bool) {
    if (!record.active) record.Hide();
  });
}

void AutoHideUIScrollbar::OnFrame() {
  ForEach([&](ScrollbarClass& record, bool vertical) {
    if (const std::optional<bool> fits = NewFit(record, disableRange)) {
      if (*fits) {
        record.SetVisible(true);
        record.currentTime = 0;
        if (record.allowTimer) record.m_ActiveTimer = true;
      } else {
        record.SetVisible(false);
      }
      record.active = *fits;
      // Written on a change alone, so a value set elsewhere stands until the size next crosses the
      // range.
      if (alsoDisableScrolling && scrollRect_) (vertical ? scrollRect_->vertical : scrollRect_->horizontal) = *fits;
    }
    record.UpdateTimer(Clock().Delta());
  });
}

void AutoHideUIScrollbar::Interact() {
  // Hover and scroll events during a drag start no countdown; OnEndDrag does that.
  if (pointerDrag_) return;
  ForEach([](ScrollbarClass& record, bool) {
    if (record.active) record.ActiveTimer();
  });
}

void AutoHideUIScrollbar::OnPointerEnter(const PointerEvent&) { Interact(); }
void AutoHideUIScrollbar::OnPointerExit(const PointerEvent&) { Interact(); }
void AutoHideUIScrollbar::OnScroll(const PointerEvent&) { Interact(); }

void AutoHideUIScrollbar::OnBeginDrag(const PointerEvent&) {
  pointerDrag_ = true;
  ForEach([](ScrollbarClass& record, bool) {
    // A hidden bar comes back with no countdown running.
    if (record.active) record.SetVisible(true);
  });
}

void AutoHideUIScrollbar::OnEndDrag(const PointerEvent&) {
  // Cleared first, because Interact returns at once while the flag is set.
  pointerDrag_ = false;
  Interact();
}

void AutoAlignScrollContentPivot::Describe(TypeBuilder<AutoAlignScrollContentPivot>& type) {
  type.Fields(FIELD(autoAlignVertical), FIELD(verticalContentFitPivot), FIELD(verticalContentFillPivot),
              FIELD(autoAlignHorizontal), FIELD(horizontalContentFitPivot), FIELD(horizontalContentFillPivot));
}

void AutoAlignScrollContentPivot::OnEnabled() {
  if (isInit_) return;
  isInit_ = true;
  scrollRect_ = Get<ScrollView>();
  if (scrollRect_ && scrollRect_->verticalScrollbar) scrollbarVertical_ = Record{scrollRect_->verticalScrollbar};
  if (scrollRect_ && scrollRect_->horizontalScrollbar) scrollbarHorizontal_ = Record{scrollRect_->horizontalScrollbar};
  if (!scrollbarVertical_ && !scrollbarHorizontal_) {
    LogWarning(
        "Must have a horizontal or vertical scrollbar attached to the Scroll Rect for AutoAlignScrollContentPivot to "
        "work");
    SetEnabled(false);
  }
}

// Each axis is aligned once per crossing of the range, which leaves the user free to scroll in
// between. While an axis is switched off its record stands still, so a crossing missed meanwhile
// is acted on once it is switched on again.
void AutoAlignScrollContentPivot::OnFrame() {
  if (autoAlignVertical && scrollbarVertical_) {
    if (const std::optional<bool> fills = NewFit(*scrollbarVertical_, disableRange)) {
      scrollbarVertical_->active = *fills;
      Align(1, *fills);
    }
  }
  if (autoAlignHorizontal && scrollbarHorizontal_) {
    if (const std::optional<bool> fills = NewFit(*scrollbarHorizontal_, disableRange)) {
      scrollbarHorizontal_->active = *fills;
      Align(0, *fills);
    }
  }
}

void AutoAlignScrollContentPivot::Align(int axis, bool fills) {
  if (!scrollRect_ || !scrollRect_->content) return;
  Rectangle& content = *scrollRect_->content;
  Vec2 pivot = content.Pivot();
  if (axis == 1) {
    // With the default pivots, overflowing content gets pivot 0 and position 1, and fitting
    // content gets 0.5 for both.
    pivot.y = fills ? verticalContentFillPivot : verticalContentFitPivot;
    content.SetPivot(pivot);
    scrollRect_->SetVerticalNormalizedPosition(fills ? 1 : 0.5f);
  } else {
    pivot.x = fills ? horizontalContentFillPivot : horizontalContentFitPivot;
    content.SetPivot(pivot);
    scrollRect_->SetHorizontalNormalizedPosition(fills ? 0 : 1);
  }
}

void VRScrollbar::Describe(TypeBuilder<VRScrollbar>& type) {
  type.Fields(FIELD(scrollbar), FIELD(hoverUp), FIELD(hoverDown), FIELD(applicationVrState), FIELD(speedFactor));
  type.Operations(OPERATION(UpdateFactor));
}

void VRScrollbar::OnCreated() {
  if (!scrollbar) return;
  scrollbar->SetValue(1);
  const bool vr = InVr();
  scrollbar->SetInteractable(!vr);
  if (hoverUp) hoverUp->SetActive(vr);
  if (hoverDown) hoverDown->SetActive(vr);
  // Inactive images are included, so that one shown later does not catch the pointer in VR either.
  for (const Ref<Image>& image : scrollbar->Owner().GetAllInChildren<Image>(Search::WithInactive)) {
    image->SetRaycastTarget(!vr);
  }
}

void VRScrollbar::OnFrame() {
  if (!scrollbar) return;
  // The step shrinks with the bar, so long content does not race past: factor 1, size 0.5, speed 1
  // and a frame of 0.02 s add 0.01.
  if (InVr()) scrollbar->SetValue(scrollbar->Value() + factor_ * Clock().Delta() * scrollbar->Size() * speedFactor);
  // A bar that nearly fills its track leaves nothing to scroll, so the zones go.
  const bool zones = scrollbar->Size() <= 0.98f && InVr();
  if (hoverUp) hoverUp->SetActive(zones);
  if (hoverDown) hoverDown->SetActive(zones);
}

}  // namespace veltora
