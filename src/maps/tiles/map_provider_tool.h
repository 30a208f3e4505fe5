#pragma once

#include <map>
#include <memory>

#include "engine/formats/image.h"
#include "engine/render/assets/texture.h"
#include "engine/scene/routine.h"
#include "engine/scene/task.h"
#include "engine/system/files.h"
#include "maps/tiles/map_providers.h"
#include "maps/tiles/tile_system.h"

// Downloads the tiles of an area and stitches them into one picture, for authors who make the map picture of a
// site. Nothing in the running application starts it.
namespace veltora::VeltoraMapProviderTool {

enum class MapProvider {
  osmRoad,
  osmCycle,
  ArcGis,
  bingAreal,
  bingRoad,
  MapBoxLight_v10,
  MapBoxDark_v10,
  MapBoxStreets_v11,
  MapBoxOutdoors_v11,
  MapBoxSatellite_v9,
  MapBoxSatellite_streets_v11
};

/// Tiles by address, the oldest dropped first once there are more than `cacheSize`.
class MapCacheSystem {
 public:
  explicit MapCacheSystem(int cacheSize) : cacheSize_(cacheSize) {}

  bool Has(const std::string& url) const;
  /// None when the address is not held.
  std::shared_ptr<const Bitmap> Get(const std::string& url) const;
  /// An address already held keeps its place in the order.
  void Add(const std::string& url, std::shared_ptr<const Bitmap> tile);
  std::size_t Count() const { return entries_.size(); }

 private:
  int cacheSize_;
  std::vector<std::pair<std::string, std::shared_ptr<const Bitmap>>> entries_;
};

/// A new provider of that kind, whose tile edge becomes the tile system's. None, after an error line, for a value
/// outside the list.
std::unique_ptr<AVeltoraMapProvider> GetMapProvider(MapProvider mp, const MapTileSettings& settings);

/// Copies the part `rSrc` of `src` to `rDst` of `dst`. Rectangles count pixels from the lower left corner; what
/// falls outside either picture is left out.
void CopyTexture(Bitmap& dst, TileSystem::PixelRect rDst, const Bitmap& src, TileSystem::PixelRect rSrc);
/// Scales `sText` to `size` x `size` and lays it on `destination` with its lower left corner at (x, y).
void CombineTexture(Bitmap& destination, int x, int y, int size, const Bitmap& sText,
                    ScaleFilter filter = ScaleFilter::Average);
/// The common part of two rectangles that overlap on both axes, else an empty rectangle at 0.
TileSystem::PixelRect IntersectRect(const TileSystem::PixelRect& r1, const TileSystem::PixelRect& r2);

/// The picture of one tile, or nothing after an error line: it failed, or it has not the provider's size.
Task<std::shared_ptr<const Bitmap>> DownloadTile(std::shared_ptr<const AVeltoraMapProvider> provider,
                                                 AVeltoraMapProvider::TileInfo tile);

/// The tiles of one area, each address asked for once: an area wider than the world comes round to the same columns
/// again. A picture is kept only while a later tile of the area still has its address, so that a large area does not
/// hold all of its tiles at once.
class AreaTiles {
 public:
  AreaTiles(std::shared_ptr<const AVeltoraMapProvider> provider,
            const std::vector<AVeltoraMapProvider::TileInfo>& tiles);

  /// The tile's picture as `DownloadTile` gives it; an address asked for before gives the same answer, failed or not.
  Task<std::shared_ptr<const Bitmap>> Picture(AVeltoraMapProvider::TileInfo tile);

 private:
  std::shared_ptr<const AVeltoraMapProvider> provider_;
  std::map<std::string, std::size_t> uses_;  ///< How many tiles of the area have the address and are still to come.
  std::map<std::string, std::shared_ptr<const Bitmap>> pictures_;
};

/// "__Builds/LocalisationMap/map.png" beside the read-only data folder.
Path MapPicturePath();

/// Downloads the tiles of the square of `sizeInMeter` around the point, one after another, and stitches them into
/// the map picture, which it writes to `MapPicturePath()` and scales onto `tex` when one is given. A tile that
/// fails, or whose picture has not the provider's size, is logged and left unpainted. The level is the coarsest
/// that gives `tex`'s width across the square, or 1024 pixels without `tex`. `cache` may be none.
Routine DlMapTextureCoroutine(Ref<Texture> tex, MapProvider mp, double latitude, double longitude, double sizeInMeter,
                              Ref<MapTileSettings> settings, std::shared_ptr<MapCacheSystem> cache);
Routine DlMapTextureCoroutine(Ref<Texture> tex, MapProvider mp, double latitude, double longitude, int levelOfDetail,
                              double sizeInMeter, Ref<MapTileSettings> settings, std::shared_ptr<MapCacheSystem> cache);

}  // namespace veltora::VeltoraMapProviderTool
