/*
 * Moves a clock through a timeline and applies the instant it reaches: poses, activation, then
 * sounds. Play subscribes Advance to the animation phase; each step moves time_, settles what
 * happens at the end and calls Show, which finds each track's object and finishes with Sound. The
 * voices and the speed live in graph_, which Play, Pause and SetGraphSpeed build when there is
 * none and Stop discards. moved_ tells Sound that the time has jumped, so that running voices are
 * sought and finished ones may start again.
 */
#include "engine/playback/timeline_director.h"

#include "engine/core/type_builder.h"
#include "engine/scene/application.h"

namespace veltora {
namespace {

/// Sounds drift from the timeline by less than this without being moved.
constexpr double kSoundSlack = 0.05;

template <class Clip>
bool Covers(const Clip& clip, double time) {
  // The end is exclusive, so of two adjoining clips only the later covers the shared instant: one
  // from 0 for 2 seconds covers 1.99 but not 2. Callers test `clip.clip` first, as a duration of 0
  // or less is taken from the clip's length.
  return time >= clip.start && time < clip.start + clip.Duration();
}

/// The clip that poses at `time`: the one covering it, else the last one before, else the first.
const AnimationTimelineTrack::Clip* PosingClip(const AnimationTimelineTrack& track, double time) {
  const AnimationTimelineTrack::Clip *before = nullptr, *first = nullptr;
  for (const auto& clip : track.clips) {
    if (!clip.clip) continue;
    if (Covers(clip, time)) return &clip;
    // With clips at 0 to 1 and 3 to 4, time 2 gives the first of them. Of two that start together,
    // the one listed later wins here, while among covering clips the one listed first does.
    if (clip.start <= time && (!before || clip.start >= before->start)) before = &clip;
    if (!first || clip.start < first->start) first = &clip;
  }
  return before ? before : first;
}

}  // namespace

void TimelineDirector::Binding::Describe(TypeBuilder<Binding>& type) { type.Fields(FIELD(track), FIELD(target)); }

void TimelineDirector::Describe(TypeBuilder<TimelineDirector>& type) {
  type.Fields(FIELD(timeline), FIELD(playOnAwake), FIELD(extrapolationMode), FIELD(initialTime), FIELD(bindings),
              FIELD(played), FIELD(paused), FIELD(stopped));
  type.Properties(PROPERTY(Time), PROPERTY(GraphSpeed));
  type.Operations(OPERATION(Play), OPERATION(Pause), OPERATION(Stop), OPERATION(Evaluate), OPERATION(RebuildGraph));
}

void TimelineDirector::OnEnabled() {
  time_ = initialTime;
  if (playOnAwake && timeline) Play();
}

void TimelineDirector::Play() {
  if (!timeline) return LogWarning("{}: there is no timeline to play", ObjectPath());
  if (!IsActiveAndEnabled()) return LogWarning("{}: a timeline plays only on an active object", ObjectPath());
  if (!graph_) RebuildGraph();
  // A director that does not play costs nothing from frame to frame.
  if (updates_ == SubscriptionId::None) updates_ = Listen(App().At(Phase::Animation), &TimelineDirector::Advance);
  // A second Play while playing raises nothing; `played` marks only the change from paused to
  // playing.
  if (std::exchange(isPlaying_, true)) return;
  moved_ = true;
  played.Raise();
}

void TimelineDirector::Pause() {
  // Pausing a stopped director gives it a graph too, so a later Stop raises `stopped`.
  if (!graph_) RebuildGraph();
  isPlaying_ = false;
  StopUpdates();
  // This ends the voices and clears their entries, so a resumed timeline starts them anew at the
  // offset that time_ gives.
  Sound(false);
  paused.Raise();
}

void TimelineDirector::Stop() {
  const bool wasRunning = graph_.has_value();
  // The voice ids are in the graph, so the sounds must end before it is discarded.
  StopSounds();
  graph_.reset();
  isPlaying_ = false;
  StopUpdates();
  time_ = initialTime;
  // Raised last, when the state is already that of a stopped director, and only if there was a
  // graph: a second Stop is silent.
  if (wasRunning) stopped.Raise();
}

void TimelineDirector::StopUpdates() {
  if (updates_ != SubscriptionId::None)
    App().At(Phase::Animation).Remove(std::exchange(updates_, SubscriptionId::None));
}

void TimelineDirector::RebuildGraph() {
  StopSounds();
  // A new graph also puts the speed back to 1.
  graph_ = Graph{};
  if (timeline) {
    for (const AudioTimelineTrack& track : timeline->audioTracks) graph_->voices.emplace_back(track.clips.size());
  }
  poses_.clear();
  moved_ = true;
}

void TimelineDirector::SetGraphSpeed(double speed) {
  if (!graph_) RebuildGraph();
  graph_->speed = std::isfinite(speed) ? speed : 0;  // NOLINT(bugprone-unchecked-optional-access): rebuilt above
}

void TimelineDirector::SetTime(double seconds) {
  time_ = std::isfinite(seconds) ? Clamp(seconds, 0.0, Duration()) : 0;
  // timeSet_ makes the next Advance show this very time instead of adding the frame's delta to it
  // first.
  moved_ = timeSet_ = true;
}

// Passing false silences the voices and clears their entries; while playing, the next Advance
// starts them again.
void TimelineDirector::Evaluate() { Show(false); }

void TimelineDirector::Advance() {
  if (!isPlaying_ || !timeline || !graph_) return;
  if (!std::exchange(timeSet_, false)) time_ += Clock().Delta() * graph_->speed;
  const double duration = Duration();
  if (time_ >= duration) {
    switch (extrapolationMode) {
      case WrapMode::Hold:
        time_ = duration;
        break;
      case WrapMode::Loop:
        // Keeps the overshoot: with a duration of 10, a time of 10.25 goes on from 0.25.
        time_ = duration > 0 ? std::fmod(time_, duration) : 0;
        moved_ = true;
        break;
      case WrapMode::None:
        time_ = duration;
        // The last instant must be shown before Stop, which puts time_ back to `initialTime` and
        // leaves the objects as they are.
        Show(false);
        return Stop();
    }
  }
  // A negative speed can run the time below 0; it then stays at 0, still playing.
  time_ = std::max(time_, 0.0);
  Show(true);
  moved_ = false;
}

SceneObject* TimelineDirector::Target(const std::string& track, const std::string& path) const {
  for (const Binding& binding : bindings) {
    // The first binding with the track's name decides, whatever its target; the path is not tried
    // after it. A track without a name is found by its path alone.
    if (binding.track == track && !track.empty()) return binding.target.Get();
  }
  return path.empty() ? &Owner() : Owner().FindChild(path).Get();
}

void TimelineDirector::Show(bool sounds) {
  if (!timeline) return;
  const Ref<Timeline> shown = timeline;  // Activating objects runs their code, which may change the field.
  poses_.resize(shown->animationTracks.size());
  for (std::size_t i = 0; i < shown->animationTracks.size(); ++i) {
    const AnimationTimelineTrack& track = shown->animationTracks[i];
    SceneObject* target = Target(track.name, track.path);
    const AnimationTimelineTrack::Clip* clip = PosingClip(track, time_);
    if (!target || !clip) continue;
    // For a clip at 2 for 3 seconds with clipIn 1 and speed 2, time 4 samples 1 + 2 * 2 = 5, and
    // any time from 5 on holds 1 + 3 * 2 = 7.
    const double elapsed = Clamp(time_ - clip->start, 0.0, clip->Duration());
    poses_[i].Blend(*target, *clip->clip, static_cast<float>(clip->clipIn + elapsed * clip->speed), 1);
    poses_[i].Write();
  }
  // Held at the end, the timeline shows what its last instant showed: a span that runs to the end stays on.
  const double end = shown->Duration();
  const bool held = extrapolationMode == WrapMode::Hold && time_ >= end;
  for (const ActivationTimelineTrack& track : shown->activationTracks) {
    const bool active = std::ranges::any_of(track.spans, [&](const TimelineSpan& span) {
      return span.Covers(time_) || (held && span.duration > 0 && span.start < end && span.start + span.duration >= end);
    });
    if (SceneObject* target = Target(track.name, track.path)) target->SetActive(active);
  }
  // isPlaying_ is read only now, since code run by SetActive may have paused or stopped the
  // director.
  Sound(sounds && isPlaying_);
}

void TimelineDirector::Sound(bool playing) {
  if (!graph_ || !timeline) return;
  const std::vector<AudioTimelineTrack>& tracks = timeline->audioTracks;
  // Both sizes bound the loops, because the graph's voices were counted when it was built and
  // `timeline` may have changed since.
  for (std::size_t i = 0; i < tracks.size() && i < graph_->voices.size(); ++i) {
    const SceneObject* target = Target(tracks[i].name, tracks[i].path);
    for (std::size_t j = 0; j < tracks[i].clips.size() && j < graph_->voices[i].size(); ++j) {
      const AudioTimelineTrack::Clip& clip = tracks[i].clips[j];
      Voice& voice = graph_->voices[i][j];
      if (!playing || !clip.clip || !Covers(clip, time_)) {
        if (AudioMixer* mixer = FindSlot<AudioMixer>()) mixer->Stop(voice.id);
        voice = {};
        continue;
      }
      AudioMixer& mixer = Slot<AudioMixer>();
      const double offset = clip.clipIn + (time_ - clip.start);
      const VoiceSettings settings{.gain = Vec2(Clamp01(clip.volume)),
                                   .pitch = static_cast<float>(graph_->speed),
                                   .group = target ? target->Id() : Owner().Id()};
      const std::optional<double> position = mixer.Position(voice.id);
      // A sound that ends before its span does is not started again, unless the time has jumped.
      if (!position && (!voice.started || moved_)) {
        voice = {mixer.Start(clip.clip->GetSound(), settings, offset), true};
      } else if (position) {
        if (moved_ && std::abs(*position - offset) > kSoundSlack) mixer.Seek(voice.id, offset);
        mixer.Adjust(voice.id, settings);
      }
    }
  }
}

// Leaves the voice entries as they are, so callers replace or discard the graph right after.
void TimelineDirector::StopSounds() {
  AudioMixer* mixer = FindSlot<AudioMixer>();
  if (!graph_ || !mixer) return;
  for (const std::vector<Voice>& clips : graph_->voices) {
    for (const Voice& voice : clips) mixer->Stop(voice.id);
  }
}

}  // namespace veltora
