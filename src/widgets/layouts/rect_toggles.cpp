/*
 * Places and moves interface rectangles by copying the layout of other rectangles, which serve as
 * models. The two toggle components take a snapshot of the model for the current state and pass it
 * to `TweenRectangle`, or restore it at once when the time is zero or they are inactive. The
 * burger instead blends between two snapshots per button and takes them again before each change.
 * Until `Initialise` has built its placeholders and set `isInit_`, changes of its toggle are
 * ignored. A running tween is stopped before its successor starts, so that two never write the
 * same buttons or marker.
 */
#include "widgets/layouts/rect_toggles.h"

#include "engine/core/type_builder.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/layout/layout.h"
#include "engine/ui/layout/layout_element.h"
#include "kit/services/helpers.h"

namespace veltora {
namespace {

// Small enough that a real duration such as 0.001 still tweens; just zero and the few smallest
// denormals count as no time.
constexpr float kZeroTime = 8 * std::numeric_limits<float>::denorm_min();

bool IsZeroTime(float time) { return std::abs(time) < kZeroTime; }

}  // namespace

// `to` is taken by value, so it outlives the caller while the routine waits. The target must exist
// at the start and is tested again after each wait, since it may be destroyed meanwhile. With a
// duration of 0.2 and frames of 0.08 the curve is read at 0, 0.4 and 0.8; at 0.24 the loop ends.
Routine TweenRectangle(Ref<Rectangle> target, LayoutSytemRectData to, float duration, Curve curve) {
  const LayoutSytemRectData from(*target);
  float elapsed = 0;
  while (target && elapsed < duration) {
    LayoutSytemRectData::Lerp(*target, from, to, curve.Evaluate(elapsed / duration));
    co_await NextFrame();
    elapsed += Clock().UnscaledDelta();
  }
  // The last blend falls short of the end, so the exact destination is written here. A duration of
  // zero or less comes straight to this line.
  if (target) to.RestoreRect(*target);
}

void ToggleRectTransform::ToggleRectTransformItem::Describe(TypeBuilder<ToggleRectTransformItem>& type) {
  type.Name("ToggleRectTransform.ToggleRectTransformItem");
  type.Fields(FIELD(target), FIELD(On), FIELD(Off));
}

void ToggleRectTransform::Describe(TypeBuilder<ToggleRectTransform>& type) {
  type.Fields(FIELD(tweenTime), FIELD(tweenCurve), FIELD(targetList), FIELD(myToggle));
}

void ToggleRectTransform::OnEnabled() {
  if (!myToggle) myToggle = Get<Toggle>();
  if (!myToggle) {
    LogError("{} has no toggle to follow", Name());
    return;
  }
  Listen(myToggle->onValueChanged, [this](bool s) { OnChanged(s); });
  OnChanged(myToggle->IsOn(), 0);
}

void ToggleRectTransform::OnChanged(bool s, float time) {
  for (ToggleRectTransformItem& item : targetList) {
    if (!item.target || !item.On || !item.Off) continue;
    const Ref<SceneObject> onParent = item.On->Owner().Parent(), offParent = item.Off->Owner().Parent();
    // The models are measured below, so their parents' layouts are brought up to date first; a
    // parent shared by both is rebuilt once.
    if (onParent) RebuildLayout(*onParent);
    if (offParent && offParent != onParent) RebuildLayout(*offParent);
    const LayoutSytemRectData destination(s ? *item.On : *item.Off);
    item.m_TweenCoroutine.Stop();
    if (IsZeroTime(time) || !IsActiveAndEnabled()) {
      destination.RestoreRect(*item.target);
    } else {
      item.m_TweenCoroutine = Start(TweenRectangle(item.target, destination, time, tweenCurve));
    }
  }
}

void RadioToggleRectTransform::Describe(TypeBuilder<RadioToggleRectTransform>& type) {
  type.Fields(FIELD(target), FIELD(tweenTime), FIELD(tweenCurve), FIELD(autoSearchToggle), FIELD(toggleList),
              FIELD(useDelay), FIELD(frameDelayed));
}

void RadioToggleRectTransform::OnEnabled() {
  // The search replaces a list set by hand.
  if (autoSearchToggle) toggleList = Owner().GetAllInChildren<Toggle>();
  for (const Ref<Toggle>& toggle : toggleList) {
    // The listener ignores which toggle changed and how: each change reads the whole list again in
    // `ProcessChangeFunc`.
    if (toggle) Listen(toggle->onValueChanged, [this] { ProcessChange(tweenTime); });
  }
  ProcessChange(0);
}

void RadioToggleRectTransform::ProcessChange(float time) {
  if (useDelay) {
    // Only the time is carried over the delay. Which toggle is on is read when the call runs, so a
    // state that lasted less than the delay is not followed.
    Start(Helpers::InvokeWaitEndFrame([this, time] { ProcessChangeFunc(time); }, frameDelayed));
  } else {
    ProcessChangeFunc(time);
  }
}

void RadioToggleRectTransform::ProcessChangeFunc(float time) {
  if (!target) return;
  // If several toggles are on, the first in list order wins; empty entries are passed over.
  const auto on = std::ranges::find_if(toggleList, [](const Ref<Toggle>& toggle) { return toggle && toggle->IsOn(); });
  const bool found = on != toggleList.end();
  if (found) {
    const LayoutSytemRectData destination((*on)->Require<Rectangle>());
    m_TweenCoroutine.Stop();
    // Comes before the test below: if this component sits on the target or under it, it counts as
    // inactive until the target is shown, and the marker would jump instead of tween.
    target->Owner().SetActive(true);
    if (IsZeroTime(time) || !IsActiveAndEnabled()) {
      destination.RestoreRect(*target);
    } else {
      m_TweenCoroutine = Start(TweenRectangle(target, destination, time, tweenCurve));
    }
  }
  target->Owner().SetActive(found);
}

// Without a model the previous snapshot stays. One that was never taken is all zeros, its scale
// included.
void AnimatedBurger::ItemData::UpdateOnLayout() {
  if (onCopyTransform) onRectdata.CopyRect(*onCopyTransform);
}

void AnimatedBurger::ItemData::UpdateOffLayout() {
  if (offCopyTransform) offRectdata.CopyRect(*offCopyTransform);
}

// `t` is the progress towards `state`, not how far the menu is open: with `state` false, 0.25 is a
// quarter of the way from the bar to the burger, and 1 is the end for either state.
void AnimatedBurger::ItemData::TweenRect(bool state, float t) {
  if (!targetTransform) return;
  LayoutSytemRectData::Lerp(*targetTransform, state ? offRectdata : onRectdata, state ? onRectdata : offRectdata, t);
}

void AnimatedBurger::Describe(TypeBuilder<AnimatedBurger>& type) {
  type.Fields(FIELD(burgerToggle), FIELD(offRectTransform), FIELD(parentUi), FIELD(rectTransforms), FIELD(duration),
              FIELD(parentCanvasGroup));
}

void AnimatedBurger::OnCreated() {
  if (parentCanvasGroup) parentCanvasGroup->SetAlpha(0);
}

void AnimatedBurger::OnEnabled() {
  // A first initialisation cut short by a disable starts again, or the menu would stay hidden for good.
  if (!isInit_) initialisation_ = Start(Initialise());
  Listen(burgerToggle->onValueChanged, [this](bool state) { TweeRectTransform(state, duration); });
  // A fold that the disable cut short, or a change of the toggle meanwhile, would leave the buttons half folded or
  // in the other state.
  if (isInit_) TweeRectTransform(burgerToggle->IsOn(), 0);
}

Routine AnimatedBurger::Initialise() {
  co_await Seconds(0.1);
  // The placeholders copy the buttons' places, so the bar is laid out and given a frame before
  // anything is measured.
  RebuildLayout(parentUi->Owner());
  co_await NextFrame();

  SceneObject& bar = parentUi->Owner();
  const Ref<SceneObject> group = SceneObject::Create("ItemsBurger", bar.Parent());
  group->layer = bar.layer;
  // Keeps a layout on the bar's parent from placing the group, which has to lie exactly over the
  // bar.
  group->Add<LayoutElement>()->SetIgnoreLayout(true);
  group->SetSiblingIndex(bar.SiblingIndex() + 1);
  newLayout_ = group->GetOrAdd<Rectangle>();
  // The group has the bar's parent and now its rectangle, so local values measured in the bar mean
  // the same in the group. The folding relies on this when it gives a placeholder's values to a
  // button.
  CopyRectData(*newLayout_, *parentUi);

  // Collected beforehand, because the loop below adds children to the bar and takes others away.
  // Inactive children and those without a rectangle stay in the bar.
  std::vector<Ref<SceneObject>> buttons;
  for (int i = 0; i < bar.ChildCount(); ++i) {
    if (bar.Child(i).IsActiveSelf() && Rectangle::Of(bar.Child(i))) buttons.emplace_back(&bar.Child(i));
  }
  for (const Ref<SceneObject>& button : buttons) {
    const int index = button->SiblingIndex();
    const Ref<SceneObject> fake = SceneObject::Create("Fake_" + button->name, Ref<SceneObject>(&bar));
    // The placeholder takes the button's index and pushes the button one further. With A and B at
    // 0 and 1, A's placeholder goes to 0, A leaves from 1, and B is at 1 again when its turn
    // comes.
    fake->SetSiblingIndex(index);
    fake->layer = button->layer;
    fake->SetLocalScale(Vec3(1));
    // Gives the placeholder the button's layout settings, so that the bar reserves the same space
    // for it.
    if (const Ref<LayoutElement> element = button->Get<LayoutElement>()) {
      Helpers::CopyComponent(*element, *fake);
    }
    const Ref<Rectangle> place = fake->GetOrAdd<Rectangle>();
    Rectangle& rectangle = *Rectangle::Of(*button);
    CopyRectData(*place, rectangle);
    ItemData& item = items_.emplace_back(ItemData{.targetTransform = &rectangle,
                                                  .onCopyTransform = place,
                                                  .offCopyTransform = offRectTransform,
                                                  .originalParent = &bar,
                                                  .order = index});
    item.UpdateLayouts();
    button->SetParent(group, Keep::WorldPose);
  }
  // Must be set before the next call, which does nothing while it is false. The alpha follows
  // last, so the menu appears with its buttons already in place.
  isInit_ = true;
  TweeRectTransform(burgerToggle->IsOn(), 0);
  if (parentCanvasGroup) parentCanvasGroup->SetAlpha(1);
}

void AnimatedBurger::TweeRectTransform(bool state, float d) {
  if (!isInit_) return;  // The initialisation shows the toggle's state once it is done.
  // A new change takes over from a running one, which would otherwise go on writing the buttons.
  tween_.Stop();
  if (d > 0) {
    tween_ = Start(Fold(state, d));
  } else {
    // The bar may have moved or been laid out anew since the last change, so the group and both
    // snapshots are refreshed even when nothing is animated.
    CopyRectData(*newLayout_, *parentUi);
    for (ItemData& item : items_) item.UpdateLayouts();
    Settle(state);
  }
}

// Both ends are measured once, at the start; a layout change during the fold is taken up by the
// next change of the toggle. With `d` 0.5 and frames of 0.2 the buttons are drawn at 0, 0.4 and
// 0.8, and `Settle` then writes 1.
Routine AnimatedBurger::Fold(bool state, float d) {
  CopyRectData(*newLayout_, *parentUi);
  for (ItemData& item : items_) item.UpdateLayouts();
  for (float t = 0; t < d; t += Clock().Delta()) {
    for (ItemData& item : items_) item.TweenRect(state, t / d);
    co_await NextFrame();
  }
  Settle(state);
}

void AnimatedBurger::Settle(bool state) {
  for (ItemData& item : items_) item.TweenRect(state, 1);
}

}  // namespace veltora
