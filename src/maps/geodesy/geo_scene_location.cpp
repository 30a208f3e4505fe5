#include "maps/geodesy/geo_scene_location.h"

#include "engine/core/type_builder.h"

namespace veltora {

void GeoSceneLocation::Describe(TypeBuilder<GeoSceneLocation>& type) {
  type.Fields(FIELD(coordMapping), FIELD(coord), FIELD(zoomLevel), FIELD(sizeInMeters), FIELD(gpsScale));
}

}  // namespace veltora
