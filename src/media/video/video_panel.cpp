#include "media/video/video_panel.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/net/http_message.h"
#include "engine/playback/video_player.h"
#include "engine/scene/scenes.h"
#include "engine/system/folders.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/events/reach.h"
#include "engine/ui/events/selection.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/fitters.h"
#include "kit/services/helpers.h"
#include "widgets/dialogs/info_dialog.h"

namespace veltora {

void VeltoraVideoPlayer::Describe(TypeBuilder<VeltoraVideoPlayer>& type) {
  type.Fields(FIELD(player), FIELD(fadePanel), FIELD(videoNode), FIELD(videoPlane), FIELD(videoRatio),
              FIELD(overrideMobilePlayer), FIELD(fadeTime), FIELD(deactivateWhilePlaying), FIELD(movieControl),
              FIELD(movieScaling));
  type.Operations(OVERLOAD(ShowFromStreamingAssets, const std::string&),
                  OVERLOAD(ShowFromStreamingAssets, const std::string&, bool),
                  OPERATION(ShowFromStreamingAssetsWithScenixPlayer),
                  OPERATION(ShowFromStreamingAssetsWithMobilePlayer), OPERATION(SetClip), OPERATION(Play),
                  OPERATION(Stop), OPERATION(Hide), OPERATION(SetTexture), OPERATION(HideDone),
                  OPERATION(OnPrepareComplete), OPERATION(Player_loopPointReached));
}

void VeltoraVideoPlayer::OnCreated() {
  if (fadePanel) {
    fadePanel->SetAlpha(0);
    fadePanel->Owner().SetActive(false);
  }
  if (videoNode) videoNode->SetActive(false);
  if (videoPlane) videoPlane->SetEnabled(false);
}

void VeltoraVideoPlayer::OnEnabled() {
  Listen(player ? &player->prepareCompleted : nullptr, &VeltoraVideoPlayer::OnPrepareComplete);
  Listen(player ? &player->loopPointReached : nullptr, &VeltoraVideoPlayer::Player_loopPointReached);
  Listen(player ? &player->errorReceived : nullptr, &VeltoraVideoPlayer::OnError);
}

void VeltoraVideoPlayer::OnDisabled() {
  if (player) {
    player->Stop();
    player->url.clear();
  }
  if (videoPlane) {
    videoPlane->SetTexture(nullptr);
    videoPlane->SetEnabled(false);
  }
}

void VeltoraVideoPlayer::ShowFromStreamingAssets(const std::string& clipUrl, bool overrideMobile) {
  const std::string fullPath = InDataFolder(clipUrl).string();
  if (overrideMobile) {
    SetClip(fullPath);
    Owner().SetActive(true);
    fading_.Stop();
    fading_ = Start(Fade(true, [this] { Play(); }));
    return;
  }
  LogInfo("Playing full-screen video : {}", clipUrl);
  FullScreenMovie::Play(clipUrl, Color(0, 0, 0, 1), movieControl, movieScaling);
}

void VeltoraVideoPlayer::SetClip(const std::string& clipUrl) {
  const std::string url = ToUrl(clipUrl);
  LogInfo("Video Path : {}", url);
  player->url = url;
  player->Prepare();
}

void VeltoraVideoPlayer::Play() { Start(PlayWhenPrepared()); }

Routine VeltoraVideoPlayer::PlayWhenPrepared() {
  while (!player->IsPrepared()) co_await NextFrame();
  player->Play();
}

void VeltoraVideoPlayer::Stop() {
  if (player && player->IsPlaying()) player->Stop();
}

void VeltoraVideoPlayer::Hide() {
  fading_.Stop();
  fading_ = Start(Fade(false, [this] { HideDone(); }));
}

void VeltoraVideoPlayer::HideDone() { Owner().SetActive(false); }

void VeltoraVideoPlayer::OnPrepareComplete() {
  LogInfo("OnPrepareComplete");
  player->SetDirectAudioVolume(0, 1);
  Start(Helpers::InvokeWaitEndFrame([this] { SetTexture(); }, 3));
}

void VeltoraVideoPlayer::SetTexture() {
  const Int2 size = player->Size();
  if (videoRatio && size.y > 0) videoRatio->SetAspectRatio(static_cast<float>(size.x) / static_cast<float>(size.y));
  if (videoPlane) {
    videoPlane->SetTexture(player->GetTexture());
    videoPlane->SetEnabled(true);
  }
}

void VeltoraVideoPlayer::OnError(const std::string& reason) {
  // Without this the panel would wait for a picture that never comes, with the scene hidden behind it.
  LogError("The film {} cannot be played: {}", player->url, reason);
  Hide();
}

Routine VeltoraVideoPlayer::Fade(bool show, std::function<void()> done) {
  fadePanel->SetAlpha(0);
  fadePanel->Owner().SetActive(true);
  for (float t = 0; t < fadeTime; t += Clock().UnscaledDelta()) {
    fadePanel->SetAlpha(t / fadeTime);
    if (!show && player) player->SetDirectAudioVolume(0, 1 - t / fadeTime);
    co_await NextFrame();
  }
  fadePanel->SetAlpha(1);
  if (videoNode) videoNode->SetActive(show);
  for (const Ref<SceneObject>& object : deactivateWhilePlaying) {
    if (object) object->SetActive(!show);
  }
  if (!show) {
    for (float t = 0; t < fadeTime; t += Clock().UnscaledDelta()) {
      fadePanel->SetAlpha(1 - t / fadeTime);
      co_await NextFrame();
    }
  }
  fadePanel->SetAlpha(0);
  fadePanel->Owner().SetActive(false);
  if (done) done();
}

void VeltoraVideoPlayerUiController::Describe(TypeBuilder<VeltoraVideoPlayerUiController>& type) {
  type.Base<TransportBar>();
  type.Fields(FIELD(veltoraVideoPlayer), FIELD(player));
  type.Operations(OPERATION(Player_seekCompleted));
}

bool VeltoraVideoPlayerUiController::IsPlaying() const { return player->IsPlaying(); }

void VeltoraVideoPlayerUiController::SetPlaying(bool playing) {
  if (playing) {
    player->Play();
  } else {
    player->Pause();
  }
}

double VeltoraVideoPlayerUiController::Time() const {
  if (!player->IsPrepared()) return 0;
  // While it plays, the bar moves on with the pictures; the player's clock runs on between them.
  return player->IsPlaying() ? player->PictureTime() : player->Time();
}

double VeltoraVideoPlayerUiController::Length() const { return player->IsPrepared() ? player->Length() : 1; }

void VeltoraVideoPlayerUiController::Seek(double seconds) {
  player->SetTime(seconds);
  isSeeking_ = true;
}

std::optional<double> VeltoraVideoPlayerUiController::FollowedProgress() const {
  if (!player->IsPlaying()) return std::nullopt;
  return CurrentProgress();
}

void VeltoraVideoPlayerUiController::OnReleased() {
  if (veltoraVideoPlayer && slider && slider->Value() == 1) {
    veltoraVideoPlayer->Hide();
    return;
  }
  SetPlay(previousPlayerState_);
  Start(Helpers::InvokeWaitEndFrame([this] { isSeeking_ = false; }, 5));
}

void VeltoraVideoPlayerUiController::OnEnabled() {
  TransportBar::OnEnabled();
  Listen(player->seekCompleted, &VeltoraVideoPlayerUiController::Player_seekCompleted);
}

void VeltoraVideoPlayerUiController::OnDisabled() {
  TransportBar::OnDisabled();
  // The end of a seek is not heard while switched off: waiting for it would keep the bar from following the film.
  isSeeking_ = false;
}

void VeltoraVideoPlayerUiController::OnFrame() {
  if (!player || !Input().WentDown(Key::Space) || Selection().WasTaken(Key::Space) || IsSliderPressed()) return;
  if (InfoDialogSingleton::IsAsking() || IsCovered(Owner())) return;
  const SceneObject& panel = veltoraVideoPlayer ? veltoraVideoPlayer->Owner() : Owner();
  const Ref<SceneObject>& selected = Selection().Selected();
  if ((selected && selected->IsWithin(panel)) || IsOnlyBarShown()) SetPlay(!Play());
}

bool VeltoraVideoPlayerUiController::IsOnlyBarShown() const {
  for (const Ref<SceneObject>& root : Scenes().AllRoots()) {
    for (const Ref<VeltoraVideoPlayerUiController>& bar : root->GetAllInChildren<VeltoraVideoPlayerUiController>()) {
      if (bar != this && bar->IsActiveAndEnabled() && bar->player && !IsCovered(bar->Owner())) return false;
    }
  }
  return true;
}

void VeltoraVideoPlayerUiController::Player_seekCompleted() {
  LogInfo("Seek Completed");
  isSeeking_ = false;
}

void MobileVideoPlayer::Describe(TypeBuilder<MobileVideoPlayer>& type) {
  type.Fields(FIELD(backgroundColor), FIELD(controlMode), FIELD(scalingMode));
  type.Operations(OPERATION(Play));
}

void MobileVideoPlayer::Play(const std::string& filepath) {
  FullScreenMovie::Play(filepath, backgroundColor, controlMode, scalingMode);
}

}  // namespace veltora
