#include "kit/resources/streaming_assets_map.h"

#include "engine/content/resources.h"
#include "engine/core/type_builder.h"
#include "engine/system/platform.h"
#include "engine/text/strings.h"

namespace veltora {

using FolderData = VeltoraStreamingAssetsMap::FolderData;
using Names = VeltoraStreamingAssetsMap::Names;

FolderData::FolderData(const Path& directory) : name(directory.filename()) {
  for (const Path& folder : ListFolders(directory)) folders.emplace_back(folder);
  for (const Path& file : ListFiles(directory)) files.push_back(file.filename());
}

FolderData::FolderData(const Json& tree) : name(tree["name"].AsString()) {
  for (const Json& folder : tree["folders"].Items()) folders.emplace_back(folder);
  for (const Json& file : tree["files"].Items()) files.push_back(file.AsString());
}

Json FolderData::ToJson() const {
  Json inner = Json::Array();
  for (const FolderData& folder : folders) inner.Append(folder.ToJson());
  Json names = Json::Array();
  for (const std::string& file : files) names.Append(file);
  return Json::Object({{"name", name}, {"folders", inner}, {"files", names}});
}

const FolderData* FolderData::GetFolder(std::string_view path) const {
  const char* separators = CurrentPlatform() == Platform::Windows ? "/\\;" : "/\\:";
  const FolderData* folder = this;
  for (const std::string& step : SplitAtAny(path, separators, EmptyPieces::Drop)) {
    const auto inner = std::ranges::find(folder->folders, step, &FolderData::name);
    if (inner == folder->folders.end()) return nullptr;
    folder = &*inner;
  }
  return folder;
}

Names FolderData::GetFiles(std::string_view path, const Names& filters) const {
  const FolderData* folder = GetFolder(path);
  Names names = folder ? folder->files : Names();
  if (filters.empty()) return names;
  std::erase_if(names, [&](const std::string& file) {
    return std::ranges::none_of(filters, [&](const std::string& ending) { return EndsWithIgnoreCase(file, ending); });
  });
  return names;
}

Names FolderData::GetFolders(std::string_view path) const {
  Names names;
  if (const FolderData* folder = GetFolder(path)) {
    for (const FolderData& inner : folder->folders) names.push_back(inner.name);
  }
  return names;
}

void VeltoraStreamingAssetsMap::Describe(TypeBuilder<VeltoraStreamingAssetsMap>& type) {
  type.Fields(FIELD(jsonFolder));
  type.Operations(OPERATION(Refresh));
}

Ref<VeltoraStreamingAssetsMap> VeltoraStreamingAssetsMap::Data() {
  auto& data = Slot<Ref<VeltoraStreamingAssetsMap>>();
  if (!data) data = LoadResource<VeltoraStreamingAssetsMap>("StreamingAssetsMapData");
  return data;
}

const FolderData* VeltoraStreamingAssetsMap::Root() {
  const Ref<VeltoraStreamingAssetsMap> map = Data();
  if (!map) return nullptr;
  auto& folders = map->folderdata_;
  if (!folders) {
    if (const std::optional<Json> tree = Json::TryParse(map->jsonFolder)) folders.emplace(*tree);
  }
  return folders ? &*folders : nullptr;
}

Names VeltoraStreamingAssetsMap::GetFiles(std::string_view path, const Names& filters) {
  return Root() ? Root()->GetFiles(path, filters) : Names();
}

Names VeltoraStreamingAssetsMap::GetFolders(std::string_view path) {
  return Root() ? Root()->GetFolders(path) : Names();
}

bool VeltoraStreamingAssetsMap::FolderExits(std::string_view path) { return Root() && Root()->GetFolder(path); }

bool VeltoraStreamingAssetsMap::FileExits(std::string_view filePath) {
  const std::size_t nameStart = filePath.find_last_of("/\\") + 1;
  return std::ranges::count(GetFiles(filePath.substr(0, nameStart)), filePath.substr(nameStart)) > 0;
}

}  // namespace veltora
