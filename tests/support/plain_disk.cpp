#include "support/plain_disk.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "engine/system/files.h"
#include "support/imitated_disk.h"

namespace veltora {
namespace {

ImitatedDiskRoot plainRoot;

/// Whether `path` is on the plain disk; counts it as refused when it is.
bool Refuses(const char* path) {
  const bool inside = plainRoot.Holds(path, ImitatedDiskRoot::Itself::Inside);
  if (inside) plainRoot.CountRefusal();
  return inside;
}

template <typename Call>
Call Next(const char* name) {
  return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

}  // namespace

PlainDisk::PlainDisk(const std::filesystem::path& root) { plainRoot.Set(root); }

PlainDisk::~PlainDisk() { plainRoot.Clear(); }

int PlainDisk::Refused() const { return plainRoot.Refused(); }

bool PlainDiskRefusesName(const char* path) {
  if (!path) return false;
  const std::string name = std::filesystem::path(path).filename().string();
  return PortableFileName(name) != name && Refuses(path);
}

}  // namespace veltora

// Every such call of a program that links this file comes here first, from its own code and from the standard
// library's.
// NOLINTBEGIN(bugprone-reserved-identifier, cert-dcl37-c, cert-dcl51-cpp)
extern "C" __attribute__((visibility("default"))) int chmod(const char* path, mode_t mode) noexcept {
  static const auto next = veltora::Next<int (*)(const char*, mode_t)>("chmod");
  if (veltora::Refuses(path) || !next) {
    errno = ENOSYS;
    return -1;
  }
  return next(path, mode);
}

extern "C" __attribute__((visibility("default"))) int fchmodat(int folder, const char* path, mode_t mode,
                                                               int flags) noexcept {
  static const auto next = veltora::Next<int (*)(int, const char*, mode_t, int)>("fchmodat");
  // Only paths from the working folder, as the standard library gives them, are looked at.
  if ((folder == AT_FDCWD && veltora::Refuses(path)) || !next) {
    errno = ENOSYS;
    return -1;
  }
  return next(folder, path, mode, flags);
}

extern "C" __attribute__((visibility("default"))) int symlink(const char* target, const char* path) noexcept {
  static const auto next = veltora::Next<int (*)(const char*, const char*)>("symlink");
  if (veltora::Refuses(path) || !next) {
    errno = ENOSYS;
    return -1;
  }
  return next(target, path);
}
extern "C" __attribute__((visibility("default"))) int link(const char* from, const char* to) noexcept {
  static const auto next = veltora::Next<int (*)(const char*, const char*)>("link");
  if (veltora::Refuses(to) || !next) {
    errno = EPERM;
    return -1;
  }
  return next(from, to);
}

extern "C" __attribute__((visibility("default"))) int linkat(int fromFolder, const char* from, int toFolder,
                                                             const char* to, int flags) noexcept {
  static const auto next = veltora::Next<int (*)(int, const char*, int, const char*, int)>("linkat");
  if ((toFolder == AT_FDCWD && veltora::Refuses(to)) || !next) {
    errno = EPERM;
    return -1;
  }
  return next(fromFolder, from, toFolder, to, flags);
}
// NOLINTEND(bugprone-reserved-identifier, cert-dcl37-c, cert-dcl51-cpp)
