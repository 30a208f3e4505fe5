#pragma once

#include "kit/web/server_paths.h"
#include "shell/catalogue/model/catalogue_state.h"
#include "shell/catalogue/product_downloader.h"
#include "widgets/dialogs/info_dialog.h"

namespace veltora {

class SceneLoader;

/// The catalogue's controller. When it is first enabled, and again after a logout, it reads the publisher's description
/// and works out which products are installed; later it only shows the level that the user left. It also installs,
/// deletes and launches products. What it knows is in `Catalogue()`. Its downloads end when it is disabled.
class VeltorProductApplicationBehaviour final : public SingletonTemplate<VeltorProductApplicationBehaviour> {
 public:
  // Below the temporary folder.
  static constexpr std::string_view ASSET_TEMP_PRODUCT_PATH = "/VeltorProduct/Data/";
  static constexpr std::string_view ASSET_AR_PRODUCT_PATH = "/ARData/";
  /// What a product's scene places, by itself or in its frame, to take the loading panel away once it is there.
  static constexpr std::string_view HIDE_LOADING_TEMPLATE = "hide_loading";

  std::string savedProductDataListPath = "VeltorProduct/SavedProductList.xml";  ///< Below the persistent folder.
  ServerPathObject applicationInfoServer;
  Ref<DownloadCacheFactory> applicationInfoCache;
  ServerPathObject applicationDataServer;  ///< Ends with "/".
  /// For nothing else: cleaning deletes whatever no listed item uses. Switch its age, size and count policies off.
  Ref<DownloadCacheFactory> applicationProductCache;
  Ref<SceneLoader> sceneLoader;

  ProductCache Files() const { return {applicationProductCache, applicationDataServer.GetPath()}; }

  // Reading the catalogue.
  void LoadSavedProductList();
  /// Does nothing unless the list has been loaded since the last logout.
  void WriteSavedProductList();
  void DownloadApplicationInfo();
  /// A description that did not come, or cannot be read, is reported and changes nothing.
  void OnDownloadApplicationInfoFinished(const DownloadCacheItem& item);
  void ParseApplicationXml();
  bool IsAllAssetInCacheForProduct(const VeltorProductDataProduct& product) const;
  /// Gives the bytes still to fetch, or -1 when every copy is current.
  Routine GetProductDownloadSize(CatalogueProduct product, std::function<void(std::int64_t)> onSizeReady);
  void PreloadCacheImage();
  void RefreshItem(int id);
  /// Forgets the user and the catalogue. Installed products and a saved login stay.
  void Logout();
  /// Logs out and opens `loginScene` without history. While products download it asks first, since leaving the
  /// catalogue stops them.
  void SignOut(const std::string& loginScene);
  /// Asked when the person closes the window: while products download it asks first, since quitting stops them.
  bool MayCloseWindow();

  // Cleaning. Whatever is no longer listed goes.
  void CleanSavedProductList();
  void CleanCacheForCategoryOrProduct();
  void CleanCacheForCategoryOrProduct(int id);
  void CleanCacheForCategoryOrProduct(const VeltorProductDataCategory& item) {
    CleanCacheForCategoryOrProduct(item.id);
  }

  // Installing.
  /// Installs or updates. Gives the product's running download when it has one.
  std::shared_ptr<VeltorProductDownloader> UpdateVeltorProduct(int id);
  bool IsUpdating(int id) const { return FindDownloader(id) != nullptr; }
  /// A download that cannot be recorded in the saved list has failed.
  void OnProductDlFinished(VeltorProductDownloader& downloader, bool success);
  /// The product stays listed, as missing. A category is ignored.
  void DeleteVeltorProduct(const CatalogueItem& item);

  // Launching.
  /// Ignored while another launch is under way.
  void LaunchProduct(int id);
  Routine LaunchProductCoroutine(int id);
  /// Copies a file to a temporary folder and registers it by its name; a later file of that name replaces it.
  bool CopyProductAsset(const VeltorProductDataProduct& product, int assetIndex);
  void CleanTempProductFolder();

  static void Describe(TypeBuilder<VeltorProductApplicationBehaviour>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override { downloadingList_.clear(); }

  Path SavedListPath() const;
  void Welcome();
  Routine FetchDescription();
  Routine ShowCurrentLevel();
  void ListDescribedItems();
  /// Offers again for download the installed products whose files have gone since they were listed, as another copy
  /// of the program on the same folders deletes them.
  void OfferProductsWhoseFilesHaveGone();
  /// Gives whether any product is without its size.
  bool MeasurePendingDownloads();
  void MeasureDownload(const CatalogueProduct& product);

  std::shared_ptr<VeltorProductDownloader> FindDownloader(int id) const;
  /// On failure the saved list stays as it was, and the downloader gets the error.
  bool SaveAsInstalled(const CatalogueProduct& listed, VeltorProductDownloader& downloader);
  void MarkInstalled(const CatalogueProduct& listed);
  /// What a launch found of the product's files: all there, some missing or unusable, or some that this computer
  /// could not copy out, as on a full disk.
  enum class LaunchFiles { Complete, Missing, NotCopied };
  Routine PrepareFiles(CatalogueProduct product, LaunchFiles& files);
  LaunchFiles CopyOut(const VeltorProductDataProduct& product, int assetIndex);

  VeltorProductApplication mApplicationXml_;
  std::vector<std::shared_ptr<VeltorProductDownloader>> downloadingList_;
  RoutineHandle fetchingDescription_;
  RoutineHandle launching_;
  int launchesAsked_ = 0;
  bool guardsClose_ = false;
  InfoDialogHandle askingToClose_;
};

}  // namespace veltora
