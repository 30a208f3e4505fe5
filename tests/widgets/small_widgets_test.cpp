/*
 * Checks small interface widgets one at a time: toggle groups, a menu built from keys, lines and
 * rectangles that fit to points or targets, rounded caps, text helpers and a camera view. A test
 * loads a scene from JSON, where "#Name" refers to another object and "." to the object itself,
 * changes something through methods or a simulated click, and reads the result from the
 * components. Several tests look without stepping the app, so there the widget has to answer
 * within the call.
 */
#include <gmock/gmock.h>

#include "engine/render/components/camera.h"
#include "engine/render/screen/screen.h"
#include "engine/text/localization/localization.h"
#include "engine/text/localization/term_source.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/layout.h"
#include "engine/ui/layout/layout_element.h"
#include "engine/ui/text/label.h"
#include "support/test_app.h"
#include "support/test_user.h"
#include "widgets/fitters/rect_fitters.h"
#include "widgets/text/ui_text_helpers.h"
#include "widgets/toggles/enum_toggle_menu.h"
#include "widgets/toggles/toggle_group_check.h"

namespace veltora {
namespace {

Rect WorldRectOf(TestApp& app, std::string_view name) {
  const auto corners = app.Find<Rectangle>(name)->WorldCorners();
  return Rect::FromCorners(Vec2(corners[0]), Vec2(corners[2]));
}

TEST(ToggleGroupCheck, ReportsOnlyWhenTheAnswerChanges) {
  TestApp app;
  app.Load(R"([{"name": "A", "components": {"Toggle": {}}}, {"name": "B", "components": {"Toggle": {}}},
    {"name": "Check", "components": {"ToggleGroupCheck": {"toggleList": ["#A", "#B"]}}}])");
  std::string heard;
  Object listener;
  app.Find<ToggleGroupCheck>("Check")->onAnyTogglesOn.Add(&listener, [&](bool any) { heard += any ? "on " : "off "; });
  // The answer is whether at least one toggle is on. B joining A and A leaving B do not change it,
  // so just the first switch on and the last switch off are heard.
  app.Find<Toggle>("A")->SetIsOn(true);
  app.Find<Toggle>("B")->SetIsOn(true);
  app.Find<Toggle>("A")->SetIsOn(false);
  EXPECT_EQ(heard, "on ");
  app.Find<Toggle>("B")->SetIsOn(false);
  EXPECT_EQ(heard, "on off ");
}

TEST(ToggleGroupCheck, AsksOnlyWhenAToggleChangesNotWhenEnabled) {
  TestApp app;
  app.Load(R"([{"name": "A", "components": {"Toggle": {"isOn": true}}}, {"name": "B", "components": {"Toggle": {}}},
    {"name": "Check", "components": {"ToggleGroupCheck": {"toggleList": ["#A", "#B"]}}}])");
  app.Step();
  const Ref<ToggleGroupCheck> check = app.Find<ToggleGroupCheck>("Check");
  // A is on from the start, yet the state stays false: loading and enabling do not count the
  // toggles. The first change of a toggle does.
  EXPECT_FALSE(check->State());
  check->SetEnabled(false);
  check->SetEnabled(true);
  EXPECT_FALSE(check->State());
  std::string heard;
  Object listener;
  check->onAnyTogglesOn.Add(&listener, [&](bool any) { heard += any ? "on " : "off "; });
  app.Find<Toggle>("B")->SetIsOn(true);
  EXPECT_EQ(heard, "on ");
  check->SetEnabled(false);
  app.Find<Toggle>("A")->SetIsOn(false);
  app.Find<Toggle>("B")->SetIsOn(false);
  EXPECT_EQ(heard, "on ") << "Switched off, it hears no toggle";
}

// Entry is the inactive pattern that the menu repeats under Row for each key in `variants`;
// `chosen` holds the key whose toggle is on. A later test replaces the translateText setting
// literally, so its spacing matters.
constexpr char kMenu[] = R"({"assets": {
    "variants": {"type": "EnumVariable", "values": ["Day", "Dusk", "Night"]},
    "chosen": {"type": "StringVariable", "defaultValue": "Dusk"}},
  "objects": [
   {"name": "Entry", "active": false, "components": {"Toggle": {}, "ToggleEnumBinding": {}},
    "children": [{"name": "Caption", "components": {"Label": {}}}]},
   {"name": "Row", "components": {"EnumToggleSwitcherMenu": {"prefab": "#Entry", "parent": ".",
      "enumVariable": "@#variants", "currentVariable": "@#chosen", "translateText": false}}}]})";

TEST(EnumToggleMenu, BuildsOneBoundToggleForEachKey) {
  TestApp app;
  app.Load(kMenu);
  const Ref<EnumToggleSwitcherMenu> menu = app.Find<EnumToggleSwitcherMenu>("Row");
  // The entries are switched on and then replaced twice. Refresh has to remove its former entries,
  // or the row would hold more than three.
  for (const Ref<SceneObject>& entry : menu->Entries()) entry->SetActive(true);
  menu->Refresh();
  menu->Refresh();
  app.Step();
  const Ref<SceneObject> row = app.Find("Row");
  ASSERT_EQ(row->ChildCount(), 3);
  std::string shown;
  for (int i = 0; i < 3; ++i) {
    shown += row->Child(i).FindChild("Caption")->Get<Label>()->Text();
    shown += row->Child(i).Get<Toggle>()->IsOn() ? "* " : " ";
  }
  EXPECT_EQ(shown, "Day Dusk* Night ");
}

TEST(EnumToggleMenu, DisablingRemovesItsEntriesAndEnablingBuildsThemFromTheKeysThen) {
  TestApp app;
  app.Load(kMenu);
  const Ref<EnumToggleSwitcherMenu> menu = app.Find<EnumToggleSwitcherMenu>("Row");
  const Ref<SceneObject> row = app.Find("Row");
  menu->SetEnabled(false);
  app.Step();
  EXPECT_EQ(row->ChildCount(), 0);
  // The keys change while the menu is off. Enabling reads them as they are then, so two entries
  // come back instead of three.
  menu->enumVariable->Replace({"Day", "Night"});
  EXPECT_EQ(row->ChildCount(), 0) << "The menu does not listen to its keys";
  menu->SetEnabled(true);
  app.Step();
  EXPECT_EQ(row->ChildCount(), 2);
}

TEST(EnumToggleMenu, LabelsItsEntriesWithTheKeysTranslation) {
  TestApp app;
  const Ref<TermSource> words = Asset::Adopt(MakeObject<TermSource>()).As<TermSource>();
  // One language means one translation for each term. Dusk gets no term, so its label falls back
  // to the key itself.
  words->languages = {{"English", "en"}};
  words->terms = {{"Day", {"Daytime"}}, {"Night", {"Nighttime"}}};
  words->Enable();
  ASSERT_TRUE(Localization().SetCurrentLanguage("en"));
  std::string content = kMenu;
  // 22 is the length of the text replaced, quotes, colon and space included. If `kMenu` did not
  // contain it, find would return npos and replace would throw.
  content.replace(content.find("\"translateText\": false"), 22, "\"translateText\": true");
  app.Load(content);
  const Ref<EnumToggleSwitcherMenu> menu = app.Find<EnumToggleSwitcherMenu>("Row");
  menu->Refresh();
  std::string shown;
  for (const Ref<SceneObject>& entry : menu->Entries()) {
    shown += entry->FindChild("Caption")->Get<Label>()->Text() + " ";
  }
  EXPECT_EQ(shown, "Daytime Dusk Nighttime ");
}

// Neither the group nor the items name each other here. The three empty sprites are separate
// objects, told apart by identity. One toggle of three is on, so the group starts as mixed.
constexpr char kGroup[] = R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
  {"name": "All", "components": {"Rectangle": {"pin": "UpperLeft", "size": [60, 60]}, "Image": {}, "Button": {},
     "LocalizeToggle": {"iconBtn": ".", "spriteAllChecked": {}, "spriteNone": {},
                        "spriteSomeChecked": {}}}},
  {"name": "English", "components": {"Toggle": {"isOn": true}, "LocalizeToggleItem": {}}},
  {"name": "French", "components": {"Toggle": {}, "LocalizeToggleItem": {}}},
  {"name": "German", "components": {"Toggle": {}, "LocalizeToggleItem": {}}}]}])";

TEST(SelectAll, SwitchesAllOnThenAllOffAndForgetsDestroyedItems) {
  TestApp app;
  TestUser user{app};
  app.Load(kGroup);
  const Ref<LocalizeToggle> all = app.Find<LocalizeToggle>("All");
  const auto icon = [&] {
    const Ref<Sprite>& sprite = app.Find<Image>("All")->GetSprite();
    return sprite == all->spriteAllChecked ? "all" : sprite == all->spriteNone ? "none" : "some";
  };
  EXPECT_STREQ(icon(), "some");
  // From a mixed state a click switches everything on; only when all are on does it switch
  // everything off.
  user.Click("All");
  EXPECT_TRUE(app.Find<Toggle>("German")->IsOn());
  EXPECT_STREQ(icon(), "all");
  user.Click("All");
  EXPECT_FALSE(app.Find<Toggle>("English")->IsOn());
  EXPECT_STREQ(icon(), "none");

  app.Find<Toggle>("English")->SetIsOn(true);
  app.Find<Toggle>("French")->SetIsOn(true);
  // German is the one toggle still off. Its removal alone turns the icon to "all", so the group
  // drops a destroyed item at once, and the next click switches off.
  app.Find("German")->DestroyNow();
  EXPECT_STREQ(icon(), "all");
  user.Click("All");
  EXPECT_STREQ(icon(), "none");
}

TEST(SelectAll, AnEmptyGroupStaysAtNoneAndAnItemGoneDuringTheSwitchIsSkipped) {
  TestApp app;
  TestUser user{app};
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "All", "components": {"Rectangle": {"pin": "UpperLeft", "size": [60, 60]}, "Image": {}, "Button": {},
       "LocalizeToggle": {"iconBtn": ".", "spriteAllChecked": {}, "spriteNone": {}, "spriteSomeChecked": {}}}}]}])");
  const Ref<LocalizeToggle> all = app.Find<LocalizeToggle>("All");
  // With no items, "all are on" would hold just as well; the widget's answer is none, and clicks
  // do not change it.
  EXPECT_EQ(app.Find<Image>("All")->GetSprite(), all->spriteNone);
  user.Click("All");
  user.Click("All");
  EXPECT_EQ(app.Find<Image>("All")->GetSprite(), all->spriteNone);

  // Switching English on takes French away while the group is being switched.
  app.Find("Screen")->DestroyNow();
  app.Load(kGroup);
  app.Find<Toggle>("English")->SetIsOn(false);
  const Ref<SceneObject> french = app.Find("French");
  // Added after English is switched off, as that change would already have destroyed French.
  // During the click the group must pass over the destroyed French and still reach German. The
  // check keeps later changes from destroying it twice.
  app.Find<Toggle>("English")->onValueChanged.Add(app.Find("English").Get(), [&](bool) {
    if (french) french->DestroyNow();
  });
  const Ref<LocalizeToggle> group = app.Find<LocalizeToggle>("All");
  user.Click("All");
  EXPECT_TRUE(app.Find<Toggle>("English")->IsOn());
  EXPECT_TRUE(app.Find<Toggle>("German")->IsOn());
  EXPECT_EQ(app.Find<Image>("All")->GetSprite(), group->spriteAllChecked);
}

TEST(RectLine, RunsFromTheStartToTheEndAndHidesItsContentWhenShort) {
  TestApp app;
  Slot<Screen>().SetSize({1000, 1000});
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Line", "components": {"Rectangle": {"size": [0, 4]}, "Image": {}, "UIRectLine": {"content": "#Tip"}},
     "children": [{"name": "Tip"}]}]}])");
  app.Step();
  const Ref<UIRectLine> line = app.Find<UIRectLine>("Line");
  // The points count from the screen's corner, the local position from its middle: 100 - 500 =
  // -400. The length, the square root of 100 * 100 + 100 * 100, is 141.42 and goes into the width;
  // the height stays 4.
  line->SetLine({100, 100}, {200, 200});
  EXPECT_EQ(line->localStartPos, Vec2(-400, -400));
  EXPECT_NEAR(line->localRotation, 45, 0.01);
  EXPECT_NEAR(app.Find<Rectangle>("Line")->Size().x, 141.42, 0.01);
  EXPECT_EQ(app.Find<Rectangle>("Line")->Size().y, 4);
  EXPECT_TRUE(app.Find("Tip")->IsActiveSelf());
  line->SetLine({200, 100}, {100, 100});
  EXPECT_NEAR(line->localRotation, 180, 0.01);
  line->SetLine({300, 300}, {300, 300});
  EXPECT_EQ(line->localRotation, 0);
  EXPECT_FALSE(app.Find("Tip")->IsActiveSelf());
  line->SetLine({300, 300}, {350, 300});  // Exactly the smallest size shown: still too short.
  EXPECT_FALSE(app.Find("Tip")->IsActiveSelf());
  line->SetLine({300, 300}, {351, 300});
  EXPECT_TRUE(app.Find("Tip")->IsActiveSelf());
  // The pivot is at the middle of the left edge, so the line grows and turns from its start point.
  EXPECT_EQ(app.Find<Rectangle>("Line")->Pivot(), Vec2(0, 0.5f));

  // A point that is not a number, or is infinitely far, leaves the last line as it was.
  line->SetLine({100, 100}, {200, 200});
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  for (const auto& [start, end] : {std::pair{Vec2(nan, 100), Vec2(200, 200)},
                                   {Vec2(100, 100), Vec2(inf, 200)},
                                   {Vec2(100, 100), Vec2(200, -inf)}}) {
    line->SetLine(start, end);
    EXPECT_EQ(line->localStartPos, Vec2(-400, -400));
    EXPECT_NEAR(line->localRotation, 45, 0.01);
    EXPECT_NEAR(app.Find<Rectangle>("Line")->Size().x, 141.42, 0.01);
    EXPECT_TRUE(app.Find("Tip")->IsActiveSelf());
  }
}

TEST(FitToTarget, TakesTheTargetsPlaceAndWorldScale) {
  TestApp app;
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Target", "components": {"Rectangle": {"pin": "LowerLeft", "size": [80, 40], "at": [100, 50]}}},
    {"name": "Zoomed", "scale": 2, "components": {"Rectangle": {}}, "children": [
      {"name": "Cover", "components": {"Rectangle": {}, "FitToTargetUi": {"target": "#Target"}}}]}]}])");
  app.Step();
  // Zoomed doubles its children, so Cover needs a scale of 0.5 to reach the target's world scale:
  // 2 * 0.5 = 1. The world rectangles then agree although the parents differ.
  EXPECT_EQ(app.Find("Cover")->LocalScale(), Vec3(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(WorldRectOf(app, "Cover"), WorldRectOf(app, "Target"));
}

TEST(CopyLayoutProperty, AsksForTheSizesOfItsTargetsLayoutElement) {
  TestApp app;
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Column", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [300, 400]}, "ColumnGroup": {}},
     "children": [
      {"name": "Copy", "components": {"Rectangle": {}, "Image": {}, "CopyLayoutProperty": {"m_TargetLayout": "#Model"}}},
      {"name": "Model", "components": {"Rectangle": {}, "Image": {}, "LayoutElement": {"minHeight": 70, "preferredHeight": 70}}}]},
    {"name": "Other", "components": {"Rectangle": {}, "LayoutElement": {"minHeight": 120, "preferredHeight": 120}}}]}])");
  app.Step();
  UpdateLayout();
  // Copy has no LayoutElement of its own; the 70 is Model's. The column is 400 high, so the 140
  // asked for fits and nothing is squeezed.
  EXPECT_EQ(app.Find<Rectangle>("Copy")->Size().y, 70);
  app.Find<CopyLayoutProperty>("Copy")->SetTargetLayout(app.Find<Rectangle>("Other"));
  UpdateLayout();
  EXPECT_EQ(app.Find<Rectangle>("Copy")->Size().y, 120);
}

TEST(RoundCaps, FollowThePlaceInTheRow) {
  TestApp app;
  std::string buttons;
  // The buttons differ in name alone. The first rounds its left edge, the last its right edge,
  // those between nothing, and a lone button all four corners.
  for (const char* name : {"One", "Two", "Three"}) {
    buttons += fmt::format(R"({}{{"name": "{}", "components": {{"RoundedImage": {{}}, "VeltoraRoundCapSettings": {{
      "targets": ["."], "startSettings": {{"m_Mode": "OneEdge", "m_OneEdgeMode": "Left", "m_Radius": 5}},
      "middleSettings": {{"m_Radius": 0}}, "endSettings": {{"m_Mode": "OneEdge", "m_OneEdgeMode": "Right", "m_Radius": 5}},
      "singleSettings": {{"m_Radius": 7}}}}}}}})",
                           buttons.empty() ? "" : ",", name);
  }
  app.Load(R"([{"name": "Row", "children": [)" + buttons + "]}]");
  const auto radii = [&](const char* name) { return app.Find<RoundedImage>(name)->Radii(); };
  // The first and last numbers belong to the left corners, the middle two to the right ones.
  EXPECT_EQ(radii("One"), Vec4(5, 0, 0, 5));
  EXPECT_EQ(radii("Two"), Vec4(0));
  EXPECT_EQ(radii("Three"), Vec4(0, 5, 5, 0));
  app.Find("Three")->DestroyNow();
  EXPECT_EQ(radii("Two"), Vec4(0, 5, 5, 0));
  app.Find("Two")->DestroyNow();
  EXPECT_EQ(radii("One"), Vec4(7));

  // Moved to another row, a button follows the changes of its new row.
  std::string others = buttons;
  for (const auto& [from, to] :
       {std::pair("\"One\"", "\"Four\""), std::pair("\"Two\"", "\"Five\""), std::pair("\"Three\"", "\"Six\"")}) {
    // The quotes are part of the search text, so that the name "One" cannot match the beginning of
    // "OneEdge".
    others.replace(others.find(from), std::string_view(from).size(), to);
  }
  app.Load(R"([{"name": "Other", "children": [)" + others + "]}]");
  // One is added behind Six and so becomes the end piece; when the others go, it is alone and
  // takes the single radius.
  app.Find("One")->SetParent(app.Find("Other"));
  EXPECT_EQ(radii("Other/One"), Vec4(0, 5, 5, 0));
  app.Find("Other/Four")->DestroyNow();
  app.Find("Other/Five")->DestroyNow();
  app.Find("Other/Six")->DestroyNow();
  EXPECT_EQ(radii("Other/One"), Vec4(7));
}

TEST(TextHelpers, FormatNumbersAndPickTextsByIndex) {
  TestApp app;
  app.Load(R"([{"name": "Value", "components": {"Label": {}, "UiTextHelper": {}}},
    {"name": "Title", "components": {"Label": {"text": "?"}, "UiTextList": {"target": ".",
       "texts": [{"entries": [["fr", "Jour"], ["en", "Day"]]}, "Night"]}}}, {"name": "Bare", "components": {"UiTextHelper": {}}}])");
  app.Find<UiTextHelper>("Value")->SetTextValue(3.14159f);
  EXPECT_EQ(app.Find<Label>("Value")->Text(), "3.142");
  const Ref<UiTextList> title = app.Find<UiTextList>("Title");
  // The valid indexes are 0 and 1; one below and one above leave the text untouched.
  title->SetText(-1);
  title->SetText(2);
  EXPECT_EQ(app.Find<Label>("Title")->Text(), "?");
  // This text has an entry for each of two languages; here the one listed first shows.
  title->SetText(0);
  EXPECT_EQ(app.Find<Label>("Title")->Text(), "Jour");
  // Bare has no label to write to; the helper logs an error that names the object.
  app.Find<UiTextHelper>("Bare")->SetTextValue(1);
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("Bare"));
}

TEST(RectCamera, FitsTheViewToItsRectangleOnAnOverlay) {
  TestApp app;
  Slot<Screen>().SetSize({1000, 500});
  app.Load(R"([{"name": "Eye", "components": {"Camera": {}}},
    {"name": "Screen", "components": {"Canvas": {}}, "children": [
      {"name": "Window", "components": {"Rectangle": {"pin": "LowerLeft", "size": [500, 250], "at": [100, 50]},
                                        "UiRectCamSize": {"targetCamera": "#Eye"}}}]},
    {"name": "Board", "components": {"Canvas": {"mode": "World"}}, "children": [
      {"name": "Sign", "components": {"Rectangle": {}, "UiRectCamSize": {"targetCamera": "#Eye", "enabled": false}}}]}])");
  app.Step(2);
  // Position and size are taken as parts of the screen's 1000 by 500: 100 / 1000 = 0.1 and 50 /
  // 500 = 0.1, then 500 / 1000 = 0.5 and 250 / 500 = 0.5.
  EXPECT_EQ(app.Find<Camera>("Eye")->rect, Rect(0.1f, 0.1f, 0.5f, 0.5f));
  app.Find<Rectangle>("Window")->SetSizeDelta({250, 125});
  app.Step(2);
  EXPECT_EQ(app.Find<Camera>("Eye")->rect, Rect(0.1f, 0.1f, 0.25f, 0.25f)) << "It follows its rectangle's size";
  // Sign is on a world canvas, where the camera gets the full view and not a part cut to the
  // rectangle. It is loaded disabled, so it leaves the camera to Window until this call.
  app.Find<UiRectCamSize>("Sign")->UpdateCamera();
  EXPECT_EQ(app.Find<Camera>("Eye")->rect, Rect(0, 0, 1, 1));
}

}  // namespace
}  // namespace veltora
