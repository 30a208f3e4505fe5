#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace veltora {

/// The most bytes that one file of an archive may hold once read; `ZipReader` refuses an archive with a larger one.
inline constexpr std::uint64_t kMostArchivedFileBytes = std::uint64_t{1} << 30;

/// Why a file of `bytes` bytes cannot go into an archive, for the person who made it, or nothing when it can.
std::optional<std::string> TooLargeToArchive(std::uint64_t bytes);

/// An archive that is whole but packed in a way that is not read: only packing it again mends it.
class UnreadableArchive : public Error {
 public:
  UnreadableArchive(const std::filesystem::path& file, std::string why);
  /// What is wrong, without the file's path.
  const std::string& Why() const { return why_; }

 private:
  std::string why_;
};

/// Reads a zip archive that may come from anywhere. It keeps the file open, so the file may be replaced or removed
/// meanwhile. Several threads may read at once.
class ZipReader {
 public:
  /// Throws when the archive is damaged, and `UnreadableArchive` when it has a path that is absolute, climbs, nests too
  /// deep, has backslashes or occurs twice, has a file larger than `kMostArchivedFileBytes`, would inflate out of all
  /// proportion, or has a file that is encrypted, a link, or compressed by a method that is not read. Paths are read in
  /// the composed normal form.
  explicit ZipReader(const std::filesystem::path& file);
  ~ZipReader();

  /// The paths of the files, in byte order.
  std::vector<std::string> Names() const;
  /// Throws when there is no such file, or when it does not have the size and checksum that the archive declares.
  std::string Read(const std::string& name) const;
  /// Reads every file through, a piece at a time, and throws, naming the first that does not have the size and
  /// checksum that the archive declares.
  void CheckAll() const;

 private:
  struct Archive;
  std::unique_ptr<Archive> archive_;
};

/// The bytes of an archive of `files`, which are keyed by path. The same files always give the same bytes.
std::string MakeZip(const std::map<std::string, std::string>& files);

/// Takes an archive as it is written: each piece at the offset given, which may go back over what it took before.
using ZipOutput = std::function<void(std::uint64_t offset, std::string_view bytes)>;

/// Writes an archive of the files on disk, keyed by their paths in it, reading each a piece at a time as it goes in, so
/// that none is held whole. The same contents give the bytes that `MakeZip` gives. Throws naming a file that cannot be
/// read through, or that changes size meanwhile, or with what `output` threw.
void WriteZip(const std::map<std::string, std::filesystem::path>& files, const ZipOutput& output);

}  // namespace veltora
