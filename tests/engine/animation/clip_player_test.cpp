/*
 * Plays named clips on a lift's cabin, one to its end and one in a loop, and reads the cabin's
 * position to see where each clip stands after so many seconds.
 */
#include "engine/animation/clip_player.h"

#include <gmock/gmock.h>

#include "support/test_app.h"

namespace veltora {
namespace {

class ClipPlayers : public testing::Test {
 protected:
  ClipPlayers() {
    app.Load(R"([{"name": "Lift", "children": [{"name": "Cabin"}], "components": {"ClipPlayer": {"clips": [
      {"name": "Up", "clip": {"tracks": [{"path": "Cabin", "property": "LocalPosition", "times": [0, 2], "values": [[0, 0, 0], [0, 8, 0]]}]}},
      {"name": "Sway", "loop": true, "speed": 2, "clip": {"tracks": [{"path": "Cabin", "property": "LocalPosition", "times": [0, 1], "values": [[0, 0, 0], [4, 0, 0]]}]}}]}}}])");
    player = app.Find<ClipPlayer>("Lift");
  }
  Vec3 Cabin() { return app.Find("Cabin")->LocalPosition(); }

  TestApp app;
  Ref<ClipPlayer> player;
};

TEST_F(ClipPlayers, TheFirstClipPlaysByItselfToItsEndAndAgainWhenAsked) {
  app.StepSeconds(1);
  EXPECT_NEAR(Cabin().y, 4, 0.1f);
  EXPECT_TRUE(player->IsPlaying("Up"));
  app.StepSeconds(1.5);
  EXPECT_EQ(Cabin().y, 8);
  EXPECT_FALSE(player->IsPlaying());
  player->Play("Up");
  app.Step();
  // Playing a clip that had ended starts it from 0 again instead of leaving it at 8.
  EXPECT_EQ(Cabin().y, 0);
  EXPECT_EQ(player->Length(), 2);
}

TEST_F(ClipPlayers, ALoopingClipWrapsAtItsSpeedAndATimeSetWhileStoppedPoses) {
  player->Play("Sway");
  app.StepSeconds(0.75);
  // 0.75 seconds at speed 2 are 1.5 of a loop of one second, so the clip stands at 0.5 and x at 2.
  EXPECT_NEAR(Cabin().x, 2, 0.15f);
  EXPECT_FALSE(player->IsPlaying("Up"));
  player->Stop();
  player->SetTime("Up", 1.5f);
  app.Step();
  // 1.5 of 2 seconds is three quarters of the way to 8; the player stays stopped, so further steps
  // keep the pose.
  EXPECT_FLOAT_EQ(Cabin().y, 6);
  app.Step(10);
  EXPECT_FLOAT_EQ(Cabin().y, 6);
}

TEST_F(ClipPlayers, AnUnknownClipIsLoggedAndChangesNothing) {
  player->Play("Down");
  player->SetTime("Down", 1);
  EXPECT_TRUE(player->IsPlaying("Up"));
  EXPECT_EQ(player->Length("Down"), 0);
  EXPECT_TRUE(app.log.Contains("there is no clip \"Down\""));
}

}  // namespace
}  // namespace veltora
