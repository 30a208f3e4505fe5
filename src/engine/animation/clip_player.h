#pragma once

#include "engine/animation/pose.h"
#include "engine/scene/component.h"

namespace veltora {

/// Plays named clips on its object and those below it, without a state machine. Each clip keeps its own time; those
/// that play are mixed in list order, so a later one overrides an earlier one. An unknown name is logged and changes
/// nothing.
class ClipPlayer final : public Component {
 public:
  struct NamedClip {
    std::string name;  ///< Empty: the clip's own name.
    Ref<AnimationClip> clip;
    bool loop = false;
    float speed = 1;

    static void Describe(TypeBuilder<NamedClip>& type);
  };

  std::vector<NamedClip> clips;
  bool playAutomatically = true;  ///< Plays the first clip from its start whenever the component is enabled.

  /// Starts `name` from where its time stands, and stops the others. A clip that reached its end starts again.
  void Play(const std::string& name);
  /// The first clip.
  void PlayDefault();
  /// Stops every clip and rewinds it; the objects keep their last pose.
  void Stop();
  /// Whether `name` plays; empty: whether any clip plays.
  bool IsPlaying(const std::string& name = {}) const;
  /// Seconds; 0 for an unknown clip. Empty: the first clip.
  float Length(const std::string& name = {}) const;
  float Time(const std::string& name) const;
  /// Poses the objects at this time at the next animation step, playing or not.
  void SetTime(const std::string& name, float seconds);

  static void Describe(TypeBuilder<ClipPlayer>& type);

 private:
  struct Run {
    /// Double, since a looping clip's time grows for as long as it plays: in a float it would move in ever coarser
    /// steps, and stand still after a few days.
    double time = 0;
    bool playing = false;
    bool needsPose = false;
  };

  void OnEnabled() override;
  void OnDisabled() override;
  const NamedClip* Find(const std::string& name) const;
  Run* RunOf(const std::string& name);
  void Advance();
  void Wake();

  std::vector<Run> runs_;  ///< One for each clip.
  Pose pose_;
  SubscriptionId updates_ = SubscriptionId::None;
};

}  // namespace veltora
