/*
 * Downloads products, records them as installed and deletes them. `UpdateVeltorProduct` keeps one
 * downloader for each product in `downloadingList_`; when it ends, `OnProductDlFinished` saves the
 * product list and then marks the product as installed, or tells the user what failed. Installing
 * and deleting both change the saved list in memory first, write it, and put the former list back
 * if the write fails, so that memory and disk agree.
 */
#include "engine/system/device.h"
#include "engine/text/localization/localization.h"
#include "shell/catalogue/messages.h"
#include "shell/catalogue/product_application.h"

namespace veltora {
namespace {

void ReportFailure(const CatalogueProduct& product, const VeltorProductDownloader& downloader) {
  // A machine whose only network leads to itself, as when it serves its own catalogue, still fetches; and a file that
  // arrived and was refused, a full disk, or anything else that failed on this machine says why whatever the network.
  const std::string advice = downloader.FailedHere() || CurrentDevice().IsNetworkReachable()
                                 ? Translate("TRY_LATER") + "\n" + downloader.CompileErrors()
                                 : Translate("NO_INTERNET") + "\n" + Translate("TRY_LATER");
  // The product is null when the catalogue no longer finds its id, and a general title then stands
  // in for its name.
  CatalogueMessages::Tell(product ? product->title.GetText() : Translate("ERROR"),
                          Translate("ERROR_DOWNLOAD") + "\n" + advice);
}

}  // namespace

std::shared_ptr<VeltorProductDownloader> VeltorProductApplicationBehaviour::FindDownloader(int id) const {
  const auto found = std::ranges::find(downloadingList_, id, &VeltorProductDownloader::ID);
  return found == downloadingList_.end() ? nullptr : *found;
}

std::shared_ptr<VeltorProductDownloader> VeltorProductApplicationBehaviour::UpdateVeltorProduct(int id) {
  // A second request for the same product joins the running download instead of starting another.
  if (const auto running = FindDownloader(id)) return running;
  // Thrown before the list is touched, so a refused request leaves no entry behind.
  if (!IsActiveAndEnabled()) throw Error("Product {} cannot be downloaded while the catalogue is switched off", id);
  // This is a copy of the shared pointer, not a reference into the list: the entry is erased when
  // the download ends, while the caller may still hold the downloader.
  const auto downloader = downloadingList_.emplace_back(std::make_shared<VeltorProductDownloader>(id));
  Start(downloader->DownloadProjectItemCoroutine(
      std::bind_front(&VeltorProductApplicationBehaviour::OnProductDlFinished, this)));
  RefreshItem(id);
  return downloader;
}

void VeltorProductApplicationBehaviour::OnProductDlFinished(VeltorProductDownloader& downloader, bool success) {
  // Runs on every way out, after the outcome is settled, so the item is refreshed with its final
  // flags. The id is copied because erasing the entry may release the downloader.
  const OnExit finish([this, id = downloader.ID()] {
    std::erase(downloadingList_, FindDownloader(id));
    RefreshItem(id);
  });
  const CatalogueProduct product = Catalogue().FindProduct(downloader.ID());
  // A list that cannot be saved turns a finished download into a failure, which is then reported
  // like any other.
  if (success && product) success = SaveAsInstalled(product, downloader);
  if (!success) {
    ReportFailure(product, downloader);
  } else if (product) {
    MarkInstalled(product);
  }
}

bool VeltorProductApplicationBehaviour::SaveAsInstalled(const CatalogueProduct& listed,
                                                        VeltorProductDownloader& downloader) {
  // Taken before both changes below, so one assignment undoes the removal and the addition
  // together.
  std::vector<CatalogueProduct> before = Catalogue().savedProductList;
  Catalogue().ForgetSavedProduct(listed->id);
  // With an update pending, the new version is saved in place of the listed one.
  Catalogue().savedProductList.push_back(listed->HasPendingUpdate() ? listed->updateProductVersion : listed);
  try {
    WriteSavedProductList();
    return true;
  } catch (const Error& error) {
    LogError("The product list cannot be saved: {}", error.what());
    Catalogue().savedProductList = std::move(before);
    // `ReportFailure` builds its message from the downloader, so the reason has to be stored
    // there.
    downloader.AddErrorHere(-1, error.what());
    return false;
  }
}

void VeltorProductApplicationBehaviour::MarkInstalled(const CatalogueProduct& listed) {
  // The flags are set on the product that `AdoptUpdate` returns, not on the one passed in.
  const CatalogueProduct product = Catalogue().AdoptUpdate(listed);
  product->updateAvailable = false;
  product->downloadRequired = false;
  product->updateProductVersion = nullptr;
  CleanCacheForCategoryOrProduct(*product);
}

void VeltorProductApplicationBehaviour::DeleteVeltorProduct(const CatalogueItem& item) {
  const CatalogueProduct listed = AsProduct(item);
  if (!listed) return;
  std::vector<CatalogueProduct> before = Catalogue().savedProductList;
  Catalogue().ForgetSavedProduct(listed->id);
  try {
    WriteSavedProductList();
  } catch (const Error& error) {
    // The list on the disk still names the product, so its files stay, and so does the list that is held.
    LogError("The product list cannot be saved: {}", error.what());
    Catalogue().savedProductList = std::move(before);
    CatalogueMessages::Tell(listed->title.GetText(), Translate("ERROR_DELETE"));
    return;
  }
  // Follows the write: a stop between the two steps leaves unused files on the disk, not a listed
  // product without its files.
  applicationProductCache->DeleteCacheEntriesForTag(listed->GetIdString());

  const CatalogueProduct product = Catalogue().AdoptUpdate(listed);
  product->updateAvailable = false;
  product->updateProductVersion = nullptr;
  // The product stays in the catalogue, and this flag makes its dialog offer the download button
  // in place of the launch button.
  product->downloadRequired = true;
  MeasureDownload(product);
  RefreshItem(product->id);
  CatalogueMessages::Toast(product->title.GetText() + " " + Translate("HAS_BEEN_DELETED"));
}

}  // namespace veltora
