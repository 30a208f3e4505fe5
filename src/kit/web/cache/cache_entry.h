#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/formats/xml.h"
#include "engine/system/files.h"
#include "engine/text/date_time.h"

namespace veltora {

class Texture;

/// Bytes that stay valid for their holder whatever happens to the cache. Null stands for "no data".
using SharedBytes = std::shared_ptr<const std::string>;

/// What the entries of both caches share: one file, and what is known about it. File errors are thrown.
class CacheEntry {
 public:
  DateTime LastAccessTimeUtc;
  DateTime CreationTimeUtc;
  std::int64_t mFileSize = 0;  ///< -1 once the file is deleted.
  std::string mFilePath;       ///< The file's name; empty until one is made.
  std::string mCacheFolder;

  virtual ~CacheEntry() = default;

  virtual const std::string& Url() const = 0;
  /// Equal for two entries exactly when they answer the same request.
  virtual std::string LookupKey() const = 0;

  /// The entry's folder, with a closing slash.
  std::string BasePath() const;
  std::string FullPath() const { return BasePath() + mFilePath; }
  bool IsCacheExits() const;
  /// Whether the file still holds as many bytes as were stored in it. One cut short, or changed by something else, is
  /// not the copy that the server's answers are compared with. True when the size or the file is unknown.
  bool IsWhole() const;
  bool ValidSize() const { return IsKnownSize(mFileSize); }
  static bool IsKnownSize(std::int64_t size) { return size != 0 && size != -1; }
  /// What the entry adds to a sum of sizes. The bound keeps a damaged index from overflowing one.
  std::int64_t CountedSize() const { return std::clamp<std::int64_t>(mFileSize, 0, std::int64_t{1} << 42); }
  /// Whether the entry's file is there with the size stored for it, whatever is held in memory.
  bool DescribesItsFile() const;
  /// For an entry of the same key that another copy of the program has stored since: what it says of the file
  /// replaces what this one says, and what was read from the old file is forgotten.
  virtual void TakeStoredFacts(const CacheEntry& saved);

  /// Both give the full path, after making a name when the entry has none.
  std::string GetCacheFilePath() { return CreateCacheFilePath(); }
  std::string CreateCacheFilePath();

  /// Both replace the file by renaming, so that it is always wholly old or wholly new. The rename of `WriteCacheFrom`
  /// lasts through a power cut once the cache's folder is synced, as saving the index in the background does.
  void WriteCache(std::string_view bytes);
  void WriteCacheFrom(const Path& finishedFile);
  void DeleteCacheFile();

  /// Read on first use and kept. Each call counts as an access. A file that has vanished gives no data.
  SharedBytes Data();
  std::string DataAsText();
  /// None when the data is no picture.
  Ref<Texture> DataAsTexture2D();

 protected:
  /// The text from which the file's name is derived.
  virtual std::string NameSeed() const = 0;
  void ReadFileAttributes(const XmlElement& element);
  void WriteTimes(XmlElement& element) const;
  void WriteFileFacts(XmlElement& element) const;
  static DateTime DateAttribute(const XmlElement& element, std::string_view name);

 private:
  void Replace(std::int64_t size, const std::function<void(const Path&)>& putInPlace);
  void Forget();

  SharedBytes data_;
  Ref<Object> texture_;
};

}  // namespace veltora
