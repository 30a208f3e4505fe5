#include "engine/content/registration.h"

#include "engine/content/importers.h"
#include "engine/content/text_asset.h"
#include "engine/core/type_registry.h"

namespace veltora {

void RegisterContent(TypeRegistry& types) {
  types.Add<TextAsset>();
  TextAsset::AddImporters(Slot<Importers>());
}

}  // namespace veltora
