// A directions answer of the routing service, read for the points of its route.
#include "engine/formats/json.h"
#include "fuzz_support.h"
#include "maps/routing/travel_overlays.h"

using namespace veltora;

VELTORA_FUZZ_TARGET(routing) { RoutePoints(Json::TryParse(text).value_or(Json())); }
