#include "media/video/transport_bar.h"

#include "engine/core/type_builder.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/pointer_trigger.h"
#include "engine/ui/text/label.h"
#include "media/video/duration_format.h"

namespace veltora {

void TransportBar::Describe(TypeBuilder<TransportBar>& type) {
  type.Fields(FIELD(playToggle), FIELD(slider), FIELD(currentTimeText), FIELD(totalTimeText), FIELD(tmCurrentTimeText),
              FIELD(tmTotalTimeText), FIELD(timeFormat), FIELD(sliderTrigger));
  type.Properties(PROPERTY(Pause), PROPERTY(Play), PROPERTY(CurrentTimeD), PROPERTY(CurrentTime),
                  PROPERTY(CurrentProgress));
  type.Operations(OPERATION(SetProgress), OPERATION(OnSliderPointerDown), OPERATION(OnSliderPointerUp),
                  OPERATION(OnPlayToggleValueChanged), OPERATION(TotalTimeD), OPERATION(TotalTime),
                  OPERATION(CurrentTimeTS), OPERATION(TotalTimeTS));
}

void TransportBar::SetPlay(bool play) { SetPlaying(play); }

void TransportBar::SetCurrentTimeD(double seconds) {
  if (seconds != Time()) Seek(seconds);
}

double TransportBar::CurrentProgress() const {
  const double length = TotalTimeD();
  return length != 0 ? CurrentTimeD() / length : 0;
}

double TransportBar::CurrentTimeTS() const {
  if (isSliderPressed_ && slider) return TotalTimeD() * slider->Value();
  return CurrentTimeD();
}

void TransportBar::OnSliderPointerDown() {
  // A second finger on the held slider finds it paused by the first: what plays on at the release is what played
  // before the first.
  if (!isSliderPressed_) previousPlayerState_ = IsPlaying();
  SetPlaying(false);
  isSliderPressed_ = true;
  if (slider && scrubbing_ == SubscriptionId::None) {
    scrubbing_ = slider->onValueChanged.Add(this, [this](float value) { SetProgress(value); });
  }
}

void TransportBar::OnSliderPointerUp() {
  if (!isSliderPressed_) return;
  if (slider) slider->onValueChanged.Remove(scrubbing_);
  scrubbing_ = SubscriptionId::None;
  OnReleased();
  isSliderPressed_ = false;
}

void TransportBar::OnPlayToggleValueChanged(bool playMode) {
  if (playMode != IsPlaying()) SetPlay(playMode);
}

void TransportBar::OnEnabled() {
  if (!sliderTrigger && slider) {
    sliderTrigger = slider->Get<PointerTrigger>();
    if (!sliderTrigger) sliderTrigger = slider->Owner().Add<PointerTrigger>();
  }
  if (sliderTrigger) {
    downEntry_ = sliderTrigger->onPointerDown.Add(this, &TransportBar::OnSliderPointerDown);
    upEntry_ = sliderTrigger->onPointerUp.Add(this, &TransportBar::OnSliderPointerUp);
  }
  Listen(playToggle ? &playToggle->onValueChanged : nullptr, &TransportBar::OnPlayToggleValueChanged);
  currentUiCoroutine_.Stop();
  currentUiCoroutine_ = Start(Refresh());
}

void TransportBar::OnDisabled() {
  if (sliderTrigger) {
    sliderTrigger->onPointerDown.Remove(downEntry_);
    sliderTrigger->onPointerUp.Remove(upEntry_);
  }
  downEntry_ = upEntry_ = SubscriptionId::None;
  // Let go of a press that will never be released here: the next enable starts clean.
  if (slider && scrubbing_ != SubscriptionId::None) slider->onValueChanged.Remove(scrubbing_);
  scrubbing_ = SubscriptionId::None;
  isSliderPressed_ = false;
  currentUiCoroutine_.Stop();
}

Routine TransportBar::Refresh() {
  while (IsActiveAndEnabled()) {
    if (playToggle && !isSliderPressed_ && !IsSettling() && playToggle->IsOn() != IsPlaying()) {
      playToggle->SetIsOn(IsPlaying());
    }
    if (slider && !isSliderPressed_ && !IsSettling()) {
      if (const std::optional<double> progress = FollowedProgress())
        slider->SetValueWithoutNotify(static_cast<float>(*progress));
    }
    WriteLabels();
    co_await NextFrame();
  }
}

void TransportBar::WriteLabels() {
  const double speed = LabelSpeed();
  // At speed 0 nothing moves: the labels then show timeline time.
  const double factor = speed != 0 ? 1 / speed : 1;
  const std::string current = FormatDuration(ScaleTime(CurrentTimeTS(), factor), timeFormat);
  const std::string total = FormatDuration(ScaleTime(TotalTimeTS(), factor), timeFormat);
  if (currentTimeText) currentTimeText->SetText(current);
  if (tmCurrentTimeText) tmCurrentTimeText->SetText(current);
  if (totalTimeText) totalTimeText->SetText(total);
  if (tmTotalTimeText) tmTotalTimeText->SetText(total);
}

}  // namespace veltora
