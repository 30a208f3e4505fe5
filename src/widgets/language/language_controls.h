#pragma once

#include "engine/ui/events/pointer_events.h"
#include "widgets/text/label_pair.h"

namespace veltora {

class Toggle;

/// Lets hooks change the language. An unknown one changes nothing.
class SetLanguage final : public Component {
 public:
  void Set(const std::string& langueName);

  static void Describe(TypeBuilder<SetLanguage>& type);
};

/// A toggle that is on while its language is the current one. It comes after the toggle on their object.
class uiToggleLanguage final : public Component, public ClickHandler, public SubmitHandler {
 public:
  std::string langueName;
  Ref<Toggle> toggle;  ///< By default the one on its own object.

  void Check();

  static void Describe(TypeBuilder<uiToggleLanguage>& type);

 private:
  void OnEnabled() override;
  void OnClick(const PointerEvent&) override { OnSubmit(); }
  void OnSubmit() override;
};

/// Shows one term in each language in turn.
class uiAvailableLanguagesText final : public Component {
 public:
  Ref<Label> mText;  ///< By default the label on its own object, plain or else rich.
  Ref<RichLabel> mTextPro;
  std::string textKey = "CHANGE_LANGUAGE";
  std::vector<std::string> ignoreLanguage;
  float delay = 3;
  float fadeDuration = 0.5f;

  static void Describe(TypeBuilder<uiAvailableLanguagesText>& type);

 private:
  void OnEnabled() override;
  Routine Cycle(Ref<LabelBase> label);
};

}  // namespace veltora
