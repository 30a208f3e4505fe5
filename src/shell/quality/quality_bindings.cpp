#include "shell/quality/quality_bindings.h"

#include "engine/core/type_builder.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"

namespace veltora {

using Handler = SceneQualitySettingsHandler;

void SceneQualityBinding::Describe(TypeBuilder<SceneQualityBinding>& type) { type.Fields(FIELD(sceneQualityHandler)); }

bool SceneQualityBinding::FindHandler() {
  if (!sceneQualityHandler) sceneQualityHandler = FindFirst<Handler>();
  return sceneQualityHandler != nullptr;
}

void SceneQualityIntVariable::Describe(TypeBuilder<SceneQualityIntVariable>& type) {
  type.Base<SceneQualityBinding>();
  type.Fields(FIELD(mValue), FIELD(syncOnEnable));
}

void SceneQualityIntVariable::OnEnabled() {
  if (!FindHandler()) return;
  if (syncOnEnable) mValue->SetValue(Handler::CurrentDesiredQuality());
  Listen(mValue, [this] {
    if (sceneQualityHandler) Handler::SetCurrentDesiredQuality(mValue->Value());
  });
}

void SceneQualitySliderBinding::Describe(TypeBuilder<SceneQualitySliderBinding>& type) {
  type.Base<SceneQualityBinding>();
  type.Fields(FIELD(mySlider));
}

void SceneQualitySliderBinding::OnEnabled() {
  if (!FindHandler()) return;
  if (!mySlider) mySlider = Require<Slider>();
  // Listening first: a level that the slider cannot show becomes the one that it does.
  Listen(mySlider->onValueChanged, [](float value) { Handler::SetCurrentDesiredQuality(ToInt(value)); });
  mySlider->SetValue(static_cast<float>(Handler::CurrentDesiredQuality()));
}

void SceneQualityToggleBinding::Describe(TypeBuilder<SceneQualityToggleBinding>& type) {
  type.Base<SceneQualityBinding>();
  type.Fields(FIELD(myToggle), FIELD(qualityNumber));
}

void SceneQualityToggleBinding::OnEnabled() {
  if (!FindHandler()) return;
  if (!myToggle) myToggle = Require<Toggle>();
  myToggle->SetIsOn(qualityNumber == Handler::CurrentDesiredQuality());
  Listen(myToggle->onValueChanged, [this](bool isOn) {
    if (isOn) Handler::SetCurrentDesiredQuality(qualityNumber);
  });
}

}  // namespace veltora
