#pragma once

#include <functional>
#include <vector>

#include "media/video/transport_bar.h"

namespace veltora {

class Button;
class TimelineDirector;
class Toggle;

/// The transport bar of a timeline: play, scrub, step by seconds and set the speed. While paused the scene shows
/// whatever instant the bar moves to.
class TimelineUiController final : public TransportBar {
 public:
  Ref<TimelineDirector> playableDirector;
  bool scaleWithSpeed = false;  ///< Labels show real durations at the current speed.

  /// 1 while the director has no playback graph.
  double SpeedD() const;
  void SetSpeedD(double speed);
  /// Single precision, saturated at its largest value.
  float Speed() const;
  void SetSpeed(float speed) { SetSpeedD(speed); }
  /// Within 0 and the duration.
  void StepD(double stepTime);
  void Step(float stepTime) { StepD(stepTime); }

  static void Describe(TypeBuilder<TimelineUiController>& type);

 private:
  bool IsPlaying() const override;
  void SetPlaying(bool playing) override;
  double Time() const override;
  double Length() const override;
  void Seek(double seconds) override;
  double LabelSpeed() const override { return scaleWithSpeed ? Speed() : 1; }
};

/// Buttons that jump a timeline to the start of their phase, and toggles that show, every frame, whether the
/// timeline lies inside theirs.
class TimelineUiPhaseBtnController final : public Component {
 public:
  struct APhaseBtn {
    Ref<SceneObject> uiTarget;  ///< Holds the button and the toggle, or they lie below it.
    Ref<Button> button;
    Ref<Toggle> toggle;
    float startTime = 0;

    virtual ~APhaseBtn() = default;
    virtual bool InRange(float frame) const = 0;
    bool State() const;
    void SetState(bool on);
    void Register(TimelineUiPhaseBtnController& owner, std::function<void(APhaseBtn&)> clickAction);
    void Unregister();
    void OnButtonClick();

   private:
    std::function<void(APhaseBtn&)> clickAction_;
    SubscriptionId click_ = SubscriptionId::None;
  };
  struct RangePhaseBtn final : APhaseBtn {
    float endTime = 0;
    bool InRange(float frame) const override { return startTime <= frame && frame < endTime; }
    static void Describe(TypeBuilder<RangePhaseBtn>& type);
  };
  struct DurationPhaseBtn final : APhaseBtn {
    float duration = 0;
    bool InRange(float frame) const override { return startTime <= frame && frame < startTime + duration; }
    static void Describe(TypeBuilder<DurationPhaseBtn>& type);
  };

  Ref<TimelineDirector> playableDirector;
  std::vector<RangePhaseBtn> rangePhaseBtns;
  std::vector<DurationPhaseBtn> durationPhaseBtns;

  void OnItemClick(APhaseBtn& aPhaseBtn) { SetCurrentTimeD(aPhaseBtn.startTime); }
  double CurrentTimeD() const;
  /// A paused timeline shows the new instant at once.
  void SetCurrentTimeD(double seconds);
  float CurrentTime() const { return static_cast<float>(CurrentTimeD()); }
  void SetCurrentTime(float seconds) { SetCurrentTimeD(seconds); }
  bool Play() const;
  void SetPlay(bool play);
  bool Pause() const { return !Play(); }
  void SetPause(bool pause) { SetPlay(!pause); }

  static void Describe(TypeBuilder<TimelineUiPhaseBtnController>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  Routine Refresh();
  std::vector<APhaseBtn*> Phases();
  void OnPhaseClick(const Ref<Button>& clicked);

  RoutineHandle currentUiCoroutine_;
};

/// Moves a director to `seconds`; a paused one shows that instant at once.
void SeekTimeline(TimelineDirector& director, double seconds);

}  // namespace veltora
