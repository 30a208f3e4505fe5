#pragma once

#include "configurator/graph/context_graph.h"

// Nodes that work on values instead of choices: they compare, compute and copy, and normally pass the token on the
// moment they get it, so that a chain of them runs within one driver step.
namespace veltora {

/// The output kinds of the compare nodes.
class CompareBaseNodeState : public BaseNodeState {
 public:
  struct EmptyEqual {
    using PortBase = Empty;
  };
  struct EmptyNotEqual {
    using PortBase = Empty;
  };
  struct EmptyGreaterThan {
    using PortBase = Empty;
  };
  struct EmptyLessThan {
    using PortBase = Empty;
  };

  static void Describe(TypeBuilder<CompareBaseNodeState>& type);

 protected:
  /// Hands the token on through these outputs when the node is enabled and holds it; no data test.
  void PassIfHeld(const std::vector<std::string>& outputs);
  /// The graph as a context graph; none for a node outside one.
  ContextGraph* Context() const;
};

/// Sends the token on through the output that matches the comparison of `value1` with `value2`.
template <class T, class SRC>
class CompareBase : public CompareBaseNodeState {
 public:
  SRC value1;
  SRC value2;
  bool autoMoveNext = true;

  void SetNodeState(bool state, bool triggerEvent) override;
  void MoveNext() override { PassIfHeld(GetActiveOutput()); }
  /// Reads both values each time.
  virtual std::vector<std::string> GetActiveOutput() const = 0;

  static void Describe(TypeBuilder<CompareBase>& type);

 protected:
  std::pair<T, T> Values() const;
};

/// What an operation or set node does with the token.
enum class ProcessMode { ProcessOnActivation, ProcessOnNext };

/// Shared by the operation and set nodes: process on arrival or on the next step, then pass on through "output".
class ProcessingNodeState : public BaseNodeState {
 public:
  ProcessMode mode = ProcessMode::ProcessOnActivation;
  bool autoMoveNext = true;

  void SetNodeState(bool state, bool triggerEvent) override;
  void MoveNext() override;
  /// Nothing unless the node is enabled, holds the token and lies in a context graph.
  void Process();
  /// A node that kept its token had processed when it got it, and the snapshot's context holds what it wrote: it
  /// takes its token back without processing again. One that passes the token on at once does so as on arrival.
  bool Deserialize(const Json& node) override;

  static void Describe(TypeBuilder<ProcessingNodeState>& type);

 protected:
  void DeclarePorts(PortList& ports) const override {
    ports.Input<EmptyInput>("input");
    ports.Output<EmptyOutput>("output");
  }
  virtual void ProcessIn(ContextGraph& graph) = 0;
};

enum class Operation { Add, Substract, Multiply, Divide };

/// Writes `op1` (operation) `op2` to `result`.
template <class T, class SRC, class DST>
class Op2Base : public ProcessingNodeState {
 public:
  SRC op1;
  SRC op2;
  DST result;
  Operation operation = Operation::Add;

  virtual T DoOperation(T o1, T o2) const = 0;
  static void Describe(TypeBuilder<Op2Base>& type);

 protected:
  void ProcessIn(ContextGraph& graph) override {
    const T first = op1.Get(graph);
    const T second = op2.Get(graph);
    result.Set(graph, DoOperation(first, second));
  }
};

/// Copies `source` to `target`.
template <class T, class SRC, class DST>
class SetBase : public ProcessingNodeState {
 public:
  SRC source;
  DST target;

  static void Describe(TypeBuilder<SetBase>& type);

 protected:
  void ProcessIn(ContextGraph& graph) override { target.Set(graph, source.Get(graph)); }
};

class CompareInt final : public CompareBase<int, IntContextDataScr> {
 public:
  std::vector<std::string> GetActiveOutput() const override;
  static void Describe(TypeBuilder<CompareInt>& type);

 protected:
  void DeclarePorts(PortList& ports) const override;
};

/// "greaterThan" or "lessThan" by plain comparison; "equal" only for values that are neither and lie within a
/// millionth of the larger one, so that NaN and two equal infinities send the token nowhere.
class CompareFloat final : public CompareBase<float, FloatContextDataScr> {
 public:
  std::vector<std::string> GetActiveOutput() const override;
  static void Describe(TypeBuilder<CompareFloat>& type);

 protected:
  void DeclarePorts(PortList& ports) const override;
};

class CompareBoolean final : public CompareBase<bool, BooleanContextDataScr> {
 public:
  std::vector<std::string> GetActiveOutput() const override;
  static void Describe(TypeBuilder<CompareBoolean>& type);

 protected:
  void DeclarePorts(PortList& ports) const override;
};

/// 32-bit arithmetic that wraps; dividing by 0 gives 0.
class Op2Int final : public Op2Base<int, IntContextDataScr, IntContextDataDst> {
 public:
  int DoOperation(int o1, int o2) const override;
  static void Describe(TypeBuilder<Op2Int>& type);
};

class Op2Float final : public Op2Base<float, FloatContextDataScr, FloatContextDataDst> {
 public:
  float DoOperation(float o1, float o2) const override;
  static void Describe(TypeBuilder<Op2Float>& type);
};

class SetInt final : public SetBase<int, IntContextDataScr, IntContextDataDst> {
 public:
  static void Describe(TypeBuilder<SetInt>& type);
};
class SetFloat final : public SetBase<float, FloatContextDataScr, FloatContextDataDst> {
 public:
  static void Describe(TypeBuilder<SetFloat>& type);
};
class SetBoolean final : public SetBase<bool, BooleanContextDataScr, BooleanContextDataDst> {
 public:
  static void Describe(TypeBuilder<SetBoolean>& type);
};

}  // namespace veltora
