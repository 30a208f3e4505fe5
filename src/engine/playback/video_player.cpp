/*
 * Plays a film by matching the decoder's pictures to a time taken from its sound or from the frame
 * clock. Prepare creates the decoder and the sound stream it shares with the mixer, and subscribes
 * Update, which waits for the film's facts and first picture, then in each step moves time_, shows
 * the pictures that are due, adjusts the voice and looks for the end. Stop takes all of this down,
 * and failures, disabling and a change of `url` go through it. While awaitsPicture_ is set, after
 * opening or a seek, time and sound stand still.
 */
#include "engine/playback/video_player.h"

#include "engine/core/type_builder.h"
#include "engine/playback/film_decoder.h"
#include "engine/scene/application.h"
#include "engine/system/folders.h"

namespace veltora {
namespace {

/// A second of sound is queued ahead.
constexpr std::size_t kQueuedSound = AudioMixer::kRate;

/// Nothing for an address of the network. Throws for a relative path that would lead out of the data folder.
std::optional<std::filesystem::path> FileOf(std::string_view url) {
  if (url.starts_with("file://")) {
    // Drops the 7 characters of the prefix; the rest is taken as a path as it stands, without
    // decoding any escapes.
    url.remove_prefix(7);
  } else if (url.find("://") != std::string_view::npos) {
    return std::nullopt;
  }
  const std::filesystem::path path(url);
  if (path.is_absolute()) return path;
  if (std::optional<std::filesystem::path> inside = TryInDataFolder(url)) return inside;
  throw Error("it lies outside the data folder");
}

}  // namespace

void VideoPlayer::Describe(TypeBuilder<VideoPlayer>& type) {
  type.Fields(FIELD(url), FIELD(playOnAwake), FIELD(isLooping), FIELD(prepareCompleted), FIELD(loopPointReached),
              FIELD(seekCompleted), FIELD(errorReceived));
  type.Properties(PROPERTY(Time));
  type.Operations(OPERATION(Prepare), OPERATION(Play), OPERATION(Pause), OPERATION(Stop),
                  OPERATION(SetDirectAudioVolume));
}

VideoPlayer::VideoPlayer() = default;
// Defined here because destroying decoder_ needs the complete FilmDecoder, which the header only
// declares.
VideoPlayer::~VideoPlayer() = default;

Texture& VideoPlayer::Screen() const {
  if (!texture_) {
    // One opaque black pixel stands in until the first picture. Later only the pixels are
    // replaced, so whoever holds the texture sees every film.
    texture_ = MakeAsset<Texture>(Bitmap(1, 1, {0, 0, 0, 255}), false);
    texture_->name = "Film";
    texture_->filterMode = FilterMode::Bilinear;
    texture_->wrapMode = WrapMode::Clamp;
  }
  return *texture_;
}

void VideoPlayer::OnEnabled() {
  if (playOnAwake && !url.empty()) Play();
}

void VideoPlayer::Prepare() {
  if (decoder_ && openedUrl_ == url) return;
  Stop();
  if (url.empty()) return LogWarning("{}: there is no film to prepare", ObjectPath());
  std::optional<std::filesystem::path> file;
  try {
    file = FileOf(url);
  } catch (const Error& error) {
    return Fail(error.what());
  }
  if (!file) return Fail("only files can be played");
  sound_ = std::make_shared<AudioStream>(kQueuedSound);
  decoder_ = std::make_unique<FilmDecoder>(file->string(), sound_);
  openedUrl_ = url;
  awaitsPicture_ = true;
  // Not `Listen`: preparing goes on while the object is inactive.
  updates_ = App().At(Phase::Completions).Add(this, [this] { Update(); });
}

void VideoPlayer::Play() {
  if (!IsActiveAndEnabled()) return LogWarning("{}: a film plays only on an active object", ObjectPath());
  // hasEnded_ is set only while a decoder exists, as Stop clears both, so Seek may use it here.
  if (hasEnded_) Seek(0, false);
  Prepare();
  // Must follow Prepare, whose Stop clears the flag; after a failed Prepare there is no decoder
  // and nothing is wanted.
  wantsToPlay_ = decoder_ != nullptr;
  UpdateVoice();
}

void VideoPlayer::Pause() {
  wantsToPlay_ = false;
  UpdateVoice();
}

void VideoPlayer::Stop() {
  decoder_.reset();
  if (AudioMixer* mixer = FindSlot<AudioMixer>()) mixer->Stop(voice_);
  voice_ = VoiceId::None;
  sound_.reset();
  facts_.reset();
  openedUrl_.clear();
  // The volume and the texture are not reset, so both carry over to the next film.
  time_ = seekTime_ = shownTime_ = 0;
  wantsToPlay_ = hasEnded_ = awaitsPicture_ = announcesSeek_ = false;
  if (updates_ != SubscriptionId::None)
    App().At(Phase::Completions).Remove(std::exchange(updates_, SubscriptionId::None));
}

void VideoPlayer::SetTime(double seconds) {
  if (!decoder_) return LogWarning("{}: a film must be prepared before it is moved", ObjectPath());
  Seek(seconds, true);
}

// Needs a decoder. With a length of 60, 75 becomes 60 and -3 becomes 0; before the length is
// known, only the lower bound holds.
void VideoPlayer::Seek(double seconds, bool announce) {
  const double length = Length();
  seconds = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0;
  if (length > 0) seconds = std::min(seconds, length);
  decoder_->Seek(seconds);
  time_ = seekTime_ = seconds;
  hasEnded_ = false;
  awaitsPicture_ = true;
  announcesSeek_ = announce;
  UpdateVoice();
}

double VideoPlayer::Length() const { return facts_ ? facts_->length : 0; }
double VideoPlayer::FrameRate() const { return facts_ ? facts_->frameRate : 0; }
Int2 VideoPlayer::Size() const { return facts_ ? facts_->size : Int2(); }

void VideoPlayer::SetDirectAudioVolume(int track, float volume) {
  if (track != 0) return LogWarning("{}: a film has no sound track {}", ObjectPath(), track);
  volume_ = std::isfinite(volume) ? Clamp01(volume) : 0;
  UpdateVoice();
}

float VideoPlayer::GetDirectAudioVolume(int track) const { return track == 0 ? volume_ : 0; }

void VideoPlayer::Fail(const std::string& reason) {
  const std::string film = url;
  Stop();
  LogWarning("{}: \"{}\" cannot be played: {}", ObjectPath(), film, reason);
  // Raised last, after the player has stopped, so a handler may set another `url` and play it.
  errorReceived.Raise(reason);
}

void VideoPlayer::Update() {
  if (const std::optional<std::string> error = decoder_->GetError()) return Fail(*error);
  if (!facts_) {
    const std::optional<FilmDecoder::Facts> facts = decoder_->GetFacts();
    // Waits for a decoded picture as well as the facts, so handlers of `prepareCompleted` find it
    // already in the texture.
    if (!facts || !decoder_->NextTime()) return;
    ShowPictures();
    facts_ = Facts{facts->size, facts->length, facts->frameRate, facts->hasSound};
    prepareCompleted.Raise();
    if (!decoder_) return;  // A handler stopped it.
  } else if (IsPlaying() && !awaitsPicture_) {
    // When the sound ends before the pictures, or the decoder stalls, the frame clock carries
    // time_ on from where it is.
    const bool followsSound = facts_->hasSound && !sound_->HasEnded() && !decoder_->IsStalled();
    time_ =
        followsSound ? static_cast<double>(sound_->Position()) / AudioMixer::kRate : time_ + Clock().UnscaledDelta();
    ShowPictures();
  } else {
    // Paused, ended or waiting: time_ does not advance, but a seek's picture still gets shown when
    // it arrives.
    ShowPictures();
  }
  UpdateVoice();
  EndIfDone();
}

void VideoPlayer::ShowPictures() {
  std::optional<FilmDecoder::Picture> shown;
  if (awaitsPicture_) {
    shown = decoder_->Next();
    if (!shown) return;
    awaitsPicture_ = false;
    // The time starts at the one sought, not at the picture's own, which may differ.
    time_ = seekTime_;
  }
  // Takes every picture that is due but shows only the last: at 0.09, those of 0.00, 0.04 and 0.08
  // are taken and the first two handed back.
  while (const std::optional<double> next = decoder_->NextTime()) {
    if (*next > time_) break;
    if (shown) decoder_->Recycle(std::move(shown->pixels));
    shown = decoder_->Next();
  }
  if (!shown) return;
  // EndIfDone counts from here: at 25 pictures a second, a last one at 10 keeps the film going
  // until 10.04.
  shownTime_ = shown->seconds;
  decoder_->Recycle(Screen().ReplacePixels(std::move(shown->pixels)));
  // The flag is cleared before the event, so a handler that seeks again has its own seek
  // announced.
  if (std::exchange(announcesSeek_, false)) seekCompleted.Raise();
}

void VideoPlayer::EndIfDone() {
  // Tests decoder_ and facts_ because a handler of `seekCompleted` may have stopped the player
  // earlier in the same step.
  if (!decoder_ || !facts_ || !IsPlaying() || awaitsPicture_ || !decoder_->HasEnded()) return;
  if (facts_->hasSound && !sound_->HasEnded()) return;
  // The last picture shows for as long as the others did.
  if (facts_->frameRate > 0 && time_ < shownTime_ + 1 / facts_->frameRate) return;
  if (isLooping) {
    Seek(0, false);
  } else {
    hasEnded_ = true;
    UpdateVoice();
  }
  loopPointReached.Raise();
}

void VideoPlayer::UpdateVoice() {
  if (!facts_ || !facts_->hasSound || !sound_) return;
  AudioMixer& mixer = Slot<AudioMixer>();
  // Starts a voice when none is running and sound is left, also before the film plays; the Adjust
  // that follows holds it paused until then.
  if (!mixer.Position(voice_) && !sound_->HasEnded()) voice_ = mixer.Start(sound_, {});
  mixer.Adjust(voice_, {.gain = Vec2(volume_), .paused = !IsPlaying() || awaitsPicture_, .group = Owner().Id()});
}

}  // namespace veltora
