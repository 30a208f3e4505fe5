#pragma once

#include "kit/web/cache/download_cache.h"
#include "shell/catalogue/model/product_data.h"

namespace veltora {

/// The files of a product whose copies the server did not confirm.
struct StaleFiles {
  std::vector<std::string> urls;
  std::int64_t size = 0;  ///< As far as the server told.
  bool sizeKnown = true;  ///< The server told the size of every one of them.
};

/// The download cache seen by catalogue item: each file lies under its URL on the data server, tagged with its item.
class ProductCache {
 public:
  ProductCache(Ref<DownloadCacheFactory> cache, std::string server)
      : cache_(std::move(cache)), server_(std::move(server)) {}

  std::string UrlOf(const std::string& path) const { return server_ + path; }
  /// Whether every file is on the disk.
  bool HoldsAllFilesOf(const VeltorProductDataProduct& product) const;
  /// Not started yet.
  std::shared_ptr<DownloadCacheItem> RequestPicture(const VeltorProductDataCategory& item) const;
  /// Deletes whatever lies under the tags of `items` that they, and their pending updates, do not use.
  void DeleteUnusedFilesOf(const std::vector<CatalogueItem>& items) const;
  /// The same, and everything under any other tag too.
  void KeepOnlyFilesOf(const std::vector<CatalogueItem>& items) const;

  /// Asks the server about one file after another. `result` belongs to the routine that awaits this one.
  static Routine FindStaleFiles(ProductCache cache, CatalogueProduct product, StaleFiles& result);

 private:
  using UrlsByTag = std::unordered_map<std::string, std::unordered_set<std::string>>;
  /// Without passwords, as the cache's index keeps the addresses.
  UrlsByTag UsedUrls(const std::vector<CatalogueItem>& items) const;

  Ref<DownloadCacheFactory> cache_;
  std::string server_;
};

}  // namespace veltora
