#pragma once

#include "engine/scene/component.h"

namespace veltora {

class Animator;
class Image;
class Label;
class Slider;

/// What both splashes share: an opening animation over a backdrop, and a full-screen curtain that hides each change.
class SplashScreen : public Component {
 public:
  Ref<Image> backgroundImage;
  Ref<Image> foregroundImage;  ///< The curtain.
  Ref<Animator> animator;
  float waitDelay = 0.5f;  ///< After the animation ends.
  float fadeInDelay = 0.25f;
  float fadeOutDelay = 0.25f;

  static void Describe(TypeBuilder<SplashScreen>& type);

 protected:
  virtual Routine Show() = 0;
  Routine PlayAnimation(std::string state);
  Routine CloseCurtain(int framesBefore);
  Routine OpenCurtain();
  void HideAnimation();

 private:
  void OnEnabled() override;
  Routine ShowOnce();
  Routine FadeCurtain(float from, float to, float duration);

  bool isUnderWay_ = false;  ///< Stays set when the splash is cut off, so that it does not start over.
};

/// Plays its animation, loads the next scene of the build behind a progress page, then fades away.
class VeltoraSplashScreenManager final : public SplashScreen {
 public:
  bool playStartAnimation = true;
  Ref<SceneObject> page;
  Ref<Slider> progress;      ///< Optional.
  float minDisplayTime = 0;  ///< Counted from the start of the load.
  bool autodestroy = true;
  bool displayVersion = true;
  Ref<Label> uiVersion;  ///< Optional.

  static void Describe(TypeBuilder<VeltoraSplashScreenManager>& type);

 private:
  Routine Show() override;
  Routine LoadNextScene();
};

/// Plays one animation and fades away.
class SplashscreenController final : public SplashScreen {
 public:
  std::string animeName;

  static void Describe(TypeBuilder<SplashscreenController>& type);

 private:
  Routine Show() override;
};

}  // namespace veltora
