#include "engine/system/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <limits>
#include <random>

#include "engine/core/log.h"

namespace veltora {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDraftPrefix = ".veltora-draft-";

std::error_code LastError() { return {errno, std::generic_category()}; }

/// A hidden name in the folder of `path` that nothing else uses.
Path DraftBeside(const Path& path) {
  std::random_device random;
  return path.parent_path() / fmt::format("{}{:08x}{:08x}", kDraftPrefix, random(), random());
}

void Check(std::error_code error, std::string_view action, const Path& path) {
  if (error) throw Error("Cannot {} {}: {}", action, path.string(), error.message());
}

void ReadPieces(const Path& path, const std::function<void(std::string_view)>& take) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rbe"), std::fclose);
  if (!file) Check(LastError(), "read", path);
  std::array<char, 1 << 16> buffer;
  while (!std::feof(file.get())) {
    const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), file.get());
    if (std::ferror(file.get())) Check(LastError(), "read", path);
    take({buffer.data(), count});
  }
}

std::vector<Path> List(const Path& folder, Depth depth, fs::file_type type) {
  std::vector<Path> paths;
  if (!FolderExists(folder)) return paths;
  std::error_code error;
  fs::recursive_directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error);
  for (; !error && entry != fs::end(entry); entry.increment(error)) {
    if (depth == Depth::Top) entry.disable_recursion_pending();
    std::error_code vanished;
    const bool isDraft = entry->path().filename().native().starts_with(kDraftPrefix);
    if (!isDraft && entry->status(vanished).type() == type) paths.push_back(entry->path());
  }
  Check(error, "list", folder);
  std::ranges::sort(paths, {}, &Path::native);
  return paths;
}

}  // namespace

bool FileExists(const Path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

bool FolderExists(const Path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

bool IsDeviceOrPipe(const Path& path) {
  struct stat named{};
  return stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode);
}

std::optional<std::uint64_t> FileSize(const Path& path) {
  std::error_code error;
  const std::uint64_t size = fs::file_size(path, error);
  if (error) return std::nullopt;
  return size;
}

std::optional<FileIdentity> IdentityOf(const Path& path) {
  struct stat status{};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{status.st_dev, status.st_ino};
}

std::string ReadFile(const Path& path) {
  std::string bytes;
  bytes.reserve(FileSize(path).value_or(0));
  ReadPieces(path, [&](std::string_view piece) { bytes += piece; });
  return bytes;
}

std::optional<std::string> TryReadFile(const Path& path) {
  try {
    return ReadFile(path);
  } catch (const Error&) {
    return std::nullopt;
  }
}

FileReplacement::FileReplacement(Path path, FileAccess access) : path_(std::move(path)) {
  struct stat named{};
  const bool found = stat(path_.c_str(), &named) == 0;
  // A folder is no file to replace, nor is a link to one, which the rename would put a file in the place of.
  if (found && S_ISDIR(named.st_mode)) Check(std::make_error_code(std::errc::is_a_directory), "write", path_);
  // A device or a pipe given as the file (/dev/null, /dev/stdout, a named pipe) is written into as it stands: a file
  // put in its place would take it away from every other program.
  if (found && !S_ISREG(named.st_mode)) {
    // A pipe that nobody reads would hold the program until someone does, maybe for ever: it fails at once instead.
    descriptor_ = open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor_ < 0 && errno == ENXIO && S_ISFIFO(named.st_mode)) {
      throw Error("Cannot write {}: nothing reads from the pipe", path_.string());
    }
    if (descriptor_ < 0) Check(LastError(), "write", path_);
    // Then each piece waits for the reader to take it.
    const int flags = fcntl(descriptor_, F_GETFL);
    if (flags < 0 || fcntl(descriptor_, F_SETFL, flags & ~O_NONBLOCK) != 0) Fail();
    return;
  }
  // A link to a file, such as /dev/stdout sent to a file, stays a link: the file that it leads to is replaced.
  std::error_code unresolved;
  if (found && S_ISREG(named.st_mode) && fs::is_symlink(path_, unresolved)) {
    if (Path target = fs::canonical(path_, unresolved); !unresolved) path_ = std::move(target);
  }
  CreateFolder(path_.parent_path());
  const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
  for (;;) {
    draft_ = DraftBeside(path_);
    descriptor_ = open(draft_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (descriptor_ < 0) Check(LastError(), "write", path_);
    // Held until the draft is renamed or dropped, and let go by the system however the process ends, so that a later
    // run can tell a draft that nobody will finish from one still being written. Another run that starts may take
    // it for such a draft before it is held, and remove it: then a new one is made.
    while (flock(descriptor_, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat status{};
    if (fstat(descriptor_, &status) != 0 || status.st_nlink > 0) break;
    close(std::exchange(descriptor_, -1));
  }
}

FileReplacement::~FileReplacement() { Discard(); }

void FileReplacement::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = write(descriptor_, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) Fail();
    // A device that takes nothing and gives no reason is as full as one that says so.
    if (count == 0) {
      errno = ENOSPC;
      Fail();
    }
    bytes.remove_prefix(count);
    bytesWritten_ += count;
  }
}

void FileReplacement::WriteAt(std::uint64_t offset, std::string_view bytes) {
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    errno = EFBIG;
    Fail();
  }
  if (lseek(descriptor_, static_cast<off_t>(offset), SEEK_SET) < 0) Fail();
  Write(bytes);
}

void FileReplacement::Commit() {
  if (draft_.empty()) {
    if (close(std::exchange(descriptor_, -1)) != 0) Fail();
    return;
  }
  if (fsync(descriptor_) != 0 || std::rename(draft_.c_str(), path_.c_str()) != 0) Fail();
  close(std::exchange(descriptor_, -1));
  SyncFolder(path_.parent_path());
}

void FileReplacement::Discard() {
  if (descriptor_ < 0) return;
  close(std::exchange(descriptor_, -1));
  if (!draft_.empty()) unlink(draft_.c_str());
}

void FileReplacement::Fail() {
  const std::error_code error = LastError();
  Discard();
  throw Error("Cannot write {}: {}", path_.string(), error.message());
}

void WriteFile(const Path& path, std::string_view bytes, FileAccess access) {
  FileReplacement file(path, access);
  file.Write(bytes);
  file.Commit();
}

void CopyFile(const Path& from, const Path& to) {
  FileReplacement copy(to);
  ReadPieces(from, [&](std::string_view piece) { copy.Write(piece); });
  copy.Commit();
}

void KeepAs(const Path& from, const Path& to) {
  const Path draft = DraftBeside(to);
  // A link is followed: a second name of the link itself would lead to the file that replacing `from` replaces.
  if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, draft.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    if (errno != EPERM && errno != EXDEV && errno != EMLINK && errno != ENOTSUP) Check(LastError(), "keep", from);
    return CopyFile(from, to);
  }
  const bool renamed = std::rename(draft.c_str(), to.c_str()) == 0;
  const std::error_code error = LastError();
  // Gone once renamed, unless `to` was a name of the same file already: then the rename does nothing, and succeeds.
  unlink(draft.c_str());
  if (!renamed) Check(error, "keep", from);
}

void SyncFolder(const Path& folder) {
  const int descriptor = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}

void MoveFile(const Path& from, const Path& to) {
  MoveFileUnsynced(from, to);
  SyncFolder(to.parent_path());
}

void MoveFileUnsynced(const Path& from, const Path& to) {
  CreateFolder(to.parent_path());
  std::error_code error;
  fs::rename(from, to, error);
  if (error == std::errc::cross_device_link) {
    CopyFile(from, to);
    RemoveFile(from);
    return;
  }
  Check(error, "move", from);
}

void SetAsideDamaged(const Path& path, std::string_view what) {
  const Path kept = Path(path) += ".damaged";
  std::error_code error;
  fs::rename(path, kept, error);
  if (error) {
    LogError("{} in {} cannot be read, and cannot be set aside either: {}", what, path.string(), error.message());
  } else {
    LogError("{} in {} cannot be read; the file is kept as {}", what, path.string(), kept.string());
  }
}

void RemoveAbandonedDrafts(const Path& folder, Depth depth) {
  std::error_code error;
  fs::recursive_directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error);
  for (; !error && entry != fs::end(entry); entry.increment(error)) {
    if (depth == Depth::Top) entry.disable_recursion_pending();
    if (!entry->path().filename().native().starts_with(kDraftPrefix)) continue;
    const int descriptor = open(entry->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) continue;
    // A file system that cannot lock cannot tell whose a draft is either: it is left alone.
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
      LogInfo("Removing {}, left unfinished by an earlier run", entry->path().string());
      unlink(entry->path().c_str());
    }
    close(descriptor);
  }
}

FolderLock::FolderLock(const Path& folder) {
  descriptor_ = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor_ < 0) return;
  while (flock(descriptor_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

FolderLock::~FolderLock() {
  if (descriptor_ >= 0) close(descriptor_);
}

void CreateFolder(const Path& path) {
  if (path.empty()) return;
  std::error_code error;
  fs::create_directories(path, error);
  Check(error, "create the folder", path);
}

bool RemoveFile(const Path& path) {
  if (unlink(path.c_str()) == 0) return true;
  if (errno != ENOENT && errno != ENOTDIR) Check(LastError(), "remove", path);
  return false;
}

bool RemoveFolder(const Path& path) {
  if (!FolderExists(path)) return false;
  std::error_code error;
  fs::remove_all(path, error);
  Check(error, "remove", path);
  return true;
}

std::vector<Path> ListFiles(const Path& folder, Depth depth) { return List(folder, depth, fs::file_type::regular); }

std::vector<Path> ListFolders(const Path& folder, Depth depth) { return List(folder, depth, fs::file_type::directory); }

std::optional<Path> TryJoinInside(const Path& folder, std::string_view name) {
  std::string relative(name);
  std::ranges::replace(relative, '\\', '/');
  if (relative.starts_with('/') || relative.find('\0') != std::string::npos) return std::nullopt;
  Path inner;
  for (const Path& step : Path(relative)) {
    if (step == ".." || step.native().size() > kLongestFileName) return std::nullopt;
    if (!step.empty() && step != ".") inner /= step;
  }
  if (inner.empty()) return std::nullopt;
  return folder / inner;
}

Path JoinInside(const Path& folder, std::string_view name) {
  if (auto path = TryJoinInside(folder, name)) return *std::move(path);
  // A name of thousands of bytes would bury the line.
  constexpr std::size_t kShown = 120;
  std::string_view shown = name.substr(0, kShown);
  // Nor is a letter cut in two.
  while (!shown.empty() && shown.size() < name.size() &&
         (static_cast<unsigned char>(name[shown.size()]) & 0xC0) == 0x80) {
    shown.remove_suffix(1);
  }
  throw Error("\"{}{}\" does not name something inside {}", shown, shown.size() < name.size() ? "..." : "",
              folder.string());
}

bool IsPlainFileName(std::string_view name) {
  return name.find_first_of("/\\") == std::string_view::npos && name != "." && TryJoinInside({}, name).has_value();
}

std::string PortableFileName(std::string_view name) {
  std::string portable(name);
  for (char& character : portable) {
    if (static_cast<unsigned char>(character) < 0x20 ||
        std::string_view("\\/:*?\"<>|").find(character) != std::string_view::npos) {
      character = '_';
    }
  }
  return portable;
}

}  // namespace veltora
