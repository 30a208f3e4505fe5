#include "kit/web/cache/cache_entry.h"

#include <utility>

#include "engine/core/random.h"
#include "engine/net/http_message.h"
#include "engine/render/assets/fetch_texture.h"
#include "engine/system/folders.h"
#include "kit/security/crytography_tools.h"

namespace veltora {

std::string CacheEntry::BasePath() const { return (Slot<Folders>().persistent / mCacheFolder).string() + "/"; }

bool CacheEntry::IsCacheExits() const { return data_ || (!mFilePath.empty() && FileExists(FullPath())); }

bool CacheEntry::IsWhole() const {
  if (data_ || !ValidSize() || mFilePath.empty()) return true;
  const std::optional<std::uint64_t> size = FileSize(FullPath());
  return !size || std::cmp_equal(*size, mFileSize);
}

bool CacheEntry::DescribesItsFile() const {
  const std::optional<std::uint64_t> size = mFilePath.empty() ? std::nullopt : FileSize(FullPath());
  return size && std::cmp_equal(*size, mFileSize);
}

void CacheEntry::TakeStoredFacts(const CacheEntry& saved) {
  LastAccessTimeUtc = std::max(LastAccessTimeUtc, saved.LastAccessTimeUtc);
  CreationTimeUtc = saved.CreationTimeUtc;
  mFileSize = saved.mFileSize;
  // The name is that of a file in the saved entry's folder: with this one's, it could name another file, such as the
  // index itself.
  mFilePath = saved.mFilePath;
  mCacheFolder = saved.mCacheFolder;
  Forget();
}

std::string CacheEntry::CreateCacheFilePath() {
  if (!mFilePath.empty()) return FullPath();
  const std::string seed = NameSeed() + "_" + FormatIsoDate(DateTime::UtcNow());
  mFilePath = CrytographyTools::GetMd5HashString(seed) + ".dat";
  while (FileExists(FullPath())) mFilePath = CrytographyTools::GetMd5HashString(seed + "_" + NewGuid()) + ".dat";
  return FullPath();
}

void CacheEntry::WriteCache(std::string_view bytes) {
  Replace(std::ssize(bytes), [&](const Path& path) { WriteFile(path, bytes); });
}

void CacheEntry::WriteCacheFrom(const Path& finishedFile) {
  const auto size = static_cast<std::int64_t>(FileSize(finishedFile).value_or(0));
  Replace(size, [&](const Path& path) { MoveFileUnsynced(finishedFile, path); });
}

void CacheEntry::Replace(std::int64_t size, const std::function<void(const Path&)>& putInPlace) {
  const std::string path = GetCacheFilePath();
  const bool isFirstCopy = !IsCacheExits();
  LogInfo("WriteCache for : {} @@@ {}", Url(), path);
  putInPlace(path);
  LastAccessTimeUtc = DateTime::UtcNow();
  if (isFirstCopy) CreationTimeUtc = LastAccessTimeUtc;
  mFileSize = size;
  Forget();
}

void CacheEntry::DeleteCacheFile() {
  if (IsCacheExits()) RemoveFile(FullPath());
  mFileSize = -1;
  Forget();
}

void CacheEntry::Forget() {
  data_.reset();
  texture_ = nullptr;
}

SharedBytes CacheEntry::Data() {
  LastAccessTimeUtc = DateTime::UtcNow();
  if (!data_ && IsCacheExits()) data_ = std::make_shared<const std::string>(ReadFile(FullPath()));
  return data_;
}

std::string CacheEntry::DataAsText() {
  const SharedBytes bytes = Data();
  return bytes ? BytesAsText(*bytes) : std::string();
}

Ref<Texture> CacheEntry::DataAsTexture2D() {
  const SharedBytes bytes = Data();
  if (bytes && !texture_) texture_ = TryDecodeTexture(*bytes);
  return texture_.As<Texture>();
}

DateTime CacheEntry::DateAttribute(const XmlElement& element, std::string_view name) {
  return ParseIsoDate(element.Attribute(name).value_or("")).value_or(DateTime());
}

void CacheEntry::ReadFileAttributes(const XmlElement& element) {
  LastAccessTimeUtc = DateAttribute(element, "lastAccessTimeUtc");
  CreationTimeUtc = DateAttribute(element, "creationTimeUtc");
  mFileSize = element.Int64Attribute("fileSize");
  mFilePath = element.Attribute("filePath").value_or("");
  mCacheFolder = element.Attribute("cacheFolder").value_or("");
}

void CacheEntry::WriteTimes(XmlElement& element) const {
  element.SetAttribute("lastAccessTimeUtc", FormatIsoDate(LastAccessTimeUtc));
  element.SetAttribute("creationTimeUtc", FormatIsoDate(CreationTimeUtc));
}

void CacheEntry::WriteFileFacts(XmlElement& element) const {
  element.SetIntAttribute("fileSize", mFileSize);
  element.SetAttribute("filePath", mFilePath);
  element.SetAttribute("cacheFolder", mCacheFolder);
}

}  // namespace veltora
