/*
 * Passes the component's coordinate, zoom and size to the tile stitcher and waits for it, so the
 * operation ends when the stitching does; the type description offers that operation beside the
 * authored fields.
 */
#include "maps/geodesy/geo_scene_location.h"

#include "engine/core/type_builder.h"

namespace veltora {

void GeoSceneLocation::Describe(TypeBuilder<GeoSceneLocation>& type) {
  type.Fields(FIELD(coordMapping), FIELD(coord), FIELD(zoomLevel), FIELD(sizeInMeters), FIELD(gpsScale),
              FIELD(mapProvider), FIELD(tileSettings), FIELD(mapPicture));
  type.Operations(OPERATION(DownloadMapPicture));
}

Routine GeoSceneLocation::DownloadMapPicture() {
  co_await VeltoraMapProviderTool::DlMapTextureCoroutine(mapPicture, mapProvider, coord.latitude, coord.longitude,
                                                         zoomLevel, sizeInMeters, tileSettings, nullptr);
}

}  // namespace veltora
