/*
 * Draws polygons on a white canvas and reads colours back from a screenshot, then looks into the
 * mesh for exact corners. ShowPolygon builds the scene and steps once; CurrentMesh hands out the
 * mesh, and MeshRevision tells whether it was built anew.
 */
#include "maps/polygons/ui_triangulator.h"

#include <gmock/gmock.h>

#include "support/pixels.h"
#include "support/test_app.h"

namespace veltora {
namespace {

constexpr Color kRed{1, 0, 0};

/// A white screen with one polygon in a 200 x 100 box whose lower left corner is at (100, 100), pivot in the middle.
Ref<UiTriangulator> ShowPolygon(TestApp& app, std::string_view fields) {
  // The fields are pasted into the component's JSON after the colour, so they must be members
  // without outer braces. Paper comes before Park so that the polygon is painted over it.
  app.Load(fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
      {{"name": "Paper", "components": {{"Rectangle": {{"anchorMin": [0, 0], "anchorMax": [1, 1]}}, "Image": {{}}}}}},
      {{"name": "Park", "components": {{
        "Rectangle": {{"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [200, 150],
                       "sizeDelta": [200, 100]}},
        "UiTriangulator": {{"color": "#FF0000", {}}}}}}}]}}])",
                       fields));
  app.Step();
  return app.Find<UiTriangulator>("Screen/Park");
}

TEST(MapPolygon, ARelativeOutlineFillsItsRectangleWithoutItsNotch) {
  TestApp app;
  // An L: the upper right quarter is the notch.
  ShowPolygon(app, R"("relativeSize": true, "points": [[0, 0], [1, 0], [1, 0.5], [0.5, 0.5], [0.5, 1], [0, 1]])");
  const Bitmap picture = Screenshot();
  SavePicture(picture, "map_polygon");
  EXPECT_TRUE(Looks(ColorAt(picture, {110, 110}), kRed));
  EXPECT_TRUE(Looks(ColorAt(picture, {290, 140}), kRed));
  EXPECT_TRUE(Looks(ColorAt(picture, {110, 190}), kRed));
  EXPECT_TRUE(Looks(ColorAt(picture, {250, 175}), kWhite));
  EXPECT_TRUE(Looks(ColorAt(picture, {310, 110}), kWhite));
  EXPECT_NEAR(Coverage(picture, {100, 100, 200, 100}, kRed), 0.75, 0.02);
}

TEST(MapPolygon, PlainPointsAreLocalUnitsFromThePivot) {
  TestApp app;
  // A 50-unit triangle from the pivot, which the rectangle's size moves to its lower left corner.
  const Ref<UiTriangulator> shape = ShowPolygon(app, R"("points": [[0, 0], [50, 0], [0, 50]])");
  const Bitmap picture = Screenshot();
  EXPECT_TRUE(Looks(ColorAt(picture, {110, 110}), kRed));
  EXPECT_TRUE(Looks(ColorAt(picture, {140, 140}), kWhite));
  EXPECT_NEAR(Coverage(picture, {100, 100, 50, 50}, kRed), 0.5, 0.05);

  const GraphicMesh& mesh = shape->CurrentMesh(1);
  ASSERT_EQ(mesh.vertices.size(), 3u);
  EXPECT_EQ(mesh.indices.size(), 3u);
  // The box is 200 x 100 with its pivot in the middle, so the point (50, 0) moves by (-100, -50).
  // Plain points have the moved position as their uv too.
  EXPECT_EQ(mesh.vertices[1].position, Vec3(-50, -50, 0));
  EXPECT_EQ(mesh.vertices[1].uv, Vec2(-50, -50));
}

TEST(MapPolygon, TwoPointsDrawNothingAndNewPointsRedraw) {
  TestApp app;
  const Ref<UiTriangulator> shape = ShowPolygon(app, R"("relativeSize": true, "points": [[0, 0], [1, 1]])");
  EXPECT_TRUE(shape->CurrentMesh(1).vertices.empty());
  const std::uint64_t revision = shape->MeshRevision();
  shape->SetPoints({{0, 0}, {1, 1}});
  // Asks for the mesh so that a rebuild, were one due, would have happened before the revision is
  // compared.
  shape->CurrentMesh(1);
  EXPECT_EQ(shape->MeshRevision(), revision);
  shape->SetPoints({{0, 0}, {1, 0}, {1, 1}});
  EXPECT_EQ(shape->CurrentMesh(1).indices.size(), 3u);
  EXPECT_NE(shape->MeshRevision(), revision);
  // Relative points take their uv from the pivot as well: (1, 1) less (0.5, 0.5).
  EXPECT_EQ(shape->CurrentMesh(1).vertices[2].uv, Vec2(0.5f, 0.5f));
}

}  // namespace
}  // namespace veltora
