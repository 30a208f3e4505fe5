/*
 * Steps small scenes through time and checks what an animator does to a child's position, to its
 * triggers and to its current state. The fixture loads a door with two states: the trigger "open"
 * leads from Shut to Opening, whose behaviours set "close" after a wait and so lead back. Two more
 * tests play a clip out of a model and let looping clips run for a month in one long frame.
 */
#include "engine/animation/animator.h"

#include <gmock/gmock.h>

#include "engine/text/strings.h"
#include "support/test_app.h"

namespace veltora {
namespace {

class Animators : public testing::Test {
 protected:
  Animators() {
    app.Load(R"([{"name": "Sign"}, {"name": "Door", "children": [{"name": "Leaf"}], "components": {
      "WaitStateMachineBehaviour": {},
      "MessageEventStateMachineBehaviour": {"itemList": [{"name": "left", "message": {"target": "#Sign", "call": "SetActive", "with": false}}]},
      "Animator": {"controller": {"parameters": [["open", "Trigger"], ["close", "Trigger"]], "layers": [{"states": [
        {"name": "Shut", "clip": {"tracks": [{"path": "Leaf", "property": "LocalPosition", "times": [0], "values": [[0, 0, 0]]}]},
         "transitions": [{"to": "Opening", "conditions": ["open"]}]},
        {"name": "Opening", "clip": {"tracks": [{"path": "Leaf", "property": "LocalPosition", "times": [0, 2], "values": [[0, 0, 0], [4, 0, 0]]}]},
         "behaviours": [{"type": "WaitStateMachine", "waitDelay": 3, "triggerFlagList": ["close"]},
                        {"type": "MessageEventStateMachine", "onStateExitMessageList": ["left"]}],
         "transitions": [{"to": "Shut", "conditions": ["close"], "duration": 1}]}]}]}}}}])");
    animator = app.Find<Animator>("Door");
    app.Step();
  }
  // Opening moves the leaf from 0 to 4 in two seconds, so its x is twice the clip's time and shows
  // where the clip stands.
  float Leaf() { return app.Find("Leaf")->LocalPosition().x; }

  TestApp app;
  Ref<Animator> animator;
};

TEST_F(Animators, ATriggerStartsAStateWhoseBehavioursLeadBackThroughACrossFade) {
  animator->SetTrigger("open");
  app.StepSeconds(1);
  EXPECT_NEAR(Leaf(), 2, 0.1f);
  EXPECT_FALSE(animator->GetBool("open"));
  app.StepSeconds(2.5);
  // At 3.5 seconds the wait of 3 has set "close" and the fade of one second is half done: half of
  // 4 and half of 0 make 2.
  EXPECT_NEAR(Leaf(), 2, 0.2f);
  EXPECT_FALSE(app.Find("Sign")->IsActiveSelf());
  app.StepSeconds(1);
  EXPECT_EQ(Leaf(), 0);
}

TEST_F(Animators, AStateEnteredTwiceWithinItsWaitSetsItsTriggersTwiceEachAfterItsOwnDelay) {
  animator->SetTrigger("open");
  app.StepSeconds(1);
  animator->Play("Shut");
  app.Step();
  animator->SetTrigger("open");
  app.Step();
  app.StepSeconds(2.2);
  // The first entry's wait ended about 0.2 seconds ago, so the leaf is a fifth of the way from 4
  // back to 0, near 3.2. That transition has already used the trigger up.
  EXPECT_LT(Leaf(), 3.5f);
  EXPECT_FALSE(animator->GetBool("close"));
  app.StepSeconds(1);
  // The second entry's wait, begun a second later, ends while Shut is current. Shut has no use for
  // "close", so it stays set.
  EXPECT_EQ(animator->CurrentState().name, "Shut");
  EXPECT_TRUE(animator->GetBool("close"));
}

TEST_F(Animators, AWaitClearsItsTriggersOnEntryAndCountsScaledTime) {
  // Set while nothing uses it; left set, it would end the wait as soon as the state began.
  animator->SetTrigger("close");
  app.Step();
  Clock().timeScale = 0.5f;
  animator->SetTrigger("open");
  // Five seconds at half speed count as 2.5, short of the wait of 3; after 6.5 seconds 3.25 have
  // counted.
  app.StepSeconds(5);
  EXPECT_EQ(animator->CurrentState().name, "Opening");
  app.StepSeconds(1.5);
  EXPECT_EQ(animator->CurrentState().name, "Shut");
}

TEST_F(Animators, AHookSetsATriggerThroughTheWaitingCompanion) {
  ASSERT_TRUE(app.Find("Door")->Send("SendTriggers", ToAnyValue(std::string("open"))));
  app.StepSeconds(1);
  EXPECT_NEAR(Leaf(), 2, 0.1f);
}

TEST_F(Animators, PlayingAtATimePosesAtSpeedZeroAndDeactivationResets) {
  animator->speed = 0;
  animator->Play("Opening", 0, 0.75f);
  EXPECT_EQ(animator->CurrentState().normalizedTime, 0.75f);
  app.Step();
  // 0.75 of a clip of two seconds is 1.5 seconds, where x is 3; at speed zero the step moves it no
  // further.
  EXPECT_FLOAT_EQ(Leaf(), 3);

  animator->Owner().SetActive(false);
  EXPECT_EQ(animator->CurrentState().name, "Opening");
  animator->Owner().SetActive(true);
  EXPECT_EQ(animator->CurrentState().name, "Shut");
}

TEST(ModelClips, MoveTheModelsParts) {
  TestApp app;
  app.Open(VELTORA_BUILD_DIR "/sample/generated/drive_unit");
  app.Load(R"([{"template": "@drive_unit.glb", "components": {"Animator": {"controller":
      {"layers": [{"states": [{"name": "Explode", "clip": "@drive_unit.glb#Explode"}]}]}}}}])");
  const Vec3 before = app.Find("FrontCover")->Position();
  app.StepSeconds(2);
  EXPECT_LT(app.Find("FrontCover")->Position().x, before.x - 0.05f);
}

TEST(LoopingAnimations, MoveAtTheirSpeedInEveryFrameAfterAMonthOfPlay) {
  TestApp app;
  // Both move their part 4 units a second, round a loop of one second.
  const std::string clip =
      R"({"tracks": [{"path": "Part", "property": "LocalPosition", "times": [0, 1], "values": [[0, 0, 0], [4, 0, 0]]}]})";
  const std::string scene = R"([
    {"name": "Fan", "children": [{"name": "Part"}], "components": {"ClipPlayer": {"clips": [{"name": "Spin", "loop": true, "clip": CLIP}]}}},
    {"name": "Flag", "children": [{"name": "Part"}], "components": {"Animator": {"controller": {"layers": [{"states": [{"name": "Wave", "loop": true, "clip": CLIP}]}]}}}}])";
  app.Load(ReplaceAll(scene, "CLIP", clip));
  app.Step();
  // Near 2,592,000 seconds neighbouring floats lie 0.25 apart, more than a frame of 1/60, so a
  // clip time added up in a float would stand still or jump.
  app.StepOneLongFrame(30 * 24 * 3600.0);
  for (const std::string_view player : {"Fan/Part", "Flag/Part"}) {
    float last = app.Find(player)->LocalPosition().x;
    for (int frame = 0; frame < 10; ++frame) {
      app.Step();
      const float now = app.Find(player)->LocalPosition().x;
      // Repeat undoes the wrap of the loop: from 3.95 to 0.0167 the difference is -3.9333, which
      // becomes 0.0667, one frame at 4 units a second.
      EXPECT_NEAR(Repeat(now - last, 4), 4.0f / 60, 0.005f) << player << ", frame " << frame;
      last = now;
    }
  }
}

}  // namespace
}  // namespace veltora
