/*
 * Collects appended bytes in memory, writes them out in larger pieces, and deletes the file on
 * destruction unless Keep has flushed it to disk.
 */
#include "engine/net/detail/download_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "engine/core/log.h"

namespace veltora {
namespace {

constexpr std::size_t kWriteBytes = 256 << 10;
constexpr std::int64_t kWriteBackBytes = 8 << 20;

[[noreturn]] void ThrowWriteFailure() {
  throw Error("Cannot store the download: {}", std::generic_category().message(errno));
}

}  // namespace

DownloadFile::DownloadFile(std::filesystem::path path) : path_(std::move(path)) {
  std::error_code reportedByOpen;
  std::filesystem::create_directories(path_.parent_path(), reportedByOpen);
  // With O_EXCL an existing file makes this fail instead of being overwritten. The throw leaves
  // the constructor, so no destructor runs to delete that file.
  descriptor_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor_ < 0) ThrowWriteFailure();
}

DownloadFile::~DownloadFile() {
  close(descriptor_);
  if (!kept_) unlink(path_.c_str());
}

void DownloadFile::Append(std::string_view bytes) {
  pending_ += bytes;
  if (pending_.size() >= kWriteBytes) WritePending();
}

void DownloadFile::WritePending() {
  for (std::string_view rest = pending_; !rest.empty();) {
    const ssize_t count = write(descriptor_, rest.data(), rest.size());
    if (count < 0 && errno != EINTR) ThrowWriteFailure();
    // A write may take only part of the bytes; the loop goes on with the rest, and also repeats a
    // call that a signal interrupted.
    if (count > 0) rest.remove_prefix(count);
  }
  written_ += std::ssize(pending_);
  pending_.clear();

  // The disk works while the download goes on. Otherwise gigabytes would pile up, and whoever syncs a small
  // file in the meantime would wait for them.
  if (written_ - handedToDisk_ < kWriteBackBytes) return;
#ifdef __linux__
  // This starts the writing without waiting for it to end; only the fsync in Keep does that.
  sync_file_range(descriptor_, handedToDisk_, written_ - handedToDisk_, SYNC_FILE_RANGE_WRITE);
#endif
  handedToDisk_ = written_;
}

void DownloadFile::Keep() {
  WritePending();
  if (fsync(descriptor_) != 0) ThrowWriteFailure();
  kept_ = true;
}

}  // namespace veltora
