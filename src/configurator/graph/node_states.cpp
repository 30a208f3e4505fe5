/*
 * Moves tokens between the nodes of a graph and saves and restores which nodes hold one. MoveNext
 * decides whether and where a token leaves, PassToken gives it to the connected nodes, and
 * SetNodeState changes the flag and reports it. Because SetNodeState is virtual, a successor may
 * pass the token on before PassToken returns. Restoring a snapshot takes the same path, so it
 * raises the same events as a normal step.
 */
#include "configurator/graph/node_states.h"

#include "engine/core/boundary.h"
#include "engine/core/type_builder.h"
#include "engine/ui/graphics/image.h"

namespace veltora {

void BaseNodeState::Describe(TypeBuilder<BaseNodeState>& type) {
  type.Base<GraphNode>();
  type.Fields(FIELD(_isActive), FIELD(bState), FIELD(onStateEnter), FIELD(onStateExit));
  type.Properties(PROPERTY_AS("NodeState", NodeState, AssignNodeState), PROPERTY(IsActive));
  type.Operations(OPERATION(SetNodeState), OPERATION(InitializedFunc), OPERATION(Initialized), OPERATION(MoveNext),
                  OPERATION(TriggerStateChangedEvent));
}

void BaseNodeState::SetNodeState(bool state, bool triggerEvent) {
  // A disabled node can neither take nor lose the token, and this also holds for resets and
  // restores.
  if (!IsActive() || state == nodeState_) return;
  nodeState_ = state;
  // A listener that turned the node back has reported its own change in full: the rest of this one would contradict it.
  if (bState) bState->SetValue(state);
  if (!triggerEvent || nodeState_ != state) return;
  onStateChanged.Raise(this);
  // If a listener turns a fresh true back to false, the nested call has already raised
  // onStateExit; going on would raise onStateEnter for a node without the token.
  if (nodeState_ != state) return;
  if (const Ref<VeltoraDataEvent>& raised = state ? onStateEnter : onStateExit) raised->Raise();
}

Json BaseNodeState::Serialize() const {
  return Json::Object({{"name", name}, {"type", Type().Name()}, {"value", Json::Object({{"state", nodeState_}})}});
}

const Json* BaseNodeState::ValueOf(const BaseNodeState& node, const Json& snapshot) {
  const Json* written = snapshot.Find("name");
  const Json* type = snapshot.Find("type");
  const Json* value = snapshot.Find("value");
  // Name and type must both match, so a snapshot is not applied to a renamed node or to one of
  // another kind.
  if (!written || written->AsString() != node.name || !type || type->AsString() != node.Type().Name()) return nullptr;
  return value && value->Has("state") ? value : nullptr;
}

bool BaseNodeState::Deserialize(const Json& node) {
  InitializedFunc(true);
  const Json* value = ValueOf(*this, node);
  if (!value) return false;
  SetNodeState((*value)["state"].AsBool(), true);
  // True means that the snapshot belonged to this node; a disabled node still keeps its old flag.
  return true;
}

void BaseNodeState::PassToken(const std::vector<std::string>& outputs) {
  // Nodes that pass the token on at once run their successors inside this call; a circle of them would never end.
  static int depth = 0;
  constexpr int kDepthLimit = 200;
  // The depth counts nested calls across all nodes, so a straight chain that nests deeper than 200
  // stops here too. The refused call returns before it drops the node's token.
  if (depth >= kDepthLimit) {
    LogError("{} passes the token round a circle of nodes that never stops; it stops here", name);
    return;
  }
  ++depth;
  const OnExit leave([] { --depth; });
  for (const std::string& output : outputs) {
    for (std::size_t i = 0; i < ConnectionCount(output); ++i) {
      // A successor that passes on at once runs its whole chain here, before the next connected
      // node gets its token.
      if (const Ref<BaseNodeState> next = ConnectedNode(output, i).As<BaseNodeState>()) next->SetNodeState(true, true);
    }
  }
  // Dropped last, so listeners of the successors still see this node holding the token.
  SetNodeState(false, true);
}

void BaseNode::Describe(TypeBuilder<BaseNode>& type) {
  type.Base<BaseNodeState>();
  type.Fields(FIELD(tags), FIELD(image), FIELD(imageTint), FIELD(title), FIELD(description), FIELD(payload));
  type.Properties(PROPERTY(PayloadAsText));
  type.Operations(OPERATION(TriggerDataChangedEvent));
}

bool BaseNode::HasTag(std::string_view tag) const { return std::ranges::find(tags, tag) != tags.end(); }

std::optional<Json> BaseNode::PayloadAsJson() const { return Json::TryParse(payload); }

void BaseNode::MoveNext() {
  if (!IsActive() || !NodeState() || !IsDataValid()) return;
  // The outputs are asked for only after the validity test. An end node returns none, so this call
  // just removes its token.
  PassToken(GetActiveOutput());
}

void BaseConfigNode::Describe(TypeBuilder<BaseConfigNode>& type) { type.Base<BaseNode>(); }

void StartNode::Describe(TypeBuilder<StartNode>& type) {
  type.Base<BaseNode>();
  type.Fields(FIELD(moveNextOnInitialized));
}

void EndNode::Describe(TypeBuilder<EndNode>& type) { type.Base<BaseNode>(); }

}  // namespace veltora
