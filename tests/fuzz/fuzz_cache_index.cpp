// The index files of the two caches in the persistent folder, read as the caches open them.
#include "engine/system/files.h"
#include "fuzz_support.h"
#include "kit/web/cache/download_cache.h"
#include "kit/web/cache/web_service_cache.h"

using namespace veltora;

namespace {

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
  }
}

}  // namespace

VELTORA_FUZZ_TARGET(cache_index) {
  Open<DownloadCacheFactory>(text);
  Open<WebServiceCacheFactory>(text);
}
