#pragma once

#include "data/collections/enum_variable.h"
#include "data/variables/references.h"
#include "engine/ui/graphics/graphic.h"

namespace veltora {

class Animator;
class Button;
class Image;
class RectTransformSizeAnimation;
class ShowHideViewerPanelItem;
class Sprite;
class Toggle;
class ToggleGroup;

/// The side panel of a viewer screen, driven by a row of buttons of which at most one is on. The key of the button that
/// is on goes into `enumVV`; the panel's animations open it while a button that shows the panel is on and close it
/// otherwise; `btnBack` shows while a key is chosen. A separate show-hide action flips `rectTransformSizeAnimations`.
class ShowHideViewerPanel final : public Component {
 public:
  Ref<ToggleGroup> toggleGroup;  ///< Authored, and kept for content; the panel keeps its buttons exclusive itself.
  Ref<Image> iconShowHide;
  Ref<Sprite> spriteShow;
  Ref<Sprite> spriteHide;
  Ref<StringVariable> enumVV;
  std::vector<Ref<RectTransformSizeAnimation>> rectTransformSizeAnimations;
  Ref<RectTransformSizeAnimation> rectTransformSizeAnimationEnum;
  std::vector<Ref<RectTransformSizeAnimation>> extraRectTransformSizeAnimationEnum;
  Ref<SceneObject> btnBack;

  const Ref<ShowHideViewerPanelItem>& CurrentItem() const { return currentItem_; }
  bool State() const { return state_; }

  void RegisterItem(ShowHideViewerPanelItem& item);
  void ItemValueChanged(ShowHideViewerPanelItem& item, bool state);
  /// Chooses a key; the key already chosen is cleared instead.
  void SetEnum(std::string value);
  void ForcePanelState(bool state);
  /// The show-hide action.
  void ChangePanelState();
  void SetMenuPanelState(bool s);

  static void Describe(TypeBuilder<ShowHideViewerPanel>& type);

 private:
  void EnumVV_onChanged();
  void SetSelectionAnimations(bool open);

  std::vector<Ref<ShowHideViewerPanelItem>> items_;
  Ref<ShowHideViewerPanelItem> currentItem_;
  bool state_ = false;
};

/// One button of a `ShowHideViewerPanel`, standing for one key. Its graphics fade to their on or off colours; a fade
/// cut short by a disable ends at the next enable.
class ShowHideViewerPanelItem final : public Component {
 public:
  struct GraphicColorItem {
    Ref<Graphic> graphic;
    ColorReference On{Color(1, 1, 1, 1)};
    ColorReference Off{Color(0, 0, 0, 1)};
    RoutineHandle m_ColorTweenCoroutine;

    static void Describe(TypeBuilder<GraphicColorItem>& type);
  };

  bool showPanel = false;
  EnumState data;
  float fadeTime = 0.2f;
  std::vector<GraphicColorItem> graphicList;

  bool State() const { return currentState_; }
  /// As a click does.
  void SimulateClick();
  /// Without telling the panel.
  void ForceNewState(bool state);

  static void Describe(TypeBuilder<ShowHideViewerPanelItem>& type);

 private:
  void OnCreated() override;
  void OnEnabled() override;
  void UpdateGraphics();

  Ref<ShowHideViewerPanel> showHideViewerPanel_;
  bool currentState_ = false;
};

/// Mirrors its toggle into the boolean parameter "State" of an animator.
class ToggleAnimator final : public Component {
 public:
  Ref<Animator> animator;

  void Change(bool value);
  static void Describe(TypeBuilder<ToggleAnimator>& type);

 private:
  void OnEnabled() override;
};

}  // namespace veltora
