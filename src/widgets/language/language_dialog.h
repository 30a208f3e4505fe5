#pragma once

#include "engine/scene/component.h"
#include "engine/ui/events/pointer_events.h"

namespace veltora {

class CanvasGroup;
class Label;
class ScrollView;
class UiListAdapter;

/// A dialog, hidden at first, that lists the enabled languages.
class DialogLanguageParameters final : public Component {
 public:
  Ref<CanvasGroup> dialogCanvas;
  float dialogFadeTime = 0.25f;
  Ref<ScrollView> scrollContent;     ///< Optional.
  Ref<UiListAdapter> parameterList;  ///< Its rows carry a `LanguageParameterItemBehaviour`.

  void ShowDialog();
  void FadeIn();
  void CloseDialog();
  void OnDialogWindowClosed();
  /// The list must be active: a list inside the dialog is filled after `ShowDialog`.
  void Populate();
  void OnPopulateItemReady(const std::string& language, const Ref<SceneObject>& row);

  static void Describe(TypeBuilder<DialogLanguageParameters>& type);

 private:
  void OnEnabled() override;
};

/// A row of that list. It speaks its own language, and a click makes that the current one.
class LanguageParameterItemBehaviour final : public Component, public ClickHandler, public SubmitHandler {
 public:
  struct TextTrad {
    Ref<Label> mText;
    std::string termKey;

    static void Describe(TypeBuilder<TextTrad>& type);
  };

  std::string languageName;
  std::vector<TextTrad> textList;

  void Init(const std::string& language);

  static void Describe(TypeBuilder<LanguageParameterItemBehaviour>& type);

 private:
  void OnClick(const PointerEvent&) override { OnSubmit(); }
  void OnSubmit() override;
};

}  // namespace veltora
