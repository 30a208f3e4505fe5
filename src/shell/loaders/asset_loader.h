#pragma once

#include "engine/content/resources.h"
#include "engine/core/type_builder.h"
#include "engine/net/http_message.h"
#include "engine/system/folders.h"
#include "engine/ui/graphics/image.h"

namespace veltora {

struct BaseVeltoraAssetLoaderNonGeneric {
  enum class SourceType { Reference, Ressource, StreamingAsset, RemoteUrl };

  static std::string_view NameOf(SourceType source);
};

/// A field that hides where an asset comes from, loads it when asked and keeps it. A load under way does not refer to
/// the loader, which may be moved or destroyed meanwhile.
template <class T>
class AbstractVeltoraAssetLoader : public BaseVeltoraAssetLoaderNonGeneric {
 public:
  using Loading = Task<Ref<T>>;
  using ResultCallback = std::function<void(Ref<T>)>;
  using ErrorCallback = std::function<void(std::string)>;

  virtual ~AbstractVeltoraAssetLoader() = default;

  /// Another value drops the kept asset.
  SourceType Source() const { return source_; }
  void SetSource(SourceType source) { Change(source_, source); }
  const std::string& Path() const { return path_; }
  void SetPath(const std::string& path) { Change(path_, path); }
  const Ref<T>& Reference() const { return reference_; }
  void SetReference(const Ref<T>& reference) { Change(reference_, reference); }

  bool IsValid() const {
    if (source_ == SourceType::Reference) return static_cast<bool>(reference_);
    return path_.find_first_not_of(" \t\r\n") != std::string::npos;
  }
  /// What a load under way brings is not kept either.
  void Release() { cached_.reset(); }

  /// `onResult` gets the asset or none, and in that case `onError` follows. A resource of another type and content
  /// that cannot be read fail the task, and neither is called.
  Loading Get(ResultCallback onResult = {}, ErrorCallback onError = {}) {
    return Report(GetFunction(), std::move(onResult), std::move(onError),
                  fmt::format("[Veltora asset loader] Cannot load asset at path {} -- {}", NameOf(source_), path_));
  }

  Loading GetFunction() {
    if (cached_ && *cached_) return Ready(*cached_);
    switch (source_) {
      case SourceType::Reference:
        return Ready(reference_);
      case SourceType::Ressource:
        return GetFromResources();
      case SourceType::StreamingAsset:
        return GetFromStreamingAsset();
      case SourceType::RemoteUrl:
        return GetFromRemoteUrl();
    }
    return Ready(nullptr);
  }
  Loading GetFromResources() { return Remember(FindResource(path_)); }
  Loading GetFromStreamingAsset() { return Remember(GetUrlAsync(ToUrl((DataFolder() / path_).string()))); }
  Loading GetFromRemoteUrl() { return Remember(GetUrlAsync(ToUrl(path_))); }

 protected:
  virtual Loading GetUrlAsync(std::string url) const = 0;

  SourceType source_ = SourceType::Reference;
  std::string path_;
  Ref<T> reference_;

 private:
  template <class Value>
  void Change(Value& field, const Value& value) {
    if (std::exchange(field, value) != value) Release();
  }

  Loading Remember(Loading loading) {
    if (!cached_) cached_ = std::make_shared<Ref<T>>();
    return StoreIn(cached_, std::move(loading));
  }

  static Loading Ready(Ref<T> asset) { co_return asset; }
  static Loading StoreIn(std::shared_ptr<Ref<T>> place, Loading loading) { co_return * place = co_await loading; }

  static Loading FindResource(std::string path) {
    const Ref<T> asset = co_await LoadResourceAsync<T>(path);
    if (!asset && LoadResource<Asset>(path)) throw Error("The resource {} is no {}", path, NameOfType(typeid(T)));
    co_return asset;
  }

  static Loading Report(Loading loading, ResultCallback onResult, ErrorCallback onError, std::string message) {
    const Ref<T> asset = co_await loading;
    if (onResult) onResult(asset);
    if (!asset && onError) onError(message);
    co_return asset;
  }

  std::shared_ptr<Ref<T>> cached_;
};

/// In content: `{"source": "StreamingAsset", "path": "icons/door.png"}` or `{"reference": "@icons/door"}`.
class VeltoraSpriteAsset final : public AbstractVeltoraAssetLoader<Sprite> {
 public:
  static void Describe(TypeBuilder<VeltoraSpriteAsset>& type);

 private:
  Loading GetUrlAsync(std::string url) const override;
};

}  // namespace veltora
