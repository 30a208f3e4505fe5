#include "maps/registration.h"

#include "engine/core/type_registry.h"
#include "maps/geodesy/geo_scene_location.h"
#include "maps/polygons/ui_triangulator.h"

namespace veltora {

void RegisterMaps(TypeRegistry& types) { types.Add<GeoSceneLocation, UiTriangulator>(); }

}  // namespace veltora
