#include "engine/system/folders.h"

#include <fmt/format.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/core/slots.h"

namespace veltora {
namespace {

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
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  return folder;
}

}  // namespace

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

Path TemporaryFile(std::string_view name) {
  name.remove_prefix(std::min(name.find_first_not_of("/\\"), name.size()));
  return JoinInside(TemporaryFolder(), name);
}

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

}  // namespace veltora
