#include "kit/state_machine/fsm_operations.h"

#include "engine/core/type_builder.h"
#include "engine/core/wrapping.h"

namespace veltora {
namespace {

bool Compare(QelnFsmTestOperation::TestOperationFunction function, int a, int b) {
  using enum QelnFsmTestOperation::TestOperationFunction;
  switch (function) {
    case Greater:
      return a > b;
    case GreaterOrEqual:
      return a >= b;
    case Less:
      return a < b;
    case LessOrEqual:
      return a <= b;
    case Equal:
      return a == b;
    case NotEqual:
      return a != b;
  }
  return false;
}

int Compute(QelnFsmOutputOperation::OutputFunctionType function, int current, int operand) {
  using enum QelnFsmOutputOperation::OutputFunctionType;
  const std::int64_t wide = current;  // The lowest integer divided by -1 does not fit 32 bits.
  switch (function) {
    case Equal:
      return operand;
    case Add:
      return WrappingAdd(current, operand);
    case Sub:
      return WrappingSubtract(current, operand);
    case Multiply:
      return WrappingMultiply(current, operand);
    case Divide:
      return operand == 0 ? current : static_cast<int>(wide / operand);
    case ShiftLeft:
      return current << (operand & 31);
    case ShiftRight:
      return current >> (operand & 31);
    case Modulo:
      return operand == 0 ? current : static_cast<int>(wide % operand);
    case Logical_And:
      return current & operand;
    case Logical_Or:
      return current | operand;
    case Logical_Xor:
      return current ^ operand;
    case Logical_Nand:
      return ~(current & operand);
    case Logical_Nor:
      return ~(current | operand);
    case Logical_Inv:
      return ~current;
  }
  return current;
}

}  // namespace

void AQelnFsmInput::Describe(TypeBuilder<AQelnFsmInput>& type) {
  type.Fields(FIELD_AS("mInputValue", inputValue_));
  type.Properties(PROPERTY(InValue));
}

void AQelnFsmInput::SetInValue(int value) {
  if (value == inputValue_) return;
  const int accepted = GetValideValue(value);
  if (accepted == inputValue_) return;
  inputValue_ = accepted;
  OnValueChange();
  onInputChangedEvent.Raise(accepted);
}

Object* FsmListener::Owner() {
  if (!owner_) owner_ = MakeObject<Object>();
  return owner_.get();
}

void QelnFsmTestOperation::Describe(TypeBuilder<QelnFsmTestOperation>& type) {
  type.Fields(FIELD(testOpFunction), FIELD(opType), FIELD(in1), FIELD(in2), FIELD(inConst));
}

void QelnFsmTestOperation::SetActive(bool active) {
  if (std::exchange(listener_.listening, active) == active) return;
  if (!active) return OnSetInactive();
  OnSetActive();
  SetTestResult(Evaluate());
}

void QelnFsmTestOperation::SetTestResult(bool result) {
  if (std::exchange(testResult_, result) != result) onTestOperationChangedEvent.Raise(result);
}

bool QelnFsmTestOperation::Evaluate() const {
  const bool twoInputs = opType == OperationType::TwoInput;
  if (!in1 || (twoInputs && !in2)) return false;
  return Compare(chosen_.value_or(testOpFunction), in1->InValue(), twoInputs ? in2->InValue() : inConst);
}

void QelnFsmTestOperation::HandleonInputChangedEvent(int) { SetTestResult(Evaluate()); }

void QelnFsmTestOperation::OnSetActive() {
  for (const Ref<AQelnFsmInput>& input : {in1, in2}) {
    if (input)
      input->onInputChangedEvent.Add(listener_.Owner(), [this](int value) { HandleonInputChangedEvent(value); });
  }
  SetTestOpFunct();
}

void QelnFsmTestOperation::OnSetInactive() {
  for (const Ref<AQelnFsmInput>& input : {in1, in2}) {
    if (input) input->onInputChangedEvent.RemoveAll(listener_.Owner());
  }
}

void QelnFsmOutputOperation::Describe(TypeBuilder<QelnFsmOutputOperation>& type) {
  type.Fields(FIELD(outFuncType), FIELD(opType), FIELD(outValue), FIELD(inputValue), FIELD(paramOffsetConst));
}

void QelnFsmOutputOperation::ProcessOutput() const {
  const OutputFunctionType function = chosen_.value_or(outFuncType);
  const int operand = function == OutputFunctionType::Logical_Inv ? 0 : Operand();
  outValue->SetInValue(Compute(function, outValue->InValue(), operand));
}

int QelnFsmOutputOperation::Operand() const {
  if (opType == OperationType::OneConstParameter) return paramOffsetConst;
  return WrappingAdd(inputValue->InValue(), opType == OperationType::OneInput ? 0 : paramOffsetConst);
}

}  // namespace veltora
