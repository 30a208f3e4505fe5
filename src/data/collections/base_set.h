#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/type_builder.h"

namespace veltora {

/// A shared list of distinct items, authored or built up while running. Each call raises `onChanged` once when it
/// changed something, except `Clear`, which is silent.
template <class T>
class BaseSet : public DataAsset {
 public:
  std::string DeveloperDescription;  ///< A note for authors.
  std::vector<T> Items;
  Signal<> onChanged;

  void Add(const T& thing) { AddAndremove({thing}, {}); }
  void Add(const std::vector<T>& things) { AddAndremove(things, {}); }
  void Remove(const T& thing) { RemoveAndAdd({thing}, {}); }
  void Remove(const std::vector<T>& things) { RemoveAndAdd(things, {}); }

  // The lists are taken by value because either may be `Items` itself.
  void RemoveAndAdd(std::vector<T> thingsToRemove, std::vector<T> thingsToAdd) {
    const bool removed = RemovePresent(thingsToRemove);
    if (AddMissing(thingsToAdd) || removed) onChanged.Raise();
  }
  void AddAndremove(std::vector<T> thingsToAdd, std::vector<T> thingsToRemove) {
    const bool added = AddMissing(thingsToAdd);
    if (RemovePresent(thingsToRemove) || added) onChanged.Raise();
  }
  void Clear() { Items.clear(); }

  /// Throws for an index outside the set.
  const T& At(int index) const { return Items.at(index); }
  int Count() const { return static_cast<int>(Items.size()); }
  bool Contain(const T& thing) const { return std::find(begin(), end(), thing) != end(); }
  auto begin() const { return Items.begin(); }
  auto end() const { return Items.end(); }

  static void Describe(TypeBuilder<BaseSet>& type) {
    type.Fields(FIELD(DeveloperDescription), FIELD(Items));
    type.Shorthand("Items");
    type.Operations(OPERATION(Clear));
    if constexpr (detail::kIsPlain<T>) type.Operations(OVERLOAD(Add, const T&), OVERLOAD(Remove, const T&));
  }

 private:
  bool AddMissing(const std::vector<T>& things) {
    const int before = Count();
    for (const T& thing : things) {
      if (!Contain(thing)) Items.push_back(thing);
    }
    return Count() != before;
  }

  bool RemovePresent(const std::vector<T>& things) {
    const int before = Count();
    for (const T& thing : things) {
      if (const auto found = std::find(begin(), end(), thing); found != end()) Items.erase(found);
    }
    return Count() != before;
  }
};

}  // namespace veltora
