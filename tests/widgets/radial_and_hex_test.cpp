#include <gmock/gmock.h>

#include "engine/core/calls.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/layout.h"
#include "support/test_user.h"
#include "widgets/grids/hexagonal_grid.h"
#include "widgets/radial/circle_menu.h"

namespace veltora {
namespace {

using testing::ElementsAre;

/// The centre of each child, from the centre of its group, y upwards, rounded.
std::vector<Int2> Centres(TestApp& app, const std::string& group) {
  UpdateLayout();
  std::vector<Int2> centres;
  for (const Ref<SceneObject>& child : app.Find(group)->Children()) {
    centres.push_back(Int2(glm::round(Vec2(child->LocalPosition()) + Rectangle::Of(*child)->LocalRect().Center())));
  }
  return centres;
}

std::string Children(int count) {
  std::string children;
  for (int i = 0; i < count; ++i)
    children += fmt::format(R"({}{{"name": "C{}", "components": {{"Image": {{}}}}}})", i ? "," : "", i);
  return children;
}

TEST(CircleLayoutTest, PlacesChildrenClockwiseFromTheRightOrBackwards) {
  TestApp app;
  app.Load(fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
    {{"name": "Ring", "components": {{"Rectangle": {{"pin": "MiddleCenter", "size": [500, 500]}}, "CircleLayout": {{}}}}, "children": [{0}]}},
    {{"name": "Back", "components": {{"Rectangle": {{"pin": "MiddleCenter", "size": [500, 500]}}, "CircleLayout": {{"m_InverseCircle": true}}}}, "children": [{0}]}},
    {{"name": "Arc", "components": {{"Rectangle": {{"pin": "MiddleCenter", "size": [500, 500]}}, "CircleLayout": {{"m_CircleRange": 180}}}}, "children": [{0}]}}]}}])",
                       Children(4)));
  app.Step();
  EXPECT_THAT(Centres(app, "Ring"), ElementsAre(Int2(200, 0), Int2(0, -200), Int2(-200, 0), Int2(0, 200)));
  EXPECT_THAT(Centres(app, "Back"), ElementsAre(Int2(200, 0), Int2(0, 200), Int2(-200, 0), Int2(0, -200)));
  EXPECT_EQ(Centres(app, "Arc")[3], Int2(-141, -141));  // 135 degrees, not 180.

  app.Find<CircleLayout>("Ring")->SetCellSize(Vec2(100, 60));
  UpdateLayout();
  for (const int axis : {kHorizontal, kVertical}) {
    const LayoutSizes asked = AskedSizesOf(*app.Find("Ring"), axis);
    const float wanted = axis == kHorizontal ? 500 : 460;  // Twice the radius and one cell.
    EXPECT_EQ(asked.minimum, wanted) << axis;
    EXPECT_EQ(asked.preferred, wanted) << axis;
    EXPECT_EQ(asked.flexible, 0) << axis;
  }
}

TEST(CircleLayoutTest, AHookTurnsTheCircleByAnyAngle) {
  TestApp app;
  app.Load(fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
    {{"name": "Ring", "components": {{"Rectangle": {{"pin": "MiddleCenter", "size": [500, 500]}}, "CircleLayout": {{}}}}, "children": [{}]}}]}}])",
                       Children(4)));
  app.Step();
  CircleLayout& ring = *app.Find<CircleLayout>("Ring");
  ASSERT_TRUE(Call(ring, "circleOffset", std::vector<AnyValue>{270.0}, SpareArguments::Refuse));
  ASSERT_TRUE(Call(ring, "circleRange", std::vector<AnyValue>{720.0}, SpareArguments::Refuse));
  // From above the centre, half a turn from one child to the next.
  EXPECT_THAT(Centres(app, "Ring"), ElementsAre(Int2(0, 200), Int2(0, -200), Int2(0, 200), Int2(0, -200)));
}

TEST(CircleMenuTest, OpensInTwoStepsRefusesRequestsMeanwhileAndShowsTheChosenIcon) {
  TestApp app;
  TestUser user{app};
  app.Open(VELTORA_BUILD_DIR "/sample/generated/installation");
  app.Load(R"({"objects": [
    {"name": "Screen", "components": {"Canvas": {}}, "children": [
      {"name": "Rest", "components": {"Rectangle": {"pin": "LowerRight", "size": [10, 10], "at": [-60, 60]}}},
      {"name": "Open", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [10, 10]}}},
      {"name": "Ring", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [500, 500]}, "CanvasGroup": {},
        "CircleLayout": {}}, "children": [
        {"name": "Map", "components": {"Image": {}, "CircleMenuItem": {"displaySelectedSprite": "@icons/pin"}}},
        {"name": "List", "components": {"Image": {}, "CircleMenuItem": {}}}]},
      {"name": "Main", "components": {"Rectangle": {"size": [80, 80]}, "Image": {}, "Button": {}},
       "children": [{"name": "Picto", "components": {"Image": {}}}]},
      {"name": "Menu", "components": {"CircleMenu": {"reducedTarget": "#Rest", "deployedTarget": "#Open",
        "circleGroup": "#Ring", "canvasGroup": "#Ring", "mainBtn": "#Main", "mainPicto": "#Picto"}}}]}]})");
  app.Step(3);
  const auto menu = app.Find<CircleMenu>("Menu");
  EXPECT_EQ(menu->MenuState(), CircleMenu::menuStateEnum::closed);
  EXPECT_EQ(app.Find<CanvasGroup>("Ring")->Alpha(), 0);
  menu->OpenMenu();
  app.StepSeconds(0.5);
  EXPECT_EQ(app.Find<CanvasGroup>("Ring")->Alpha(), 0) << "The items wait for the button to arrive";
  app.StepSeconds(1);
  EXPECT_TRUE(menu->IsInTransition());
  EXPECT_NEAR(app.Find<CircleLayout>("Ring")->CircleRadius(), 100, 10);
  EXPECT_NEAR(app.Find<CanvasGroup>("Ring")->Alpha(), 0.5, 0.05);
  menu->ToggleMenu();
  app.StepSeconds(0.6);
  EXPECT_EQ(menu->MenuState(), CircleMenu::menuStateEnum::opened);
  EXPECT_EQ(app.Find("Main")->Parent()->name, "Open");
  app.Step();
  user.Click("Map");
  app.StepSeconds(2.2);
  EXPECT_EQ(menu->MenuState(), CircleMenu::menuStateEnum::closed);
  EXPECT_EQ(app.Find("Main")->Parent()->name, "Rest");
  EXPECT_TRUE(app.Find("Main/Picto")->IsActiveSelf());
  EXPECT_EQ(app.Find<Image>("Main/Picto")->GetSprite(), app.Find<CircleMenuItem>("Map")->displaySelectedSprite);
}

TEST(CircleMenuTest, AMenuDisabledInMidMoveStillTakesRequests) {
  TestApp app;
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Rest"}, {"name": "Open"}, {"name": "Ring", "components": {"CanvasGroup": {}, "CircleLayout": {}}},
    {"name": "Main", "components": {"Image": {}, "Button": {}}},
    {"name": "Menu", "components": {"CircleMenu": {"reducedTarget": "#Rest", "deployedTarget": "#Open",
      "circleGroup": "#Ring", "canvasGroup": "#Ring", "mainBtn": "#Main"}}}]}])");
  app.Step(3);
  const auto menu = app.Find<CircleMenu>("Menu");
  menu->OpenMenu();
  app.StepSeconds(0.5);
  menu->SetEnabled(false);
  menu->SetEnabled(true);
  EXPECT_FALSE(menu->IsInTransition());
  menu->ToggleMenu();
  EXPECT_EQ(menu->MenuState(), CircleMenu::menuStateEnum::closing);
  app.StepSeconds(2.2);
  EXPECT_EQ(menu->MenuState(), CircleMenu::menuStateEnum::closed);

  // Its main button clicked while the menu is hidden: no move can run there, so the menu opens at once.
  app.Find("Menu")->SetActive(false);
  app.Find<Button>("Main")->onClick.Raise();
  app.Find("Menu")->SetActive(true);
  EXPECT_EQ(menu->MenuState(), CircleMenu::menuStateEnum::opened);
  EXPECT_TRUE(app.Find("Main")->IsWithin(*app.Find("Open")));
  menu->ToggleMenu();
  app.StepSeconds(2.2);
  EXPECT_EQ(menu->MenuState(), CircleMenu::menuStateEnum::closed);
}

TEST(CircleMenuTest, TheCircleTakesHitsOnlyWhileShownAndASetStateOnlyNamesTheState) {
  TestApp app;
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Rest"}, {"name": "Open"}, {"name": "Ring", "components": {"CanvasGroup": {}, "CircleLayout": {}}},
    {"name": "Main", "components": {"Image": {}, "Button": {}}, "children": [{"name": "Picto", "components": {"Image": {}}}]},
    {"name": "Menu", "components": {"CircleMenu": {"reducedTarget": "#Rest", "deployedTarget": "#Open",
      "circleGroup": "#Ring", "canvasGroup": "#Ring", "mainBtn": "#Main", "mainPicto": "#Picto"}}}]}])");
  app.Step(3);
  const auto menu = app.Find<CircleMenu>("Menu");
  const Ref<CanvasGroup> ring = app.Find<CanvasGroup>("Ring");
  for (const float t : {0.0f, 0.25f, 1.0f}) {
    menu->AnimeCircle(t);
    EXPECT_EQ(ring->Alpha(), t);
    EXPECT_EQ(ring->blocksRaycasts, t > 0) << t;
    EXPECT_FLOAT_EQ(app.Find<CircleLayout>("Ring")->CircleRadius(), 200 * t);
  }

  menu->CloseImmediate();
  menu->SetState(CircleMenu::menuStateEnum::opened);
  EXPECT_EQ(menu->MenuState(), CircleMenu::menuStateEnum::opened);
  EXPECT_TRUE(app.Find("Main")->IsWithin(*app.Find("Rest"))) << "Only the state changes";
  menu->CloseMenu();
  menu->SetState(CircleMenu::menuStateEnum::closed);
  menu->OpenMenu();
  EXPECT_EQ(menu->MenuState(), CircleMenu::menuStateEnum::closing) << "Refused while in transition";
  app.StepSeconds(2.2);
  menu->OpenImmediate();
  EXPECT_EQ(menu->MenuState(), CircleMenu::menuStateEnum::opened);
  EXPECT_TRUE(app.Find("Main")->IsWithin(*app.Find("Open")));
  EXPECT_FALSE(app.Find("Main/Picto")->IsActiveSelf());
  EXPECT_EQ(ring->Alpha(), 1);
}

TEST(CircleMenuTest, StartsInItsAuthoredState) {
  for (const std::string_view state : {"opened", "opening", "closing"}) {
    TestApp app;
    app.Load(fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
      {{"name": "Rest"}}, {{"name": "Open"}}, {{"name": "Ring", "components": {{"CanvasGroup": {{}}, "CircleLayout": {{}}}}}},
      {{"name": "Main", "components": {{"Image": {{}}, "Button": {{}}}}}},
      {{"name": "Menu", "components": {{"CircleMenu": {{"reducedTarget": "#Rest", "deployedTarget": "#Open",
        "circleGroup": "#Ring", "canvasGroup": "#Ring", "mainBtn": "#Main", "m_MenuState": "{}"}}}}}}]}}])",
                         state));
    app.Step(2);
    const auto menu = app.Find<CircleMenu>("Menu");
    const bool opens = state != "closing";
    EXPECT_EQ(menu->IsInTransition(), state != "opened") << state;
    app.StepSeconds(2.2);
    EXPECT_EQ(menu->MenuState(), opens ? CircleMenu::menuStateEnum::opened : CircleMenu::menuStateEnum::closed)
        << state;
    EXPECT_TRUE(app.Find("Main")->IsWithin(*app.Find(opens ? "Open" : "Rest"))) << state;
    EXPECT_EQ(app.Find<CanvasGroup>("Ring")->Alpha(), opens ? 1 : 0) << state;
  }
}

TEST(CircleMenuTest, TheLastItemSwitchedOnAtTheStartGivesTheIconEvenWhenItHasNone) {
  TestApp app;
  app.Load(
      R"({"assets": {"pin": {"type": "Sprite"}}, "objects": [{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Rest"}, {"name": "Open"},
    {"name": "Ring", "components": {"CanvasGroup": {}, "CircleLayout": {}}, "children": [
      {"name": "Map", "components": {"Image": {}, "Toggle": {"isOn": true}, "CircleMenuItem": {"displaySelectedSprite": "@#pin"}}},
      {"name": "List", "components": {"Image": {}, "Toggle": {"isOn": true}, "CircleMenuItem": {}}}]},
    {"name": "Main", "components": {"Image": {}, "Button": {}}, "children": [{"name": "Picto", "components": {"Image": {}}}]},
    {"name": "Menu", "components": {"CircleMenu": {"reducedTarget": "#Rest", "deployedTarget": "#Open",
      "circleGroup": "#Ring", "canvasGroup": "#Ring", "mainBtn": "#Main", "mainPicto": "#Picto"}}}]}]})");
  app.Step(3);
  EXPECT_FALSE(app.Find<CircleMenu>("Menu")->activeBtnSprite);
  EXPECT_FALSE(app.Find("Main/Picto")->IsActiveSelf());
}

TEST(HexagonalGridTest, ShiftsEveryOtherRowByHalfACellFromTheAlignedSide) {
  TestApp app;
  const auto grid = [](std::string_view name, std::string_view fields) {
    return fmt::format(R"({{"name": "{}", "components": {{"Rectangle": {{"pin": "MiddleCenter", "size": [600, 400]}},
      "HexagonalGrid": {{"m_Constraint": "FixedColumnCount", "m_ConstraintCount": 3 {}}}}}, "children": [{}]}})",
                       name, fields, Children(7));
  };
  app.Load(fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [{}, {}, {}]}}])",
                       grid("Left", ""), grid("Centre", R"(, "childAlignment": "UpperCenter")"),
                       grid("Lower", R"(, "m_StartCorner": "LowerLeft")")));
  app.Step();
  const auto corners = [&](std::string_view name) {
    std::vector<Vec2> found = app.Find<HexagonalGrid>(std::string(name))->CellCorners(7);
    return std::vector<Vec2>{found[0], found[3], found[6]};
  };
  EXPECT_THAT(corners("Left"), ElementsAre(Vec2(0, 0), Vec2(50, 100), Vec2(0, 200)));
  EXPECT_THAT(corners("Centre"), ElementsAre(Vec2(125, 0), Vec2(175, 100), Vec2(125, 200)));
  EXPECT_THAT(corners("Lower"), ElementsAre(Vec2(0, 200), Vec2(50, 100), Vec2(0, 0)));

  // A hook that sets a property has the children placed again.
  const int before = Centres(app, "Left")[0].x;
  ASSERT_TRUE(Call(*app.Find<HexagonalGrid>("Left"), "hexagonalLayout",
                   std::vector<AnyValue>{std::string("HorizontalOdd")}, SpareArguments::Refuse));
  EXPECT_EQ(Centres(app, "Left")[0].x, before + 50);
}

TEST(HexagonalGridTest, ShiftsColumnsOrRowsFromTheAlignedSideWhicheverWayItFills) {
  struct Case {
    std::string_view fields;
    std::vector<Vec2> corners;
  };
  const Case cases[] = {
      {R"("m_Constraint": "FixedRowCount", "m_ConstraintCount": 2, "m_StartAxis": "Vertical",
          "m_HexagonalLayout": "VerticalEven")",
       {{0, 0}, {0, 100}, {100, 50}, {100, 150}, {200, 0}, {200, 100}, {300, 50}}},
      {R"("m_Constraint": "FixedRowCount", "m_ConstraintCount": 2, "m_StartAxis": "Vertical",
          "m_HexagonalLayout": "VerticalEven", "childAlignment": "LowerLeft")",
       {{0, 150}, {0, 250}, {100, 200}, {100, 300}, {200, 150}, {200, 250}, {300, 200}}},
      {R"("m_Constraint": "FixedColumnCount", "m_ConstraintCount": 3, "m_HexagonalLayout": "HorizontalOdd",
          "childAlignment": "UpperRight")",
       {{300, 0}, {400, 0}, {500, 0}, {250, 100}, {350, 100}, {450, 100}, {300, 200}}},
      {R"("m_Constraint": "FixedColumnCount", "m_ConstraintCount": 3, "m_StartCorner": "UpperRight")",
       {{200, 0}, {100, 0}, {0, 0}, {250, 100}, {150, 100}, {50, 100}, {200, 200}}},
  };
  for (const Case& c : cases) {
    TestApp app;
    app.Load(fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
      {{"name": "Grid", "components": {{"Rectangle": {{"pin": "MiddleCenter", "size": [600, 400]}},
        "HexagonalGrid": {{{}}}}}, "children": [{}]}}]}}])",
                         c.fields, Children(7)));
    app.Step();
    EXPECT_EQ(app.Find<HexagonalGrid>("Grid")->CellCorners(7), c.corners) << c.fields;
  }
}

TEST(HexagonalGridTest, AFixedRowCountWantsTheColumnsItsCellsNeedAndAFreeGridTheRowsItsWidthGives) {
  TestApp app;
  app.Load(fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
    {{"name": "Rows", "components": {{"Rectangle": {{"pin": "MiddleCenter", "size": [600, 400]}},
      "HexagonalGrid": {{"m_Constraint": "FixedRowCount", "m_ConstraintCount": 2, "m_Spacing": [10, 20]}}}}, "children": [{0}]}},
    {{"name": "Free", "components": {{"Rectangle": {{"pin": "MiddleCenter", "size": [600, 400]}}, "HexagonalGrid": {{}}}},
      "children": [{0}]}}]}}])",
                       Children(7)));
  app.Step();
  UpdateLayout();
  EXPECT_EQ(AskedSizesOf(*app.Find("Rows"), kHorizontal).preferred, 4 * 110 - 10);
  EXPECT_EQ(AskedSizesOf(*app.Find("Rows"), kVertical).preferred, 2 * 120 - 20);
  EXPECT_EQ(AskedSizesOf(*app.Find("Free"), kHorizontal).minimum, 100) << "One column at least";
  EXPECT_EQ(AskedSizesOf(*app.Find("Free"), kVertical).preferred, 200) << "Six cells to a row, so two rows";
}

TEST(HexagonalGridTest, AFlexibleGridWantsASquareOfColumns) {
  TestApp app;
  app.Load(fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
    {{"name": "Free", "components": {{"Rectangle": {{"pin": "MiddleCenter", "size": [350, 350]}}, "HexagonalGrid": {{}}}},
      "children": [{}]}}]}}])",
                       Children(9)));
  app.Step();
  UpdateLayout();
  EXPECT_EQ(AskedSizesOf(*app.Find("Free"), kHorizontal).preferred, 300);
  EXPECT_EQ(app.Find<HexagonalGrid>("Free")->CellCorners(9)[8], Vec2(200, 200));

  // Cells too small to count: one row of them, with no overflow on the way.
  app.Find<HexagonalGrid>("Free")->m_CellSize = Vec2(1e-30f);
  const std::vector<Vec2> tiny = app.Find<HexagonalGrid>("Free")->CellCorners(9);
  EXPECT_EQ(tiny[8].y, tiny[0].y);
}

TEST(HexagonalGridTest, AFlexibleGridOpensARowForOneCellMoreThanAWholeRow) {
  // A thousand columns and one cell more: the second row exists, so the lower corner puts that cell at the bottom.
  TestApp app;
  app.Load(fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
    {{"name": "Wide", "components": {{"Rectangle": {{"pin": "MiddleCenter", "size": [1000, 10]}},
      "HexagonalGrid": {{"m_CellSize": [1, 1], "m_StartCorner": "LowerLeft"}}}}, "children": [{}]}}]}}])",
                       Children(1001)));
  app.Step();
  UpdateLayout();
  EXPECT_EQ(AskedSizesOf(*app.Find("Wide"), kVertical).preferred, 2);
  const std::vector<Vec2> corners = app.Find<HexagonalGrid>("Wide")->CellCorners(1001);
  EXPECT_EQ(corners[0], Vec2(0.5f, 1));  // The upper row is the odd one, shifted by half a cell.
  EXPECT_EQ(corners[1000], Vec2(0, 0));
}

TEST(HexagonalGridTest, RowsThatOverflowALowFreeGridStillAlternate) {
  // One row fits; from the lower corner the two more rows rise above it, and each still interlocks with the next.
  TestApp app;
  app.Load(fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
    {{"name": "Low", "components": {{"Rectangle": {{"pin": "MiddleCenter", "size": [300, 100]}},
      "HexagonalGrid": {{"m_StartCorner": "LowerLeft"}}}}, "children": [{}]}}]}}])",
                       Children(7)));
  app.Step();
  EXPECT_THAT(app.Find<HexagonalGrid>("Low")->CellCorners(7),
              ElementsAre(Vec2(0, 0), Vec2(100, 0), Vec2(200, 0), Vec2(50, -100), Vec2(150, -100), Vec2(250, -100),
                          Vec2(0, -200)));
}

}  // namespace
}  // namespace veltora
