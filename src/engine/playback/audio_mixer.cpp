#include "engine/playback/audio_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/scene/application.h"
#include "engine/system/invocation.h"

namespace veltora {
namespace {

constexpr float kHighestPitch = 8;
constexpr int kBufferFrames = 1024;

/// NaN gives 0.
float Limit(float value, float highest) { return value > 0 ? std::min(value, highest) : 0; }

VoiceSettings Limited(VoiceSettings settings) {
  settings.gain = {Limit(settings.gain.x, 1), Limit(settings.gain.y, 1)};
  settings.pitch = Limit(settings.pitch, kHighestPitch);
  return settings;
}

void FillDeviceBuffer(void* mixer, Uint8* buffer, int size) {
  static_cast<AudioMixer*>(mixer)->Mix({reinterpret_cast<float*>(buffer), size / sizeof(float)});
}

}  // namespace

void AudioMixer::Voice::MoveTo(double newFrame) {
  frame = std::isfinite(newFrame) ? std::max(newFrame, 0.0) : 0;
  if (settings.loop && HasEnded() && sound->Frames() > 0) frame = std::fmod(frame, sound->Frames());
}

void AudioMixer::Voice::Advance(double seconds) {
  if (!settings.paused && !HasEnded()) MoveTo(frame + seconds * sound->rate * settings.pitch);
}

Vec2 AudioMixer::Voice::Sample() const {
  const auto at = [&](std::size_t index) {
    const std::vector<float>& samples = sound->samples;
    return sound->stereo ? Vec2(samples[2 * index], samples[2 * index + 1]) : Vec2(samples[index]);
  };
  const auto index = static_cast<std::size_t>(frame);
  const std::size_t afterLast = settings.loop ? 0 : index;
  const std::size_t next = index + 1 < sound->Frames() ? index + 1 : afterLast;
  return LerpUnclamped(at(index), at(next), static_cast<float>(frame - static_cast<double>(index)));
}

void AudioMixer::Voice::AddTo(std::span<float> output) {
  if (settings.paused || settings.pitch == 0) return;
  const std::size_t frames = output.size() / 2;
  for (std::size_t i = 0; i < frames && !HasEnded(); ++i) {
    const float progress = static_cast<float>(i + 1) / static_cast<float>(frames);
    const Vec2 sample = Sample() * LerpUnclamped(heardGain, settings.gain, progress);
    output[2 * i] += sample.x;
    output[2 * i + 1] += sample.y;
    Advance(1.0 / kRate);
  }
  heardGain = settings.gain;
}

AudioMixer::AudioMixer() {
  App().At(Phase::Begin).Add(this, [this] { BeginFrame(); });
  if (!Slot<Invocation>().batchMode) OpenDevice();
}

AudioMixer::~AudioMixer() {
  if (!HasDevice()) return;
  SDL_CloseAudioDevice(device_);  // Waits for the audio thread, while the voices are still there.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioMixer::OpenDevice() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return LogInfo("Running without sound ({})", SDL_GetError());

  // The dummy driver plays nothing, and the frame clock keeps better time than it does.
  if (std::string_view(SDL_GetCurrentAudioDriver()) != "dummy") {
    SDL_AudioSpec format{};
    format.freq = kRate;
    format.format = AUDIO_F32SYS;
    format.channels = 2;
    format.samples = kBufferFrames;
    format.callback = FillDeviceBuffer;
    format.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, SDL_FALSE, &format, nullptr, 0);
    if (HasDevice()) return SDL_PauseAudioDevice(device_, SDL_FALSE);
    LogInfo("Running without sound ({})", SDL_GetError());
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioMixer::BeginFrame() {
  const std::scoped_lock lock(mutex_);
  if (!HasDevice()) {
    for (auto& [id, voice] : voices_) voice.Advance(Clock().UnscaledDelta());
  }
  std::erase_if(voices_, [](const auto& entry) { return entry.second.HasEnded(); });
}

VoiceId AudioMixer::Start(std::shared_ptr<const Sound> sound, const VoiceSettings& settings, double seconds) {
  if (!sound) return VoiceId::None;
  Voice voice{.sound = std::move(sound), .settings = Limited(settings)};
  voice.heardGain = voice.settings.gain;
  voice.MoveTo(seconds * voice.sound->rate);
  const VoiceId id{++lastId_};
  const std::scoped_lock lock(mutex_);
  voices_.emplace(id, std::move(voice));
  return id;
}

void AudioMixer::Adjust(VoiceId id, const VoiceSettings& settings) {
  const std::scoped_lock lock(mutex_);
  if (const auto found = voices_.find(id); found != voices_.end()) found->second.settings = Limited(settings);
}

void AudioMixer::Seek(VoiceId id, double seconds) {
  const std::scoped_lock lock(mutex_);
  const auto found = voices_.find(id);
  if (found == voices_.end() || found->second.HasEnded()) return;
  found->second.MoveTo(seconds * found->second.sound->rate);
}

void AudioMixer::Stop(VoiceId id) {
  const std::scoped_lock lock(mutex_);
  voices_.erase(id);
}

std::optional<double> AudioMixer::Position(VoiceId id) const {
  const std::scoped_lock lock(mutex_);
  const auto found = voices_.find(id);
  if (found == voices_.end() || found->second.HasEnded()) return std::nullopt;
  return found->second.frame / found->second.sound->rate;
}

void AudioMixer::Mix(std::span<float> output) {
  std::ranges::fill(output, 0.f);
  const std::scoped_lock lock(mutex_);
  for (auto& [id, voice] : voices_) voice.AddTo(output);
  for (float& sample : output) sample = Clamp(sample, -1, 1);
}

}  // namespace veltora
