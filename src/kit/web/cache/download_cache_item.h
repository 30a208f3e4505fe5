#pragma once

#include "engine/text/url.h"
#include "kit/web/cache/cache_item.h"

namespace veltora {

/// An entry of the download cache. Its address is the one asked for, which may carry a password; the key, the index
/// and the file's name leave the password out, and an entry read from the index is given it again when it is asked
/// for. An index of an earlier version, which holds the password, is keyed so as it is read.
class DownloadItemCacheInfoXml final : public CacheEntry {
 public:
  /// Both as the last successful GET gave them. The date is the earliest one when the server sent none.
  DateTime LastModifiedUtc;
  std::optional<std::string> mETag;
  std::string mUrl;
  std::string mTag;

  DownloadItemCacheInfoXml(std::string url, std::string tag) : mUrl(std::move(url)), mTag(std::move(tag)) {}

  bool ValidETag() const { return mETag && IsKnownETag(*mETag); }
  static bool IsKnownETag(std::string_view tag) { return !tag.empty() && tag != "-1" && tag != "0"; }

  const std::string& Url() const override { return mUrl; }
  std::string LookupKey() const override { return LookupKeyOf(mUrl, mTag); }
  static std::string LookupKeyOf(std::string_view url, std::string_view tag);
  void TakeStoredFacts(const CacheEntry& saved) override;

  static std::shared_ptr<DownloadItemCacheInfoXml> ReadXml(const XmlElement& element);
  void WriteXml(XmlElement& element) const;

 private:
  std::string NameSeed() const override { return WithoutPassword(mUrl) + "_" + mTag; }
};

/// One download through a `DownloadCacheFactory`. A copy is revalidated with a HEAD request and fetched again only when
/// its ETag, length or date differs, or when that request fails. Whenever the GET does not succeed, the data properties
/// give the copy, if there is one.
class DownloadCacheItem final : public CacheItem {
 public:
  /// Raised once for each `Process` that is not overtaken by another. Handlers take `const DownloadCacheItem&`.
  Signal<DownloadCacheItem> onFinishedDelegate;
  /// Only asks whether the copy is current, and never downloads.
  bool onlyCheckCacheValidity = false;
  /// Given a downloaded file, and the type that the server gave it, on a worker before it replaces the copy. Throwing
  /// refuses it: the item fails with that message, and the copy stays as it was.
  std::function<void(const Path& file, const std::string& contentType)> checkDownload;

  DownloadCacheItem(CacheFactory& factory, std::shared_ptr<DownloadItemCacheInfoXml> entry, std::string user,
                    std::string password);

  /// Starts, or starts again. Throws when the URL is no absolute address.
  void Process();

  const std::string& Url() const { return Info().mUrl; }
  bool CheckCacheValidityResult() const { return checkCacheValidityResult_; }
  /// Known after a validity check, or a revalidation that found another length; otherwise 0.
  std::int64_t ServerFileSize() const { return serverFileSize_; }
  /// Equals `ServerFileSize` at the end of a download.
  std::int64_t DowloadedBytes() const { return downloaded_; }
  float Progress() const;

 private:
  DownloadItemCacheInfoXml& Info() const { return static_cast<DownloadItemCacheInfoXml&>(Entry()); }
  void CheckValidity(const HttpResponse& head);
  void Revalidate(const HttpResponse& head);
  void Get();

  Task<> Store(const HttpResponse& response) override;
  bool ShowsBody(const HttpResponse& response) const override { return !response.IsSuccess() && !HasCache(); }
  void OnProgress(std::int64_t downloaded, std::int64_t total) override;
  void OnFinished() override;

  Path partialFile_;
  std::int64_t downloaded_ = 0;
  std::int64_t serverFileSize_ = 0;
  bool checkCacheValidityResult_ = false;
};

}  // namespace veltora
