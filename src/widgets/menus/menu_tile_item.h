#pragma once

#include "engine/core/event_hook.h"
#include "engine/scene/component.h"
#include "engine/ui/events/pointer_events.h"

namespace veltora {

class VeltoraUiMenu;

/// A tile of a tiled menu that flips like a card when clicked. At most one tile is on: turning one on turns the others
/// off and shows its page; turning the one that is on off hides the menu. The tile that is on is remembered by name
/// for the whole process, so that a tile of that name comes on again when its scene is loaded again.
class MenuTileItem final : public Component, public ClickHandler {
 public:
  float animationTime = 0.2f;
  Ref<SceneObject> target;               ///< Turns about its y axis.
  Ref<SceneObject> frontFace, backFace;  ///< Shown when off and when on.
  std::string pageWidgetName;
  Ref<VeltoraUiMenu> widgetMenu;
  EventHook<bool> onEventChange;

  bool State() const { return state_; }
  void SetState(bool on);
  void SetOn();
  void SetOff();
  void Init();
  void InitAnination();
  bool IsAnimating() const { return isAnimating_; }

  void OnClick(const PointerEvent& /*event*/) override { SetState(!state_); }

  static void Describe(TypeBuilder<MenuTileItem>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

  bool state_ = false;
  bool isAnimating_ = false;
  bool isInit_ = false;
  float currentTime_ = 0;
  float fromRotation_ = 0, toRotation_ = 0;
};

}  // namespace veltora
