/*
 * Checks how the view passes from one scene node to another, by asking for transitions and looking
 * at chosen moments of stepped time. The fixture loads a scene with a fade, a flight and a table
 * that picks between them, and Active tells which nodes are switched on. Later tests edit the
 * table, load a second scene beside the first, disable components midway and leave parts out, to
 * show that the target is still reached. Waits for an end run a little longer than the transition
 * itself.
 */
#include "viewer/cameras/camera_transitions.h"

#include <gmock/gmock.h>

#include "engine/core/calls.h"
#include "engine/ui/canvas/canvas_group.h"
#include "support/test_app.h"

namespace veltora {
namespace {

/// Three viewpoints: Front to Side goes through the fade in 2 s, everything else through the flight in 0.5 s.
class CameraTransitions : public testing::Test {
 protected:
  // Side has its camera on a child, and Front's entry for Top names neither transition nor time,
  // so that the tests meet both cases. After the frame stepped here, Front is the one active node.
  CameraTransitions() {
    app.Load(R"([
      {"name": "Front", "position": [0, 0, -10], "components": {"Camera": {"fieldOfView": 40}}},
      {"name": "Side", "position": [10, 0, 0], "rotation": [0, -90, 0], "children": [
        {"name": "Eye", "components": {"Camera": {"fieldOfView": 40, "farClipPlane": 500}}}]},
      {"name": "Top", "position": [0, 10, 0], "rotation": [90, 0, 0], "components": {"Camera": {"fieldOfView": 70}}},
      {"name": "Flyer", "components": {"Camera": {}}},
      {"name": "Screen", "components": {"Canvas": {}}, "children": [{"name": "Veil", "components": {"Rectangle": {},
        "Image": {"color": "#000000"}, "CanvasGroup": {}}}]},
      {"name": "Fade", "components": {"FadeCameraTransitionBehaviour": {"canvas": "#Veil"}}},
      {"name": "Flight", "components": {"SmoothLerpCameraTransitionBehaviour": {"transitionCamera": "#Flyer"}}},
      {"name": "Views", "components": {"TransitionBehaviour": {"defaultTransition": "#Flight",
        "nodeList": ["#Front", "#Side", "#Top"],
        "transitionMap": [{"node": "#Front", "toMap": [{"node": "#Side", "transition": "#Fade", "transitionTime": 2},
                                                       {"node": "#Top"}]}]}}}])");
    app.Step();
    views = app.Find<TransitionBehaviour>("Views");
  }
  // Joins the names in a fixed order, so one comparison also shows that no other node is on: two
  // active ones would give "Front Side".
  std::string Active() const {
    std::string active;
    for (const char* name : {"Front", "Side", "Top", "Flyer"}) {
      if (app.Find(name)->IsActiveSelf()) active += std::string(active.empty() ? "" : " ") + name;
    }
    return active;
  }

  TestApp app;
  Ref<TransitionBehaviour> views;
};

TEST_F(CameraTransitions, TheTableChoosesTheFadeWhichSwapsTheNodesAtHalfTime) {
  EXPECT_EQ(Active(), "Front");
  views->DoTransitionTo("Side");
  // The veil closes over the first of the 2 seconds, so after half a second it is half opaque.
  app.StepSeconds(0.5);
  EXPECT_EQ(Active(), "Front");
  EXPECT_NEAR(app.Find<CanvasGroup>("Veil")->Alpha(), 0.5f, 0.02f);
  views->DoTransitionTo("Top");  // Dropped while the fade runs.
  // Now 1.02 s in: the nodes were swapped behind the closed veil, which has begun to open again, 1
  // - 0.02 = 0.98.
  app.StepSeconds(0.52);
  EXPECT_EQ(Active(), "Side");
  EXPECT_NEAR(app.Find<CanvasGroup>("Veil")->Alpha(), 0.98f, 0.03f);
  // 2.12 s in all, past the end, and the dropped request for Top has not been made up for.
  app.StepSeconds(1.1);
  EXPECT_EQ(Active(), "Side");
  EXPECT_FALSE(app.Find("Veil")->IsActiveSelf());
  EXPECT_FALSE(views->IsTransitioning());
}

TEST_F(CameraTransitions, WithoutATableEntryTheFlightCarriesTheViewRoundTheOrigin) {
  views->DoTransitionTo(app.Find("Side"));
  // Outlasts the 2 s fade, as a request during it would be dropped.
  app.StepSeconds(2.1);
  ASSERT_EQ(Active(), "Side");
  views->DoTransitionTo("Front");  // No row for Side: the default flight, in half a second.
  const Ref<Camera> flyer = app.Find<Camera>("Flyer");
  // The flight's camera takes over within the call, before another frame.
  EXPECT_EQ(Active(), "Flyer");
  // Eye sees no farther than 500, so the flight does not take over the shorter range.
  EXPECT_EQ(flyer->farClipPlane, 1000);
  app.StepSeconds(0.25);
  // Half way round the origin, ten units from it, between the two views.
  EXPECT_LT(glm::distance(flyer->Owner().Position(), Vec3(7.07f, 0, -7.07f)), 0.4f);
  // Midway between Side's -90, which is 270, and Front's 0, taken as 360.
  EXPECT_NEAR(flyer->Owner().Euler().y, 315, 3);
  EXPECT_EQ(flyer->fieldOfView, 40);
  app.StepSeconds(0.3);
  EXPECT_EQ(Active(), "Front");

  // An entry without a transition falls back on the default, at the default's pace.
  views->DoTransitionTo("Top");
  app.StepSeconds(0.25);
  // Half way from Front's 40 to Top's 70.
  EXPECT_NEAR(app.Find<Camera>("Flyer")->fieldOfView, 55, 1.5f);
  app.StepSeconds(0.3);
  EXPECT_EQ(Active(), "Top");
}

TEST_F(CameraTransitions, RequestsForTheActiveNodeOrAnUnknownOneChangeNothing) {
  views->DoTransitionTo("Front");
  EXPECT_TRUE(app.log.Contains("Node is already active"));
  views->DoTransitionTo("Roof");
  EXPECT_EQ(app.log.TakeErrors(), "[TransitionBehaviour : Views] : no node found for the transistion : Roof\n");
  // Names are compared with their case.
  views->DoTransitionTo("side");
  EXPECT_EQ(app.log.TakeErrors(), "[TransitionBehaviour : Views] : no node found for the transistion : side\n");
  EXPECT_FALSE(views->IsTransitioning());
  // A node listed after the table was built is not in it.
  views->nodeList.push_back(app.Find("Flyer"));
  views->DoTransitionTo("Flyer");
  EXPECT_EQ(app.log.TakeErrors(), "[TransitionBehaviour : Views] : no node found for the transistion : Flyer\n");
  // With no listed node active there is nothing to leave, so Top appears at once, without a step.
  for (const char* name : {"Front", "Side", "Top"}) app.Find(name)->SetActive(false);
  views->DoTransitionTo("Top");
  EXPECT_EQ(Active(), "Top");
  EXPECT_TRUE(app.log.Contains("No need to do transition, no node from found"));
}

TEST_F(CameraTransitions, TheFlightSeesWhatBothViewsSeeUnderAVeilThatNeverQuiteLifts) {
  const Ref<Camera> front = app.Find<Camera>("Front"), side = app.Find<Camera>("Side/Eye");
  // Set before the request, since the flight's camera takes its values from both views as it
  // starts: the smaller near plane, 0.1, and the union of the masks, 1 | 4 = 5.
  front->nearClipPlane = 0.5f;
  front->cullingMask = 1;
  side->nearClipPlane = 0.1f;
  side->cullingMask = 4;
  const Ref<CanvasGroup> veil = app.Find<CanvasGroup>("Veil");
  app.Find<SmoothLerpCameraTransitionBehaviour>("Flight")->canvas = veil;
  views->DoTransitionTo("Side");
  app.StepSeconds(2.1);
  ASSERT_EQ(Active(), "Side");

  views->DoTransitionTo("Front");  // No row for Side: the default flight.
  const Ref<Camera> flyer = app.Find<Camera>("Flyer");
  EXPECT_EQ(flyer->nearClipPlane, 0.1f);
  EXPECT_EQ(flyer->cullingMask, 5);
  EXPECT_TRUE(veil->Owner().IsActiveSelf());
  EXPECT_NEAR(veil->Alpha(), 0.75f, 1e-4f) << "Three quarters at the start";
  app.StepSeconds(0.25);
  // The veil is densest at half time; once the flight ends it is switched off and its opacity is
  // 0.
  EXPECT_NEAR(veil->Alpha(), 1, 0.01f);
  app.StepSeconds(0.3);
  EXPECT_EQ(Active(), "Front");
  EXPECT_FALSE(veil->Owner().IsActiveSelf());
  EXPECT_EQ(veil->Alpha(), 0);

  // An object outside the list gets a message of its own, unlike an unknown name.
  views->DoTransitionTo(app.Find("Flyer"));
  EXPECT_EQ(app.log.TakeErrors(),
            "[TransitionBehaviour : Views] : the object does not exist in the node list : Flyer\n");
  EXPECT_EQ(Active(), "Front");
}

TEST_F(CameraTransitions, TheTableCanBeReadAndEdited) {
  const Ref<SceneObject> front = app.Find("Front"), side = app.Find("Side"), top = app.Find("Top");
  float duration = 0;
  EXPECT_EQ(views->GetTransistion(front, side, duration)->Name(), "Fade");
  EXPECT_EQ(duration, 2);
  // Side has no row yet: the result is empty and the time is -1.
  EXPECT_FALSE(views->GetTransistion(side, front, duration));
  EXPECT_EQ(duration, -1);
  views->SetTransistion(side, front, app.Find<FadeCameraTransitionBehaviour>("Fade"), 3);
  EXPECT_EQ(views->GetTransistion(side, front, duration)->Name(), "Fade");
  EXPECT_EQ(duration, 3);
  // Now Side has a row but no entry for Top, which gives 1 instead of -1.
  EXPECT_FALSE(views->GetTransistion(side, top, duration));
  EXPECT_EQ(duration, 1);
  // Takes out the entry and leaves the row, so the time reads 1 afterwards.
  views->RemoveTransistion(side, front);
  EXPECT_FALSE(views->GetTransistion(side, front, duration));
  EXPECT_EQ(duration, 1);

  // Hooks edit the table too.
  const AnyValue entry[] = {Ref<Object>(side.Get()), Ref<Object>(top.Get()),
                            Ref<Object>(app.Find<FadeCameraTransitionBehaviour>("Fade").Get()), 4.0};
  ASSERT_TRUE(Call(*views, "SetTransistion", entry, SpareArguments::Refuse));
  EXPECT_EQ(views->GetTransistion(side, top, duration)->Name(), "Fade");
  EXPECT_EQ(duration, 4);
  // Passes the two nodes alone, since spare arguments are to be refused.
  ASSERT_TRUE(Call(*views, "RemoveTransistion", std::span(entry).first(2), SpareArguments::Refuse));
  EXPECT_FALSE(views->GetTransistion(side, top, duration));
}

TEST_F(CameraTransitions, ATransitionCutShortStillArrivesAndATestRigGoesBackAndForth) {
  views->DoTransitionTo("Top");
  app.StepSeconds(0.2);
  // Disabling it 0.2 s into the 0.5 s flight finishes the transition at once: Top is active
  // without another frame.
  views->SetEnabled(false);
  EXPECT_EQ(Active(), "Top");
  views->SetEnabled(true);
  views->DoTransitionTo("Front");
  EXPECT_TRUE(views->IsTransitioning());

  // Loading adds to what is there: the first scene's Fade is still found below.
  app.Load(R"([{"name": "A", "components": {"Camera": {}}}, {"name": "B", "components": {"Camera": {}}},
    {"name": "Rig", "components": {"TestTransition": {"node1": "#A", "node2": "#B",
      "transitionTime": 0.2}}}])");
  app.Step();
  const Ref<TestTransition> rig = app.Find<TestTransition>("Rig");
  rig->transition = app.Find<FadeCameraTransitionBehaviour>("Fade");  // From the first scene.
  rig->DoTransition();
  app.StepSeconds(0.3);
  EXPECT_TRUE(app.Find("B")->IsActiveSelf());
  EXPECT_FALSE(app.Find("A")->IsActiveSelf());
  rig->DoTransition();
  app.StepSeconds(0.3);
  EXPECT_TRUE(app.Find("A")->IsActiveSelf());
  // Cut short, it still shows B, and the next toggle goes back to A.
  rig->DoTransition();
  // A single frame leaves the 0.2 s fade unfinished when the rig is disabled.
  app.Step();
  rig->SetEnabled(false);
  EXPECT_TRUE(app.Find("B")->IsActiveSelf());
  rig->SetEnabled(true);
  rig->DoTransition();
  app.StepSeconds(0.3);
  EXPECT_TRUE(app.Find("A")->IsActiveSelf());
  EXPECT_FALSE(app.Find("B")->IsActiveSelf());
}

TEST(CameraTransitionsWithoutTheirParts, SaySoAndStillArrive) {
  TestApp app;
  app.Load(
      R"([{"name": "A", "components": {"Camera": {}}}, {"name": "Plain"}, {"name": "B", "components": {"Camera": {}}},
    {"name": "Fade", "components": {"FadeCameraTransitionBehaviour": {}}},
    {"name": "Flight", "components": {"SmoothLerpCameraTransitionBehaviour": {}}},
    {"name": "Views", "components": {"TransitionBehaviour": {"defaultTransition": "#Flight", "nodeList": ["#A", "#Plain", "#B"],
      "transitionMap": [{"node": "#Plain", "toMap": [{"node": "#B", "transition": "#Fade"}]}]}}},
    {"name": "Rig", "components": {"TestTransition": {"node1": "#A", "node2": "#B"}}}])");
  app.Step();
  // The missing canvas is reported as the scene starts, before a transition needs it.
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("Fade has no canvas to fade"));
  const Ref<TransitionBehaviour> views = app.Find<TransitionBehaviour>("Views");
  // A has no row, so this takes the default flight, which lacks its own camera and finds none in
  // Plain either.
  views->DoTransitionTo("Plain");
  EXPECT_THAT(app.log.TakeErrors(),
              testing::HasSubstr("Flight needs its own camera and one in each view to fly from A to Plain"));
  app.StepSeconds(0.6);
  EXPECT_TRUE(app.Find("Plain")->IsActiveSelf());
  EXPECT_FALSE(app.Find("A")->IsActiveSelf());
  // The table chooses the fade, which has no veil to draw and still swaps the nodes.
  views->DoTransitionTo("B");
  app.StepSeconds(0.6);
  EXPECT_TRUE(app.Find("B")->IsActiveSelf());
  EXPECT_FALSE(app.Find("Plain")->IsActiveSelf());
  app.Find<TestTransition>("Rig")->DoTransition();
  EXPECT_EQ(app.log.TakeErrors(), "[TestTransition] Rig has no transition\n");
}

/// Acts whenever its view is shown.
class WhenShown final : public Component {
 public:
  std::function<void()> action;

 private:
  void OnEnabled() override {
    if (action) action();
  }
};

TEST_F(CameraTransitions, ARequestMadeByTheViewThatAnInstantTransitionShowsIsDropped) {
  const Ref<FadeCameraTransitionBehaviour> fade = app.Find<FadeCameraTransitionBehaviour>("Fade");
  // A time of 0 completes the transition inside DoTransitionTo, so Top is switched on while that
  // call still runs.
  views->SetTransistion(app.Find("Front"), app.Find("Top"), fade, 0);
  // Top is off for now, so the action first runs when the transition shows it, and its request for
  // Side arrives in the middle of the running one.
  app.Find("Top")->Add<WhenShown>([&](WhenShown& shown) { shown.action = [&] { views->DoTransitionTo("Side"); }; });
  views->DoTransitionTo("Top");
  EXPECT_EQ(Active(), "Top");
  EXPECT_FALSE(views->IsTransitioning());
  // Gives a request that was put off rather than dropped the time to show itself.
  app.StepSeconds(1);
  EXPECT_EQ(Active(), "Top");

  app.Load(
      R"([{"name": "A", "components": {"Camera": {}}}, {"name": "B", "active": false, "components": {"Camera": {}}},
    {"name": "Rig", "components": {"TestTransition": {"node1": "#A", "node2": "#B", "transitionTime": 0}}}])");
  app.Step();
  const Ref<TestTransition> rig = app.Find<TestTransition>("Rig");
  rig->transition = fade;
  // If the nested toggle counted, the rig would go straight back to A.
  app.Find("B")->Add<WhenShown>([&](WhenShown& shown) { shown.action = [&] { rig->DoTransition(); }; });
  rig->DoTransition();
  EXPECT_TRUE(app.Find("B")->IsActiveSelf());
  rig->DoTransition();
  EXPECT_TRUE(app.Find("A")->IsActiveSelf()) << "The next toggle goes back";
  EXPECT_FALSE(app.Find("B")->IsActiveSelf());
}

}  // namespace
}  // namespace veltora
