/*
 * Downloads the Bing road tiles around a point when enabled and shows them as one square picture
 * in the scene. The routine fits the tiles into a picture of fixed size, puts it on a sprite at
 * once and refreshes it after each tile that arrives. `ProcessTile` instead places a single tile
 * on a sprite of its own, measured from the centre that `OnEnabled` stores.
 */
#include "maps/tiles/test_veltora_map.h"

#include "engine/core/type_builder.h"
#include "engine/render/components/renderer.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_object.h"
#include "maps/tiles/map_provider_tool.h"

namespace veltora {

void TestVeltoraMap::Describe(TypeBuilder<TestVeltoraMap>& type) {
  type.Fields(FIELD(server), FIELD(latitude), FIELD(longitude), FIELD(levelOfDetail), FIELD(sizeInMeter),
              FIELD(spritePrefabs), FIELD(settings));
  type.Operations(OPERATION(DlMapCoroutine));
}

void TestVeltoraMap::OnEnabled() {
  const TileSystem::PixelXY centre = TileSystem::LatLongToPixelXY(latitude, longitude, levelOfDetail);
  centerX = centre.x;
  centerY = centre.y;
  Start(DlMapCoroutine());
}

// The sprite becomes a child of this object, so position and scale are relative to it.
Ref<SceneObject> TestVeltoraMap::Show(const Ref<Texture>& texture, Vec3 position, float scale) {
  const Ref<SceneObject> sprite = Instantiate(spritePrefabs, Owner());
  sprite->SetLocalScale({scale, scale, 1});
  sprite->SetLocalRotation(Quat(1, 0, 0, 0));
  sprite->SetLocalPosition(position);
  sprite->Get<Renderer>()->OwnMaterial()->SetMainTexture(texture);
  return sprite;
}

Routine TestVeltoraMap::DlMapCoroutine() {
  const auto provider = std::make_shared<const BingMapProvider>(BingMapProvider::BingServer::road, *settings);
  const TileSystem::TileBounds bounds = TileSystem::GetBounds(latitude, longitude, sizeInMeter, levelOfDetail);
  // The larger of the two counts decides, so that every row fits as well as every column.
  const std::int64_t across = std::max(bounds.tileXmax - bounds.tileXmin, bounds.tileYmax - bounds.tileYmin) + 1;
  // Rounds down so that the tiles fit: 3 tiles across a picture of 1000 pixels get 333 each, and
  // one pixel stays over.
  const int copySize = static_cast<int>(kPictureSize / std::max<std::int64_t>(across, 1));
  // Tiles narrower than a pixel would draw nothing, and listing them all could take more memory than there is.
  if (copySize < 1) {
    LogError("The {} tiles across the area do not fit a picture of {} pixels: choose a smaller area or a coarser level",
             across, kPictureSize);
    co_return;
  }
  const std::vector<AVeltoraMapProvider::TileInfo> tiles =
      provider->GetTiles(latitude, longitude, sizeInMeter, levelOfDetail);
  VeltoraMapProviderTool::AreaTiles area(provider, tiles);

  Bitmap pixels(kPictureSize, kPictureSize);
  const auto texture = MakeAsset<Texture>(pixels, false);
  // Shown before the first download, so that the picture fills up in view.
  Show(texture, {0, 0, 10}, kPictureSize);
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const AVeltoraMapProvider::TileInfo& tile = tiles[i];
    LogInfo("Downloading : {}/{} -> {}", i + 1, tiles.size(), provider->Redacted(tile.url));
    const std::shared_ptr<const Bitmap> image = co_await area.Picture(tile);
    if (!image) {
      LogError("Error no texture found for tile : {}", provider->TileText(tile));
      continue;
    }
    // Rows are counted from the top but the picture from its lower left corner, so the topmost
    // tile starts `copySize` below the upper edge and the next one `copySize` lower.
    VeltoraMapProviderTool::CombineTexture(pixels, static_cast<int>(copySize * (tile.x - bounds.tileXmin)),
                                           static_cast<int>(kPictureSize + copySize * (bounds.tileYmin - tile.y - 1)),
                                           copySize, *image, ScaleFilter::Bilinear);
    // `pixels` remains the working picture to which the next tiles are added, so it is not moved
    // away.
    texture->SetPixels(pixels);
  }
}

// Adding 128, half a tile, gives the tile's middle. With `centerX` at 1000, column 4 starts at
// 1024 and its middle lies at 152. The vertical difference is turned round because global pixels
// run downwards.
void TestVeltoraMap::ProcessTile(const AVeltoraMapProvider::TileInfo& tile, const Ref<Texture>& texture) {
  ProcessTile2(static_cast<float>(tile.x * 256 - centerX + 128), static_cast<float>(centerY - tile.y * 256 - 128), 256,
               tile, texture);
}

void TestVeltoraMap::ProcessTile2(float x, float y, float s, const AVeltoraMapProvider::TileInfo& /*tile*/,
                                  const Ref<Texture>& texture) {
  // Clamping keeps filtering at the tile's edge from mixing in pixels of the opposite edge, which
  // would show as seams between neighbours.
  texture->wrapMode = WrapMode::Clamp;
  Show(texture, {x, y, 0}, s);
}

}  // namespace veltora
