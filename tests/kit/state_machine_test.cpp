/*
 * Checks a state machine whose inputs, tests and outputs are wired together by change events.
 * Setting an input re-evaluates the tests registered on it, a state holds when all tests of one of
 * its active groups hold, and a change of state runs outputs that may set inputs again. A test
 * therefore sets up lists first, then registers or activates, and only then changes inputs. The
 * animator messages are the second subject: entering an animator state raises named items on a
 * companion component beside the animator. Several tests change the lists from within the hooks
 * they run.
 */
#include "engine/core/value_types.h"
#include "kit/state_machine/animator_messages.h"
#include "kit/state_machine/fsm_state.h"
#include "support/test_app.h"

namespace veltora {
namespace {

using Function = QelnFsmOutputOperation::OutputFunctionType;

// Limits values to 100, so the tests can see that outputs pass through the input's own check and
// that a capped value may be no change at all.
class CappedInput final : public AQelnFsmInput {
  int GetValideValue(int value) override { return std::min(value, 100); }
};

Ref<AQelnFsmInput> NewInput() { return SceneObject::Create("Input")->Add<CappedInput>(); }

// Leaves the comparison and the operand kind as made, which means equality with inConst.
QelnFsmTestOperation Equals(Ref<AQelnFsmInput> input, int value) {
  QelnFsmTestOperation test;
  test.in1 = std::move(input);
  test.inConst = value;
  return test;
}

// The target is also the left operand: its current value is combined with the constant and the
// result written back.
QelnFsmOutputOperation Output(Ref<AQelnFsmInput> target, Function function, int operand) {
  QelnFsmOutputOperation output;
  output.outFuncType = function;
  output.opType = QelnFsmOutputOperation::OperationType::OneConstParameter;
  output.outValue = std::move(target);
  output.paramOffsetConst = operand;
  return output;
}

TEST(StateMachine, OutputsAreDefinedForEveryOperand) {
  TestApp app;
  const Ref<AQelnFsmInput> input = NewInput();
  // Cases that plain C++ leaves undefined get a fixed result. Division and modulo by 0 keep the
  // value, and INT_MIN / -1 and 1 + INT_MAX wrap round to INT_MIN. A shift by 33 uses its low five
  // bits, so 3 << 1 is 6. Nand works on bits: ~(6 & 3) is ~2, or -3. 60 * 2 is 120, which the
  // input caps at 100.
  const std::tuple<int, Function, int, int> cases[] = {
      {7, Function::Divide, 0, 7},        {7, Function::Modulo, 0, 7},
      {-7, Function::Modulo, 4, -3},      {INT_MIN, Function::Divide, -1, INT_MIN},
      {3, Function::ShiftLeft, 33, 6},    {-8, Function::ShiftRight, 1, -4},
      {6, Function::Logical_Nand, 3, -3}, {1, Function::Add, INT_MAX, INT_MIN},
      {60, Function::Multiply, 2, 100}};
  for (const auto& [before, function, operand, after] : cases) {
    input->SetInValue(before);
    Output(input, function, operand).ProcessOutput();
    EXPECT_EQ(input->InValue(), after) << before << " with " << operand;
  }
}

TEST(StateMachine, ATestComparesItsFirstInputWithTheSecondOrItsConstant) {
  TestApp app;
  using enum QelnFsmTestOperation::TestOperationFunction;
  const Ref<AQelnFsmInput> first = NewInput(), second = NewInput();
  const std::tuple<QelnFsmTestOperation::TestOperationFunction, int, int, bool> cases[] = {
      {Greater, 3, 3, false}, {Greater, 4, 3, true},   {GreaterOrEqual, 3, 3, true}, {GreaterOrEqual, 2, 3, false},
      {Less, 3, 3, false},    {Less, 2, 3, true},      {LessOrEqual, 3, 3, true},    {LessOrEqual, 4, 3, false},
      {Equal, 3, 3, true},    {NotEqual, 3, 3, false}, {NotEqual, 2, 3, true}};
  for (const auto& [function, a, b, holds] : cases) {
    first->SetInValue(a);
    second->SetInValue(b);
    QelnFsmTestOperation test;
    test.testOpFunction = function;
    test.opType = QelnFsmTestOperation::OperationType::TwoInput;
    test.in1 = first;
    test.in2 = second;
    test.SetActive(true);
    EXPECT_EQ(test.TestResult(), holds) << EnumName(function) << " " << a << " " << b;
  }
  // Left as made, a test asks whether its one input equals -1.
  QelnFsmTestOperation plain;
  plain.in1 = first;
  plain.SetActive(true);
  // The last case above left the input at 2.
  EXPECT_FALSE(plain.TestResult());
  first->SetInValue(-1);
  // An active test follows its input without being activated again.
  EXPECT_TRUE(plain.TestResult());
}

TEST(StateMachine, AStateFollowsItsActiveGroupsWhileRegistered) {
  TestApp app;
  const Ref<AQelnFsmInput> a = NewInput(), b = NewInput(), count = NewInput();
  auto state = std::make_unique<QelnFsmState>();
  // Tests within a group are joined by and, groups by or. The second group is empty, which would
  // hold if it were active, so it also shows that inactive groups are skipped.
  state->OrOperationList = {{true, {Equals(a, 1), Equals(b, 2)}}, {false, {}}};
  state->OnStateChangeToTrue = {{.opList = {Output(count, Function::Add, 1)}}};
  state->RegisterOperation();
  a->SetInValue(1);
  EXPECT_FALSE(state->State());
  b->SetInValue(2);
  EXPECT_EQ(count->InValue(), 1);

  state->UnregisterOperation();
  a->SetInValue(0);
  // Without registration the state keeps its last result, although a no longer matches.
  EXPECT_TRUE(state->State());
  state->RegisterOperation();
  // The state is destroyed while registered. Setting a to 1 would make both tests hold again, so
  // an unchanged count shows that the inputs no longer reach it.
  state.reset();
  a->SetInValue(1);
  EXPECT_EQ(count->InValue(), 1);
}

TEST(StateMachine, ActivatingAStateRunsItsActiveOutputsOnEachChangeAndRegistersNoTest) {
  TestApp app;
  const Ref<AQelnFsmInput> count = NewInput();
  QelnFsmState state;
  state.OrOperationList = {{true, {}}};
  state.OnActivateOutput = {{.opList = {Output(count, Function::Add, 1)}},
                            {.active = false, .opList = {Output(count, Function::Add, 10)}}};
  state.OnActivateOutput[1].uEvent.Add(count.Get(), [&] { count->SetInValue(-50); });
  state.OnDeactivateOutput = {{.opList = {Output(count, Function::Multiply, 3)}}};
  // Repeating a value is no change: 0 + 1 = 1 on activation, then 1 * 3 = 3 on deactivation. The
  // inactive output runs neither its operation nor its event, which would have set -50.
  for (const bool active : {true, true, false, false}) state.SetActive(active);
  EXPECT_EQ(count->InValue(), 3);
  // Even the empty active group does not make the state true, since activation evaluates no tests.
  EXPECT_FALSE(state.State());
}

TEST(StateMachine, ATestThatHoldsWhenRegisteredLeavesTheStateFalseUntilItChanges) {
  TestApp app;
  const Ref<AQelnFsmInput> input = NewInput();
  int raised = 0;
  input->onInputChangedEvent.Add(input.Get(), [&] { ++raised; });
  input->SetInValue(100);
  input->SetInValue(150);
  // 150 is capped to 100, which the input already holds, so the event is raised only for the first
  // set.
  EXPECT_EQ(raised, 1);
  QelnFsmState state;
  state.OrOperationList = {{true, {Equals(input, 100)}}};
  state.RegisterOperation();
  EXPECT_TRUE(state.OrOperationList[0].AndOpList[0].TestResult());
  // Registering makes the test true but does not pass that on to the state. The input has to leave
  // 100 and come back before the state follows.
  EXPECT_FALSE(state.State());
  input->SetInValue(5);
  EXPECT_FALSE(state.State());
  input->SetInValue(100);
  EXPECT_TRUE(state.State());
}

TEST(StateMachine, AHookMayGrowTheListOfOutputsThatRunsIt) {
  TestApp app;
  const Ref<AQelnFsmInput> count = NewInput();
  QelnFsmState state;
  state.OrOperationList = {{true, {}}};
  state.OnStateChangeToTrue.resize(1);
  state.OnStateChangeToTrue[0].opList = {Output(count, Function::Add, 1)};
  // Growing the list may move its elements, including the one whose event is running, so the walk
  // must not hold on to references or iterators into it. It goes on into the new entries and
  // reaches the last one: 1 + 10 = 11.
  state.OnStateChangeToTrue[0].uEvent.Add(count.Get(), [&] {
    state.OnStateChangeToTrue.resize(50);
    state.OnStateChangeToTrue.back().opList = {Output(count, Function::Add, 10)};
  });
  // Calls the handler directly, as no test is there to raise it; the empty active group counts as
  // holding.
  state.HandleonTestOperationChangedEvent(true);
  EXPECT_EQ(count->InValue(), 11);
}

TEST(StateMachine, AStateMessageWhoseHookChangesTheListGoesOnOverTheListAsItIsNow) {
  TestApp app;
  app.Load(R"([{"name": "Door", "components": {"Animator": {},
    "MessageEventStateMachineBehaviour": {"itemList": [{"name": "a"}, {"name": "b"}]}}}])");
  const auto companion = app.Find<MessageEventStateMachineBehaviour>("Door");
  const Ref<MessageEventStateMachine> state = MakeAsset<MessageEventStateMachine>();
  state->onStateEnterMessageList = {"a", "b", "a"};
  std::string heard;
  companion->itemList[0].message.Add(companion.Get(), [&] {
    heard += "a";
    // A longer list in place of the old one: the walk goes on there, no further than the old one was long.
    state->onStateEnterMessageList.assign(8, "b");
  });
  companion->itemList[1].message.Add(companion.Get(), [&] { heard += "b"; });
  state->OnStateEnter(*app.Find<Animator>("Door"));
  // The first entry raised "a" and replaced the list. Positions 1 and 2 of the new list each raise
  // "b", and the old length of 3 ends the walk before the remaining entries.
  EXPECT_EQ(heard, "abb");
}

TEST(StateMachine, AStateMessageRaisesTheFirstItemOfItsNameOnceThereIsACompanion) {
  TestApp app;
  app.Load(R"([{"name": "Door", "components": {"Animator": {}}}])");
  const Ref<Animator> animator = app.Find<Animator>("Door");
  const Ref<MessageEventStateMachine> state = MakeAsset<MessageEventStateMachine>();
  state->onStateEnterMessageList = {"open", "unknown"};
  const Ref<WaitStateMachine> wait = MakeAsset<WaitStateMachine>();
  wait->triggerFlagList = {"close"};
  // The log is compared before and after, since a missing companion must go unreported for both
  // kinds of state.
  const std::string before = app.log.Text();
  state->OnStateEnter(*animator);
  wait->OnStateEnter(*animator);
  app.Step();
  EXPECT_EQ(app.log.Text(), before);

  // The companion is looked for again at each entry.
  const Ref<MessageEventStateMachineBehaviour> companion = animator->Owner().Add<MessageEventStateMachineBehaviour>();
  companion->itemList = {{.name = "open"}, {.name = "open"}};
  std::string heard;
  for (const int item : {0, 1}) {
    companion->itemList[item].message.Add(companion.Get(), [&heard, item] { heard += std::to_string(item); });
  }
  state->OnStateEnter(*animator);
  // Of two items with the same name only the first is raised, and the unknown name is passed over.
  EXPECT_EQ(heard, "0");
}

TEST(StateMachine, AnEndlessCircleEndsInAnError) {
  TestApp app;
  const Ref<AQelnFsmInput> input = NewInput();
  QelnFsmState state;
  state.OrOperationList = {{true, {Equals(input, 1)}}};
  // Each change undoes the other: 1 makes the state true, which sets 0, which makes it false,
  // which sets 1 again. The set below must still return, with an error in the log.
  state.OnStateChangeToTrue = {{.opList = {Output(input, Function::Equal, 0)}}};
  state.OnStateChangeToFalse = {{.opList = {Output(input, Function::Equal, 1)}}};
  state.RegisterOperation();
  input->SetInValue(1);
  EXPECT_NE(app.log.TakeErrors(), "");
}

}  // namespace
}  // namespace veltora
