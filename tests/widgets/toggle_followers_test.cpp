/*
 * Checks widgets that follow a toggle or a slider, or that otherwise show and hide parts of the
 * interface: canvas fades, colours, sprites, tile separators, a moved object, a toggle helper and
 * a tweened canvas. The tests load a JSON scene, change a control or call the widget, step the app
 * and read the followed objects. Fades and separators need steps to take effect, while the sprite
 * swap and the toggle helper act within the call. The expected fade values come from linear curves
 * that run from 0 to 1 in one second, so alpha can be read off the elapsed time.
 */
#include "widgets/toggles/toggle_followers.h"

#include <gmock/gmock.h>

#include "engine/formats/image.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/graphics/image.h"
#include "support/test_app.h"
#include "widgets/sliders/slider_move_object.h"
#include "widgets/tweens/ui_alpha_fade.h"

namespace veltora {
namespace {

TEST(ToggleFollowersTest, GroupsColoursAndPicturesFollowTheToggle) {
  TestApp app;
  app.Load(
      R"([{"name": "Panel", "components": {"CanvasGroup": {"alpha": 0.4}}}, {"name": "Lamp", "components": {"Image": {}}},
    {"name": "Switch", "components": {"Image": {}, "Toggle": {"isOn": false},
      "UiToggleCanvasAlpha": {"canvasGroupList": [{"canvasGroup": "#Panel", "curve": [[0, 0], [1, 1]]}]},
      "UiToggleColor": {"graphicList": [{"graphic": "#Lamp", "On": "#FFCC00", "Off": "#333333"}]}}}])");
  app.StepSeconds(1);
  EXPECT_EQ(app.Find<CanvasGroup>("Panel")->Alpha(), 0);  // Applied at the start, from 0.4 down.
  EXPECT_EQ(app.Find<Image>("Lamp")->GetColor(), ParseHtmlColor("#333333"));
  // Puts the alpha half way by hand, so that the next fade has to find its place on the curve from
  // the group's present alpha.
  app.Find<CanvasGroup>("Panel")->SetAlpha(0.4f);
  app.Find<Toggle>("Switch")->SetIsOn(true);
  app.Step();
  EXPECT_GT(app.Find<CanvasGroup>("Panel")->Alpha(), 0.3f);  // Its curve goes on from 0.4, not from 0.
  // The group takes no input while it is fading in; that is given back when the fade ends.
  EXPECT_FALSE(app.Find<CanvasGroup>("Panel")->blocksRaycasts);
  app.StepSeconds(1);
  EXPECT_EQ(app.Find<CanvasGroup>("Panel")->Alpha(), 1);
  EXPECT_TRUE(app.Find<CanvasGroup>("Panel")->interactable);
  EXPECT_EQ(app.Find<Image>("Lamp")->GetColor(), ParseHtmlColor("#FFCC00"));
}

// On at 0 s and off at 0.3 s leaves two fades running on one group. The fade out goes on from
// about 0.3 and so is done near 0.6 s, while the fade in runs until 1 s.
TEST(ToggleFollowersTest, AQuickOnAndOffLeavesTheLaterEndingFadeTheLastWord) {
  TestApp app;
  app.Load(R"([{"name": "Panel", "components": {"CanvasGroup": {"alpha": 0}}},
    {"name": "Switch", "components": {"Image": {}, "Toggle": {"isOn": false},
      "UiToggleCanvasAlpha": {"canvasGroupList": [{"canvasGroup": "#Panel", "curve": [[0, 0], [1, 1]]}]}}}])");
  app.Step();
  const Ref<CanvasGroup> panel = app.Find<CanvasGroup>("Panel");
  app.Find<Toggle>("Switch")->SetIsOn(true);
  app.StepSeconds(0.3);
  app.Find<Toggle>("Switch")->SetIsOn(false);
  // The fade out ends first; the fade in, which was not stopped, goes on to the end.
  app.StepSeconds(0.4);
  // At 0.7 s the fade in is alone, and alpha is back on its curve at about 0.7.
  EXPECT_GT(panel->Alpha(), 0.5f);
  // The input flags still stand as the fade out left them; the fade in sets them at its end.
  EXPECT_FALSE(panel->interactable);
  // Now at 1.2 s, past the end of the fade in.
  app.StepSeconds(0.5);
  EXPECT_EQ(panel->Alpha(), 1);
  EXPECT_TRUE(panel->interactable);
  EXPECT_TRUE(panel->blocksRaycasts);
}

// A factor of 2 runs the one-second curve in half a second: alpha is 0.5 after 0.25 s and full by
// 0.55 s.
TEST(ToggleFollowersTest, TheSpeedFactorShortensTheFade) {
  TestApp app;
  app.Load(R"([{"name": "Panel", "components": {"CanvasGroup": {"alpha": 0}}},
    {"name": "Switch", "components": {"Image": {}, "Toggle": {"isOn": false},
      "UiToggleCanvasAlpha": {"globalFactorSpeed": 2, "canvasGroupList": [{"canvasGroup": "#Panel", "curve": [[0, 0], [1, 1]]}]}}}])");
  app.Step();
  const Ref<CanvasGroup> panel = app.Find<CanvasGroup>("Panel");
  app.Find<Toggle>("Switch")->SetIsOn(true);
  app.StepSeconds(0.25);
  EXPECT_NEAR(panel->Alpha(), 0.5f, 0.1f);
  EXPECT_FALSE(panel->interactable);
  app.StepSeconds(0.3);
  EXPECT_EQ(panel->Alpha(), 1);
  EXPECT_TRUE(panel->interactable);
}

// The scene gives no spriteOff. The follower has to keep the image's sprite before it puts
// spriteOn there; the other way round both would be the ticked picture and the off state would be
// lost.
TEST(ToggleFollowersTest, APictureToggleTakesItsOffPictureFromTheImageAtItsStart) {
  TestApp app;
  // The two bitmaps differ in size, which makes them distinct pictures even though both are white.
  app.Write("plain.png", EncodePng(Bitmap(4, 2, ToPixel(kWhite))));
  app.Write("ticked.png", EncodePng(Bitmap(2, 2, ToPixel(kWhite))));
  app.Load(R"([{"name": "Switch", "components": {"Image": {"sprite": "@plain"}, "Toggle": {"isOn": true},
      "UiToggleSprite": {"spriteOn": "@ticked"}}}])");
  app.Step();
  const auto image = app.Find<Image>("Switch");
  const auto follower = app.Find<UiToggleSprite>("Switch");
  EXPECT_EQ(image->GetSprite(), follower->spriteOn);
  ASSERT_TRUE(follower->spriteOff);
  EXPECT_NE(follower->spriteOff, follower->spriteOn);
  // No step follows: the sprite changes inside the toggle's change notification.
  app.Find<Toggle>("Switch")->SetIsOn(false);
  EXPECT_EQ(image->GetSprite(), follower->spriteOff);
}

TEST(TileBordersTest, ATileShowsOnlyTheSeparatorsTowardsItsNeighbours) {
  TestApp app;
  // Names a tile by column and row and places it on a grid of 100 by 100 cells. The row is negated
  // because y points up while rows count downwards, so T01 lies at (0, -100), right below T00. The
  // borders are paths to the tile's own children.
  const auto tile = [](int column, int row) {
    return fmt::format(
        R"({{"name": "T{}{}", "components": {{"Rectangle": {{"pin": "UpperLeft", "size": [100, 100], "at": [{}, {}]}},
      "UiBorderSeparator": {{"leftBorder": "./L", "topBorder": "./T", "rightBorder": "./R", "bottomBorder": "./B"}}}},
      "children": [{{"name": "L"}}, {{"name": "T"}}, {{"name": "R"}}, {{"name": "B"}}]}})",
        column, row, column * 100, -row * 100);
  };
  app.Load(fmt::format(R"([{{"name": "Grid", "components": {{"Canvas": {{}}}}, "children": [{}, {}, {}]}}])",
                       tile(0, 0), tile(1, 0), tile(0, 1)));
  app.Step(2);
  const auto shown = [&](const std::string& path) { return app.Find("Grid/" + path)->IsActiveSelf(); };
  // T00 has T10 on its right and T01 below it, and nothing on its left or above.
  EXPECT_THAT((std::vector{shown("T00/L"), shown("T00/T"), shown("T00/R"), shown("T00/B")}),
              testing::ElementsAre(false, false, true, true));
  // T10 touches T00 on its left. The cell below it is empty, as T01 lies diagonally to it.
  EXPECT_THAT((std::vector{shown("T10/L"), shown("T10/R"), shown("T10/B")}), testing::ElementsAre(true, false, false));
}

TEST(TileBordersTest, ADestroyedSeparatorIsSkippedAndATileTakenOutOfItsGridHasNoNeighbours) {
  TestApp app;
  app.Load(R"([{"name": "Grid", "components": {"Canvas": {}}, "children": [
    {"name": "A", "components": {"Rectangle": {"pin": "UpperLeft", "size": [100, 100], "at": [0, 0]},
      "UiBorderSeparator": {"leftBorder": "./L", "rightBorder": "./R"}}, "children": [{"name": "L"}, {"name": "R"}]},
    {"name": "B", "components": {"Rectangle": {"pin": "UpperLeft", "size": [100, 100], "at": [100, 0]},
      "UiBorderSeparator": {"leftBorder": "./L"}}, "children": [{"name": "L"}]}]}])");
  app.Step(2);
  // Fetched before the tile is moved, because the path Grid/B/L no longer leads anywhere once B
  // has left the grid.
  const Ref<SceneObject> right = app.Find("Grid/A/R"), left = app.Find("Grid/B/L");
  // A and B share an edge, so the separators on both sides of it show at first. Without this the
  // checks at the end could pass for separators that were never on.
  ASSERT_TRUE(right->IsActiveSelf() && left->IsActiveSelf());
  // Leaves A with a dead left separator while its right one still has to be updated; stopping at
  // the dead one would keep the right one showing.
  app.Find("Grid/A/L")->DestroyNow();
  app.Find("Grid/B")->SetParent(nullptr);
  app.Step(2);
  EXPECT_FALSE(right->IsActiveSelf());
  EXPECT_FALSE(left->IsActiveSelf());
}

// The target follows the slider's position within its range, not its raw value: 0.5 in the range
// -1 to 2 is (0.5 + 1) / 3 = 0.5 of the way, hence height 1 of 2 and 45 of 90 degrees. At 2 the
// fraction is 1.
TEST(SliderMoveObjectTest, PlacesTheTargetBetweenItsPosesAndNoFurther) {
  TestApp app;
  app.Load(R"([{"name": "Lid"}, {"name": "Slider", "components": {"Slider": {"minValue": -1, "maxValue": 2},
    "SliderMoveObject": {"target": "#Lid", "toRotation": [0, 90, 0], "toPosition": [0, 2, 0]}}}])");
  app.Find<Slider>("Slider")->SetValue(0.5f);
  app.Step();
  EXPECT_NEAR(app.Find("Lid")->LocalPosition().y, 1, 1e-5f);
  EXPECT_NEAR(ToEuler(app.Find("Lid")->LocalRotation()).y, 45, 0.01f);
  app.Find<Slider>("Slider")->SetValue(2);
  app.Step();
  EXPECT_NEAR(app.Find("Lid")->LocalPosition().y, 2, 1e-5f);
}

TEST(SliderMoveObjectTest, PlacesInTheWorldWhenToldAndLeavesWhatItIsNotToSet) {
  TestApp app;
  // The base is shifted and turned so that local and world poses differ; a mover that mixed them
  // up would put the lid near x = 10.
  app.Load(R"([{"name": "Base", "position": [10, 0, 0], "rotation": [0, 30, 0], "children": [{"name": "Lid"}]},
    {"name": "Slider", "components": {"Slider": {}, "SliderMoveObject": {"target": "#Lid", "useLocalPosition": false,
      "setRotation": false, "toRotation": [0, 90, 0], "fromPosition": [0, 1, 0], "toPosition": [0, 3, 0]}}}])");
  app.Find<Slider>("Slider")->SetValue(0.5f);
  app.Step();
  const Ref<SceneObject> lid = app.Find("Lid");
  // Half way between (0, 1, 0) and (0, 3, 0), measured in the world.
  EXPECT_NEAR(glm::distance(lid->Position(), Vec3(0, 2, 0)), 0, 1e-4f);
  EXPECT_NEAR(ToEuler(lid->LocalRotation()).y, 0, 0.01f) << "Its rotation is not set";

  const Ref<SliderMoveObject> mover = app.Find<SliderMoveObject>("Slider");
  // The slider is not touched again: the mover reads its flags anew and places the target on the
  // next step.
  mover->setRotation = true;
  mover->useLocalRotation = false;
  mover->setPosition = false;
  lid->SetLocalPosition({1, 1, 1});
  app.Step();
  // Half of the 90 degrees counts in the world, so the base's own 30 degrees must not be added.
  EXPECT_NEAR(ToEuler(lid->Rotation()).y, 45, 0.01f) << "A turn in the world";
  // With setPosition off, the position given by hand survives the step.
  EXPECT_EQ(lid->LocalPosition(), Vec3(1, 1, 1));
}

TEST(ToggleHelperTest, RemembersAndRestoresItsToggleAndSaysWhenItHasNone) {
  TestApp app;
  app.Load(R"([{"name": "Switch", "components": {"Toggle": {"isOn": true}, "UiToogleHelper": {}}},
               {"name": "Bare", "components": {"UiToogleHelper": {}}}])");
  const auto helper = app.Find<UiToogleHelper>("Switch");
  const auto toggle = app.Find<Toggle>("Switch");
  int changes = 0;
  toggle->onValueChanged.Add(helper.Get(), [&](bool) { ++changes; });
  helper->SaveAndSetOffCurrentValue();
  EXPECT_FALSE(toggle->IsOn());
  helper->ToggleValue();
  helper->SetToggleOff();
  helper->RestoreCurrentValue();
  EXPECT_TRUE(toggle->IsOn());
  // The value changes with each of the four calls: saved and set off, toggled on, set off, and
  // restored to the saved on. Restoring must therefore notify the listeners like an ordinary
  // change.
  EXPECT_EQ(changes, 4);
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("UI Toogle target not set and not find on GO : Bare"));
  EXPECT_FALSE(app.Find<UiToogleHelper>("Bare")->IsEnabled());
}

// ChangeState compares with the present state and returns early when nothing would change, while
// SetState starts the fade regardless. The tween takes its first state from the canvas, which is
// visible here.
TEST(TweenCanvasTest, ShowingAShownCanvasFadesOnlyWhenForced) {
  TestApp app;
  app.Load(R"([{"name": "Menu", "components": {"CanvasGroup": {"alpha": 1}}},
               {"name": "Tween", "components": {"UiTweenCanvas": {"targetCanvas": "#Menu"}}}])");
  const auto tween = app.Find<UiTweenCanvas>("Tween");
  tween->ChangeState(true);
  EXPECT_FALSE(app.Find("Menu")->Get<UiAlphaFade>()) << "Already shown: nothing to do";
  tween->SetState(true);
  ASSERT_TRUE(app.Find("Menu")->Get<UiAlphaFade>());
  EXPECT_TRUE(app.Find("Menu")->Get<UiAlphaFade>()->IsEnabled());
  app.Step();
  // The fade component stays on the object and is merely disabled, so it is there for later fades.
  EXPECT_FALSE(app.Find("Menu")->Get<UiAlphaFade>()->IsEnabled()) << "At full opacity the fade ends at once";
  EXPECT_EQ(app.Find<CanvasGroup>("Menu")->Alpha(), 1);
}

// Starts from an inactive canvas with alpha 0, so the first Toggle has to count it as hidden and
// show it.
TEST(TweenCanvasTest, ShowsAndHidesWithFades) {
  TestApp app;
  app.Load(R"([{"name": "Menu", "active": false, "components": {"CanvasGroup": {"alpha": 0}}},
               {"name": "Tween", "components": {"UiTweenCanvas": {"targetCanvas": "#Menu"}}}])");
  const auto tween = app.Find<UiTweenCanvas>("Tween");
  tween->Toggle();
  // Long enough for the whole fade in. After the hide below, the state is checked and not the
  // alpha.
  app.StepSeconds(0.6);
  EXPECT_TRUE(tween->State());
  EXPECT_EQ(app.Find<CanvasGroup>("Menu")->Alpha(), 1);
  tween->ChangeState(false);
  app.StepSeconds(0.2);
  EXPECT_FALSE(tween->State());
}

}  // namespace
}  // namespace veltora
