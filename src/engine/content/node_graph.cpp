#include "engine/content/node_graph.h"

#include "engine/core/type_builder.h"

namespace veltora {
namespace {

const PortKind& RootOf(const PortKind& kind) {
  const PortKind* root = &kind;
  while (root->base) root = root->base;
  return *root;
}

}  // namespace

bool PortKind::SharesRootWith(const PortKind& other) const { return &RootOf(*this) == &RootOf(other); }

void PortLink::Describe(TypeBuilder<PortLink>& type) {
  type.Fields(FIELD(node), FIELD(port));
  type.Shorthand("node");
}

void GraphNode::Describe(TypeBuilder<GraphNode>& type) {
  type.Base<DataAsset>();
  type.Fields(FIELD(connections));
}

std::vector<NodePort> GraphNode::Ports() const {
  PortList ports;
  DeclarePorts(ports);
  return ports.Take();
}

std::optional<NodePort> GraphNode::FindPort(std::string_view name) const {
  for (NodePort& port : Ports()) {
    if (port.name == name) return std::move(port);
  }
  return {};
}

std::optional<NodePort> GraphNode::OutputPort(std::string_view name) const {
  std::optional<NodePort> port = FindPort(name);
  if (port && port->direction != PortDirection::Output) return {};
  return port;
}

std::size_t GraphNode::ConnectionCount(std::string_view port) const {
  const auto found = connections.find(std::string(port));
  return found == connections.end() ? 0 : found->second.size();
}

Ref<GraphNode> GraphNode::ConnectedNode(std::string_view port, std::size_t index) const {
  const auto found = connections.find(std::string(port));
  if (found == connections.end() || index >= found->second.size()) return {};
  return found->second[index].node;
}

std::string GraphNode::CheckLink(std::string_view output, const PortLink& link) const {
  const std::optional<NodePort> from = OutputPort(output);
  if (!from) return fmt::format("{} has no output \"{}\"", name, output);
  if (!link.node) return fmt::format("the connection from \"{}\" of {} leads nowhere", output, name);
  std::optional<NodePort> to;
  for (NodePort& port : link.node->Ports()) {
    if (port.direction == PortDirection::Input && (link.port.empty() || port.name == link.port)) {
      to = std::move(port);
      break;
    }
  }
  if (!to) return fmt::format("{} has no input \"{}\"", link.node->name, link.port);
  if (!from->kind->SharesRootWith(*to->kind)) {
    return fmt::format("\"{}\" of {} carries {}, which \"{}\" of {} does not take", output, name, from->kind->name,
                       to->name, link.node->name);
  }
  return {};
}

bool GraphNode::Connect(std::string_view output, Ref<GraphNode> to, std::string_view input) {
  PortLink link{std::move(to), std::string(input)};
  if (!CheckLink(output, link).empty()) return false;
  connections[std::string(output)].push_back(std::move(link));
  return true;
}

void NodeGraph::Describe(TypeBuilder<NodeGraph>& type) {
  type.Base<DataAsset>();
  type.Fields(FIELD(nodes));
}

Ref<GraphNode> NodeGraph::FindNode(std::string_view wanted) const {
  for (const Ref<GraphNode>& node : nodes) {
    if (node && node->name == wanted) return node;
  }
  return {};
}

void NodeGraph::OnEnabled() { OnFieldsChanged(); }

void NodeGraph::OnFieldsChanged() {
  for (const Ref<GraphNode>& node : nodes) {
    if (node) Adopt(*node);
  }
}

void NodeGraph::Adopt(GraphNode& node) {
  if (node.graph_ && node.graph_ != this) {
    LogError("{} belongs to {} already, not to {}", node.name, node.graph_->name, name);
    return;
  }
  node.graph_ = this;
  for (auto& [output, links] : node.connections) {
    std::erase_if(links, [&](const PortLink& link) {
      // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage): the analyzer loses the captured binding
      const std::string why = node.CheckLink(output, link);
      if (!why.empty()) LogError("In {}: {}", name, why);
      return !why.empty();
    });
  }
}

}  // namespace veltora
