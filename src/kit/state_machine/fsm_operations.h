#pragma once

#include "engine/core/event_hook.h"
#include "engine/scene/component.h"

// A rule machine over integers: tests watch inputs, states (fsm_state.h) watch tests, and outputs write inputs.
// Changes cascade synchronously; an endless circle is cut off with an error by the boundary around each handler.
namespace veltora {

/// One integer of the machine.
class AQelnFsmInput : public Component {
 public:
  Signal<int> onInputChangedEvent;

  int InValue() const { return inputValue_; }
  /// Raises the event only when the accepted value is a change.
  void SetInValue(int value);

  static void Describe(TypeBuilder<AQelnFsmInput>& type);

 protected:
  /// The value to accept when `value` is asked for.
  virtual int GetValideValue(int value) = 0;
  virtual void OnValueChange() {}

 private:
  int inputValue_ = 0;
};

/// Owns the subscriptions of a record, which end with it. A copy of the record starts without any.
class FsmListener {
 public:
  FsmListener() = default;
  FsmListener(const FsmListener&) {}
  FsmListener& operator=(const FsmListener&) { return *this; }

  Object* Owner();

  bool listening = false;

 private:
  std::unique_ptr<Object> owner_;
};

/// Compares an input with another or with a constant.
class QelnFsmTestOperation {
 public:
  enum class TestOperationFunction { Greater, GreaterOrEqual, Less, LessOrEqual, Equal, NotEqual };
  enum class OperationType { TwoInput, OneInput };

  TestOperationFunction testOpFunction = TestOperationFunction::Equal;
  OperationType opType = OperationType::OneInput;
  Ref<AQelnFsmInput> in1;
  Ref<AQelnFsmInput> in2;
  int inConst = -1;
  Signal<bool> onTestOperationChangedEvent;

  /// An active test follows its inputs. Activating evaluates it.
  bool Active() const { return listener_.listening; }
  void SetActive(bool active);
  bool TestResult() const { return testResult_; }
  void SetTestResult(bool result);

  /// False when an input that it needs is missing.
  bool Evaluate() const;
  void HandleonInputChangedEvent(int value);
  void OnSetActive();
  void OnSetInactive();
  /// Takes `testOpFunction` as the comparison from now on; activation does so too.
  void SetTestOpFunct() { chosen_ = testOpFunction; }

  static void Describe(TypeBuilder<QelnFsmTestOperation>& type);

 private:
  FsmListener listener_;
  std::optional<TestOperationFunction> chosen_;
  bool testResult_ = false;
};

/// Computes a value into an input. Arithmetic wraps in 32 bits, and dividing by zero writes nothing.
class QelnFsmOutputOperation {
 public:
  enum class OutputFunctionType {
    Equal,
    Add,
    Sub,
    Multiply,
    Divide,
    ShiftLeft,
    ShiftRight,
    Modulo,
    Logical_And,
    Logical_Or,
    Logical_Xor,
    Logical_Nand,
    Logical_Nor,
    Logical_Inv,
  };
  enum class OperationType { OneInput, OneInputPlusOneConstParameter, OneConstParameter };

  OutputFunctionType outFuncType = OutputFunctionType::Equal;
  OperationType opType = OperationType::OneInput;
  Ref<AQelnFsmInput> outValue;
  Ref<AQelnFsmInput> inputValue;
  int paramOffsetConst = -1;

  /// Both fix the function as `outFuncType` is now. Until then the operation follows that field.
  void Init() { SetTestOpFunct(); }
  void SetTestOpFunct() { chosen_ = outFuncType; }
  /// Throws when an input that it needs is missing.
  void ProcessOutput() const;

  static void Describe(TypeBuilder<QelnFsmOutputOperation>& type);

 private:
  int Operand() const;

  std::optional<OutputFunctionType> chosen_;
};

}  // namespace veltora
