/*
 * Shows one product in a popup and hands the user's choice to a callback. `ShowDialog` fills the
 * texts, picks the buttons from the product's flags, and starts a routine for the size if
 * something is to be fetched. `Answer` closes the popup and then calls the callback, while
 * `CloseDialog` alone drops it unanswered.
 */
#include "shell/catalogue/views/product_dialog.h"

#include "engine/core/type_builder.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/text/label.h"
#include "kit/services/helpers.h"
#include "widgets/tweens/ui_alpha_fade.h"

namespace veltora {

void VeltoraProductDialogPopup::Describe(TypeBuilder<VeltoraProductDialogPopup>& type) {
  type.Base<SingletonBase>();
  type.Fields(FIELD(dialogCanvas), FIELD(dialogFadeTime), FIELD(title), FIELD(contentText), FIELD(scrollContent),
              FIELD(sizeText), FIELD(btnUpdate), FIELD(btnDownload), FIELD(btnLaunch));
  type.Operations(OPERATION(CloseDialog), OPERATION(OnBtnUpdateDownloadClicked), OPERATION(OnBtnDeleteClicked),
                  OPERATION(OnBtnLaunchClicked), OPERATION(OnBtnCancelClicked));
}

void VeltoraProductDialogPopup::OnEnabled() {
  if (dialogCanvas) UiAlphaFade::SwitchCanvas(dialogCanvas, false);
}

void VeltoraProductDialogPopup::ShowDialog(CatalogueProduct product, Response userResponse) {
  title->SetText(product->title.GetText());
  contentText->SetText(product->descriptions.GetText());
  btnDownload->SetActive(product->downloadRequired);
  // An installed product with an update shows the update and launch buttons; one that is not
  // installed shows only the download button, even with an update flagged.
  btnUpdate->SetActive(!product->downloadRequired && product->updateAvailable);
  btnLaunch->SetActive(!product->downloadRequired);
  sizeText->Owner().SetActive(product->NeedsDownload());
  // Stops the wait for the product shown before, which would otherwise write its size into this
  // one's dialog.
  showingSize_.Stop();
  if (product->NeedsDownload()) showingSize_ = Start(ShowSize(product));
  userResponse_ = std::move(userResponse);
  UiAlphaFade::FadeCanvas(dialogCanvas, 1, dialogFadeTime);
  if (scrollContent) scrollContent->SetVerticalNormalizedPosition(1);
}

Routine VeltoraProductDialogPopup::ShowSize(CatalogueProduct product) {
  sizeText->SetText(Translate("DOWNLOAD_SIZE_PROCESSING"));
  co_await Until([product] { return product->runtimeInfoReady; });
  // A size of zero or less counts as unknown.
  sizeText->SetText(product->downloadSize > 0 ? Helpers::FormattedDataSize(product->downloadSize, "G3")
                                              : Translate("DOWNLOAD_SIZE_UNAVAILABLE"));
}

void VeltoraProductDialogPopup::CloseDialog() {
  showingSize_.Stop();
  userResponse_ = {};
  UiAlphaFade::FadeGroup(dialogCanvas, 0, dialogFadeTime, [faded = dialogCanvas] { faded->Owner().SetActive(false); });
}

void VeltoraProductDialogPopup::OnBtnUpdateDownloadClicked(bool update) {
  Answer(update ? DialogUserResponse::Update : DialogUserResponse::Download);
}

void VeltoraProductDialogPopup::Answer(DialogUserResponse answer) {
  // Copied first because `CloseDialog` empties the member. Closing before the call also lets the
  // callback open the dialog again without having it closed afterwards.
  const Response respond = userResponse_;
  CloseDialog();
  // After the first answer the stored callback is empty, so another click during the fade-out
  // calls nothing.
  if (respond) respond(answer);
}

}  // namespace veltora
