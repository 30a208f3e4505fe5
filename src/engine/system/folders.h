#pragma once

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

/// A file in the temporary folder, under a name that content gives. A leading slash, as data paths are often
/// written, still names a file inside it. Throws, as `JoinInside` does, for a name that would lead out of it.
Path TemporaryFile(std::string_view name);
/// `name` when nothing in the temporary folder has it yet, else the first free one of the name with "_2", "_3"...
/// before its extension, so that a file named after the time does not replace one made in the same minute or in the
/// hour that the clocks go through twice. Throws as `TemporaryFile` does.
std::string UnusedTemporaryName(std::string_view name);

}  // namespace veltora
