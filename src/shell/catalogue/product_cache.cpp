#include "shell/catalogue/product_cache.h"

#include "engine/formats/image.h"
#include "engine/text/url.h"

namespace veltora {
namespace {

/// Keeps a server that announces absurd lengths from overflowing their sum.
constexpr std::int64_t kLargestFile = std::int64_t{1} << 42;

}  // namespace

bool ProductCache::HoldsAllFilesOf(const VeltorProductDataProduct& product) const {
  const std::string tag = product.GetIdString();
  return std::ranges::all_of(product.GetAllAssetsPath(),
                             [&](const std::string& path) { return cache_->HasCachedFile(UrlOf(path), tag); });
}

std::shared_ptr<DownloadCacheItem> ProductCache::RequestPicture(const VeltorProductDataCategory& item) const {
  auto picture = cache_->Download(UrlOf(item.GetImagePath()), item.GetIdString());
  picture->copyStandsInForSilentServer = true;
  // A sign-in page of a public network, or any other page sent as a success, does not take the place of the picture
  // kept from before.
  picture->checkDownload = [](const Path& file, const std::string&) {
    try {
      DecodeImage(ReadFile(file));
    } catch (const Error& error) {
      throw Error("What arrived is no picture: {}", error.what());
    }
  };
  return picture;
}

ProductCache::UrlsByTag ProductCache::UsedUrls(const std::vector<CatalogueItem>& items) const {
  UrlsByTag used;
  for (const CatalogueItem& item : items) {
    std::unordered_set<std::string>& urls = used[item->GetIdString()];
    urls.insert(WithoutPassword(UrlOf(item->GetImagePath())));
    for (CatalogueProduct version = AsProduct(item); version; version = version->updateProductVersion) {
      for (const std::string& path : version->GetAllAssetsPath()) urls.insert(WithoutPassword(UrlOf(path)));
    }
  }
  return used;
}

void ProductCache::DeleteUnusedFilesOf(const std::vector<CatalogueItem>& items) const {
  const UrlsByTag used = UsedUrls(items);
  cache_->DeleteCacheEntriesWhere([&](const std::string& url, const std::string& tag) {
    return used.contains(tag) && !used.at(tag).contains(url);
  });
}

void ProductCache::KeepOnlyFilesOf(const std::vector<CatalogueItem>& items) const {
  const UrlsByTag used = UsedUrls(items);
  cache_->DeleteCacheEntriesWhere([&](const std::string& url, const std::string& tag) {
    return !used.contains(tag) || !used.at(tag).contains(url);
  });
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): the caller awaits it, holding the result
Routine ProductCache::FindStaleFiles(ProductCache cache, CatalogueProduct product, StaleFiles& result) {
  for (const std::string& path : product->GetAllAssetsPath()) {
    const auto check = cache.cache_->Download(cache.UrlOf(path), product->GetIdString());
    check->onlyCheckCacheValidity = true;
    check->Process();
    co_await Until([check] { return check->IsDone(); });
    if (check->CheckCacheValidityResult()) continue;
    result.urls.push_back(check->Url());
    // Without an answer, as when the server cannot be reached, the size stays unknown rather than zero.
    if (check->ServerFileSize() <= 0) result.sizeKnown = false;
    result.size += std::clamp<std::int64_t>(check->ServerFileSize(), 0, kLargestFile);
  }
}

}  // namespace veltora
