// The index files of the two caches in the persistent folder, read as the caches open them. Each date read is written
// again as the cache saves its index, and must come back as the same instant.
#include "engine/system/files.h"
#include "engine/text/date_time.h"
#include "fuzz_support.h"
#include "kit/web/cache/download_cache.h"
#include "kit/web/cache/download_cache_item.h"
#include "kit/web/cache/web_service_cache.h"

using namespace veltora;

namespace {

void CheckSaved(DateTime date) {
  const std::string saved = FormatIsoDate(date);
  if (ParseIsoDate(saved) != date) {
    throw Error("A date read from an index is saved as {}, which reads otherwise", saved);
  }
}

template <class Cache>
void Open(std::string_view index) {
  static const Ref<Cache> cache = [] {
    fuzz::StartedApp();
    const std::string name = NameOfType(typeid(Cache));
    return SceneObject::Create(name)->Add<Cache>([&](Cache& made) { made.cacheFolderSource = name; });
  }();
  WriteFile(cache->DataBasePath(), index);
  for (const auto& entry : cache->OpenDataBase()) {
    if (!entry) throw Error("A null entry was read");
    CheckSaved(entry->LastAccessTimeUtc);
    CheckSaved(entry->CreationTimeUtc);
    if (const auto* download = dynamic_cast<const DownloadItemCacheInfoXml*>(entry.get())) {
      CheckSaved(download->LastModifiedUtc);
    }
  }
}

}  // namespace

VELTORA_FUZZ_TARGET(cache_index) {
  Open<DownloadCacheFactory>(text);
  Open<WebServiceCacheFactory>(text);
}
