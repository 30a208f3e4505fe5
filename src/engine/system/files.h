#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Bytes are strings. Everything here may be used from any thread, and throws `Error` with the path and the system's
// reason unless it says otherwise.
namespace veltora {

using Path = std::filesystem::path;

/// Neither throws.
bool FileExists(const Path& path);
bool FolderExists(const Path& path);
/// Whether the path, or the file that its link leads to, is there and is neither a file nor a folder: a device, a
/// pipe or a socket, as /dev/stdout may be. Does not throw.
bool IsDeviceOrPipe(const Path& path);
/// Nothing when there is no such file.
std::optional<std::uint64_t> FileSize(const Path& path);
/// Which file a path names, which differs once the file has been replaced. Nothing when there is none. Does not throw.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t number = 0;
  bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentityOf(const Path& path);

std::string ReadFile(const Path& path);
/// Nothing when the file is missing or cannot be read.
std::optional<std::string> TryReadFile(const Path& path);

enum class FileAccess { Usual, OwnerOnly };

/// Replaces a file piece by piece. The pieces go to a hidden file beside it, and `Commit` syncs and renames that, so a
/// reader or a crash sees the old contents or the new, never half. Without `Commit` the old file stays as it was. A
/// device or a named pipe is written into as it stands, and a pipe that nothing reads fails at once. A link to a file
/// stays: the file that it leads to is replaced. A folder, or a link to one, fails.
class FileReplacement {
 public:
  /// Makes the missing folders.
  explicit FileReplacement(Path path, FileAccess access = FileAccess::Usual);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  /// After a failed write `Commit` fails too.
  void Write(std::string_view bytes);
  /// Writes on from `offset`, over what is there. Fails on a device or a pipe.
  void WriteAt(std::uint64_t offset, std::string_view bytes);
  void Commit();
  /// Counts those written over again too.
  std::uint64_t BytesWritten() const { return bytesWritten_; }

 private:
  void Discard();
  [[noreturn]] void Fail();

  Path path_;
  Path draft_;
  int descriptor_ = -1;
  std::uint64_t bytesWritten_ = 0;
};

/// Creates or replaces a whole file, as `FileReplacement` does.
void WriteFile(const Path& path, std::string_view bytes, FileAccess access = FileAccess::Usual);
/// Replaces `to` in the same way.
void CopyFile(const Path& from, const Path& to);
/// Makes `to` a second name of the file `from`, replacing whatever was there at once, so that `from` can be replaced
/// while `to` keeps its contents as they were; where `from` is a link, `to` names the file that it leads to. Where the
/// file system has no such names, `to` becomes a copy.
void KeepAs(const Path& from, const Path& to);
/// Replaces `to`; works between file systems too.
void MoveFile(const Path& from, const Path& to);
/// Like `MoveFile`, but within one file system the move lasts through a power cut only once `SyncFolder` has been
/// called for the folder of `to`, which can then be done where waiting for the disk holds nothing up.
void MoveFileUnsynced(const Path& from, const Path& to);
/// Makes the renames in the folder survive a power cut. Some file systems cannot, which is no reason to fail.
void SyncFolder(const Path& folder);

/// For a kept file that is there but could not be read or understood: renames it to NAME.damaged beside it (over an
/// older one), so that the next save starts afresh without replacing what may still be mended by hand, and logs an
/// error that names `what`. Does not throw; where the rename fails, the file is left where it is.
void SetAsideDamaged(const Path& path, std::string_view what);

/// Keeps every other holder of the same folder waiting, in this process or another, until it goes: for a file that
/// more than one run reads, changes and writes back. Where the folder cannot be opened it holds nothing.
class FolderLock {
 public:
  explicit FolderLock(const Path& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int descriptor_ = -1;
};

/// With all missing parents.
void CreateFolder(const Path& path);
/// Both return false when there was nothing to remove. A folder goes with all it holds; links are not followed.
bool RemoveFile(const Path& path);
bool RemoveFolder(const Path& path);

enum class Depth { Top, Recursive };

/// Full paths in byte order, without the drafts of unfinished replacements. A missing folder is empty.
std::vector<Path> ListFiles(const Path& folder, Depth depth = Depth::Top);
std::vector<Path> ListFolders(const Path& folder, Depth depth = Depth::Top);

/// Removes the drafts below `folder` that no replacement is writing any more: those of a run that was killed or crashed
/// before it could finish or drop them. Drafts of replacements under way, in this process or another, stay. Does not
/// throw.
void RemoveAbandonedDrafts(const Path& folder, Depth depth);

/// Joins a name that came from outside (a server, an archive, a user) to a folder. The name may have sub-folders,
/// parted by either slash; "." and empty steps are passed over. Throws when it is absolute, holds ".." or a null
/// character, has a step longer than a file name may be (`kLongestFileName`), or names the folder itself. Nothing else
/// is read into it: "%2e%2e" is a name of six characters, and "file:" a folder's.
Path JoinInside(const Path& folder, std::string_view name);
std::optional<Path> TryJoinInside(const Path& folder, std::string_view name);

/// The bytes that the system takes in one file name.
inline constexpr std::size_t kLongestFileName = 255;
/// Whether an outside name is that of one file of a folder, sub-folders aside: as `JoinInside` takes it, with no
/// slash of either kind and no "." step.
bool IsPlainFileName(std::string_view name);
/// `name` with each character that disks formatted for other systems refuse in a file's name (control characters and
/// any of \ / : * ? " < > |) replaced by "_": the form to fall back to where such a disk refuses the name itself.
std::string PortableFileName(std::string_view name);

}  // namespace veltora
