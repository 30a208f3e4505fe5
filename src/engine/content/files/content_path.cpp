/*
 * Sorts content paths into kinds and cuts them into folder, name and extension by their text
 * alone, without looking at the disk. The folder is cut off first, so an extension is looked for
 * only after the last slash. The views returned point into the caller's text and must not outlive
 * it.
 */
#include "engine/content/files/content_path.h"

namespace veltora {
namespace {

constexpr std::pair<std::string_view, ContentKind> kEndings[] = {{".scene.json", ContentKind::Scene},
                                                                 {".template.json", ContentKind::Template},
                                                                 {".asset.json", ContentKind::Assets},
                                                                 {".import.json", ContentKind::Settings}};

std::string_view FileName(std::string_view path) { return path.substr(FolderOfContent(path).size()); }

std::string_view LastExtension(std::string_view path) {
  const std::string_view name = FileName(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

}  // namespace

ContentKind KindOfContent(std::string_view path) {
  for (const auto& [ending, kind] : kEndings) {
    if (path.ends_with(ending)) return kind;
  }
  // "ui/import.json" is settings too, while "application.json" counts only at the root.
  const bool isSettings = path == kApplicationFile || FileName(path) == kImportSettingsFile;
  return isSettings ? ContentKind::Settings : ContentKind::Imported;
}

std::string_view WithoutExtension(std::string_view path) {
  for (const auto& [ending, kind] : kEndings) {
    if (path.ends_with(ending)) return path.substr(0, path.size() - ending.size());
  }
  // Only the last extension goes: "a.tar.gz" becomes "a.tar".
  return path.substr(0, path.size() - LastExtension(path).size());
}

std::string_view NameOfContent(std::string_view path) { return FileName(WithoutExtension(path)); }

// Without a slash, rfind gives npos, and adding one wraps it to 0, so the folder is empty.
std::string_view FolderOfContent(std::string_view path) { return path.substr(0, path.rfind('/') + 1); }

std::string LowerCaseExtension(std::string_view path) {
  std::string extension(LastExtension(path));
  for (char& letter : extension) {
    if (letter >= 'A' && letter <= 'Z') letter += 'a' - 'A';
  }
  return extension;
}

}  // namespace veltora
