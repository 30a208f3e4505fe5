#include "engine/system/folders.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/slots.h"
#include "engine/text/unicode.h"

namespace veltora {
namespace {

std::string_view WithoutLeadingSlashes(std::string_view name) {
  return name.substr(std::min(name.find_first_not_of("/\\"), name.size()));
}

/// Whether a path that content gives names the data folder itself: nothing but slashes and "." steps, as "", "/"
/// and "./" do.
bool NamesTheFolderItself(std::string_view path) {
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
    if (const std::string_view step = path.substr(start, end - start); !step.empty() && step != ".") return false;
    start = end + 1;
  }
  return true;
}

/// The XDG rules ignore a relative path.
std::optional<Path> PathFromEnvironment(const char* variable) {
  const char* value = std::getenv(variable);
  if (!value || value[0] != '/') return std::nullopt;
  return value;
}

Path UserHome() {
  if (auto home = PathFromEnvironment("HOME")) return *home;
  const passwd* user = getpwuid(getuid());
  return user ? Path(user->pw_dir) : std::filesystem::current_path();
}

Path ApplicationFolder(const char* variable, std::string_view usualPlace) {
  return PathFromEnvironment(variable).value_or(UserHome() / usualPlace) / "veltora";
}

Path MadePrivately(const Path& folder) {
  if (FolderExists(folder)) return folder;
  CreateFolder(folder);
  // A disk formatted for another system (a stick, a partition shared with it) has no permissions to set, and a
  // network share may refuse to change them: the folder is used as it is.
  std::error_code error;
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
  if (error) LogWarning("{} cannot be made private to this user: {}", folder.string(), error.message());
  return folder;
}

/// Every run holds this file's lock shared; one that finds itself alone holds it alone while it clears away.
struct InUse {
  InUse() = default;
  InUse(const InUse&) = delete;
  ~InUse() {
    if (descriptor >= 0) close(descriptor);
  }

  Path folder;
  int descriptor = -1;
  int soleRuns = 0;
};

void TakeLock(int descriptor, int kind) {
  while (flock(descriptor, kind) != 0 && errno == EINTR) {
  }
}

InUse& Marked() {
  InUse& use = Slot<InUse>();
  if (use.descriptor >= 0 && use.folder == Slot<Folders>().persistent) return use;
  if (use.descriptor >= 0) close(std::exchange(use.descriptor, -1));
  use.folder = Slot<Folders>().persistent;
  use.soleRuns = 0;
  try {
    use.descriptor = open((PersistentFolder() / ".veltora-in-use").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  } catch (const Error& error) {
    LogWarning("Whether another copy of the program uses {} cannot be told: {}", use.folder.string(), error.what());
    return use;
  }
  if (use.descriptor < 0) {
    LogWarning("Whether another copy of the program uses {} cannot be told: {}", use.folder.string(),
               std::error_code(errno, std::generic_category()).message());
    return use;
  }
  TakeLock(use.descriptor, LOCK_SH);
  return use;
}

/// The documents that runs have handed on, one path a line, relative to the temporary folder.
constexpr std::string_view kHandedOnDocuments = "handed-on-documents.txt";

}  // namespace

void MarkFoldersInUse() { Marked(); }

std::unique_ptr<SoleRun> SoleRun::Try() {
  InUse& use = Marked();
  if (use.descriptor < 0) return nullptr;
  if (use.soleRuns == 0 && flock(use.descriptor, LOCK_EX | LOCK_NB) != 0) {
    // A lock that cannot be changed is let go: it is taken again as it was.
    TakeLock(use.descriptor, LOCK_SH);
    return nullptr;
  }
  ++use.soleRuns;
  return std::unique_ptr<SoleRun>(new SoleRun);
}

SoleRun::~SoleRun() {
  InUse& use = Slot<InUse>();
  if (--use.soleRuns == 0 && use.descriptor >= 0) TakeLock(use.descriptor, LOCK_SH);
}

Folders::Folders()
    : persistent(ApplicationFolder("XDG_DATA_HOME", ".local/share")),
      temporary(ApplicationFolder("XDG_CACHE_HOME", ".cache")),
      state(ApplicationFolder("XDG_STATE_HOME", ".local/state")),
      preferencesFile(ApplicationFolder("XDG_CONFIG_HOME", ".config") / "preferences.json") {}

void Folders::SetHome(const Path& home) {
  const Path root = std::filesystem::absolute(home).lexically_normal();
  persistent = root / "persistent";
  temporary = root / "temporary";
  state = root / "state";
  preferencesFile = root / "preferences.json";
}

Path PersistentFolder() { return MadePrivately(Slot<Folders>().persistent); }

Path TemporaryFolder() { return MadePrivately(Slot<Folders>().temporary); }

Path DataFolder() { return Slot<Folders>().data; }

// The data folder's files are known by their names composed (`MergedDataFolder`), however the path spells them.
Path InDataFolder(std::string_view path) {
  if (NamesTheFolderItself(path)) return DataFolder();
  const std::string composed = ComposedFileName(path);
  return JoinInside(DataFolder(), WithoutLeadingSlashes(composed));
}

std::optional<Path> TryInDataFolder(std::string_view path) {
  if (NamesTheFolderItself(path)) return DataFolder();
  const std::string composed = ComposedFileName(path);
  return TryJoinInside(DataFolder(), WithoutLeadingSlashes(composed));
}

Path TemporaryFile(std::string_view name) { return JoinInside(TemporaryFolder(), WithoutLeadingSlashes(name)); }

std::string UnusedTemporaryName(std::string_view name) {
  const Path wanted(name);
  const std::string stem = (wanted.parent_path() / wanted.stem()).generic_string();
  const std::string extension = wanted.extension().generic_string();
  std::string unused(name);
  for (int number = 2; std::filesystem::exists(TemporaryFile(unused)); ++number) {
    unused = fmt::format("{}_{}{}", stem, number, extension);
  }
  return unused;
}

void NoteHandedOnDocument(const Path& file) {
  const Path folder = TemporaryFolder();
  const Path relative = std::filesystem::absolute(file).lexically_normal().lexically_relative(folder);
  if (relative.empty() || *relative.begin() == "..") return;
  try {
    // Two copies of the program may note theirs at once.
    const FolderLock lock(folder);
    const Path list = folder / kHandedOnDocuments;
    const std::string listed = TryReadFile(list).value_or("");
    // A document opened again under its name, as one from the web is, is listed once.
    const std::string line = relative.generic_string() + "\n";
    if (listed.starts_with(line) || listed.find("\n" + line) != std::string::npos) return;
    WriteFile(list, listed + line);
  } catch (const Error& error) {
    LogWarning("{} will stay in the temporary folder: {}", file.string(), error.what());
  }
}

void RemoveEarlierDocuments() {
  const Path folder = Slot<Folders>().temporary;
  const Path list = folder / kHandedOnDocuments;
  if (!FileExists(list)) return;
  // A copy of the program that still runs may be mailing or showing one of them.
  const auto alone = SoleRun::Try();
  if (!alone) return;
  const std::string listed = TryReadFile(list).value_or("");
  int removed = 0;
  for (std::string_view rest = listed; !rest.empty();) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    // The list is a file on the disk: nothing it names leads out of the folder.
    if (const std::optional<Path> document = TryJoinInside(folder, rest.substr(0, end))) {
      try {
        removed += RemoveFile(*document) ? 1 : 0;
      } catch (const Error& error) {
        LogWarning("{}", error.what());
      }
    }
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  try {
    RemoveFile(list);
  } catch (const Error& error) {
    LogWarning("{}", error.what());
  }
  if (removed > 0) LogInfo("Removed {} documents that earlier runs handed on from {}", removed, folder.string());
}

}  // namespace veltora
