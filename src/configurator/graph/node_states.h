#pragma once

#include "data/events/data_events.h"
#include "data/variables/references.h"
#include "engine/content/node_graph.h"
#include "engine/text/localization/localization.h"

// The nodes of a configurator graph pass a token: the nodes that hold it are the current steps. A driver step asks each
// holder to pass it along its active outputs, and every node at the far end of those outputs gets it.
namespace veltora {

class Sprite;

/// The root of every configurator node: the token flag, its events and mirror, and the enable flag.
class BaseNodeState : public GraphNode, public ISerializableData {
 public:
  /// Port kinds. Every configurator port carries one of these.
  struct Empty {};
  struct EmptyInput {
    using PortBase = Empty;
  };
  struct EmptyOutput {
    using PortBase = Empty;
  };

  BooleanStatusReference _isActive;
  Signal<Ref<BaseNodeState>> onStateChanged;  ///< The token flag changed, with events on.
  Ref<BooleanVariable> bState;                ///< Mirrors the token flag, events or not.
  Ref<VeltoraDataEvent> onStateEnter;
  Ref<VeltoraDataEvent> onStateExit;

  bool NodeState() const { return nodeState_; }
  /// The `NodeState` setter: with events.
  void AssignNodeState(bool state) { SetNodeState(state, true); }
  /// Ignored while the node is disabled, and when nothing changes.
  virtual void SetNodeState(bool state, bool triggerEvent);
  bool IsActive() const { return _isActive.Status(); }
  void SetIsActive(bool active) { _isActive.SetStatus(active); }

  /// Back to the starting state: here, without the token.
  virtual void InitializedFunc(bool triggerEvent) { SetNodeState(false, triggerEvent); }
  void Initialized() { InitializedFunc(true); }
  void TriggerStateChangedEvent() { onStateChanged.Raise(this); }
  /// Passes the token on.
  virtual void MoveNext() = 0;

  std::string DataKey() const override { return name; }
  /// {"name", "type", "value": {"state"}}
  Json Serialize() const override;
  /// Resets the node, then takes the token flag from a snapshot of this very node.
  bool Deserialize(const Json& node) override;

  static void Describe(TypeBuilder<BaseNodeState>& type);

 protected:
  /// The "value" member of a snapshot of this node; null when the snapshot is another node's.
  static const Json* ValueOf(const BaseNodeState& node, const Json& snapshot);
  /// Hands the token to every configurator node connected to these outputs, then drops its own.
  void PassToken(const std::vector<std::string>& outputs);

 private:
  bool nodeState_ = false;
};

/// A node of the choice flow: start, choice and end nodes. It passes the token only when its data is valid.
class BaseNode : public BaseNodeState {
 public:
  std::vector<std::string> tags;
  Signal<Ref<BaseNode>> onDataChanged;
  Ref<Sprite> image;
  ColorReference imageTint{Color{1, 1, 1, 1}};
  LocalizedString title;
  LocalizedString description;
  std::string payload;  ///< JSON for other components.

  const std::vector<std::string>& Tags() const { return tags; }
  void SetTags(std::vector<std::string> value) { tags = std::move(value); }
  bool HasTag(std::string_view tag) const;
  const std::string& PayloadAsText() const { return payload; }
  void SetPayloadAsText(std::string text) { payload = std::move(text); }
  /// None when the payload does not parse.
  std::optional<Json> PayloadAsJson() const;
  void SetPayloadAsJson(const Json& tree) { payload = tree.Write(); }
  void TriggerDataChangedEvent() { onDataChanged.Raise(this); }

  /// The outputs through which the token leaves.
  virtual std::vector<std::string> GetActiveOutput() const = 0;
  virtual bool IsDataValid() const = 0;
  /// Nothing unless the node is enabled, holds the token and its data is valid.
  void MoveNext() override;

  static void Describe(TypeBuilder<BaseNode>& type);
};

/// A step that the user answers: one input.
class BaseConfigNode : public BaseNode {
 public:
  static void Describe(TypeBuilder<BaseConfigNode>& type);

 protected:
  void DeclarePorts(PortList& ports) const override { ports.Input<Empty>("input"); }
};

/// Where a token starts. The graph gives it the token when it is initialised.
class StartNode final : public BaseNode {
 public:
  struct EmptyStart {
    using PortBase = Empty;
  };

  bool moveNextOnInitialized = true;

  std::vector<std::string> GetActiveOutput() const override { return {"output"}; }
  bool IsDataValid() const override { return true; }

  static void Describe(TypeBuilder<StartNode>& type);

 protected:
  void DeclarePorts(PortList& ports) const override { ports.Output<EmptyStart>("output"); }
};

/// Where a token stops: it stays until the next driver step, which removes it.
class EndNode final : public BaseNode {
 public:
  struct EmptyEnd {
    using PortBase = Empty;
  };

  std::vector<std::string> GetActiveOutput() const override { return {}; }
  bool IsDataValid() const override { return true; }

  static void Describe(TypeBuilder<EndNode>& type);

 protected:
  void DeclarePorts(PortList& ports) const override { ports.Input<EmptyEnd>("input"); }
};

}  // namespace veltora
