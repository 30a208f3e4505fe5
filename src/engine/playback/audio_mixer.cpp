#include "engine/playback/audio_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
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

}  // namespace

void AudioMixer::FillDeviceBuffer(void* mixer, std::uint8_t* buffer, int size) {
  static_cast<AudioMixer*>(mixer)->Mix(
      {reinterpret_cast<float*>(buffer), static_cast<std::size_t>(size) / sizeof(float)}, true);
}

bool AudioMixer::Voice::HasEnded() const {
  if (faded) return true;
  return stream ? stream->HasEnded() : frame >= static_cast<double>(sound->Frames());
}

double AudioMixer::Voice::Seconds() const {
  return stream ? static_cast<double>(stream->Position()) / kRate : frame / sound->rate;
}

void AudioMixer::Voice::MoveTo(double newFrame) {
  frame = std::isfinite(newFrame) ? std::max(newFrame, 0.0) : 0;
  if (!stream && settings.loop && HasEnded() && sound->Frames() > 0) frame = std::fmod(frame, sound->Frames());
}

void AudioMixer::Voice::Advance(double seconds, bool evenPaused) {
  if ((settings.paused && !evenPaused) || HasEnded()) return;
  if (!stream) return MoveTo(frame + seconds * sound->rate * settings.pitch);
  // Whole frames are dropped; the fraction waits for the next frame.
  frame += seconds * kRate;
  const double whole = std::floor(frame);
  stream->Skip(static_cast<std::size_t>(std::max(whole, 0.0)));
  frame -= whole;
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

void AudioMixer::Voice::Render(std::span<float> block, bool fade) {
  std::ranges::fill(block, 0.f);
  // A film's sound is left out: what its voice takes moves the film's clock on.
  const bool fades = fade && !stream;
  const bool leaving = settings.paused || stopping;
  const bool fadesOut = fades && leaving && heardGain != Vec2(0) && settings.pitch > 0;
  if (!fadesOut && (leaving || (!stream && settings.pitch == 0))) {
    if (fades && leaving) heardGain = Vec2(0);
    faded = stopping;
    return;
  }
  const Vec2 wanted = fadesOut ? Vec2(0) : settings.gain;
  const std::size_t frames = block.size() / 2;
  const auto gainAt = [&](std::size_t i) {
    return LerpUnclamped(heardGain, wanted, static_cast<float>(i + 1) / static_cast<float>(frames));
  };
  if (stream) {
    stream->Read(block);
    for (std::size_t i = 0; i < frames; ++i) {
      const Vec2 gain = gainAt(i);
      block[2 * i] *= gain.x;
      block[2 * i + 1] *= gain.y;
    }
  } else {
    // What a pause fades out is heard ahead of the clip's place: it goes on again from where it paused, and a clip
    // paused near its end keeps its place instead of ending.
    const double pausedAt = frame;
    for (std::size_t i = 0; i < frames && !HasEnded(); ++i) {
      const Vec2 sample = Sample() * gainAt(i);
      block[2 * i] = sample.x;
      block[2 * i + 1] = sample.y;
      Advance(1.0 / kRate, fadesOut);
    }
    if (fadesOut && !stopping) frame = pausedAt;
  }
  heardGain = wanted;
  faded = stopping;
}

void AudioMixerSnapshot::Describe(TypeBuilder<AudioMixerSnapshot>& type) {
  type.Fields(FIELD(volume));
  type.Operations(OPERATION(TransitionTo));
}

void AudioMixerSnapshot::TransitionTo(float seconds) { Slot<AudioMixer>().TransitionTo(*this, seconds); }

AudioMixer::AudioMixer() : voiceBlock_(std::size_t{2} * kBufferFrames), groupBlock_(std::size_t{2} * kBufferFrames) {
  App().At(Phase::Begin).Add(this, [this] { BeginFrame(); });
  if (!Slot<Invocation>().batchMode) OpenDevice();
}

AudioMixer::~AudioMixer() {
  if (opener_.joinable()) {
    opener_.join();
    device_ = device_ != 0 ? device_ : openedDevice_;
  }
  // Closing waits for the audio thread, while the voices are still there.
  if (HasDevice()) SDL_CloseAudioDevice(device_);
  if (soundStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioMixer::OpenDevice() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return LogInfo("Running without sound ({})", SDL_GetError());
  // The dummy driver plays nothing, and the frame clock keeps better time than it does.
  if (std::string_view(SDL_GetCurrentAudioDriver()) == "dummy") return SDL_QuitSubSystem(SDL_INIT_AUDIO);
  soundStarted_ = true;
  if (!StartDevice()) LogInfo("Running without sound ({})", SDL_GetError());
}

std::uint32_t AudioMixer::OpenDeviceNow() {
  SDL_AudioSpec format{};
  format.freq = kRate;
  format.format = AUDIO_F32SYS;
  format.channels = 2;
  format.samples = kBufferFrames;
  format.callback = FillDeviceBuffer;
  format.userdata = this;
  return SDL_OpenAudioDevice(nullptr, SDL_FALSE, &format, nullptr, 0);
}

bool AudioMixer::StartDevice() {
  device_ = OpenDeviceNow();
  if (HasDevice()) SDL_PauseAudioDevice(device_, SDL_FALSE);
  return HasDevice();
}

void AudioMixer::BeginOpening(OpenFor why) {
  openingFor_ = why;
  opened_ = false;
  opener_ = std::thread([this] {
    openedDevice_ = OpenDeviceNow();
    // The reason is kept for each thread.
    openFailure_ = openedDevice_ == 0 ? SDL_GetError() : "";
    // The sound system keeps that reason, and whatever else it holds for a thread, until it is told that the thread
    // ends, as it is only for its own threads.
    SDL_TLSCleanup();
    opened_.store(true, std::memory_order_release);
  });
}

void AudioMixer::TakeOpenedDevice() {
  if (!opener_.joinable() || !opened_.load(std::memory_order_acquire)) return;
  opener_.join();
  device_ = std::exchange(openedDevice_, 0);
  if (HasDevice()) {
    SDL_PauseAudioDevice(device_, SDL_FALSE);
    if (openingFor_ == OpenFor::Return) LogInfo("A sound device is there again; sounds are heard");
    return;
  }
  if (openingFor_ == OpenFor::Return) return;
  // Then it is looked for as for one that went away.
  LogInfo("Running without sound ({})", openFailure_);
  nextLook_ = Clock().UnscaledTime() + lookEvery_;
}

void AudioMixer::LookForDevice() {
  const double now = Clock().UnscaledTime();
  if (!soundStarted_ || resting_ || HasDevice() || IsOpening() || now < nextLook_) return;
  nextLook_ = now + lookEvery_;
  // A system that lists its devices lists none while none is plugged in; one that cannot say (-1) is tried.
  if (SDL_GetNumAudioDevices(SDL_FALSE) != 0) BeginOpening(OpenFor::Return);
}

void AudioMixer::RestWhileQuiet() {
  bool sounding = false;
  {
    const std::scoped_lock lock(mutex_);
    sounding = std::ranges::any_of(voices_, [](const auto& entry) { return entry.second.Sounds(); });
  }
  const double now = Clock().UnscaledTime();
  if (sounding) {
    quietSince_.reset();
    if (std::exchange(resting_, false) && !HasDevice() && !IsOpening()) BeginOpening(OpenFor::Sound);
    return;
  }
  if (!HasDevice()) return;
  if (!quietSince_) quietSince_ = now;
  if (now - *quietSince_ < kRestAfter) return;
  // Closing waits for the audio thread, which may be waiting for the lock in `Mix`, so no lock is held here.
  SDL_CloseAudioDevice(std::exchange(device_, 0));
  quietSince_.reset();
  resting_ = true;
  // The device opens again on silence, so whatever goes on fades in from there.
  const std::scoped_lock lock(mutex_);
  for (auto& [id, voice] : voices_) voice.heardGain = Vec2(0);
}

void AudioMixer::BeginFrame() {
  // A device unplugged, or one whose system service stopped, no longer pulls the sound, and what follows the sound
  // (a film's clock among them) would stand still. Closing waits for the audio thread, which may be waiting for the
  // lock in `Mix`, so it comes first. The sound system stays started, to open a device that is there again; one that
  // goes away as soon as it is opened is looked for less and less often.
  if (HasDevice() && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) {
    LogWarning("The sound device went away; sounds go on silently");
    SDL_CloseAudioDevice(std::exchange(device_, 0));
    const double now = Clock().UnscaledTime();
    lookEvery_ = now < nextLook_ + lookEvery_ ? std::min(lookEvery_ * 2, 60.0) : 1;
    nextLook_ = now + lookEvery_;
  }
  TakeOpenedDevice();
  RestWhileQuiet();
  LookForDevice();
  const std::scoped_lock lock(mutex_);
  if (glide_.elapsed < glide_.seconds) {
    glide_.elapsed += Clock().UnscaledDelta();
    volume_ = Lerp(glide_.from, glide_.to, Clamp01(glide_.elapsed / glide_.seconds));
  }
  // While the device opens for what sounds after silence, the voices wait for it, so that they are heard whole.
  if (!HasDevice() && !(IsOpening() && openingFor_ == OpenFor::Sound)) {
    for (auto& [id, voice] : voices_) {
      voice.Advance(Clock().UnscaledDelta());
      voice.faded = voice.faded || voice.stopping;
    }
  }
  std::erase_if(voices_, [](const auto& entry) { return entry.second.HasEnded(); });
}

VoiceId AudioMixer::Start(std::shared_ptr<const Sound> sound, const VoiceSettings& settings, double seconds) {
  if (!sound) return VoiceId::None;
  Voice voice{.sound = std::move(sound), .settings = Limited(settings)};
  voice.MoveTo(seconds * voice.sound->rate);
  return Add(std::move(voice));
}

VoiceId AudioMixer::Start(std::shared_ptr<AudioStream> stream, const VoiceSettings& settings) {
  if (!stream) return VoiceId::None;
  return Add({.stream = std::move(stream), .settings = Limited(settings)});
}

VoiceId AudioMixer::Add(Voice voice) {
  voice.heardGain = voice.settings.gain;
  // A click may be played whole before the next frame looks at what sounds; it is heard all the same.
  quietSince_.reset();
  const VoiceId id{++lastId_};
  const std::scoped_lock lock(mutex_);
  voices_.emplace(id, std::move(voice));
  return id;
}

void AudioMixer::Adjust(VoiceId id, const VoiceSettings& settings) {
  const std::scoped_lock lock(mutex_);
  const auto found = voices_.find(id);
  if (found == voices_.end() || found->second.stopping) return;
  if (found->second.settings.paused && !settings.paused) quietSince_.reset();
  found->second.settings = Limited(settings);
}

void AudioMixer::Seek(VoiceId id, double seconds) {
  const std::scoped_lock lock(mutex_);
  const auto found = voices_.find(id);
  if (found == voices_.end() || found->second.HasEnded() || found->second.stream || found->second.stopping) return;
  found->second.MoveTo(seconds * found->second.sound->rate);
}

void AudioMixer::Stop(VoiceId id) {
  const std::scoped_lock lock(mutex_);
  const auto found = voices_.find(id);
  if (found == voices_.end()) return;
  // A clip that a device plays fades out over its next buffer; without a device nothing is heard to cut.
  if (HasDevice() && !found->second.stream && !found->second.HasEnded()) {
    found->second.stopping = true;
  } else {
    voices_.erase(found);
  }
}

std::optional<double> AudioMixer::Position(VoiceId id) const {
  const std::scoped_lock lock(mutex_);
  const auto found = voices_.find(id);
  if (found == voices_.end() || found->second.HasEnded() || found->second.stopping) return std::nullopt;
  return found->second.Seconds();
}

void AudioMixer::AddFilter(std::uint64_t group, AudioFilter& filter) {
  const std::scoped_lock lock(mutex_);
  filters_.emplace_back(group, &filter);
}

void AudioMixer::RemoveFilter(AudioFilter& filter) {
  const std::scoped_lock lock(mutex_);
  std::erase_if(filters_, [&](const auto& entry) { return entry.second == &filter; });
}

void AudioMixer::TransitionTo(const AudioMixerSnapshot& snapshot, float seconds) {
  const std::scoped_lock lock(mutex_);
  const float target = Limit(snapshot.volume, 1);
  glide_ = {volume_, target, seconds > 0 ? seconds : 0, 0};
  if (glide_.seconds == 0) volume_ = target;
}

float AudioMixer::Volume() const {
  const std::scoped_lock lock(mutex_);
  return volume_;
}

void AudioMixer::Mix(std::span<float> output) { Mix(output, false); }

void AudioMixer::Mix(std::span<float> output, bool fade) {
  const std::scoped_lock lock(mutex_);
  while (!output.empty()) {
    const std::size_t size = std::min(output.size(), voiceBlock_.size());
    MixChunk(output.first(size), fade);
    output = output.subspan(size);
  }
}

void AudioMixer::MixChunk(std::span<float> output, bool fade) {
  std::ranges::fill(output, 0.f);
  const std::span<float> voiceBlock = std::span(voiceBlock_).first(output.size());
  const std::span<float> groupBlock = std::span(groupBlock_).first(output.size());
  const auto hasFilter = [&](std::uint64_t group) {
    return group != 0 && std::ranges::count(filters_, group, &std::pair<std::uint64_t, AudioFilter*>::first) > 0;
  };
  const auto addVoices = [&](std::span<float> sum, auto&& belongs) {
    for (auto& [id, voice] : voices_) {
      if (!belongs(voice.settings.group)) continue;
      voice.Render(voiceBlock, fade);
      for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += voiceBlock[i];
    }
  };
  addVoices(output, [&](std::uint64_t group) { return !hasFilter(group); });
  // Each object's voices pass through its filters together, and filters hear silence too.
  for (std::size_t i = 0; i < filters_.size(); ++i) {
    const std::uint64_t group = filters_[i].first;
    const auto first = std::ranges::find(filters_, group, &std::pair<std::uint64_t, AudioFilter*>::first);
    if (first - filters_.begin() != static_cast<std::ptrdiff_t>(i)) continue;
    std::ranges::fill(groupBlock, 0.f);
    addVoices(groupBlock, [&](std::uint64_t voiceGroup) { return voiceGroup == group; });
    for (const auto& [filterGroup, filter] : filters_) {
      if (filterGroup == group) filter->FilterAudio(groupBlock);
    }
    for (std::size_t j = 0; j < output.size(); ++j) output[j] += groupBlock[j];
  }
  const std::size_t frames = output.size() / 2;
  for (std::size_t i = 0; i < output.size(); ++i) {
    // Both samples of a frame take the same step of the ramp.
    const std::size_t frame = i / 2 + 1;
    const float volume = LerpUnclamped(heardVolume_, volume_, static_cast<float>(frame) / static_cast<float>(frames));
    output[i] = std::isnan(output[i]) ? 0 : Clamp(output[i] * volume, -1, 1);
  }
  heardVolume_ = volume_;
}

}  // namespace veltora
