#include "shop/registration.h"

#include "engine/core/type_registry.h"
#include "shop/database/shop_manager.h"

namespace veltora {

void RegisterShop(TypeRegistry& types) {
  // The database and the baskets.
  types.Add<ShopCode>();
}

}  // namespace veltora
