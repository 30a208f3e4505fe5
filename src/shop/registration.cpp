#include "shop/registration.h"

#include "engine/core/type_registry.h"
#include "shop/database/shop_manager.h"
#include "shop/mail/mail_sender.h"

namespace veltora {

void RegisterShop(TypeRegistry& types) {
  // The database and the baskets.
  types.Add<ShopCode>();
  // Mail.
  types.Add<AbstractMailSender, MailSender, MailLink>();
}

}  // namespace veltora
