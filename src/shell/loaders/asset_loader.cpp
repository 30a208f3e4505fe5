/*
 * Downloads a picture and makes a sprite of it, as the sprite loader's way of reading streaming
 * assets and remote addresses.
 */
#include "shell/loaders/asset_loader.h"

#include "engine/render/assets/fetch_texture.h"

namespace veltora {
namespace {

Task<Ref<Sprite>> DownloadSprite(std::string url) {
  const FetchedTexture picture = co_await FetchTexture(std::move(url));
  if (picture.texture) co_return MakeAsset<Sprite>(picture.texture);
  // Unreadable content fails the task, while other failed downloads are logged and give none, on
  // which Get calls onError.
  if (picture.isUnreadable) throw Error("The downloaded asset is no picture: {}", picture.error);
  LogError("Asset download error : {} =>{}\n response :{}", picture.status, picture.error, picture.errorPage);
  co_return nullptr;
}

}  // namespace

std::string_view BaseVeltoraAssetLoaderNonGeneric::NameOf(SourceType source) {
  switch (source) {
    case SourceType::Reference:
      return "Reference";
    case SourceType::Ressource:
      return "Ressource";
    case SourceType::StreamingAsset:
      return "StreamingAsset";
    case SourceType::RemoteUrl:
      return "RemoteUrl";
  }
  return "Unknown";
}

void VeltoraSpriteAsset::Describe(TypeBuilder<VeltoraSpriteAsset>& type) {
  type.Fields(FIELD_AS("source", source_), FIELD_AS("path", path_), FIELD_AS("reference", reference_));
}

// The free coroutine owns its copy of the address, so the task does not refer to this loader.
Task<Ref<Sprite>> VeltoraSpriteAsset::GetUrlAsync(std::string url) const { return DownloadSprite(std::move(url)); }

}  // namespace veltora
