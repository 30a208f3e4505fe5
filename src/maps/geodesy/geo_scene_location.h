#pragma once

#include "engine/scene/component.h"
#include "maps/geodesy/gps.h"

namespace veltora {

/// Where its scene lies on the earth, for authoring tools: the reference mapping, the centre, and the zoom level,
/// size and scale of the map picture made for it.
class GeoSceneLocation final : public Component {
 public:
  CoordMapping coordMapping;
  GPS::GpsCoord coord;
  int zoomLevel = 15;
  double sizeInMeters = 50;
  float gpsScale = 1;

  static void Describe(TypeBuilder<GeoSceneLocation>& type);
};

}  // namespace veltora
