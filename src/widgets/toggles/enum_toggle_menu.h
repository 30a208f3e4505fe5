#pragma once

#include "data/collections/enum_variable.h"
#include "data/variables/variables.h"
#include "engine/scene/component.h"

namespace veltora {

class Button;
class Image;
class Sprite;
class Toggle;

/// Builds a row of toggles from `prefab`, one per key of `enumVariable`, each bound to `currentVariable`, which holds
/// the chosen key. It does not follow the keys: `Refresh` (or an enable) builds the row again.
class EnumToggleSwitcherMenu final : public Component {
 public:
  Ref<SceneObject> prefab;  ///< Holds a `ToggleEnumBinding` on an active object, and may hold labels.
  Ref<SceneObject> parent;
  Ref<EnumVariable> enumVariable;
  Ref<StringVariable> currentVariable;
  bool autobindText = true;   ///< Labels each entry with its key.
  bool translateText = true;  ///< The key is a term.

  const std::vector<Ref<SceneObject>>& Entries() const { return instanciatedList_; }
  void Refresh();

  static void Describe(TypeBuilder<EnumToggleSwitcherMenu>& type);

 private:
  void OnEnabled() override { Refresh(); }
  void OnDisabled() override { Clear(); }
  void Clear();
  void Label(SceneObject& entry, const std::string& key) const;

  std::vector<Ref<SceneObject>> instanciatedList_;
};

class LocalizeToggleItem;

/// A button that switches a group of toggles all on, or all off when they all are, with an icon for all, none or
/// some of them on. The items join the group themselves.
class LocalizeToggle final : public Component {
 public:
  Ref<Button> localizeBtn;  ///< By default the button on its object.
  Ref<Image> iconBtn;
  Ref<Sprite> spriteAllChecked, spriteNone, spriteSomeChecked;

  /// Joins an item, once, and shows the group's new state.
  void Add(LocalizeToggleItem& item);
  /// Lets a destroyed item go and shows the group without it.
  void Remove(LocalizeToggleItem& item);
  /// Shows the group's state on the icon.
  void Refresh();
  void OnClickButton();

  static void Describe(TypeBuilder<LocalizeToggle>& type);

 private:
  void OnEnabled() override;
  int CountOn() const;

  std::vector<Ref<LocalizeToggleItem>> items_;
};

/// A toggle of a `LocalizeToggle` group: the first active one in the loaded scenes.
class LocalizeToggleItem final : public Component {
 public:
  bool State() const;
  void ForceToggleState(bool state);
  void OnToggleChanged(bool /*on*/);

  static void Describe(TypeBuilder<LocalizeToggleItem>& type);

 private:
  void OnEnabled() override;
  void OnDestroyed() override;

  Ref<LocalizeToggle> localizeToggle_;  ///< Authored, or the first active group found when enabled.
  Ref<Toggle> toggle_;
};

}  // namespace veltora
