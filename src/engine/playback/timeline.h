#pragma once

#include "engine/animation/animation_clip.h"
#include "engine/playback/audio_clip.h"

namespace veltora {

/// A span of a timeline, in seconds of timeline time.
struct TimelineSpan {
  double start = 0;
  double duration = 1;

  bool Covers(double time) const { return time >= start && time < start + duration; }
  static void Describe(TypeBuilder<TimelineSpan>& type);
};

/// Poses its object with clips, each from `start` for `duration` seconds (a duration of 0 or less: the clip's length
/// over its speed), beginning `clipIn` seconds into the clip. Between clips and after the last the pose of the clip
/// before holds; before the first, the first one's start.
struct AnimationTimelineTrack {
  struct Clip {
    Ref<AnimationClip> clip;
    double start = 0;
    double duration = 0;
    double clipIn = 0;
    float speed = 1;

    double Duration() const;
    static void Describe(TypeBuilder<Clip>& type);
  };

  std::string name;
  std::string path;  ///< The object posed, from the director's object; empty for that object itself.
  std::vector<Clip> clips;

  static void Describe(TypeBuilder<AnimationTimelineTrack>& type);
};

/// Makes its object active within its spans and inactive outside them.
struct ActivationTimelineTrack {
  std::string name;
  std::string path;
  std::vector<TimelineSpan> spans;

  static void Describe(TypeBuilder<ActivationTimelineTrack>& type);
};

/// Sounds while the timeline plays, through the mixer, heard like an audio source of the track's object.
struct AudioTimelineTrack {
  struct Clip {
    Ref<AudioClip> clip;
    double start = 0;
    double duration = 0;  ///< 0 or less: the clip's length.
    double clipIn = 0;
    float volume = 1;

    double Duration() const;
    static void Describe(TypeBuilder<Clip>& type);
  };

  std::string name;
  std::string path;
  std::vector<Clip> clips;

  static void Describe(TypeBuilder<AudioTimelineTrack>& type);
};

/// An authored sequence that a `TimelineDirector` plays on the objects below it.
class Timeline final : public Asset {
 public:
  std::vector<AnimationTimelineTrack> animationTracks;
  std::vector<ActivationTimelineTrack> activationTracks;
  std::vector<AudioTimelineTrack> audioTracks;

  /// Seconds, up to the end of the last span of any track.
  double Duration() const;

  static void Describe(TypeBuilder<Timeline>& type);
};

}  // namespace veltora
