/*
 * Runs the dialog that lists the products to fetch or the installed ones, and acts on the ticked
 * rows together. Opening it, switching the tab or changing the language leads through `Refresh` to
 * `Populate`, which sorts the products into two groups and fills the rows of one. A row reports
 * its ticks to the dialog through the singleton, and the dialog calls back into the rows through
 * `ActOnTicked`. Rows read `currentMode` in `Init`, so the mode has to be set before they are
 * filled.
 */
#include "shell/catalogue/views/download_manager.h"

#include "engine/core/type_builder.h"
#include "engine/text/localization/localization.h"
#include "engine/text/strings.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/text/label.h"
#include "kit/services/helpers.h"
#include "shell/catalogue/messages.h"
#include "shell/catalogue/product_application.h"
#include "widgets/lists/ui_list_adapter.h"
#include "widgets/tweens/ui_alpha_fade.h"

namespace veltora {
namespace {

// A term that reads "Updates (%%NUMBER)" with a count of 3 gives "Updates (3)".
std::string WithCount(std::string_view term, std::size_t count) {
  return ReplaceAll(Translate(term), "%%NUMBER", std::to_string(count));
}

}  // namespace

void VeltorProductSettingsDialogItem::Describe(TypeBuilder<VeltorProductSettingsDialogItem>& type) {
  type.Fields(FIELD(toggle), FIELD(titleText), FIELD(sizeText));
  type.Operations(OPERATION(OnToggleChanged), OPERATION(DeleteProduct), OPERATION(UpdateProduct));
}

void VeltorProductSettingsDialogItem::OnEnabled() {
  Listen(Localization().onLanguageChanged, &VeltorProductSettingsDialogItem::ShowTexts);
}

void VeltorProductSettingsDialogItem::Init(CatalogueProduct product) {
  myItem_ = std::move(product);
  size_.reset();
  // A wait left from an earlier `Init` would go on with the new product, and among installed
  // products it would replace the size on the disk with the download size.
  StopRoutines();
  if (VeltorProductSettingsDialog::Instance()->currentMode == DisplayModeState::Update) {
    // The size is still unset here, so the row shows "..." until `ShowDownloadSize` fills it in.
    ShowTexts();
    Start(ShowDownloadSize());
    return;
  }
  DownloadCacheFactory& cache = *VeltorProductApplicationBehaviour::Instance()->applicationProductCache;
  size_ = cache.CacheEntriesSizeForTag(myItem_->GetIdString());
  ShowTexts();
}

std::string VeltorProductSettingsDialogItem::Title() const { return myItem_ ? myItem_->title.GetText() : ""; }

void VeltorProductSettingsDialogItem::ShowTexts() {
  if (!myItem_) return;
  titleText->SetText(myItem_->title.GetText());
  // An unset size shows "...", a negative one such as -1 shows "NA", and zero is formatted like
  // any other size.
  if (!size_) {
    sizeText->SetText("...");
  } else {
    sizeText->SetText(*size_ < 0 ? "NA" : Helpers::FormattedDataSize(*size_, "G3"));
  }
}

Routine VeltorProductSettingsDialogItem::ShowDownloadSize() {
  // The download size is read only once the product reports its runtime information as ready.
  co_await Until([this] { return myItem_->runtimeInfoReady; });
  size_ = myItem_->downloadSize;
  ShowTexts();
}

bool VeltorProductSettingsDialogItem::IsChecked() const { return toggle->IsOn(); }

void VeltorProductSettingsDialogItem::OnToggleChanged() { VeltorProductSettingsDialog::Instance()->OnBtnItemToggled(); }

void VeltorProductSettingsDialogItem::DeleteProduct() {
  VeltorProductApplicationBehaviour::Instance()->DeleteVeltorProduct(myItem_);
}

void VeltorProductSettingsDialogItem::UpdateProduct() {
  if (myItem_) VeltorProductApplicationBehaviour::Instance()->UpdateVeltorProduct(myItem_->id);
}

void VeltorProductSettingsDialog::Describe(TypeBuilder<VeltorProductSettingsDialog>& type) {
  type.Base<SingletonBase>();
  type.Fields(FIELD(currentMode), FIELD(dialogCanvas), FIELD(dialogFadeTime), FIELD(btnLabelUpdate),
              FIELD(btnLabelAvailable), FIELD(scrollContent), FIELD(parameterList), FIELD(noDataText), FIELD(btnDelete),
              FIELD(btnUpdate), FIELD(onDeleteDone));
  type.Operations(OPERATION(ShowDialog), OPERATION(Refresh), OPERATION(CloseDialog), OPERATION(SetDisplay),
                  OPERATION(SetDisplayUpdate), OPERATION(SetDisplayAvailable), OPERATION(OnBtnItemToggled),
                  OPERATION(OnBtnDeleteClicked), OPERATION(OnBtnUpdateClicked), OPERATION(OnBtnCancelClicked),
                  OPERATION(DeleteSelected), OPERATION(UdpateSelected));
}

void VeltorProductSettingsDialog::OnEnabled() {
  // A dialog that is enabled again starts closed, whatever state it was left in.
  isVisible_ = false;
  if (dialogCanvas) UiAlphaFade::SwitchCanvas(dialogCanvas, false);
  Listen(Localization().onLanguageChanged, &VeltorProductSettingsDialog::Refresh);
}

void VeltorProductSettingsDialog::ShowDialog() {
  if (!dialogCanvas) return;
  // Has to come before `Refresh`, which does nothing while the dialog counts as closed.
  isVisible_ = true;
  Refresh();
  if (scrollContent) scrollContent->SetVerticalNormalizedPosition(1);
}

void VeltorProductSettingsDialog::Refresh() {
  // While `ActOnTicked` runs, a refresh is dropped, since it would clear and refill the rows in
  // the middle of the work.
  if (!isVisible_ || disableRefresh_) return;
  UiAlphaFade::FadeCanvas(dialogCanvas, 1, dialogFadeTime);
  Populate();
}

void VeltorProductSettingsDialog::Populate() {
  const bool showsUpdates = currentMode == DisplayModeState::Update;
  paramItems_.clear();
  parameterList->ClearList();
  // With the rows just cleared nothing is ticked, so this switches both buttons off until the user
  // ticks a new row.
  OnBtnItemToggled();
  btnUpdate->Owner().SetActive(showsUpdates);
  btnDelete->Owner().SetActive(!showsUpdates);

  const Ref<VeltorProductApplicationBehaviour> controller = VeltorProductApplicationBehaviour::Instance();
  std::vector<CatalogueProduct> toFetch;
  std::vector<CatalogueProduct> installed;
  for (const CatalogueProduct& product : Catalogue().GetAvailableProductList()) {
    // A product that is being downloaded goes into neither group. Of five products, with one
    // downloading and two to fetch, the labels count 2 and 2.
    if (!controller->IsUpdating(product->id)) (product->NeedsDownload() ? toFetch : installed).push_back(product);
  }
  btnLabelUpdate->SetText(WithCount("SETTING_UPDATE_LABEL_BTN", toFetch.size()));
  btnLabelAvailable->SetText(WithCount("SETTING_PRODUCT_LABEL_BTN", installed.size()));

  // Both groups are counted for the tab labels, but only the one for the current mode is listed.
  const std::vector<CatalogueProduct>& shown = showsUpdates ? toFetch : installed;
  noDataText->SetActive(shown.empty());
  // The old rows are already gone by now, so the notice stands alone.
  if (shown.empty()) return;
  parameterList->PopulateItems(shown, [this](const CatalogueProduct& product, const Ref<SceneObject>& row) {
    paramItems_.emplace_back(row->Get<VeltorProductSettingsDialogItem>())->Init(product);
  });
}

void VeltorProductSettingsDialog::CloseDialog() {
  // Set before the fade starts, so clicks and refreshes during it are ignored. The rows are let go
  // only when the fade ends.
  isVisible_ = false;
  UiAlphaFade::FadeGroup(dialogCanvas, 0, dialogFadeTime, [self = Ref<VeltorProductSettingsDialog>(this)] {
    self->dialogCanvas->Owner().SetActive(false);
    self->paramItems_.clear();
  });
}

void VeltorProductSettingsDialog::SetDisplay(bool showUpdate) {
  // The mode is kept even while the dialog is closed, and the next opening uses it.
  currentMode = showUpdate ? DisplayModeState::Update : DisplayModeState::Available;
  Refresh();
}

void VeltorProductSettingsDialog::OnBtnItemToggled() {
  // Runs over all rows at each change, as unticking one row may leave others ticked.
  const bool anyTicked = std::ranges::any_of(paramItems_, [](const auto& row) { return row && row->IsChecked(); });
  btnDelete->SetInteractable(anyTicked);
  btnUpdate->SetInteractable(anyTicked);
}

void VeltorProductSettingsDialog::OnBtnDeleteClicked() {
  if (!isVisible_) return;  // A second click, during the fade-out.
  std::vector<std::string> titles;
  for (const Ref<VeltorProductSettingsDialogItem>& row : paramItems_) {
    if (row && row->IsChecked()) titles.push_back(row->Title());
  }
  if (titles.empty()) return;
  // An installed product takes long to fetch again, and the tabs are easy to mistake for one another.
  const std::string question = ReplaceAll(Translate("DELETE_QUESTION"), "%%NAMES", Join(titles, ", "));
  // The names are joined into one question: with "A" and "B" ticked, "Delete %%NAMES?" becomes
  // "Delete A, B?". Nothing is deleted until the user agrees.
  CatalogueMessages::Confirm(Translate("DELETE_TITLE"), question, Translate("DELETE_NO"), Translate("DELETE_YES"),
                             [self = Ref<VeltorProductSettingsDialog>(this)] {
                               // The dialog may have been closed or have gone while the question
                               // was open, and the answer then does nothing.
                               if (!self || !self->isVisible_) return;
                               self->DeleteSelected();
                               self->CloseDialog();
                             });
}

void VeltorProductSettingsDialog::OnBtnUpdateClicked() {
  if (!isVisible_) return;
  // Acts before closing, because closing lets go of the rows that hold the ticks.
  UdpateSelected();
  CloseDialog();
}

void VeltorProductSettingsDialog::ActOnTicked(void (VeltorProductSettingsDialogItem::*action)()) {
  const ScopedFlag suspended(disableRefresh_);
  // Loops over a copy, so a change to `paramItems_` during an action cannot invalidate the loop.
  for (const Ref<VeltorProductSettingsDialogItem>& row : std::vector(paramItems_)) {
    // Each row is guarded by itself: if one product fails, as when `UpdateVeltorProduct` throws,
    // the rows after it still get their turn.
    if (row && row->IsChecked()) Guarded(this, [&] { std::invoke(action, *row); });
  }
  // Raised once for the whole batch and while refreshes are still held off, so a listener that
  // calls `Refresh` directly changes nothing.
  onDeleteDone.Raise();
}

}  // namespace veltora
