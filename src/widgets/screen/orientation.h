#pragma once

#include "engine/core/signal.h"
#include "engine/render/screen/screen.h"
#include "kit/services/singleton_template.h"

namespace veltora {

class Image;

/// Says which screen orientations its scene allows. When the screen stands in a forbidden one, it turns the screen to
/// the best allowed one behind an optional full-screen image; otherwise it leaves automatic rotation on, within the
/// allowed orientations.
class VeltoraLockOrientation final : public Component {
 public:
  ScreenOrientation mode = ScreenOrientation::AutoRotation;  ///< Imposed; automatic rotation means any allowed one.
  bool landscapeRight = true;
  bool landscapeLeft = true;
  bool portrait = true;
  bool portraitUpsideDown = true;
  int frameDelay = 10;    ///< Frames between the steps of a turn.
  Ref<Image> fadeScreen;  ///< Optional: covers the screen during a turn.
  float fadeTime = 0.2f;

  /// Ignored while a turn runs.
  void ProcessOrientation();
  /// The orientation to turn to; never one that is forbidden.
  ScreenOrientation GetBestAllowedOrientation() const;
  bool IsOrientationAllowed(ScreenOrientation orientation) const;
  static ScreenOrientation GetOppositeOrientatation(ScreenOrientation orientation);
  static ScreenOrientation GetScreenOrientationFromDevice();
  bool IsLandscapeAllowed() const { return landscapeLeft || landscapeRight; }
  bool IsPortraitAllowed() const { return portrait || portraitUpsideDown; }
  static bool IsDeviceInLandscape();
  static bool IsDeviceInPortrait();

  static void Describe(TypeBuilder<VeltoraLockOrientation>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  Routine WhenDeviceKnown();
  Routine Turn(ScreenOrientation orientation, int frames, bool autoRotationAfterwards);

  bool covering_ = false;  ///< A turn shows `fadeScreen`.
  RoutineHandle turning_;
};

/// Watches the screen's orientation every frame and tells its subscribers when it changes.
class VeltoraOrientationManager final : public SingletonTemplate<VeltoraOrientationManager> {
 public:
  /// The new orientation, then the one before.
  Signal<ScreenOrientation, ScreenOrientation> onOrientationChange;

  ScreenOrientation CurrentOrientation() const { return currentOrientation_; }
  void SetCurrentOrientation(ScreenOrientation orientation);

  static void Describe(TypeBuilder<VeltoraOrientationManager>& type);

 private:
  void OnCreated() override;
  void OnFrame() override { SetCurrentOrientation(Slot<Screen>().Orientation()); }

  ScreenOrientation currentOrientation_ = ScreenOrientation::Unknown;
  bool isInit_ = false;
};

class Toggle;

/// One toggle for one engine quality level, remembered across runs under "QualityPlayerPrefKey".
class QualitySettingsToggle final : public Component {
 public:
  static constexpr char qualityPlayerPrefKey[] = "QualityPlayerPrefKey";

  Ref<Toggle> myToggle;  ///< By default the one on its object.
  int qualityNumber = 0;

  static void Describe(TypeBuilder<QualitySettingsToggle>& type);

 private:
  void OnEnabled() override;
  void OnToggleChanged(bool on);
};

}  // namespace veltora
