#include "support/other_disk.h"

#include <dlfcn.h>

#include <cerrno>

#include "support/imitated_disk.h"
#include "support/plain_disk.h"

namespace veltora {
namespace {

ImitatedDiskRoot separateRoot;

/// Whether a rename from `from` to `to` would cross the other disk's edge.
bool Crosses(const char* from, const char* to) {
  if (!from || !to) return false;
  using Itself = ImitatedDiskRoot::Itself;
  return separateRoot.Holds(from, Itself::Outside) != separateRoot.Holds(to, Itself::Outside);
}

}  // namespace

OtherDisk::OtherDisk(const std::filesystem::path& root) { separateRoot.Set(root); }

OtherDisk::~OtherDisk() { separateRoot.Clear(); }

int OtherDisk::Refused() const { return separateRoot.Refused(); }

}  // namespace veltora

// Every rename of a program that links this file comes here first, from its own code and from the standard library's.
// NOLINTNEXTLINE(bugprone-reserved-identifier, cert-dcl37-c, cert-dcl51-cpp)
extern "C" __attribute__((visibility("default"))) int rename(const char* from, const char* to) noexcept {
  using Rename = int (*)(const char*, const char*);
  static const auto next = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
  // A disk formatted for another system refuses some names.
  if (veltora::PlainDiskRefusesName(to)) {
    errno = EINVAL;
    return -1;
  }
  if (veltora::Crosses(from, to)) {
    veltora::separateRoot.CountRefusal();
    errno = EXDEV;
    return -1;
  }
  if (!next) {
    errno = ENOSYS;
    return -1;
  }
  return next(from, to);
}
