/*
 * Loads small scenes of parts and checks the helpers that act on them, largely by clicking,
 * stepping frames and reading the result back. In the PartPoints tests a helper puts overlays on
 * parts that have a translated term; a click on an overlay's tag writes the part's text, with its
 * torque if there is one, into a string variable and makes the part current. Two sets of parts
 * share one visibility switch and one toggle group but have a text variable each. The remaining
 * tests cover name modifiers, hinges and small toggle, text and highlight helpers, with the
 * expected angles worked out from limits and easing.
 */
#include <gmock/gmock.h>

#include "engine/scene/scene_object.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/controls/toggle.h"
#include "shop/database/shop_manager.h"
#include "shop/points/part_helpers.h"
#include "shop/points/poi_helper.h"
#include "support/test_app.h"
#include "support/test_user.h"
#include "viewer/looks/highlights.h"
#include "viewer/points/poi_overlay.h"

namespace veltora {
namespace {

using testing::ElementsAre;
using testing::FloatNear;
using Item = BrenmarPoiHelperBehaviour::BrenmarPoiHelperBehaviourItem;

// The tag that is copied for an overlay. Its toggle calls OnClicked on its own object, which is
// how a click on the screen reaches the overlay item.
constexpr char kTag[] = R"({"name": "Tag", "components": {
    "Rectangle": {"pin": "MiddleCenter", "size": [100, 40]}, "CanvasGroup": {}, "Image": {},
    "Toggle": {"onValueChanged": {"target": ".", "call": "OnClicked"}},
    "PointOfInterestOverlay2item": {"mCanvas": ".", "mPoiText": "./Text", "localizeText": false}},
  "children": [{"name": "Text", "components": {"Rectangle": {}, "Label": {}}}]})";

/// Parts under "Motor": Cover (with Screw inside) and Fan, and a Lamp under "Light" for a second set. Cover has torque
/// data under the code 12-345-6; "PART/Fan" has a text but Screw's term has none.
constexpr char kTerms[] = R"({"type": "TermSource", "languages": [["English", "en"], ["Français", "fr"]],
  "terms": {"PART/Cover": ["Cover", "Capot"], "PART/Fan": ["Fan", "Ventilateur"], "PART/Lamp": ["Lamp", "Lampe"],
            "PART/Screw": [""], "TORQUE/EXTRA_POI_INFO": ["Torque {value} Nm", "Couple {value} Nm"]}})";

// The first set searches recursively with a pattern and renames its overlays; the second has no
// name modifier, so Lamp's overlay is also called Lamp. Both use the "shown" switch. The torque
// asset is JSON inside a JSON string, keyed by codes without dashes. The toggle group allows
// switching off, so a second click can clear a choice.
constexpr char kScene[] = R"({"assets": {
    "shown": {"type": "BooleanVariable", "defaultValue": true},
    "chosen": {"type": "StringVariable"}, "lit": {"type": "StringVariable"},
    "torque": {"type": "TextAsset", "text": "{\"ref\": {\"123456\": {\"torque\": \"25\"}}}"}},
  "objects": [
  {"name": "Camera", "position": [0, 0, -10], "components": {"Camera": {}}},
  {"name": "Screen", "components": {"Canvas": {}, "ToggleGroup": {"allowSwitchOff": true}},
   "children": [{"name": "Layer", "components": {"Rectangle": {}}}]},
  {"name": "Prototype", "active": false, "components": {"PointOfInterestOverlay2": {"poiPrefabs": "@tag",
    "mPoiCanvasParent": "#Layer", "useLocalisation": false, "poiToggleGroup": "#Screen"}}},
  {"name": "Torque", "components": {"TorqueDataBehaviour": {"torqueJson": "@#torque"}}},
  {"name": "Motor", "children": [
    {"name": "Cover", "position": [-2, 0, 0], "components": {"TorqueDataCmp": {}, "ShopCode": {"Code": "12-345-6"}},
     "children": [{"name": "Screw"}]},
    {"name": "Fan", "position": [2, 0, 0]}, {"name": "Skip"}]},
  {"name": "Light", "children": [{"name": "Lamp", "position": [0, 2, 0]}]},
  {"name": "Points", "components": {"BrenmarPoiHelperBehaviour": {"mItems": [
    {"target": "/Motor", "useRecursive": true, "regexTest": "^(Cover|Fan|Screw)$", "prefabModel": "#Prototype",
     "mState": "@#shown", "mValue": "@#chosen", "valueModifier": {"prefix": "PART/"},
     "nameModifier": {"prefix": "Poi_"}, "textModifier": {"suffix": "!"}},
    {"target": "/Light", "prefabModel": "#Prototype", "mState": "@#shown", "mValue": "@#lit",
     "valueModifier": {"prefix": "PART/"}}]}}}]})";

class PartPoints : public testing::Test {
 protected:
  // The template, database and terms are written first because the scene needs them when it loads;
  // the four frames give the helper time to make its overlays.
  PartPoints() {
    app.Write("tag.template.json", kTag);
    app.Write("data/Database/BrenmarDb.json", "{}");
    app.Write("resources/terms.asset.json", kTerms);
    app.Load(kScene);
    app.Step(4);
    helper = app.Find<BrenmarPoiHelperBehaviour>("Points");
  }
  // Returns the second set's text for any name other than "chosen", so a mistyped name would go
  // unnoticed.
  std::string Text(std::string_view variable) {
    return helper->mItems.at(variable == "chosen" ? 0 : 1).mValue->Value();
  }
  // Clicks the tag on the screen layer that belongs to the overlay, not the part in the scene.
  void Click(std::string_view overlay) {
    user.Click(Ref<SceneObject>(&app.Find<PointOfInterestOverlay2>(overlay)->Item()->Owner()));
  }

  TestApp app;
  // Built from the app, so it has to be declared after it.
  TestUser user{app};
  Ref<BrenmarPoiHelperBehaviour> helper;
};

TEST_F(PartPoints, PartsWithATranslatedTermGetAnOverlayThatTheSwitchShows) {
  std::vector<std::string> made;
  for (const auto& [overlay, term] : helper->mItems.at(0).mDict) {
    made.push_back(overlay->Owner().name + "=" + term + "@" + overlay->Owner().Parent()->name);
  }
  // Screw fits the pattern but has no translation, and Skip does not fit the pattern, so two of
  // the four objects get an overlay. Each overlay hangs under its own part.
  EXPECT_THAT(made, ElementsAre("Poi_Cover=PART/Cover@Cover", "Poi_Fan=PART/Fan@Fan"));
  // The text modifier adds "!" to the overlay's label only; the text published on a click comes
  // without it.
  EXPECT_EQ(app.Find<PointOfInterestOverlay2>("Motor/Fan/Poi_Fan")->poiText, "Fan!");
  EXPECT_TRUE(app.Find("Motor/Fan/Poi_Fan")->IsActiveSelf());
  helper->mItems.at(0).mState->SetValue(false);
  EXPECT_FALSE(app.Find("Motor/Fan/Poi_Fan")->IsActiveSelf());
  // The lamp belongs to the other set, yet it goes too because both sets read the same switch.
  EXPECT_FALSE(app.Find("Light/Lamp/Lamp")->IsActiveSelf());
  // The tools see every part with a term record, whatever the pattern or the translation.
  std::vector<std::string> pairs;
  for (const auto& [part, term] : helper->ExtractData()) pairs.push_back(part->name + "=" + term);
  // Screw stands before Cover: a child is listed ahead of its parent.
  EXPECT_THAT(pairs, ElementsAre("Screw=PART/Screw", "Cover=PART/Cover", "Fan=PART/Fan", "Lamp=PART/Lamp"));
}

TEST_F(PartPoints, SwitchedOffTheOverlaysStayAsTheyAreAndSwitchedOnAgainTheyFollowTheSwitchFromTwoFramesOn) {
  const Ref<SceneObject> fan = app.Find("Motor/Fan/Poi_Fan");
  helper->SetEnabled(false);
  helper->mItems.at(0).mState->SetValue(false);
  // While the helper is off, a change of the switch must not touch the overlays.
  EXPECT_TRUE(fan->IsActiveSelf());
  helper->SetEnabled(true);  // made once: no second overlay
  EXPECT_EQ(helper->mItems.at(0).mDict.size(), 2u);
  EXPECT_EQ(app.Find("Motor/Fan")->Children().size(), 1u);
  // Enabling does not apply the missed change immediately; it shows after the frames stepped
  // below. From then on a change works at once, without a frame.
  EXPECT_TRUE(fan->IsActiveSelf());
  app.Step(3);
  EXPECT_FALSE(fan->IsActiveSelf());
  helper->mItems.at(0).mState->SetValue(true);
  EXPECT_TRUE(fan->IsActiveSelf());
}

TEST_F(PartPoints, ChoosingAPartPublishesItsTextWithItsTorqueAndMakesItCurrent) {
  app.StepSeconds(0.3);
  Click("Motor/Cover/Poi_Cover");
  // The translated term comes first, then on a new line the torque text with 25 put in for
  // {value}.
  EXPECT_EQ(Text("chosen"), "Cover\nTorque 25 Nm");
  EXPECT_EQ(Item::CurrentPoiGo(), app.Find("Motor/Cover"));
  Click("Motor/Fan/Poi_Fan");
  EXPECT_EQ(Text("chosen"), "Fan");
  // Another set writes its own text only, and takes over the current part.
  Click("Light/Lamp/Lamp");
  EXPECT_EQ(Text("lit"), "Lamp");
  EXPECT_EQ(Text("chosen"), "");
  EXPECT_EQ(Item::CurrentPoiGo(), app.Find("Light/Lamp"));
  // A second click on the chosen tag switches it off, which clears both the text and the current
  // part.
  Click("Light/Lamp/Lamp");
  EXPECT_EQ(Text("lit"), "");
  EXPECT_FALSE(Item::CurrentPoiGo());
}

TEST_F(PartPoints, TheTorqueIsFoundUnderTheCodeWithoutItsDashesAndAPartWithoutOneShowsItsTextAlone) {
  const Ref<TorqueDataBehaviour> torque = app.Find<TorqueDataBehaviour>("Torque");
  const Ref<ShopCode> code = app.Find<ShopCode>("Motor/Cover");
  struct Case {
    const char* code;
    std::optional<std::string> info;
  };
  // Dashes are dropped before the lookup wherever they stand, so "1-2345-6-" also becomes 123456.
  // "12-345-7" becomes 123457, which has no entry.
  for (const Case& test : {Case{"12-345-6", "Torque 25 Nm"}, Case{"1-2345-6-", "Torque 25 Nm"},
                           Case{"123456", "Torque 25 Nm"}, Case{"12-345-7", std::nullopt}, Case{"", std::nullopt}}) {
    code->SetCode(test.code);
    EXPECT_EQ(torque->GetTorqueInfo(nullptr, code), test.info) << test.code;
  }
  EXPECT_EQ(torque->GetTorqueInfo(nullptr, nullptr), std::nullopt);

  app.StepSeconds(0.3);
  code->SetCode("99");  // no torque entry
  Click("Motor/Cover/Poi_Cover");
  EXPECT_EQ(Text("chosen"), "Cover");
  // Choosing Fan in between releases Cover, so the next click on Cover chooses it again instead of
  // switching it off.
  Click("Motor/Fan/Poi_Fan");
  // Code and language are both changed after the overlays were made, and the next choice must use
  // the new values.
  code->SetCode("12345-6");
  Localization().SetCurrentLanguage("fr");
  Click("Motor/Cover/Poi_Cover");
  EXPECT_EQ(Text("chosen"), "Capot\nCouple 25 Nm");
}

TEST_F(PartPoints, WhileNoTorqueDataIsShownThePartsTextStandsAloneAndTheDataIsLookedForAtEachChoice) {
  // With its object inactive the torque data must not be found, and the part's text then has no
  // second line.
  app.Find("Torque")->SetActive(false);
  app.StepSeconds(0.3);
  Click("Motor/Cover/Poi_Cover");
  EXPECT_EQ(Text("chosen"), "Cover");
  Click("Motor/Fan/Poi_Fan");
  // No frame is stepped before the next click: the data is searched for when a part is chosen, not
  // remembered from the start.
  app.Find("Torque")->SetActive(true);
  Click("Motor/Cover/Poi_Cover");
  EXPECT_EQ(Text("chosen"), "Cover\nTorque 25 Nm");
}

TEST(PartNames, ModifiersReplaceThenFrame) {
  using Modifier = BrenmarPoiHelperBehaviour::stringModifier;
  using Condition = BrenmarPoiHelperBehaviour::ConditionType;
  // The condition only decides whether the replacement takes place. "XAX" starts with X, so both
  // X's turn into Y, giving "YAY" and then "P_YAY_S". It does not start with A, so the second case
  // gets only its frame.
  struct Case {
    Condition check;
    std::string old, replacement, name, expected;
  } cases[] = {
      {Condition::startWith, "X", "Y", "XAX", "P_YAY_S"},
      {Condition::startWith, "A", "Y", "XAX", "P_XAX_S"},
      {Condition::endWith, "AX", "-", "XAX", "P_X-_S"},
      {Condition::all, "", "Y", "XAX", "P_XAX_S"},
  };
  for (const Case& c : cases) {
    const Modifier modifier{"P_", "_S", {{c.check, c.old, c.replacement}}};
    EXPECT_EQ(modifier.Process(c.name), c.expected) << c.old;
  }
  EXPECT_EQ((Modifier{"P_", "", {}}.Process("Valve")), "P_Valve");
}

TEST(PartHelpers, AHingeTurnsWithinItsLimits) {
  TestApp app;
  // Both hinges turn the same door, so the slow one begins where the first has left it.
  app.Load(R"([{"name": "Door"}, {"name": "Hinge", "components": {"HingeBehaviour": {"target": "/Door",
    "smoothRotation": false}}}, {"name": "Slow", "components": {"HingeBehaviour": {"target": "/Door"}}}])");
  app.Step();
  const Ref<HingeBehaviour> hinge = app.Find<HingeBehaviour>("Hinge");
  // Measured on the door itself, by turning the forward direction with it, so the test does not
  // depend on what the hinge reports.
  const auto angle = [&] { return SignedAngle(kForward, app.Find("Door")->LocalRotation() * kForward, kUp); };
  // The limits are not set here and run from -90 to 90, so the angle is -90 + 180 * 0.75 = 45.
  hinge->SetPercent(0.75f);
  EXPECT_NEAR(angle(), 45, 0.01f);
  // Beyond the upper limit, so it is held at 90 and the opening reads 1.
  hinge->SetAngleValue(120);
  EXPECT_FLOAT_EQ(hinge->Percent(), 1);
  // The left end of the stick stands for opening 0, which is the lower limit.
  hinge->SetJoysticAxis({-1, 0});
  EXPECT_FLOAT_EQ(hinge->Percent(), 0);
  EXPECT_NEAR(angle(), -90, 0.01f);
  // A smooth turn goes through the angles between, and a disable ends it where it was going.
  const Ref<HingeBehaviour> slow = app.Find<HingeBehaviour>("Slow");
  slow->SetPercent(1);
  app.StepSeconds(0.25);
  // The wide bounds only prove that the door is between its ends; the exact easing is tested
  // further down.
  EXPECT_GT(angle(), -80);
  EXPECT_LT(angle(), 80);
  EXPECT_TRUE(slow->IsTurning());
  slow->SetEnabled(false);
  EXPECT_FALSE(slow->IsTurning());
  EXPECT_NEAR(angle(), 90, 0.01f);
  slow->SetEnabled(true);
  slow->SetPercent(1);  // the opening it has: no turn
  EXPECT_FALSE(slow->IsTurning());
}

TEST(PartHelpers, AHingeWithReversedLimitsTurnsTheOtherWayAndAnOpeningOfNoNumberLeavesItWhereItIs) {
  TestApp app;
  app.Load(R"([{"name": "Door"}, {"name": "Hinge", "components": {"HingeBehaviour": {"target": "/Door",
    "limit": [90, -90], "smoothRotation": false}}}])");
  app.Step();
  const Ref<HingeBehaviour> hinge = app.Find<HingeBehaviour>("Hinge");
  const auto angle = [&] { return SignedAngle(kForward, app.Find("Door")->LocalRotation() * kForward, kUp); };
  hinge->SetPercent(0.25f);  // 90 + (-90 - 90) * 0.25
  EXPECT_NEAR(angle(), 45, 0.01f);
  hinge->SetAngleValue(-60);  // (-60 - 90) / (-90 - 90)
  EXPECT_NEAR(hinge->Percent(), 150.0f / 180, 1e-5f);
  EXPECT_NEAR(angle(), -60, 0.01f);
  // Clamping by comparison does not stop a NaN, so it must be refused before it reaches the
  // rotation. The opening stays at 150 / 180 from the call before.
  hinge->SetPercent(std::numeric_limits<float>::quiet_NaN());
  hinge->SetAngleValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_NEAR(hinge->Percent(), 150.0f / 180, 1e-5f);
  EXPECT_NEAR(angle(), -60, 0.01f);
  EXPECT_FALSE(std::isnan(app.Find("Door")->LocalRotation().w));
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("was given no opening"));
}

TEST(PartHelpers, ASmoothTurnStaysInsideALimitThatReachesPastHalfATurn) {
  TestApp app;
  app.Load(R"([{"name": "Door"}, {"name": "Hinge", "components": {"HingeBehaviour": {"target": "/Door",
    "limit": [0, 270], "smoothTime": 0.5}}}])");
  app.Step();
  const Ref<HingeBehaviour> hinge = app.Find<HingeBehaviour>("Hinge");
  // SignedAngle ends at half a turn and would report 216 as -144, so negative results get 360
  // added. Values within 0.01 below zero are left alone, or rounding at the closed end would read
  // as nearly 360.
  const auto angle = [&] {
    const float signed_ = SignedAngle(kForward, app.Find("Door")->LocalRotation() * kForward, kUp);
    return signed_ < -0.01f ? signed_ + 360 : signed_;
  };
  // 270 * 0.8 = 216, which is past half a turn.
  hinge->SetPercent(0.8f);
  app.StepSeconds(1);
  ASSERT_NEAR(angle(), 216, 0.01f);
  Clock().SetStep(0.125);
  // The shorter way from 216 to 0 leads up through 360, outside the limit, so the turn has to come
  // down through 108.
  hinge->SetPercent(0);
  std::vector<float> turned;
  for (int frame = 0; frame < 4; ++frame) {
    app.Step();
    turned.push_back(angle());
  }
  // Four frames of 0.125 s fill the smoothTime of 0.5 s. Progress t is eased as 3t² - 2t³: a
  // quarter of the time gives 0.15625 of the way, and 216 * (1 - 0.15625) = 182.25.
  EXPECT_THAT(turned, ElementsAre(FloatNear(182.25f, 0.05f), FloatNear(108, 0.05f), FloatNear(33.75f, 0.05f),
                                  FloatNear(0, 0.05f)));
}

TEST(PartHelpers, ASmoothTurnAboutAnotherAxisStartsFromTheAngleTheTargetHasAboutIt) {
  TestApp app;
  app.Load(R"([{"name": "Lid"}, {"name": "Hinge", "components": {"HingeBehaviour": {"target": "/Lid",
    "axis": [1, 0, 0], "smoothRotation": false}}}])");
  app.Step();
  const Ref<HingeBehaviour> hinge = app.Find<HingeBehaviour>("Hinge");
  const Vec3 side(1, 0, 0);
  // Uses the up direction as its pointer, since it lies at a right angle to the side axis being
  // turned about.
  const auto angle = [&] { return SignedAngle(kUp, app.Find("Lid")->LocalRotation() * kUp, side); };
  hinge->SetPercent(0.25f);
  ASSERT_NEAR(angle(), -45, 0.01f);
  // A turn about the side axis leaves that axis in place; a dot product below 1 would betray a
  // tilt in some other direction.
  EXPECT_NEAR(glm::dot(app.Find("Lid")->LocalRotation() * side, side), 1, 1e-5f);  // about that axis alone

  hinge->smoothRotation = true;
  Clock().SetStep(0.125);
  hinge->SetPercent(0.75f);  // from -45, eased over half a second
  std::vector<float> turned;
  for (int frame = 0; frame < 4; ++frame) {
    app.Step();
    turned.push_back(angle());
  }
  // The way is 90 degrees long, so the first frame covers 90 * 0.15625 = 14.0625 and reaches
  // -30.9375. A start wrongly taken as 0 would give about 7 instead.
  EXPECT_THAT(turned, ElementsAre(FloatNear(-30.9375f, 0.05f), FloatNear(0, 0.05f), FloatNear(30.9375f, 0.05f),
                                  FloatNear(45, 0.05f)));
}

TEST(PartHelpers, ToggleMirrorTextVisibilityAndHighlightParent) {
  TestApp app;
  app.Load(R"({"assets": {"note": {"type": "StringVariable"}}, "objects": [
    {"name": "Panel", "active": false}, {"name": "Badge"},
    {"name": "Switch", "components": {"Toggle": {"isOn": true}, "InverseObjectState": {"target": "/Panel"}}},
    {"name": "Seen", "components": {"StringVisibility": {"data": "@#note", "target": "/Badge"}}},
    {"name": "Glow", "components": {"VeltoraHighLightBehaviour": {"targets": ["/Badge"]}}},
    {"name": "Kit", "children": [{"name": "Join", "components": {"SetHighlightParent": {"highLightBehaviour": "/Glow"}}}]}]})");
  app.Step(2);
  const Ref<Toggle> toggle = app.Find<Toggle>("Switch");
  // The toggle is loaded as on while the panel is inactive; the panel's state wins at the start,
  // and after that the toggle drives the panel.
  EXPECT_FALSE(toggle->IsOn());
  toggle->SetIsOn(true);
  EXPECT_TRUE(app.Find("Panel")->IsActiveSelf());
  EXPECT_FALSE(app.Find("Badge")->IsActiveSelf());
  const Ref<StringVisibility> seen = app.Find<StringVisibility>("Seen");
  // Two blanks count as text here, so the badge shows.
  seen->data->SetValue("  ");
  EXPECT_TRUE(app.Find("Badge")->IsActiveSelf());
  seen->data->SetValue("");
  EXPECT_FALSE(app.Find("Badge")->IsActiveSelf());
  // The parent of the object holding SetHighlightParent is added behind the targets already there,
  // not put in their place.
  EXPECT_THAT(app.Find<VeltoraHighLightBehaviour>("Glow")->targets, ElementsAre(app.Find("Badge"), app.Find("Kit")));

  // Switched off, the mirror lets go of the toggle; whoever else follows the toggle goes on hearing it.
  int heard = 0;
  // A second listener on the same event, to prove that disabling the mirror removes the mirror's
  // own and no other.
  toggle->onValueChanged.Add(toggle.Get(), [&] { ++heard; });
  app.Find<InverseObjectState>("Switch")->SetEnabled(false);
  toggle->SetIsOn(false);
  EXPECT_EQ(heard, 1);
  // The toggle is off but the panel stays, because the disabled mirror no longer passes the change
  // on.
  EXPECT_TRUE(app.Find("Panel")->IsActiveSelf());
  app.Find<InverseObjectState>("Switch")->SetEnabled(true);
  EXPECT_TRUE(toggle->IsOn());  // the panel's state again, without a word to the listeners
  EXPECT_EQ(heard, 1);
  // The mirror is connected again: the listener is told once more and the panel follows.
  toggle->SetIsOn(false);
  EXPECT_EQ(heard, 2);
  EXPECT_FALSE(app.Find("Panel")->IsActiveSelf());
}

}  // namespace
}  // namespace veltora
