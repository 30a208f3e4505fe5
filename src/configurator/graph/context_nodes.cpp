/*
 * Feeds values of a ContextGraph through comparisons, arithmetic and copies while a token travels
 * along the nodes. The token arrives through SetNodeState, which lets the base class store the
 * flag and then, with autoMoveNext, calls MoveNext within the same call. Compare nodes pick their
 * output there from freshly read values; operation and set nodes write through ProcessIn before
 * the token leaves, so that their successors read the new value. PassToken drops the token through
 * the same SetNodeState override, and the tests of IsActive and NodeState end the recursion at
 * that point.
 */
#include "configurator/graph/context_nodes.h"

#include <cmath>
#include <limits>

#include "engine/core/type_builder.h"

namespace veltora {

void CompareBaseNodeState::Describe(TypeBuilder<CompareBaseNodeState>& type) { type.Base<BaseNodeState>(); }

void CompareBaseNodeState::PassIfHeld(const std::vector<std::string>& outputs) {
  if (IsActive() && NodeState()) PassToken(outputs);
}

ContextGraph* CompareBaseNodeState::Context() const { return Graph().As<ContextGraph>().Get(); }

template <class T, class SRC>
void CompareBase<T, SRC>::Describe(TypeBuilder<CompareBase>& type) {
  type.template Base<CompareBaseNodeState>();
  type.Fields(FIELD(value1), FIELD(value2), FIELD(autoMoveNext));
}

template <class T, class SRC>
void CompareBase<T, SRC>::SetNodeState(bool state, bool triggerEvent) {
  CompareBaseNodeState::SetNodeState(state, triggerEvent);
  // Also runs when PassToken takes the token away: GetActiveOutput then reads both values once
  // more, but PassIfHeld finds no token and does nothing.
  if (autoMoveNext) MoveNext();
}

template <class T, class SRC>
std::pair<T, T> CompareBase<T, SRC>::Values() const {
  const ContextGraph* graph = Context();
  // Without a context graph both values are zero or false, so the compare nodes answer "equal".
  if (!graph) return {};
  const T first = value1.Get(*graph);
  return {first, value2.Get(*graph)};
}

void ProcessingNodeState::Describe(TypeBuilder<ProcessingNodeState>& type) {
  type.Base<BaseNodeState>();
  type.Fields(FIELD(mode), FIELD(autoMoveNext));
  type.Operations(OPERATION(Process));
}

void ProcessingNodeState::SetNodeState(bool state, bool triggerEvent) {
  BaseNodeState::SetNodeState(state, triggerEvent);
  // Called for a dropped token as well; Process tests the flag itself, so only a node that holds
  // the token after the base call writes anything. A listener may have turned the flag back by
  // then.
  if (mode == ProcessMode::ProcessOnActivation) Process();
  if (autoMoveNext) MoveNext();
}

void ProcessingNodeState::Process() {
  const Ref<ContextGraph> graph = Graph().As<ContextGraph>();
  if (IsActive() && NodeState() && graph) ProcessIn(*graph);
}

bool ProcessingNodeState::Deserialize(const Json& node) {
  // The base version restores through the virtual SetNodeState, so the node processes and passes
  // on just as when a neighbour hands it the token.
  if (autoMoveNext) return BaseNodeState::Deserialize(node);
  // The reset comes before the snapshot is checked, so a snapshot of another node still leaves
  // this one without its token. It also makes the restored flag a real change, which raises the
  // events even if the node held the token before.
  InitializedFunc(true);
  const Json* value = ValueOf(*this, node);
  if (!value) return false;
  // Processing again would apply the operation twice: a counter would count every undo.
  BaseNodeState::SetNodeState((*value)["state"].AsBool(), true);
  return true;
}

void ProcessingNodeState::MoveNext() {
  if (!IsActive() || !NodeState()) return;
  // Must come before PassToken, which may run the whole chain behind this node and then clears the
  // flag that Process needs. In the other mode SetNodeState has already processed on arrival.
  if (mode == ProcessMode::ProcessOnNext) Process();
  PassToken({"output"});
}

template <class T, class SRC, class DST>
void Op2Base<T, SRC, DST>::Describe(TypeBuilder<Op2Base>& type) {
  type.template Base<ProcessingNodeState>();
  type.Fields(FIELD(op1), FIELD(op2), FIELD(result), FIELD(operation));
}

template <class T, class SRC, class DST>
void SetBase<T, SRC, DST>::Describe(TypeBuilder<SetBase>& type) {
  type.template Base<ProcessingNodeState>();
  type.Fields(FIELD(source), FIELD(target));
}

void CompareInt::Describe(TypeBuilder<CompareInt>& type) { type.Base<CompareBase>(); }

namespace {

// PassToken finds connections by port name, so these names must match the strings that the
// GetActiveOutput overrides return.
void DeclareOrderPorts(PortList& ports) {
  ports.Input<BaseNodeState::EmptyInput>("input");
  ports.Output<CompareBaseNodeState::EmptyGreaterThan>("greaterThan");
  ports.Output<CompareBaseNodeState::EmptyEqual>("equal");
  ports.Output<CompareBaseNodeState::EmptyLessThan>("lessThan");
}

}  // namespace

void CompareInt::DeclarePorts(PortList& ports) const { DeclareOrderPorts(ports); }

std::vector<std::string> CompareInt::GetActiveOutput() const {
  const auto [first, second] = Values();
  if (first > second) return {"greaterThan"};
  return {first < second ? "lessThan" : "equal"};
}

void CompareFloat::Describe(TypeBuilder<CompareFloat>& type) { type.Base<CompareBase>(); }

void CompareFloat::DeclarePorts(PortList& ports) const { DeclareOrderPorts(ports); }

std::vector<std::string> CompareFloat::GetActiveOutput() const {
  const auto [first, second] = Values();
  // Plain order first: the nearness test only decides between values that are neither above nor below each other.
  if (first > second) return {"greaterThan"};
  if (first < second) return {"lessThan"};
  // The margin grows with the larger magnitude: for 2 and 2 it is about 0.000002, and the
  // difference 0 lies below it. For 0 and 0 the relative part is 0, and 0 < 0 would fail, so the
  // tiny lower bound keeps two zeros equal.
  const float tolerance =
      std::max(0.000001f * std::max(std::abs(first), std::abs(second)), std::numeric_limits<float>::denorm_min() * 8);
  if (std::abs(second - first) < tolerance) return {"equal"};
  // An empty list still lets PassToken drop the token, so the flow ends at this node.
  return {};
}

void CompareBoolean::Describe(TypeBuilder<CompareBoolean>& type) { type.Base<CompareBase>(); }

void CompareBoolean::DeclarePorts(PortList& ports) const {
  ports.Input<EmptyInput>("input");
  ports.Output<EmptyEqual>("equal");
  ports.Output<EmptyNotEqual>("notEqual");
}

std::vector<std::string> CompareBoolean::GetActiveOutput() const {
  const auto [first, second] = Values();
  return {first != second ? "notEqual" : "equal"};
}

void Op2Int::Describe(TypeBuilder<Op2Int>& type) { type.Base<Op2Base>(); }

int Op2Int::DoOperation(int o1, int o2) const {
  // Works in 64 bits, where no sum, difference or product of two 32-bit values overflows, then
  // keeps the low 32 bits. 2147483647 + 1 becomes 2147483648 and comes out as -2147483648.
  const auto wrap = [](std::int64_t value) { return static_cast<int>(static_cast<std::uint32_t>(value)); };
  switch (operation) {
    case Operation::Add:
      return wrap(std::int64_t{o1} + o2);
    case Operation::Substract:
      return wrap(std::int64_t{o1} - o2);
    case Operation::Multiply:
      return wrap(std::int64_t{o1} * o2);
    case Operation::Divide:
      // The quotient drops its fraction: -7 / 2 gives -3. The 64-bit division also covers
      // -2147483648 / -1, whose result 2147483648 does not fit an int and wraps to -2147483648.
      return o2 == 0 ? 0 : wrap(std::int64_t{o1} / o2);
  }
  // Reached only when the operation holds a value outside the enum.
  return 0;
}

void Op2Float::Describe(TypeBuilder<Op2Float>& type) { type.Base<Op2Base>(); }

float Op2Float::DoOperation(float o1, float o2) const {
  switch (operation) {
    case Operation::Add:
      return o1 + o2;
    case Operation::Substract:
      return o1 - o2;
    case Operation::Multiply:
      return o1 * o2;
    case Operation::Divide:
      // No test for zero, unlike Op2Int: under IEEE rules 1 / 0 gives infinity and 0 / 0 gives
      // NaN, which then goes into the result.
      return o1 / o2;
  }
  return 0;
}

void SetInt::Describe(TypeBuilder<SetInt>& type) { type.Base<SetBase>(); }
void SetFloat::Describe(TypeBuilder<SetFloat>& type) { type.Base<SetBase>(); }
void SetBoolean::Describe(TypeBuilder<SetBoolean>& type) { type.Base<SetBase>(); }

// The template members are defined in this source file, so other sources can link only against the
// combinations instantiated here. A node for another value type needs its own line.
template class CompareBase<int, IntContextDataScr>;
template class CompareBase<float, FloatContextDataScr>;
template class CompareBase<bool, BooleanContextDataScr>;
template class Op2Base<int, IntContextDataScr, IntContextDataDst>;
template class Op2Base<float, FloatContextDataScr, FloatContextDataDst>;
template class SetBase<int, IntContextDataScr, IntContextDataDst>;
template class SetBase<float, FloatContextDataScr, FloatContextDataDst>;
template class SetBase<bool, BooleanContextDataScr, BooleanContextDataDst>;

}  // namespace veltora
