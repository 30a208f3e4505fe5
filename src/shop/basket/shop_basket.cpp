/*
 * Holds the order lines as a JSON tree and announces each change to it. The methods change the
 * tree first and raise signals afterwards, so listeners find the new state. Single-line changes go
 * through Notify, which tells the code's listeners and then the whole basket's; Clear does the
 * same for every code listened to, while Deserialize raises only the basket-wide signal.
 */
#include "shop/basket/shop_basket.h"

#include <cmath>
#include <cstdint>

#include "engine/core/maths.h"
#include "engine/text/numbers.h"

namespace veltora {
namespace {

// GetItem and GetItems return references, so their null needs an object that outlives the call.
const Json kNothing;

/// A line's quantity: a whole number, or text that spells one with an optional sign; anything else counts as 0.
int QuantityOf(const Json& line) {
  const Json& quantity = line["quantity"];
  if (quantity.IsString()) return ParseInt(quantity.Text()).value_or(0);
  if (!quantity.IsNumber()) return 0;
  const double number = quantity.AsDouble();
  // The range is checked before the cast, which would be undefined outside it: 2.0 gives 2, while
  // 2.5, 3e9 and NaN give 0.
  const bool whole = std::trunc(number) == number && number >= INT32_MIN && number <= INT32_MAX;
  return whole ? static_cast<int>(number) : 0;
}

}  // namespace

// Rebuilds the tree and leaves its argument alone. Nulls stay null: {"a": 2, "b": [true, null]}
// becomes {"a": "2", "b": ["true", null]}.
Json StringifiedJson(const Json& tree) {
  if (tree.IsArray()) {
    Json list = Json::Array();
    for (const Json& item : tree.Items()) list.Append(StringifiedJson(item));
    return list;
  }
  if (tree.IsObject()) {
    Json object = Json::Object();
    for (const JsonMember& member : tree.Members()) object.Set(member.name, StringifiedJson(member.value));
    return object;
  }
  return tree.IsNull() ? tree : Json(tree.AsString());
}

void ShopBasket::Notify(std::string_view code) {
  if (const auto listeners = onItemChangeMap.find(code); listeners != onItemChangeMap.end()) {
    // A copy: the line may change under a listener.
    const Json line = GetItem(code);
    listeners->second.Raise(line);
  }
  onBasketChange.Raise(*this);
}

void ShopBasket::AddItem(const std::string& code, int quantity, const std::string& designation) {
  if (!data.IsObject()) return;
  // A saved line that is no object holds nothing to add to, and a new one takes its place.
  if (!HasItem(code) || !data["items"][code].IsObject()) {
    Json& line = CreateItem(code);
    line.Set("designation", designation);
    line.Set("quantity", std::to_string(quantity));
  } else {
    Json& line = *data.Find("items")->Find(code);
    // Added in 64 bits because two ints can exceed the range of int; the clamp then brings
    // 2147483647 plus 1 back to 2147483647.
    const std::int64_t sum = std::int64_t{QuantityOf(line)} + quantity;
    line.Set("quantity", std::to_string(Clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX)));
  }
  Notify(code);
}

void ShopBasket::RemoveItem(const std::string& code, int quantity) {
  if (!data.IsObject()) return;
  if (HasItem(code)) {
    Json& line = *data.Find("items")->Find(code);
    const std::int64_t left = std::int64_t{QuantityOf(line)} - quantity;
    // A saved line that is no object holds no quantity, and goes like an emptied one.
    if (left <= 0 || !line.IsObject()) {
      RemoveAll(code);
      // RemoveAll has already notified, so going on would tell the listeners twice.
      return;
    }
    line.Set("quantity", std::to_string(Clamp<std::int64_t>(left, INT32_MIN, INT32_MAX)));
  }
  // Also reached when there is no such line; the code's listeners then get null.
  Notify(code);
}

void ShopBasket::RemoveAll(const std::string& code) {
  if (!data.IsObject()) return;
  if (Json* items = data.Find("items"); items && items->IsObject()) items->Remove(code);
  Notify(code);
}

void ShopBasket::Clear() {
  if (!data.IsObject()) return;
  if (Json* items = data.Find("items"); items && items->IsObject()) *items = Json::Object();
  // A copy of the codes: a listener may unregister.
  std::vector<std::string> codes;
  codes.reserve(onItemChangeMap.size());
  for (const auto& [code, listeners] : onItemChangeMap) codes.push_back(code);
  for (const std::string& code : codes) {
    // Each code is looked up again, since an earlier listener may have removed its entry.
    if (const auto listeners = onItemChangeMap.find(code); listeners != onItemChangeMap.end()) {
      listeners->second.Raise(kNothing);
    }
  }
  onBasketChange.Raise(*this);
}

bool ShopBasket::HasItem(std::string_view code) const {
  const Json* items = data.IsObject() ? data.Find("items") : nullptr;
  return items && items->IsObject() && items->Has(code);
}

const Json& ShopBasket::GetItem(std::string_view code) const { return HasItem(code) ? data["items"][code] : kNothing; }

// Creates the items object when it is missing or of another type. It raises nothing, so AddItem
// fills the line before anyone hears of it.
Json& ShopBasket::CreateItem(const std::string& code) {
  Json* items = data.Find("items");
  if (!items || !items->IsObject()) items = &data.Set("items", Json::Object());
  return items->Set(code, Json::Object());
}

const Json& ShopBasket::GetItems() const { return data.IsObject() ? data["items"] : kNothing; }

std::string ShopBasket::Serialize() const { return StringifiedJson(data).Write(3); }

bool ShopBasket::Deserialize(std::string_view text) {
  std::optional<Json> parsed = Json::TryParse(text);
  // JSON that is no object, such as a list, is kept as it is and still gives true.
  data = parsed ? std::move(*parsed) : Json::Object();
  onBasketChange.Raise(*this);
  // Moving the content out does not empty the optional, so this still tells whether the text was
  // parsed.
  return parsed.has_value();
}

}  // namespace veltora
