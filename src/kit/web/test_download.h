#pragma once

#include "engine/scene/component.h"

namespace veltora {

class AspectFitter;
class DownloadCacheFactory;
class DownloadCacheItem;
class RawImage;
class Slider;

/// Lets an author try a cache and a server: downloads one picture and shows it.
class TestDownload final : public Component {
 public:
  Ref<DownloadCacheFactory> mDlFactory;
  std::string url;
  Ref<Slider> progress;  ///< These three are optional.
  Ref<RawImage> rawImage;
  Ref<AspectFitter> ratio;

  void StartDownload();

  static void Describe(TypeBuilder<TestDownload>& type);

 private:
  void OnProgress(std::int64_t downloaded, std::int64_t total);
  void OnFinished(const DownloadCacheItem& item);
};

}  // namespace veltora
