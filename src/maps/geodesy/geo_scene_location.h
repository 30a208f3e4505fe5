#pragma once

#include "engine/scene/component.h"
#include "maps/geodesy/gps.h"
#include "maps/tiles/map_provider_tool.h"

namespace veltora {

/// Where its scene lies on the earth. Authors make the scene's map picture from it: `DownloadMapPicture` stitches
/// the tiles of `sizeInMeters` around `coord` at `zoomLevel` into the map picture file, and onto `mapPicture` when
/// one is given. Nothing in the running application reads it.
class GeoSceneLocation final : public Component {
 public:
  CoordMapping coordMapping;
  GPS::GpsCoord coord;
  int zoomLevel = 15;
  double sizeInMeters = 50;
  float gpsScale = 1;
  VeltoraMapProviderTool::MapProvider mapProvider = VeltoraMapProviderTool::MapProvider::osmRoad;
  Ref<MapTileSettings> tileSettings;
  Ref<Texture> mapPicture;

  Routine DownloadMapPicture();

  static void Describe(TypeBuilder<GeoSceneLocation>& type);
};

}  // namespace veltora
