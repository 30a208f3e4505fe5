/*
 * Turns changes of graph nodes into bool events for scene content. Each component subscribes in
 * OnEnabled, and its handlers read the node's present state instead of receiving it with the
 * signal. The bindings for one node forward its flags, while the group bindings count the flags
 * that are on and let Combine reduce the count to one bool. The option bindings also remember the
 * last flag in _state, so that Refresh can run after any data change and raise only what differs.
 */
#include "configurator/graph/node_bindings.h"

#include "engine/core/type_builder.h"

namespace veltora {

// With 2 of 3 flags on, onlyOne gives false, oneOrMore true and all false. An empty group has 0 of
// 0 on, so all gives true and the other two false.
bool Combine(CombineTest test, std::size_t on, std::size_t count) {
  switch (test) {
    case CombineTest::onlyOne:
      return on == 1;
    case CombineTest::oneOrMore:
      return on >= 1;
    case CombineTest::all:
      return on == count;
  }
  return false;
}

void BaseNodeBinding::Describe(TypeBuilder<BaseNodeBinding>& type) {
  type.Fields(FIELD(graph), FIELD(node), FIELD(nodeState));
}

void BaseNodeBinding::OnEnabled() {
  Listen(node->onStateChanged, [this] { nodeState.Raise(node->NodeState()); });
  nodeState.Raise(node->NodeState());
}

void ConfigStateAction::Describe(TypeBuilder<ConfigStateAction>& type) {
  type.Fields(FIELD(graph), FIELD(node), FIELD(stateEvent), FIELD(isValidEvent));
}

void ConfigStateAction::OnEnabled() {
  // Without a node the component subscribes to nothing and stays silent.
  if (!node) return;
  Listen(node->onStateChanged, [this] { stateEvent.Raise(node->NodeState()); });
  Listen(node->onDataChanged, [this] { isValidEvent.Raise(node->IsDataValid()); });
}

void ConfigStateActionMulti::Describe(TypeBuilder<ConfigStateActionMulti>& type) {
  type.Fields(FIELD(graph), FIELD(test), FIELD(nodes), FIELD(stateEvent), FIELD(isValidEvent));
}

void ConfigStateActionMulti::OnEnabled() {
  for (const Ref<BaseNode>& node : nodes) {
    // Entries of the list may be empty, so the signal's address is taken only from a node that is
    // there.
    Listen(node ? &node->onStateChanged : nullptr, &ConfigStateActionMulti::RaiseState);
    Listen(node ? &node->onDataChanged : nullptr, &ConfigStateActionMulti::RaiseValidity);
  }
  RaiseState();
  RaiseValidity();
}

void ConfigStateActionMulti::RaiseState() {
  const auto on = std::ranges::count_if(nodes, [](const Ref<BaseNode>& node) { return node && node->NodeState(); });
  // An empty entry counts as off but still adds to the size: with two nodes on and one entry
  // empty, all compares 2 with 3 and gives false. The result goes out after each change of a node,
  // even when it equals the previous one.
  stateEvent.Raise(Combine(test, on, nodes.size()));
}

void ConfigStateActionMulti::RaiseValidity() {
  const auto on = std::ranges::count_if(nodes, [](const Ref<BaseNode>& node) { return node && node->IsDataValid(); });
  isValidEvent.Raise(Combine(test, on, nodes.size()));
}

void NodeBindingFlag::Process(bool state) {
  stateEvent.Raise(state);
  stateEventInv.Raise(!state);
}

void NodeBindingFlag::SetState(bool state) {
  if (state == _state) return;
  // Stored before the hooks run, so a handler that reads State sees the new flag, and one that
  // sets the same flag again ends at the test above.
  _state = state;
  Process(state);
}

void SimpleItemsNodeBinding::ActionItem::Describe(TypeBuilder<ActionItem>& type) {
  type.Fields(FIELD(key), FIELD(stateEvent), FIELD(stateEventInv), FIELD(_state));
  type.Properties(PROPERTY(State));
}

void SimpleItemsNodeBinding::Describe(TypeBuilder<SimpleItemsNodeBinding>& type) {
  type.Fields(FIELD(graph), FIELD(node), FIELD(nodeState), FIELD(actions));
}

SimpleItemsNodeBinding::ActionItem* SimpleItemsNodeBinding::ActionOf(const SimpleItemsNode::item& option) {
  // Only the first match is reached, so a later action with the same key gets nothing from this
  // option. The pointer goes into the vector and holds only until the vector changes.
  const auto found = std::ranges::find(actions, option.id, &ActionItem::key);
  return found == actions.end() ? nullptr : &*found;
}

void SimpleItemsNodeBinding::OnEnabled() {
  // With the refresh below, every matched action fires once with its option's flag.
  for (const SimpleItemsNode::item& option : node->items) {
    // Takes just the actions that Refresh would skip. With false stored and the option off, false
    // is raised here; with false stored and the option on, Refresh raises true. This loop must run
    // before Refresh, which makes all matched flags equal and would let changed ones fire twice.
    if (ActionItem* action = ActionOf(option); action && action->State() == option.State()) {
      action->Process(option.State());
    }
  }
  Listen(node->onDataChanged, &SimpleItemsNodeBinding::Refresh);
  Listen(node->onStateChanged, [this] { nodeState.Raise(node->NodeState()); });
  nodeState.Raise(node->NodeState());
  Refresh();
}

void SimpleItemsNodeBinding::Refresh() {
  for (const SimpleItemsNode::item& option : node->items) {
    if (ActionItem* action = ActionOf(option)) action->SetState(option.State());
  }
}

void SimpleItemsNodeBindingMulti::ActionKey::Describe(TypeBuilder<ActionKey>& type) {
  type.Fields(FIELD(test), FIELD(keys));
}

bool SimpleItemsNodeBindingMulti::ActionKey::Evaluate(const SimpleItemsNode& node) const {
  // Counts selected options that are listed, and ignores the rest. For keys a and b with a and c
  // selected the count is 1 of 2: onlyOne holds and all does not. A key that matches no option
  // still adds to the size, so all stays false.
  const auto on = std::ranges::count_if(node.items, [&](const SimpleItemsNode::item& option) {
    return option.State() && std::ranges::find(keys, option.id) != keys.end();
  });
  return Combine(test, on, keys.size());
}

void SimpleItemsNodeBindingMulti::ActionItem::Describe(TypeBuilder<ActionItem>& type) {
  type.Fields(FIELD(actionKey), FIELD(stateEvent), FIELD(stateEventInv), FIELD(_state));
  type.Properties(PROPERTY(State));
}

void SimpleItemsNodeBindingMulti::ActionItem::Evaluate(const SimpleItemsNode& node, bool forceSync) {
  const bool result = actionKey.Evaluate(node);
  if (forceSync) return Process(result);
  SetState(result);
}

void SimpleItemsNodeBindingMulti::Describe(TypeBuilder<SimpleItemsNodeBindingMulti>& type) {
  type.Fields(FIELD(graph), FIELD(node), FIELD(nodeState), FIELD(actions));
}

void SimpleItemsNodeBindingMulti::OnEnabled() {
  // Raises each result without storing it. The Refresh at the end stores it, and raises it again
  // where the stored flag differed.
  for (ActionItem& action : actions) action.Evaluate(*node, true);
  Listen(node->onDataChanged, &SimpleItemsNodeBindingMulti::Refresh);
  Listen(node->onStateChanged, [this] { nodeState.Raise(node->NodeState()); });
  nodeState.Raise(node->NodeState());
  Refresh();
}

void SimpleItemsNodeBindingMulti::Refresh() {
  for (ActionItem& action : actions) action.Evaluate(*node, false);
}

}  // namespace veltora
