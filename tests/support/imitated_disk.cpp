#include "support/imitated_disk.h"

namespace veltora {

void ImitatedDiskRoot::Set(const std::filesystem::path& root) {
  const std::scoped_lock lock(guard_);
  root_ = std::filesystem::absolute(root).lexically_normal().string();
  while (root_.size() > 1 && root_.ends_with('/')) root_.pop_back();
  refused_ = 0;
}

void ImitatedDiskRoot::Clear() {
  const std::scoped_lock lock(guard_);
  root_.clear();
}

bool ImitatedDiskRoot::Holds(const char* path, Itself itself) const {
  if (!path) return false;
  const std::scoped_lock lock(guard_);
  if (root_.empty()) return false;
  std::error_code error;
  const std::string whole = std::filesystem::absolute(path, error).lexically_normal().string();
  if (error || !whole.starts_with(root_)) return false;
  if (whole.size() == root_.size()) return itself == Itself::Inside;
  return whole[root_.size()] == '/';
}

}  // namespace veltora
