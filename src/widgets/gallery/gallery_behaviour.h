#pragma once

#include "engine/scene/component.h"

namespace veltora {

class IQelnGalleryPlugin;
class ScrollGallery;

/// The gallery service for hooks and other components. The service is shared, so the last of these to be created
/// decides which scroll gallery it shows.
class QelnGalleryBehaviour final : public Component {
 public:
  Ref<ScrollGallery> standaloneGallery;  ///< For desktop and web; usually inactive.
  bool forceStandaloneGallery = false;   ///< Uses it on every platform.

  void SetStartGalleryIndex(int i);
  void ShowGallery(const std::string& filePath);
  void ShowGridGallery(const std::string& filePath);

  // These take paths relative to the read-only data folder.
  void ShowGalleryFromStreamingAsset(const std::string& filePath);
  void ShowGridGalleryFromStreamingAsset(const std::string& filePath);
  /// Shows the folder of a picture from that picture on, or from its first when there is no such picture.
  void ShowGalleryAndStartAtFileFromStreamingAsset(const std::string& filePath);

  static void Describe(TypeBuilder<QelnGalleryBehaviour>& type);

 private:
  void OnCreated() override { InitGallery(); }
  void InitGallery();
  IQelnGalleryPlugin& Gallery();

  std::shared_ptr<IQelnGalleryPlugin> gallery_;
};

}  // namespace veltora
