#pragma once

#include <gtest/gtest.h>

#include "configurator/graph/choice_node.h"
#include "configurator/graph/configurator_behaviour.h"
#include "configurator/graph/context_nodes.h"
#include "engine/content/resources.h"
#include "support/test_app.h"

namespace veltora {

/// A graph "@g#graph" whose nodes are written as the members of `nodes`, listed in the order written.
class ConfiguratorFixture : public testing::Test {
 protected:
  Ref<ConfiguratorGraph> Graph(std::string_view nodes, std::string_view extra = "") {
    const Json written = Json::Parse(fmt::format("{{{}}}", nodes));
    Json list = Json::Array();
    for (const JsonMember& node : written.Members()) list.Append(fmt::format("@#{}", node.name));
    app.Write("g.asset.json",
              fmt::format(R"({{"assets": {{"graph": {{"type": "ConfiguratorGraph", "nodes": {}{}}}, {}}}}})",
                          list.Write(), extra, nodes));
    graph = LoadContent<ConfiguratorGraph>("@g#graph");
    return graph;
  }
  template <class T = BaseNodeState>
  Ref<T> Node(std::string_view name) const {
    return graph->FindNode(name).As<T>();
  }
  /// The names of the nodes that hold the token.
  std::vector<std::string> Current() const {
    std::vector<std::string> names;
    for (const Ref<BaseNodeState>& node : graph->GetActiveNode()) names.push_back(node->name);
    return names;
  }

  TestApp app;
  Ref<ConfiguratorGraph> graph;
};

}  // namespace veltora
