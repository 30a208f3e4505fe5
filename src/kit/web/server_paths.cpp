/*
 * Resolves a key to an address through tables of two lists: an item names its base, and the
 * address is the base's folder, the base's release or debug part and the item's own part, joined
 * in that order. The singleton holds the tables and asks them in list order until one gives a text
 * that is not empty. The static lookup and the member one both pass through the one-time load, so
 * callers need no set-up call.
 */
#include "kit/web/server_paths.h"

#include "engine/content/resources.h"
#include "engine/core/type_builder.h"
#include "engine/system/folders.h"

namespace veltora {

void ServerPathSO::ServerPathBase::Describe(TypeBuilder<ServerPathBase>& type) {
  type.Fields(FIELD(name), FIELD(pathType), FIELD(postPathRelease), FIELD(postPathDebug));
}

void ServerPathSO::ServerPathItem::Describe(TypeBuilder<ServerPathItem>& type) {
  type.Fields(FIELD(name), FIELD(basePathName), FIELD(postPath));
}

void ServerPathSO::Describe(TypeBuilder<ServerPathSO>& type) {
  type.Fields(FIELD(serverDbName), FIELD(useReleasePath), FIELD(baseServerList), FIELD(serverPathList));
  type.Operations(OVERLOAD(GetPath, const std::string&), OVERLOAD(GetPath, const std::string&, bool));
}

void ServerPathSingleton::Describe(TypeBuilder<ServerPathSingleton>& type) {
  type.Base<SingletonBase>();
  type.Fields(FIELD(serverPathList));
  type.Operations(OPERATION(GetPathFunction), OVERLOAD(LoadServerPathResources, const std::string&),
                  OVERLOAD(LoadServerPathResources, const Ref<ServerPathSO>&));
}

void ServerPathObject::Describe(TypeBuilder<ServerPathObject>& type) {
  type.Fields(FIELD(serverKeyName));
  type.Shorthand("serverKeyName");
}

std::string ServerPathSO::ServerPathBase::GetTypeBase() const {
  switch (pathType) {
    case ServerPathType::StreamingAssetPath:
      return DataFolder();
    case ServerPathType::ApplicationDataPath:
      return DataFolder().parent_path();
    case ServerPathType::PersistentCachePath:
      return PersistentFolder();
    case ServerPathType::TemporaryCachePath:
      return TemporaryFolder();
    // `CustomWebPath` lands here: no folder goes in front, so the base's own part must start the
    // address. A part "host/" with the item part "login" gives "host/login".
    default:
      return {};
  }
}

std::string ServerPathSO::GetPath(const std::string& pathItemName, bool useRelease) const {
  // The first item of a name wins; a later one with the same name is never reached.
  const auto item = std::ranges::find(serverPathList, pathItemName, &ServerPathItem::name);
  if (item == serverPathList.end()) {
    LogError("Cant find path item : {}", pathItemName);
    return {};
  }
  const auto base = std::ranges::find(baseServerList, item->basePathName, &ServerPathBase::name);
  if (base == baseServerList.end()) {
    LogError("Cant find path a server base for item : {}", pathItemName);
    return {};
  }
  return base->GetPath(useRelease) + item->postPath;
}

void ServerPathSingleton::Init() {
  // Loading appends to the list, so tables added before the first lookup stay ahead of the loaded
  // ones and win for a key that both have.
  if (isInit_) return;
  LoadServerPathResources();
  Owner().KeepAcrossSceneLoads();
  isInit_ = true;
}

std::string ServerPathSingleton::GetPath(const std::string& pathKeyName) {
  const Ref<ServerPathSingleton> service = Instance();
  return service ? service->GetPathFunction(pathKeyName) : std::string();
}

std::string ServerPathSingleton::GetPathFunction(const std::string& pathKeyName) {
  Init();
  for (const Ref<ServerPathSO>& table : serverPathList) {
    std::string path = table ? table->GetPath(pathKeyName) : std::string();
    // An empty address counts as a missing key, so the search goes on to the next table. Null
    // tables are passed over the same way.
    if (!path.empty()) return path;
  }
  return {};
}

void ServerPathSingleton::LoadServerPathResources(const std::string& resourcePath) {
  LoadServerPathResources(LoadAllResources<ServerPathSO>(resourcePath));
}

void ServerPathSingleton::LoadServerPathResources(const std::vector<Ref<ServerPathSO>>& tables) {
  for (const Ref<ServerPathSO>& table : tables) LoadServerPathResources(table);
}

void ServerPathSingleton::LoadServerPathResources(const Ref<ServerPathSO>& table) {
  if (!table) return;
  // Written to the shared table before the name check, so a refused table is switched to release
  // addresses too.
  table->useReleasePath = true;
  const auto hasSameName = [&](const auto& known) { return known && known->serverDbName == table->serverDbName; };
  if (std::ranges::any_of(serverPathList, hasSameName)) {
    LogWarning("Server DB already exits in list : {}", table->serverDbName);
  } else {
    serverPathList.push_back(table);
  }
}

}  // namespace veltora
