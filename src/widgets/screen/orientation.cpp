#include "widgets/screen/orientation.h"

#include "engine/core/type_builder.h"
#include "engine/render/lighting/quality.h"
#include "engine/system/preferences.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/graphics/image.h"
#include "widgets/tweens/ui_alpha_fade.h"

namespace veltora {
namespace {

DeviceOrientation Held() { return Slot<Screen>().Platform().HeldOrientation(); }

bool IsOneOfTheFour(ScreenOrientation orientation) {
  return orientation != ScreenOrientation::AutoRotation && orientation != ScreenOrientation::Unknown;
}

Routine WaitFrames(int frames) {
  for (int i = 0; i < frames; ++i) co_await NextFrame();
}

}  // namespace

void VeltoraLockOrientation::Describe(TypeBuilder<VeltoraLockOrientation>& type) {
  type.Fields(FIELD(mode), FIELD(landscapeRight), FIELD(landscapeLeft), FIELD(portrait), FIELD(portraitUpsideDown),
              FIELD(frameDelay), FIELD(fadeScreen), FIELD(fadeTime));
  type.Operations(OPERATION(ProcessOrientation));
}

void VeltoraLockOrientation::OnEnabled() {
  Slot<Screen>().autoRotation = {.portrait = portrait,
                                 .portraitUpsideDown = portraitUpsideDown,
                                 .landscapeLeft = landscapeLeft,
                                 .landscapeRight = landscapeRight};
  Start(WhenDeviceKnown());
}

Routine VeltoraLockOrientation::WhenDeviceKnown() {
  while (Held() == DeviceOrientation::Unknown) co_await NextFrame();
  ProcessOrientation();
}

void VeltoraLockOrientation::ProcessOrientation() {
  // A second turn would set the screen over the first one's steps, and the first one's end would uncover the screen
  // while the second still turns it.
  if (Held() == DeviceOrientation::Unknown || turning_.IsRunning()) return;
  if (mode != ScreenOrientation::AutoRotation) {
    turning_ = Start(Turn(mode, frameDelay, false));
    return;
  }
  const ScreenOrientation now = Slot<Screen>().Orientation();
  if (!IsOneOfTheFour(now) || IsOrientationAllowed(now)) {
    Slot<Screen>().SetOrientation(ScreenOrientation::AutoRotation);
    return;
  }
  const ScreenOrientation best = GetBestAllowedOrientation();
  // With every orientation forbidden there is nothing to turn to: a turn would wait for ever behind the fade.
  if (!IsOneOfTheFour(best)) {
    Slot<Screen>().SetOrientation(ScreenOrientation::AutoRotation);
    return;
  }
  turning_ = Start(Turn(best, frameDelay, true));
}

ScreenOrientation VeltoraLockOrientation::GetBestAllowedOrientation() const {
  ScreenOrientation best;
  if (!IsLandscapeAllowed() && !IsDeviceInPortrait()) {
    best = ScreenOrientation::Portrait;
  } else if (IsLandscapeAllowed() && !IsPortraitAllowed() && !IsDeviceInLandscape()) {
    best = ScreenOrientation::LandscapeLeft;
  } else {
    best = GetScreenOrientationFromDevice();
  }
  // The first guess, then its opposite, then any allowed one: a forbidden orientation is never the answer.
  for (const ScreenOrientation candidate :
       {best, GetOppositeOrientatation(best), ScreenOrientation::Portrait, ScreenOrientation::LandscapeLeft,
        ScreenOrientation::LandscapeRight, ScreenOrientation::PortraitUpsideDown}) {
    if (IsOrientationAllowed(candidate)) return candidate;
  }
  LogWarning("[VeltoraLockOrientation] No orientation is allowed; the screen turns freely");
  return ScreenOrientation::AutoRotation;
}

bool VeltoraLockOrientation::IsOrientationAllowed(ScreenOrientation orientation) const {
  switch (orientation) {
    case ScreenOrientation::Portrait:
      return portrait;
    case ScreenOrientation::PortraitUpsideDown:
      return portraitUpsideDown;
    case ScreenOrientation::LandscapeLeft:
      return landscapeLeft;
    case ScreenOrientation::LandscapeRight:
      return landscapeRight;
    default:
      return true;
  }
}

ScreenOrientation VeltoraLockOrientation::GetOppositeOrientatation(ScreenOrientation orientation) {
  switch (orientation) {
    case ScreenOrientation::Portrait:
      return ScreenOrientation::PortraitUpsideDown;
    case ScreenOrientation::PortraitUpsideDown:
      return ScreenOrientation::Portrait;
    case ScreenOrientation::LandscapeLeft:
      return ScreenOrientation::LandscapeRight;
    case ScreenOrientation::LandscapeRight:
      return ScreenOrientation::LandscapeLeft;
    default:
      return orientation;
  }
}

ScreenOrientation VeltoraLockOrientation::GetScreenOrientationFromDevice() {
  switch (Held()) {
    case DeviceOrientation::Portrait:
      return ScreenOrientation::Portrait;
    case DeviceOrientation::PortraitUpsideDown:
      return ScreenOrientation::PortraitUpsideDown;
    default:
      return ScreenOrientation::LandscapeLeft;
  }
}

bool VeltoraLockOrientation::IsDeviceInLandscape() {
  return Held() == DeviceOrientation::LandscapeLeft || Held() == DeviceOrientation::LandscapeRight;
}

bool VeltoraLockOrientation::IsDeviceInPortrait() {
  return Held() == DeviceOrientation::Portrait || Held() == DeviceOrientation::PortraitUpsideDown;
}

Routine VeltoraLockOrientation::Turn(ScreenOrientation orientation, int frames, bool autoRotationAfterwards) {
  Screen& screen = Slot<Screen>();
  if (fadeScreen) {
    covering_ = true;
    fadeScreen->Owner().SetActive(true);
    Color color = fadeScreen->GetColor();
    color.a = 1;
    fadeScreen->SetColor(color);
  }
  co_await WaitFrames(frames);
  screen.SetOrientation(orientation);
  co_await WaitFrames(frames);
  screen.SetOrientation(orientation);
  co_await Until([&screen, orientation] { return screen.Orientation() == orientation; });
  co_await WaitFrames(frames);
  if (autoRotationAfterwards) {
    screen.SetOrientation(ScreenOrientation::AutoRotation);
    co_await WaitFrames(frames);
  }
  if (!fadeScreen) co_return;
  UiAlphaFade::FadeAlpha(Ref<SceneObject>(&fadeScreen->Owner()), 1, 0, fadeTime);
  co_await Seconds(fadeTime);
  // An image destroyed meanwhile has nothing left to hide; the turn still ends.
  if (fadeScreen) fadeScreen->Owner().SetActive(false);
  covering_ = false;
}

void VeltoraLockOrientation::OnDisabled() {
  // The turn has stopped with the component; its image would otherwise cover the screen for good.
  if (!std::exchange(covering_, false)) return;
  if (fadeScreen) fadeScreen->Owner().SetActive(false);
}

void VeltoraOrientationManager::Describe(TypeBuilder<VeltoraOrientationManager>& type) {
  type.Base<SingletonBase>();
  type.Properties(PROPERTY(CurrentOrientation));
}

void VeltoraOrientationManager::OnCreated() {
  SingletonTemplate::OnCreated();
  currentOrientation_ = Slot<Screen>().Orientation();
  isInit_ = true;
}

void VeltoraOrientationManager::SetCurrentOrientation(ScreenOrientation orientation) {
  const ScreenOrientation previous = isInit_ ? currentOrientation_ : Slot<Screen>().Orientation();
  if (orientation == previous) return;
  currentOrientation_ = orientation;
  onOrientationChange.Raise(orientation, previous);
}

void QualitySettingsToggle::Describe(TypeBuilder<QualitySettingsToggle>& type) {
  type.Fields(FIELD(myToggle), FIELD(qualityNumber));
}

void QualitySettingsToggle::OnEnabled() {
  if (!myToggle) myToggle = Get<Toggle>();
  if (!myToggle) {
    LogError("QualitySettingsToggle needs a toggle");
    return;
  }
  myToggle->SetIsOn(false);
  Quality& quality = Slot<Quality>();
  if (Preferences::GetInt(qualityPlayerPrefKey, quality.Level()) == qualityNumber) {
    myToggle->SetIsOn(true);
    quality.SetLevel(qualityNumber);
  }
  Listen(myToggle->onValueChanged, &QualitySettingsToggle::OnToggleChanged);
}

void QualitySettingsToggle::OnToggleChanged(bool on) {
  if (!on) return;
  Slot<Quality>().SetLevel(qualityNumber);
  Preferences::SetInt(qualityPlayerPrefKey, qualityNumber);
}

}  // namespace veltora
