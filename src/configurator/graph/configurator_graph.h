#pragma once

#include "configurator/graph/context_graph.h"

namespace veltora {

/// The graph of one product's configuration: start, choice, end and context nodes, and context variables. Its
/// snapshot is the whole state: {"context", "name", "type", "value": {node name: node snapshot}}.
class ConfiguratorGraph final : public ContextGraph {
 public:
  /// Resets the choice flow (context nodes and variables stay), gives the start nodes the token, then lets those
  /// that pass it on at once do so.
  void Initialized();

  /// The configurator nodes that hold the token, context nodes too, in list order.
  std::vector<Ref<BaseNodeState>> GetActiveNode() const;
  std::vector<Ref<BaseNode>> GetNodesWithTag(std::string_view tag) const;
  std::vector<Ref<BaseNode>> GetNodesWithTag(std::string_view tag, bool state) const;
  std::vector<Ref<BaseNode>> GetActiveNodesWithTag(std::string_view tag) const { return GetNodesWithTag(tag, true); }
  template <class T>
  std::vector<Ref<T>> GetNodesType() const {
    std::vector<Ref<T>> found;
    for (const Ref<GraphNode>& node : nodes) {
      if (Ref<T> typed = node.As<T>()) found.push_back(std::move(typed));
    }
    return found;
  }

  Json Serialize() const override;
  /// Resets every node first, so a refused snapshot leaves the graph without tokens. True when the graph and every
  /// node entry were read.
  bool Deserialize(const Json& root) override;

  static void Describe(TypeBuilder<ConfiguratorGraph>& type);
};

}  // namespace veltora
