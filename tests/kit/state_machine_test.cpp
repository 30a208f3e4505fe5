#include "kit/state_machine/animator_messages.h"
#include "kit/state_machine/fsm_state.h"
#include "support/test_app.h"

namespace veltora {
namespace {

using Function = QelnFsmOutputOperation::OutputFunctionType;

class CappedInput final : public AQelnFsmInput {
  int GetValideValue(int value) override { return std::min(value, 100); }
};

Ref<AQelnFsmInput> NewInput() { return SceneObject::Create("Input")->Add<CappedInput>(); }

QelnFsmTestOperation Equals(Ref<AQelnFsmInput> input, int value) {
  QelnFsmTestOperation test;
  test.in1 = std::move(input);
  test.inConst = value;
  return test;
}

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

TEST(StateMachine, AStateFollowsItsActiveGroupsWhileRegistered) {
  TestApp app;
  const Ref<AQelnFsmInput> a = NewInput(), b = NewInput(), count = NewInput();
  auto state = std::make_unique<QelnFsmState>();
  state->OrOperationList = {{true, {Equals(a, 1), Equals(b, 2)}}, {false, {}}};
  state->OnStateChangeToTrue = {{.opList = {Output(count, Function::Add, 1)}}};
  state->RegisterOperation();
  a->SetInValue(1);
  EXPECT_FALSE(state->State());
  b->SetInValue(2);
  EXPECT_EQ(count->InValue(), 1);

  state->UnregisterOperation();
  a->SetInValue(0);
  EXPECT_TRUE(state->State());
  state->RegisterOperation();
  state.reset();
  a->SetInValue(1);
  EXPECT_EQ(count->InValue(), 1);
}

TEST(StateMachine, ATestThatHoldsWhenRegisteredLeavesTheStateFalseUntilItChanges) {
  TestApp app;
  const Ref<AQelnFsmInput> input = NewInput();
  int raised = 0;
  input->onInputChangedEvent.Add(input.Get(), [&] { ++raised; });
  input->SetInValue(100);
  input->SetInValue(150);
  EXPECT_EQ(raised, 1);
  QelnFsmState state;
  state.OrOperationList = {{true, {Equals(input, 100)}}};
  state.RegisterOperation();
  EXPECT_TRUE(state.OrOperationList[0].AndOpList[0].TestResult());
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
  state.OnStateChangeToTrue[0].uEvent.Add(count.Get(), [&] {
    state.OnStateChangeToTrue.resize(50);
    state.OnStateChangeToTrue.back().opList = {Output(count, Function::Add, 10)};
  });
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
  EXPECT_EQ(heard, "abb");
}

TEST(StateMachine, AnEndlessCircleEndsInAnError) {
  TestApp app;
  const Ref<AQelnFsmInput> input = NewInput();
  QelnFsmState state;
  state.OrOperationList = {{true, {Equals(input, 1)}}};
  state.OnStateChangeToTrue = {{.opList = {Output(input, Function::Equal, 0)}}};
  state.OnStateChangeToFalse = {{.opList = {Output(input, Function::Equal, 1)}}};
  state.RegisterOperation();
  input->SetInValue(1);
  EXPECT_NE(app.log.TakeErrors(), "");
}

}  // namespace
}  // namespace veltora
