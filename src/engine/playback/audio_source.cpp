/*
 * Turns the fields of a source into voices of the mixer, which does the actual playing. Starting a
 * clip or a one-shot subscribes the source to the Layout phase, where each frame it forgets ended
 * voices and sends fresh gain, pitch and pause state to the rest. Once none is left it
 * unsubscribes. The owner's id is the group of its voices and of its filters, which is how the
 * mixer brings the two together.
 */
#include "engine/playback/audio_source.h"

#include "engine/core/type_builder.h"
#include "engine/render/components/camera.h"
#include "engine/scene/application.h"

namespace veltora {
namespace {

const SceneObject* FindEars() {
  for (const Ref<AudioListener>& listener : FindAll<AudioListener>()) {
    if (listener->IsActiveAndEnabled()) return &listener->Owner();
  }
  const Ref<Camera> camera = Camera::Main();
  return camera ? &camera->Owner() : nullptr;
}

// The side runs from -1 at the left to 1 at the right and lowers only the far ear. With a
// `minDistance` of 1, a sound 4 units straight to the right has side 1 and loudness 1/4, so the
// gain is (0, 0.25).
Vec2 GainAt(const SceneObject& ears, Vec3 position, float minDistance) {
  const Vec3 offset = position - ears.Position();
  const float distance = glm::length(offset);
  // The small floor keeps the divisions below from being by zero when the source sits on the ears
  // and `minDistance` is 0.
  const float reach = std::max({distance, minDistance, 1e-4f});
  // Inside `minDistance` the sound moves to the middle, so that passing through it does not flip sides.
  const float side = glm::dot(offset, ears.Right()) / reach;
  const float loudness = distance <= minDistance ? 1 : minDistance / reach;
  return Vec2(Clamp01(1 - side), Clamp01(1 + side)) * Clamp01(loudness);
}

}  // namespace

void AudioFilterComponent::OnEnabled() { Slot<AudioMixer>().AddFilter(Owner().Id(), *this); }

void AudioFilterComponent::OnDisabled() {
  if (AudioMixer* mixer = FindSlot<AudioMixer>()) mixer->RemoveFilter(*this);
}

void AudioSource::Describe(TypeBuilder<AudioSource>& type) {
  type.Fields(FIELD(clip), FIELD(playOnEnable), FIELD(loop), FIELD(volume), FIELD(mute), FIELD(pitch),
              FIELD(spatialBlend), FIELD(minDistance));
  type.Properties(PROPERTY(Time));
  type.Operations(OPERATION(Play), OPERATION(Pause), OPERATION(Stop),
                  OPERATION_AS("PlayOneShot", [](AudioSource& self, Ref<AudioClip> shot) { self.PlayOneShot(shot); }));
}

void AudioSource::OnEnabled() {
  if (playOnEnable) Play();
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) return;
  // Read before `SetPaused`, which clears `paused_`. A pause whose clip has ended or never began
  // does not count, so the clip starts.
  const bool resumes = paused_ && ClipPosition();
  SetPaused(false);
  if (resumes || !clip) return;
  AudioMixer& mixer = Slot<AudioMixer>();
  mixer.Stop(voice_);
  // The start time is used up here, so a second `Play` during the clip starts from 0.
  voice_ = mixer.Start(clip->GetSound(), {Gain(), pitch, loop, false, Owner().Id()}, std::exchange(startTime_, 0));
  Watch();
}

void AudioSource::Watch() {
  if (watching_ == SubscriptionId::None) watching_ = Listen(App().At(Phase::Layout), &AudioSource::UpdateVoices);
}

void AudioSource::Unwatch() {
  if (watching_ != SubscriptionId::None) App().At(Phase::Layout).Remove(std::exchange(watching_, SubscriptionId::None));
}

void AudioSource::Pause() { SetPaused(true); }

void AudioSource::Stop() {
  if (AudioMixer* mixer = FindSlot<AudioMixer>()) {
    mixer->Stop(voice_);
    for (const OneShot& shot : oneShots_) mixer->Stop(shot.voice);
  }
  voice_ = VoiceId::None;
  oneShots_.clear();
  startTime_ = 0;
  paused_ = false;
  Unwatch();
}

void AudioSource::PlayOneShot(const Ref<AudioClip>& shot, float volumeScale) {
  if (!shot || !IsActiveAndEnabled()) return;
  // A new shot has its own pause flag, unset, so it sounds during a pause; the next `Pause` holds
  // it too.
  oneShots_.push_back({Slot<AudioMixer>().Start(shot->GetSound(),
                                                {.gain = Gain() * volumeScale, .pitch = pitch, .group = Owner().Id()}),
                       volumeScale});
  Watch();
}

bool AudioSource::IsPlaying() const { return !paused_ && ClipPosition(); }

float AudioSource::Time() const { return static_cast<float>(ClipPosition().value_or(startTime_)); }

void AudioSource::SetTime(float seconds) {
  if (ClipPosition()) return Slot<AudioMixer>().Seek(voice_, seconds);
  startTime_ = seconds > 0 ? seconds : 0;
}

std::optional<double> AudioSource::ClipPosition() const {
  return voice_ == VoiceId::None ? std::nullopt : Slot<AudioMixer>().Position(voice_);
}

Vec2 AudioSource::Gain() const {
  const SceneObject* ears = spatialBlend > 0 ? FindEars() : nullptr;
  const Vec2 placed = ears ? GainAt(*ears, Owner().Position(), minDistance) : Vec2(1);
  // Muting only zeroes the gain, so the voice keeps its place moving.
  return mute ? Vec2(0) : Lerp(Vec2(1), placed, spatialBlend) * Clamp01(volume);
}

void AudioSource::SetPaused(bool paused) {
  paused_ = paused;
  for (OneShot& shot : oneShots_) shot.paused = paused;
  UpdateVoices();
}

void AudioSource::UpdateVoices() {
  if (!ClipPosition()) voice_ = VoiceId::None;
  AudioMixer* mixer = FindSlot<AudioMixer>();
  if (mixer) std::erase_if(oneShots_, [&](const OneShot& shot) { return !mixer->Position(shot.voice); });
  if (!mixer || (voice_ == VoiceId::None && oneShots_.empty())) {
    Unwatch();
    return;
  }
  const Vec2 gain = Gain();
  // With only one-shots left `voice_` is `None`, which the mixer ignores, as its ids begin at 1.
  mixer->Adjust(voice_, {gain, pitch, loop, paused_, Owner().Id()});
  for (const OneShot& shot : oneShots_)
    mixer->Adjust(shot.voice,
                  {.gain = gain * shot.volumeScale, .pitch = pitch, .paused = shot.paused, .group = Owner().Id()});
}

}  // namespace veltora
