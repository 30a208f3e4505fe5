#pragma once

#include <optional>
#include <span>
#include <string>

#include "engine/core/maths.h"
#include "engine/system/files.h"

// The commands of veltora-content. They log what is wrong with the content, and throw when they cannot go on.
// `folders` is a content folder or layers of them.
namespace veltora {

/// Loads every file of the installation, then of each product beside it, without running any component.
/// A product is a content folder or a packed bundle.
void Check(const std::string& folders, std::span<const std::string> products);

void PackBundle(const std::string& folders, const Path& bundle);
/// Writes the tree of the read-only data folder as the resource that stands in for listing it.
void PackDataMap(const std::string& folders, const Path& outputFolder);

struct RunRequest {
  std::string folders;
  std::string scene;
  std::string target;  ///< A reference, as content writes it.
  std::string operation;
  std::optional<std::string> argument;  ///< JSON, or else a text.
  int frames = 1;                       ///< To let pass after the call.
  std::optional<Path> saveFolder;
};
void Run(const RunRequest& request);

struct PictureRequest {
  std::string folders;
  std::string scene;
  Path file;            ///< A PNG, or a JPEG when its name ends in ".jpg" or ".jpeg".
  Int2 size{960, 600};  ///< That of the catalogue's cards.
  /// To let pass before the picture, each a thirtieth of a second, so that what fades in and glides has come to rest.
  int frames = 30;
};
/// Draws what the scene's cameras see, without its interface.
void TakePicture(const PictureRequest& request);

/// Prints the named types, or all, as Markdown.
void PrintReference(std::span<const std::string> names);

}  // namespace veltora
