/*
 * Checks labels that a viewer lays over points of a 3D scene, by running small scenes in a test
 * application and reading back where the labels stand and how opaque they are. A test composes its
 * scene as JSON text, a fixture wraps that text with a camera and a canvas and loads it, and the
 * test then steps frames, moves objects or clicks, and compares the outcome with a projection
 * worked out by hand. Fades and layout advance with the frames, so a check depends on how far the
 * application was stepped before it. A second fixture builds on the first for the component that
 * generates labels for the parts of a model.
 */
#include <gmock/gmock.h>

#include "data/variables/variables.h"
#include "engine/core/calls.h"
#include "engine/render/components/camera.h"
#include "engine/render/screen/screen.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/text/label.h"
#include "support/test_user.h"
#include "viewer/points/poi_boolean_binding.h"
#include "viewer/points/poi_marker.h"
#include "viewer/points/poi_overlay.h"
#include "widgets/fitters/rect_fitters.h"

namespace veltora {
namespace {

using testing::ElementsAre;

// A camera at the origin looks along z at 1280 x 720 with a field of view of 60 degrees.
Vec2 PixelsOf(Vec3 point) { return Vec2(640, 360) + Vec2(point) * (360 / (point.z * 0.57735f)); }

// The item that most scenes here copy for an overlay. Its 100 x 40 size is what the overlap, edge
// and layout numbers in the tests are worked out from, so changing it shifts those expectations.
// The "_Mesh" entry turns an overlay text such as "Seal_Mesh" into the label "Seal".
constexpr char kTag[] = R"({"name": "Tag", "components": {
    "Rectangle": {"pin": "MiddleCenter", "size": [100, 40]}, "CanvasGroup": {}, "Image": {},
    "Toggle": {"onValueChanged": {"target": ".", "call": "OnClicked"}},
    "PointOfInterestOverlay2item": {"mCanvas": ".", "mPoiText": "./Text", "localizeText": false,
                                    "stringToReplace": ["_Mesh"], "mRectLine": "./Line"}},
  "children": [{"name": "Text", "components": {"Rectangle": {}, "Label": {}}},
               {"name": "Line", "components": {"Rectangle": {"size": [0, 2]}, "Image": {}, "UIRectLine": {}}}]})";

// Scenes are put together from text fragments, so the helpers differ in who supplies the commas;
// each helper's own comment tells which form it takes. The accessors for items dereference the
// item directly and therefore need an overlay that already has one.
class PointsOfInterest : public testing::Test {
 protected:
  // The template has to be written before a scene is loaded that refers to it as "@tag".
  PointsOfInterest() { app.Write("tag.template.json", kTag); }

  /// `overlays` are objects placed in the scene; "Layer" is the canvas rectangle that takes the items.
  void Load(std::string_view overlays, std::string_view more = "") {
    // Doubled braces are literal ones for fmt. The fragments land in the object list after a
    // comma, so `overlays` must not be empty, while `more` has to bring its own leading comma
    // because nothing separates the two.
    app.Load(fmt::format(
        R"({{"assets": {{"picked": {{"type": "BooleanVariable"}}, "shown": {{"type": "BooleanVariable", "defaultValue": true}},
                    "chosen": {{"type": "StringVariable"}}}}, "objects": [
      {{"name": "Camera", "components": {{"Camera": {{}}}}}},
      {{"name": "Screen", "components": {{"Canvas": {{}}, "ToggleGroup": {{"allowSwitchOff": true}}}},
       "children": [{{"name": "Layer", "components": {{"Rectangle": {{}}}}}}]}},
      {}{}]}})",
        overlays, more));
    // An overlay gets its item at the end of its first frame, so after these steps an enabled
    // overlay with a template has one and tests can use it at once. The fade in has begun by then
    // but is not finished.
    app.Step(2);
  }
  // Places an overlay whose text is its name followed by "_Mesh". `fields` goes straight behind
  // the last field, so it must start with a comma. Three closing braces follow it, which lets a
  // caller close the overlay component early and open another component that the first of those
  // braces then ends.
  static std::string Overlay(std::string_view name, Vec3 at, std::string_view fields = "") {
    return fmt::format(R"({{"name": "{}", "position": [{}, {}, {}], "components": {{"PointOfInterestOverlay2": {{
      "poiPrefabs": "@tag", "mPoiCanvasParent": "#Layer", "useLocalisation": false, "poiText": "{}_Mesh"{}}}}}}})",
                       name, at.x, at.y, at.z, name, fields);
  }
  /// One overlay whose `event` turns on the hidden object `witness`, which then tells that the event was raised.
  void LoadWithWitness(std::string_view name, Vec3 at, std::string_view event, std::string_view witness,
                       std::string_view fields = "") {
    // The witness starts inactive and SetActive receives the event's own boolean, so its active
    // state afterwards equals the last value raised: on after true, off again after false.
    Load(
        Overlay(name, at, fmt::format(R"({}, "{}": {{"target": "#{}", "call": "SetActive"}})", fields, event, witness)),
        fmt::format(R"(, {{"name": "{}", "active": false}})", witness));
  }
  /// A simple overlay with these fields that shows the badge of "Holder" at "Point", placed at `at`.
  Ref<PointOfInterestOverlay> Marker(std::string_view fields, Vec3 at) {
    // Here the comma stands before the fields, so unlike in Overlay they must not be empty and
    // must not start with one. The badge sits on a canvas of its own, apart from the marker, which
    // refers to it by name.
    Load(fmt::format(R"({{"name": "Point", "position": [{}, {}, {}]}},
          {{"name": "Marker", "components": {{"PointOfInterestOverlay": {{"targetTransform": "#Point",
            "targetCanvasOverlay": "#Badge", {}}}}}}})",
                     at.x, at.y, at.z, fields),
         R"(, {"name": "Holder", "components": {"Canvas": {}}, "children": [{"name": "Badge",
             "components": {"Rectangle": {"size": [10, 10]}, "CanvasGroup": {}}}]})");
    return app.Find<PointOfInterestOverlay>("Marker");
  }
  Ref<PointOfInterestOverlay2> Find(std::string_view name) { return app.Find<PointOfInterestOverlay2>(name); }
  float Alpha(std::string_view name) { return Find(name)->Item()->Alpha(); }
  SceneObject& ItemOf(std::string_view name) { return Find(name)->Item()->Owner(); }

  // Declared ahead of the user, who is constructed from it; members are initialised in the order
  // of their declaration.
  TestApp app;
  TestUser user{app};
};

TEST_F(PointsOfInterest, AnItemFollowsItsPointAndShowsOnlyWhileThePointIsInView) {
  // The point starts sqrt(4 + 1 + 94.09) = 9.95 away from the camera, just inside the range of 10
  // that the later steps probe. With z = 10 it would already be 10.25 away.
  LoadWithWitness("Seal", {2, 1, 9.7f}, "onChange", "Seen", R"(, "checkDistance": true)");
  const Ref<PointOfInterestOverlay2> seal = Find("Seal");
  ASSERT_TRUE(seal->PoiObject());
  EXPECT_EQ(ItemOf("Seal").name, "Tag_Seal");
  EXPECT_EQ(ItemOf("Seal").Parent()->name, "Layer");
  app.StepSeconds(0.2);
  EXPECT_TRUE(seal->Visibility());
  EXPECT_TRUE(app.Find("Seen")->IsActiveSelf());
  EXPECT_FLOAT_EQ(Alpha("Seal"), 1);
  EXPECT_EQ(app.Find<Label>("Tag_Seal/Text")->Text(), "Seal");
  // One unit at this depth is 360 / (9.7 * 0.57735) = 64.3 pixels, so the point is expected near
  // (768.6, 424.3).
  const Vec2 expected = PixelsOf({2, 1, 9.7f});
  EXPECT_LT(glm::distance(seal->TargetScreenPixelPosition(), expected), 0.5f);
  EXPECT_LT(glm::distance(seal->ScreenPixelRect().Center(), expected), 0.5f);
  EXPECT_NEAR(seal->ScreenPixelRect().width, 100, 0.01f);

  // The point is exactly 10 away along z when it is moved onto the axis, and 10.01 is out of range.
  app.Find("Seal")->SetPosition({0, 0, 10});
  app.StepSeconds(0.2);
  EXPECT_TRUE(seal->Visibility());
  app.Find("Seal")->SetPosition({0, 0, 10.01f});
  // A single frame is enough to flip the visibility, while the object stays active until its fade
  // has run. Stepping further here would miss that state between the two.
  app.Step();
  EXPECT_FALSE(seal->Visibility());
  EXPECT_TRUE(ItemOf("Seal").IsActiveSelf());  // Fading out.
  app.StepSeconds(0.2);
  EXPECT_FALSE(ItemOf("Seal").IsActiveSelf());
  EXPECT_FALSE(app.Find("Seen")->IsActiveSelf());

  app.Find("Seal")->SetPosition({0, 0, -5});
  app.StepSeconds(0.2);
  EXPECT_FALSE(seal->Visibility());
  // The result stays at 0.5 instead of being scaled to the pixel position (640, 360), so code that
  // reads the position has to check the visibility first.
  EXPECT_EQ(seal->TargetScreenPixelPosition(), Vec2(0.5f, 0.5f));  // The raw viewport pair, mirrored.
}

TEST_F(PointsOfInterest, AStreamingCameraNeverPlacesTheItems) {
  Load(Overlay("Seal", {0, 0, 10}), R"(, {"name": "Stream", "tag": "StreamCamera", "components": {"Camera": {}}})");
  app.StepSeconds(0.2);
  ASSERT_TRUE(Find("Seal")->Visibility());
  // An empty mask takes the ordinary camera out of use. The tagged camera is still there with
  // default settings, so if it counted as a replacement the overlay would remain visible.
  app.Find<Camera>("Camera")->cullingMask = 0;
  app.StepSeconds(0.3);
  EXPECT_FALSE(Find("Seal")->Visibility());
}

TEST_F(PointsOfInterest, AnItemLeavesWithItsTargetWhetherSwitchedOffOrDestroyed) {
  // Overlay and target stand at different places so that the projection tells which one is
  // followed: the part falls on about (764.7, 422.4), the overlay itself on (515.3, 360).
  Load(Overlay("Seal", {-2, 0, 10}, R"(, "targetTransform": "#Part")"),
       R"(, {"name": "Part", "position": [2, 1, 10]})");
  const Ref<PointOfInterestOverlay2> seal = Find("Seal");
  app.StepSeconds(0.2);
  ASSERT_TRUE(seal->Visibility());
  EXPECT_LT(glm::distance(seal->TargetScreenPixelPosition(), PixelsOf({2, 1, 10})), 0.5f);
  app.Find("Part")->SetActive(false);
  app.Step();
  EXPECT_FALSE(seal->Visibility());
  app.Find("Part")->SetActive(true);
  app.Step();
  EXPECT_TRUE(seal->Visibility());
  // A destroyed part takes its label along rather than leave it at the overlay's own place.
  app.Find("Part")->Destroy();
  app.StepSeconds(0.2);
  EXPECT_FALSE(seal->Visibility());
  EXPECT_FALSE(ItemOf("Seal").IsActiveSelf());
  // Enabling again must not make the overlay take its own object as the target, as one does that
  // was never given a target. The lost part has to stay lost.
  seal->SetEnabled(false);
  seal->SetEnabled(true);
  app.StepSeconds(0.2);
  EXPECT_FALSE(seal->Visibility());
}

TEST_F(PointsOfInterest, AnItemAtRestFollowsWhenTheCameraTheScreenOrThePointChanges) {
  Load(Overlay("Seal", {2, 1, 10}));
  const Ref<PointOfInterestOverlay2> seal = Find("Seal");
  app.StepSeconds(0.2);
  // The fade is over and nothing has moved for several frames, so an item that is updated just on
  // known changes would be caught standing still in the steps below.
  app.Step(5);  // At rest.
  const auto expectOn = [&](Vec2 expected, const char* after) {
    EXPECT_LT(glm::distance(seal->ScreenPixelRect().Center(), expected), 0.5f) << after;
  };
  expectOn(PixelsOf({2, 1, 10}), "at rest");
  // A camera's settings are plain fields that nothing announces.
  app.Find<Camera>("Camera")->fieldOfView = 90;
  app.Step();
  expectOn(Vec2(640, 360) + Vec2(2, 1) * 36.0f, "a wider view");  // 360 / (10 * tan 45)
  // PixelsOf assumes 60 degrees, so the view is set back before it is used again. Raising the
  // camera by 1 then puts the point, at height 1, level with it: y becomes 360.
  app.Find<Camera>("Camera")->fieldOfView = 60;
  app.Find("Camera")->SetPosition({0, 1, 0});
  app.Step();
  expectOn(PixelsOf({2, 0, 10}), "the camera raised");
  app.Find("Seal")->SetPosition({-1, 1, 10});
  app.Step();
  expectOn(PixelsOf({-1, 0, 10}), "the point moved");
  Slot<Screen>().SetSize({640, 360});
  // The resize is given two frames where the other changes get one. At half the height a unit is
  // 180 / 5.7735 = 31.2 pixels, which puts the point at about (288.8, 180).
  app.Step(2);
  expectOn(Vec2(320, 180) + Vec2(-1, 0) * (180 / (10 * 0.57735f)), "a smaller screen");
}

TEST_F(PointsOfInterest, ThePointIsProjectedFromTheOverlaysOwnPlaceAtOnce) {
  // Loaded directly and without stepping a frame, so no item exists yet. The position must
  // therefore come from a projection made on request, and the target from the overlay's own
  // object.
  app.Load(R"([{"name": "Camera", "components": {"Camera": {}}}, {"name": "Seal", "position": [1, 0, 10],
    "components": {"PointOfInterestOverlay2": {"poiPrefabs": "@tag"}}}])");
  const Ref<PointOfInterestOverlay2> seal = Find("Seal");
  EXPECT_FALSE(seal->PoiObject());
  EXPECT_LT(glm::distance(seal->TargetScreenPixelPosition(), PixelsOf({1, 0, 10})), 0.5f);
  EXPECT_EQ(seal->targetTransform->name, "Seal");
}

TEST_F(PointsOfInterest, AColliderOnTheWayToThePointHidesItsOverlay) {
  // Both boxes stand halfway between the camera and a point: the wall at (0, 0, 5) before
  // "Behind", the glass at (1, 0, 5) before "Ghostly". Mask 1 admits layer 0 alone, so the glass
  // on layer 3 does not block. The ray to "Ghostly" is about 1 to the right at the wall's depth
  // and passes the wall, which ends at 0.5.
  Load(Overlay("Behind", {0, 0, 10}, R"(, "raycastTargetVisibility": true, "raycastMask": 1)") + "," +
           Overlay("Ghostly", {2, 0, 10}, R"(, "raycastTargetVisibility": true, "raycastMask": 1)"),
       R"(, {"name": "Wall", "position": [0, 0, 5], "components": {"BoxCollider": {"size": [1, 1, 1]}}},
          {"name": "Glass", "layer": 3, "position": [1, 0, 5], "components": {"BoxCollider": {"size": [1, 1, 1]}}})");
  app.StepSeconds(0.2);
  EXPECT_FALSE(Find("Behind")->Visibility());
  EXPECT_TRUE(Find("Ghostly")->Visibility());
  app.Find("Wall")->SetActive(false);
  app.StepSeconds(0.2);
  EXPECT_TRUE(Find("Behind")->Visibility());
}

TEST_F(PointsOfInterest, AnItemGivesWayToAPointerAtTheEdgeOnlyWhileThePointerShows) {
  // The hub of the points to the left stands in the middle of the screen, where the item of "Under" is; pointers of
  // points in view go to a transparent one.
  app.Write("pointer.template.json", R"({"name": "Pointer", "components": {"Rectangle": {}, "PoiHubItemUi": {}}})");
  // "Beyond" lies far out to the left, so its pointer goes to the 200 x 40 hub around (640, 360),
  // right over the item of "Under". "Clear" falls on about (328, 547), away from the hub, and
  // shows that dimming is decided per item.
  Load(
      Overlay("Under", {0, 0, 10}) + "," + Overlay("Clear", {-5, 3, 10}),
      R"(, {"name": "Edges", "components": {"Canvas": {"sortingOrder": 1}, "PoiHubManager": {"pointerPrefab": "@pointer",
               "pointerDefaultParent": "#InView", "cameras": ["#Camera"]}},
             "children": [
               {"name": "InView", "components": {"Rectangle": {}, "CanvasGroup": {"alpha": 0},
                                                 "PoiHubParentUi": {"parentTr": ".", "screenPosition": "NONE"}}},
               {"name": "Left", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [200, 40]},
                                               "PoiHubParentUi": {"parentTr": "./Pointers", "screenPosition": "LEFT"}},
                "children": [{"name": "Pointers", "components": {"Rectangle": {}}}]}]},
           {"name": "Beyond", "position": [-100, 0, 10], "components": {"PoiHubItem": {"title": "Beyond"}}})");
  app.StepSeconds(0.5);
  EXPECT_TRUE(Find("Under")->Hidden());
  EXPECT_FLOAT_EQ(Alpha("Under"), 0.2f);
  EXPECT_FLOAT_EQ(Alpha("Clear"), 1);

  // Now the point is in view, at about (640, 173). Its pointer moves to the hub with alpha 0, and
  // the item in the middle no longer has to give way.
  app.Find("Beyond")->SetPosition({0, -3, 10});
  app.StepSeconds(0.5);
  EXPECT_FALSE(Find("Under")->Hidden());
  EXPECT_FLOAT_EQ(Alpha("Under"), 1);
}

TEST_F(PointsOfInterest, DisablingInMidFadeFadesOutAndTheItemGoesWithItsOverlay) {
  Load(Overlay("Seal", {0, 0, 5}));
  // Few enough frames that the fade in is still running; the check for an alpha below 1 confirms
  // it. Disabling must then turn the fade round instead of letting it finish.
  app.Step(2);
  EXPECT_TRUE(ItemOf("Seal").IsActiveSelf());
  EXPECT_LT(Alpha("Seal"), 1);
  Find("Seal")->SetEnabled(false);
  app.StepSeconds(0.2);
  EXPECT_FALSE(ItemOf("Seal").IsActiveSelf());
  EXPECT_EQ(Alpha("Seal"), 0);
  EXPECT_TRUE(PointOfInterestOverlay2Manager::Instance()->Registered().empty());
  // The item hangs under "Layer", not under the overlay, so it does not disappear through
  // parentage. The overlay has to take it along itself.
  app.Find("Seal")->Destroy();
  app.Step();
  EXPECT_FALSE(app.Find("Layer")->FindChild("Tag_Seal"));
}

TEST_F(PointsOfInterest, NearerItemsCoverFartherOnesWhichDimUntilTheyAreClear) {
  // A, nearest, covers B; B covers C, which stays clear of A. D stands alone.
  Load(Overlay("A", {0, 0, 10}) + "," + Overlay("B", {1.925f, 0, 20}) + "," + Overlay("C", {5.77f, 0, 30}) + "," +
       Overlay("D", {-5, 3, 10}));
  app.StepSeconds(0.3);
  EXPECT_FLOAT_EQ(Alpha("A"), 1);
  EXPECT_FLOAT_EQ(Alpha("B"), 0.2f);
  EXPECT_FLOAT_EQ(Alpha("C"), 1);
  EXPECT_FLOAT_EQ(Alpha("D"), 1);
  EXPECT_TRUE(Find("B")->Hidden());
  // Later siblings are drawn over earlier ones, so the nearest item needs the highest index.
  EXPECT_GT(ItemOf("A").SiblingIndex(), ItemOf("B").SiblingIndex());
  EXPECT_GT(ItemOf("A").SiblingIndex(), ItemOf("C").SiblingIndex());

  // B moves up to about y = 516 and is clear of the rest, so it must brighten again without being
  // told.
  app.Find("B")->SetPosition({0, 5, 20});
  app.StepSeconds(0.3);
  EXPECT_FLOAT_EQ(Alpha("B"), 1);
  EXPECT_FALSE(Find("B")->Hidden());
  Find("D")->SetHidden(false);
  // Hidden means dimmed behind something while still visible. An overlay that is not visible
  // refuses that state, which is why the flag stays false here.
  Find("A")->SetVisibility(false);
  Find("A")->SetHidden(true);
  EXPECT_FALSE(Find("A")->Hidden());
}

TEST_F(PointsOfInterest, AnAutoLaidOutItemSettlesBesideItsPoint) {
  Load(Overlay("Seal", {0, 0, 10}, R"(, "autoLayoutView": true)"));
  const Ref<PointOfInterestOverlay2> seal = Find("Seal");
  // The layout works over many frames, so it gets 120 to come to rest. The checks compare
  // distances and leave open in which direction the item settles.
  app.Step(120);
  // Alone, it is its own centroid: pulled to 100 + 107.7 (clearance and diagonal) and pushed 50 further.
  const float diagonal = glm::length(Vec2(100, 40));
  EXPECT_NEAR(glm::distance(seal->ScreenPixelRect().Center(), Vec2(640, 360)), 100 + diagonal + 50, 0.5f);
  EXPECT_NEAR(glm::length(seal->CurrentAutoLayoutOffset()), 100 + diagonal + 50, 0.5f);
  // The leader line runs from the item's middle to the point.
  EXPECT_NEAR(app.Find<UIRectLine>("Tag_Seal/Line")->localDeltaX, 100 + diagonal + 50, 0.5f);
}

TEST_F(PointsOfInterest, AForceBetweenReversedBoundsStopsAtTheLowerOne) {
  // Behind the camera the item is never placed: its rectangle is a point at the origin, 5 pixels from (3, 4). A
  // negative cluster clearance gives the push from the centroid such bounds.
  Load(Overlay("Seal", {0, 0, -10}));
  // The direction from the origin to (3, 4) is (0.6, 0.8), and a force of 10 along it gives (6,
  // 8). The bounds arrive as 10 and -10, so the lower one has to be applied last; the other order
  // would end at -10 and yield (-6, -8).
  EXPECT_EQ(Find("Seal")->GetForceToward({3, 4}, 0, 10, -10), Vec2(6, 8));
}

TEST_F(PointsOfInterest, HooksPushAnItemAndTakeItOffTheManagerAndBackOn) {
  Load(Overlay("Seal", {0, 0, 10}, R"(, "autoLayoutView": true)"));
  const Ref<PointOfInterestOverlay2> seal = Find("Seal");
  // The layout may already have moved the item during loading, so the test measures the
  // difference. No frame is stepped before the second reading, which leaves the call as the sole
  // cause of the change.
  const Vec2 before = seal->CurrentAutoLayoutOffset();
  const AnyValue push[] = {Vec2(20, 0)};
  ASSERT_TRUE(Call(*seal, "AddForce", push, SpareArguments::Refuse));
  EXPECT_NEAR(seal->CurrentAutoLayoutOffset().x - before.x, 10, 1e-4f) << "Half of the force, by default";

  const Ref<PointOfInterestOverlay2Manager> manager = PointOfInterestOverlay2Manager::Instance();
  // The argument is passed as a reference to the base type, so the manager's hooks have to
  // recognise the overlay behind it.
  const AnyValue overlay[] = {Ref<Object>(seal.Get())};
  ASSERT_TRUE(Call(*manager, "UnRegister", overlay, SpareArguments::Refuse));
  EXPECT_THAT(manager->Registered(), testing::IsEmpty());
  ASSERT_TRUE(Call(*manager, "Register", overlay, SpareArguments::Refuse));
  EXPECT_THAT(manager->Registered(), ElementsAre(seal));
}

TEST_F(PointsOfInterest, AClickSelectsOneOverlayOfAGroupAndABindingFollowsBothWays) {
  // The fields of B close the overlay component and open a PoiBooleanBinding on the same object,
  // whose brace the Overlay helper supplies. Both overlays share the group on "Screen", so turning
  // one on turns the other off.
  Load(Overlay("A", {-2, 0, 10}, R"(, "poiToggleGroup": "#Screen", "autoOffStateOnDisable": true)") + "," +
       Overlay("B", {2, 0, 10}, R"(, "poiToggleGroup": "#Screen"}, "PoiBooleanBinding": {"bindedValue": "@#picked")"));
  app.StepSeconds(0.3);
  const Ref<BooleanVariable> picked = app.Find<PoiBooleanBinding>("B")->bindedValue;
  user.Click(Ref<SceneObject>(&ItemOf("B")));
  EXPECT_TRUE(Find("B")->PoiObjectState());
  EXPECT_TRUE(picked->Value());
  user.Click(Ref<SceneObject>(&ItemOf("A")));
  EXPECT_TRUE(Find("A")->PoiObjectState());
  EXPECT_FALSE(Find("B")->PoiObjectState());
  EXPECT_FALSE(picked->Value());
  // The opposite direction: writing the variable selects B, and the group then takes the selection
  // from A just as a click would.
  picked->SetValue(true);
  EXPECT_TRUE(Find("B")->PoiObjectState());
  EXPECT_FALSE(Find("A")->PoiObjectState());
  // A was given "autoOffStateOnDisable", so disabling it clears its state.
  Find("A")->SetPoiObjectState(true);
  Find("A")->SetEnabled(false);
  EXPECT_FALSE(Find("A")->PoiObjectState());
}

TEST_F(PointsOfInterest, AnOverlayHasItsItemFromTheEndOfItsFirstFrameAndDropsAStateWrittenBefore) {
  // Being disabled from the start, the overlay has no item even after the frames that loading
  // steps, which makes the moment of its creation observable.
  LoadWithWitness("A", {0, 0, 10}, "onPoiToggleClick", "Picked", R"(, "enabled": false)");
  const Ref<PointOfInterestOverlay2> overlay = Find("A");
  EXPECT_FALSE(overlay->Item());
  overlay->SetEnabled(true);
  EXPECT_FALSE(overlay->Item());
  // The state lives in the item's toggle, so a write without an item has nowhere to go. It is not
  // kept for later either: after the next frame the state is still off and the event was not
  // raised.
  overlay->SetPoiObjectState(true);
  EXPECT_FALSE(overlay->PoiObjectState());
  app.Step();
  ASSERT_TRUE(overlay->Item());
  EXPECT_FALSE(overlay->PoiObjectState());
  EXPECT_FALSE(app.Find("Picked")->IsActiveSelf());
  overlay->SetPoiObjectState(true);
  EXPECT_TRUE(overlay->PoiObjectState());
  EXPECT_TRUE(app.Find("Picked")->IsActiveSelf()) << "The toggle tells of the change as of a click";
}

TEST_F(PointsOfInterest, ABindingWithoutAnOverlayStaysQuiet) {
  // The binding sits on an object without an overlay. A change of its variable must neither log an
  // error nor be undone.
  Load(R"({"name": "Lone", "components": {"PoiBooleanBinding": {"bindedValue": "@#picked"}}})");
  const Ref<BooleanVariable> picked = app.Find<PoiBooleanBinding>("Lone")->bindedValue;
  picked->SetValue(true);
  app.Step();
  EXPECT_TRUE(picked->Value());
  EXPECT_TRUE(app.log.TakeErrors().empty());
}

TEST_F(PointsOfInterest, WithoutAGroupTheToggleStillCarriesTheState) {
  LoadWithWitness("A", {0, 0, 10}, "onPoiToggleClick", "Picked");
  app.StepSeconds(0.3);
  user.Click(Ref<SceneObject>(&ItemOf("A")));
  EXPECT_TRUE(Find("A")->PoiObjectState());
  EXPECT_TRUE(app.Find("Picked")->IsActiveSelf());
  // Setting the state from code raises the event as well, this time with false, which switches the
  // witness off again.
  Find("A")->SetPoiObjectState(false);
  EXPECT_FALSE(app.Find("Picked")->IsActiveSelf());
}

TEST_F(PointsOfInterest, TheSameStateAgainRaisesNothingAndATextLeftEmptyHidesItsLabel) {
  Load(Overlay("A", {0, 0, 10}, R"(, "poiToggleGroup": "#Screen")"));
  app.StepSeconds(0.3);
  const Ref<PointOfInterestOverlay2> a = Find("A");
  std::vector<bool> clicks;
  a->onPoiToggleClick.Add(a.Get(), [&](bool on) { clicks.push_back(on); });
  // The state is already off, so this raises nothing; the next call raises true, and the repeated
  // one is silent again. That leaves a single entry in the list.
  a->SetPoiObjectState(false);
  a->SetPoiObjectState(true);
  a->SetPoiObjectState(true);
  EXPECT_THAT(clicks, ElementsAre(true));

  // Removing "_Mesh" leaves nothing, so the label's object is switched off. A text with something
  // left, "Seal" from "Seal_Mesh", has to switch it on again.
  a->Item()->SetPoiText("_Mesh");
  EXPECT_EQ(app.Find<Label>("Tag_A/Text")->Text(), "");
  EXPECT_FALSE(app.Find("Tag_A/Text")->IsActiveSelf());
  a->Item()->SetPoiText("Seal_Mesh");
  EXPECT_TRUE(app.Find("Tag_A/Text")->IsActiveSelf());
}

TEST_F(PointsOfInterest, AnItemWithoutToggleWarnsWhenGivenAGroup) {
  // This template has no Toggle, so a group has nothing to connect to. The warning names the item,
  // which is called after the template and the overlay: "Bare" and "A" make "Bare_A".
  app.Write("bare.template.json", R"({"name": "Bare", "components": {"Rectangle": {}, "CanvasGroup": {},
    "PointOfInterestOverlay2item": {"mCanvas": "."}}})");
  Load(R"({"name": "A", "position": [0, 0, 10], "components": {"PointOfInterestOverlay2": {"poiPrefabs": "@bare",
    "mPoiCanvasParent": "#Layer", "poiToggleGroup": "#Screen"}}})");
  EXPECT_TRUE(app.log.Contains("No toggle group found for poi Bare_A"));
  EXPECT_FALSE(Find("A")->PoiObjectState());
}

TEST_F(PointsOfInterest, AnOverlayWithoutItemTemplateSaysSoAndShowsNothing) {
  Load(
      R"({"name": "A", "position": [0, 0, 10], "components": {"PointOfInterestOverlay2": {"mPoiCanvasParent": "#Layer"}}})");
  app.StepSeconds(0.3);
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("A has no item template"));
  EXPECT_FALSE(Find("A")->PoiObject());
  EXPECT_TRUE(app.Find("Layer")->Children().empty());
  // Without a template no item ever comes, so the state cannot be set even after many frames.
  Find("A")->SetPoiObjectState(true);
  EXPECT_FALSE(Find("A")->PoiObjectState());
}

TEST_F(PointsOfInterest, AnItemKeptInItsParentShowsOnlyWhileItFitsThere) {
  // Laid out 100 wide about its point: a pill on its left 40 wide, and a body as wide as the item.
  for (const char* part : {"Face", "Body"}) {
    // The rectangle starts with width 0 and gets its 100 from the layout. The right margin of 60
    // leaves "Face" the 40 pixels on the left, and mFitPart names the part that has to fit.
    app.Write(fmt::format("fit_{}.template.json", part), fmt::format(R"({{"name": "Fit", "components": {{
        "Rectangle": {{"pin": "MiddleCenter", "size": [0, 40]}}, "CanvasGroup": {{}}, "RowGroup": {{}},
        "SizeFitter": {{"horizontal": "Preferred"}},
        "PointOfInterestOverlay2item": {{"mCanvas": ".", "mFitPart": "./{}"}}}},
      "children": [{{"name": "Face", "components": {{"Rectangle": {{"margins": [0, 0, 60, 0]}},
                                                   "LayoutElement": {{"ignoreLayout": true}}}}}},
                   {{"name": "Body", "components": {{"Rectangle": {{}}, "LayoutElement": {{"preferredWidth": 100}}}}}}]}})",
                                                                     part));
  }
  const auto kept = [](std::string_view name, Vec3 at, std::string_view part) {
    return fmt::format(R"({{"name": "{}", "position": [{}, {}, {}], "components": {{"PointOfInterestOverlay2": {{
      "poiPrefabs": "@fit_{}", "mPoiCanvasParent": "#Layer", "keepItemInParent": true}}}}}})",
                       name, at.x, at.y, at.z, part);
  };
  // 9.8 along x at 10 away lies 611 pixels right of the middle: the item would reach 21 past the right edge.
  Load(kept("Inside", {0, 0, 10}, "Body") + ", " + kept("Across", {9.8f, 0, 10}, "Body") + ", " +
       kept("Pill", {9.8f, -2, 10}, "Face") + ", " + Overlay("Loose", {9.8f, 2, 10}));
  // Looked at frame by frame, since a check at the end would miss a short flash. Before the layout
  // gives it a width, the item is 0 wide at pixel 1251 and would pass for fitting.
  float brightest = 0;
  for (int frame = 0; frame < 20; ++frame) {
    app.Step();
    brightest = std::max(brightest, Alpha("Across"));
  }
  EXPECT_EQ(brightest, 0) << "an item that never fitted flashed up";
  EXPECT_FALSE(Find("Across")->Visibility());
  EXPECT_FALSE(ItemOf("Across").IsActiveSelf());
  for (const char* shown : {"Inside", "Loose", "Pill"}) {
    EXPECT_TRUE(Find(shown)->Visibility()) << shown;
    EXPECT_FLOAT_EQ(Alpha(shown), 1) << shown;
  }
  // Moved in, it shows; moved out past the edge again, it fades out.
  app.Find("Across")->SetPosition({8, 0, 10});
  app.StepSeconds(0.3);
  EXPECT_TRUE(Find("Across")->Visibility());
  EXPECT_FLOAT_EQ(Alpha("Across"), 1);
  app.Find("Across")->SetPosition({9.8f, 0, 10});
  app.StepSeconds(0.3);
  EXPECT_FALSE(Find("Across")->Visibility());
  EXPECT_EQ(Alpha("Across"), 0);
}

TEST_F(PointsOfInterest, ASimpleOverlayMovesItsObjectAndCountsTheLeftEdgeIn) {
  // The offset moves the left limit to pixel 640, exactly where the point falls, and the point
  // still counts as inside. At x = -0.01 it falls on about 639.4 and is out.
  const Ref<PointOfInterestOverlay> marker = Marker(R"("screenPixelVisibilityOffset": {"left": 640})", {0, 0, 10});
  app.StepSeconds(0.2);
  EXPECT_TRUE(marker->Visibility());
  EXPECT_NEAR(app.Find("Holder/Badge")->Position().x, 640, 0.5f);
  app.Find("Point")->SetPosition({-0.01f, 0, 10});
  app.Step();
  EXPECT_FALSE(marker->Visibility());
}

TEST_F(PointsOfInterest, ASimpleOverlayOnTheRightEdgeIsOutside) {
  // The mirrored case: the right limit is 1280 - 640 = 640, and a point exactly on it is outside.
  // Moving it 0.6 pixels to the left brings it in. The visible range thus includes its left end
  // and excludes its right one.
  const Ref<PointOfInterestOverlay> marker = Marker(R"("screenPixelVisibilityOffset": {"right": 640})", {0, 0, 10});
  app.StepSeconds(0.2);
  EXPECT_FALSE(marker->Visibility());
  app.Find("Point")->SetPosition({-0.01f, 0, 10});
  app.StepSeconds(0.2);
  EXPECT_TRUE(marker->Visibility());
}

TEST_F(PointsOfInterest, ASimpleOverlaySwitchedOffAsItShowsEndsHidden) {
  // The point starts behind the camera, so the marker is still hidden when the listener is added
  // and the first change can be observed.
  const Ref<PointOfInterestOverlay> marker = Marker(R"("fadeTime": 0.1)", {0, 0, -10});
  Object listener;
  std::string told;
  marker->onChange.Add(&listener, [&](bool shown) {
    // The word is appended before the marker is disabled, because disabling raises the event again
    // from inside this call. In the other order the nested "hidden" would be recorded first.
    told += shown ? "shown " : "hidden ";
    if (shown) marker->SetEnabled(false);
  });
  app.Find("Point")->SetPosition({0, 0, 10});
  app.StepSeconds(0.5);
  EXPECT_EQ(told, "shown hidden ");
  EXPECT_FALSE(marker->Visibility());
  // The fade in that was starting when the listener switched the marker off must not carry on and
  // leave the badge showing.
  EXPECT_EQ(app.Find<CanvasGroup>("Holder/Badge")->Alpha(), 0);
}

// Runs the generator on a small model. Its first item is left without a target on purpose, so the
// item under test has index 1 and every load also shows that an unusable item does not stop the
// next one.
class OverlayGenerator : public PointsOfInterest {
 protected:
  /// Parts A {A1, A2} and B_Mesh under "Model"; the generator's one item takes `fields`.
  void Load(std::string_view fields) {
    // This Load hides the inherited one, hence the qualified call. The added fields need a leading
    // comma. The prototype is inactive and serves as the source of the copies.
    PointsOfInterest::Load(fmt::format(R"({{"name": "Model", "position": [0, 0, 10], "children": [
        {{"name": "A", "children": [{{"name": "A1"}}, {{"name": "A2"}}]}}, {{"name": "B_Mesh", "position": [1, 0, 0]}}]}},
      {{"name": "Prototype", "active": false, "components": {{"PointOfInterestOverlay2": {{"poiPrefabs": "@tag",
        "mPoiCanvasParent": "#Layer", "useLocalisation": false, "poiToggleGroup": "#Screen"}}}}}},
      {{"name": "Labels", "components": {{"InfoPoiHelperBehaviour": {{"mItems": [{{}}, {{"target": "#Model",
        "prefabModel": "#Prototype", "mState": "@#shown", "mValue": "@#chosen", "filterByLocalization": false{}}}]}}}}}})",
                                       fields));
    // The item without a target logs an error on each load; it is taken out here so that it does
    // not mix with what a test checks later.
    app.log.TakeErrors();
  }
  // Lists each generated overlay as name=term in the order of the dictionary, so the comparisons
  // also cover the order in which parts are handled.
  std::vector<std::string> Made() {
    std::vector<std::string> names;
    for (const auto& [overlay, term] : app.Find<InfoPoiHelperBehaviour>("Labels")->mItems[1].mDict) {
      names.push_back(overlay->Name() + "=" + term);
    }
    return names;
  }
};

TEST_F(OverlayGenerator, LabelsThePartsDeepestFirstUnderRewrittenNames) {
  // Each modifier starts from the part's own name. For "B_Mesh" the value becomes "Part/" + "B
  // Mesh", the name "B_Mesh_Poi" and the text "B". The replacement with an empty mOld is skipped;
  // no "x" appears in the results.
  Load(R"(, "useRecursive": true,
    "valueModifier": {"prefix": "Part/", "replaceBy": [{"mOld": "_", "mNew": " "}, {"mOld": "", "mNew": "x"}]},
    "nameModifier": {"suffix": "_Poi"}, "textModifier": {"replaceBy": {"mOld": "_Mesh", "mNew": ""}})");
  EXPECT_THAT(Made(), ElementsAre("A1_Poi=Part/A1", "A2_Poi=Part/A2", "A_Poi=Part/A", "B_Mesh_Poi=Part/B Mesh"));
  EXPECT_EQ(app.Find<PointOfInterestOverlay2>("B_Mesh_Poi")->poiText, "B");
  EXPECT_EQ(app.Find("B_Mesh_Poi")->Parent()->name, "B_Mesh");
  // The copy sits at the origin of its part: the model's (0, 0, 10) plus the part's (1, 0, 0).
  EXPECT_EQ(app.Find("B_Mesh_Poi")->Position(), Vec3(1, 0, 10));
}

TEST_F(OverlayGenerator, FiltersByPatternEitherWay) {
  // Without "useRecursive" just the direct children of the target are looked at, so A1 and A2 are
  // absent although the pattern would match them.
  Load(R"(, "regexFilter": "^A")");
  EXPECT_THAT(Made(), ElementsAre("A=A"));
  app.Restart();
  Load(R"(, "regexFilter": "^A", "inverseRegFilter": true)");
  EXPECT_THAT(Made(), ElementsAre("B_Mesh=B_Mesh"));
}

TEST_F(OverlayGenerator, AnInvalidPatternAMissingTargetOrAMissingOverlayIsLoggedAndMakesNothing) {
  // Three items that can make nothing, each for its own reason: no target, a pattern that does not
  // parse, and no overlay to copy. The errors of all three are expected, so one failing item must
  // not keep the next from being handled.
  PointsOfInterest::Load(R"({"name": "Model", "children": [{"name": "A"}]},
    {"name": "Labels", "components": {"InfoPoiHelperBehaviour": {"mItems": [{"mState": "@#picked"},
      {"target": "#Model", "filterByLocalization": false, "regexFilter": "(unclosed"},
      {"target": "#Model", "filterByLocalization": false}]}}})");
  const std::string errors = app.log.TakeErrors();
  EXPECT_THAT(errors, testing::HasSubstr("La target est nulle..."));
  EXPECT_THAT(errors, testing::HasSubstr("(unclosed"));
  EXPECT_THAT(errors, testing::HasSubstr("The points of interest on Model have no overlay to copy"));
  EXPECT_TRUE(app.Find<InfoPoiHelperBehaviour>("Labels")->mItems[1].mDict.empty());
  EXPECT_TRUE(app.Find<InfoPoiHelperBehaviour>("Labels")->mItems[2].mDict.empty());
  // The item without target was left out of everything, its switch too.
  app.Find<InfoPoiHelperBehaviour>("Labels")->mItems[0].mState->SetValue(true);
  EXPECT_EQ(app.log.TakeErrors(), "");
}

TEST_F(OverlayGenerator, ASharedSwitchShowsThemAllAndTheSelectionIsNamed) {
  // The switch "shown" defaults to true, so the labels appear without being turned on. A copy
  // takes the name of its part and hangs under it, which gives paths such as "A/A".
  Load("");
  const auto& item = app.Find<InfoPoiHelperBehaviour>("Labels")->mItems[1];
  app.StepSeconds(0.3);
  ASSERT_TRUE(Find("A/A")->Visibility());
  user.Click(Ref<SceneObject>(&ItemOf("B_Mesh/B_Mesh")));
  EXPECT_EQ(item.mValue->Value(), "B_Mesh");
  user.Click(Ref<SceneObject>(&ItemOf("A/A")));
  EXPECT_EQ(item.mValue->Value(), "A");
  // The group allows switching off, so a second click on the selected label clears the selection
  // and the variable becomes empty.
  user.Click(Ref<SceneObject>(&ItemOf("A/A")));
  EXPECT_EQ(item.mValue->Value(), "");

  item.mState->SetValue(false);
  EXPECT_FALSE(app.Find("A/A")->IsActiveSelf());
  EXPECT_FALSE(app.Find("B_Mesh/B_Mesh")->IsActiveSelf());
  // While the generator is disabled the switch is not followed; enabling it applies the switch again.
  app.Find<InfoPoiHelperBehaviour>("Labels")->SetEnabled(false);
  item.mState->SetValue(true);
  EXPECT_FALSE(app.Find("A/A")->IsActiveSelf());
  app.Find<InfoPoiHelperBehaviour>("Labels")->SetEnabled(true);
  app.Step(3);
  EXPECT_TRUE(app.Find("A/A")->IsActiveSelf());
  // Enabling the generator again reuses the overlays it has made; a second set would raise the
  // count above the two parts A and B_Mesh.
  EXPECT_EQ(item.mDict.size(), 2u);
}

}  // namespace
}  // namespace veltora
