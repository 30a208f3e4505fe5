#pragma once

#include "kit/services/singleton_template.h"
#include "widgets/text/label_pair.h"

namespace veltora {

class CanvasGroup;
class Image;
class Slider;

/// Whether the panel shows a progress display or a wait animation.
enum class LoadingType { determined, undetermined };

/// Covers the screen while something long runs.
class LoadingPanelManager final : public SingletonTemplate<LoadingPanelManager> {
 public:
  Ref<CanvasGroup> panel;
  Ref<Label> infoLabel;             ///< Optional.
  Ref<RichLabel> tmInfoLabel;       ///< Optional.
  Ref<SceneObject> progressUi;      ///< Carries a slider, or else a filled image.
  Ref<SceneObject> animatedWaitUi;  ///< Optional.
  float fadeInTime = 0.1f;
  float fadeOutTime = 0.2f;

  /// The latest call holds, whatever fade is under way. `determined` starts from no progress.
  void ShowPanel(LoadingType loadType, bool showImmediate);
  void HidePanel(bool hideImmediate);

  void ShowPanelWithLoading() { ShowPanel(LoadingType::determined, false); }
  void ShowPanelWithLoadingNow() { ShowPanel(LoadingType::determined, true); }
  void ShowPanelWithUndetermined() { ShowPanel(LoadingType::undetermined, false); }
  void ShowPanelWithUndeterminedNow() { ShowPanel(LoadingType::undetermined, true); }
  void HidePanelNow() { HidePanel(true); }
  void HidePanelWithFade() { HidePanel(false); }

  /// 0 to 1.
  float Progress();
  void SetProgress(float progress);
  /// An empty text hides the line.
  std::string Info() const { return LabelPair{tmInfoLabel, infoLabel}.Text(); }
  void SetInfo(const std::string& info);

  /// Finds the control on `progressUi`; false, with an error line, when there is none.
  bool InitCachedProgressUi();

  static void Describe(TypeBuilder<LoadingPanelManager>& type);

 private:
  bool HasProgressControl() { return slider_ || image_ || InitCachedProgressUi(); }

  Ref<Slider> slider_;
  Ref<Image> image_;
};

}  // namespace veltora
