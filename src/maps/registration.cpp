#include "maps/registration.h"

#include "engine/core/type_registry.h"
#include "maps/compasses/compasses.h"
#include "maps/geodesy/geo_scene_location.h"
#include "maps/gps_map/gps_map.h"
#include "maps/gps_map/map_picture_clip.h"
#include "maps/gps_map/osm_layer_markers.h"
#include "maps/opendata/open_data.h"
#include "maps/polygons/ui_triangulator.h"
#include "maps/radar/floor_map_manager.h"
#include "maps/radar/radar_map.h"
#include "maps/radar/radar_map_helper.h"
#include "maps/routing/isochrones.h"
#include "maps/routing/travel_overlays.h"
#include "maps/scale/map_scale_display.h"
#include "maps/sun/sun_daylight.h"
#include "maps/sun/sun_time_controller.h"
#include "maps/tiles/map_providers.h"
#include "maps/tiles/test_veltora_map.h"

namespace veltora {

void RegisterMaps(TypeRegistry& types) {
  types.Add<GeoSceneLocation, UiTriangulator, MapTileSettings, TestVeltoraMap>();
  types.Add<SunTimeController, SunTimeBehaviour, SunDaylight>();
  types.Add<NorthCameraArrowRotation, Compass, RoundCompass>();
  types.Add<UiGpsMap, UiGpsMapOsmLayer, UiGpsMapOsmLayerItem, MapPictureClip, ColorLocalizeSO>();
  types.Add<LocalizeDirections, LocalizeMatrix, LocalizeIsochrones, LocalizeAreas, UIIsochroneImage>();
  types.Add<MapScaleDisplay>();
  types.Add<AOpenDataConverterSO, JsonOpenDataConverter, OpenDataSO, AOpenDataInterpreter, LocalizePaths>();
  types.Add<UiRadarMapAnchors, UiRadarMapBehaviour, UiRadarMapPoiItem, UiRadarMapHelper, FloorMapManager>();
}

}  // namespace veltora
