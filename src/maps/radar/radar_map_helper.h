#pragma once

#include <vector>

#include "engine/scene/component.h"

// An authoring tool that ties the radar maps to a top-down capture of the scene.
namespace veltora {

class Camera;
class CaptureCameraBehaviour;
class Sprite;
class UiRadarMapBehaviour;

/// Sits on the capture camera's object. `UpdateMinimap` gives every radar map of the scene the captured picture and
/// moves the two world points to the scene corners that the picture's top-left and bottom-right corners show.
class UiRadarMapHelper final : public Component {
 public:
  Ref<Sprite> mapSprite;
  Ref<SceneObject> worldPoint_TopLeft;
  Ref<SceneObject> worldPoint_BottomRight;

  void UpdateMinimap();
  Vec3 TopLeft() const { return TR_anchor_TopLeft_; }
  Vec3 BottomRight() const { return TR_anchor_BottomRight_; }

  static void Describe(TypeBuilder<UiRadarMapHelper>& type);

 private:
  void UpdateMinimapTexture();
  bool UpdateAnchors();
  void UpdateWorldPoint();

  Ref<Camera> screenshotCamera_;
  Ref<CaptureCameraBehaviour> captureCameraBehaviour_;
  Vec3 TR_anchor_TopLeft_;
  Vec3 TR_anchor_BottomRight_;
  std::vector<Ref<UiRadarMapBehaviour>> radarMapBehaviours_;
};

}  // namespace veltora
