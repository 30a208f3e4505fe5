/*
 * Checks how click series become actions: a list entry is raised when the count lies in its range,
 * and a path action reports its path at one set count. The tests load a small scene, hook handlers
 * that write to local variables, then use user clicks or call OnSubmit and ProcessClickCount
 * directly. After user clicks they step half a second, because a series is reported only once it
 * is over; the direct calls answer at once.
 */
#include "widgets/actions/click_actions.h"

#include <gmock/gmock.h>

#include "engine/ui/controls/button.h"
#include "support/test_user.h"

namespace veltora {
namespace {

using testing::ElementsAre;

TEST(ClickActionsTest, SeriesOfClicksRaiseTheActionsOfTheirCount) {
  TestApp app;
  TestUser user{app};
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Counter", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [200, 100]}, "Image": {}, "Button": {},
      "UiClickCountActionBehaviour": {"actions": [{"min": 1, "max": 1}, {"min": 1, "max": 3}]}}},
    {"name": "Path", "components": {"Rectangle": {"pin": "UpperLeft", "size": [200, 100], "at": [20, -20]}, "Image": {},
      "UiAssetPathAction": {"clickCount": 2, "mPath": "documents/plan.pdf"}}},
    {"name": "Triple", "components": {"Rectangle": {"pin": "LowerLeft", "size": [200, 100], "at": [20, 20]}, "Image": {},
      "Button": {"onClick": {"target": "#Counter:UiClickCountActionBehaviour", "call": "ProcessClickCount", "with": 3}}}}]}])");
  app.Step();
  const auto counter = app.Find<UiClickCountActionBehaviour>("Counter");
  std::vector<int> raised;
  for (int i = 0; i < 2; ++i) counter->actions[i].onClick.Add(counter.Get(), [&raised, i] { raised.push_back(i); });
  // One click lies in both ranges, 1 to 1 and 1 to 3, so both entries are raised, in list order.
  user.Click("Counter");
  app.StepSeconds(0.5);
  EXPECT_THAT(raised, ElementsAre(0, 1));
  raised.clear();
  // Three quick clicks make one series of 3, which only the range 1 to 3 holds; the counts 1 and 2
  // on the way raise nothing.
  for (int i = 0; i < 3; ++i) user.Click("Counter");
  app.StepSeconds(0.5);
  EXPECT_THAT(raised, ElementsAre(1));
  raised.clear();
  user.Click("Triple");  // A hook may report a series of its own.
  EXPECT_THAT(raised, ElementsAre(1));

  const auto path = app.Find<UiAssetPathAction>("Path");
  std::vector<std::string> paths;
  path->linkAction.Add(path.Get(), [&](const std::string& p) { paths.push_back(p); });
  user.Click("Path");
  app.StepSeconds(0.5);
  EXPECT_TRUE(paths.empty());
  // The double click meets the set count of 2. The submit after it reports the path whatever that
  // count is, hence two entries.
  user.DoubleClick("Path");
  app.StepSeconds(0.5);
  path->OnSubmit();
  EXPECT_THAT(paths, ElementsAre("documents/plan.pdf", "documents/plan.pdf"));
}

TEST(ClickActionsTest, ASubmitIsOneClickAndAControlThatIsOffActsOnNothing) {
  TestApp app;
  app.Load(R"([{"name": "Counter", "components": {"Button": {},
      "UiClickCountActionBehaviour": {"actions": [{"min": 1, "max": 1}, {"min": 2, "max": 3}]}}},
    {"name": "Path", "components": {"Button": {}, "UiAssetPathAction": {"clickCount": 2, "mPath": "plan.pdf"}}}])");
  app.Step();
  const auto counter = app.Find<UiClickCountActionBehaviour>("Counter");
  std::vector<int> raised;
  for (int i = 0; i < 2; ++i) counter->actions[i].onClick.Add(counter.Get(), [&raised, i] { raised.push_back(i); });
  const auto path = app.Find<UiAssetPathAction>("Path");
  int paths = 0;
  path->linkAction.Add(path.Get(), [&](const std::string&) { ++paths; });
  counter->OnSubmit();
  EXPECT_THAT(raised, ElementsAre(0));

  app.Find<Button>("Counter")->SetInteractable(false);
  app.Find<Button>("Path")->SetInteractable(false);
  counter->OnSubmit();
  counter->ProcessClickCount(2);
  path->OnSubmit();
  path->ProcessClickCount(2);
  EXPECT_THAT(raised, ElementsAre(0));
  EXPECT_EQ(paths, 0);
  app.Find<Button>("Path")->SetInteractable(true);
  // The same count of 2 now gives exactly one report, so calls made while the button was off are
  // not kept for later.
  path->ProcessClickCount(2);
  EXPECT_EQ(paths, 1);
}

TEST(ClickActionsTest, AnActionThatChangesTheListWhileItIsWalkedEndsTheWalkSafely) {
  TestApp app;
  app.Load(
      R"([{"name": "Counter", "components": {"UiClickCountActionBehaviour": {"actions": [{}, {}, {"max": 2}]}}}])");
  app.Step();
  const auto counter = app.Find<UiClickCountActionBehaviour>("Counter");
  std::string raised;
  counter->actions[0].onClick.Add(counter.Get(), [&] {
    raised += "a";
    // Replaces the list by a longer one: the walk goes on over what is there now, no further than it was long.
    counter->actions.assign(8, {});
    counter->actions[1].onClick.Add(counter.Get(), [&] { raised += "b"; });
    counter->actions[2].onClick.Add(counter.Get(), [&] { raised += "c"; });
    counter->actions[3].onClick.Add(counter.Get(), [&] { raised += "d"; });
  });
  // The walk began with three entries, so it stops after index 2 of the eight new ones and d is
  // not reached.
  counter->ProcessClickCount(1);
  EXPECT_EQ(raised, "abc");

  raised.clear();
  // The new list came without the first handler, so index 0 is free for one that empties the list.
  // The handlers for b and c must then stay silent.
  counter->actions[0].onClick.Add(counter.Get(), [&] { counter->actions.clear(); });
  counter->ProcessClickCount(1);
  EXPECT_EQ(raised, "");
}

}  // namespace
}  // namespace veltora
