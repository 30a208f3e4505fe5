/*
 * Adds the content types to the type registry, then has `TextAsset` enter its file importers in
 * the shared `Importers` slot.
 */
#include "engine/content/registration.h"

#include "engine/content/importers.h"
#include "engine/content/node_graph.h"
#include "engine/content/text_asset.h"
#include "engine/core/type_registry.h"
#include "engine/text/localization/term_source.h"

namespace veltora {

void RegisterContent(TypeRegistry& types) {
  types.Add<TextAsset, TermSource, PortLink, GraphNode, NodeGraph>();
  TextAsset::AddImporters(Slot<Importers>());
}

}  // namespace veltora
