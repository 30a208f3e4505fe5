#include "maps/compasses/compasses.h"

#include <gmock/gmock.h>

#include "engine/render/components/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/graphics/shapes.h"
#include "engine/ui/text/label.h"
#include "engine/ui/text/localized_label.h"
#include "support/test_app.h"

namespace veltora {
namespace {

/// A camera, north along +z, and an arrow with its field-of-view wedge.
constexpr std::string_view kArrow = R"([
  {"name": "Camera", "tag": "MainCamera", "components": {"Camera": {"fieldOfView": 60}}},
  {"name": "North"},
  {"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Arrow", "components": {"Rectangle": {}, "NorthCameraArrowRotation": {
      "northTarget": "#North", "rotationAxis": "AxisZ", "fixRotationChildren": ["./Label"], "cameraFieldOfView": "#Wedge"}},
     "children": [{"name": "Label", "components": {"Rectangle": {}}}]},
    {"name": "Wedge", "components": {"Rectangle": {}, "Circle": {}}}]}])";

TEST(NorthArrow, TurnsByTheCameraHeading) {
  TestApp app;
  app.Load(kArrow);
  const struct {
    Vec3 camera;
    float heading;
  } cases[] = {{{0, 0, 0}, 0},    {{0, 90, 0}, 90},  {{0, -90, 0}, -90},
               {{20, 45, 0}, 45}, {{90, 90, 0}, 90}, {{-90, 180, 0}, 0}};
  for (const auto& c : cases) {
    app.Find("Camera")->SetEuler(c.camera);
    app.Step();
    EXPECT_NEAR(SignedAngle(kUp, app.Find("Screen/Arrow")->LocalRotation() * kUp, kForward),
                SignedAngle(kUp, FromAngleAxis(c.heading, kForward) * kUp, kForward), 1e-3)
        << c.camera.x << ", " << c.camera.y;
    EXPECT_NEAR(glm::dot(app.Find("Screen/Arrow/Label")->Rotation(), app.Find("Screen")->Rotation()), 1, 1e-5);
  }
  // The authored offset turns the arrow further.
  app.Find<NorthCameraArrowRotation>("Screen/Arrow")->rotationOffset = 15;
  app.Find("Camera")->SetEuler({0, 90, 0});
  app.Step();
  EXPECT_NEAR(SignedAngle(kUp, app.Find("Screen/Arrow")->LocalRotation() * kUp, kForward),
              SignedAngle(kUp, FromAngleAxis(105, kForward) * kUp, kForward), 1e-3);
}

TEST(NorthArrow, FollowsTheFirstCameraThatSeesItsLayerAndStaysPutWithoutOne) {
  TestApp app;
  app.Load(R"([
    {"name": "Blind", "rotation": [0, 90, 0], "components": {"Camera": {"cullingMask": 1}}},
    {"name": "Seeing", "rotation": [0, -90, 0], "components": {"Camera": {"cullingMask": 32}}},
    {"name": "North"},
    {"name": "Screen", "layer": 5, "components": {"Canvas": {}}, "children": [
      {"name": "Arrow", "layer": 5, "components": {"Rectangle": {}, "NorthCameraArrowRotation": {
        "northTarget": "#North", "rotationAxis": "AxisZ"}}}]}])");
  const auto turn = [&] { return SignedAngle(kUp, app.Find("Screen/Arrow")->LocalRotation() * kUp, kForward); };
  app.Step();
  EXPECT_NEAR(turn(), SignedAngle(kUp, FromAngleAxis(-90, kForward) * kUp, kForward), 1e-3);
  app.Find("Seeing")->SetActive(false);
  app.Find("Blind")->SetEuler({0, 45, 0});
  app.Step();
  EXPECT_NEAR(turn(), SignedAngle(kUp, FromAngleAxis(-90, kForward) * kUp, kForward), 1e-3);
}

TEST(NorthArrow, ShowsTheFieldOfViewAsAWedge) {
  TestApp app;
  app.Load(kArrow);
  const Ref<Circle> wedge = app.Find<Circle>("Screen/Wedge");
  app.Step();
  EXPECT_EQ(wedge->FillPercent(), 17);
  EXPECT_NEAR(app.Find("Screen/Wedge")->LocalEuler().z, 330, 1e-3);
  app.Find<Camera>("Camera")->fieldOfView = 45;
  app.Step();
  EXPECT_EQ(wedge->FillPercent(), 12);
  app.Find<Camera>("Camera")->fieldOfView = 63;
  app.Step();
  EXPECT_EQ(wedge->FillPercent(), 18);
}

/// A strip of 3000 units in a view of 300; `pivot` places the content.
std::string Strip(float pivot) {
  return fmt::format(R"([
    {{"name": "Camera", "components": {{"Camera": {{}}}}}},
    {{"name": "North"}},
    {{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
      {{"name": "Strip", "components": {{
         "Rectangle": {{"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [300, 40]}},
         "ScrollView": {{"content": "./Bearings:Rectangle", "vertical": false, "movementType": "Clamped",
                        "inertia": false}},
         "Compass": {{"northTarget": "#North", "scrollRect": ".:ScrollView"}}}},
       "children": [{{"name": "Bearings", "components": {{"Rectangle": {{"anchorMin": [0, 0], "anchorMax": [0, 1],
         "pivot": [{}, 0.5], "sizeDelta": [3000, 0]}}}}}}]}}]}}])",
                     pivot);
}

TEST(StripCompass, PutsTheHeadingsPlaceOnTheStripInTheMiddleOfTheView) {
  for (float pivot : {0.0f, 0.5f}) {
    TestApp app;
    app.Load(Strip(pivot));
    const Ref<Compass> compass = app.Find<Compass>("Screen/Strip");
    const Ref<ScrollView> strip = app.Find<ScrollView>("Screen/Strip");
    // The heading's share of the strip, less half a view, over the 2700 units that the strip exceeds the view by.
    const struct {
      float yaw, share;
    } cases[] = {{0, 0.515625f}, {90, 0.59895834f}, {-90, 0.43229167f}, {190, 0.35821759f}};
    for (const auto& c : cases) {
      app.Find("Camera")->SetEuler({0, c.yaw, 0});
      app.Step(2);
      EXPECT_NEAR(strip->HorizontalNormalizedPosition(), (c.share * 3000 - 150) / 2700, 1e-4)
          << c.yaw << " with the pivot at " << pivot;
    }
    EXPECT_NEAR(compass->_c, -170, 1e-3);
    EXPECT_FLOAT_EQ(compass->sizeX, 3000);
  }
}

constexpr std::string_view kRing = R"([
  {"name": "Camera", "tag": "MainCamera", "components": {"Camera": {}}},
  {"name": "North"},
  {"name": "Label", "active": false, "components": {"Rectangle": {}}, "children": [
    {"name": "Text", "components": {"Rectangle": {}, "Label": {}, "LocalizedLabel": {}}},
    {"name": "Arc", "components": {"Rectangle": {}, "RoundedImage": {"fill": "Radial"}}}]},
  {"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Ring", "components": {"Rectangle": {}, "RoundCompass": {
      "iteration": %d, "northTr": "#North", "orientationParent": "#Ring", "orientationPrefab": "#Label:Rectangle",
      "parentToRotate": ".:Rectangle"}}}]}])";

std::string Ring(int iteration) {
  std::string scene(kRing);
  scene.replace(scene.find("%d"), 2, std::to_string(iteration));
  return scene;
}

TEST(RingCompass, LaysOutItsLabelsAndTurnsAgainstTheCamera) {
  TestApp app;
  app.Load(Ring(2));
  const Ref<RoundCompass> ring = app.Find<RoundCompass>("Screen/Ring");
  ring->Refresh();
  ASSERT_EQ(ring->compassItems.size(), 2u);
  EXPECT_EQ(app.Find("Screen/Ring")->ChildCount(), 16);
  EXPECT_FLOAT_EQ(ring->stepAngle, 22.5f);
  const SceneObject& southWest = ring->compassItems[1].southWest->Owner();
  EXPECT_NEAR(southWest.LocalEuler().z, 22.5 * 5 + 180, 1e-3);
  // Without a term source the localized label shows its term, which ends in the label's text.
  EXPECT_THAT(southWest.GetInChildren<Label>()->Text(), testing::EndsWith("SW"));
  EXPECT_EQ(southWest.GetInChildren<LocalizedLabel>()->Term(), "Orientations/SW");

  app.Find("Camera")->SetEuler({0, 90, 0});
  app.Step();
  EXPECT_NEAR(app.Find("Screen/Ring")->LocalEuler().z, 45, 1e-3);

  ring->iteration = 1;
  ring->Refresh();
  EXPECT_EQ(app.Find("Screen/Ring")->ChildCount(), 8);
  const Ref<RoundedImage> arc = ring->compassItems[0].east->Owner().GetInChildren<RoundedImage>();
  EXPECT_FLOAT_EQ(arc->FillAmount(), 41.0f / 360);
  EXPECT_NEAR(arc->Owner().LocalEuler().z, 43, 1e-3);
  app.Step();
  EXPECT_NEAR(app.Find("Screen/Ring")->LocalEuler().z, 90, 1e-3);
}

}  // namespace
}  // namespace veltora
