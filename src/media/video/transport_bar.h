#pragma once

#include <optional>
#include <string>

#include "engine/core/signal.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"

namespace veltora {

class Label;
class PointerTrigger;
class RichLabel;
class Slider;
class Toggle;

/// A play toggle, a seek slider that scrubs while it is held, and the current and total times, refreshed every
/// frame. What it plays is a film or a timeline; those say how to play, pause and seek.
class TransportBar : public Component {
 public:
  Ref<Toggle> playToggle;
  Ref<Slider> slider;  ///< A fraction 0 to 1 of the length.
  Ref<Label> currentTimeText, totalTimeText;
  Ref<RichLabel> tmCurrentTimeText, tmTotalTimeText;
  std::string timeFormat = "mm\\:ss";
  Ref<PointerTrigger> sliderTrigger;  ///< Found or added on the slider when none is given.

  bool Pause() const { return !Play(); }
  void SetPause(bool pause) { SetPlay(!pause); }
  bool Play() const { return IsPlaying(); }
  void SetPlay(bool play);
  double CurrentTimeD() const { return Time(); }
  void SetCurrentTimeD(double seconds);
  double TotalTimeD() const { return Length(); }
  float CurrentTime() const { return static_cast<float>(CurrentTimeD()); }
  void SetCurrentTime(float seconds) { SetCurrentTimeD(seconds); }
  float TotalTime() const { return static_cast<float>(TotalTimeD()); }
  double CurrentProgress() const;
  void SetCurrentProgress(double progress) { SetCurrentTimeD(TotalTimeD() * progress); }
  /// While the slider is held, the time under its thumb.
  double CurrentTimeTS() const;
  double TotalTimeTS() const { return TotalTimeD(); }

  void SetProgress(float p) { SetCurrentProgress(p); }
  void OnSliderPointerDown();
  void OnSliderPointerUp();
  void OnPlayToggleValueChanged(bool playMode);

  bool IsSliderPressed() const { return isSliderPressed_; }

  static void Describe(TypeBuilder<TransportBar>& type);

 protected:
  virtual bool IsPlaying() const = 0;
  virtual void SetPlaying(bool playing) = 0;
  virtual double Time() const = 0;
  virtual double Length() const = 0;
  virtual void Seek(double seconds) = 0;
  /// Whether the controls should leave the player alone for now.
  virtual bool IsSettling() const { return false; }
  /// Where the slider follows the player to; none leaves it alone.
  virtual std::optional<double> FollowedProgress() const { return CurrentProgress(); }
  /// Labels show durations divided by this.
  virtual double LabelSpeed() const { return 1; }
  /// After the slider has let go of the value changes; `isSliderPressed` is still set.
  virtual void OnReleased() { SetPlay(previousPlayerState_); }

  void OnEnabled() override;
  void OnDisabled() override;

  bool previousPlayerState_ = false;

 private:
  Routine Refresh();
  void WriteLabels();

  bool isSliderPressed_ = false;
  SubscriptionId downEntry_ = SubscriptionId::None, upEntry_ = SubscriptionId::None;
  SubscriptionId scrubbing_ = SubscriptionId::None;
  RoutineHandle currentUiCoroutine_;
};

}  // namespace veltora
