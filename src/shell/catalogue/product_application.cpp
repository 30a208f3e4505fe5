#include "shell/catalogue/product_application.h"

#include <unordered_set>

#include "engine/core/type_builder.h"
#include "engine/scene/application.h"
#include "engine/system/device.h"
#include "engine/system/folders.h"
#include "engine/text/localization/localization.h"
#include "engine/text/strings.h"
#include "kit/serialization/json_lookup.h"
#include "kit/serialization/xml_tools.h"
#include "kit/services/helpers.h"
#include "shell/catalogue/messages.h"
#include "shell/catalogue/views/download_manager.h"
#include "shell/catalogue/views/product_display.h"
#include "shell/catalogue/views/product_item.h"
#include "shell/scenes/scene_loader.h"

namespace veltora {
namespace {

/// `logged` is the reason in the words that the log keeps, when they differ from those shown.
void ReportDescriptionError(const std::string& reason, int status, const std::string& logged = {}) {
  CatalogueMessages::TellError(Translate("RESOURCES_ERROR") + "\n" + fmt::format("{}\n({})", reason, status));
  LogError("Resource Error{}\n({})", logged.empty() ? reason : logged, status);
}

std::optional<VeltorProductApplication> ReadDescription(const std::string& text) {
  return XmlTools::DeserializeString<VeltorProductApplication>(text);
}

std::map<int, int> VersionsOf(const std::vector<CatalogueProduct>& products) {
  std::map<int, int> versions;
  for (const CatalogueProduct& product : products) versions.emplace(product->id, product->version);
  return versions;
}

}  // namespace

void VeltorProductApplicationBehaviour::Describe(TypeBuilder<VeltorProductApplicationBehaviour>& type) {
  type.Base<SingletonBase>();
  type.Fields(FIELD(savedProductDataListPath), FIELD(applicationInfoServer), FIELD(applicationInfoCache),
              FIELD(applicationDataServer), FIELD(applicationProductCache), FIELD(sceneLoader));
  type.Operations(OPERATION(LoadSavedProductList), OPERATION(WriteSavedProductList), OPERATION(DownloadApplicationInfo),
                  OPERATION(ParseApplicationXml), OPERATION(PreloadCacheImage), OPERATION(RefreshItem),
                  OPERATION(Logout), OPERATION(SignOut), OPERATION(CleanSavedProductList),
                  OVERLOAD(CleanCacheForCategoryOrProduct), OVERLOAD(CleanCacheForCategoryOrProduct, int),
                  OPERATION(UpdateVeltorProduct), OPERATION(LaunchProduct), OPERATION(CleanTempProductFolder));
}

void VeltorProductApplicationBehaviour::OnEnabled() {
  if (!std::exchange(guardsClose_, true)) App().GuardClose(*this, [this] { return MayCloseWindow(); });
  if (std::exchange(Catalogue().firstApplicationSession, false)) {
    LoadSavedProductList();
    DownloadApplicationInfo();
    Welcome();
  } else {
    OfferProductsWhoseFilesHaveGone();
    Start(ShowCurrentLevel());
    MeasurePendingDownloads();
  }
}

void VeltorProductApplicationBehaviour::OfferProductsWhoseFilesHaveGone() {
  // A file that the other copy fetched again, as for an update, is looked at as it is now, not as this one last saw it.
  if (applicationProductCache) applicationProductCache->TakeInOtherCopysSaves();
  const ProductCache files = Files();
  for (const CatalogueProduct& listed : Catalogue().GetAvailableProductList()) {
    if (listed->downloadRequired || files.HoldsAllFilesOf(*listed)) continue;
    LogInfo("The files of {} have gone since it was listed: it is to be downloaded again", listed->GetIdString());
    // Not installed, as the list that deleted it says: installed here again, it is this copy's to keep in the list.
    Catalogue().ForgetSavedProduct(listed->id);
    Catalogue().savedListAsRead.erase(listed->id);
    // As after a deletion here: the newest version is the one to download.
    const CatalogueProduct product = Catalogue().AdoptUpdate(listed);
    product->updateAvailable = false;
    product->updateProductVersion = nullptr;
    product->downloadRequired = true;
    product->runtimeInfoReady = false;
  }
}

Routine VeltorProductApplicationBehaviour::ShowCurrentLevel() {
  // The list view empties itself when it is enabled, and its turn may come after ours.
  const Ref<VeltorProductDisplayBehaviour> display = VeltorProductDisplayBehaviour::Instance();
  co_await Until([display] { return !display || display->IsActiveAndEnabled(); });
  if (display) display->DisplayProduct();
}

void VeltorProductApplicationBehaviour::Welcome() {
  const Json user = Catalogue().USER_INFO.value_or(Json());
  const auto name = GetJsonValue<std::string>(user, "", {"name"});
  const auto firstName = GetJsonValue<std::string>(user, "", {"firstName"});
  if (name.empty() || firstName.empty()) return;
  CatalogueMessages::ToastWhileSignedIn(
      ReplaceKeys(Translate("WELCOME_MSG"), {{"%%PRENOM", firstName}, {"%%NOM", name}}));
}

void VeltorProductApplicationBehaviour::Logout() {
  fetchingDescription_.Stop();
  Guarded(this, [this] { WriteSavedProductList(); });
  Catalogue() = {};
  SignedOut().Raise();
}

void VeltorProductApplicationBehaviour::SignOut(const std::string& loginScene) {
  const auto leave = [self = Ref<VeltorProductApplicationBehaviour>(this), loginScene] {
    if (!self) return;
    self->Logout();
    if (self->sceneLoader) self->sceneLoader->LoadSceneFromNameWithoutHistory(loginScene);
  };
  const int downloads = VeltorProductDownloader::CurrentDownloadNumber();
  if (downloads == 0) return leave();
  CatalogueMessages::Confirm(Translate("DOWNLOADS_TITLE"),
                             ReplaceAll(Translate("SIGN_OUT_STOPS_DOWNLOADS"), "%%NUMBER", std::to_string(downloads)),
                             Translate("SIGN_OUT_NO"), Translate("SIGN_OUT_YES"), leave);
}

bool VeltorProductApplicationBehaviour::MayCloseWindow() {
  const int downloads = VeltorProductDownloader::CurrentDownloadNumber();
  if (!IsActiveAndEnabled() || downloads == 0 || !InfoDialogSingleton::Instance()) return true;
  if (askingToClose_ && askingToClose_->IsVisible()) return false;
  askingToClose_ =
      CatalogueMessages::Confirm(Translate("DOWNLOADS_TITLE"),
                                 ReplaceAll(Translate("QUIT_STOPS_DOWNLOADS"), "%%NUMBER", std::to_string(downloads)),
                                 Translate("QUIT_NO"), Translate("QUIT_YES"), [] { App().RequestQuit(); });
  return false;
}

Path VeltorProductApplicationBehaviour::SavedListPath() const {
  return PersistentFolder().string() + "/" + savedProductDataListPath;
}

void VeltorProductApplicationBehaviour::LoadSavedProductList() {
  const Path path = SavedListPath();
  LogInfo("loading product list : {}", path.string());
  const std::optional<std::string> text = FileExists(path) ? TryReadFile(path) : std::nullopt;
  const auto saved = text ? XmlTools::DeserializeString<SavedProductList>(*text) : std::nullopt;
  // The list is saved again as soon as the catalogue is read; what it could not read this time is not written over.
  if (FileExists(path) && !saved) SetAsideDamaged(path, "The list of installed products");
  Catalogue().savedProductList = saved.value_or(SavedProductList()).products;
  Catalogue().savedListAsRead = VersionsOf(Catalogue().savedProductList);
  Catalogue().savedListIsLoaded = true;
}

void VeltorProductApplicationBehaviour::WriteSavedProductList() {
  if (!Catalogue().savedListIsLoaded) return;
  const Path path = SavedListPath();
  LogInfo("Saving product list : {}", path.string());
  CreateFolder(path.parent_path());
  const FolderLock alone(path.parent_path());
  // A second copy of the program may have installed, updated or deleted products since this one read the list: what
  // it changed and this one did not stays as it saved it.
  std::vector<CatalogueProduct>& ours = Catalogue().savedProductList;
  const std::map<int, int>& asRead = Catalogue().savedListAsRead;
  const std::optional<std::string> text = FileExists(path) ? TryReadFile(path) : std::nullopt;
  if (const auto theirs = text ? XmlTools::DeserializeString<SavedProductList>(*text) : std::nullopt) {
    const auto unchangedHere = [&](int id, std::optional<int> version) {
      const auto read = asRead.find(id);
      return read == asRead.end() ? !version : version == read->second;
    };
    const auto theirsOf = [&](int id) {
      const auto found = std::ranges::find(theirs->products, id, [](const CatalogueProduct& p) { return p->id; });
      return found == theirs->products.end() ? nullptr : *found;
    };
    std::vector<CatalogueProduct> merged;
    std::unordered_set<int> seen;
    for (const CatalogueProduct& product : ours) {
      if (!seen.insert(product->id).second) continue;
      if (!unchangedHere(product->id, product->version)) {
        merged.push_back(product);
      } else if (const CatalogueProduct other = theirsOf(product->id)) {
        merged.push_back(other->version == product->version ? product : other);
      }
    }
    for (const CatalogueProduct& other : theirs->products) {
      if (seen.insert(other->id).second && unchangedHere(other->id, std::nullopt)) merged.push_back(other);
    }
    ours = std::move(merged);
  }
  XmlTools::Serialize(SavedProductList{ours}, path);
  Catalogue().savedListAsRead = VersionsOf(ours);
}

void VeltorProductApplicationBehaviour::DownloadApplicationInfo() {
  fetchingDescription_.Stop();
  Catalogue().firstApplicationSession = false;
  fetchingDescription_ = Start(FetchDescription());
}

Routine VeltorProductApplicationBehaviour::FetchDescription() {
  const auto item = applicationInfoCache->Download(applicationInfoServer, "ApplicationXML");
  // One that cannot be read does not replace the one kept from before, which still opens what is installed.
  // A page that the network sent in its place is told as such, for the person to sign in to that network first.
  item->checkDownload = [networkPage = Translate("NETWORK_PAGE"), unreadable = Translate("DESCRIPTION_UNREADABLE")](
                            const Path& file, const std::string& type) {
    try {
      CheckNoErrorPage(file, type);
    } catch (const Error&) {
      throw Error("{}", networkPage);
    }
    if (!ReadDescription(ReadFile(file))) throw Error("{}", unreadable);
  };
  item->copyStandsInForSilentServer = true;
  {
    const CatalogueMessages::Activity activity([] { return Translate("LOADING_APP_CONFIG"); },
                                               NotificationType::WaitNotification);
    // Somebody who leaves the scene now must not come back to a catalogue that stays empty.
    const OnExit askAgainIfStopped([&] { Catalogue().firstApplicationSession |= !item->IsDone(); });
    item->Process();
    co_await Until([item] { return item->IsDone(); });
  }
  OnDownloadApplicationInfoFinished(*item);
  // The kept catalogue is shown without waiting for a server that has said nothing; the fresh one follows as soon as
  // it answers.
  if (!item->IsRefreshing()) co_return;
  const std::string kept = item->DataAsText();
  const int launches = launchesAsked_;
  bool fresherToList = true;
  const OnExit askAgainIfLeft([&] { Catalogue().firstApplicationSession |= fresherToList; });
  co_await Until([item] { return !item->IsRefreshing(); });
  if (!item->IsCurrent() || item->DataAsText() == kept) {
    fresherToList = false;
    co_return;
  }
  // A download under way fetches the files of the product as it was listed when it began, and is saved as installed
  // under whatever is listed when it ends: the fresh catalogue waits for it.
  co_await Until([] { return VeltorProductDownloader::CurrentDownloadNumber() == 0; });
  // A product opened meanwhile takes its files from the temporary folders that a listing empties, and its scene may
  // still be loading them: the fresh catalogue is listed when the catalogue next shows.
  if (launchesAsked_ != launches) co_return;
  fresherToList = false;
  // The person stays on the level they have opened meanwhile, while it is listed.
  const int opened = Catalogue().currentItem ? Catalogue().currentItem->id : 0;
  OnDownloadApplicationInfoFinished(*item);
  const std::vector<CatalogueItem>& listed = Catalogue().availableVeltorCategoryAndProductList;
  const auto level = std::ranges::find(listed, opened, [](const CatalogueItem& each) { return each->id; });
  const auto display = VeltorProductDisplayBehaviour::Instance();
  if (opened != 0 && level != listed.end() && display) display->DisplayProduct(*level);
}

void VeltorProductApplicationBehaviour::OnDownloadApplicationInfoFinished(const DownloadCacheItem& item) {
  if (!item.IsSuccess()) {
    ReportDescriptionError(item.ErrorForPeople(), item.StatusCode(), item.ErrorMessage());
    // As when a description is refused unreadable: the kept one is shown meanwhile.
    if (!item.HasCache()) return;
  }
  auto description = ReadDescription(item.DataAsText());
  if (!description) {
    return ReportDescriptionError(Translate("DESCRIPTION_UNREADABLE"), item.StatusCode(),
                                  "The description cannot be read");
  }
  mApplicationXml_ = std::move(*description);
  ParseApplicationXml();
}

void VeltorProductApplicationBehaviour::ParseApplicationXml() {
  ListDescribedItems();
  const bool needsDownloads = MeasurePendingDownloads();
  if (const auto display = VeltorProductDisplayBehaviour::Instance()) display->DisplayProduct(nullptr);
  if (const auto manager = needsDownloads ? VeltorProductSettingsDialog::Instance() : nullptr) manager->ShowDialog();
  CleanTempProductFolder();
  CleanCacheForCategoryOrProduct();
  Start(Helpers::InvokeWaitForSecond([this] { PreloadCacheImage(); }, 1));
}

void VeltorProductApplicationBehaviour::ListDescribedItems() {
  std::vector<CatalogueItem>& listed = Catalogue().availableVeltorCategoryAndProductList;
  listed.clear();
  // An identifier names one folder and one set of cached files: a second item under it would share the first one's
  // installation, so the first listed stands for it, as wherever an item is looked up by its identifier.
  std::unordered_set<int> ids;
  const auto isNew = [&ids](const VeltorProductDataCategory& item) {
    if (ids.insert(item.id).second) return true;
    LogWarning("The catalogue lists {} more than once: only the first is shown", item.GetIdString());
    return false;
  };
  for (const CatalogueItem& category : mApplicationXml_.categories) {
    if (category->visible && isNew(*category)) listed.push_back(category);
  }

  std::unordered_map<int, CatalogueProduct> savedById;
  for (const CatalogueProduct& saved : Catalogue().savedProductList) savedById.emplace(saved->id, saved);
  const ProductCache files = Files();
  std::vector<std::pair<CatalogueProduct, int>> installedPlaces;
  for (const CatalogueProduct& described : mApplicationXml_.products) {
    if (!described->visible || !isNew(*described)) continue;
    const CatalogueProduct& saved = savedById[described->id];
    const bool isInstalled = saved && files.HoldsAllFilesOf(*saved);
    const CatalogueProduct& product = isInstalled ? saved : described;
    product->downloadRequired = !isInstalled;
    product->updateAvailable = product->version != described->version;
    product->updateProductVersion = product->updateAvailable ? described : nullptr;
    product->runtimeInfoReady = false;
    listed.push_back(product);
    if (isInstalled) installedPlaces.emplace_back(product, described->parentId);
  }
  // An installed product stays where it was installed, unless the publisher has since taken that category away:
  // then it would be on no level at all, and it goes where the description now puts it.
  for (const auto& [installed, describedParent] : installedPlaces) {
    if (installed->parentId <= 0 || installed->parentId == describedParent || ids.contains(installed->parentId)) {
      continue;
    }
    LogInfo("{} was installed in {}, which is no longer listed: it is shown in {}", installed->GetIdString(),
            installed->parentId, describedParent);
    installed->parentId = describedParent;
  }

  // A level shows the items that name it as their parent: one that names an item the description lacks shows on no
  // level, and nothing else would tell the publisher why. A parent that is there but hidden hides it on purpose.
  std::unordered_set<int> described;
  for (const CatalogueItem& category : mApplicationXml_.categories) described.insert(category->id);
  for (const CatalogueProduct& product : mApplicationXml_.products) described.insert(product->id);
  for (const CatalogueItem& item : listed) {
    if (item->parentId <= 0 || described.contains(item->parentId)) continue;
    VeltorProductDataCategory parent;
    parent.id = item->parentId;
    LogWarning("The catalogue lists {} under {}, which it does not describe: it is shown on no level",
               item->GetIdString(), parent.GetIdString());
  }
}

bool VeltorProductApplicationBehaviour::IsAllAssetInCacheForProduct(const VeltorProductDataProduct& product) const {
  return Files().HoldsAllFilesOf(product);
}

bool VeltorProductApplicationBehaviour::MeasurePendingDownloads() {
  bool any = false;
  for (const CatalogueProduct& product : Catalogue().GetAvailableProductList()) {
    if (!product->NeedsDownload() || product->runtimeInfoReady) continue;
    MeasureDownload(product);
    any = true;
  }
  return any;
}

void VeltorProductApplicationBehaviour::MeasureDownload(const CatalogueProduct& product) {
  product->runtimeInfoReady = false;
  const auto store = [product](std::int64_t size) {
    product->downloadSize = size;
    product->runtimeInfoReady = true;
  };
  Start(GetProductDownloadSize(product->HasPendingUpdate() ? product->updateProductVersion : product, store));
}

Routine VeltorProductApplicationBehaviour::GetProductDownloadSize(CatalogueProduct product,
                                                                  std::function<void(std::int64_t)> onSizeReady) {
  StaleFiles stale;
  co_await ProductCache::FindStaleFiles(Files(), product, stale);
  onSizeReady(stale.urls.empty() || !stale.sizeKnown ? -1 : stale.size);
}

void VeltorProductApplicationBehaviour::PreloadCacheImage() {
  if (!CurrentDevice().IsNetworkReachable()) return;
  const ProductCache files = Files();
  for (const CatalogueItem& item : Catalogue().availableVeltorCategoryAndProductList) {
    if (!item->imagePath.empty()) Guarded(this, [&] { files.RequestPicture(*item)->Process(); });
  }
}

void VeltorProductApplicationBehaviour::RefreshItem(int id) {
  VeltorProductItemBehaviour::RefreshItem(id);
  if (const auto manager = VeltorProductSettingsDialog::Instance()) manager->Refresh();
}

void VeltorProductApplicationBehaviour::CleanSavedProductList() {
  std::unordered_set<int> listed;
  for (const CatalogueItem& item : Catalogue().availableVeltorCategoryAndProductList) listed.insert(item->id);
  // A product that the publisher has withdrawn or hidden goes, files and all; the customer is told, rather than
  // finding it gone.
  std::erase_if(Catalogue().savedProductList, [&](const CatalogueProduct& saved) {
    if (listed.contains(saved->id)) return false;
    LogInfo("{} is no longer in the catalogue, so it is deleted from this computer", saved->GetIdString());
    CatalogueMessages::Toast(saved->title.GetText() + " " + Translate("HAS_BEEN_DELETED"));
    return true;
  });
  WriteSavedProductList();
}

void VeltorProductApplicationBehaviour::CleanCacheForCategoryOrProduct() {
  CleanSavedProductList();
  Files().KeepOnlyFilesOf(Catalogue().availableVeltorCategoryAndProductList);
}

void VeltorProductApplicationBehaviour::CleanCacheForCategoryOrProduct(int id) {
  std::vector<CatalogueItem> items = Catalogue().availableVeltorCategoryAndProductList;
  std::erase_if(items, [id](const CatalogueItem& item) { return item->id != id; });
  Files().DeleteUnusedFilesOf(items);
}

}  // namespace veltora
