#include "support/other_disk.h"

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>

#include "support/plain_disk.h"

namespace veltora {
namespace {

std::mutex guard;
std::string separateRoot;  // Empty while no other disk lives.
std::atomic<int> refused{0};

bool Inside(const char* path, const std::string& root) {
  std::error_code error;
  const std::string whole = std::filesystem::absolute(path, error).lexically_normal().string();
  return !error && whole.size() > root.size() && whole.starts_with(root) && whole[root.size()] == '/';
}

/// Whether a rename from `from` to `to` would cross the other disk's edge.
bool Crosses(const char* from, const char* to) {
  if (!from || !to) return false;
  const std::scoped_lock lock(guard);
  return !separateRoot.empty() && Inside(from, separateRoot) != Inside(to, separateRoot);
}

}  // namespace

OtherDisk::OtherDisk(const std::filesystem::path& root) {
  const std::scoped_lock lock(guard);
  separateRoot = std::filesystem::absolute(root).lexically_normal().string();
  while (separateRoot.size() > 1 && separateRoot.ends_with('/')) separateRoot.pop_back();
  refused = 0;
}

OtherDisk::~OtherDisk() {
  const std::scoped_lock lock(guard);
  separateRoot.clear();
}

int OtherDisk::Refused() const { return refused; }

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
    ++veltora::refused;
    errno = EXDEV;
    return -1;
  }
  if (!next) {
    errno = ENOSYS;
    return -1;
  }
  return next(from, to);
}
