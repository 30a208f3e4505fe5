#pragma once

#include "kit/web/cache/download_cache_item.h"

namespace veltora {

/// Keeps downloaded files, each under a URL and a tag. A tag is any text; it groups entries so that they can be sized
/// and deleted together. URLs and tags compare by their bytes.
///
///     const auto item = cache->Download(url, tag);
///     item->Process();
///     co_await Until([item] { return item->IsDone(); });
class DownloadCacheFactory final : public CacheFactory {
 public:
  /// Nothing is sent until the item's `Process`.
  std::shared_ptr<DownloadCacheItem> Download(const std::string& url, const std::string& tag, std::string user = {},
                                              std::string password = {});

  /// Adds the entry when it is missing.
  std::shared_ptr<DownloadItemCacheInfoXml> GetCacheEntry(const std::string& url, const std::string& tag);
  /// Asks the index only: an entry whose download has not ended counts too.
  bool HasCacheEntry(const std::string& url, const std::string& tag);
  /// Whether the entry exists and its file does too, whole.
  bool HasCachedFile(const std::string& url, const std::string& tag);
  bool DeleteCacheEntry(const std::string& url, const std::string& tag);

  /// Without an entry these give "", null or none.
  std::string GetCacheEntryFilePath(const std::string& url, const std::string& tag);
  SharedBytes GetCacheEntryData(const std::string& url, const std::string& tag);
  std::string GetCacheEntryDataAsText(const std::string& url, const std::string& tag);
  Ref<Texture> GetCacheEntryDataAsTexture2D(const std::string& url, const std::string& tag);

  bool HasCacheEntriesForTag(const std::string& tag);
  std::int64_t CacheEntriesSizeForTag(const std::string& tag);
  /// Gives whether the tag had any entry, spared or not.
  bool DeleteCacheEntriesForTag(const std::string& tag, const std::vector<std::string>& exceptionUrlList = {});
  /// Goes through the index once, however many tags are concerned, and saves it. Each address is given as the index
  /// keeps it, without a password (`WithoutPassword`).
  void DeleteCacheEntriesWhere(FunctionRef<bool(const std::string& url, const std::string& tag)> isDoomed);
  /// In the order of the index.
  std::vector<std::string> GetTagsList();

  static void Describe(TypeBuilder<DownloadCacheFactory>& type);

 private:
  std::optional<CacheEntries> ReadIndex(const Path& path) const override;
  std::string IndexText(const CacheEntries& entries) const override;
  bool OpenedIndexIsOutdated() const override { return readPasswords_; }

  std::shared_ptr<CacheEntry> Search(const std::string& url, const std::string& tag);
  CacheEntries SearchTag(const std::string& tag);

  mutable bool readPasswords_ = false;  ///< An index that an earlier version wrote, with passwords, was read.
};

}  // namespace veltora
