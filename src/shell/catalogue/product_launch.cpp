#include "engine/content/content_library.h"
#include "engine/content/scene_files.h"
#include "engine/scene/scenes.h"
#include "engine/system/folders.h"
#include "engine/text/localization/localization.h"
#include "engine/text/strings.h"
#include "shell/catalogue/messages.h"
#include "shell/catalogue/product_application.h"
#include "shell/catalogue/product_files.h"
#include "shell/scenes/scene_loader.h"

namespace veltora {
namespace {

Path InTemporaryFolder(std::string_view path) { return TemporaryFolder().string() + std::string(path); }

bool TakesLoadingPanelAway(const std::string& scene) {
  // An installation without the template takes the panel away in a way of its own.
  if (Content().FilesNamed(nullptr, VeltorProductApplicationBehaviour::HIDE_LOADING_TEMPLATE).empty()) return true;
  bool takes = false;
  const bool isRead = Guarded(nullptr, [&] {
    const std::optional<ContentFile> file = Content().FindScene(scene);
    takes = file && PlacesTemplate(*file, VeltorProductApplicationBehaviour::HIDE_LOADING_TEMPLATE);
  });
  return isRead && takes;
}

}  // namespace

void VeltorProductApplicationBehaviour::LaunchProduct(int id) {
  if (launching_.IsRunning()) return;
  ++launchesAsked_;
  launching_ = Start(LaunchProductCoroutine(id));
}

Routine VeltorProductApplicationBehaviour::LaunchProductCoroutine(int id) {
  CatalogueProduct product;
  LaunchFiles files = LaunchFiles::Complete;
  {
    const auto dialog = InfoDialogSingleton::ShowDialog(Translate("INFO_TITLE"), Translate("LOADING_WAIT"), {}, {});
    const OnExit closeDialog([&] {
      if (dialog) dialog->Close();
    });
    co_await NextFrame();
    CleanTempProductFolder();
    co_await NextFrame();
    VeltoraProductAssetLoader::CurrentAssetDict().clear();
    product = Catalogue().FindProduct(id);
    if (product) co_await PrepareFiles(product, files);
  }
  if (!product) {
    CatalogueMessages::TellError("project not found");
  } else if (files == LaunchFiles::NotCopied) {
    // Deleting the product and downloading it again, as for a missing file, would not help.
    CatalogueMessages::TellError(Translate("ERROR_PRODUCT_COPY"));
  } else if (files == LaunchFiles::Missing) {
    CatalogueMessages::TellError(Translate("ERROR_PRODUCT_FILES"));
  } else {
    co_await NextFrame();
    sceneLoader->LoadSceneFromName(product->sceneName);
  }
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): the caller awaits it, holding the result
Routine VeltorProductApplicationBehaviour::PrepareFiles(CatalogueProduct product, LaunchFiles& files) {
  const auto fail = [&files](LaunchFiles failure) { files = std::max(files, failure); };
  // The product's own bundles go too: an update keeps their paths, and would start its old version.
  for (const std::string& path : VeltorProductAssetBundles::GetLoadedAssetsBundle()) {
    VeltorProductAssetBundles::Unload(path, true);
    co_await NextFrame();
  }
  for (int index = 0; index < product->GetAssetCount(); ++index) {
    if (product->GetAssetType(index) == AssetType::Bundle) {
      // NOLINTNEXTLINE(bugprone-unchecked-optional-access): the index is in range
      const std::string url = Files().UrlOf(*product->GetAssetPath(index));
      const std::string bundle = applicationProductCache->GetCacheEntryFilePath(url, product->GetIdString());
      co_await VeltorProductAssetBundles::LoadBundle(bundle);
      // A bundle that is gone or damaged would leave the product's scene unknown, and its opening would do nothing.
      if (!VeltorProductAssetBundles::Exists(bundle)) fail(LaunchFiles::Missing);
    } else {
      fail(CopyOut(*product, index));
    }
    co_await NextFrame();
  }
  // A description that names a scene its bundles do not hold would open nothing, and tell nobody.
  if (files == LaunchFiles::Complete && !Scenes().CanLoad(product->sceneName)) {
    LogError("The files of product {} hold no scene \"{}\"", product->id, product->sceneName);
    fail(LaunchFiles::Missing);
  }
  // The product's scene takes the loading panel away and gives the way back; without them it would stay behind the
  // panel for good.
  if (files == LaunchFiles::Complete && !TakesLoadingPanelAway(product->sceneName)) {
    LogError("The scene \"{}\" of product {} never takes the loading panel away", product->sceneName, product->id);
    fail(LaunchFiles::Missing);
  }
}

bool VeltorProductApplicationBehaviour::CopyProductAsset(const VeltorProductDataProduct& product, int assetIndex) {
  return CopyOut(product, assetIndex) == LaunchFiles::Complete;
}

VeltorProductApplicationBehaviour::LaunchFiles VeltorProductApplicationBehaviour::CopyOut(
    const VeltorProductDataProduct& product, int assetIndex) {
  const std::optional<std::string> path = product.GetAssetPath(assetIndex);
  if (!path) return LaunchFiles::Missing;
  const std::string url = Files().UrlOf(*path);
  if (!applicationProductCache->HasCachedFile(url, product.GetIdString())) return LaunchFiles::Missing;

  const std::string name = url.substr(url.rfind('/') + 1);
  if (!IsPlainFileName(name)) {
    LogError("Refused the product file name \"{}\"", name);
    return LaunchFiles::Missing;
  }
  const bool isTarget = product.GetAssetType(assetIndex) == AssetType::AR_Bundle;
  const Path destination = InTemporaryFolder(isTarget ? ASSET_AR_PRODUCT_PATH : ASSET_TEMP_PRODUCT_PATH) / name;
  LogInfo("Copying cache from {} ## TO ## {} ## {}", url, destination.string(), name);
  const bool copied = Guarded(this, [&] {
    CopyFile(applicationProductCache->GetCacheEntryFilePath(url, product.GetIdString()), destination);
    VeltoraProductAssetLoader::CurrentAssetDict()[name] = destination.string();
  });
  return copied ? LaunchFiles::Complete : LaunchFiles::NotCopied;
}

void VeltorProductApplicationBehaviour::CleanTempProductFolder() {
  // A second copy of the program may have a product open from there.
  const auto alone = SoleRun::Try();
  if (!alone) return LogInfo("Another copy of the program runs: the products' files in the temporary folder stay");
  for (const std::string_view folder : {ASSET_AR_PRODUCT_PATH, ASSET_TEMP_PRODUCT_PATH}) {
    Guarded(this, [folder] { RemoveFolder(InTemporaryFolder(folder)); });
  }
}

}  // namespace veltora
