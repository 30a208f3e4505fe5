#pragma once

#include <string>
#include <string_view>

// A content path leads from the root of a folder or bundle to a file, with forward slashes: "ui/row.template.json".
namespace veltora {

inline constexpr std::string_view kApplicationFile = "application.json";
inline constexpr std::string_view kResourcesFolder = "resources/";
inline constexpr std::string_view kDataFolder = "data/";
inline constexpr std::string_view kBuiltInFolder = "builtin/";
inline constexpr std::string_view kImportSettingsFile = "import.json";

enum class ContentKind { Scene, Template, Assets, Settings, Imported };

ContentKind KindOfContent(std::string_view path);
/// "ui/row" for "ui/row.template.json" and for "ui/row.png".
std::string_view WithoutExtension(std::string_view path);
/// "row".
std::string_view NameOfContent(std::string_view path);
/// "ui/", or nothing for a file at the root.
std::string_view FolderOfContent(std::string_view path);
/// ".png" for "a.PNG".
std::string LowerCaseExtension(std::string_view path);

}  // namespace veltora
