/*
 * Downloads one picture through the cache factory, moves a slider while the bytes arrive and puts
 * the result into an image, fitting the aspect ratio to it. The factory must be set before the
 * start.
 */
#include "kit/web/test_download.h"

#include "engine/core/type_builder.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/fitters.h"
#include "kit/web/cache/download_cache.h"

namespace veltora {

void TestDownload::Describe(TypeBuilder<TestDownload>& type) {
  type.Fields(FIELD(mDlFactory), FIELD(url), FIELD(progress), FIELD(rawImage), FIELD(ratio));
  type.Operations(OPERATION(StartDownload));
}

void TestDownload::StartDownload() {
  const std::shared_ptr<DownloadCacheItem> item = mDlFactory->Download(url, "");
  // Both handlers are connected before `Process`, so that nothing it raises is missed.
  item->onProgressChangedDelegate.Add(this, &TestDownload::OnProgress);
  item->onFinishedDelegate.Add(this, &TestDownload::OnFinished);
  item->Process();
}

void TestDownload::OnProgress(std::int64_t downloaded, std::int64_t total) {
  if (!progress) return;
  LogInfo("Downloading  : {} / {}", downloaded, total);
  // A total of zero or less gives no fraction, so the slider stays at 0; 50 of 200 bytes gives
  // 0.25.
  progress->SetValue(total > 0 ? static_cast<float>(downloaded) / static_cast<float>(total) : 0);
}

void TestDownload::OnFinished(const DownloadCacheItem& item) {
  if (progress) progress->SetValue(0);
  if (item.HasError()) return LogInfo("Error on download : {}", item.ErrorMessage());
  if (!rawImage) return;
  const Ref<Texture> picture = item.DataAsTexture2D();
  rawImage->SetTexture(picture);
  if (ratio && picture && picture->Height() > 0)
    ratio->SetAspectRatio(static_cast<float>(picture->Width()) / static_cast<float>(picture->Height()));
}

}  // namespace veltora
