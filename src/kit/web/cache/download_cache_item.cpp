#include "kit/web/cache/download_cache_item.h"

#include "engine/core/boundary.h"
#include "engine/scene/background.h"
#include "engine/scene/task.h"
#include "engine/text/strings.h"

namespace veltora {
namespace {

/// Each test logs the two values when they differ.
template <class Value>
bool Differs(std::string_view what, const Value& onServer, const Value& inCache) {
  if (onServer == inCache) return false;
  LogInfo("Cache info not match");
  LogInfo("dlWebInfo {} : {}", what, onServer);
  LogInfo("mCacheInfo {} : {}", what, inCache);
  return true;
}

bool ETagDiffers(const HttpResponse& head, const DownloadItemCacheInfoXml& entry) {
  const std::string tag = head.Header("ETag");
  return DownloadItemCacheInfoXml::IsKnownETag(tag) && entry.ValidETag() &&
         Differs("ETag", tag, *entry.mETag);  // NOLINT(bugprone-unchecked-optional-access): ValidETag checks it
}

bool SizeDiffers(const HttpResponse& head, const DownloadItemCacheInfoXml& entry) {
  const std::int64_t size = head.ContentLength();
  return CacheEntry::IsKnownSize(size) && entry.ValidSize() && Differs("ContentSize", size, entry.mFileSize);
}

bool DateDiffers(const HttpResponse& head, const DownloadItemCacheInfoXml& entry) {
  return Differs("LastModified", FormatIsoDate(head.LastModified()), FormatIsoDate(entry.LastModifiedUtc.ToUtc()));
}

/// A copy that is no longer as it was stored cannot be confirmed by the server, whatever it says about the file.
bool CopyIsCut(const DownloadItemCacheInfoXml& entry) {
  if (entry.IsWhole()) return false;
  LogInfo("Cache info not match");
  LogInfo("mCacheInfo ContentSize : {} is not the size of {}", entry.mFileSize, entry.FullPath());
  return true;
}

/// A network that answers every address with a page of its own, as a hotel's does until its terms are accepted, gives
/// the length of that page, which says nothing of the file's. A file that is itself a page is named as one.
bool IsPageInPlaceOf(const std::string& url, const HttpResponse& head) {
  if (!IsWebPageType(head.Header("Content-Type"))) return false;
  const std::optional<UrlPieces> pieces = SplitUrl(url);
  const std::string_view path = pieces ? std::string_view(pieces->path) : std::string_view(url);
  return !EndsWithIgnoreCase(path, ".html") && !EndsWithIgnoreCase(path, ".htm");
}

bool HeadFailed(const std::string& url, const HttpResponse& head) {
  LogInfo("Process Info finished for : {}", url);
  if (!head.IsSuccess()) LogInfo("Process Info HasError : {}", head.status);
  return !head.IsSuccess();
}

}  // namespace

std::string DownloadItemCacheInfoXml::LookupKeyOf(std::string_view url, std::string_view tag) {
  const std::string address = WithoutPassword(url);
  return fmt::format("{}:{}{}", address.size(), address, tag);
}

void DownloadItemCacheInfoXml::TakeStoredFacts(const CacheEntry& saved) {
  CacheEntry::TakeStoredFacts(saved);
  // Entries of one key are of one kind.
  const auto& download = static_cast<const DownloadItemCacheInfoXml&>(saved);
  LastModifiedUtc = download.LastModifiedUtc;
  mETag = download.mETag;
}

std::shared_ptr<DownloadItemCacheInfoXml> DownloadItemCacheInfoXml::ReadXml(const XmlElement& element) {
  const auto entry = std::make_shared<DownloadItemCacheInfoXml>(element.Attribute("url").value_or(""),
                                                                element.Attribute("tag").value_or(""));
  entry->LastModifiedUtc = DateAttribute(element, "lastModifiedUtc");
  entry->mETag = element.Attribute("ETag");
  entry->ReadFileAttributes(element);
  return entry;
}

void DownloadItemCacheInfoXml::WriteXml(XmlElement& element) const {
  element.SetAttribute("url", WithoutPassword(mUrl));
  element.SetAttribute("tag", mTag);
  element.SetAttribute("lastModifiedUtc", FormatIsoDate(LastModifiedUtc));
  WriteTimes(element);
  element.SetAttribute("ETag", mETag);
  WriteFileFacts(element);
}

DownloadCacheItem::DownloadCacheItem(CacheFactory& factory, std::shared_ptr<DownloadItemCacheInfoXml> entry,
                                     std::string user, std::string password)
    : CacheItem(factory, std::move(entry), std::move(user), std::move(password)) {}

float DownloadCacheItem::Progress() const {
  return serverFileSize_ == 0 ? 0 : static_cast<float>(downloaded_) / static_cast<float>(serverFileSize_);
}

void DownloadCacheItem::Process() {
  Restart(Url());
  checkCacheValidityResult_ = false;
  const HttpRequest head{.url = Url(), .method = HttpMethod::Head};
  if (onlyCheckCacheValidity) {
    LogInfo("Start Process Check Cache Validity for : {}", Url());
    Ask(head, [this](const HttpResponse& answer) { CheckValidity(answer); });
  } else if (HasCache() && !CopyStandsIn(Url())) {
    LogInfo("Start Process Info for : {}", Url());
    Ask(head, [this](const HttpResponse& answer) { Revalidate(answer); });
  } else {
    // Without a copy; or with one that stands in for a silent server, where asking whether it is current would only
    // keep it waiting.
    Get();
  }
}

void DownloadCacheItem::CheckValidity(const HttpResponse& head) {
  if (!HeadFailed(Url(), head)) {
    if (CacheEntry::IsKnownSize(head.ContentLength()) && !IsPageInPlaceOf(Url(), head)) {
      serverFileSize_ = head.ContentLength();
    }
    const bool otherTag = ETagDiffers(head, Info());
    const bool otherSize = SizeDiffers(head, Info());
    const bool otherDate = DateDiffers(head, Info());
    const bool cut = CopyIsCut(Info());
    checkCacheValidityResult_ = HasCache() && !otherTag && !otherSize && !otherDate && !cut;
  }
  LogInfo("@@@@@@ Cache Validity done, {} good for {}", checkCacheValidityResult_ ? "STILL" : "NOT", Url());
  Finish();
}

void DownloadCacheItem::Revalidate(const HttpResponse& head) {
  if (HeadFailed(Url(), head) || ETagDiffers(head, Info())) return Get();
  if (SizeDiffers(head, Info())) {
    serverFileSize_ = head.ContentLength();
    return Get();
  }
  // The copy may have been deleted while the server was being asked.
  if (DateDiffers(head, Info()) || !HasCache() || CopyIsCut(Info())) return Get();
  LogInfo("@@@@@@ Cache is still good for {}", Url());
  Finish();
}

void DownloadCacheItem::Get() {
  LogInfo("Start Process Web for : {}", Url());
  partialFile_ = Factory() ? Factory()->NewPartialFilePath() : Path();
  Request({.url = Url(), .downloadFile = partialFile_});
}

Task<> DownloadCacheItem::Store(const HttpResponse& response) {
  // The item keeps its entry; nothing else read after the waits below may be gone by then.
  DownloadItemCacheInfoXml& entry = Info();
  std::string eTag = response.Header("ETag");
  const DateTime lastModified = response.LastModified();
  Path checked;
  const OnExit dropRefused([&checked] {
    std::error_code stored;
    if (!checked.empty()) std::filesystem::remove(checked, stored);
  });
  if (checkDownload) {
    // The received file is removed once this first waits, so it is kept under a name of its own meanwhile.
    checked = Factory()->NewPartialFilePath();
    MoveFileUnsynced(partialFile_, checked);
    const int request = RequestNumber();
    co_await InBackground(
        [check = checkDownload, file = checked, type = response.Header("Content-Type")] { check(file, type); });
    if (!Factory()) throw Error("The cache no longer exists");
    if (request != RequestNumber()) co_return;
  }

  const Path file = entry.GetCacheFilePath();
  const DownloadItemCacheInfoXml before = entry;

  // A second name keeps the old copy within reach until the index is saved, also for the next start should the
  // program end meanwhile. Freeing a large file takes long, and dropping that name is what frees it, so that is left
  // to a worker.
  const Path oldCopy = Factory()->NewKeptCopyPath(entry);
  std::error_code noSecondName;
  std::filesystem::create_hard_link(file, oldCopy, noSecondName);
  // A disk formatted for another system has no second names: there the old copy is moved aside instead, which the
  // next start puts back just the same.
  if (noSecondName == std::errc::operation_not_permitted || noSecondName == std::errc::operation_not_supported ||
      noSecondName == std::errc::function_not_supported || noSecondName == std::errc::too_many_links) {
    std::filesystem::rename(file, oldCopy, noSecondName);
  }
  const OnExit dropOldCopy([&] {
    if (!noSecondName) InBackground([oldCopy] { RemoveFile(oldCopy); });
  });

  entry.WriteCacheFrom(checked.empty() ? partialFile_ : checked);
  entry.mETag = std::move(eTag);
  entry.LastModifiedUtc = lastModified;
  std::exception_ptr failure;
  try {
    // Syncing the new name and the index waits for the disk, which a busy one makes long: a worker does it while
    // the frames go on, and the item is done once it has.
    co_await Factory()->SaveDataBaseInBackground(file.parent_path());
  } catch (const std::exception&) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  if (!noSecondName) {
    MoveFile(oldCopy, file);
    entry = before;
  } else if (noSecondName == std::errc::no_such_file_or_directory) {
    entry.DeleteCacheFile();
  }
  std::rethrow_exception(failure);
}

void DownloadCacheItem::OnProgress(std::int64_t downloaded, std::int64_t total) {
  downloaded_ = downloaded;
  CacheItem::OnProgress(downloaded, total);
}

void DownloadCacheItem::OnFinished() {
  if (!onlyCheckCacheValidity) downloaded_ = serverFileSize_;
  onFinishedDelegate.Raise(*this);
}

}  // namespace veltora
