// The shop's database and a saved basket, read and then asked about every code they hold.
#include "fuzz_support.h"
#include "shop/basket/shop_basket.h"
#include "shop/database/shop_database.h"

using namespace veltora;

namespace {

// The names are copied out, so the basket loop below can add and remove items while it walks them;
// a value that is no object gives no codes.
std::vector<std::string> CodesOf(const Json& items) {
  std::vector<std::string> codes;
  if (items.IsObject()) {
    for (const JsonMember& member : items.Members()) codes.push_back(member.name);
  }
  return codes;
}

}  // namespace

VELTORA_FUZZ_TARGET(shop) {
  fuzz::StartedApp();

  ShopDatabase database;
  if (database.Deserialize(text)) {
    for (const std::string& code : CodesOf(database.GetItems())) {
      database.GetItem(code);
      database.GetBundledItemsFor(code);
      database.FindBundledItemsWith(code);
      database.GetPreviewsFor(code);
    }
    ShopDatabase again;
    // This checks only that the written text is accepted again, not that both databases hold the
    // same.
    if (!again.Deserialize(database.Serialize())) throw Error("A database that was read does not read back");
  }

  ShopBasket basket;
  if (basket.Deserialize(text)) {
    for (const std::string& code : CodesOf(basket.GetItems())) {
      basket.GetItem(code);
      basket.AddItem(code, 1, "more");
      // One more and then two fewer asks for a net one less of each code than was read.
      basket.RemoveItem(code, 2);
    }
    ShopBasket again;
    // The basket is written as the changes above left it, not as it was read.
    if (!again.Deserialize(basket.Serialize())) throw Error("A basket that was read does not read back");
  }
}
