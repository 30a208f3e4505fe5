/*
 * Shows and hides a loading panel, and sends progress and text to whichever controls the scene
 * provides. Showing picks the progress display or the wait animation and starts a determined run
 * at zero. The progress control is looked up on first use and then cached, so reading or setting
 * progress needs no call beforehand.
 */
#include "widgets/loading/loading_panel_manager.h"

#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/graphics/image.h"
#include "widgets/tweens/ui_alpha_fade.h"

namespace veltora {

void LoadingPanelManager::Describe(TypeBuilder<LoadingPanelManager>& type) {
  type.Base<SingletonBase>();
  type.Fields(FIELD(panel), FIELD(infoLabel), FIELD(tmInfoLabel), FIELD(progressUi), FIELD(animatedWaitUi),
              FIELD(fadeInTime), FIELD(fadeOutTime));
  type.Properties(PROPERTY(Progress), PROPERTY(Info));
  type.Operations(OPERATION(ShowPanel), OPERATION(ShowPanelWithLoading), OPERATION(ShowPanelWithLoadingNow),
                  OPERATION(ShowPanelWithUndetermined), OPERATION(ShowPanelWithUndeterminedNow), OPERATION(HidePanel),
                  OPERATION(HidePanelNow), OPERATION(HidePanelWithFade), OPERATION(InitCachedProgressUi));
}

void LoadingPanelManager::ShowPanel(LoadingType loadType, bool showImmediate) {
  if (showImmediate) {
    UiAlphaFade::SwitchCanvas(panel, true);
  } else {
    UiAlphaFade::FadeCanvas(panel, 1, fadeInTime);
  }
  const bool isDetermined = loadType == LoadingType::determined;
  // `progressUi` is needed for either type, since it is switched off for an undetermined wait; the
  // animation may be absent.
  progressUi->SetActive(isDetermined);
  if (animatedWaitUi) animatedWaitUi->SetActive(!isDetermined);
  if (isDetermined) SetProgress(0);
}

void LoadingPanelManager::HidePanel(bool hideImmediate) {
  if (hideImmediate) return UiAlphaFade::SwitchCanvas(panel, false);
  // The object is switched off only when the fade has finished, or the panel would vanish at once.
  // The callback holds its own reference to the panel.
  UiAlphaFade::FadeGroup(panel, 0, fadeOutTime, [faded = panel] { faded->Owner().SetActive(false); });
}

float LoadingPanelManager::Progress() {
  // Without a control, progress reads as 0 and setting it does nothing.
  if (!HasProgressControl()) return 0;
  return slider_ ? slider_->Value() : image_->FillAmount();
}

void LoadingPanelManager::SetProgress(float progress) {
  if (!HasProgressControl()) return;
  if (slider_) {
    slider_->SetValue(progress);
  } else {
    image_->SetFillAmount(progress);
  }
}

// A slider wins over an image on the same object. `HasProgressControl` calls this until one is
// found, so a missing control logs the error at each use.
bool LoadingPanelManager::InitCachedProgressUi() {
  slider_ = progressUi->Get<Slider>();
  if (!slider_) image_ = progressUi->Get<Image>();
  if (slider_ || image_) return true;
  LogError("No Progress UI found, please Set UI to Slider or to Image");
  return false;
}

void LoadingPanelManager::SetInfo(const std::string& info) {
  // Both kinds of label get the same text, so a panel may have either, both or neither.
  for (const Ref<LabelBase>& label : {Ref<LabelBase>(infoLabel), Ref<LabelBase>(tmInfoLabel)}) {
    if (!label) continue;
    label->Owner().SetActive(!info.empty());
    if (!info.empty()) label->SetText(info);
  }
}

}  // namespace veltora
