#pragma once

#include "engine/core/curve.h"
#include "engine/core/signal.h"
#include "engine/ui/events/pointer_events.h"
#include "engine/ui/layout/groups.h"

namespace veltora {

class AudioClip;
class AudioSource;
class Button;
class CanvasGroup;
class Image;
class Sprite;

/// Places its children evenly on a circle, or on an arc of `circleRange` degrees starting at `circleOffset`. Angle 0
/// is to the right of the centre, and angles grow clockwise on screen (anticlockwise with `inverseCircle`). Its
/// padding and child alignment are not used.
class CircleLayout final : public LayoutGroup {
 public:
  Vec2 CellSize() const { return cellSize_; }
  void SetCellSize(Vec2 size) { SetField(cellSize_, size); }
  float CircleRadius() const { return circleRadius_; }
  void SetCircleRadius(float radius) { SetField(circleRadius_, radius); }
  bool InverseCircle() const { return inverseCircle_; }
  void SetInverseCircle(bool inverse) { SetField(inverseCircle_, inverse); }
  float CircleOffset() const { return circleOffset_; }
  void SetCircleOffset(float degrees) { SetField(circleOffset_, degrees); }
  float CircleRange() const { return circleRange_; }
  void SetCircleRange(float degrees) { SetField(circleRange_, degrees); }

  void Arrange(int axis) override;
  bool ReadsAskedSizes() const override { return false; }

  static void Describe(TypeBuilder<CircleLayout>& type);

 protected:
  LayoutSizes MeasureChildren(int axis) override;

 private:
  Vec2 cellSize_{100, 100};
  float circleRadius_ = 200;
  bool inverseCircle_ = false;
  float circleOffset_ = 0;
  float circleRange_ = 360;
};

class CircleMenuItem;

/// A radial menu: its round main button travels from `reducedTarget` to `deployedTarget`, then the items spread out
/// on their circle and fade in; closing runs the same steps backwards. Requests made while it moves are refused. A menu
/// disabled in mid-move takes the state that the move was heading for, so that it accepts requests again.
class CircleMenu final : public Component {
 public:
  enum class menuStateEnum { closed, closing, opening, opened };

  Ref<Image> backgroundImage;
  Ref<SceneObject> reducedTarget, deployedTarget;
  Ref<CircleLayout> circleGroup;
  Ref<CanvasGroup> canvasGroup;
  float circleAnimationTime = 1;
  Curve circleAnimationCurve = Curve::Linear(0, 0, 1, 1);  ///< The radius's share over the opening.
  float btnLerpTime = 1;
  Ref<Button> mainBtn;
  Ref<Image> mainPicto;  ///< The closed main button shows the icon of the last chosen item.
  Ref<Sprite> activeBtnSprite;
  Ref<AudioClip> soundOpenButtonClick, soundOpenCircleAnime, soundCloseButtonClick, soundCloseCircleAnime;
  bool searchAudioSourceInParent = true;
  Ref<AudioSource> source;

  menuStateEnum MenuState() const { return menuState_; }
  /// Only between states at rest; nothing else happens.
  void SetMenuState(menuStateEnum state);
  void SetState(menuStateEnum state) { SetMenuState(state); }
  bool IsInTransition() const { return menuState_ == menuStateEnum::closing || menuState_ == menuStateEnum::opening; }

  void ToggleMenu();
  void OpenMenu();
  void CloseMenu();
  void OpenImmediate();
  void CloseImmediate();
  void OnMainBtnClicked() { ToggleMenu(); }
  void OnMenuBtnClicked(const Ref<CircleMenuItem>& item);
  void AnimeCircle(float t);
  void PlaySound(const Ref<AudioClip>& clip);

  static void Describe(TypeBuilder<CircleMenu>& type);

 private:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  Routine OpenAnimation();
  Routine CloseAnimation();
  Routine MoveButton(Ref<SceneObject> from, Ref<SceneObject> to);
  void PlaceButtonUnder(const Ref<SceneObject>& target);
  void ShowPicto();

  float circleGroupInitialDistance_ = 0;
  menuStateEnum menuState_ = menuStateEnum::closed;
  bool isInit_ = false;
};

/// An item of a radial menu.
class CircleMenuItem final : public Component, public ClickHandler {
 public:
  bool autoCloseMenu = true;
  Ref<Sprite> displaySelectedSprite;  ///< Optional: the main button's icon once this is chosen.
  Signal<Ref<CircleMenuItem>> onItemClick;

  void OnClick(const PointerEvent& /*event*/) override { onItemClick.Raise(Ref<CircleMenuItem>(this)); }

  static void Describe(TypeBuilder<CircleMenuItem>& type);
};

}  // namespace veltora
