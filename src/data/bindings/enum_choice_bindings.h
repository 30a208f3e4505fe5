#pragma once

#include "data/collections/enum_variable.h"
#include "data/variables/references.h"
#include "engine/scene/component.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/graphics/image.h"

namespace veltora {

struct DropdownOption;

/// Presents the keys of an enumeration and follows the chosen one. An `Item` has an `enumKey` and an `active` switch,
/// by which its key can be offered and withdrawn while running.
template <class Item>
class EnumChoiceBinding : public Component {
 public:
  Ref<EnumVariable> data;
  Ref<StringVariable> bindedValue;
  bool ignoreMissing = true;  ///< Leaves out the keys that have no item.
  std::vector<Item> items;

  void Refresh() {
    if (!data || !bindedValue) return;
    const ScopedFlag refreshing(refreshing_);
    Rebuild();
  }

  static void Describe(TypeBuilder<EnumChoiceBinding>& type) {
    type.Fields(FIELD(data), FIELD(bindedValue), FIELD(ignoreMissing), FIELD(items));
    type.Operations(OPERATION(Refresh));
  }

 protected:
  virtual void Rebuild() = 0;

  void OnEnabled() override {
    Listen(data, &EnumChoiceBinding::Refresh);
    Listen(bindedValue, &EnumChoiceBinding::Refresh);
    for (const Item& item : items) Listen(item.active, &EnumChoiceBinding::Refresh);
    Refresh();
  }

  const Item* FindItem(const std::string& key) const {
    const auto found = std::ranges::find(items, key, &Item::enumKey);
    return found == items.end() ? nullptr : &*found;
  }

  /// Gathers the keys to offer, each once.
  const std::vector<std::string>& OfferKeys(bool withMissing) {
    offered_.clear();
    for (std::string& key : data->All()) {
      const Item* item = FindItem(key);
      if ((item ? item->active.Value() : withMissing) && std::ranges::count(offered_, key) == 0)
        offered_.push_back(std::move(key));
    }
    return offered_;
  }

  /// The stored key's place among those offered. One that is not offered is replaced by the enumeration's first.
  int SettleChoice() {
    const auto found = std::ranges::find(offered_, bindedValue->Value());
    if (found != offered_.end()) return static_cast<int>(found - offered_.begin());
    if (data->Count() > 0) bindedValue->SetValue(data->At(0));
    return 0;
  }

  /// Stores the user's choice. What the control reports while it is being rebuilt is not one.
  void Choose(int place) {
    if (!refreshing_ && bindedValue && place >= 0 && place < std::ssize(offered_))
      bindedValue->SetValue(offered_[place]);
  }

 private:
  std::vector<std::string> offered_;
  bool refreshing_ = false;
};

struct SliderEnumBindingItem {
  std::string enumKey;
  BooleanReference active{true};

  static void Describe(TypeBuilder<SliderEnumBindingItem>& type);
};

struct DropdownEnumBindingItem {
  std::string enumKey;
  LocalizedString text;
  Ref<Sprite> image;
  BooleanReference active{true};

  static void Describe(TypeBuilder<DropdownEnumBindingItem>& type);
};

struct LocalizeParameterEnumBindingItem {
  std::string enumKey;
  LocalizedString text;
  BooleanReference active{true};

  static void Describe(TypeBuilder<LocalizeParameterEnumBindingItem>& type);
};

/// The keys are the options of its object's dropdowns, plain or rich.
class DropdownEnumBinding final : public EnumChoiceBinding<DropdownEnumBindingItem> {
 public:
  bool useLocalization = true;  ///< A plain dropdown takes a key without an item for a term.

  static void Describe(TypeBuilder<DropdownEnumBinding>& type);

 private:
  void OnEnabled() override;
  void Rebuild() override;
  DropdownOption OptionOf(const std::string& key, bool translateKey) const;
};

/// The keys are the positions 0, 1, 2... of its object's slider.
class SliderEnumBinding final : public EnumChoiceBinding<SliderEnumBindingItem> {
 private:
  void OnEnabled() override;
  void Rebuild() override;
};

/// The chosen key's text is a parameter of the localized texts of its object.
class LocalizeParameterEnumBinding final : public EnumChoiceBinding<LocalizeParameterEnumBindingItem> {
 public:
  std::string paramKey;
  bool useLocalization = true;             ///< A key without an item is taken for a term.
  LocalizedString defaultText{"No Text"};  ///< For a key that is invalid, withdrawn or left out.

  std::string GetParamValue(const std::string& key) const;
  static void Describe(TypeBuilder<LocalizeParameterEnumBinding>& type);

 private:
  void OnEnabled() override;
  void Rebuild() override;
};

}  // namespace veltora
