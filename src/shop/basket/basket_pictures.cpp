/*
 * Holds the pictures in one map kept in a slot, so every caller shares it. ForgetLinesGone
 * compares the code in each key with the default basket's lines, so a picture kept before its line
 * exists would go at the next call.
 */
#include "shop/basket/basket_pictures.h"

#include <map>
#include <utility>

#include "engine/core/slots.h"
#include "engine/formats/json.h"
#include "engine/render/assets/texture.h"
#include "shop/database/shop_manager.h"

namespace veltora {
namespace {

struct KeptPictures {
  std::map<std::pair<std::string, std::string>, Ref<Texture>> byKeyAndCode;
};

}  // namespace

Ref<Texture> BasketPictures::Find(const std::string& key, const std::string& code) {
  const auto& kept = Slot<KeptPictures>().byKeyAndCode;
  const auto found = kept.find({key, code});
  return found != kept.end() ? found->second : Ref<Texture>();
}

void BasketPictures::Keep(const std::string& key, const std::string& code, Ref<Texture> picture) {
  Slot<KeptPictures>().byKeyAndCode[{key, code}] = std::move(picture);
}

void BasketPictures::ForgetLinesGone() {
  const Json& lines = ShopManager::GetBasket().GetItems();
  // Items that are no object mean no lines, so everything goes.
  std::erase_if(Slot<KeptPictures>().byKeyAndCode,
                [&](const auto& entry) { return !lines.IsObject() || !lines.Has(entry.first.second); });
}

}  // namespace veltora
