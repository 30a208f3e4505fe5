#pragma once

#include <map>

#include "engine/core/signal.h"
#include "engine/formats/json.h"

namespace veltora {

/// What the user means to order: shop codes with a quantity and a free designation, held as JSON.
///
///     {"items": {"GM-40-F": {"designation": "Motor 1.5 kW\nFlange", "quantity": "2"}}}
///
/// Every value is kept as a JSON string; a quantity written as a number is read too, and one that is no integer
/// counts as 0. Listeners of one code hear of every change to its line (with a null line once it is gone) before
/// the listeners of the whole basket. Baskets live in `ShopManager` for the whole run; main thread only.
class ShopBasket final : public Object {
 public:
  /// After every change, with the basket.
  Signal<ShopBasket> onBasketChange;
  /// By code: raised with the code's line, or with null when it has none.
  std::map<std::string, Signal<Json>, std::less<>> onItemChangeMap;
  /// The content; a basket whose content is not an object ignores every change.
  Json data = Json::Object();

  /// A new line takes the quantity and the designation; an existing one adds the quantity and keeps its designation.
  void AddItem(const std::string& code, int quantity, const std::string& designation);
  /// Takes from the quantity, and removes the line when that leaves none.
  void RemoveItem(const std::string& code, int quantity);
  void RemoveAll(const std::string& code);
  void Clear();

  bool HasItem(std::string_view code) const;
  /// Null when there is no such line.
  const Json& GetItem(std::string_view code) const;
  /// A new, empty line in place of any there was.
  Json& CreateItem(const std::string& code);
  /// Null when the basket has never held a line.
  const Json& GetItems() const;

  /// Adds (owner, operation) once for the code.
  template <class Owner, class Method>
  void RegisterOnItemChange(const std::string& code, Owner* owner, Method operation) {
    Signal<Json>& listeners = onItemChangeMap[code];
    if (!listeners.Has(owner, operation)) listeners.Add(owner, operation);
  }
  template <class Owner, class Method>
  void UnregisterOnItemChange(std::string_view code, Owner* owner, Method operation) {
    const auto found = onItemChangeMap.find(code);
    if (found == onItemChangeMap.end()) return;
    found->second.Remove(owner, operation);
    if (found->second.ListenerCount() == 0) onItemChangeMap.erase(found);
  }

  /// Indented by three spaces, every value a string.
  std::string Serialize() const;
  /// Replaces the content; text that is no JSON leaves an empty basket and gives false.
  bool Deserialize(std::string_view text);

 private:
  void Notify(std::string_view code);
};

/// The same tree with every number and boolean turned into a string, as the shop's files keep them.
Json StringifiedJson(const Json& tree);

}  // namespace veltora
