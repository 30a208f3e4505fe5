/*
 * Lists the timeline's fields for content and works out how long it runs. Each kind of clip finds
 * its own length when none is set, and the timeline takes the latest end over its three kinds of
 * track.
 */
#include "engine/playback/timeline.h"

#include "engine/core/type_builder.h"

namespace veltora {

void TimelineSpan::Describe(TypeBuilder<TimelineSpan>& type) { type.Fields(FIELD(start), FIELD(duration)); }

// A positive `duration` is used as it stands, whatever the speed. Otherwise the rest of the clip
// after `clipIn` is divided by the speed: 10 seconds from 2 on at speed 2 last 4.
double AnimationTimelineTrack::Clip::Duration() const {
  if (duration > 0) return duration;
  const double length = clip ? clip->Duration() - clipIn : 0;
  // A speed of zero or less gives no length, and a `clipIn` past the clip's end gives zero.
  return speed > 0 ? std::max(length, 0.0) / speed : 0;
}

void AnimationTimelineTrack::Clip::Describe(TypeBuilder<Clip>& type) {
  type.Fields(FIELD(clip), FIELD(start), FIELD(duration), FIELD(clipIn), FIELD(speed));
}

void AnimationTimelineTrack::Describe(TypeBuilder<AnimationTimelineTrack>& type) {
  type.Fields(FIELD(name), FIELD(path), FIELD(clips));
}

void ActivationTimelineTrack::Describe(TypeBuilder<ActivationTimelineTrack>& type) {
  type.Fields(FIELD(name), FIELD(path), FIELD(spans));
}

// Sound has no speed here: 5 seconds with a `clipIn` of 1.5 last 3.5.
double AudioTimelineTrack::Clip::Duration() const {
  if (duration > 0) return duration;
  return clip ? std::max(static_cast<double>(clip->Length()) - clipIn, 0.0) : 0;
}

void AudioTimelineTrack::Clip::Describe(TypeBuilder<Clip>& type) {
  type.Fields(FIELD(clip), FIELD(start), FIELD(duration), FIELD(clipIn), FIELD(volume));
}

void AudioTimelineTrack::Describe(TypeBuilder<AudioTimelineTrack>& type) {
  type.Fields(FIELD(name), FIELD(path), FIELD(clips));
}

void Timeline::Describe(TypeBuilder<Timeline>& type) {
  type.Fields(FIELD(animationTracks), FIELD(activationTracks), FIELD(audioTracks));
}

// Gaps count and overlaps do not add up: spans of 3 seconds at 0 and 2 seconds at 5 give 7.
// Without clips or spans it is 0.
double Timeline::Duration() const {
  double end = 0;
  for (const AnimationTimelineTrack& track : animationTracks) {
    for (const auto& clip : track.clips) end = std::max(end, clip.start + clip.Duration());
  }
  for (const ActivationTimelineTrack& track : activationTracks) {
    for (const TimelineSpan& span : track.spans) end = std::max(end, span.start + span.duration);
  }
  for (const AudioTimelineTrack& track : audioTracks) {
    for (const auto& clip : track.clips) end = std::max(end, clip.start + clip.Duration());
  }
  return end;
}

}  // namespace veltora
