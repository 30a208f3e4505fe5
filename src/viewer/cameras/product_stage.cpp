#include "viewer/cameras/product_stage.h"

#include "engine/core/type_builder.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/renderer.h"
#include "engine/render/lighting/quality.h"
#include "viewer/cameras/keep_view_width.h"

namespace veltora {

void ProductStage::Describe(TypeBuilder<ProductStage>& type) {
  type.Fields(FIELD(model), FIELD(orbiter), FIELD(floorShadow), FIELD(fill), FIELD(zoom), FIELD(targetMove),
              FIELD(shadowMargin));
  type.Operations(OPERATION(Frame));
}

void ProductStage::OnStarted() { Frame(); }

void ProductStage::Frame() {
  if (!model || !orbiter) return LogError("[ProductStage] {} needs a model and an orbiter", Name());
  const std::optional<Bounds> found = WorldBoundsOf(*model);
  if (!found) return LogError("[ProductStage] {} shows nothing to frame", model->name);
  const Bounds& bounds = *found;
  const float radius = std::max(glm::length(bounds.Extents()), 1e-4f);

  // The distance at which the sphere round the model takes `fill` of the narrower side of the picture.
  Camera* camera = orbiter->Owner().Get<Camera>().Get();
  const float fieldOfView = camera ? Clamp(camera->fieldOfView, 1.0f, 170.0f) : 60.0f;
  const Ref<KeepViewWidth> keep = orbiter->Owner().Get<KeepViewWidth>();
  const float aspect = std::max(camera ? camera->Aspect() : 1.0f, keep ? keep->narrowestAspect : 0.0f);
  const float halfHeight = std::tan(glm::radians(fieldOfView) / 2);
  const float narrowing = std::isfinite(aspect) && aspect > 0.05f ? std::min(aspect, 1.0f) : 1.0f;
  const float across = Clamp(fill, 0.05f, 1.0f) * halfHeight * narrowing;
  const float distance = radius * std::sqrt(1 + 1 / (across * across));

  const float nearest = std::max(distance * std::max(zoom.min, 0.0f), radius * 1.15f);
  const float farthest = std::max(distance * zoom.max, nearest * 1.01f);
  if (!std::isfinite((farthest + radius) * 1.5f)) {
    return LogError("[ProductStage] {} is too large to frame from that far", model->name);
  }
  framed_ = found;
  orbiter->shape.distanceLimit = {nearest, farthest};
  // The same distance all round.
  NomalizedVector3 even;
  even.x = even.y = even.z = 1;
  orbiter->shape.sizeMin = orbiter->shape.sizeMax = even;
  orbiter->currentPosition.z = orbiter->shape.distanceLimit.InverseLerp(distance);
  orbiter->moveTargetExtend = bounds.Extents() * std::max(targetMove, 0.0f);
  orbiter->SetStart(bounds.center);
  if (camera) {
    camera->nearClipPlane = std::max((nearest - radius) * 0.5f, radius * 0.01f);
    camera->farClipPlane = (farthest + radius) * 1.5f;
  }

  if (floorShadow) {
    const Vec3 low = bounds.Min();
    floorShadow->SetPosition({bounds.center.x, low.y, bounds.center.z});
    const float margin = 2 * radius * std::max(shadowMargin, 0.0f);
    floorShadow->SetLocalScale({bounds.size.x + margin, bounds.size.z + margin, 1});
  }
}

void ProductStage::OnLateFrame() {
  // Shadows fade at a distance from the eye that suits rooms, where a product is small beside it and its shadow is
  // drawn soft. A model larger than a room, or drawn in millimetres, keeps that: the reach stays well beyond both
  // the model and the eye, so that its shadow looks the same in every unit and at every step of the zoom.
  if (!framed_ || !orbiter) return;
  const float across = glm::length(framed_->size);
  const float needed =
      std::max(glm::distance(orbiter->Owner().Position(), framed_->center) + across, kShadowReach * across);
  Quality& quality = Slot<Quality>();
  // A reach set since, by a change of quality, is the one to give back.
  if (raisedTo_ && quality.shadowDistance != *raisedTo_) shadowDistance_ = raisedTo_ = std::nullopt;
  if (!(quality.shadowDistance < needed)) return;
  if (!shadowDistance_) shadowDistance_ = quality.shadowDistance;
  quality.shadowDistance = needed;
  raisedTo_ = needed;
}

void ProductStage::OnDisabled() {
  Quality& quality = Slot<Quality>();
  if (shadowDistance_ && quality.shadowDistance == raisedTo_) quality.shadowDistance = *shadowDistance_;
  shadowDistance_ = raisedTo_ = std::nullopt;
}

}  // namespace veltora
