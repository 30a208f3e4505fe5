// A map data answer: nodes, ways and relations that refer to one another, and the boxes that the map draws them in.
#include <algorithm>
#include <cmath>

#include "engine/formats/json.h"
#include "fuzz_support.h"
#include "maps/osm/osm_data.h"

using namespace veltora;

namespace {

bool OnEarth(const OsmNode& node) { return std::abs(node.latitude) <= 90 && std::abs(node.longitude) <= 180; }

/// A way of points on the earth lies in the unit square of its bounds, whichever side of the antimeridian it is on.
void CheckOutline(const OsmWay& way) {
  way.GetBox();
  way.GetCoordBoundsCenter();
  const std::vector<Vec2> outline = way.GetNormalisedPointList(false);
  way.GetNormalisedPointList(true);
  if (!std::ranges::all_of(way.nodes, OnEarth)) return;
  for (const Vec2& point : outline) {
    if (!(point.x >= -1e-4f && point.x <= 1 + 1e-4f && point.y >= -1e-4f && point.y <= 1 + 1e-4f)) {
      throw Error("Way {} has a point at ({}, {}), outside the square of its bounds", way.id, point.x, point.y);
    }
  }
}

}  // namespace

VELTORA_FUZZ_TARGET(osm) {
  const auto json = Json::TryParse(text);
  if (!json) return;
  Osm osm;
  bool isRead = false;
  fuzz::Refusing([&] {
    osm.SetJson(*json);
    isRead = true;
  });
  if (!isRead) return;
  osm.InitRefs();
  osm.GetJson();
  for (const std::vector<OsmWay>* list : {&osm.ways, &osm.untaggedWays}) {
    for (const OsmWay& way : *list) CheckOutline(way);
  }
  for (const OsmRelation& relation : osm.relations) relation.GetCoordBoundsCenter();
}
