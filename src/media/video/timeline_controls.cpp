#include "media/video/timeline_controls.h"

#include <algorithm>
#include <limits>

#include "engine/core/type_builder.h"
#include "engine/playback/timeline_director.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"

namespace veltora {

void SeekTimeline(TimelineDirector& director, double seconds) {
  if (seconds == director.Time()) return;
  director.SetTime(seconds);
  if (!director.IsPlaying()) director.Evaluate();
}

void TimelineUiController::Describe(TypeBuilder<TimelineUiController>& type) {
  type.Base<TransportBar>();
  type.Fields(FIELD(playableDirector), FIELD(scaleWithSpeed));
  type.Properties(PROPERTY(SpeedD), PROPERTY(Speed));
  type.Operations(OPERATION(StepD), OPERATION(Step));
}

bool TimelineUiController::IsPlaying() const { return playableDirector->IsPlaying(); }

void TimelineUiController::SetPlaying(bool playing) {
  if (playing) {
    // Played again from its end, a timeline starts over; a slider let go at the end leaves it there.
    const double length = Length();
    if (!IsSliderPressed() && length > 0 && Time() >= length) Seek(0);
    playableDirector->Play();
  } else {
    playableDirector->Pause();
  }
}

double TimelineUiController::Time() const { return playableDirector->Time(); }

double TimelineUiController::Length() const { return playableDirector->Duration(); }

void TimelineUiController::Seek(double seconds) { SeekTimeline(*playableDirector, seconds); }

double TimelineUiController::SpeedD() const {
  return playableDirector->IsGraphValid() ? playableDirector->GraphSpeed() : 1;
}

float TimelineUiController::Speed() const {
  constexpr double kLargest = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(SpeedD(), -kLargest, kLargest));
}

void TimelineUiController::SetSpeedD(double speed) {
  if (!playableDirector->IsGraphValid()) playableDirector->RebuildGraph();
  playableDirector->SetGraphSpeed(speed);
}

void TimelineUiController::StepD(double stepTime) {
  SetCurrentTimeD(std::clamp(playableDirector->Time() + stepTime, 0.0, std::max(0.0, Length())));
}

bool TimelineUiPhaseBtnController::APhaseBtn::State() const { return toggle && toggle->IsOn(); }

void TimelineUiPhaseBtnController::APhaseBtn::SetState(bool on) {
  if (toggle) toggle->SetIsOn(on);
}

void TimelineUiPhaseBtnController::APhaseBtn::Register(TimelineUiPhaseBtnController& owner,
                                                       std::function<void(APhaseBtn&)> clickAction) {
  button = uiTarget ? uiTarget->GetInChildren<Button>(Search::WithInactive) : nullptr;
  toggle = uiTarget ? uiTarget->GetInChildren<Toggle>(Search::WithInactive) : nullptr;
  clickAction_ = std::move(clickAction);
  // The click finds its record again: the lists may have been replaced, and their records moved, since.
  if (button) click_ = button->onClick.Add(&owner, [&owner, clicked = button] { owner.OnPhaseClick(clicked); });
}

void TimelineUiPhaseBtnController::APhaseBtn::Unregister() {
  if (button) button->onClick.Remove(click_);
  click_ = SubscriptionId::None;
  clickAction_ = nullptr;
}

void TimelineUiPhaseBtnController::APhaseBtn::OnButtonClick() {
  if (clickAction_) clickAction_(*this);
}

void TimelineUiPhaseBtnController::RangePhaseBtn::Describe(TypeBuilder<RangePhaseBtn>& type) {
  type.Fields(FIELD(uiTarget), FIELD(startTime), FIELD(endTime));
}

void TimelineUiPhaseBtnController::DurationPhaseBtn::Describe(TypeBuilder<DurationPhaseBtn>& type) {
  type.Fields(FIELD(uiTarget), FIELD(startTime), FIELD(duration));
}

void TimelineUiPhaseBtnController::Describe(TypeBuilder<TimelineUiPhaseBtnController>& type) {
  type.Fields(FIELD(playableDirector), FIELD(rangePhaseBtns), FIELD(durationPhaseBtns));
  type.Properties(PROPERTY(CurrentTimeD), PROPERTY(CurrentTime), PROPERTY(Play), PROPERTY(Pause));
}

double TimelineUiPhaseBtnController::CurrentTimeD() const { return playableDirector->Time(); }

void TimelineUiPhaseBtnController::SetCurrentTimeD(double seconds) { SeekTimeline(*playableDirector, seconds); }

bool TimelineUiPhaseBtnController::Play() const { return playableDirector->IsPlaying(); }

void TimelineUiPhaseBtnController::SetPlay(bool play) {
  if (play) {
    playableDirector->Play();
  } else {
    playableDirector->Pause();
  }
}

void TimelineUiPhaseBtnController::OnPhaseClick(const Ref<Button>& clicked) {
  for (APhaseBtn* phase : Phases()) {
    if (phase->button == clicked) {
      phase->OnButtonClick();
      return;
    }
  }
}

std::vector<TimelineUiPhaseBtnController::APhaseBtn*> TimelineUiPhaseBtnController::Phases() {
  std::vector<APhaseBtn*> phases;
  phases.reserve(rangePhaseBtns.size() + durationPhaseBtns.size());
  for (RangePhaseBtn& phase : rangePhaseBtns) phases.push_back(&phase);
  for (DurationPhaseBtn& phase : durationPhaseBtns) phases.push_back(&phase);
  return phases;
}

void TimelineUiPhaseBtnController::OnEnabled() {
  for (APhaseBtn* phase : Phases()) phase->Register(*this, [this](APhaseBtn& clicked) { OnItemClick(clicked); });
  currentUiCoroutine_.Stop();
  currentUiCoroutine_ = Start(Refresh());
}

void TimelineUiPhaseBtnController::OnDisabled() {
  for (APhaseBtn* phase : Phases()) phase->Unregister();
  currentUiCoroutine_.Stop();
}

Routine TimelineUiPhaseBtnController::Refresh() {
  while (IsActiveAndEnabled()) {
    const auto time = static_cast<float>(playableDirector->Time());
    for (APhaseBtn* phase : Phases()) phase->SetState(phase->InRange(time));
    co_await NextFrame();
  }
}

}  // namespace veltora
