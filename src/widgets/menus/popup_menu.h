#pragma once

#include "engine/core/color.h"
#include "engine/core/event_hook.h"
#include "engine/ui/controls/selectable.h"

namespace veltora {

class CanvasGroup;
class Image;
class LabelBase;
class ScrollView;
class Sprite;
class uiPopupMenu;

/// One entry of a popup menu: its label, an optional icon with a tint, and its action.
struct uiPopupMenuitemInfo {
  std::string btnText;
  Ref<Sprite> btnSprite;
  Color SpriteColor = kWhite;
  EventHook<> action;

  static void Describe(TypeBuilder<uiPopupMenuitemInfo>& type);
};

/// The component of a popup menu's entry template.
class uiPopupMenuItem final : public Component, public ClickHandler {
 public:
  Ref<Image> image;     ///< Optional.
  Ref<LabelBase> text;  ///< Optional.

  /// Shows the menu's entry at `index`.
  void Init(uiPopupMenu& menu, std::size_t index);
  void Refresh();
  void OnClick(const PointerEvent& event) override;

  static void Describe(TypeBuilder<uiPopupMenuItem>& type);

 private:
  uiPopupMenuitemInfo* Info() const;

  Ref<uiPopupMenu> menu_;
  std::size_t index_ = 0;
};

/// A control that opens a short list of entries when clicked. An entry's click runs its action and closes the list;
/// a second click on the control, or moving the selection away, closes it too. The entries are made from the template
/// each time the list opens and removed once it has closed.
class uiPopupMenu final : public Selectable, public ClickHandler {
 public:
  Ref<SceneObject> itemPrefab;  ///< Carries a `uiPopupMenuItem`.
  Ref<CanvasGroup> itemsCanvasParent;
  float fadeTime = 0.1f;
  Ref<ScrollView> scrollRect;  ///< Optional.
  Vec2 resetScrollVector;
  std::vector<uiPopupMenuitemInfo> infos;
  EventHook<bool> onChange;  ///< True when it opens, false once it has closed.

  bool Open() const { return opened_; }
  void SetOpen(bool open);
  void ShowPopup();
  void HidePopup();

  void OnClick(const PointerEvent& event) override;
  void OnDeselect() override;

  static void Describe(TypeBuilder<uiPopupMenu>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void FinishClosing();

  std::vector<Ref<SceneObject>> itemList_;
  bool opened_ = false;
  bool isInit_ = false;
};

}  // namespace veltora
