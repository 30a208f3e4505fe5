#include "maps/gps_map/map_picture_clip.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/graphics/shapes.h"
#include "maps/gps_map/gps_map.h"
#include "support/test_app.h"

namespace veltora {
namespace {

/// A picture of 200 x 100 units in the middle of the screen, and drawings over it: a line in the picture's own space
/// that runs out of it at both ends and then along it below, and a box that stands across its upper right corner from
/// a place of its own, at half scale.
constexpr std::string_view kScene = R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
  {"name": "Map", "components": {"Rectangle": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [200, 100]},
                                 "UiGpsMap": {"origin1": {"originRect": "./NW", "originCoord": {"latitude": 46.5, "longitude": 2.5}},
                                              "origin2": {"originRect": "./SE", "originCoord": {"latitude": 46.49, "longitude": 2.52}}}},
   "children": [
     {"name": "NW", "components": {"Rectangle": {"anchorMin": [0, 1], "anchorMax": [0, 1], "sizeDelta": [0, 0]}}},
     {"name": "SE", "components": {"Rectangle": {"anchorMin": [1, 0], "anchorMax": [1, 0], "sizeDelta": [0, 0]}}},
     {"name": "Line", "components": {"Rectangle": {}, "Polyline": {"thickness": 10,
        "points": [[-300, 0], [300, 0], [300, -80], [-300, -80]]}}},
     {"name": "Box", "position": [100, 50, 0], "scale": 0.5,
      "components": {"Rectangle": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [120, 120]},
                     "Polygon": {"points": [[-60, -60], [60, -60], [60, 60], [-60, 60]]}}}]}]}])";

/// The box round what a graphic draws, in the picture's space.
Rect DrawnOnMap(const SceneObject& map, const Ref<Graphic>& graphic) {
  Vec2 low(kInfinity), high(-kInfinity);
  for (const GraphicVertex& vertex : graphic->CurrentMesh(1).vertices) {
    const Vec2 at(map.PointToLocal(graphic->Owner().PointToWorld(vertex.position)));
    low = glm::min(low, at), high = glm::max(high, at);
  }
  return Rect::FromCorners(low, high);
}

TEST(MapPictureClip, CutsLinesAndAreasAtTheEdgesOfTheMapPictureWhereverTheyStand) {
  TestApp app;
  app.Load(kScene);
  app.Step();
  const Ref<UiGpsMap> map = app.Find<UiGpsMap>("Screen/Map");
  const Ref<Polyline> line = app.Find<Polyline>("Screen/Map/Line");
  const Ref<Polygon> box = app.Find<Polygon>("Screen/Map/Box");
  ASSERT_GT(DrawnOnMap(map->Owner(), line).width, 590) << "Drawn whole at first";

  for (int twice = 0; twice < 2; ++twice) ClipToMapPicture(map, map->Owner());
  EXPECT_EQ(line->Owner().GetAll<MapPictureClip>().size(), 1u);
  const Rect drawn = DrawnOnMap(map->Owner(), line);
  EXPECT_NEAR(drawn.x, -100, 0.01);
  EXPECT_NEAR(drawn.Max().x, 100, 0.01);
  EXPECT_NEAR(drawn.Max().y, 5, 1) << "Along the middle, the line keeps its thickness";
  EXPECT_NEAR(drawn.y, -5, 1) << "Its run back below the picture is cut away";
  // The box's quarter that lies on the picture, from (70, 20) to (100, 50).
  const Rect corner = DrawnOnMap(map->Owner(), box);
  EXPECT_NEAR(corner.x, 70, 1);
  EXPECT_NEAR(corner.y, 20, 1);
  EXPECT_NEAR(corner.Max().x, 100, 0.01);
  EXPECT_NEAR(corner.Max().y, 50, 0.01);

  // A picture without area, or no map, leaves what is drawn whole rather than cutting it to nothing.
  app.Find<Rectangle>("Screen/Map")->SetSizeAlong(1, 0);
  line->MarkMeshDirty();
  EXPECT_GT(DrawnOnMap(map->Owner(), line).width, 590);
  line->Owner().Get<MapPictureClip>()->map = nullptr;
  line->MarkMeshDirty();
  EXPECT_GT(line->CurrentMesh(1).Extent().width, 590);
}

}  // namespace
}  // namespace veltora
