#include "widgets/gallery/gallery_plugin.h"

#include <map>
#include <typeindex>

#include "engine/system/platform.h"
#include "engine/text/strings.h"
#include "kit/plugins/android/native_plugins.h"
#include "kit/plugins/web_link.h"
#include "widgets/gallery/gallery_files.h"
#include "widgets/gallery/scroll_gallery.h"

namespace veltora {
namespace {

/// What a web build's data folder is called on its server.
constexpr std::string_view kWebDataFolder = "StreamingAssets";

struct StartIndexes {
  std::map<std::type_index, int> byImplementation;
};

template <class Plugin>
void RegisterOn(Platform platform) {
  if (CurrentPlatform() == platform) QelnGalleryPlugin::RegisterAtStart<Plugin>(kPlatformPluginPriority);
}

}  // namespace

void QelnGalleryPluginNotImplement::StartGalleryAtIndex(int) { throw NotImplementedError("Choosing a first picture"); }

void QelnGalleryPluginNotImplement::ShowGallery(const std::string&) { throw NotImplementedError("Showing a gallery"); }

void QelnGalleryPluginNotImplement::ShowGridGallery(const std::string&) {
  throw NotImplementedError("Showing a grid of pictures");
}

int& IndexedGalleryPlugin::StartGalleryIndex() const { return Slot<StartIndexes>().byImplementation[typeid(*this)]; }

void ScrollGalleryPlugin::Show(const std::string& path, GalleryType type) {
  const int startIndex = std::exchange(StartGalleryIndex(), 0);
  if (!standaloneGallery) {
    VeltoraWebLinkPlugin::Implementation().Open(path);
    return;
  }
  ScrollGallery& gallery = *standaloneGallery;
  gallery.basePath = path;
  gallery.galleryType = type;
  gallery.startIndex = startIndex;
  gallery.SetEnabled(true);
  gallery.Owner().SetActive(true);
}

void QelnGalleryStandalone::AutoRegister() {
  QelnGalleryPlugin::RegisterAtStart<QelnGalleryStandalone>(kGenericPluginPriority);
}

void QelnGalleryStandalone::ShowGallery(const std::string& filePath) { Show(filePath, GalleryType::AbsoluteFolder); }

void QelnGalleryWebGL::AutoRegister() { RegisterOn<QelnGalleryWebGL>(Platform::Web); }

void QelnGalleryWebGL::ShowGallery(const std::string& filePath) {
  if (standaloneGallery && Contains(filePath, kWebDataFolder)) {
    const std::vector<std::string> pieces = Split(filePath, fmt::format("{}/", kWebDataFolder));
    const std::string folder = pieces.size() > 1 ? pieces[1] : "";
    standaloneGallery->itemsInfoList.clear();
    for (const std::string& name : PicturesInDataFolderAsListed(folder)) {
      standaloneGallery->itemsInfoList.push_back({.imagePath = Path(folder) / name});
    }
  }
  ShowGridGallery(filePath);
}

void QelnGalleryWebGL::ShowGridGallery(const std::string& filePath) { Show(filePath, GalleryType::StreamingAssetList); }

void QelnGalleryAndroid::AutoRegister() { RegisterOn<QelnGalleryAndroid>(Platform::Android); }

void QelnGalleryAndroid::ShowGallery(const std::string& filePath) {
  QelnAndroidGalleryPlugin::Instance().ShowGalleryFullImage(filePath, std::exchange(StartGalleryIndex(), 0));
}

void QelnGalleryAndroid::ShowGridGallery(const std::string& filePath) {
  StartGalleryIndex() = 0;
  QelnAndroidGalleryPlugin::Instance().ShowGalleryGrid(filePath);
}

void QelnGalleryIOS::AutoRegister() { RegisterOn<QelnGalleryIOS>(Platform::IOS); }

}  // namespace veltora
