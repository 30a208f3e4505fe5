#pragma once

#include <memory>

#include "engine/system/files.h"

namespace veltora {

/// Where this run keeps its files: `Slot<Folders>()`. It starts with the user's XDG folders.
struct Folders {
  Folders();
  /// Puts everything that is written under `home`: "persistent", "temporary", "state" and "preferences.json".
  void SetHome(const Path& home);

  Path persistent;
  Path temporary;
  Path state;  ///< What a run leaves for whoever supports it, such as its log.
  Path preferencesFile;
  Path data;  ///< Read-only files shipped with the content; empty until content is opened.
};

// The paths are absolute and have no trailing slash. Main thread only: hand the path to a worker.

/// Downloads and saved work. Made on demand, open to this user only.
Path PersistentFolder();
/// Files that may be gone by the next run. Made on demand, open to this user only.
Path TemporaryFolder();
/// The read-only data folder.
Path DataFolder();

/// Marks the persistent folder as used by this run until the run ends, as `StartUp()` does first. While another run
/// clears away what earlier runs left behind (`SoleRun`), this waits for it.
void MarkFoldersInUse();

/// Held while no other run uses the same persistent folder, and other runs that start meanwhile wait for it to go:
/// for clearing away what earlier runs left behind, which a second copy of the program still running may be using.
/// Main thread only.
class SoleRun {
 public:
  /// Nothing while another run uses the folder, or when that cannot be told.
  static std::unique_ptr<SoleRun> Try();
  ~SoleRun();
  SoleRun(const SoleRun&) = delete;
  SoleRun& operator=(const SoleRun&) = delete;

 private:
  SoleRun() = default;
};

/// The data folder, or a file or folder inside it, under a path that content gives. A leading slash, as data paths are
/// often written, still names something inside it, and an empty path or "." the folder itself. Throws, as `JoinInside`
/// does, for a path that would lead out of it.
Path InDataFolder(std::string_view path);
std::optional<Path> TryInDataFolder(std::string_view path);
/// A file in the temporary folder, under a name that content gives. A leading slash, as data paths are often
/// written, still names a file inside it. Throws, as `JoinInside` does, for a name that would lead out of it.
Path TemporaryFile(std::string_view name);
/// `name` when nothing in the temporary folder has it yet, else the first free one of the name with "_2", "_3"...
/// before its extension, so that a file named after the time does not replace one made in the same minute or in the
/// hour that the clocks go through twice. Throws as `TemporaryFile` does.
std::string UnusedTemporaryName(std::string_view name);

/// Notes a document written into the temporary folder to be handed on (mailed, shared, opened): it stays for the rest
/// of this run, and the next run that starts with no other copy of the program beside it removes it, so that quotes,
/// prints and screenshots do not pile up on the disk. A file outside the temporary folder is not noted, and one noted
/// already is not noted again.
void NoteHandedOnDocument(const Path& file);
/// Removes the documents that earlier runs noted, unless another copy of the program still runs. `StartUp()` calls it.
void RemoveEarlierDocuments();

}  // namespace veltora
