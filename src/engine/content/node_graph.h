#pragma once

#include <map>
#include <vector>

#include "engine/core/asset.h"

namespace veltora {

class NodeGraph;
class GraphNode;

/// The kind of value that a port carries. Kinds form a tree: a type `T` used as a kind names its parent with
/// `using PortBase = Parent;`. An output can feed an input when their kinds have a common ancestor.
struct PortKind {
  std::string name;
  const PortKind* base = nullptr;

  bool SharesRootWith(const PortKind& other) const;
};

template <class T>
const PortKind& PortKindOf() {
  static const PortKind kind = [] {
    PortKind made{NameOfType(typeid(T))};
    if constexpr (requires { typename T::PortBase; }) made.base = &PortKindOf<typename T::PortBase>();
    return made;
  }();
  return kind;
}

enum class PortDirection { Input, Output };

/// One named port of a node, as the node declares it.
struct NodePort {
  std::string name;
  PortDirection direction = PortDirection::Input;
  const PortKind* kind = nullptr;
};

/// What a node declares: fixed ports, and a port per element of a list field ("items 0", "items 1"...).
class PortList {
 public:
  template <class Kind>
  void Input(std::string name) {
    ports_.push_back({std::move(name), PortDirection::Input, &PortKindOf<Kind>()});
  }
  template <class Kind>
  void Output(std::string name) {
    ports_.push_back({std::move(name), PortDirection::Output, &PortKindOf<Kind>()});
  }
  template <class Kind>
  void Outputs(std::string_view field, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) Output<Kind>(fmt::format("{} {}", field, i));
  }
  std::vector<NodePort> Take() { return std::move(ports_); }

 private:
  std::vector<NodePort> ports_;
};

/// Where a connection arrives. Without a port name it is the far node's first input.
struct PortLink {
  Ref<GraphNode> node;
  std::string port;

  static void Describe(TypeBuilder<PortLink>& type);
};

/// A node of a graph asset. Its connections are authored on its outputs, by port name:
///
///     "Start": {"type": "StartNode", "connections": {"output": "@#Motor"}}
///
/// A node belongs to the one graph that lists it; a connection whose port or kind does not fit is reported and dropped
/// when that graph is enabled.
class GraphNode : public DataAsset {
 public:
  std::map<std::string, std::vector<PortLink>> connections;

  /// None until a graph lists the node.
  Ref<NodeGraph> Graph() const { return graph_; }
  /// The ports as the node declares them now; a list field can change their number.
  std::vector<NodePort> Ports() const;
  std::optional<NodePort> FindPort(std::string_view name) const;
  /// None when the node has no output of that name.
  std::optional<NodePort> OutputPort(std::string_view name) const;

  /// Connections from an output port, in the order they were made; 0 for a port without any.
  std::size_t ConnectionCount(std::string_view port) const;
  /// The node at the far end of the i-th connection of an output; none past the end.
  Ref<GraphNode> ConnectedNode(std::string_view port, std::size_t index) const;
  /// Joins one of this node's outputs to an input of another node. False, changing nothing, when a port is missing
  /// or their kinds do not fit.
  bool Connect(std::string_view output, Ref<GraphNode> to, std::string_view input = {});

  static void Describe(TypeBuilder<GraphNode>& type);

 protected:
  virtual void DeclarePorts(PortList& ports) const = 0;

 private:
  friend class NodeGraph;
  /// Empty when the link fits; else why it does not.
  std::string CheckLink(std::string_view output, const PortLink& link) const;

  Ref<NodeGraph> graph_;
};

/// A graph asset: an ordered list of nodes. The graph and its nodes are usually the assets of one file, the graph
/// listing its nodes by reference: `"nodes": ["@#Start", "@#Motor"]`.
class NodeGraph : public DataAsset {
 public:
  std::vector<Ref<GraphNode>> nodes;

  /// The first node of that name; none when there is none.
  Ref<GraphNode> FindNode(std::string_view name) const;

  static void Describe(TypeBuilder<NodeGraph>& type);

 protected:
  void OnEnabled() override;
  void OnFieldsChanged() override;

 private:
  void Adopt(GraphNode& node);
};

}  // namespace veltora
