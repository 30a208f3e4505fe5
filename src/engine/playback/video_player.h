#pragma once

#include "engine/playback/audio_mixer.h"
#include "engine/render/assets/texture.h"
#include "engine/scene/component.h"

namespace veltora {

class FilmDecoder;

/// Plays a film into a texture, with its sound through the mixer, heard like an audio source of its object. It decodes
/// on another thread, a little ahead. While the film has sound the picture follows the sound; otherwise it follows the
/// unscaled frame clock.
///
/// Preparing opens the file and shows its first picture; it works while the object is inactive, and its events come
/// all the same. Playing needs the object to be active; disabling the player stops it. Only files can be played:
/// `url` is a path, absolute or within the read-only data folder, or a "file://" address. A file that cannot be
/// played raises `errorReceived` with the reason, and the player is then as if stopped.
class VideoPlayer final : public Component {
 public:
  std::string url;
  bool playOnAwake = true;  ///< Plays whenever the component is enabled with a `url`.
  bool isLooping = false;

  EventHook<> prepareCompleted;
  /// The end of the film; a looping one then goes on from its start.
  EventHook<> loopPointReached;
  /// A seek's picture is shown.
  EventHook<> seekCompleted;
  EventHook<std::string> errorReceived;

  /// Opens `url`, unless it is already open or opening.
  void Prepare();
  bool IsPrepared() const { return facts_.has_value(); }
  /// Prepares when needed, and plays as soon as it is prepared.
  void Play();
  void Pause();
  /// Closes the film and lets go of its pictures; the texture keeps the last one.
  void Stop();
  bool IsPlaying() const { return wantsToPlay_ && IsPrepared() && !hasEnded_; }
  bool IsPaused() const { return IsPrepared() && !wantsToPlay_; }

  /// Seconds into the film.
  double Time() const { return time_; }
  /// Seconds into the film of the picture on show, which moves on only when the next picture does: what shows the
  /// film's progress as it plays changes with its pictures, not in every frame between them. A first picture that
  /// shows before its time, over the sound that comes before it, counts from the time on show until then.
  double PictureTime() const { return awaitsPicture_ ? time_ : std::min(shownTime_, time_); }
  /// Shows the picture of that time as soon as it is decoded, also while paused, then raises `seekCompleted`.
  void SetTime(double seconds);
  /// Seconds; 0 until prepared.
  double Length() const;
  double FrameRate() const;
  Int2 Size() const;
  /// The film's pictures; it keeps its identity from one film to the next.
  Ref<Texture> GetTexture() const { return &Screen(); }

  /// The film has one sound track, number 0.
  void SetDirectAudioVolume(int track, float volume);
  float GetDirectAudioVolume(int track) const;

  static void Describe(TypeBuilder<VideoPlayer>& type);

  VideoPlayer();
  ~VideoPlayer() override;

 private:
  struct Facts {
    Int2 size;
    double length = 0, frameRate = 0;
    bool hasSound = false;
  };

  void OnEnabled() override;
  void OnDisabled() override { Stop(); }
  void OnDestroyed() override { Stop(); }
  void Update();
  void Fail(const std::string& reason);
  void Seek(double seconds, bool announce);
  void UpdateVoice();
  void ShowPictures();
  void EndIfDone();
  Texture& Screen() const;

  std::unique_ptr<FilmDecoder> decoder_;
  std::shared_ptr<AudioStream> sound_;
  std::string openedUrl_;
  std::optional<Facts> facts_;
  mutable Ref<Texture> texture_;
  SubscriptionId updates_ = SubscriptionId::None;
  VoiceId voice_ = VoiceId::None;
  double time_ = 0, seekTime_ = 0, shownTime_ = 0;
  float volume_ = 1;
  bool wantsToPlay_ = false;
  bool hasEnded_ = false;
  bool awaitsPicture_ = false;  ///< The next picture shows at once: the first, or a seek's.
  bool announcesSeek_ = false;
};

}  // namespace veltora
