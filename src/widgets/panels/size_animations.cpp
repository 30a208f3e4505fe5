/*
 * Animates the sizes of interface elements between two states. Three of the components work alike:
 * a request starts a pass over a list of entries, and Write puts an entry's value on the control,
 * be it a layout element, a column's padding or a rectangle. The rectangle one also remembers the
 * end it was last sent to, so that it can write that end directly when no pass runs. The panel
 * instead runs its own opening and closing routines, at most one at a time, which drive height and
 * opacity together.
 */
#include "widgets/panels/size_animations.h"

#include "engine/core/log.h"
#include "engine/core/maths.h"
#include "engine/core/type_builder.h"
#include "engine/text/numbers.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/layout/groups.h"
#include "engine/ui/layout/layout_element.h"

namespace veltora {

void LayoutAnimation::Describe(TypeBuilder<LayoutAnimation>& type) {
  type.Name("LayoutElementSizeAnimation.LayoutAnimation");
  type.Fields(FIELD(type), FIELD(min), FIELD(max));
}

void LayoutElementSizeAnimation::Describe(TypeBuilder<LayoutElementSizeAnimation>& type) {
  type.Fields(FIELD(scale), FIELD(layoutAnimations), FIELD(currentState), FIELD(factor));
  type.Operations(OPERATION(Toggle), OPERATION(Scale));
}

void LayoutElementSizeAnimation::OnCreated() { layoutElement_ = Get<LayoutElement>(); }

void LayoutElementSizeAnimation::Toggle(bool state) {
  // The state is stored when the pass starts, not when it ends, so repeating a request midway does
  // not start the pass again.
  if (state == currentState) return;
  currentState = state;
  StartPass(state, factor);
}

void LayoutElementSizeAnimation::Write(const LayoutAnimation& entry, float value, bool /*final*/) {
  if (!layoutElement_) return;
  // The order of the enum carries meaning: an even value is horizontal and an odd one vertical,
  // and half of it picks minimum, preferred or flexible. So 3 sets the vertical preferred size and
  // 4 the horizontal flexible one; reordering the enum would redirect the entries.
  const int index = static_cast<int>(entry.type);
  const int axis = index % 2 == 0 ? kHorizontal : kVertical;
  // All three sizes of the axis are read and written back together, so the two that this entry
  // does not animate keep their values.
  LayoutSizes sizes = layoutElement_->AskedSizes(axis);
  (index / 2 == 0 ? sizes.minimum : index / 2 == 1 ? sizes.preferred : sizes.flexible) = value;
  layoutElement_->SetSizes(axis, sizes);
}

void PaddingAnimation::Describe(TypeBuilder<PaddingAnimation>& type) {
  type.Name("VerticalLayoutElementSizeAnimation.LayoutAnimation");
  type.Fields(FIELD(type), FIELD(min), FIELD(max));
}

void VerticalLayoutElementSizeAnimation::Describe(TypeBuilder<VerticalLayoutElementSizeAnimation>& type) {
  type.Fields(FIELD(scale), FIELD(layoutAnimations), FIELD(currentState), FIELD(factor));
  type.Operations(OPERATION(Toggle), OPERATION(Scale));
}

void VerticalLayoutElementSizeAnimation::OnCreated() { layoutElement_ = Get<ColumnGroup>(); }

void VerticalLayoutElementSizeAnimation::Toggle(bool state) {
  if (state == currentState) return;
  currentState = state;
  StartPass(state, factor);
}

void VerticalLayoutElementSizeAnimation::Write(const PaddingAnimation& entry, float value, bool final) {
  if (!final) LogInfo("New value = {} FOR {}", FormatNumber(value), EnumName(entry.type));
  if (!layoutElement_) return;
  Padding& padding = layoutElement_->padding;
  // Padding is rounded up to whole units, 4.2 becoming 5, while spacing below takes the value with
  // its fraction.
  const float whole = std::ceil(value);
  switch (entry.type) {
    case PaddingAnimation::TYPE::PADDING_L:
      padding.left = whole;
      break;
    case PaddingAnimation::TYPE::PADDING_R:
      padding.right = whole;
      break;
    case PaddingAnimation::TYPE::PADDING_T:
      padding.top = whole;
      break;
    case PaddingAnimation::TYPE::PADDING_B:
      padding.bottom = whole;
      break;
    case PaddingAnimation::TYPE::SPACING:
      layoutElement_->spacing = value;
      break;
  }
  // The values above are assigned straight to fields, so the group has to be told that its layout
  // is out of date.
  layoutElement_->MarkDirty();
}

void RectAnimation::Describe(TypeBuilder<RectAnimation>& type) {
  type.Name("RectTransformSizeAnimation.LayoutAnimation");
  type.Fields(FIELD(type), FIELD(min), FIELD(max), FIELD(curve));
}

void RectTransformSizeAnimation::Describe(TypeBuilder<RectTransformSizeAnimation>& type) {
  type.Fields(FIELD(scale), FIELD(layoutAnimations), FIELD(resetInitStateOnDisable), FIELD(initState),
              FIELD(currentState), FIELD(factor));
  type.Operations(OVERLOAD(Toggle), OVERLOAD(Toggle, bool), OPERATION(ChangeState), OPERATION(Scale));
}

void RectTransformSizeAnimation::Init() {
  // Runs once, until a disabling with resetInitStateOnDisable clears the flag and lets the next
  // call start over from initState.
  if (isInit_) return;
  isInit_ = true;
  rectTr_ = Get<Rectangle>();
  WriteEnd(initState);
  currentState = shownState_ = initState;
  shownPeak_ = 1;
}

void RectTransformSizeAnimation::ShowState() {
  // A running pass writes the values itself, and an end written over it would make the rectangle
  // jump.
  if (!animationIsPlaying_) WriteEnd(shownState_, shownPeak_);
}

void RectTransformSizeAnimation::OnEnabled() {
  Init();
  Listen(scale, &RectTransformSizeAnimation::ShowState);
  ShowState();
}

void RectTransformSizeAnimation::OnDisabled() {
  // The pass has stopped with the component; a flag left set would refuse every later request.
  animationIsPlaying_ = false;
  // With the flag cleared, the next enabling returns to initState. Otherwise ShowState writes the
  // end last asked for, even if the disabling cut its pass short.
  if (resetInitStateOnDisable) isInit_ = false;
}

void RectTransformSizeAnimation::Toggle(bool state) {
  // A request may come before the first enabling. Initialising here keeps that enabling from
  // putting initState over the state requested now.
  Init();
  // A request during a pass is dropped, not queued. It leaves currentState as it was, so the
  // caller can ask again later.
  if (!Owner().IsActiveSelf() || animationIsPlaying_ || state == currentState) return;
  currentState = state;
  Play(state, 1);
}

// Skips the checks that Toggle makes, so it also starts during a pass or for the state already
// shown, and it leaves currentState alone.
void RectTransformSizeAnimation::ChangeState(bool state) { Play(state, 1.5f); }

void RectTransformSizeAnimation::Play(bool state, float peak) {
  animationIsPlaying_ = true;
  // Kept with its peak so that ShowState can write the same end again later.
  shownState_ = state;
  shownPeak_ = peak;
  // Under an inactive parent nothing starts, and nothing would ever clear the flag.
  if (!StartPass(state, factor, peak).WasStarted()) {
    animationIsPlaying_ = false;
    WriteEnd(state, peak);
  }
}

void RectTransformSizeAnimation::Write(const RectAnimation& entry, float value, bool /*final*/) {
  if (!rectTr_) return;
  Rectangle& rect = *rectTr_;
  // Works on a copy of the vector and replaces one component, so an entry for one axis leaves the
  // other where it is.
  const auto with = [](Vec2 vector, int axis, float v) {
    vector[axis] = v;
    return vector;
  };
  switch (entry.type) {
    case RectAnimation::TYPE::POS_X:
      return rect.SetAnchoredPosition(with(rect.AnchoredPosition(), 0, value));
    case RectAnimation::TYPE::POS_Y:
      return rect.SetAnchoredPosition(with(rect.AnchoredPosition(), 1, value));
    case RectAnimation::TYPE::RIGHT:
      return rect.SetOffsetMax(with(rect.OffsetMax(), 0, value));
    case RectAnimation::TYPE::LEFT:
      return rect.SetOffsetMin(with(rect.OffsetMin(), 0, value));
    case RectAnimation::TYPE::TOP:
      return rect.SetOffsetMax(with(rect.OffsetMax(), 1, value));
    case RectAnimation::TYPE::BOTTOM:
      return rect.SetOffsetMin(with(rect.OffsetMin(), 1, value));
    case RectAnimation::TYPE::WIDTH:
      return rect.SetSizeDelta(with(rect.SizeDelta(), 0, value));
    case RectAnimation::TYPE::HEIGHT:
      return rect.SetSizeDelta(with(rect.SizeDelta(), 1, value));
  }
}

void AnimationPanel::Describe(TypeBuilder<AnimationPanel>& type) {
  type.Fields(FIELD(target), FIELD(canvasGroup), FIELD(minHeight), FIELD(speed));
  type.Operations(OPERATION(Open), OPERATION(Close), OPERATION(BezierBlend));
}

// Takes 0 for closed to 1 for open. With a minHeight of 200, 0.25 gives a minimum height of 50 and
// an alpha of 0.25.
void AnimationPanel::Show(float openness) {
  if (target)
    target->SetSizes(kVertical, [&] {
      LayoutSizes sizes = target->AskedSizes(kVertical);
      sizes.minimum = openness * minHeight;
      return sizes;
    }());
  if (canvasGroup) canvasGroup->SetAlpha(openness);
}

void AnimationPanel::Open() {
  LogInfo("+++ [Open] {}", Name());
  // Collapsed before its object is switched on, or the panel would stand at its former height
  // during the wait that begins Opening.
  Show(0);
  if (target) target->Owner().SetActive(true);
  // The last request wins: a close still running would hide the panel under the opening, or an opening still waiting
  // would open it again after the close.
  running_.Stop();
  running_ = Start(Opening());
  // Hidden, it runs nothing: the drawer would stay open at no height and unseen.
  if (!running_.WasStarted()) Show(1);
}

Routine AnimationPanel::Opening() {
  co_await Seconds(0.3);
  float p = 0;
  do {
    // At a speed of 2 the pass lasts about half a second. The last step may overshoot, say from
    // 0.95 to 1.05, so the blend gets a clamped value.
    p += Clock().Delta() * speed;
    Show(BezierBlend(Clamp01(p)));
    co_await NextFrame();
  } while (p <= 1);
  co_await NextFrame();
  // Writes the exact open end, whatever the last blended step gave.
  Show(1);
}

void AnimationPanel::Close() {
  LogInfo("--- [Close] {}", Name());
  running_.Stop();
  running_ = Start(Closing());
  // With no routine to carry it out, the closing takes effect at once, ending just as Closing
  // does.
  if (!running_.WasStarted()) {
    Show(0);
    if (target) target->Owner().SetActive(false);
  }
}

Routine AnimationPanel::Closing() {
  float p = 0;
  do {
    p += Clock().Delta() * speed;
    Show(1 - BezierBlend(Clamp01(p)));
    co_await NextFrame();
  } while (p < 1);
  co_await NextFrame();
  Show(0);
  // Switched off last, as the shrinking could not be seen on an inactive object.
  if (target) target->Owner().SetActive(false);
}

void AnimationPanel::OnDisabled() {
  // Leaves the panel fully closed, so that an opening or closing cut short does not leave it half
  // open.
  Show(0);
  if (target) target->Owner().SetActive(false);
}

}  // namespace veltora
