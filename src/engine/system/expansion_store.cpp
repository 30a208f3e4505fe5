#include "engine/system/expansion_store.h"

#include "engine/core/slots.h"

namespace veltora {

ExpansionStore& CurrentExpansionStore() {
  auto& store = Slot<std::shared_ptr<ExpansionStore>>();
  if (!store) store = std::make_shared<ExpansionStore>();
  return *store;
}

void InstallExpansionStore(std::shared_ptr<ExpansionStore> store) {
  Slot<std::shared_ptr<ExpansionStore>>() = std::move(store);
}

}  // namespace veltora
