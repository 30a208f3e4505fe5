#pragma once

#include <string>

#include "kit/plugins/plugin_base.h"

namespace veltora {

class ScrollGallery;
enum class GalleryType;

/// Shows the pictures of a folder on the whole screen.
class IQelnGalleryPlugin {
 public:
  virtual ~IQelnGalleryPlugin() = default;

  /// For the next show only.
  virtual void StartGalleryAtIndex(int i) = 0;
  /// One at a time.
  virtual void ShowGallery(const std::string& filePath) = 0;
  virtual void ShowGridGallery(const std::string& filePath) = 0;
};

class QelnGalleryPluginNotImplement final : public IQelnGalleryPlugin {
 public:
  void StartGalleryAtIndex(int i) override;
  void ShowGallery(const std::string& filePath) override;
  void ShowGridGallery(const std::string& filePath) override;
};

class QelnGalleryPlugin final : public AVeltoraPluginBase<IQelnGalleryPlugin, QelnGalleryPluginNotImplement> {};

/// Keeps the start index, of which each implementation has one for all its instances.
class IndexedGalleryPlugin : public IQelnGalleryPlugin {
 public:
  void StartGalleryAtIndex(int i) final { StartGalleryIndex() = i; }
  int& StartGalleryIndex() const;
};

/// Shows the application's own scroll gallery; while there is none, it opens the folder with the web-link service.
/// A gallery that is showing already takes the new folder when it is next enabled.
class ScrollGalleryPlugin : public IndexedGalleryPlugin {
 public:
  Ref<ScrollGallery> standaloneGallery;

 protected:
  void Show(const std::string& path, GalleryType type);
};

class QelnGalleryStandalone final : public ScrollGalleryPlugin {
 public:
  static void AutoRegister();
  void ShowGallery(const std::string& filePath) override;
  void ShowGridGallery(const std::string& filePath) override { ShowGallery(filePath); }
};

/// A page cannot list a folder, so the gallery is handed a list.
class QelnGalleryWebGL final : public ScrollGalleryPlugin {
 public:
  static void AutoRegister();
  void ShowGallery(const std::string& filePath) override;
  /// Shows the list that the gallery already holds.
  void ShowGridGallery(const std::string& filePath) override;
};

class QelnGalleryAndroid final : public IndexedGalleryPlugin {
 public:
  static void AutoRegister();
  void ShowGallery(const std::string& filePath) override;
  void ShowGridGallery(const std::string& filePath) override;
};

/// iOS has no gallery: it shows nothing.
class QelnGalleryIOS final : public IndexedGalleryPlugin {
 public:
  static void AutoRegister();
  void ShowGallery(const std::string&) override {}
  void ShowGridGallery(const std::string&) override {}
};

}  // namespace veltora
