/*
 * Binds a row to a catalogue item and turns clicks into actions. A category click makes the
 * display show its children; a product click opens the dialog, whose answer comes back to the row
 * and can start a download or a launch. A download is followed by a routine that polls the
 * controller each frame and then initialises the row afresh, so its marks match the catalogue
 * again. Rows share two slots: the list of enabled rows, searched to refresh an item, and the time
 * a level was last opened, which holds back clicks.
 */
#include "shell/catalogue/views/product_item.h"

#include "engine/core/clock.h"
#include "engine/core/type_builder.h"
#include "engine/render/assets/texture.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/events/pointer_dispatch.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/fitters.h"
#include "engine/ui/text/label.h"
#include "shell/catalogue/messages.h"
#include "shell/catalogue/product_application.h"
#include "shell/catalogue/views/product_display.h"
#include "widgets/tweens/ui_alpha_fade.h"

namespace veltora {
namespace {

struct EnabledRows {
  std::vector<Ref<VeltorProductItemBehaviour>> mList;
};

/// When a row last opened a level, in unscaled seconds.
struct LastOpening {
  std::optional<double> time;
};

Ref<VeltorProductApplicationBehaviour> Controller() { return VeltorProductApplicationBehaviour::Instance(); }

}  // namespace

void VeltorProductItemBehaviour::Describe(TypeBuilder<VeltorProductItemBehaviour>& type) {
  type.Fields(FIELD(canvas), FIELD(fadeTime), FIELD(rawImage), FIELD(title), FIELD(dlProgress), FIELD(newFlagNode));
  type.Operations(OVERLOAD(Init, int), OPERATION(RefreshItem), OPERATION(OnUserClicked),
                  OPERATION(OnDialogUserResponse), OPERATION(DownloadProduct), OPERATION(LaunchProduct));
}

void VeltorProductItemBehaviour::OnEnabled() {
  Slot<EnabledRows>().mList.emplace_back(this);
  Listen(Localization().onLanguageChanged, &VeltorProductItemBehaviour::ShowTitle);
  // Starting from zero also closes the row to clicks, since `TakesClicks` refuses them until the
  // alpha is back at 1.
  canvas->SetAlpha(0);
  UiAlphaFade::FadeCanvas(canvas, 1, fadeTime);
}

void VeltorProductItemBehaviour::OnDisabled() {
  std::erase(Slot<EnabledRows>().mList, Ref<VeltorProductItemBehaviour>(this));
  // A level of many cards without pictures would otherwise go on telling of them long after it was left.
  if (const Ref<InfoNotifItem> fault = std::exchange(pictureFault_, {})) fault->HideNow();
}

void VeltorProductItemBehaviour::RefreshItem(int id) {
  // Only the first match is refreshed. A row awaiting destruction may still be listed with the
  // same id, so it is passed over for a live one.
  for (const Ref<VeltorProductItemBehaviour>& row : Slot<EnabledRows>().mList) {
    if (row->dataItem_ && row->dataItem_->id == id && !row->IsDestructionPending()) return row->Init(id);
  }
}

void VeltorProductItemBehaviour::Init(int id) {
  if (CatalogueItem item = Catalogue().FindItem(id)) Init(std::move(item));
}

// `item` must not be null. For a category `productItem_` is null, which turns both marks off. A
// product that the controller is already updating gets its progress followed again, as when its
// level is left and reopened during a download.
void VeltorProductItemBehaviour::Init(CatalogueItem item) {
  dataItem_ = std::move(item);
  productItem_ = AsProduct(dataItem_);
  ShowState(productItem_ && productItem_->downloadRequired, productItem_ && productItem_->updateAvailable);
  ShowTitle();
  if (productItem_ && Controller()->IsUpdating(productItem_->id)) DownloadProduct();
  if (rawImage && !dataItem_->imagePath.empty()) RequestPicture();
}

void VeltorProductItemBehaviour::ShowTitle() {
  if (title && dataItem_) title->SetText(dataItem_->title.GetText());
}

void VeltorProductItemBehaviour::ShowState(bool isMissing, bool isNew) {
  newFlagNode->SetActive(isNew && !isMissing);
  dlProgress->Owner().SetActive(isMissing);
  dlProgress->SetFillAmount(1);
}

void VeltorProductItemBehaviour::RequestPicture() {
  const auto picture = Controller()->Files().RequestPicture(*dataItem_);
  // Added before `Process`, so that an answer given during that call is not missed.
  picture->onFinishedDelegate.Add(this, &VeltorProductItemBehaviour::ShowPicture);
  picture->Process();
}

void VeltorProductItemBehaviour::ShowPicture(const DownloadCacheItem& picture) {
  // An answer that was refused as no picture leaves the one kept from before to be shown.
  const Ref<Texture> texture = picture.IsSuccess() || picture.HasCache() ? picture.DataAsTexture2D() : nullptr;
  if (!texture) {
    if (!pictureFault_)
      pictureFault_ = CatalogueMessages::Toast(fmt::format("Download image error for {}", dataItem_->id));
    LogError("Download image error Error {}\n({})\n URL : {}", picture.ErrorMessage(), picture.StatusCode(),
             picture.Url());
    return;
  }
  rawImage->SetTexture(texture);
  const Vec2 size(texture->Size());
  // A picture of 400 by 200 gives a ratio of 2.
  if (const auto fitter = rawImage->Get<AspectFitter>()) fitter->SetAspectRatio(size.x / size.y);
}

bool VeltorProductItemBehaviour::TakesClicks() const {
  if (canvas && canvas->Alpha() < 1) return false;
  const std::optional<double> opened = Slot<LastOpening>().time;
  return !opened || Clock().UnscaledTime() - *opened >= kDoubleClickSeconds;
}

void VeltorProductItemBehaviour::OnUserClicked() {
  if (!dataItem_ || !TakesClicks()) return;
  if (!productItem_) {
    // Noted before the display changes, so that the rows of the new level already find it.
    Slot<LastOpening>().time = Clock().UnscaledTime();
    return VeltorProductDisplayBehaviour::Instance()->DisplayProduct(dataItem_);
  }
  if (Controller()->IsUpdating(productItem_->id)) {
    return CatalogueMessages::Tell(Translate("INFO_TITLE"), Translate("UPDATE_WAIT"));
  }
  // The dialog can outlast the row, so the answer is dropped if the row is gone by then.
  const auto answerRow = [row = Ref<VeltorProductItemBehaviour>(this)](DialogUserResponse answer) {
    if (row) row->OnDialogUserResponse(answer);
  };
  VeltoraProductDialogPopup::Instance()->ShowDialog(productItem_, answerRow);
}

void VeltorProductItemBehaviour::OnDialogUserResponse(DialogUserResponse answer) {
  if (answer == DialogUserResponse::Update || answer == DialogUserResponse::Download) DownloadProduct();
  if (answer == DialogUserResponse::Launch) LaunchProduct();
}

void VeltorProductItemBehaviour::DownloadProduct() {
  if (productItem_ && !isUpdating_) Start(FollowDownload(productItem_->id));
}

Routine VeltorProductItemBehaviour::FollowDownload(int id) {
  {
    // The flag keeps a row to one follower. It is cleared at the end of this block, before `Init`,
    // which may call `DownloadProduct` again and would otherwise find it still set.
    const ScopedFlag following(isUpdating_);
    const auto downloader = Controller()->UpdateVeltorProduct(id);
    ShowState(true, false);
    while (Controller()->IsUpdating(id)) {
      // At a progress of 0.25 the bar is 0.75 full.
      dlProgress->SetFillAmount(1 - downloader->Progress());
      co_await NextFrame();
    }
  }
  Init(id);
}

void VeltorProductItemBehaviour::LaunchProduct() {
  if (!productItem_) return;
  if (isUpdating_) {
    CatalogueMessages::TellError(Translate("UPDATE_WAIT"));
  } else if (productItem_->sceneName.empty()) {
    CatalogueMessages::TellError(Translate("NO_SCENE") + " " + productItem_->GetIdString());
  } else {
    Controller()->LaunchProduct(productItem_->id);
  }
}

}  // namespace veltora
