/*
 * Exercises the choice graph without a list UI: how the token moves from node to node, how options
 * are chosen under a minimum and maximum, how context variables are computed and compared, and how
 * all this is written to a snapshot and read back. Most tests build a small graph from JSON, start
 * it with Initialized, change options or variables, call MoveNext, and then compare which nodes
 * hold the token. Many of them join events into one string, so that the order and number of
 * notices are checked together. Two tests add a scene with a driver, to go back through its
 * history.
 */
#include <gmock/gmock.h>

#include <bit>
#include <functional>
#include <limits>
#include <optional>

#include "configurator_fixture.h"
#include "engine/content/writing/content_writer.h"
#include "engine/core/calls.h"

namespace veltora {
namespace {

using testing::ElementsAre;

using GraphTest = ConfiguratorFixture;

// "Size" needs exactly one choice, and its three options cover a single connection, two
// connections to the same node, and a connection to a disabled one. "Small" takes none to two, and
// only its first option leads on.
constexpr std::string_view kSizes = R"(
  "Start": {"type": "StartNode", "connections": {"output": "@#Size"}},
  "Size": {"type": "SimpleItemsNode", "items": [{"id": "s"}, {"id": "m"}, {"id": "l"}],
           "connections": {"items 0": "@#Small", "items 1": ["@#Small", "@#Small"], "items 2": "@#Large"}},
  "Small": {"type": "SimpleItemsNode", "min": 0, "max": 2, "items": [{"id": "a"}, {"id": "b"}, {"id": "c"}],
            "connections": {"items 0": "@#End"}},
  "Large": {"type": "SimpleItemsNode", "_isActive": {"_status": false}, "items": [{"id": "x"}]},
  "End": {"type": "EndNode"})";

// Reads the options' own flags instead of stateStack, so a test can compare both and notice when
// they disagree. The result is in list order, not in the order of choosing.
std::vector<int> Selected(const SimpleItemsNode& node) {
  std::vector<int> selected;
  for (std::size_t i = 0; i < node.items.size(); ++i) {
    if (node.items[i].State()) selected.push_back(static_cast<int>(i));
  }
  return selected;
}

/// Notes in `events` each option that comes ("+1") or goes ("-1") and each notice of the node's data ("data").
void NoteOptions(SimpleItemsNode& node, std::string& events) {
  // Puts new event assets on each option, in place of those it had. The callbacks copy the index
  // but refer to the caller's string, so none of these events may be raised once that string is
  // gone.
  for (std::size_t i = 0; i < node.items.size(); ++i) {
    SimpleItemsNode::item& option = node.items[i];
    option.onStateEnter = MakeAsset<VeltoraDataEvent>();
    option.onStateExit = MakeAsset<VeltoraDataEvent>();
    option.onStateEnter->OnEventRaised.Add(&node, [&events, i] { events += fmt::format("+{} ", i); });
    option.onStateExit->OnEventRaised.Add(&node, [&events, i] { events += fmt::format("-{} ", i); });
  }
  // Shares the string with the options' notes, which is what makes the order between option events
  // and node notices visible.
  node.onDataChanged.Add(&node, [&events] { events += "data "; });
}

TEST_F(GraphTest, TheTokenFollowsTheSelectionAndStopsAtAnInvalidOrDisabledStep) {
  Graph(kSizes);
  graph->Initialized();
  EXPECT_THAT(Current(), ElementsAre("Size"));
  const Ref<SimpleItemsNode> size = Node<SimpleItemsNode>("Size");
  int stateEvents = 0;
  Node("Small")->onStateChanged.Add(size.Get(), [&] { ++stateEvents; });

  // Counts state and data notices together, because a refused move must raise neither.
  int sizeEvents = 0;
  const SubscriptionId stateSeen = size->onStateChanged.Add(size.Get(), [&] { ++sizeEvents; });
  const SubscriptionId dataSeen = size->onDataChanged.Add(size.Get(), [&] { ++sizeEvents; });
  size->MoveNext();  // Nothing chosen yet: the step keeps its token, and nothing is told.
  EXPECT_THAT(Current(), ElementsAre("Size"));
  EXPECT_EQ(sizeEvents + stateEvents, 0);
  // Both counters are taken off by their ids before the first choice is made; the one on "Small"
  // stays to count the delivered token.
  size->onStateChanged.Remove(stateSeen);
  size->onDataChanged.Remove(dataSeen);
  // Option 1 is connected twice to "Small". The node must end up holding the token with a single
  // state event, not one per connection.
  size->SetItem(1, true);
  size->MoveNext();  // Two connections to the same node deliver one token.
  EXPECT_THAT(Current(), ElementsAre("Small"));
  EXPECT_EQ(stateEvents, 1);

  Node("Small")->MoveNext();  // min 0: an empty choice is valid, and leads nowhere.
  EXPECT_THAT(Current(), ElementsAre());

  // Starting again clears the choice and puts the token back on "Size", so that the route through
  // the third option can be tried.
  graph->Initialized();
  size->SetItem(2, true);
  size->MoveNext();  // The successor is disabled: the token is lost.
  EXPECT_THAT(Current(), ElementsAre());

  Node("Start")->SetIsActive(false);
  graph->Initialized();  // a disabled start neither takes the token nor hands it on
  EXPECT_THAT(Current(), ElementsAre());
}

// Every step is reset before any start hands its token on, so a start never loses the token it passed to a step
// that comes after it in the list.
TEST_F(GraphTest, EachStartNodeStartsATokenOfItsOwnAndOneMayHoldItUntilTheFirstStep) {
  // "Hold" keeps its token because it does not move on at the start, while "Go" passes its own to
  // "A". Current() answers in list order, hence "Hold" before "A".
  Graph(R"(
    "Hold": {"type": "StartNode", "moveNextOnInitialized": false, "connections": {"output": "@#B"}},
    "Go": {"type": "StartNode", "connections": {"output": "@#A"}},
    "A": {"type": "SimpleItemsNode", "items": [{"id": "a"}]},
    "B": {"type": "SimpleItemsNode", "items": [{"id": "b"}]})");
  graph->Initialized();
  EXPECT_THAT(Current(), ElementsAre("Hold", "A"));
  // Two tokens are now under way at the same time; moving one leaves the other where it is.
  Node("Hold")->MoveNext();
  EXPECT_THAT(Current(), ElementsAre("A", "B"));
}

TEST_F(GraphTest, TheTokenFlagIsAlwaysMirroredButRaisesEventsOnlyWhenItChangesWithEventsOn) {
  // "End" has no incoming connection here, so its flag changes through direct calls and resets
  // alone, and the event string stays easy to predict.
  Graph(R"(
    "Start": {"type": "StartNode", "connections": {"output": "@#Again"}},
    "Again": {"type": "SimpleItemsNode", "items": [{"id": "loop"}], "connections": {"items 0": "@#Again"}},
    "End": {"type": "EndNode"})");
  const Ref<BaseNodeState> end = Node("End");
  end->bState = MakeAsset<BooleanVariable>();
  end->onStateEnter = MakeAsset<VeltoraDataEvent>();
  end->onStateExit = MakeAsset<VeltoraDataEvent>();
  std::string events;
  end->onStateChanged.Add(end.Get(), [&] { events += "changed "; });
  end->onStateEnter->OnEventRaised.Add(end.Get(), [&] { events += "enter "; });
  end->onStateExit->OnEventRaised.Add(end.Get(), [&] { events += "exit "; });

  // The first argument is the state, the second whether to tell of it. The first call gives
  // "changed enter " and the repeated one adds nothing.
  end->SetNodeState(true, true);
  end->SetNodeState(true, true);  // already held
  EXPECT_EQ(events, "changed enter ");
  // Quiet changes still reach the flag and the shared variable; only the events are left out.
  // MoveNext below then lets the token go aloud and adds "changed exit ".
  end->SetNodeState(false, false);
  EXPECT_FALSE(end->NodeState());
  EXPECT_FALSE(end->bState->Value());
  EXPECT_EQ(events, "changed enter ");
  end->SetNodeState(true, false);
  EXPECT_TRUE(end->bState->Value());
  end->MoveNext();  // an end node lets its token go
  EXPECT_FALSE(end->NodeState());
  EXPECT_EQ(events, "changed enter changed exit ");

  end->SetNodeState(true, true);
  end->SetIsActive(false);
  end->Initialized();  // a disabled node keeps what it holds
  EXPECT_TRUE(end->NodeState());
  end->SetIsActive(true);

  // With "End" enabled again, the reset takes its token away, and "Again" receives one from the
  // start node.
  graph->Initialized();
  const Ref<SimpleItemsNode> again = Node<SimpleItemsNode>("Again");
  // The option leads back to the node that is just being left. The node lets go after handing on,
  // so the token it gave itself is lost as well.
  again->SetItem(0, true);
  again->MoveNext();  // back to its own input: it ends without the token
  EXPECT_THAT(Current(), ElementsAre());

  // An index outside the options is logged and otherwise ignored; the choice made before it stays.
  again->SetItem(3, true);  // no such option
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("Again has no option 3"));
  EXPECT_THAT(Selected(*again), ElementsAre(0));
}

// A listener that turns a node or an option back has told its own change in full: no later event of the first one
// contradicts it.
TEST_F(GraphTest, AListenerThatTurnsTheStateBackHasTheLastWord) {
  Graph(R"("Pick": {"type": "SimpleItemsNode", "items": [{"id": "a"}]}, "End": {"type": "EndNode"})");
  const Ref<BaseNodeState> end = Node("End");
  end->bState = MakeAsset<BooleanVariable>();
  end->onStateEnter = MakeAsset<VeltoraDataEvent>();
  end->onStateExit = MakeAsset<VeltoraDataEvent>();
  std::string events;
  // Turns the node off again while it is being told that it went on. The inner change runs to its
  // end first, giving "off exit "; the outer one must then leave out its "enter", which would no
  // longer be true.
  end->onStateChanged.Add(end.Get(), [&] {
    events += end->NodeState() ? "on " : "off ";
    if (end->NodeState()) end->SetNodeState(false, true);
  });
  end->onStateEnter->OnEventRaised.Add(end.Get(), [&] { events += "enter "; });
  end->onStateExit->OnEventRaised.Add(end.Get(), [&] { events += "exit "; });
  end->SetNodeState(true, true);
  EXPECT_EQ(events, "on off exit ");
  EXPECT_FALSE(end->bState->Value());

  events.clear();
  // Removes this owner's callbacks from this one event; those on the enter and exit events stay
  // and keep noting.
  end->onStateChanged.RemoveAll(end.Get());
  // The shared variable changes before the node's own events are raised, so turning back here
  // leaves just the inner "exit ". The check of the state also ends the recursion, because the
  // inner change writes to the same variable.
  end->bState->onChanged.Add(end.Get(), [&](const Ref<AVeltoraData>&) {
    if (end->NodeState()) end->SetNodeState(false, true);
  });
  end->SetNodeState(true, true);
  EXPECT_EQ(events, "exit ");

  // Options follow the same rule with their own variable and events: the option is off again
  // before it could announce itself, so only "-a " is heard.
  SimpleItemsNode::item& option = Node<SimpleItemsNode>("Pick")->items[0];
  option.bState = MakeAsset<BooleanVariable>();
  option.onStateEnter = MakeAsset<VeltoraDataEvent>();
  option.onStateExit = MakeAsset<VeltoraDataEvent>();
  events.clear();
  option.onStateEnter->OnEventRaised.Add(end.Get(), [&] { events += "+a "; });
  option.onStateExit->OnEventRaised.Add(end.Get(), [&] { events += "-a "; });
  option.bState->onChanged.Add(end.Get(), [&](const Ref<AVeltoraData>&) {
    if (option.State()) option.SetState(false);
  });
  option.SetState(true);
  EXPECT_EQ(events, "-a ");
  EXPECT_FALSE(option.State());
}

TEST_F(GraphTest, HooksSetTheTokenAndTheContextVariablesOfEachType) {
  Graph(R"("End": {"type": "EndNode"})");
  // Calls the methods by name with loosely typed arguments, the way a scene's hooks do. Call has
  // to return true for the test to go on.
  ASSERT_TRUE(Call(*Node("End"), "SetNodeState", std::vector<AnyValue>{true, false}, SpareArguments::Refuse));
  EXPECT_TRUE(Node("End")->NodeState());
  ASSERT_TRUE(Call(*Node("End"), "InitializedFunc", std::vector<AnyValue>{true}, SpareArguments::Refuse));
  EXPECT_FALSE(Node("End")->NodeState());
  // One name holds three values side by side, one for each type: the 64-bit 4 is read back as an
  // int, the double 2.5 as a float, and the flag as a bool. None replaces another.
  for (const AnyValue& value : {AnyValue(std::int64_t{4}), AnyValue(2.5), AnyValue(true)}) {
    ASSERT_TRUE(Call(*graph, "SetVariable", std::vector<AnyValue>{std::string("v"), value}, SpareArguments::Refuse));
  }
  EXPECT_EQ(graph->GetVariable<int>("v"), 4);
  EXPECT_EQ(graph->GetVariable<float>("v"), 2.5f);
  EXPECT_TRUE(graph->GetVariable<bool>("v"));
}

TEST_F(GraphTest, HooksSelectAndDeselectOptionsByTheirIdUnderTheNodesRules) {
  Graph(kSizes);
  const auto call = [](SimpleItemsNode& node, const char* operation, const char* id) {
    return Call(node, operation, std::vector<AnyValue>{std::string(id)}, SpareArguments::Refuse);
  };
  // Choosing a, b and c with room for two pushes out a, so options 1 and 2 remain, and deselecting
  // c leaves option 1.
  const Ref<SimpleItemsNode> small = Node<SimpleItemsNode>("Small");  // from none to two
  for (const char* id : {"a", "b", "c"}) ASSERT_TRUE(call(*small, "SelectItem", id));
  EXPECT_THAT(Selected(*small), ElementsAre(1, 2));  // the oldest went
  ASSERT_TRUE(call(*small, "DeselectItem", "c"));
  EXPECT_THAT(Selected(*small), ElementsAre(1));
  // With exactly one choice required, deselecting it would go below the minimum and is refused. An
  // unknown id on the other node is logged and changes nothing.
  const Ref<SimpleItemsNode> size = Node<SimpleItemsNode>("Size");  // exactly one
  call(*size, "SelectItem", "m");
  call(*size, "DeselectItem", "m");
  EXPECT_THAT(Selected(*size), ElementsAre(1));
  call(*small, "DeselectItem", "z");
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr(R"(Small has no option "z")"));
  EXPECT_THAT(Selected(*small), ElementsAre(1));
}

TEST_F(GraphTest, SelectionsFollowTheMinimumAndMaximum) {
  // One line of the table: the limits, the calls in order as index and wanted state, and the
  // options left chosen at the end.
  struct Case {
    int min, max;
    std::vector<std::pair<int, bool>> clicks;
    std::vector<int> selected;
  };
  // In the last case the second call finds the option already chosen. It must not be recorded
  // twice, or the single deselect after it would leave one entry behind.
  const Case cases[] = {
      {1, 1, {{0, true}, {2, true}, {2, false}}, {2}},    // a radio group; the last one cannot go
      {0, 2, {{0, true}, {1, true}, {2, true}}, {1, 2}},  // the oldest goes first
      {0, 0, {{1, true}}, {}},                            // selected, then at once deselected
      {2, 1, {{0, true}, {1, true}}, {0, 1}},             // max below min: never loops
      {0, 3, {{0, true}, {0, true}, {0, false}}, {}},
  };
  Graph(kSizes);
  const Ref<SimpleItemsNode> node = Node<SimpleItemsNode>("Small");
  for (const Case& test : cases) {
    node->min = test.min;
    node->max = test.max;
    // Clears the choice of the case before. The limits are changed in place on the same node, so
    // each case must begin from an empty one.
    node->Initialized();
    int dataEvents = 0;
    const SubscriptionId counting = node->onDataChanged.Add(node.Get(), [&] { ++dataEvents; });
    for (const auto& [index, state] : test.clicks) node->SetItem(index, state);
    // The counter belongs to this turn of the loop, so its callback has to go before the turn
    // ends.
    node->onDataChanged.Remove(counting);
    EXPECT_EQ(Selected(*node), test.selected) << test.min << ".." << test.max;
    // A call gives at least one notice even when it changes nothing. The check is a lower bound
    // because an option that is pushed out adds a notice of its own.
    EXPECT_GE(dataEvents, static_cast<int>(test.clicks.size()));
  }
}

TEST_F(GraphTest, ASelectionThatDisplacesAnotherEndsWithTheNodesEventsAndASnapshotKeepsTheLaterOfTwo) {
  // The first and the last option share the id "a" on purpose, and no limits are given, so one
  // choice at most is kept.
  Graph(R"("Pick": {"type": "SimpleItemsNode", "items": [{"id": "a"}, {"id": "b"}, {"id": "a"}]})");
  const Ref<SimpleItemsNode> pick = Node<SimpleItemsNode>("Pick");
  std::string events;
  // The choice of option 0 is noted as well and then cleared, so the string holds just what the
  // second choice causes.
  NoteOptions(*pick, events);
  pick->SetItem(0, true);
  events.clear();
  pick->SetItem(1, true);  // the new one first, then the one it displaces, then each call's own notice
  EXPECT_EQ(events, "+1 -0 data data ");

  // Two options that share an id are one key, holding the later one's selection.
  EXPECT_EQ(pick->Serialize()["value"]["items"].Write(), R"({"a":false,"b":true})");
  // Both ids are stored as chosen. Reading goes through options 0, 1 and 2, each pushing out the
  // one before, so option 2 stays: it is the second "a". The stack must agree with the flags.
  Json snapshot = pick->Serialize();
  snapshot.Find("value")->Set("items", Json::Object({{"a", true}, {"b", true}}));
  EXPECT_TRUE(pick->Deserialize(snapshot));  // restored in list order: with max 1 the last one read stays
  EXPECT_THAT(pick->stateStack, ElementsAre(2));
  EXPECT_THAT(Selected(*pick), ElementsAre(2));
}

TEST_F(GraphTest, AStepReadFromASnapshotTellsOfEachChangeAndThenOfItsWholeState) {
  Graph(kSizes);
  graph->Initialized();
  const Ref<SimpleItemsNode> size = Node<SimpleItemsNode>("Size");
  size->SetItem(1, true);
  const Json taken = size->Serialize();
  std::string events;
  // Reads the state when the notice arrives, so the string shows what a listener would see at that
  // moment and not just that something happened.
  size->onStateChanged.Add(size.Get(), [&] { events += size->NodeState() ? "token " : "none "; });
  size->onDataChanged.Add(size.Get(), [&] { events += "data "; });
  // The reset, the token, one notice for each stored option (refused or not), then the whole node.
  EXPECT_TRUE(size->Deserialize(taken));
  EXPECT_EQ(events, "none data token data data data token data ");
  EXPECT_THAT(Selected(*size), ElementsAre(1));
}

TEST_F(GraphTest, ASnapshotRestoresTokensSelectionsAndContext) {
  Graph(
      kSizes,
      R"(, "serializedData": "{\"context\": {\"Single\": {\"x\": \"2.5\"}, \"Int32\": {\"n\": \"2.7\"}, \"Text\": {\"t\": \"a\"},)"
      R"(\"Boolean\": {\"yes\": \"yes\", \"no\": \" FALSE \", \"blank\": \"\"}}}")");
  // The starting context comes as text inside the graph's JSON. "2.7" stored as Int32 is cut to 2,
  // and the group "Text" is no known type, so its entry is passed over.
  EXPECT_FLOAT_EQ(graph->GetVariable<float>("x"), 2.5f);
  EXPECT_EQ(graph->GetVariable<int>("n"), 2);
  EXPECT_FALSE(graph->HasVariable<int>("t"));
  // Any text but false reads as true, and an empty one as false.
  EXPECT_TRUE(graph->GetVariable<bool>("yes"));
  EXPECT_FALSE(graph->GetVariable<bool>("no"));
  EXPECT_FALSE(graph->GetVariable<bool>("blank"));
  EXPECT_TRUE(graph->HasVariable<bool>("blank"));

  graph->Initialized();
  Node<SimpleItemsNode>("Size")->SetItem(0, true);
  Node("Size")->MoveNext();
  // Chosen as c, then a, so the stack holds 2 before 0. A snapshot stores just a flag for each id,
  // so this order is lost and comes back as 0, 2.
  Node<SimpleItemsNode>("Small")->SetItem(2, true);
  Node<SimpleItemsNode>("Small")->SetItem(0, true);
  // Floats are written with as few digits as still read back to the same value, so 0.1f becomes
  // "0.1" and not its longer decimal expansion.
  graph->SetVariable("x", 0.1f);
  graph->SetVariable("fine", 1.0000001f);  // more digits than a short form keeps
  graph->SetVariable("door", true);
  const Json taken = graph->Serialize();
  EXPECT_EQ(taken["context"]["Single"]["x"].AsString(), "0.1");
  EXPECT_EQ(taken["context"]["Boolean"]["door"].AsString(), "True");
  EXPECT_EQ(taken["value"]["Small"]["value"]["items"].Write(), R"({"a":true,"b":false,"c":true})");

  // Moves the graph away from the stored state and adds a variable that the snapshot does not
  // know. Reading must replace the context as a whole, so y has to disappear.
  graph->Initialized();
  graph->SetVariable("y", 3);
  EXPECT_TRUE(graph->Deserialize(taken));
  // Writing the restored graph gives the same JSON, which compares the tokens, the choices and the
  // variables in one go.
  EXPECT_EQ(graph->Serialize(), taken);
  EXPECT_FALSE(graph->HasVariable<int>("y"));
  EXPECT_EQ(graph->GetVariable<float>("fine"), 1.0000001f);
  EXPECT_THAT(Node<SimpleItemsNode>("Small")->stateStack, ElementsAre(0, 2));  // list order now

  // A snapshot of a graph with another name is refused, but the reset has already happened by
  // then, so no node holds a token afterwards.
  Json other = taken;
  other.Set("name", "another");
  EXPECT_FALSE(graph->Deserialize(other));
  EXPECT_THAT(Current(), ElementsAre());

  // A node that the snapshot does not mention is no error; the others are still read, and "Small"
  // gets its token back.
  Json partial = taken;
  partial.Find("value")->Remove("Size");
  EXPECT_TRUE(graph->Deserialize(partial));
  EXPECT_THAT(Current(), ElementsAre("Small"));

  // The entry is filed under "Small" but names another node. It is refused, the whole read returns
  // false, and "Small" stays without a choice.
  Json wrongNode = taken;
  wrongNode.Find("value")->Find("Small")->Set("name", "Size");
  EXPECT_FALSE(graph->Deserialize(wrongNode));
  EXPECT_TRUE(Selected(*Node<SimpleItemsNode>("Small")).empty());
}

TEST_F(GraphTest, ARefusedNodeSnapshotLeavesTheNodeResetAndReadsNothing) {
  Graph(kSizes);
  const Ref<SimpleItemsNode> small = Node<SimpleItemsNode>("Small");
  // Names the node, describes the damage for the failure message, and holds the function that does
  // it to a good snapshot.
  struct Case {
    const char* node;
    const char* what;
    std::function<void(Json&)> spoil;
  };
  const Case cases[] = {
      {"End", "another node's name", [](Json& taken) { taken.Set("name", "Start"); }},
      {"End", "no name", [](Json& taken) { taken.Remove("name"); }},
      {"End", "another kind", [](Json& taken) { taken.Set("type", "StartNode"); }},
      {"End", "no kind", [](Json& taken) { taken.Remove("type"); }},
      {"End", "no value", [](Json& taken) { taken.Remove("value"); }},
      {"End", "no state", [](Json& taken) { taken.Find("value")->Remove("state"); }},
      {"Small", "another node's name", [](Json& taken) { taken.Set("name", "Size"); }},
      {"Small", "no enable flag", [](Json& taken) { taken.Find("value")->Remove("is_active"); }},
  };
  for (const Case& test : cases) {
    const Ref<BaseNodeState> node = Node(test.node);
    // Done anew in each turn, because a refused read of "Small" clears its choice. A node that was
    // empty beforehand could not show that it had been reset.
    small->SetItem(0, true);
    node->SetNodeState(true, true);
    // Taken while the node holds the token, so if a spoiled snapshot were read after all, the
    // token would come back and fail the check below.
    Json taken = node->Serialize();  // the token and the selection as they are now
    test.spoil(taken);
    EXPECT_FALSE(node->Deserialize(taken)) << test.node << ": " << test.what;
    EXPECT_FALSE(node->NodeState()) << test.node << ": " << test.what;
    if (node == small) {
      EXPECT_TRUE(Selected(*small).empty()) << test.what;
      EXPECT_TRUE(small->stateStack.empty()) << test.what;
    }
  }
  // The refusals are told through the return value alone; nothing is written to the error log.
  EXPECT_EQ(app.log.TakeErrors(), "");
}

TEST_F(GraphTest, ASnapshotIsWrittenWithItsContextFirstAndEachNodeInListOrder) {
  Graph(R"(
    "Start": {"type": "StartNode", "connections": {"output": "@#Door"}},
    "Door": {"type": "SimpleItemsNode", "items": [{"id": "left"}, {"id": "right"}],
             "connections": {"items 0": "@#Half", "items 1": "@#Half"}},
    "Half": {"type": "Op2Float", "operation": "Divide", "op1": {"value": 3}, "op2": {"value": 2},
             "result": {"variable": "half"}})");
  // The start node has already passed its token on, so "Door" is the one stored with state true.
  // No variable exists yet, and the context is left out instead of being written empty.
  graph->Initialized();
  EXPECT_EQ(graph->Serialize().Write(),
            R"({"name":"graph","type":"ConfiguratorGraph","value":{)"
            R"("Start":{"name":"Start","type":"StartNode","value":{"state":false}},)"
            R"("Door":{"name":"Door","type":"SimpleItemsNode","value":{"state":true,"is_active":true,)"
            R"("items":{"left":false,"right":false}}},)"
            R"("Half":{"name":"Half","type":"Op2Float","value":{"state":false}}}})");

  // The variable types come in the order they were first used, their values as culture-free text.
  graph->SetVariable("count", -3);
  graph->SetVariable("door", true);
  // Leads to "Half", which computes 3 / 2 and stores 1.5 under the name "half". That is the first
  // float variable, so its group comes after the two set by hand.
  Node<SimpleItemsNode>("Door")->SetItem(1, true);
  Node("Door")->MoveNext();
  const Json taken = graph->Serialize();
  EXPECT_EQ(taken.Write(), R"({"context":{"Int32":{"count":"-3"},"Boolean":{"door":"True"},"Single":{"half":"1.5"}},)"
                           R"("name":"graph","type":"ConfiguratorGraph","value":{)"
                           R"("Start":{"name":"Start","type":"StartNode","value":{"state":false}},)"
                           R"("Door":{"name":"Door","type":"SimpleItemsNode","value":{"state":false,"is_active":true,)"
                           R"("items":{"left":false,"right":true}}},)"
                           R"("Half":{"name":"Half","type":"Op2Float","value":{"state":false}}}})");

  // The log gets the same snapshot in indented form, beginning with the context.
  graph->PrintData();
  EXPECT_TRUE(app.log.Contains("Print Data :\n{\n  \"context\": {\n    \"Int32\": {\n      \"count\": \"-3\""));

  // A snapshot without a context leaves the graph without variables.
  Json bare = taken;
  bare.Remove("context");
  // Reading without a context removes the variables of the three types, but the nodes are still
  // restored: option 1 of "Door" is chosen again.
  EXPECT_TRUE(graph->Deserialize(bare));
  EXPECT_TRUE(graph->GetAvailableVariables<int>().empty());
  EXPECT_TRUE(graph->GetAvailableVariables<bool>().empty());
  EXPECT_TRUE(graph->GetAvailableVariables<float>().empty());
  EXPECT_EQ(graph->SerializeData().Write(), "{}");
  EXPECT_THAT(Selected(*Node<SimpleItemsNode>("Door")), ElementsAre(1));
}

TEST_F(GraphTest, AGraphWrittenOutKeepsItsLiveVariablesAsItsStartingContext) {
  Graph(R"("Start": {"type": "StartNode"})", R"(, "serializedData": "{\"context\": {\"Int32\": {\"n\": \"1\"}}}")");
  // The graph was loaded with n = 1. Writing must store the value of this moment, 7, together with
  // a variable that was not in the starting context.
  graph->SetVariable("n", 7);
  graph->SetVariable("ratio", 0.25f);
  // The context is stored as text holding JSON, so the expected value is compared as a string,
  // including the order of its groups.
  const Json written = ContentWriter().WriteAsset(*graph);
  EXPECT_EQ(written["serializedData"].AsString(), R"({"context":{"Int32":{"n":"7"},"Single":{"ratio":"0.25"}}})")
      << written.Write();
}

TEST_F(GraphTest, CompareNodesOrderIntegersAndTellBooleansApartFromSharedVariables) {
  Graph(R"(
    "Start": {"type": "StartNode", "connections": {"output": "@#Power"}},
    "Power": {"type": "CompareInt", "value1": {"sourceType": "Reference"}, "value2": {"value": 3},
              "connections": {"greaterThan": "@#More", "equal": "@#Flag", "lessThan": "@#Fewer"}},
    "Flag": {"type": "CompareBoolean", "value1": {"sourceType": "Variable", "variable": "flag"},
             "value2": {"value": true}, "connections": {"equal": "@#Yes", "notEqual": "@#Copy"}},
    "Copy": {"type": "SetBoolean", "source": {"sourceType": "Variable", "variable": "flag"},
             "target": {"dstType": "Reference"}, "connections": {"output": "@#No"}},
    "More": {"type": "EndNode"}, "Fewer": {"type": "EndNode"}, "Yes": {"type": "EndNode"}, "No": {"type": "EndNode"})");
  // The shared variables are made here and set on the nodes by hand; the graph's JSON only says
  // that a reference is to be used.
  const auto power = MakeAsset<IntVariable>();
  const auto shared = MakeAsset<BooleanVariable>();
  Node<SetBoolean>("Copy")->target.reference = shared;
  struct Case {
    std::optional<int> power;  // none: the shared variable is not set
    bool flag;
    const char* current;
  };
  // Power 4 or 2 is settled by the first comparison with 3. An equal power goes on to the flag,
  // where false leads through "Copy" to "No". The last case leaves out the reference and must go
  // the "less" way.
  const Case cases[] = {
      {4, true, "More"}, {2, true, "Fewer"}, {3, true, "Yes"}, {3, false, "No"}, {std::nullopt, true, "Fewer"},
  };
  for (const Case& test : cases) {
    Node<CompareInt>("Power")->value1.reference = test.power ? power : Ref<IntVariable>();
    // The case without a reference still writes 3 to the variable. If the node read it all the
    // same, the token would end at "Yes" and not at "Fewer".
    power->SetValue(test.power.value_or(3));
    graph->SetVariable("flag", test.flag);
    // Put back to true in each turn, so that false at the end can come only from the copy made on
    // the way to "No".
    shared->SetValue(true);
    graph->Initialized();
    EXPECT_THAT(Current(), ElementsAre(test.current)) << test.power.value_or(-1) << " " << test.flag;
    EXPECT_EQ(shared->Value(), std::string_view(test.current) != "No") << test.current;
  }
}

TEST_F(GraphTest, AnOptionPastAMaximumOfNoneComesAndGoesAndAQuietResetStillTellsTheOptions) {
  Graph(kSizes);
  const Ref<SimpleItemsNode> small = Node<SimpleItemsNode>("Small");
  std::string events;
  NoteOptions(*small, events);
  small->onStateChanged.Add(small.Get(), [&] { events += "state "; });
  // With room for none, the option is chosen and pushed out again within the same call. The choice
  // is still valid, since the minimum is 0 as well.
  small->max = 0;
  small->SetItem(1, true);
  EXPECT_EQ(events, "+1 -1 data data ");
  EXPECT_TRUE(small->IsDataValid());
  EXPECT_TRUE(small->stateStack.empty());

  small->max = 2;
  small->SetItem(0, true);
  small->SetItem(2, true);
  // Gives the node the token quietly, so the reset below has both a token and two choices to take
  // away.
  small->SetNodeState(true, false);
  events.clear();
  small->InitializedFunc(false);  // without the node's own events, but each option that goes says so
  EXPECT_EQ(events, "-0 -2 ");
  EXPECT_FALSE(small->NodeState());
  EXPECT_TRUE(small->stateStack.empty());
}

TEST_F(GraphTest, FloatContextVariablesComeBackBitForBit) {
  Graph(R"("Start": {"type": "StartNode"})");
  // These are values that careless text conversion loses: the sign of zero, the smallest and
  // largest numbers, both infinities, NaN and 2 to the power of 24.
  const float values[] = {-0.0f,
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(),
                          16777216.0f};
  for (std::size_t i = 0; i < std::size(values); ++i) graph->SetVariable(fmt::format("v{}", i), values[i]);
  const Json taken = graph->Serialize();
  EXPECT_EQ(taken["context"]["Single"]["v0"].AsString(), "-0");
  // Overwrites one value, so the check below shows that the text "-0" was really read and not that
  // the old value was still there.
  graph->SetVariable("v0", 1.0f);
  ASSERT_TRUE(graph->Deserialize(taken));
  for (std::size_t i = 0; i < std::size(values); ++i) {
    const float read = graph->GetVariable<float>(fmt::format("v{}", i));
    // Compares the bits, because NaN is never equal to itself and -0 would pass as equal to 0.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(values[i])) << i;
  }
}

TEST_F(GraphTest, ASnapshotOfADisabledStepRestoresNoSelection) {
  Graph(kSizes);
  Json snapshot = Node("Small")->Serialize();
  // Refers into the snapshot itself, so each Set below changes what the next Deserialize reads.
  Json& value = *snapshot.Find("value");
  value.Set("is_active", false);
  value.Set("items", Json::Object({{"a", true}}));
  EXPECT_TRUE(Node("Small")->Deserialize(snapshot));
  EXPECT_FALSE(Node("Small")->IsActive());
  EXPECT_TRUE(Selected(*Node<SimpleItemsNode>("Small")).empty());

  // Enabled by the snapshot, it gets its options back, but not the token it was disabled for.
  value.Set("is_active", true);
  value.Set("state", true);
  value.Set("items", Json::Object({{"c", true}, {"a", true}}));
  EXPECT_TRUE(Node("Small")->Deserialize(snapshot));
  EXPECT_TRUE(Node("Small")->IsActive());
  EXPECT_FALSE(Node("Small")->NodeState());
  // The ids are stored as c before a, yet the stack is 0, 2: options are read in the order of the
  // node's list, not in that of the JSON.
  EXPECT_THAT(Node<SimpleItemsNode>("Small")->stateStack, ElementsAre(0, 2));
}

// A node stored with the token that passes it on at once does so while the snapshot is read, on the context read
// before it: the token stays with a node read earlier, and a node read later takes its own stored state.
TEST_F(GraphTest, ATokenPassedOnWhileASnapshotIsReadStaysOnlyWithTheNodesAlreadyRead) {
  Graph(R"(
    "Before": {"type": "EndNode"},
    "Add": {"type": "Op2Int", "op1": {"sourceType": "Variable", "variable": "n"}, "op2": {"value": 1},
            "result": {"variable": "n"}, "connections": {"output": ["@#Before", "@#After"]}},
    "After": {"type": "EndNode"})");
  graph->SetVariable("n", 5);
  Json taken = graph->Serialize();
  // Edits the snapshot so that "Add" is stored as holding the token. On reading, it computes and
  // passes on at once, to a node listed before it and to one listed after it.
  taken.Find("value")->Find("Add")->Find("value")->Set("state", true);
  // A value that must not be used: the context is read first, so the sum is 5 + 1 = 6 and not 41.
  graph->SetVariable("n", 40);
  Node("After")->SetNodeState(true, true);
  EXPECT_TRUE(graph->Deserialize(taken));
  EXPECT_EQ(graph->GetVariable<int>("n"), 6);
  // "Before" was already read when the token reached it, so it keeps it. "After" is read later and
  // takes its stored state, which is false.
  EXPECT_THAT(Current(), ElementsAre("Before"));
}

TEST_F(GraphTest, EachChosenBranchRunsToItsEndInTurnBeforeTheStepLetsGo) {
  Graph(R"(
    "Start": {"type": "StartNode", "connections": {"output": "@#Pick"}},
    "Pick": {"type": "SimpleItemsNode", "min": 0, "max": 2, "items": [{"id": "a"}, {"id": "b"}],
             "connections": {"items 0": "@#Sub", "items 1": "@#Mul"}},
    "Sub": {"type": "Op2Int", "operation": "Substract", "op1": {"sourceType": "Variable", "variable": "n"},
            "op2": {"value": 5}, "result": {"variable": "n"}, "connections": {"output": "@#Copy"}},
    "Copy": {"type": "SetInt", "source": {"sourceType": "Variable", "variable": "n"}, "target": {"variable": "m"},
             "connections": {"output": "@#End"}},
    "Mul": {"type": "Op2Int", "operation": "Multiply", "op1": {"sourceType": "Variable", "variable": "n"},
            "op2": {"value": 2}, "result": {"variable": "n"}, "connections": {"output": "@#End"}},
    "End": {"type": "EndNode"})");
  graph->SetVariable("n", 10);
  graph->Initialized();
  const Ref<SimpleItemsNode> pick = Node<SimpleItemsNode>("Pick");
  // The branches run in the order of the options, not of the choices. If the multiplication ran
  // first, n would be 10 * 2 - 5 = 15, and the copy in m would be 15 too.
  pick->SetItem(1, true);  // chosen last, but its output comes second
  pick->SetItem(0, true);
  std::string events;
  // The two notes share one string, which shows that "End" has been reached before "Pick" gives up
  // its token.
  Node("End")->onStateChanged.Add(pick.Get(), [&] { events += fmt::format("End {} ", Node("End")->NodeState()); });
  pick->onStateChanged.Add(pick.Get(), [&] { events += fmt::format("Pick {}", pick->NodeState()); });
  pick->MoveNext();
  // (10 - 5) * 2, with the copy made before the second branch ran; the end is reached twice and told once.
  EXPECT_EQ(graph->GetVariable<int>("n"), 10);
  EXPECT_EQ(graph->GetVariable<int>("m"), 5);
  EXPECT_EQ(events, "End true Pick false");
  EXPECT_THAT(Current(), ElementsAre("End"));
}

TEST_F(GraphTest, TheHistoryKeepsTheNewest128StepsWithTheirContext) {
  // Two steps that hand the token to each other, counting each step in n.
  Graph(R"(
    "Start": {"type": "StartNode", "connections": {"output": "@#A"}},
    "A": {"type": "SimpleItemsNode", "items": [{"id": "x"}], "connections": {"items 0": "@#CountA"}},
    "CountA": {"type": "Op2Int", "op1": {"sourceType": "Variable", "variable": "n"}, "op2": {"value": 1},
               "result": {"variable": "n"}, "connections": {"output": "@#B"}},
    "B": {"type": "SimpleItemsNode", "items": [{"id": "y"}], "connections": {"items 0": "@#CountB"}},
    "CountB": {"type": "Op2Int", "op1": {"sourceType": "Variable", "variable": "n"}, "op2": {"value": 1},
               "result": {"variable": "n"}, "connections": {"output": "@#A"}})");
  graph->SetVariable("n", 0);
  app.Load(R"([{"name": "Driver", "components": {"ConfiguratorBehaviour": {"graph": "@g#graph"}}}])");
  const Ref<ConfiguratorBehaviour> driver = app.Find<ConfiguratorBehaviour>("Driver");
  // Chosen after the scene is loaded, because starting the graph clears the choices. Each node
  // then keeps its choice, so the token can go round without further clicks.
  Node<SimpleItemsNode>("A")->SetItem(0, true);
  Node<SimpleItemsNode>("B")->SetItem(0, true);
  // Each step adds 1 to n, so after an even number of steps the token is on "A". The history keeps
  // the states before the last 128 steps, with n from 2 to 129; the two oldest are dropped.
  for (int step = 0; step < 130; ++step) driver->MoveNext();
  EXPECT_EQ(graph->GetVariable<int>("n"), 130);
  EXPECT_EQ(driver->HistoryCount(), 128);

  std::vector<bool> canGoBack;
  driver->canDoBackState.Add(graph.Get(), [&](bool can) { canGoBack.push_back(can); });
  // The first 128 calls each restore a state and the last finds none. After 127 of them there is
  // more to go back to; the last restore and the empty call both report false.
  for (int step = 0; step < 129; ++step) driver->MoveBack();
  EXPECT_EQ(graph->GetVariable<int>("n"), 2);  // the state after the second step
  EXPECT_THAT(Current(), ElementsAre("A"));
  EXPECT_EQ(std::ranges::count(canGoBack, true), 127);
  EXPECT_EQ(std::ranges::count(canGoBack, false), 2);  // the last restore, then a press with nothing left

  // The history must still work after it has been emptied: one step to n = 3, and one back to 2.
  driver->MoveNext();
  EXPECT_EQ(graph->GetVariable<int>("n"), 3);
  driver->MoveBack();
  EXPECT_EQ(graph->GetVariable<int>("n"), 2);
  EXPECT_THAT(Current(), ElementsAre("A"));
}

// A start runs straight through the division and the comparison, since both hand the token on at
// once. It comes to rest on an end node, or nowhere if no branch applies.
constexpr std::string_view kContext = R"(
  "Start": {"type": "StartNode", "connections": {"output": "@#Divide"}},
  "Divide": {"type": "Op2Int", "operation": "Divide", "op1": {"sourceType": "Variable", "variable": "a"},
             "op2": {"sourceType": "Variable", "variable": "b"}, "result": {"variable": "q"},
             "connections": {"output": "@#Compare"}},
  "Compare": {"type": "CompareFloat", "value1": {"sourceType": "Variable", "variable": "f"},
              "value2": {"value": 1.0000001}, "connections": {"equal": "@#Equal", "greaterThan": "@#Other", "lessThan": "@#Other"}},
  "Equal": {"type": "EndNode"},
  "Other": {"type": "EndNode"})";

TEST_F(GraphTest, ContextNodesComputeAndBranchWithinOneStep) {
  struct Case {
    int a, b, quotient;
    float f;
    std::vector<std::string> current;
  };
  // Integer division cuts towards zero, so 7 / 2 is 3 and -7 / 2 is -3; dividing by 0 gives 0, and
  // the smallest int divided by -1 stays the smallest. NaN is neither equal, greater nor less, so
  // the token goes nowhere.
  const Case cases[] = {
      {7, 2, 3, 1.0000001f, {"Equal"}},
      {-7, 2, -3, 1.0f, {"Other"}},  // below, so "lessThan" before any test of nearness
      {7, 3, 2, 0.99999f, {"Other"}},
      {7, 3, 2, std::numeric_limits<float>::infinity(), {"Other"}},
      {5, 0, 0, std::nanf(""), {}},
      {-2147483647 - 1, -1, -2147483647 - 1, 1.0000001f, {"Equal"}},
  };
  Graph(kContext);
  for (const Case& test : cases) {
    graph->SetVariable("a", test.a);
    graph->SetVariable("b", test.b);
    graph->SetVariable("f", test.f);
    // Starting again also clears the end node reached by the case before, so Current() shows the
    // route of this case alone.
    graph->Initialized();
    EXPECT_EQ(graph->GetVariable<int>("q"), test.quotient);
    EXPECT_EQ(Current(), test.current) << test.a << " / " << test.b;
  }
}

TEST_F(GraphTest, OperationNodesProcessOnArrivalOrOnTheNextStepAndKeepTheTokenWhenAsked) {
  // One setting of the node with the expected count at two moments: after both deliveries, and
  // after a further MoveNext if the node has kept the token.
  struct Case {
    ProcessMode mode;
    bool autoMoveNext;
    int onArrival, afterStep;  // the count, and the count once the node is stepped
  };
  const Case cases[] = {
      {ProcessMode::ProcessOnActivation, true, 2, 2},  // two predecessors: processed at each delivery
      {ProcessMode::ProcessOnNext, true, 2, 2},
      {ProcessMode::ProcessOnActivation, false, 2, 2},  // each delivery processes, even to a holder
      {ProcessMode::ProcessOnNext, false, 0, 1},
  };
  // "Add" is reached twice in one start, directly and by way of "Pass", so processing at each
  // delivery makes the count 2.
  Graph(R"(
    "Start": {"type": "StartNode", "connections": {"output": ["@#Add", "@#Pass"]}},
    "Pass": {"type": "SetInt", "target": {"variable": "copy"}, "connections": {"output": "@#Add"}},
    "Add": {"type": "Op2Int", "op1": {"sourceType": "Variable", "variable": "n"}, "op2": {"value": 1},
            "result": {"variable": "n"}, "connections": {"output": "@#End"}},
    "End": {"type": "EndNode"})");
  const Ref<Op2Int> add = Node<Op2Int>("Add");
  for (const Case& test : cases) {
    const std::string label = fmt::format("{} {}", static_cast<int>(test.mode), test.autoMoveNext);
    add->mode = test.mode;
    add->autoMoveNext = test.autoMoveNext;
    // Takes the token away by hand, since starting the graph again does not do so for an operation
    // node that holds on to it.
    add->SetNodeState(false, false);
    graph->SetVariable("n", 0);
    graph->Initialized();
    EXPECT_EQ(graph->GetVariable<int>("n"), test.onArrival) << label;
    if (test.autoMoveNext) {
      EXPECT_THAT(Current(), ElementsAre("End")) << label;
    } else {
      EXPECT_THAT(Current(), ElementsAre("Add")) << label;
      graph->SetVariable("n", test.onArrival);
      // Processing on arrival has already counted, so this step only hands the token on and n
      // stays 2. Processing on the next step counts here, from 0 to 1.
      add->MoveNext();
      EXPECT_THAT(Current(), ElementsAre("End")) << label;
    }
    EXPECT_EQ(graph->GetVariable<int>("n"), test.afterStep) << label;
  }
  // A reset of the choice flow leaves a context node that keeps the token holding it.
  graph->SetVariable("n", 0);
  add->SetNodeState(false, false);
  graph->Initialized();
  graph->Initialized();
  EXPECT_THAT(Current(), ElementsAre("Add"));
  EXPECT_EQ(graph->GetVariable<int>("n"), 0);
}

TEST_F(GraphTest, GoingBackToAnOperationThatKeptItsTokenDoesNotApplyItAgain) {
  Graph(R"(
    "Start": {"type": "StartNode", "connections": {"output": "@#Add"}},
    "Add": {"type": "Op2Int", "autoMoveNext": false, "op1": {"sourceType": "Variable", "variable": "n"},
            "op2": {"value": 1}, "result": {"variable": "n"}, "connections": {"output": "@#End"}},
    "End": {"type": "EndNode"})");
  graph->SetVariable("n", 0);
  app.Load(R"([{"name": "Driver", "components": {"ConfiguratorBehaviour": {"graph": "@g#graph"}}}])");
  const Ref<ConfiguratorBehaviour> driver = app.Find<ConfiguratorBehaviour>("Driver");
  ASSERT_THAT(Current(), ElementsAre("Add"));
  // Kept as the reference for each return: comparing the whole snapshot covers the token on "Add"
  // and n = 1 together.
  const Json counted = graph->Serialize();  // counted once, on arrival
  // Restoring gives the token back to a node that processes on arrival. If that counted as an
  // arrival, n would rise to 2 in the first round and further in the second.
  for (int round = 0; round < 2; ++round) {
    driver->MoveNext();
    EXPECT_THAT(Current(), ElementsAre("End"));
    driver->MoveBack();
    EXPECT_EQ(graph->Serialize().Write(), counted.Write()) << round;
  }
  EXPECT_EQ(graph->GetVariable<int>("n"), 1);
}

TEST_F(GraphTest, PayloadsTagsAndAnUnreadableContext) {
  // The starting context breaks off in the middle of its JSON. The graph must still load, report
  // this once read, and go on without variables.
  Graph(R"(
    "Start": {"type": "StartNode", "tags": ["first"], "payload": "{\"price\": 3}", "connections": {"output": "@#Pick"}},
    "Pick": {"type": "SimpleItemsNode", "tags": ["first", "choice"], "payload": "not json",
             "items": [{"id": "a", "payload": "  "}, {"id": "b", "payload": "{\"reference\": \"R-1\"}"}]},
    "End": {"type": "EndNode", "tags": ["Choice"]})",
        R"(, "serializedData": "{\"context\": ")");
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("cannot parse data"));
  const Ref<SimpleItemsNode> pick = Node<SimpleItemsNode>("Pick");
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
  EXPECT_EQ(Node<BaseNode>("Start")->PayloadAsJson().value()["price"].AsInt(), 3);
  // Text that is not JSON and text made of blanks both give no payload; neither stops the graph
  // from loading.
  EXPECT_FALSE(pick->PayloadAsJson());
  EXPECT_FALSE(pick->items[0].PayloadAsJson());
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
  EXPECT_EQ(pick->items[1].PayloadAsJson().value()["reference"].AsString(), "R-1");

  graph->Initialized();
  const auto names = [](const std::vector<Ref<BaseNode>>& nodes) {
    std::vector<std::string> found;
    found.reserve(nodes.size());
    for (const Ref<BaseNode>& node : nodes) found.push_back(node->name);
    return found;
  };
  EXPECT_THAT(names(graph->GetNodesWithTag("first")), ElementsAre("Start", "Pick"));
  // Both nodes carry the tag, but the start node has passed its token on, so "Pick" alone is
  // active.
  EXPECT_THAT(names(graph->GetActiveNodesWithTag("first")), ElementsAre("Pick"));
  // "Pick" carries this tag and holds the token, and with false as the second argument it is left
  // out. "End" holds none and is found below under its own spelling.
  EXPECT_THAT(names(graph->GetNodesWithTag("choice", false)), ElementsAre());
  EXPECT_THAT(names(graph->GetNodesWithTag("Choice", false)), ElementsAre("End"));  // tags are matched exactly
  EXPECT_FALSE(graph->HasVariable<int>("anything"));
}

TEST(ContextOperations, IntegersWrapRoundAndFloatsFollowTheirOwnRules) {
  constexpr int kLeast = std::numeric_limits<int>::min();
  constexpr int kMost = std::numeric_limits<int>::max();
  struct Case {
    Operation operation;
    int o1, o2, result;
  };
  // Sums and products wrap at 32 bits: 65536 * 65536 is 2 to the power of 32 and gives 0, and the
  // largest int plus 1 gives the smallest. An operation outside the known ones gives 0.
  const Case cases[] = {
      {Operation::Add, kMost, 1, kLeast},     {Operation::Substract, kLeast, 1, kMost},
      {Operation::Multiply, 65536, 65536, 0}, {Operation::Multiply, kLeast, -1, kLeast},
      {Operation::Divide, -7, 2, -3},         {Operation::Divide, 7, 0, 0},
      {static_cast<Operation>(7), 3, 4, 0},
  };
  // The nodes are used on their own, without a graph or an app, since DoOperation needs nothing
  // but the operation set on the node.
  Op2Int integers;
  Op2Float floats;
  for (const Case& test : cases) {
    integers.operation = floats.operation = test.operation;
    EXPECT_EQ(integers.DoOperation(test.o1, test.o2), test.result) << test.o1 << " " << test.o2;
  }
  // Floats keep the usual floating-point results where integers answer 0: -1 / 0 is minus infinity
  // and 0 / 0 is NaN. An unknown operation gives 0 here as well.
  floats.operation = Operation::Divide;
  EXPECT_EQ(floats.DoOperation(-1, 0), -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(floats.DoOperation(0, 0)));
  floats.operation = static_cast<Operation>(7);
  EXPECT_EQ(floats.DoOperation(1, 2), 0);
}

TEST_F(GraphTest, ACircleOfContextNodesStopsWithAnError) {
  Graph(R"(
    "Start": {"type": "StartNode", "connections": {"output": "@#Count"}},
    "Count": {"type": "Op2Int", "op1": {"sourceType": "Variable", "variable": "n"}, "op2": {"value": 1},
              "result": {"variable": "n"}, "connections": {"output": "@#Count"}})");
  // The node feeds itself and passes on at once, so this call could never return without a limit
  // on such chains.
  graph->Initialized();
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("circle"));
  // The count shows that the circle did run for a while before it was stopped. The exact limit is
  // left open, so it can change without breaking this test.
  EXPECT_GT(graph->GetVariable<int>("n"), 10);
}

TEST_F(GraphTest, AConnectionToAPortThatDoesNotExistIsReported) {
  Graph(
      R"("Start": {"type": "StartNode", "connections": {"output": {"node": "@#End", "port": "side"}, "nowhere": "@#End"}},
           "End": {"type": "EndNode"})");
  const std::string errors = app.log.TakeErrors();
  EXPECT_THAT(errors, testing::HasSubstr("no input \"side\""));
  EXPECT_THAT(errors, testing::HasSubstr("no output \"nowhere\""));
  // The connection to the unknown input is dropped, not redirected to another port, so the output
  // is left with none, although "End" itself exists.
  EXPECT_EQ(Node("Start")->ConnectionCount("output"), 0u);
}

}  // namespace
}  // namespace veltora
