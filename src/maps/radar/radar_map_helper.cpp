#include "maps/radar/radar_map_helper.h"

#include "engine/core/type_builder.h"
#include "engine/render/components/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphics/image.h"
#include "maps/radar/radar_map.h"
#include "media/captures/captures.h"

namespace veltora {

void UiRadarMapHelper::Describe(TypeBuilder<UiRadarMapHelper>& type) {
  type.Fields(FIELD(mapSprite), FIELD(worldPoint_TopLeft), FIELD(worldPoint_BottomRight));
  type.Operations(OPERATION(UpdateMinimap));
}

void UiRadarMapHelper::UpdateMinimap() {
  screenshotCamera_ = Owner().Get<Camera>();
  captureCameraBehaviour_ = Owner().Get<CaptureCameraBehaviour>();
  radarMapBehaviours_ = FindAll<UiRadarMapBehaviour>(Search::WithInactive);
  UpdateMinimapTexture();
  if (UpdateAnchors()) UpdateWorldPoint();
}

void UiRadarMapHelper::UpdateMinimapTexture() {
  for (const Ref<UiRadarMapBehaviour>& radar : radarMapBehaviours_) {
    if (const Ref<Image> picture = radar->Owner().Get<Image>()) picture->SetSprite(mapSprite);
  }
}

bool UiRadarMapHelper::UpdateAnchors() {
  if (!screenshotCamera_ || !captureCameraBehaviour_ || captureCameraBehaviour_->resolutions.empty()) {
    LogError("{} needs a camera and a capture with a resolution on its object to place the radar anchors",
             Owner().ObjectPath());
    return false;
  }
  const IntVector2 size = captureCameraBehaviour_->resolutions.front().size;
  if (size.x <= 0 || size.y <= 0) {
    LogError("The first capture resolution of {} is {} x {}: it shows no area", Owner().ObjectPath(), size.x, size.y);
    return false;
  }
  const float s = screenshotCamera_->orthographicSize;
  const float c = static_cast<float>(size.x) / static_cast<float>(size.y) * s;
  const SceneObject& eye = screenshotCamera_->Owner();
  TR_anchor_TopLeft_ = eye.PointToWorld({-c, s, 0});
  TR_anchor_BottomRight_ = eye.PointToWorld({c, -s, 0});
  TR_anchor_TopLeft_.y = 0;
  TR_anchor_BottomRight_.y = 0;
  return true;
}

void UiRadarMapHelper::UpdateWorldPoint() {
  if (worldPoint_TopLeft) worldPoint_TopLeft->SetPosition(TR_anchor_TopLeft_);
  if (worldPoint_BottomRight) worldPoint_BottomRight->SetPosition(TR_anchor_BottomRight_);
}

}  // namespace veltora
