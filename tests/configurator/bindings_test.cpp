#include <gmock/gmock.h>

#include "configurator/graph/node_bindings.h"
#include "configurator_fixture.h"
#include "engine/scene/scene_object.h"

namespace veltora {
namespace {

using testing::ElementsAre;

constexpr std::string_view kWoods = R"(
  "Start": {"type": "StartNode", "connections": {"output": "@#Wood"}},
  "Wood": {"type": "SimpleItemsNode", "items": [{"id": "ash"}, {"id": "beech"}, {"id": "cedar"}],
           "connections": {"items 0": "@#MOTEUR", "items 1": "@#MOTEUR", "items 2": "@#MOTEUR"}},
  "MOTEUR": {"type": "SimpleItemsNode", "items": [{"id": "m"}], "connections": {"items 0": "@#End"}},
  "End": {"type": "EndNode"})";

class BindingsTest : public ConfiguratorFixture {
 protected:
  void SetUp() override {
    Graph(kWoods);
    graph->Initialized();
  }

  /// A dormant object "Watch" with these components.
  Ref<SceneObject> Watch(std::string_view components) {
    return app.Load(fmt::format(R"([{{"name": "Watch", "active": false, "components": {{{}}}}}])", components))
        ->Find("Watch");
  }
  /// Notes every value the hook raises under that name.
  void Note(Signal<bool>& hook, std::string name) {
    hook.Add(graph.Get(), [this, name](bool state) { heard.push_back(name + (state ? "+" : "-")); });
  }

  std::vector<std::string> heard;
};

TEST_F(BindingsTest, OptionActionsFireWhenTheirOptionChangesAndOnceOnEachEnable) {
  const Ref<SceneObject> watch = Watch(R"("SimpleItemsNodeBinding": {"node": "@g#Wood", "actions": [
    {"key": "ash"}, {"key": "beech"}, {"key": "ash"}, {"key": "oak"}]})");
  auto& actions = watch->Get<SimpleItemsNodeBinding>()->actions;
  Note(actions[0].stateEvent, "ash");
  Note(actions[0].stateEventInv, "!ash");
  Note(actions[1].stateEvent, "beech");
  Note(actions[2].stateEvent, "second ash");
  Note(actions[3].stateEvent, "oak");
  Note(watch->Get<SimpleItemsNodeBinding>()->nodeState, "token");

  watch->SetActive(true);
  EXPECT_THAT(heard, ElementsAre("ash-", "!ash+", "beech-", "token+"));
  heard.clear();
  Node<SimpleItemsNode>("Wood")->SetItem(0, true);
  Node<SimpleItemsNode>("Wood")->SetItem(1, true);
  EXPECT_THAT(heard, ElementsAre("ash+", "!ash-", "ash-", "!ash+", "beech+"));
  heard.clear();
  Node<SimpleItemsNode>("Wood")->SetItem(2, true);  // beech goes, cedar has no action
  EXPECT_THAT(heard, ElementsAre("beech-"));

  heard.clear();
  watch->SetActive(false);
  Node<SimpleItemsNode>("Wood")->SetItem(0, true);
  EXPECT_THAT(heard, ElementsAre());
  watch->SetActive(true);  // once each: the unchanged first, then the token, then what changed meanwhile
  EXPECT_THAT(heard, ElementsAre("beech-", "token+", "ash+", "!ash-"));
}

TEST_F(BindingsTest, CombinedTestsReportGroupsOfOptionsAndNodes) {
  const Ref<SceneObject> watch = Watch(R"(
    "SimpleItemsNodeBindingMulti": {"node": "@g#Wood", "actions": [
      {"actionKey": {"test": "oneOrMore", "keys": ["ash", "beech"]}}, {"actionKey": {"test": "all", "keys": []}}]},
    "ConfigStateActionMulti": {"test": "all"},
    "ConfigStateAction": {"node": "@g#MOTEUR"})");
  Note(watch->Get<SimpleItemsNodeBindingMulti>()->actions[0].stateEvent, "ash or beech");
  Note(watch->Get<SimpleItemsNodeBindingMulti>()->actions[1].stateEvent, "empty");
  Note(watch->Get<ConfigStateActionMulti>()->stateEvent, "none held");
  Note(watch->Get<ConfigStateActionMulti>()->isValidEvent, "none valid");
  Note(watch->Get<ConfigStateAction>()->stateEvent, "motor");
  watch->SetActive(true);
  // A result that differs from the one stored fires twice: forced, then as a change.
  EXPECT_THAT(heard, ElementsAre("ash or beech-", "empty+", "empty+", "none held+", "none valid+"));

  heard.clear();
  Node<SimpleItemsNode>("Wood")->SetItem(0, true);
  Node<SimpleItemsNode>("Wood")->SetItem(1, true);  // from one key to the other: still one or more
  EXPECT_THAT(heard, ElementsAre("ash or beech+"));

  heard.clear();
  watch->SetActive(false);
  watch->SetActive(true);
  heard.clear();
  Node("Wood")->MoveNext();  // one subscription after a second enable: the motor step reports once
  EXPECT_THAT(heard, ElementsAre("motor+"));
}

TEST_F(BindingsTest, KeysNamedTwiceOrUnknownAreNeverAllChosenAndAPassingStepHoldsTheTokenWithItsSuccessor) {
  Node<SimpleItemsNode>("Wood")->min = 0;
  Node<SimpleItemsNode>("Wood")->max = 3;
  const Ref<SceneObject> watch = Watch(R"(
    "SimpleItemsNodeBindingMulti": {"node": "@g#Wood", "actions": [
      {"actionKey": {"test": "onlyOne", "keys": ["ash", "beech"]}}, {"actionKey": {"test": "all", "keys": ["ash", "ash"]}},
      {"actionKey": {"test": "all", "keys": ["ash", "oak"]}}, {"actionKey": {"test": "all", "keys": ["ash", "beech"]}}]},
    "ConfigStateActionMulti": {"test": "onlyOne", "nodes": ["@g#Wood", "@g#MOTEUR"]},
    "BaseNodeBinding": {"node": "@g#MOTEUR"})");
  auto& actions = watch->Get<SimpleItemsNodeBindingMulti>()->actions;
  Note(actions[0].stateEvent, "one");
  Note(actions[1].stateEvent, "twice");
  Note(actions[2].stateEvent, "oak");
  Note(actions[3].stateEvent, "both");
  Note(watch->Get<ConfigStateActionMulti>()->stateEvent, "held");
  Note(watch->Get<ConfigStateActionMulti>()->isValidEvent, "valid");
  Note(watch->Get<BaseNodeBinding>()->nodeState, "motor");
  watch->SetActive(true);
  EXPECT_THAT(heard, ElementsAre("one-", "twice-", "oak-", "both-", "held+", "valid+", "motor-"));
  heard.clear();
  Node<SimpleItemsNode>("Wood")->SetItem(0, true);
  Node<SimpleItemsNode>("Wood")->SetItem(1, true);
  EXPECT_THAT(heard, ElementsAre("one+", "valid+", "one-", "both+", "valid+"));

  heard.clear();
  Node("Wood")->MoveNext();  // the motor step gets the token before the wood step lets it go
  EXPECT_THAT(heard, ElementsAre("held-", "motor+", "held+"));
}

TEST_F(BindingsTest, GoingBackToTheMotorStopsAtTheNewestStepThatHasIt) {
  app.Load(R"([{"name": "Driver", "components": {"ConfiguratorBehaviour": {"graph": "@g#graph"}}}])");
  const Ref<ConfiguratorBehaviour> driver = app.Find<ConfiguratorBehaviour>("Driver");
  std::vector<bool> canGoBack;
  driver->canDoBackState.Add(graph.Get(), [&](bool can) { canGoBack.push_back(can); });

  Node<SimpleItemsNode>("Wood")->SetItem(1, true);
  driver->MoveNext();  // to MOTEUR
  driver->MoveNext();  // refused: nothing chosen; the press is still recorded
  Node<SimpleItemsNode>("MOTEUR")->SetItem(0, true);
  driver->MoveNext();  // to End
  driver->MoveNext();  // the token leaves the graph
  EXPECT_EQ(driver->HistoryCount(), 4);
  driver->MoveBackToNodeID();
  EXPECT_THAT(Current(), ElementsAre("MOTEUR"));
  EXPECT_EQ(driver->HistoryCount(), 2);
  EXPECT_TRUE(Node<SimpleItemsNode>("MOTEUR")->items[0].State());

  driver->MoveBackToNodeID();  // the newest step with it now is the refused press
  EXPECT_THAT(Current(), ElementsAre("MOTEUR"));
  EXPECT_FALSE(Node<SimpleItemsNode>("MOTEUR")->items[0].State());
  driver->MoveBackToNodeID();  // none left with it: the oldest step
  EXPECT_THAT(Current(), ElementsAre("Wood"));
  EXPECT_EQ(canGoBack.back(), false);
  canGoBack.clear();
  driver->MoveBackToNodeID();  // an empty history: nothing at all
  EXPECT_THAT(canGoBack, ElementsAre());
}

TEST_F(BindingsTest, GoingBackAndStartingAgainSayWhetherThereIsAStepToGoBackTo) {
  app.Load(R"([{"name": "Driver", "components": {"ConfiguratorBehaviour": {"graph": "@g#graph"}}}])");
  const Ref<ConfiguratorBehaviour> driver = app.Find<ConfiguratorBehaviour>("Driver");
  std::vector<bool> canGoBack;
  driver->canDoBackState.Add(graph.Get(), [&](bool can) { canGoBack.push_back(can); });
  const Json unanswered = graph->Serialize();

  driver->MoveNext();  // nothing chosen: no step, but the press is recorded
  EXPECT_EQ(driver->HistoryCount(), 1);
  EXPECT_EQ(graph->Serialize(), unanswered);
  driver->MoveBack();
  EXPECT_EQ(graph->Serialize(), unanswered);
  driver->MoveBack();  // past the first step: nothing to restore, and it says so again
  EXPECT_THAT(canGoBack, ElementsAre(true, false, false));

  canGoBack.clear();
  Node<SimpleItemsNode>("Wood")->SetItem(2, true);
  driver->MoveNext();
  driver->PushHistory();  // a snapshot without a step, and without a word
  EXPECT_EQ(driver->HistoryCount(), 2);
  app.Find("Driver")->SetActive(false);
  app.Find("Driver")->SetActive(true);  // starts the graph again and keeps the history
  EXPECT_THAT(Current(), ElementsAre("Wood"));
  driver->MoveBack();
  EXPECT_THAT(Current(), ElementsAre("MOTEUR"));
  EXPECT_TRUE(Node<SimpleItemsNode>("Wood")->items[2].State());

  driver->ResetGraph();
  EXPECT_EQ(driver->HistoryCount(), 0);
  EXPECT_THAT(Current(), ElementsAre("Wood"));
  EXPECT_FALSE(Node<SimpleItemsNode>("Wood")->items[2].State());
  EXPECT_THAT(canGoBack, ElementsAre(true, true, true, false));
}

}  // namespace
}  // namespace veltora
