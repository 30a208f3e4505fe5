#pragma once

#include "configurator/graph/choice_node.h"
#include "configurator/graph/configurator_graph.h"
#include "engine/scene/component.h"

// Components that watch nodes of a configurator graph and raise bool hooks, so that content can show parts, enable
// buttons or switch materials from the token and the selections. Nodes outlive scenes: each subscription lasts only
// while its component is enabled.
namespace veltora {

/// How several flags combine into one.
enum class CombineTest { onlyOne, oneOrMore, all };
bool Combine(CombineTest test, std::size_t on, std::size_t count);

/// Forwards a node's token flag, at once when enabled and on every change.
class BaseNodeBinding final : public Component {
 public:
  Ref<ConfiguratorGraph> graph;  ///< For authors; nothing reads it.
  Ref<BaseNodeState> node;
  EventHook<bool> nodeState;

  static void Describe(TypeBuilder<BaseNodeBinding>& type);

 private:
  void OnEnabled() override;
};

/// Raises the token flag and the data validity of one node when they change; nothing at first.
class ConfigStateAction final : public Component {
 public:
  Ref<ConfiguratorGraph> graph;
  Ref<BaseNode> node;
  EventHook<bool> stateEvent;
  EventHook<bool> isValidEvent;

  static void Describe(TypeBuilder<ConfigStateAction>& type);

 private:
  void OnEnabled() override;
};

/// The same over a group of nodes, combined by `test`, and at once when enabled.
class ConfigStateActionMulti final : public Component {
 public:
  Ref<ConfiguratorGraph> graph;
  CombineTest test = CombineTest::onlyOne;
  std::vector<Ref<BaseNode>> nodes;
  EventHook<bool> stateEvent;
  EventHook<bool> isValidEvent;

  static void Describe(TypeBuilder<ConfigStateActionMulti>& type);

 private:
  void OnEnabled() override;
  void RaiseState();
  void RaiseValidity();
};

/// An action's flag: `stateEvent` raises it and `stateEventInv` its negation, each time it changes.
struct NodeBindingFlag {
  EventHook<bool> stateEvent;
  EventHook<bool> stateEventInv;
  bool _state = false;

  /// Raises both hooks with `state`, whatever `_state` holds.
  void Process(bool state);
  bool State() const { return _state; }
  void SetState(bool state);
};

/// Follows the options of a choice node one by one: an action fires when its option's selection changed since it last
/// fired, and once with the current selection each time the component is enabled.
class SimpleItemsNodeBinding final : public Component {
 public:
  struct ActionItem : NodeBindingFlag {
    std::string key;  ///< The option's id.

    static void Describe(TypeBuilder<ActionItem>& type);
  };

  Ref<ConfiguratorGraph> graph;
  Ref<SimpleItemsNode> node;
  EventHook<bool> nodeState;
  std::vector<ActionItem> actions;

  static void Describe(TypeBuilder<SimpleItemsNodeBinding>& type);

 private:
  void OnEnabled() override;
  void Refresh();
  /// The first action that follows that option; null when none does.
  ActionItem* ActionOf(const SimpleItemsNode::item& option);
};

/// Follows combinations of options of a choice node.
class SimpleItemsNodeBindingMulti final : public Component {
 public:
  struct ActionKey {
    CombineTest test = CombineTest::onlyOne;
    std::vector<std::string> keys;

    bool Evaluate(const SimpleItemsNode& node) const;
    static void Describe(TypeBuilder<ActionKey>& type);
  };
  struct ActionItem : NodeBindingFlag {
    ActionKey actionKey;

    /// With `forceSync` it raises the result whatever `_state` holds, and keeps `_state`.
    void Evaluate(const SimpleItemsNode& node, bool forceSync);
    static void Describe(TypeBuilder<ActionItem>& type);
  };

  Ref<ConfiguratorGraph> graph;
  Ref<SimpleItemsNode> node;
  EventHook<bool> nodeState;
  std::vector<ActionItem> actions;

  static void Describe(TypeBuilder<SimpleItemsNodeBindingMulti>& type);

 private:
  void OnEnabled() override;
  void Refresh();
};

}  // namespace veltora
