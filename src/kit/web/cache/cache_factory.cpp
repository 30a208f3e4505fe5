#include "kit/web/cache/cache_factory.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/core/boundary.h"
#include "engine/core/random.h"
#include "engine/core/type_builder.h"
#include "engine/scene/background.h"
#include "engine/system/folders.h"
#include "engine/text/url.h"

namespace veltora {
namespace {

constexpr double kSecondsPerDay = 24 * 60 * 60;

/// The day that this program was built ("Mmm dd yyyy"): a clock that reads earlier, as one reset to its first day
/// does, is the wrong one.
constexpr std::chrono::sys_days BuildDay() {
  constexpr std::string_view kDate = __DATE__;
  constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const auto digit = [&](std::size_t at) { return kDate[at] == ' ' ? 0 : kDate[at] - '0'; };
  const auto month = static_cast<unsigned>(kMonths.find(kDate.substr(0, 3)) / 3 + 1);
  const auto day = static_cast<unsigned>(digit(4) * 10 + digit(5));
  const int year = digit(7) * 1000 + digit(8) * 100 + digit(9) * 10 + digit(10);
  return std::chrono::year(year) / month / day;
}

std::string Normalised(const Path& path) { return path.lexically_normal().string(); }

/// With a closing slash, so that it is a prefix of exactly the paths inside the folder.
std::string NormalisedFolder(const Path& folder) { return Normalised(folder / ""); }

Path Previous(const Path& index) { return Path(index) += ".previous"; }

/// The index before a save stays beside it, for a start that finds the new one damaged. Without it the cache works
/// all the same.
void KeepPrevious(const Path& index) {
  if (!FileExists(index)) return;
  try {
    KeepAs(index, Previous(index));
  } catch (const Error& error) {
    LogWarning("The cache's index is saved without its copy from before: {}", error.what());
  }
}

/// The saves of every cache's index, shared with the workers that write them. A save is numbered when it is made
/// and written only when no later one of the same file has been, so saves never land out of their order. Reading or
/// cleaning a cache's folder waits for the saves on their way, which would otherwise find their drafts gone or be
/// missed by the reading. Another copy of the program that saves the same index waits while one is written, so that
/// what it saved in between is taken in and not written over.
class IndexWrites {
 public:
  static IndexWrites& Get() {
    static IndexWrites writes;
    return writes;
  }

  /// A save on its way; `Finish` or dropping it ends it.
  class Pending {
   public:
    explicit Pending(std::uint64_t save) : save_(save) { ++Get().pending_; }
    Pending(const Pending&) = delete;
    ~Pending() { Finish(); }
    std::uint64_t Save() const { return save_; }
    void Finish() {
      if (std::exchange(finished_, true)) return;
      const std::scoped_lock lock(Get().lock_);
      --Get().pending_;
      Get().done_.notify_all();
    }

   private:
    std::uint64_t save_;
    bool finished_ = false;
  };

  std::shared_ptr<Pending> Start() {
    const std::scoped_lock lock(lock_);
    return std::make_shared<Pending>(++saves_);
  }
  std::uint64_t Number() {
    const std::scoped_lock lock(lock_);
    return ++saves_;
  }
  /// Writes what `text` gives, which may take in what another copy saved (`IsNewFile`), unless a later save of the
  /// file has been written. With `ifUnchanged`, nothing is written, and false returned, when another copy has written
  /// the file since this one last wrote or read it.
  bool Write(std::uint64_t save, const Path& path, FunctionRef<std::string()> text, bool keepPrevious,
             bool ifUnchanged) {
    const std::scoped_lock lock(lock_);
    std::uint64_t& written = written_[Normalised(path)];
    if (save < written) return true;
    CreateFolder(path.parent_path());
    const FolderLock otherCopies(path.parent_path());
    std::optional<Seen>& known = writtenFiles_[Normalised(path)];
    if (ifUnchanged && SeenOf(path) != known) return false;
    const std::string body = text();
    if (keepPrevious) KeepPrevious(path);
    WriteFile(path, body);
    written = save;
    known = SeenOf(path, body);
    return true;
  }
  /// Whether the file at `path` is another than the one last written or read here, which it then becomes. The file is
  /// looked at under the lock: looked at before it, the file could be replaced meanwhile by a save of this copy's own,
  /// which would then be taken for another copy's and read back.
  bool IsNewFile(const Path& path) {
    const std::scoped_lock lock(lock_);
    const std::optional<Seen> seen = SeenOf(path);
    auto& known = writtenFiles_[Normalised(path)];
    return seen && std::exchange(known, seen) != seen;
  }
  void WaitForPending() {
    std::unique_lock lock(lock_);
    done_.wait(lock, [this] { return pending_ == 0; });
  }

 private:
  /// A file as it was written or read here. The number of a file replaced is soon given to another, such as the next
  /// save of another copy, so what it holds tells them apart as well.
  struct Seen {
    FileIdentity identity;
    std::size_t digest = 0;
    bool operator==(const Seen&) const = default;
  };
  static std::optional<Seen> SeenOf(const Path& path, std::optional<std::string_view> written = std::nullopt) {
    const std::optional<FileIdentity> identity = IdentityOf(path);
    if (!identity) return std::nullopt;
    const std::optional<std::string> read = written ? std::nullopt : TryReadFile(path);
    return Seen{*identity, std::hash<std::string_view>{}(written ? *written : read.value_or(""))};
  }

  /// Also held while a save's text is made, which reads what another copy saved.
  std::recursive_mutex lock_;
  std::condition_variable_any done_;
  int pending_ = 0;  ///< Changed under the lock.
  std::uint64_t saves_ = 0;
  std::map<std::string, std::uint64_t> written_;
  std::map<std::string, std::optional<Seen>> writtenFiles_;
};

}  // namespace

void CacheFactory::Describe(TypeBuilder<CacheFactory>& type) {
  type.Fields(FIELD(cacheFolderSource), FIELD(dataBaseFilename), FIELD(checkDays), FIELD(maxDaysValidity),
              FIELD(checkCacheSize), FIELD(maxCacheSize), FIELD(checkCacheEntryCount), FIELD(maxCacheEntryCount));
  type.Operations(OPERATION(Init), OPERATION(CleanDataBase), OPERATION(SaveDataBase), OPERATION(CleanAndSave),
                  OPERATION(ClearAllDataBaseEntry), OPERATION(TotalCacheSize));
}

Path CacheFactory::Folder() const { return PersistentFolder() / cacheFolderSource; }

Path CacheFactory::DataBasePath() const { return Folder() / dataBaseFilename; }

Path CacheFactory::PreviousDataBasePath() const { return Previous(DataBasePath()); }

Path CacheFactory::PartialFolder() const { return DataBasePath() += ".partial"; }

Path CacheFactory::NewPartialFilePath() const { return PartialFolder() / NewGuid(); }

Path CacheFactory::NewKeptCopyPath(const CacheEntry& entry) const {
  return PartialFolder() / (Path(entry.mFilePath).filename().string() + "." + NewGuid());
}

void CacheFactory::PutBackKeptCopies() {
  if (!FolderExists(PartialFolder())) return;
  const std::vector<Path> kept = ListFiles(PartialFolder());
  for (const auto& entry : entries_) {
    // A file that is missing may have been moved aside, where the disk has no second names, when the run ended.
    if (entry->mFilePath.empty() || (entry->IsWhole() && FileExists(entry->FullPath()))) continue;
    // A copy of the same size as the new file may be one whose index was saved, and the file in place then is right.
    const std::string prefix = Path(entry->mFilePath).filename().string() + ".";
    const auto before = std::ranges::find_if(kept, [&](const Path& copy) {
      const std::optional<std::uint64_t> size = FileSize(copy);
      return copy.filename().native().starts_with(prefix) && size && std::cmp_equal(*size, entry->mFileSize);
    });
    if (before == kept.end()) continue;
    try {
      MoveFile(*before, entry->FullPath());
      LogWarning("The copy of {} from before a run that ended while replacing it is put back", entry->Url());
    } catch (const Error& error) {
      LogWarning("The copy of {} from before a run that ended while replacing it stays lost: {}", entry->Url(),
                 error.what());
    }
  }
}

void CacheFactory::Init() {
  if (isInit_) return;
  IndexWrites::Get().WaitForPending();
  IndexWrites::Get().IsNewFile(DataBasePath());
  entries_ = OpenDataBase();
  DropEntriesKeyedAlike();
  RebuildLookup();
  // From here on the index is known, and a file that cannot be deleted is no reason to open it again.
  isInit_ = true;
  // Another copy of the program may be receiving files there.
  if (const auto alone = SoleRun::Try()) {
    PutBackKeptCopies();
    RemoveFolder(PartialFolder());
  }
  Clean();
  if (OpenedIndexIsOutdated()) RewriteIndexAndCopy();
}

void CacheFactory::DropEntriesKeyedAlike() {
  std::unordered_map<std::string, const CacheEntry*> kept;
  for (const auto& entry : entries_) {
    const auto [at, isNew] = kept.emplace(entry->LookupKey(), entry.get());
    if (!isNew && entry->LastAccessTimeUtc > at->second->LastAccessTimeUtc) at->second = entry.get();
  }
  if (kept.size() == entries_.size()) return;
  // The file of an entry dropped here is unknown to the index from now on, and goes with the other unknown files.
  std::erase_if(entries_, [&](const std::shared_ptr<CacheEntry>& entry) {
    const bool dropped = kept.at(entry->LookupKey()) != entry.get();
    if (dropped)
      LogWarning("Cache Entry dropped as one used later has the same key, for Url : {}", WithoutPassword(entry->Url()));
    return dropped;
  });
}

void CacheFactory::RewriteIndexAndCopy() {
  IndexWrites& writes = IndexWrites::Get();
  std::string text;
  try {
    writes.Write(
        writes.Number(), DataBasePath(),
        [&] {
          AdoptSavedEntries();
          return text = IndexText(entries_);
        },
        false, false);
    if (!text.empty() && FileExists(PreviousDataBasePath())) {
      writes.Write(writes.Number(), PreviousDataBasePath(), [&] { return text; }, false, false);
    }
  } catch (const Error& error) {
    LogWarning("The cache's index is kept as an earlier version wrote it: {}", error.what());
  }
}

void CacheFactory::OnQuit() {
  // An enabled cache is about to be disabled, which does the same.
  if (!IsActiveAndEnabled()) CleanAndSave();
}

CacheEntries CacheFactory::OpenDataBase() const {
  const Path path = DataBasePath();
  LogInfo("Openning Database for {}", cacheFolderSource);
  LogInfo("Database path {}", path.string());
  const auto readIndex = [this](const Path& file) -> std::optional<CacheEntries> {
    try {
      return ReadIndex(file);
    } catch (const Error& error) {
      LogError("{}", error.what());
      return std::nullopt;
    }
  };
  // A run that found the index damaged and ended before saving another leaves only the copy from before.
  const Path previous = PreviousDataBasePath();
  const bool hasIndex = FileExists(path);
  const bool keepsCopies = KeepsCopiesOfItsIndex();
  std::optional<CacheEntries> read = hasIndex ? readIndex(path) : std::nullopt;
  if (hasIndex && !read && keepsCopies) SetAsideDamaged(path, "The cache's index");
  if (!read && keepsCopies && FileExists(previous) && (read = readIndex(previous))) {
    LogWarning("The cache's index as it was before its last save is used: {}", previous.string());
  }
  if (!read && !hasIndex) LogInfo("Database not found");
  CacheEntries entries = std::move(read).value_or(CacheEntries());
  const std::unordered_set<std::string> ownFiles = OwnFileNames();
  std::erase_if(entries, [&](const std::shared_ptr<CacheEntry>& entry) {
    const std::optional<std::string_view> forbidden = ForbiddenFile(*entry, ownFiles);
    if (forbidden) LogWarning("Cache Entry {} dropped for Url : {}", *forbidden, entry->Url());
    return forbidden.has_value();
  });
  return entries;
}

std::unordered_set<std::string> CacheFactory::OwnFileNames() const {
  std::unordered_set<std::string> names{Normalised(DataBasePath()), Normalised(PreviousDataBasePath()),
                                        Normalised(Path(DataBasePath()) += ".damaged")};
  for (const Path& own : OwnFiles()) names.insert(Normalised(own));
  return names;
}

std::optional<std::string_view> CacheFactory::ForbiddenFile(const CacheEntry& entry,
                                                            const std::unordered_set<std::string>& ownFiles) const {
  const std::string file = Normalised(entry.FullPath());
  if (!file.starts_with(NormalisedFolder(Folder()))) return "outside the cache folder";
  // Reading, writing or deleting such an entry's file would hand out, overwrite or lose what the cache keeps there.
  if (ownFiles.contains(file)) return "naming a file that the cache keeps for itself";
  return std::nullopt;
}

void CacheFactory::AdoptSavedEntries() {
  const Path path = DataBasePath();
  if (!IndexWrites::Get().IsNewFile(path)) return;
  std::optional<CacheEntries> saved;
  try {
    saved = ReadIndex(path);
  } catch (const Error& error) {
    LogWarning("The cache's index saved by another copy of the program cannot be read: {}", error.what());
  }
  const std::unordered_set<std::string> ownFiles = OwnFileNames();
  for (auto& entry : saved.value_or(CacheEntries())) {
    if (ForbiddenFile(*entry, ownFiles)) continue;
    if (const auto known = lookup_.find(entry->LookupKey()); known != lookup_.end()) {
      const CacheEntry& ours = *known->second;
      // What both say alike of the file tells nothing new, and the disk is not asked about it.
      if (ours.mFileSize == entry->mFileSize && ours.mFilePath == entry->mFilePath &&
          ours.mCacheFolder == entry->mCacheFolder) {
        continue;
      }
      // The other copy fetched the file again, in place or under a new name after deleting it: what this one holds
      // of it is stale, and written back it would cost the new file.
      if (!ours.DescribesItsFile() && entry->DescribesItsFile()) {
        LogInfo("Cache Entry fetched again by another copy of the program taken in for Url : {}", entry->Url());
        known->second->TakeStoredFacts(*entry);
      }
      continue;
    }
    if (!entry->IsCacheExits()) continue;
    LogInfo("Cache Entry saved by another copy of the program taken in for Url : {}", entry->Url());
    // Its file lies in the folder that the other copy gave it, which may be one below this cache's.
    Keep(std::move(entry));
  }
}

void CacheFactory::SaveDataBase() {
  Init();
  IndexWrites& writes = IndexWrites::Get();
  writes.Write(
      writes.Number(), DataBasePath(),
      [this] {
        AdoptSavedEntries();
        return IndexText(Entries());
      },
      KeepsCopiesOfItsIndex(), false);
}

Task<> CacheFactory::SaveDataBaseInBackground(Path folder) {
  Init();
  AdoptSavedEntries();
  const Ref<CacheFactory> self(this);
  const bool written =
      co_await InBackground([pending = IndexWrites::Get().Start(), path = DataBasePath(), text = IndexText(Entries()),
                             folder = std::move(folder), keepPrevious = KeepsCopiesOfItsIndex()] {
        const OnExit finish([&] { pending->Finish(); });
        // A cache whose folder has gone meanwhile, and its files with it, has nothing left to index.
        if (!FolderExists(folder)) return true;
        SyncFolder(folder);
        return IndexWrites::Get().Write(pending->Save(), path, [&] { return text; }, keepPrevious, true);
      });
  // Another copy of the program saved the index while this text was made: it is made again, taking that in.
  if (!written && self) self->SaveDataBase();
}

void CacheFactory::TakeInOtherCopysSaves() {
  Init();
  AdoptSavedEntries();
}

void CacheFactory::CleanAndSave() {
  CleanDataBase();
  SaveDataBase();
}

void CacheFactory::ClearAllDataBaseEntry() {
  DeleteEntries([](const CacheEntry&) { return true; });
  SaveDataBase();
}

std::int64_t CacheFactory::TotalCacheSize() {
  std::int64_t total = 0;
  for (const auto& entry : Entries()) total += entry->CountedSize();
  return total;
}

const CacheEntries& CacheFactory::Entries() {
  Init();
  return entries_;
}

std::shared_ptr<CacheEntry> CacheFactory::FindEntry(const std::string& lookupKey, std::string_view description) {
  return FindEntry(std::span(&lookupKey, 1), description);
}

std::shared_ptr<CacheEntry> CacheFactory::FindEntry(std::span<const std::string> lookupKeys,
                                                    std::string_view description) {
  Init();
  for (const std::string& lookupKey : lookupKeys) {
    if (const auto found = lookup_.find(lookupKey); found != lookup_.end()) return found->second;
  }
  LogInfo("Cache Entry not found for Url : {}", description);
  return nullptr;
}

void CacheFactory::AddEntry(std::shared_ptr<CacheEntry> entry) {
  entry->mCacheFolder = cacheFolderSource;
  Keep(std::move(entry));
}

void CacheFactory::Keep(std::shared_ptr<CacheEntry> entry) {
  lookup_.emplace(entry->LookupKey(), entry);
  entries_.push_back(std::move(entry));
}

void CacheFactory::RebuildLookup() {
  lookup_.clear();
  for (const auto& entry : entries_) lookup_.emplace(entry->LookupKey(), entry);
}

CacheEntries CacheFactory::TakeEntries(FunctionRef<bool(const CacheEntry&)> isTaken) {
  CacheEntries taken;
  CacheEntries kept;
  for (const auto& entry : Entries()) (isTaken(*entry) ? taken : kept).push_back(entry);
  entries_ = std::move(kept);
  if (!taken.empty()) RebuildLookup();
  return taken;
}

void CacheFactory::DeleteEntries(FunctionRef<bool(const CacheEntry&)> isDoomed) {
  for (const auto& entry : TakeEntries(isDoomed)) entry->DeleteCacheFile();
}

bool CacheFactory::DeleteAndSave(const std::shared_ptr<CacheEntry>& entry) {
  if (!entry) return false;
  DeleteEntries([&](const CacheEntry& other) { return &other == entry.get(); });
  SaveDataBase();
  return true;
}

void CacheFactory::CleanDataBase() {
  if (isInit_) {
    Clean();
  } else {
    Init();
  }
}

void CacheFactory::Clean() {
  IndexWrites::Get().WaitForPending();
  TakeEntries([](const CacheEntry& entry) { return !entry.IsCacheExits(); });
  // A run under a clock set years ahead, as a machine's may be, stamps what it uses with a date to come, which would
  // keep it from ageing for years and make it the newest entry all that time: counted from now, it ages again.
  // A clock set back, before the program was even built, is the one that is wrong: dated from it, everything would
  // seem years old once the clock is right, and all of it would go.
  const DateTime now = DateTime::UtcNow();
  if (now >= DateTime(DateTime::Instant(BuildDay()))) {
    for (const auto& entry : entries_) entry->LastAccessTimeUtc = std::min(entry->LastAccessTimeUtc, now);
  }
  if (checkDays) {
    const DateTime limit = now.AddSeconds(-std::abs(maxDaysValidity * kSecondsPerDay));
    DeleteEntries([&](const CacheEntry& entry) { return entry.LastAccessTimeUtc < limit; });
  }
  if (checkCacheSize) ApplySizePolicy();
  if (checkCacheEntryCount) ApplyCountPolicy();
  AdoptSavedEntries();
  DeleteUnknownFiles();
}

void CacheFactory::SortByAccess() {
  std::ranges::sort(entries_, {}, [](const auto& entry) { return entry->LastAccessTimeUtc; });
}

void CacheFactory::ApplySizePolicy() {
  SortByAccess();
  // Dropping from the newest end until the rest fits keeps the longest run of old entries that does.
  std::int64_t sizeSoFar = 0;
  DeleteEntries([&](const CacheEntry& entry) { return (sizeSoFar += entry.CountedSize()) > maxCacheSize; });
}

void CacheFactory::ApplyCountPolicy() {
  SortByAccess();
  std::int64_t surplus = std::ssize(entries_) - maxCacheEntryCount;
  DeleteEntries([&](const CacheEntry&) { return surplus-- > 0; });
}

void CacheFactory::DeleteUnknownFiles() {
  // A name such as "" or "." would make everything in the persistent folder an unknown file.
  const std::string folder = NormalisedFolder(Folder());
  const std::string persistent = NormalisedFolder(PersistentFolder());
  if (folder == persistent || !folder.starts_with(persistent) || !FolderExists(folder)) return;
  // What another copy of the program has just written is not yet in the index as this one read it.
  const auto alone = SoleRun::Try();
  if (!alone) {
    LogInfo("Another copy of the program uses {}: files unknown to its index stay", folder);
    return;
  }

  std::unordered_set<std::string> known = OwnFileNames();
  for (const auto& entry : entries_) known.insert(Normalised(entry->FullPath()));
  // The drafts of an index that a crash left behind go too; those being written stay.
  RemoveAbandonedDrafts(folder, Depth::Top);
  for (const Path& file : ListFiles(folder)) {
    if (known.contains(file.native())) continue;
    LogInfo("Deleting file : {}", file.filename().string());
    LogInfo("Deleting file : {}", file.string());
    RemoveFile(file);
  }
}

}  // namespace veltora
