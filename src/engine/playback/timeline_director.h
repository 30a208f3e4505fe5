#pragma once

#include "engine/animation/pose.h"
#include "engine/playback/audio_mixer.h"
#include "engine/playback/timeline.h"
#include "engine/scene/component.h"

namespace veltora {

/// Plays a timeline on its object and those below it, in scaled time. Playing or pausing builds its graph, the state
/// of one run, which holds the speed; stopping discards it.
class TimelineDirector final : public Component {
 public:
  enum class PlayState { Paused, Playing };
  /// What happens at the end: `Hold` stays on the last instant, playing; `None` stops.
  enum class WrapMode { Hold, Loop, None };
  /// Gives a track, by name, another object than the one its path names.
  struct Binding {
    std::string track;
    Ref<SceneObject> target;

    static void Describe(TypeBuilder<Binding>& type);
  };

  Ref<Timeline> timeline;
  bool playOnAwake = true;
  WrapMode extrapolationMode = WrapMode::None;
  double initialTime = 0;
  std::vector<Binding> bindings;

  EventHook<> played, paused, stopped;

  void Play();
  void Pause();
  /// Back to `initialTime`; sounds end, and objects keep the pose they have.
  void Stop();
  /// Shows the timeline's instant `Time()` at once.
  void Evaluate();
  /// A director that has been stopped is paused.
  PlayState State() const { return isPlaying_ ? PlayState::Playing : PlayState::Paused; }
  bool IsPlaying() const { return isPlaying_; }

  double Time() const { return time_; }
  /// Shown at the next animation step, or at once by `Evaluate`. Clamped to the timeline.
  void SetTime(double seconds);
  /// Seconds; 0 without a timeline.
  double Duration() const { return timeline ? timeline->Duration() : 0; }

  bool IsGraphValid() const { return graph_.has_value(); }
  void RebuildGraph();
  /// 1 without a graph.
  double GraphSpeed() const { return graph_ ? graph_->speed : 1; }
  /// Builds the graph first when there is none.
  void SetGraphSpeed(double speed);

  static void Describe(TypeBuilder<TimelineDirector>& type);

 private:
  struct Voice {
    VoiceId id = VoiceId::None;
    bool started = false;  ///< Since the clip's span was entered, or the time was set.
  };
  struct Graph {
    double speed = 1;
    std::vector<std::vector<Voice>> voices;  ///< One for each clip of each audio track.
  };

  void OnEnabled() override;
  void OnDisabled() override { Stop(); }
  void Advance();
  SceneObject* Target(const std::string& track, const std::string& path) const;
  void Show(bool sounds);
  void Sound(bool playing);
  void StopSounds();
  void StopUpdates();

  std::optional<Graph> graph_;
  std::vector<Pose> poses_;  ///< One for each animation track.
  double time_ = 0;
  bool isPlaying_ = false;
  bool moved_ = false;  ///< The time jumped since the last step: sounds move with it.
  bool timeSet_ = false;
  SubscriptionId updates_ =
      SubscriptionId::None;  ///< From outside since the last step, which then shows that very time.
};

}  // namespace veltora
