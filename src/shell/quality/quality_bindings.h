#pragma once

#include "data/variables/variables.h"
#include "shell/quality/scene_quality_settings_handler.h"

// Components that show and set the quality level that the user wants. Without a handler they do nothing.
namespace veltora {

class Slider;
class Toggle;

class SceneQualityBinding : public Component {
 public:
  Ref<SceneQualitySettingsHandler> sceneQualityHandler;  ///< Found in the loaded scenes when it is not set.

  static void Describe(TypeBuilder<SceneQualityBinding>& type);

 protected:
  bool FindHandler();
};

class SceneQualityIntVariable final : public SceneQualityBinding {
 public:
  Ref<IntVariable> mValue;
  bool syncOnEnable = true;

  static void Describe(TypeBuilder<SceneQualityIntVariable>& type);

 private:
  void OnEnabled() override;
};

class SceneQualitySliderBinding final : public SceneQualityBinding {
 public:
  Ref<Slider> mySlider;  ///< By default its object's.

  static void Describe(TypeBuilder<SceneQualitySliderBinding>& type);

 private:
  void OnEnabled() override;
};

class SceneQualityToggleBinding final : public SceneQualityBinding {
 public:
  Ref<Toggle> myToggle;  ///< By default its object's.
  int qualityNumber = 0;

  static void Describe(TypeBuilder<SceneQualityToggleBinding>& type);

 private:
  void OnEnabled() override;
};

}  // namespace veltora
