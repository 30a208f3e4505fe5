/*
 * Plays clips from a list by name and keeps one `Run` of time and flags for each, matched by
 * index. `Play`, `PlayDefault` and `SetTime` only change those runs and call `Wake`; the objects
 * move later, when `Advance` blends and writes in the animation phase. `Advance` ends its own
 * subscription once nothing plays, so whatever gives it new work has to call `Wake`.
 */
#include "engine/animation/clip_player.h"

#include <cmath>

#include "engine/core/type_builder.h"
#include "engine/scene/application.h"

namespace veltora {
namespace {

float LengthOf(const ClipPlayer::NamedClip& clip) { return clip.clip ? clip.clip->Duration() : 0; }

}  // namespace

void ClipPlayer::NamedClip::Describe(TypeBuilder<NamedClip>& type) {
  type.Fields(FIELD(name), FIELD(clip), FIELD(loop), FIELD(speed));
  type.Shorthand("clip");
}

void ClipPlayer::Describe(TypeBuilder<ClipPlayer>& type) {
  type.Fields(FIELD(clips), FIELD(playAutomatically));
  type.Operations(OPERATION(Play), OPERATION(PlayDefault), OPERATION(Stop), OPERATION(SetTime));
}

void ClipPlayer::OnEnabled() {
  runs_.assign(clips.size(), {});
  if (playAutomatically && !clips.empty()) PlayDefault();
}

// The times are lost here, so enabling starts from zero. Resetting `updates_` lets the next `Wake`
// subscribe again.
void ClipPlayer::OnDisabled() {
  runs_.clear();
  updates_ = SubscriptionId::None;
}

void ClipPlayer::Wake() {
  // Subscribes at most once, or a clip would advance several times a frame, and not at all while
  // the component is disabled.
  if (updates_ == SubscriptionId::None && IsActiveAndEnabled())
    updates_ = Listen(App().At(Phase::Animation), &ClipPlayer::Advance);
}

const ClipPlayer::NamedClip* ClipPlayer::Find(const std::string& name) const {
  for (const NamedClip& clip : clips) {
    // The first match in list order wins. The result points into `clips`, and callers subtract
    // `clips.data()` from it to get the index.
    if (clip.name == name || (clip.name.empty() && clip.clip && clip.clip->name == name)) return &clip;
  }
  return nullptr;
}

ClipPlayer::Run* ClipPlayer::RunOf(const std::string& name) {
  const NamedClip* clip = Find(name);
  if (!clip) {
    LogWarning("{}: there is no clip \"{}\"", ObjectPath(), name);
    return nullptr;
  }
  // `clips` is public and may have grown or shrunk since the last call; new entries get a fresh
  // run at time 0.
  runs_.resize(clips.size());
  return &runs_[clip - clips.data()];
}

void ClipPlayer::Play(const std::string& name) {
  Run* run = RunOf(name);
  if (!run) return;
  const NamedClip& clip = clips[run - runs_.data()];
  // The others stop but keep their time, so playing one of them later resumes it.
  for (Run& other : runs_) other.playing = false;
  if (!clip.loop && run->time >= LengthOf(clip)) run->time = 0;
  // `needsPose` makes the next step show the clip at its present time before time moves on, so the
  // first frame is not skipped.
  run->playing = run->needsPose = true;
  Wake();
}

void ClipPlayer::PlayDefault() {
  if (clips.empty()) return LogWarning("{}: there is no clip to play", ObjectPath());
  runs_.resize(clips.size());
  for (Run& run : runs_) run.playing = false;
  runs_.front() = {.playing = true, .needsPose = true};
  Wake();
}

void ClipPlayer::Stop() {
  // The subscription stays for now; the next `Advance` finds nothing playing and removes it.
  for (Run& run : runs_) run = {};
}

bool ClipPlayer::IsPlaying(const std::string& name) const {
  for (std::size_t i = 0; i < runs_.size() && i < clips.size(); ++i) {
    // Compares addresses and not names, so of two clips with the same name only the one that
    // `Find` returns counts.
    if (runs_[i].playing && (name.empty() || &clips[i] == Find(name))) return true;
  }
  return false;
}

float ClipPlayer::Length(const std::string& name) const {
  const NamedClip* clip = name.empty() ? (clips.empty() ? nullptr : &clips.front()) : Find(name);
  return clip ? LengthOf(*clip) : 0;
}

float ClipPlayer::Time(const std::string& name) const {
  const NamedClip* clip = Find(name);
  const auto index = static_cast<std::size_t>(clip ? clip - clips.data() : 0);
  return clip && index < runs_.size() ? static_cast<float>(runs_[index].time) : 0;
}

void ClipPlayer::SetTime(const std::string& name, float seconds) {
  if (Run* run = RunOf(name)) {
    run->time = std::isfinite(seconds) ? std::max(seconds, 0.f) : 0;
    run->needsPose = true;
    Wake();
  }
}

void ClipPlayer::Advance() {
  runs_.resize(clips.size());
  for (std::size_t i = 0; i < clips.size(); ++i) {
    const NamedClip& clip = clips[i];
    Run& run = runs_[i];
    const float length = LengthOf(clip);
    // The two checks share one flag. A playing clip with the flag set is posed without advancing;
    // a stopped one is posed once, after `SetTime`, and then skipped.
    if (run.playing && !std::exchange(run.needsPose, false)) run.time += Clock().Delta() * clip.speed;
    if (!run.playing && !std::exchange(run.needsPose, false)) continue;
    // Only the flag changes here, so the clip is still posed at its end in this step. A clip of
    // length 0 is posed once and stops.
    if (!clip.loop && run.time >= length) run.playing = false;
    // In a loop of 2 seconds, a time of 5 gives 1 and -0.5 gives 1.5. The length check keeps an
    // empty loop from dividing by zero.
    const double time = clip.loop && length > 0 ? run.time - std::floor(run.time / length) * length
                                                : Clamp<double>(run.time, 0, length);
    if (clip.clip) pose_.Blend(Owner(), *clip.clip, static_cast<float>(time), 1);
  }
  pose_.Write();
  // One that has nothing to play costs nothing from frame to frame.
  if (!IsPlaying()) App().At(Phase::Animation).Remove(std::exchange(updates_, SubscriptionId::None));
}

}  // namespace veltora
