#include "widgets/gallery/gallery_behaviour.h"

#include "engine/core/type_builder.h"
#include "engine/system/folders.h"
#include "widgets/gallery/gallery_files.h"
#include "widgets/gallery/gallery_plugin.h"
#include "widgets/gallery/scroll_gallery.h"

namespace veltora {

void QelnGalleryBehaviour::Describe(TypeBuilder<QelnGalleryBehaviour>& type) {
  type.Fields(FIELD(standaloneGallery), FIELD(forceStandaloneGallery));
  type.Operations(OPERATION(SetStartGalleryIndex), OPERATION(ShowGallery), OPERATION(ShowGridGallery),
                  OPERATION(ShowGalleryFromStreamingAsset), OPERATION(ShowGridGalleryFromStreamingAsset),
                  OPERATION(ShowGalleryAndStartAtFileFromStreamingAsset));
}

void QelnGalleryBehaviour::InitGallery() {
  if (gallery_) return;
  gallery_ = forceStandaloneGallery ? QelnGalleryPlugin::FindShared<QelnGalleryStandalone>()
                                    : QelnGalleryPlugin::SharedImplementation();
  auto* const scrolling = dynamic_cast<ScrollGalleryPlugin*>(gallery_.get());
  if (scrolling && standaloneGallery) scrolling->standaloneGallery = standaloneGallery;
}

IQelnGalleryPlugin& QelnGalleryBehaviour::Gallery() {
  InitGallery();
  if (!gallery_) throw NotImplementedError("The desktop gallery");
  return *gallery_;
}

void QelnGalleryBehaviour::SetStartGalleryIndex(int i) { Gallery().StartGalleryAtIndex(i); }

void QelnGalleryBehaviour::ShowGallery(const std::string& filePath) { Gallery().ShowGallery(filePath); }

void QelnGalleryBehaviour::ShowGridGallery(const std::string& filePath) { Gallery().ShowGridGallery(filePath); }

void QelnGalleryBehaviour::ShowGalleryFromStreamingAsset(const std::string& filePath) {
  ShowGallery(InDataFolder(filePath));
}

void QelnGalleryBehaviour::ShowGridGalleryFromStreamingAsset(const std::string& filePath) {
  ShowGridGallery(InDataFolder(filePath));
}

void QelnGalleryBehaviour::ShowGalleryAndStartAtFileFromStreamingAsset(const std::string& filePath) {
  const std::string folder = Path(filePath).parent_path();
  const std::vector<std::string> names = PicturesInDataFolder(folder);
  const auto found = std::ranges::find(names, Path(filePath).filename().string());
  SetStartGalleryIndex(found == names.end() ? 0 : static_cast<int>(found - names.begin()));
  ShowGalleryFromStreamingAsset(folder);
}

}  // namespace veltora
