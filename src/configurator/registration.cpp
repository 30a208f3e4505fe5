#include "configurator/registration.h"

#include "configurator/graph/choice_node.h"
#include "configurator/graph/configurator_behaviour.h"
#include "configurator/graph/context_nodes.h"
#include "engine/core/type_registry.h"

namespace veltora {

void RegisterConfigurator(TypeRegistry& types) {
  types.Add<BaseNodeState, BaseNode, BaseConfigNode, StartNode, EndNode, SimpleItemsNode, SimpleItemsNode::item>();
  types.Add<ContextGraph, ConfiguratorGraph, IntContextDataScr, FloatContextDataScr, BooleanContextDataScr,
            IntContextDataDst, FloatContextDataDst, BooleanContextDataDst>();
  types.Add<CompareInt, CompareFloat, CompareBoolean, Op2Int, Op2Float, SetInt, SetFloat, SetBoolean>();
  types.Add<ConfiguratorBehaviour>();
}

}  // namespace veltora
