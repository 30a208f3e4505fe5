#pragma once

#include "engine/scene/component.h"
#include "maps/tiles/map_providers.h"
#include "maps/tiles/tile_system.h"

namespace veltora {

class Texture;

/// Tries a tile service: when enabled, it stitches the road tiles around a point into a 2048 x 2048 picture shown
/// on a copy of `spritePrefabs`, 2048 units wide, placed 10 units in front of this object.
class TestVeltoraMap final : public Component {
 public:
  static constexpr int kPictureSize = 2048;

  OsmMapProvider::OsmServer server = OsmMapProvider::OsmServer::tileA;  ///< Kept for authors; the road tiles are used.
  double latitude = 0;
  double longitude = 0;
  int levelOfDetail = 17;
  double sizeInMeter = 2000;
  Ref<SceneObject> spritePrefabs;  ///< An object whose renderer shows its material's main texture.
  Ref<MapTileSettings> settings;
  std::int64_t centerX = 0, centerY = 0;  ///< The centre in global pixels, set when enabled.

  Routine DlMapCoroutine();
  /// Shows one tile on its own copy of `spritePrefabs`, 256 units wide, where it lies from the centre.
  void ProcessTile(const AVeltoraMapProvider::TileInfo& tile, const Ref<Texture>& texture);
  /// The same at (x, y), `s` units wide.
  void ProcessTile2(float x, float y, float s, const AVeltoraMapProvider::TileInfo& tile, const Ref<Texture>& texture);

  static void Describe(TypeBuilder<TestVeltoraMap>& type);

 private:
  void OnEnabled() override;
  Ref<SceneObject> Show(const Ref<Texture>& texture, Vec3 position, float scale);
};

}  // namespace veltora
