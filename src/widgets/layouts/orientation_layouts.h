#pragma once

#include "engine/render/screen/screen.h"
#include "engine/ui/layout/groups.h"

namespace veltora {

class LayoutElement;

/// Lays a main menu out as a row in landscape and a column in portrait, with its command area sized in proportion to
/// the menu's other side. The group is made anew on every change of size or orientation.
class MainMenuSquaredLayout final : public Component {
 public:
  Ref<LayoutElement> commandTransform;
  float commandAspectRatio = 0.5f;  ///< The command area's length over the group's cross size.

  const Ref<LinearGroup>& LayoutInstance() const { return layoutInstance_; }
  static void Describe(TypeBuilder<MainMenuSquaredLayout>& type);

 private:
  void OnEnabled() override;
  void OnRectangleResized() override;
  void OnOrientationChange(ScreenOrientation newOrientation);
  void OnChange(bool isHorizontal);
  void SetPreferred(int axis, float size);

  Ref<LinearGroup> layoutInstance_;
};

/// Gives `target` a copy of the landscape or the portrait model group, whichever the screen calls for.
class LayoutGroupSwitcher final : public Component {
 public:
  Ref<SceneObject> target;
  Ref<LayoutGroup> landscapeModel;
  Ref<LayoutGroup> portraitModel;

  void LoadLandscape() { Load(landscapeModel); }
  void LoadPortrait() { Load(portraitModel); }
  static void Describe(TypeBuilder<LayoutGroupSwitcher>& type);

 private:
  void OnEnabled() override;
  void Process();
  void Load(const Ref<LayoutGroup>& model);
};

/// Landscape left or right; anything else counts as portrait.
bool IsLandscape(ScreenOrientation orientation);

}  // namespace veltora
