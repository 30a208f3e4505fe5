#pragma once

#include "engine/system/java_bridge.h"

namespace veltora {

/// Starts the image-gallery activities of the Android plugin.
class QelnAndroidGalleryPlugin {
 public:
  QelnAndroidGalleryPlugin();
  static QelnAndroidGalleryPlugin& Instance();

  void ShowGalleryGrid(const std::string& path);
  void ShowGalleryFullImage(const std::string& path, int index);

 private:
  JavaHandle gridViewActivity_;
  JavaHandle fullImageActivity_;
};

/// Shares or previews a file through the Android plugin. `chooser` is the title of the list of applications.
class QelnAndroidNativePlugin {
 public:
  QelnAndroidNativePlugin();
  static QelnAndroidNativePlugin& Instance();

  void Share(const std::string& filePath, const std::string& chooser, const std::string& mimetype);
  void View(const std::string& filePath, const std::string& chooser, const std::string& mimetype);

 private:
  JavaHandle javaPlugin_;
};

}  // namespace veltora
