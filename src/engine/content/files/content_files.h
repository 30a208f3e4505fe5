#pragma once

#include <memory>
#include <span>

#include "engine/system/files.h"

namespace veltora {

/// The files of an installation or a bundle, by content path. It never changes, so any thread may use it.
class ContentFiles {
 public:
  virtual ~ContentFiles() = default;

  /// Layered folders, of which the first that has a file wins. Hidden files and the data folder are left out.
  static std::shared_ptr<const ContentFiles> OfFolders(std::span<const Path> roots);
  /// Throws when the file is not an acceptable zip archive. Hidden files and a Mac's "__MACOSX" folder are left out,
  /// and a folder that wraps all of a product, as zipping the product's folder makes, is read as the root.
  static std::shared_ptr<const ContentFiles> OfArchive(const Path& file);

  /// In byte order.
  std::span<const std::string> Paths() const { return paths_; }
  std::span<const std::string> StartingWith(std::string_view prefix) const;
  bool Has(std::string_view path) const;
  /// The files that `path` names, with or without its extension.
  std::vector<std::string> Matching(std::string_view path) const;

  /// Throws when the file is missing or damaged.
  virtual std::string Read(const std::string& path) const = 0;
  /// Where a person finds the file.
  virtual std::string Location(const std::string& path) const = 0;

 protected:
  std::vector<std::string> paths_;
};

/// Splits "FIRST:SECOND" into absolute folders. A folder whose own name has a colon is taken whole.
std::vector<Path> SplitLayers(const std::string& folders);

}  // namespace veltora
