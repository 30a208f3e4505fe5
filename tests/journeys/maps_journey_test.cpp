#include <gmock/gmock.h>

#include "engine/render/screen/screen.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/graphics/image.h"
#include "maps/radar/radar_map.h"
#include "support/test_user.h"
#include "viewer/cameras/camera_touch_walker.h"

namespace veltora {
namespace {

/// The Pavilion as it ships, opened by the catalogue.
class MapsJourney : public testing::Test {
 protected:
  void SetUp() override {
    Slot<Screen>().SetSize({1280, 720});
    app.Open(VELTORA_SOURCE_DIR "/sample/products/pavilion:" VELTORA_BUILD_DIR
                                "/sample/generated/pavilion:" VELTORA_SOURCE_DIR
                                "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
    ASSERT_TRUE(Scenes().Load("pavilion"));
    app.Step();
  }
  /// Where a scene position lies on the radar's plan, in the plan's own space.
  Vec2 OnPlan(const Ref<SceneObject>& object) { return Vec2(app.Find("Plan")->PointToLocal(object->Position())); }

  TestApp app;
  TestUser user{app};
};

TEST_F(MapsJourney, TheRadarAndTheNorthArrowFollowTheWalkerWhoIsSentAcrossAndUpstairsByThePlan) {
  user.Click("ToWalk");
  app.Step(30);
  const Ref<SceneObject> walker = app.Find("Walk/Walker");
  user.Click("OpenRadar");
  app.Step(2);
  const Ref<UiRadarMapBehaviour> radar = app.Find<UiRadarMapBehaviour>("Plan");
  const Vec2 size = app.Find<Rectangle>("Plan")->Size();
  // The plan's corners stand at (x -20, z 12) and (20, -18), north up.
  const auto planOf = [&](Vec3 at) { return Vec2((at.x + 20) / 40 - 0.5f, (at.z + 18) / 30 - 0.5f) * size; };
  const auto expectMarkOnWalker = [&](const char* where) {
    EXPECT_NEAR(glm::distance(OnPlan(app.Find("WalkerMark")), planOf(walker->Position())), 0, 1) << where;
  };
  expectMarkOnWalker("on the lawn");

  // A finger held above the middle walks north; two fingers turn the walker a little to the east.
  const Vec2 middle{640, 360};
  user.Send(FingerChanged{0, TouchPhase::Began, middle});
  user.Send(FingerChanged{0, TouchPhase::Moved, middle + Vec2(0, 144)});
  app.Step(90);
  user.Send(FingerChanged{0, TouchPhase::Ended, middle + Vec2(0, 144)});
  user.Drag(Vec2(640, 300), {-160, 0}, MouseButton::Right);
  app.Step(20);
  expectMarkOnWalker("after walking");
  const Vec3 forward = app.Find("WalkerEye")->Forward();
  const float yaw = glm::degrees(std::atan2(forward.x, forward.z));  // Clockwise from north.
  ASSERT_GT(std::abs(yaw), 5) << "The walker has turned";
  // The wedge's first edge lies half the field of view before the facing, counted from the plan's left.
  const float wedge = app.Find("WalkerMark/ViewFrame/View")->LocalEuler().z;
  EXPECT_NEAR(std::remainder(wedge + 30 + 180 - (90 - yaw), 360.0f), 0, 1) << "The wedge faces the walker's way";
  EXPECT_NEAR(std::remainder(app.Find("Needle")->LocalEuler().z - yaw, 360.0f), 0, 1) << "The arrow shows north";
  user.Screenshot("maps_radar_1280x720");

  // A double click on the lobby moves the walker there, at its height above the ground, and closes the plan.
  const Vec2 lobby = Vec2(app.Find("Plan")->PointToWorld(Vec3(planOf({0, 0, -2.5f}), 0)));
  user.DoubleClick(lobby);
  app.Step(5);
  EXPECT_NEAR(glm::distance(Vec2(walker->Position().x, walker->Position().z), Vec2(0, -2.5f)), 0, 0.3);
  EXPECT_NEAR(walker->Position().y, 0.87f, 0.1);
  EXPECT_FALSE(app.Find("RadarCard")->IsActiveSelf());

  // The library's mark walks the walker upstairs, where the plan of the upper floor takes over.
  user.Click("OpenRadar");
  app.Step(2);
  EXPECT_THAT(radar->Owner().Get<Image>()->GetSprite()->name, testing::HasSubstr("ground"));
  const Ref<UiRadarMapPoiItem> library = *std::ranges::find_if(
      radar->Pois(), [](const Ref<UiRadarMapPoiItem>& poi) { return poi->Target()->name == "RoomLibrary"; });
  user.Click(Vec2(library->Owner().Position()));
  app.Step(10);
  EXPECT_NEAR(walker->Position().y, 3.35f + 0.87f, 0.15) << "Upstairs";
  EXPECT_THAT(radar->Owner().Get<Image>()->GetSprite()->name, testing::HasSubstr("upper"));
  EXPECT_EQ(radar->heightCheckDistance, 2);
  user.Click("OpenRadar");
  app.Step(2);
  user.Screenshot("maps_radar_upstairs_1280x720");
}

}  // namespace
}  // namespace veltora
