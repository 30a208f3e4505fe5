#pragma once

#include "data/collections/sets.h"
#include "data/variables/references.h"
#include "engine/scene/component.h"

namespace veltora {

/// Keeps texts, rewritten by patterns, in a shared set for as long as it is enabled. Blank ones are left out.
class StringSetBinding final : public Component {
 public:
  struct RemapItem {
    std::string regex;
    StringReference mappedValue;  ///< Replaces every match, and may name groups as "$1". It is not watched.

    static void Describe(TypeBuilder<RemapItem>& type);
  };

  struct BindingItem {
    StringReference data;
    std::vector<RemapItem> remapItems;

    std::string Process() const;
    static void Describe(TypeBuilder<BindingItem>& type);
  };

  Ref<StringSet> stringSet;
  std::vector<BindingItem> bindingItems;

  void Process();
  static void Describe(TypeBuilder<StringSetBinding>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;

  std::vector<std::string> addedItems_;
};

}  // namespace veltora
