/*
 * Lets components in the scene drive rendering settings: a camera's layers, a light's shadows,
 * fog, shadow distance, reflection probes and the frame rate. Several of these settings are
 * global, reached through `Slot`, so components that write the same one overwrite each other and
 * the last write wins. Shadow distance is the main case: it can follow a list of steps, the
 * quality level for a camera, or the distance from a camera to a rectangle. Those that restore a
 * setting read it at enable, before their first write, and put that value back at disable.
 */
#include "viewer/looks/render_settings.h"

#include "engine/core/type_builder.h"
#include "engine/render/components/scene_stage.h"
#include "engine/render/lighting/quality.h"
#include "engine/render/screen/screen.h"

namespace veltora {
namespace {

// Writes only when the value differs, so a repeated check that finds no change leaves the setting
// untouched.
void SetGlobalShadowDistance(float distance) {
  if (Slot<Quality>().shadowDistance != distance) Slot<Quality>().shadowDistance = distance;
}

/// The cached camera while it still sees `layer`, else the first enabled camera that does.
Ref<Camera> CameraSeeing(Ref<Camera>& cached, int layer) {
  if (cached && cached->Owner().IsActiveInHierarchy() && HasLayer(cached->cullingMask, layer)) return cached;
  // Cleared before the search, so that a search without a result leaves no outdated camera behind
  // and the next call looks again.
  cached = nullptr;
  for (const Ref<Camera>& camera : Camera::AllEnabled()) {
    if (HasLayer(camera->cullingMask, layer)) return cached = camera;
  }
  return nullptr;
}

}  // namespace

void ChangeCameraCullingMask::Describe(TypeBuilder<ChangeCameraCullingMask>& type) {
  type.Fields(FIELD(copyCurrentCameraLayerForOnState), FIELD(onCameraLayer), FIELD(copyCurrentCameraLayerForOffState),
              FIELD(offCameraLayer), FIELD(mVisibility));
  type.Properties(PROPERTY(Visibility));
}

// Hands out the address of the camera's own mask, so a write through it changes the camera itself.
// It is null when the object has no camera.
int* ChangeCameraCullingMask::Setting() {
  const Ref<Camera> camera = Get<Camera>();
  return camera ? &camera->cullingMask : nullptr;
}

void ChangeLightShadowType::Describe(TypeBuilder<ChangeLightShadowType>& type) {
  type.Fields(FIELD(copyCurrentShadowTypeForOnState), FIELD(onShadowType), FIELD(copyCurrentShadowTypeForOffState),
              FIELD(offShadowType), FIELD(mState));
  type.Properties(PROPERTY(State));
}

// As for the camera mask: a pointer to the light's own field, or null without a light.
LightShadows* ChangeLightShadowType::Setting() {
  const Ref<Light> light = Get<Light>();
  return light ? &light->shadows : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------------

void ChangeFogSettings::Describe(TypeBuilder<ChangeFogSettings>& type) { type.Fields(FIELD(fogState)); }

// The old state is read at every enable, before the write. When two of these overlap, they have to
// be disabled in reverse order: if the first goes first, the second later puts back the first
// one's fog.
void ChangeFogSettings::OnEnabled() {
  previousState_ = Slot<Lighting>().fog;
  Slot<Lighting>().fog = fogState;
}

void ChangeFogSettings::OnDisabled() { Slot<Lighting>().fog = previousState_; }

// ---------------------------------------------------------------------------------------------------------------------

void SetShadowDistance::ShadowDistanceStep::Describe(TypeBuilder<ShadowDistanceStep>& type) {
  type.Fields(FIELD(stepDistance), FIELD(shadowDistance));
}

void SetShadowDistance::Describe(TypeBuilder<SetShadowDistance>& type) {
  type.Fields(FIELD(processType), FIELD(defaultDistance), FIELD(stepList), FIELD(updatePeriod));
}

void SetShadowDistance::OnEnabled() {
  if (!std::exchange(isInit_, true)) {
    // `SetShadow` needs the steps in ascending order. They are sorted only at the first enable, so
    // steps changed later must be kept in order by whoever changes them. Steps at equal distances
    // keep their authored order, and the later one wins.
    std::ranges::stable_sort(stepList, {}, &ShadowDistanceStep::stepDistance);
  }
  // Has to be read before `SetShadow` overwrites it, since `OnDisabled` restores this value.
  oldDistance_ = Slot<Quality>().shadowDistance;
  SetShadow();
  // A period of 0 or less looks once more, after one frame.
  if (processType == ProcessingType::StepHeight) InvokeRepeating(updatePeriod, updatePeriod, [this] { SetShadow(); });
}

void SetShadowDistance::OnDisabled() {
  // The repeated check is stopped first, so that it can't overwrite the restored distance.
  CancelInvocations();
  SetGlobalShadowDistance(oldDistance_);
}

// Takes the last step that is not above the current height. With a default of 50 and steps 10 to
// 80 and 100 to 200, a height of 5 gives 50, 10 gives 80 and 150 gives 200.
void SetShadowDistance::SetShadow() {
  float distance = defaultDistance;
  if (processType == ProcessingType::StepHeight) {
    const float height = CurrentDistance();
    for (const ShadowDistanceStep& step : stepList) {
      if (step.stepDistance <= height) distance = step.shadowDistance;
    }
  }
  SetGlobalShadowDistance(distance);
}

// ---------------------------------------------------------------------------------------------------------------------

void ShadowCamDistance::ShadowCamDistanceItemQuality::Describe(TypeBuilder<ShadowCamDistanceItemQuality>& type) {
  type.Fields(FIELD(quality), FIELD(distance));
}

void ShadowCamDistance::ShadowCamDistanceItemQuality::Apply() const { Slot<Quality>().shadowDistance = distance; }

void ShadowCamDistance::ShadowCamDistanceItem::Describe(TypeBuilder<ShadowCamDistanceItem>& type) {
  type.Fields(FIELD(m_Camera), FIELD(quality));
}

void ShadowCamDistance::Describe(TypeBuilder<ShadowCamDistance>& type) {
  type.Fields(FIELD(cameraSettings), FIELD(defaultSettings), FIELD(updateFrequency));
  type.Operations(OPERATION(Process));
}

void ShadowCamDistance::OnEnabled() { Start(Update()); }

Routine ShadowCamDistance::Update() {
  // No frequency, or a negative one, looks every frame.
  const double period = updateFrequency > 0 ? 1.0 / updateFrequency : 0;
  co_await RealSeconds(period);
  while (true) {
    Process();
    if (!Owner().IsActiveInHierarchy()) co_return;
    co_await RealSeconds(period);
  }
}

// An exact level isn't needed. At level 4, entries for 1 and 5 give 5; at level 3 both are 2 away,
// and the one listed first wins. The result points into `list`, and is null when the list is
// empty.
const ShadowCamDistance::ShadowCamDistanceItemQuality* ShadowCamDistance::GetClosestDistanceItemQuality(
    const std::vector<ShadowCamDistanceItemQuality>& list) {
  const int level = Slot<Quality>().Level();
  const ShadowCamDistanceItemQuality* closest = nullptr;
  for (const ShadowCamDistanceItemQuality& item : list) {
    // Wide enough for an authored level at either end of the range.
    const auto gap = [&](const ShadowCamDistanceItemQuality& entry) {
      return std::abs(std::int64_t{entry.quality} - level);
    };
    if (!closest || gap(item) < gap(*closest)) closest = &item;
  }
  return closest;
}

void ShadowCamDistance::Process() {
  const Ref<Camera> camera = CameraSeeing(cachedCamera_, Owner().layer);
  const auto entry =
      std::ranges::find_if(cameraSettings, [&](const ShadowCamDistanceItem& item) { return item.m_Camera == camera; });
  // The defaults serve cameras without an entry. An entry whose own list is empty doesn't fall
  // back to them: the shadow distance then stays as it is.
  const auto& list = entry != cameraSettings.end() ? entry->quality : defaultSettings;
  if (const ShadowCamDistanceItemQuality* closest = GetClosestDistanceItemQuality(list)) closest->Apply();
}

// ---------------------------------------------------------------------------------------------------------------------

void TargetShadowDistance::Describe(TypeBuilder<TargetShadowDistance>& type) {
  type.Fields(FIELD(targetTransform), FIELD(planeSize), FIELD(distanceRange), FIELD(shadowRange));
}

// `planeSize` holds half sizes, its y running along the local z axis. With a size of (5, 2), the
// local point (8, 3, -1) becomes (5, 0, -1). The absolute values keep the bounds in order when a
// size is negative.
Vec3 TargetShadowDistance::GetClosestPoint(Vec3 point) const {
  if (!targetTransform) return point;
  Vec3 local = targetTransform->PointToLocal(point);
  local.x = Clamp(local.x, -std::abs(planeSize.x), std::abs(planeSize.x));
  local.y = 0;
  local.z = Clamp(local.z, -std::abs(planeSize.y), std::abs(planeSize.y));
  return targetTransform->PointToWorld(local);
}

void TargetShadowDistance::OnLateFrame() {
  if (!targetTransform) return;
  const Ref<Camera> camera = CameraSeeing(cachedCamera_, targetTransform->layer);
  if (!camera) return;
  const Vec3 eye = camera->Owner().Position();
  // The distance is 0 when the camera is on the rectangle itself. `distanceRange` and
  // `shadowRange` turn it into the shadow distance, which is written every frame while a camera
  // sees the target's layer.
  Slot<Quality>().shadowDistance = distanceRange.Map(glm::distance(eye, GetClosestPoint(eye)), shadowRange);
}

// ---------------------------------------------------------------------------------------------------------------------

void UpdateReflectionProbes::Describe(TypeBuilder<UpdateReflectionProbes>& type) {
  type.Fields(FIELD(repeatUpdate), FIELD(updateOnEnable), FIELD(updateOnDisable), FIELD(startTime), FIELD(repeatTime),
              FIELD(probes), FIELD(useCoroutine), FIELD(delayBetweenProbeUpdating));
  type.Operations(OPERATION(UpdateProbes));
}

void UpdateReflectionProbes::OnEnabled() {
  if (updateOnEnable) UpdateProbes();
  // A period of 0 or less updates once, after `startTime`.
  if (repeatUpdate) InvokeRepeating(startTime, repeatTime, [this] { UpdateProbes(); });
}

void UpdateReflectionProbes::OnDisabled() {
  CancelInvocations();
  // The one-at-a-time routine stopped with the component: forget it, or no update in that mode would run again.
  updating_ = {};
  if (updateOnDisable) UpdateProbes();
}

void UpdateReflectionProbes::UpdateProbes() {
  if (!useCoroutine) {
    for (const Ref<ReflectionProbe>& probe : probes) {
      if (probe) probe->RenderProbe();
    }
    return;
  }
  // A call during a running round is dropped, not queued. Five probes with a delay of 1 second
  // take about 5 seconds, so with a repeat every 2 seconds the calls in between do nothing.
  if (updating_.IsRunning()) return;
  updating_ = Start(OneAtATime());
}

Routine UpdateReflectionProbes::OneAtATime() {
  // Goes through a copy, because `probes` may be changed while the routine waits.
  for (const Ref<ReflectionProbe>& probe : std::vector(probes)) {
    if (probe) probe->RenderProbe();
    // The wait also follows null entries and the last probe, so the round counts as running until
    // that last delay is over.
    co_await Seconds(delayBetweenProbeUpdating);
  }
  updating_ = {};
}

void TargetFPS::Describe(TypeBuilder<TargetFPS>& type) { type.Fields(FIELD(targetFps)); }

// Applied at each enable and not put back at disable, so the rate holds until something else sets
// it.
void TargetFPS::OnEnabled() { Slot<Screen>().targetFrameRate = targetFps; }

}  // namespace veltora
