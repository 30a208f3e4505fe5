#pragma once

#include "kit/services/singleton_template.h"
#include "shell/catalogue/model/product_data.h"

namespace veltora {

class CanvasGroup;
class LabelBase;
class ScrollView;

enum class DialogUserResponse { Update, Download, Launch, Delete, Cancel };

/// Describes a product and offers what fits its state. It sits outside its canvas, which it switches off.
class VeltoraProductDialogPopup final : public SingletonTemplate<VeltoraProductDialogPopup> {
 public:
  using Response = std::function<void(DialogUserResponse)>;

  Ref<CanvasGroup> dialogCanvas;
  float dialogFadeTime = 0.25f;
  Ref<LabelBase> title;
  Ref<LabelBase> contentText;
  Ref<ScrollView> scrollContent;  ///< Optional.
  Ref<LabelBase> sizeText;
  Ref<SceneObject> btnUpdate;
  Ref<SceneObject> btnDownload;
  Ref<SceneObject> btnLaunch;

  /// `userResponse` is called at most once, as the dialog starts to fade out.
  void ShowDialog(CatalogueProduct product, Response userResponse);
  void CloseDialog();

  void OnBtnUpdateDownloadClicked(bool update);
  void OnBtnDeleteClicked() { Answer(DialogUserResponse::Delete); }
  void OnBtnLaunchClicked() { Answer(DialogUserResponse::Launch); }
  void OnBtnCancelClicked() { Answer(DialogUserResponse::Cancel); }

  static void Describe(TypeBuilder<VeltoraProductDialogPopup>& type);

 private:
  void OnEnabled() override;
  void Answer(DialogUserResponse answer);
  Routine ShowSize(CatalogueProduct product);

  Response userResponse_;
  RoutineHandle showingSize_;
};

}  // namespace veltora
