#pragma once

#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/task.h"
#include "kit/web/cache/cache_entry.h"

namespace veltora {

using CacheEntries = std::vector<std::shared_ptr<CacheEntry>>;

/// What the two caches share: a folder of files in the persistent folder, their index and the cleaning policies. The
/// index is opened on first use, and cleaned and saved when the component is disabled. Each cache needs a folder of its
/// own, since cleaning deletes every file there that it does not know. File errors are thrown.
class CacheFactory : public Component {
 public:
  std::string cacheFolderSource = "Cache";
  std::string dataBaseFilename = "Cache.xml";
  bool checkDays = true;
  /// Since the last access; one that the clock puts still to come counts from the cleaning, unless the clock reads
  /// before the program was built. The sign is ignored.
  int maxDaysValidity = 30;
  bool checkCacheSize = true;
  int maxCacheSize = 50 << 20;  ///< Bytes. The most recently used entries go first.
  bool checkCacheEntryCount = true;
  int maxCacheEntryCount = 50;  ///< The least recently used entries go first.

  void Init();
  Path DataBasePath() const;
  /// The index as it was before its last save.
  Path PreviousDataBasePath() const;
  /// Reads the index file, leaving out the entries that point outside the cache's folder. An index that cannot be read
  /// gives no entries, unless the cache keeps copies of it (`KeepsCopiesOfItsIndex`).
  CacheEntries OpenDataBase() const;
  /// Drops the entries that have no file, applies the policies and deletes unknown files. It does not save.
  void CleanDataBase();
  void SaveDataBase();
  /// Saves the index as it is now, writing and syncing it on a worker, after `folder`'s renames have been synced.
  /// Saves never land out of their order.
  Task<> SaveDataBaseInBackground(Path folder);
  void CleanAndSave();
  /// Takes in at once what another copy of the program has saved in the index since this one last wrote or read it,
  /// as each save does, so that what is asked of the cache meanwhile is answered as the files are now.
  void TakeInOtherCopysSaves();
  void ClearAllDataBaseEntry();
  std::int64_t TotalCacheSize();

  /// A new path for a file that is not yet fit for the cache. Whatever a crash leaves there goes at the next opening.
  Path NewPartialFilePath() const;
  /// A new path for a second name of `entry`'s file while the file is replaced. Should a crash come before the index
  /// describes the new file, the next opening puts back the one that it still describes.
  Path NewKeptCopyPath(const CacheEntry& entry) const;

  static void Describe(TypeBuilder<CacheFactory>& type);

 protected:
  /// Nothing for an index that does not read.
  virtual std::optional<CacheEntries> ReadIndex(const Path& path) const = 0;
  virtual std::string IndexText(const CacheEntries& entries) const = 0;

  const CacheEntries& Entries();
  /// Null, after a log line that quotes `description`, when there is none.
  std::shared_ptr<CacheEntry> FindEntry(const std::string& lookupKey, std::string_view description);
  /// The entry of the first of these keys that has one.
  std::shared_ptr<CacheEntry> FindEntry(std::span<const std::string> lookupKeys, std::string_view description);
  /// After an entry's key has changed.
  void RebuildLookup();
  /// Whether an index that cannot be read is set aside, and the one that each save replaces kept, to be read in its
  /// place. Otherwise such an index gives no entries and the next save replaces it.
  virtual bool KeepsCopiesOfItsIndex() const { return true; }
  /// Files of the cache's folder that are not entries and that cleaning keeps, beside the index.
  virtual std::vector<Path> OwnFiles() const { return {}; }
  /// Whether the index that was opened holds what an index may no longer keep, such as the password of an address. It
  /// is then written again as it opens, and so is its copy from before, which may hold the same.
  virtual bool OpenedIndexIsOutdated() const { return false; }
  /// A new entry, whose file is to be in this cache's folder.
  void AddEntry(std::shared_ptr<CacheEntry> entry);
  /// Takes the entries out of the index and deletes their files. It does not save.
  void DeleteEntries(FunctionRef<bool(const CacheEntry&)> isDoomed);
  /// Deletes the entry and saves; false for a null one.
  bool DeleteAndSave(const std::shared_ptr<CacheEntry>& entry);

 private:
  void OnCreated() override { Init(); }
  void OnDisabled() override { CleanAndSave(); }
  void OnQuit() override;

  Path Folder() const;
  Path PartialFolder() const;
  /// Puts back the kept copies (`NewKeptCopyPath`) of the files whose size the index contradicts.
  void PutBackKeptCopies();
  /// Keeps, of the entries that an index of an earlier version holds under one key (an address with and without its
  /// password, say), the one used last: another would be found in its place once it is deleted, with an older copy.
  void DropEntriesKeyedAlike();
  /// Writes the index and its copy from before as they are now.
  void RewriteIndexAndCopy();
  void Clean();
  void ApplySizePolicy();
  void ApplyCountPolicy();
  void SortByAccess();
  void DeleteUnknownFiles();
  /// Takes in the entries that another copy of the program has saved since this one last wrote or read the index, and
  /// whose files are there. Those this one holds under the same key stay as they are, unless only the saved one
  /// describes the file as it is now.
  void AdoptSavedEntries();
  /// The index, its copies and `OwnFiles`, as normalised paths.
  std::unordered_set<std::string> OwnFileNames() const;
  /// Why an entry read from an index may not be kept: its file lies outside the folder, or is one of `ownFiles`.
  std::optional<std::string_view> ForbiddenFile(const CacheEntry& entry,
                                                const std::unordered_set<std::string>& ownFiles) const;
  /// Puts the entry in the index as it is.
  void Keep(std::shared_ptr<CacheEntry> entry);
  /// Takes entries out of the index and leaves their files alone.
  CacheEntries TakeEntries(FunctionRef<bool(const CacheEntry&)> isTaken);

  bool isInit_ = false;
  CacheEntries entries_;
  std::unordered_map<std::string, std::shared_ptr<CacheEntry>> lookup_;
};

/// The body of an index file: one `CacheList` element for each `Entry`.
template <class Entry>
struct CacheIndex {
  CacheEntries entries;

  static CacheIndex Read(const XmlElement& root) {
    CacheIndex index;
    for (const XmlElement* element : root.Children("CacheList")) index.entries.push_back(Entry::ReadXml(*element));
    return index;
  }
  void WriteXml(XmlElement& root) const {
    for (const auto& entry : entries) static_cast<const Entry&>(*entry).WriteXml(root.AddChild("CacheList"));
  }
};

}  // namespace veltora
