#pragma once

#include "engine/core/asset.h"
#include "kit/services/singleton_template.h"

namespace veltora {

/// A table that turns keys into addresses. The pieces are joined as they stand, so they carry their own slashes.
class ServerPathSO final : public DataAsset {
 public:
  enum class ServerPathType {
    StreamingAssetPath,
    ApplicationDataPath,
    PersistentCachePath,
    TemporaryCachePath,
    CustomWebPath
  };

  struct ServerPathBase {
    std::string name;
    ServerPathType pathType = ServerPathType::StreamingAssetPath;
    std::string postPathRelease;
    std::string postPathDebug;

    std::string GetTypeBase() const;
    std::string GetPath(bool useRelease) const {
      return GetTypeBase() + (useRelease ? postPathRelease : postPathDebug);
    }
    static void Describe(TypeBuilder<ServerPathBase>& type);
  };

  struct ServerPathItem {
    std::string name;
    std::string basePathName;
    std::string postPath;

    static void Describe(TypeBuilder<ServerPathItem>& type);
  };

  std::string serverDbName;
  bool useReleasePath = true;
  std::vector<ServerPathBase> baseServerList;
  std::vector<ServerPathItem> serverPathList;

  /// Empty, after an error line, when the key or its base is missing.
  std::string GetPath(const std::string& pathItemName, bool useRelease) const;
  std::string GetPath(const std::string& pathItemName) const { return GetPath(pathItemName, useReleasePath); }

  static void Describe(TypeBuilder<ServerPathSO>& type);
};

/// Resolves keys through the tables among the resources, which it loads at the first resolution. The first table that
/// has a key wins, always with its release address.
class ServerPathSingleton final : public SingletonTemplate<ServerPathSingleton> {
 public:
  std::vector<Ref<ServerPathSO>> serverPathList;

  /// Empty when no table has the key, or while the service cannot be had.
  static std::string GetPath(const std::string& pathKeyName);
  std::string GetPathFunction(const std::string& pathKeyName);

  /// A table whose name is taken is refused with a warning.
  void LoadServerPathResources(const std::string& resourcePath = {});
  void LoadServerPathResources(const std::vector<Ref<ServerPathSO>>& tables);
  void LoadServerPathResources(const Ref<ServerPathSO>& table);

  static void Describe(TypeBuilder<ServerPathSingleton>& type);

 private:
  void Init();

  bool isInit_ = false;
};

/// A field that names an address by its key.
struct ServerPathObject {
  std::string serverKeyName;

  std::string GetPath() const { return ServerPathSingleton::GetPath(serverKeyName); }
  operator std::string() const { return GetPath(); }
  static void Describe(TypeBuilder<ServerPathObject>& type);
};

}  // namespace veltora
