/*
 * Exercises what is attached to a ScrollView: bars that hide, a pivot that follows the content's
 * length, page snapping, a forced position, and markers for the sides with more to see. The tests
 * load a scene written as JSON into a TestApp, act through a TestUser or directly on the
 * components, step the app so that layout and fades catch up, and read the result back by object
 * name. The scrolled widgets that the pointer acts on are pinned to the middle of the screen, so
 * most pointer actions happen at (640, 360). Builder functions write the repeated JSON. Their rows
 * have round sizes, so the expected positions can be worked out by hand.
 */
#include <gmock/gmock.h>

#include "engine/input/devices/input_event.h"
#include "engine/render/screen/screen.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/scroll_snap.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/controls/scrollbar.h"
#include "engine/ui/layout/layout_element.h"
#include "support/test_app.h"
#include "support/test_user.h"
#include "widgets/dragging/multitouch_drag.h"
#include "widgets/scrolling/auto_scrollbars.h"
#include "widgets/scrolling/scroll_companions.h"

namespace veltora {
namespace {

// Gives the objects without enclosing brackets, for a caller to put inside a "children" array. The
// comma goes before each object but the first, so a count of 0 gives an empty string and still
// leaves a valid empty array. Doubled braces are how fmt writes a single one.
std::string Rows(int count, int height) {
  std::string rows;
  for (int i = 0; i < count; ++i) {
    rows += fmt::format(R"({}{{"name": "Row{}", "components": {{"Rectangle": {{}}, "Image": {{}},
                              "LayoutElement": {{"minHeight": {}}}}}}})",
                        i ? "," : "", i, height);
  }
  return rows;
}

// The list is 400 high and its rows ask for 50 each: 3 rows make 150 and fit, 30 make 1500 and do
// not. The text in `extra` lands among the list's own components right after a comma, so it must
// be at least one complete JSON member with no comma of its own at either end.
std::string List(int count, const std::string& extra) {
  return fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
    {{"name": "List", "components": {{"Rectangle": {{"pin": "MiddleCenter", "size": [300, 400]}}, "Image": {{}}, "RectMask": {{}},
       "ScrollView": {{"content": "./Rows", "horizontal": false, "verticalScrollbar": "./Bar"}}, {}}},
     "children": [
       {{"name": "Rows", "components": {{"Rectangle": {{"edge": "Top", "size": [0, 0]}}, "ColumnGroup": {{}},
                                         "SizeFitter": {{"vertical": "Preferred"}}}}, "children": [{}]}},
       {{"name": "Bar", "components": {{"Rectangle": {{"edge": "Right", "size": [8, 0]}}, "CanvasGroup": {{}},
                                        "Scrollbar": {{"direction": "BottomToTop"}}}}}}]}}]}}])",
                     extra, Rows(count, 50));
}

// Two lists in turn: one with nothing to scroll, whose bar goes without anybody touching it, and
// one too long for its view, whose bar waits for a first interaction before its time starts to
// run.
TEST(AutoHideScrollbar, HidesForFittingContentAndFadesOutAfterHandling) {
  TestApp app;
  TestUser user{app};
  app.Load(List(3, R"("AutoHideUIScrollbar": {})"));
  app.StepSeconds(0.6);
  EXPECT_FALSE(app.Find("Bar")->IsActiveSelf());
  // Hiding the bar is not enough: scrolling itself is switched off too while the three rows fit.
  EXPECT_FALSE(app.Find<ScrollView>("List")->vertical);

  // The second scene uses the same object names, so the first has to go before it loads, or a
  // lookup by name could find the old list.
  app.Find("Screen")->DestroyNow();
  app.Load(List(30, R"("AutoHideUIScrollbar": {})"));
  app.Step(2);
  const Ref<SceneObject> bar = app.Find("Bar");
  EXPECT_TRUE(app.Find<ScrollView>("List")->vertical);
  EXPECT_TRUE(bar->IsActiveSelf());
  app.StepSeconds(3);
  EXPECT_TRUE(bar->IsActiveSelf());  // Until the first interaction.
  // The pointer coming over the list counts as the first interaction and starts the delay. After
  // 1.5 s the bar is still there. After 2.7 s in all, a delay of 2 s and the fade that follows it
  // are both over.
  user.Hover(Vec2(640, 360));
  app.StepSeconds(1.5);
  EXPECT_TRUE(bar->IsActiveSelf());
  app.StepSeconds(1.2);
  EXPECT_FALSE(bar->IsActiveSelf());
}

// The first half runs without a TestUser, so it shows that growing content alone brings the bar up
// and starts its delay. The second half turns the hiding on hover off.
TEST(AutoHideScrollbar, ShowsTheBarAndScrollsOnceTheContentGrowsAndCanKeepItShown) {
  TestApp app;
  app.Load(List(3, R"("AutoHideUIScrollbar": {})"));
  app.StepSeconds(0.6);
  ASSERT_FALSE(app.Find("Bar")->IsActiveSelf());
  // Row0 goes from 50 to 1000, which makes the rows 1000 + 50 + 50 = 1100 long against a view of
  // 400. Both the bar and vertical scrolling then have to come back.
  app.Find<LayoutElement>("Row0")->SetSizes(kVertical, {1000, -1, -1});
  app.Step(3);
  EXPECT_TRUE(app.Find("Bar")->IsActiveSelf());
  EXPECT_TRUE(app.Find<ScrollView>("List")->vertical);
  app.StepSeconds(1.5);
  EXPECT_TRUE(app.Find("Bar")->IsActiveSelf());
  app.StepSeconds(1.2);
  EXPECT_FALSE(app.Find("Bar")->IsActiveSelf()) << "Hidden 2 s after it showed, once faded";

  app.Find("Screen")->DestroyNow();
  TestUser user{app};
  app.Load(List(30, R"("AutoHideUIScrollbar": {"onlyShowOnDrag": false})"));
  app.Step(2);
  // The same hover as in the test before, but with onlyShowOnDrag off it starts no countdown: 4 s
  // is well beyond the 2.7 s after which the bar had gone there.
  user.Hover(Vec2(640, 360));
  app.StepSeconds(4);
  EXPECT_TRUE(app.Find("Bar")->IsActiveSelf());
}

// The component is switched off between the start of a drag and the release of the button, so it
// gets no end of drag. Whatever it remembered of that drag must not keep later hovering from
// hiding the bar.
TEST(AutoHideScrollbar, ADragCutShortBySwitchingOffLeavesHoveringToShowTheBarAgain) {
  TestApp app;
  TestUser user{app};
  app.Load(List(30, R"("AutoHideUIScrollbar": {})"));
  app.Step(2);
  const Ref<AutoHideUIScrollbar> autoHide = app.Find<AutoHideUIScrollbar>("List");
  user.Hover(Vec2(640, 360));
  app.StepSeconds(3);
  ASSERT_FALSE(app.Find("Bar")->IsActiveSelf());
  user.MouseDown();
  // Five moves of 10 pixels each, up to 50 in all, so that the press turns into a drag instead of
  // staying a click.
  for (int step = 1; step <= 5; ++step) user.Send(MouseMoved{Vec2(640, 360 + 10.0f * step)});
  // The order matters: off before the release and on again after it, so that the release happens
  // while the component cannot hear it.
  autoHide->SetEnabled(false);
  user.MouseUp();
  autoHide->SetEnabled(true);
  // Longer than the 2.7 s that a hover needs to hide the bar. That it is still shown proves that
  // no countdown is running yet, so the one seen below must come from the new hover.
  app.StepSeconds(3);
  ASSERT_TRUE(app.Find("Bar")->IsActiveSelf()) << "Shown by the drag";
  // The pointer first leaves the list for a corner of the screen, because it has to come in anew
  // to count as hovering.
  user.Hover(Vec2(10, 10));
  user.Hover(Vec2(640, 360));
  app.StepSeconds(2.7);
  EXPECT_FALSE(app.Find("Bar")->IsActiveSelf()) << "Hovering started the delay after which the bar hides";
}

// Both components sit on a ScrollView that names no scrollbar. Each is expected to log its own
// message exactly once and then to disable itself, without stopping the other from doing the same.
TEST(AutoScrollbars, WithoutAScrollbarSayWhatTheyNeedAndSwitchOff) {
  TestApp app;
  app.Load(R"([{"name": "Bare", "components": {"Rectangle": {}, "ScrollView": {}, "AutoHideUIScrollbar": {},
                                               "AutoAlignScrollContentPivot": {}}}])");
  app.Step();
  EXPECT_EQ(app.log.Count("Must have a horizontal or vertical scrollbar attached to the Scroll Rect for "
                          "AutoHideUIScrollbar to work"),
            1);
  EXPECT_EQ(app.log.Count("Must have a horizontal or vertical scrollbar attached to the Scroll Rect for "
                          "AutoAlignScrollContentPivot to work"),
            1);
  EXPECT_FALSE(app.Find<AutoHideUIScrollbar>("Bare")->IsEnabled());
  EXPECT_FALSE(app.Find<AutoAlignScrollContentPivot>("Bare")->IsEnabled());
}

// Checks both states of the pivot on one list, by making a row grow while the list is loaded.
// Short content gets a vertical pivot of 0.5, long content one of 0 and a scroll position at the
// top.
TEST(AutoAlignScroll, CentresFittingContentAndTopsLongContent) {
  TestApp app;
  app.Load(List(3, R"("AutoAlignScrollContentPivot": {})"));
  app.Step(2);
  EXPECT_EQ(app.Find<Rectangle>("Rows")->Pivot().y, 0.5f);
  // Corners 0 and 2 lie opposite each other, so the mean of their heights is the middle of the
  // rectangle. Row1 is the second of three equal rows, so its middle is also that of all the rows
  // together.
  const auto middle = [&](const char* name) {
    const auto corners = app.Find<Rectangle>(name)->WorldCorners();
    return (corners[0].y + corners[2].y) / 2;
  };
  EXPECT_NEAR(middle("Row1"), middle("List"), 0.5) << "The rows sit in the middle of the list";
  app.Find<LayoutElement>("Row0")->SetSizes(kVertical, {1000, -1, -1});  // Now the rows are longer than the list.
  app.Step(3);
  EXPECT_EQ(app.Find<Rectangle>("Rows")->Pivot().y, 0);
  // A normalized vertical position of 1 is the top and 0 the bottom. The content has to start at
  // its first row after growing past the view, not somewhere in the middle where it sat while
  // centred.
  EXPECT_EQ(app.Find<ScrollView>("List")->VerticalNormalizedPosition(), 1);
}

// Four pages in a view of 400 by 300 that scrolls sideways. The shared number `page` starts at 1,
// not 0, so a snap that ignored the number at the start would be caught on its first page. This
// text does not go through fmt, so its braces are single.
constexpr char kPages[] = R"({"assets": {"page": {"type": "IntVariable", "defaultValue": 1}},
  "objects": [{"name": "Screen", "components": {"Canvas": {}}, "children": [
   {"name": "Pages", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [400, 300]}, "Image": {}, "RectMask": {},
      "ScrollView": {"content": "./Strip", "vertical": false}, "ScrollSnap": {}, "ScrollSnapSwipe": {},
      "ScrollSnapPageIntBinding": {"pageData": "@#page"}},
    "children": [{"name": "Strip", "components": {"Rectangle": {}}, "children": [
      {"name": "P0", "components": {"Rectangle": {}, "Image": {}}}, {"name": "P1", "components": {"Rectangle": {}, "Image": {}}},
      {"name": "P2", "components": {"Rectangle": {}, "Image": {}}}, {"name": "P3", "components": {"Rectangle": {}, "Image": {}}}]}]}]}]})";

// First the number and the page are set in turn, each expected to move the other at once, with no
// frame between. Then drags of different lengths tell a swipe that turns the page from one that
// springs back.
TEST(ScrollSnapCompanions, ThePageAndItsNumberFollowEachOtherAndShortSwipesTurn) {
  TestApp app;
  TestUser user{app};
  Slot<Screen>().SetDotsPerInch(160);  // 2 cm is about 126 pixels; half a page is 200.
  app.Load(kPages);
  app.Step();
  const Ref<ScrollSnap> snap = app.Find<ScrollSnap>("Pages");
  const Ref<IntVariable> page = app.Find<ScrollSnapPageIntBinding>("Pages")->pageData;
  EXPECT_EQ(snap->CurrentPage(), 1);
  page->SetValue(3);
  EXPECT_EQ(snap->CurrentPage(), 3);
  snap->ChangePage(2);
  EXPECT_EQ(page->Value(), 2);
  // Lets the movement to page 2 finish, so that the drags start from a page at rest.
  app.StepSeconds(1);

  // 100 pixels is below both the 126 of a swipe and the 200 of half a page, so the strip returns
  // to page 2.
  user.Drag(Vec2(640, 360), {-100, 0});
  app.StepSeconds(1);
  EXPECT_EQ(snap->CurrentPage(), 2);
  // 150 pixels is still less than half a page, so snapping to the nearest page alone would go
  // back. It is past the 126 of a swipe, and that is what turns the page.
  user.Drag(Vec2(640, 360), {-150, 0});
  app.StepSeconds(1);
  EXPECT_EQ(snap->CurrentPage(), 3);
  user.Drag(Vec2(640, 360), {150, 0});
  app.StepSeconds(1);
  EXPECT_EQ(page->Value(), 2);
}

// Three items are visible at once, so the neighbours of the centred one can be clicked. A click
// brings an item to the centre through its own component, and with that component disabled the
// click has to change nothing.
TEST(ScrollSnapCompanions, AClickedItemComesToTheCentreWhileItsComponentIsOn) {
  TestApp app;
  TestUser user{app};
  std::string items;
  for (int i = 0; i < 4; ++i) {
    items += fmt::format(
        R"({}{{"name": "P{}", "components": {{"Rectangle": {{}}, "Image": {{}}, "ScrollSnapItemCenter": {{}}}}}})",
        i ? "," : "", i);
  }
  app.Load(fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
   {{"name": "Pages", "components": {{"Rectangle": {{"pin": "MiddleCenter", "size": [600, 300]}}, "Image": {{}},
      "RectMask": {{}}, "ScrollView": {{"content": "./Strip", "vertical": false}}, "ScrollSnap": {{"itemsVisibleAtOnce": 3}}}},
    "children": [{{"name": "Strip", "components": {{"Rectangle": {{}}}}, "children": [{}]}}]}}]}}])",
                       items));
  app.Step(2);
  const Ref<ScrollSnap> snap = app.Find<ScrollSnap>("Pages");
  user.Click("P1");  // Beside the centred first item.
  app.StepSeconds(1);
  EXPECT_EQ(snap->CurrentPage(), 1);
  app.Find<ScrollSnapItemCenter>("P2")->SetEnabled(false);
  user.Click("P2");
  app.StepSeconds(1);
  EXPECT_EQ(snap->CurrentPage(), 1);
  // A click on an item whose component is still enabled shows that the list goes on answering
  // after the click on P2 that it ignored.
  user.Click("P0");
  app.StepSeconds(1);
  EXPECT_EQ(snap->CurrentPage(), 0);
}

// The row grows and the position is forced with no frame between, so the forced position must be
// worked out from the new layout and not from the one of the last frame.
TEST(ForcedScrollPosition, TakesContentThatGrewInTheSameFrame) {
  TestApp app;
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "List", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [300, 400]}, "Image": {}, "RectMask": {},
       "ScrollView": {"content": "./Rows", "horizontal": false, "movementType": "Clamped"}, "ForceScrollrectPosition": {}},
     "children": [{"name": "Rows", "components": {"Rectangle": {"edge": "Top", "size": [0, 0]}, "ColumnGroup": {},
                                                  "SizeFitter": {"vertical": "Preferred"}}, "children": [
       {"name": "Row", "components": {"Rectangle": {}, "Image": {}, "LayoutElement": {"minHeight": 50}}}]}]}]}])");
  app.Step(2);
  // The content becomes 1000 high in a view of 400, so its bottom is reached at 1000 - 400 = 600.
  // With the old height of 50 there would be nothing to scroll and the offset would stay near 0.
  app.Find<LayoutElement>("Row")->SetFixedSize({-1, 1000});
  app.Find<ForceScrollrectPosition>("List")->SetVerticalNormalizedPosition(0);
  // The bottom of the grown list, not of the one row it had before.
  EXPECT_NEAR(app.Find<Rectangle>("Rows")->AnchoredPosition().y, 600, 0.5);
}

// Reaches the end of the row in two ways, by dragging and by pressing the marker, and expects the
// same there both times: position 1, no item cut at either side, and the marker on the left alone.
TEST(ScrollLimits, ARowAtItsEndStartsWithAWholeItem) {
  // Items 120 wide, 10 apart: the row is 1550 long. Seen 400 at a time, its end would cut the ninth item; seen 390 at
  // a time, the end falls between two items.
  for (const int width : {400, 390}) {
    // A new app for each width, so nothing scrolled or selected in the first round carries over.
    TestApp app;
    TestUser user{app};
    std::string items;
    for (int i = 0; i < 12; ++i) {
      items += fmt::format(R"({}{{"name": "Item{}", "components": {{"Rectangle": {{}}, "Image": {{}},
                               "LayoutElement": {{"minWidth": 120}}}}}})",
                           i ? "," : "", i);
    }
    app.Load(fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
      {{"name": "Strip", "components": {{"Rectangle": {{"pin": "MiddleCenter", "size": [{}, 100]}}, "Image": {{}},
         "RectMask": {{}}, "ScrollView": {{"content": "./Row", "vertical": false}},
         "ScrollRectLimits": {{"limitLeft": "#Left", "limitRight": "#Right"}}}},
       "children": [{{"name": "Row", "components": {{"Rectangle": {{"edge": "Left", "size": [0, 0]}},
                       "RowGroup": {{"spacing": 10}}, "SizeFitter": {{"horizontal": "Preferred"}}}},
                      "children": [{}]}}, {{"name": "Left"}}, {{"name": "Right"}}]}}]}}])",
                         width, items));
    app.Step(2);
    // Lists the items that straddle the left or the right edge of the view. At the end of the row
    // seen 400 at a time, the view runs from 1160 to 1560: the ninth item ends at 1160 and the
    // last at 1550, so the list is empty.
    const auto cut = [&] {
      const auto view = app.Find<Rectangle>("Strip")->WorldCorners();
      std::string names;
      for (const Ref<SceneObject>& item : app.Find("Row")->Children()) {
        const auto at = item->Get<Rectangle>()->WorldCorners();
        // An item must reach more than half a pixel past the edge on both sides to count as cut,
        // so one that merely touches the edge, or is off by rounding, does not.
        const auto across = [&](float edge) { return at[0].x < edge - 0.5f && at[2].x > edge + 0.5f; };
        if (across(view[0].x) || across(view[2].x)) names += item->name;
      }
      return names;
    };
    const Ref<ScrollView> strip = app.Find<ScrollView>("Strip");
    const Ref<ScrollRectLimits> limits = app.Find<ScrollRectLimits>("Strip");
    // Dragged far past the end, and brought there by the markers.
    user.Drag(Vec2(640, 360), {-3000, 0});
    // The drag pulls the strip well beyond its end, and the second gives it time to come back to
    // its limit.
    app.StepSeconds(1);
    EXPECT_EQ(strip->HorizontalNormalizedPosition(), 1) << width;
    EXPECT_EQ(cut(), "") << width;
    EXPECT_TRUE(app.Find("Left")->IsActiveSelf() && !app.Find("Right")->IsActiveSelf()) << width;
    strip->SetHorizontalNormalizedPosition(0);
    // The limit of 12 presses, one for each item, ends the loop even if a press stops moving the
    // strip. The check after it then fails instead of the test hanging.
    for (int presses = 0; presses < 12 && strip->HorizontalNormalizedPosition() < 1; ++presses) {
      limits->ShowMoreRight();
      app.Step(2);
    }
    EXPECT_EQ(strip->HorizontalNormalizedPosition(), 1) << width;
    EXPECT_EQ(cut(), "") << width;
    // The row's last item still ends the row: with nothing cut at the end, the view goes no further than it.
    const float rowEnd = app.Find("Item11")->Get<Rectangle>()->WorldCorners()[2].x;
    // At a width of 390 the end of the row and that of the view coincide, since 1550 - 390 = 1160
    // is already the end of an item. At 400 the view goes 10 further, so a gap is allowed there,
    // but of no more than one item.
    EXPECT_NEAR(rowEnd, app.Find<Rectangle>("Strip")->WorldCorners()[2].x, width == 390 ? 0.5f : 120) << width;
  }
}

// The content here is one plain rectangle without items, so this is about the markers alone: which
// sides they show for a strip that fits, at an end, and in between.
TEST(ScrollLimits, MarkTheSidesWithMoreToSee) {
  TestApp app;
  const auto load = [&](int width) {
    app.Load(fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
      {{"name": "Strip", "components": {{"Rectangle": {{"pin": "MiddleCenter", "size": [400, 100]}}, "Image": {{}},
         "ScrollView": {{"content": "./Wide", "vertical": false}},
         "ScrollRectLimits": {{"limitLeft": "#Left", "limitRight": "#Right"}}}},
       "children": [{{"name": "Wide", "components": {{"Rectangle": {{"pin": "MiddleLeft", "size": [{}, 100]}}}}}},
                    {{"name": "Left"}}, {{"name": "Right"}}]}}]}}])",
                         width));
    app.Step(2);
  };
  // Both markers as two characters, for example "L-" when there is more on the left alone, so that
  // a failure shows the state of both at once.
  const auto shown = [&] {
    return std::string(app.Find("Left")->IsActiveSelf() ? "L" : "-") + (app.Find("Right")->IsActiveSelf() ? "R" : "-");
  };
  load(300);
  EXPECT_EQ(shown(), "--");
  // A position halfway along would mean more on both sides, but content of 300 in a view of 400
  // has nothing out of sight, so the position must not matter.
  app.Find<ScrollRectLimits>("Strip")->UpdateLimits({0.5f, 0.5f});
  EXPECT_EQ(shown(), "--");
  app.Find("Screen")->DestroyNow();
  load(1200);
  EXPECT_EQ(shown(), "-R");
  const Ref<ScrollRectLimits> limits = app.Find<ScrollRectLimits>("Strip");
  // The position is handed in directly and the strip itself stays where it is. An x of 1 is the
  // right end, so there is more to see on the left alone.
  limits->UpdateLimits({1, 0.5f});
  EXPECT_EQ(shown(), "L-");
  limits->UpdateLimits({0.5f, 0.5f});
  EXPECT_EQ(shown(), "LR");

  // Switched off, it shows no marker, however the strip is scrolled meanwhile.
  limits->SetEnabled(false);
  app.Find<ScrollView>("Strip")->SetHorizontalNormalizedPosition(0.3f);
  app.Step(2);
  EXPECT_EQ(shown(), "--");
  limits->SetEnabled(true);
  app.Step();
  EXPECT_EQ(shown(), "-R");
}

/// A strip 400 wide whose row, 10 between items, holds items of `widths` and whatever else `more` adds.
std::string Strip(const std::vector<int>& widths, const std::string& more = "") {
  // `more` is put straight after the last item with nothing between, so it has to bring its own
  // leading comma, as the backdrop below does. Left empty, it ends the array with the last item.
  std::string items;
  for (size_t i = 0; i < widths.size(); ++i) {
    items += fmt::format(R"({}{{"name": "Item{}", "components": {{"Rectangle": {{}}, "Image": {{}},
                             "LayoutElement": {{"minWidth": {}}}}}}})",
                         i ? "," : "", i, widths[i]);
  }
  return fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
    {{"name": "Strip", "components": {{"Rectangle": {{"pin": "MiddleCenter", "size": [400, 100]}}, "Image": {{}},
       "RectMask": {{}}, "ScrollView": {{"content": "./Row", "vertical": false}}, "ScrollRectLimits": {{}}}},
     "children": [{{"name": "Row", "components": {{"Rectangle": {{"edge": "Left", "size": [0, 0]}},
       "RowGroup": {{"spacing": 10}}, "SizeFitter": {{"horizontal": "Preferred"}}}}, "children": [{}{}]}}]}}]}}])",
                     items, more);
}

/// Behind the items, the row's whole length, and not laid out by it.
constexpr const char* kBackdrop = R"(,{"name": "Backdrop", "components": {"Rectangle": {}, "Image": {},
                                       "LayoutElement": {"ignoreLayout": true}}})";

// Presses the marker all the way to the right end and then back to the left. After each press the
// left edge of the view must not cut an item, except at an end, and the position must have
// changed.
TEST(ScrollLimits, APressOnAMarkerLeavesTheFirstItemInViewWhole) {
  for (const std::string more : {"", kBackdrop}) {
    SCOPED_TRACE(more.empty() ? "alone" : "over a backdrop");
    TestApp app;
    app.Load(Strip(std::vector<int>(12, 120), more));
    app.Step(2);
    const Ref<ScrollView> strip = app.Find<ScrollView>("Strip");
    // The backdrop is as long as the row and so nearly always crosses the left edge. It is
    // skipped, since the question is whether an item of the row is cut.
    const auto firstCut = [&]() -> std::string {
      const float edge = app.Find<Rectangle>("Strip")->WorldCorners()[0].x;
      for (const Ref<SceneObject>& item : app.Find("Row")->Children()) {
        const auto corners = item->Get<Rectangle>()->WorldCorners();
        if (item->name != "Backdrop" && corners[0].x < edge - 0.5f && corners[2].x > edge + 0.5f) return item->name;
      }
      return "";
    };
    const Ref<ScrollRectLimits> limits = app.Find<ScrollRectLimits>("Strip");
    for (const float direction : {1.0f, -1.0f}) {
      const float end = direction > 0 ? 1 : 0;
      // The way back starts where the way out ended. The assertion on the number of presses stops
      // the loop if the strip gets stuck before reaching its end.
      for (int presses = 1; strip->HorizontalNormalizedPosition() != end; ++presses) {
        ASSERT_LT(presses, 12);
        const float before = strip->HorizontalNormalizedPosition();
        direction > 0 ? limits->ShowMoreRight() : limits->ShowMoreLeft();
        app.Step(2);
        // At the far end the row's own length decides where the view starts.
        if (strip->HorizontalNormalizedPosition() != end) {
          EXPECT_EQ(firstCut(), "") << "press " << presses << " towards " << direction;
        }
        EXPECT_NE(strip->HorizontalNormalizedPosition(), before) << "press " << presses << " towards " << direction;
      }
    }
  }
}

TEST(ScrollLimits, APressOnAMarkerPassesOverNothingOfTheRowUnseen) {
  // Items wider than the view, and a backdrop.
  for (const auto& [widths, more] : {std::pair{std::vector<int>{1000}, std::string()},
                                     std::pair{std::vector<int>{120, 1000, 120, 120}, std::string()},
                                     std::pair{std::vector<int>(12, 120), std::string(kBackdrop)}}) {
    SCOPED_TRACE(testing::PrintToString(widths) + (more.empty() ? "" : " over a backdrop"));
    TestApp app;
    app.Load(Strip(widths, more));
    app.Step(2);
    const Ref<ScrollView> strip = app.Find<ScrollView>("Strip");
    // The view also goes past the row's end, as far as its first item there starts whole.
    const float room = app.Find<Rectangle>("Row")->Size().x + strip->roomAfterContent - 400;
    // The distance that the strip can scroll, in pixels. For twelve items of 120 it is 1550 + 10 -
    // 400 = 1160, and for the one item of 1000 it is 600. Multiplying the normalized position by
    // it gives pixels, which can be compared with the width of the view.
    ASSERT_GT(room, 0);
    const Ref<ScrollRectLimits> limits = app.Find<ScrollRectLimits>("Strip");
    for (const float direction : {1.0f, -1.0f}) {
      const float end = direction > 0 ? 1 : 0;
      for (int presses = 1; strip->HorizontalNormalizedPosition() != end; ++presses) {
        ASSERT_LT(presses, 12);
        const float before = strip->HorizontalNormalizedPosition() * room;
        direction > 0 ? limits->ShowMoreRight() : limits->ShowMoreLeft();
        app.Step(2);
        const float after = strip->HorizontalNormalizedPosition() * room;
        // A press may move the view by at most its own width of 400, with half a pixel for
        // rounding. A longer step would jump over a stretch of the row that neither the old view
        // nor the new one shows.
        EXPECT_NE(after, before) << "press " << presses << " towards " << direction;
        // The view after the press meets the one before it.
        EXPECT_LE(direction > 0 ? after - before : before - after, 400.5f)
            << "press " << presses << " towards " << direction << " from " << before << " to " << after;
      }
    }
  }
}

TEST(ScrollLimits, AnItemWiderThanTheViewStaysCutAtTheRowsEnd) {
  // Scrolled past such an item, the view would show nothing of the row, or skip the part of it that it never showed.
  for (const std::vector<int>& widths :
       {std::vector<int>{1000}, std::vector<int>{120, 120, 500}, std::vector<int>{120, 1000, 120, 120}}) {
    SCOPED_TRACE(testing::PrintToString(widths));
    TestApp app;
    TestUser user{app};
    app.Load(Strip(widths));
    app.Step(2);
    user.Drag(Vec2(640, 360), {-3000, 0});
    app.StepSeconds(1);
    const Ref<ScrollView> strip = app.Find<ScrollView>("Strip");
    // Position 1 must be the plain end of the row here, with no room added after it. For 120, 120
    // and 500 the row is 760 long and the view starts at 360, inside the last item, which runs
    // from 260 to 760. Going on to where that item ends would leave the view empty.
    EXPECT_EQ(strip->HorizontalNormalizedPosition(), 1);
    const float rowEnd = app.Find<Rectangle>("Row")->WorldCorners()[2].x;
    EXPECT_NEAR(rowEnd, app.Find<Rectangle>("Strip")->WorldCorners()[2].x, 0.5f);
  }
}

// The room added after the row depends on its items, so it has to be worked out again when one of
// them changes size while the strip already stands at its end. Both ways of limiting the movement
// are tried, as either could pull the strip back.
TEST(ScrollLimits, ARowWhoseItemChangesAtItsEndStillStartsWithAWholeItem) {
  // At the end the view starts at the tenth item; a caption that gets shorter, as in another language, shortens the
  // last item and cuts the ninth there.
  for (const auto movement : {ScrollView::MovementType::Elastic, ScrollView::MovementType::Clamped}) {
    SCOPED_TRACE(static_cast<int>(movement));
    TestApp app;
    app.Load(Strip(std::vector<int>(12, 120)));
    const Ref<ScrollView> strip = app.Find<ScrollView>("Strip");
    strip->movementType = movement;
    app.Step(2);
    strip->SetHorizontalNormalizedPosition(1);
    app.Step(2);
    // How far the strip is scrolled, in pixels from the start of the row, whatever room has been
    // added at the end.
    const auto start = [&] {
      return app.Find<Rectangle>("Strip")->WorldCorners()[0].x - app.Find<Rectangle>("Row")->WorldCorners()[0].x;
    };
    // The row is 1550 long, so its plain end would be at 1150, which cuts the ninth item, lying
    // from 1040 to 1160. The view therefore goes 10 further.
    EXPECT_NEAR(start(), 1160, 0.5f);
    // The last item shrinks from 120 to 60 and the row to 1490. Its plain end is then at 1090,
    // again inside the ninth item, so the room after it must grow from 10 to 70 for the view to
    // stay at 1160.
    app.Find("Item11")->Get<LayoutElement>()->SetFixedSize({60, 100});
    app.StepSeconds(2);
    EXPECT_EQ(strip->HorizontalNormalizedPosition(), 1);
    EXPECT_NEAR(start(), 1160, 0.5f);
  }
}

}  // namespace
}  // namespace veltora
