/*
 * Turns lights, reflection probes and scene surroundings into the data that drawing uses. Lights
 * and probes enter a set while enabled, and are asked for a plain description of themselves.
 * SceneLighting instead writes to the one shared Lighting slot when its scene is active, and
 * AppliedLighting remembers which component did so last.
 */
#include "engine/render/components/light.h"

#include "engine/core/picture_changes.h"
#include "engine/core/type_builder.h"
#include "engine/render/components/enabled_set.h"
#include "engine/render/components/scene_stage.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/scenes.h"

namespace veltora {
namespace {

struct AppliedLighting {
  Ref<SceneLighting> from;
};

// Takes the lightmaps and probes out of the source, so it suits only a source about to be
// replaced.
void MoveBakedLighting(Lighting& from, Lighting& to) {
  to.lightmaps = std::move(from.lightmaps);
  to.lightmapsMode = from.lightmapsMode;
  to.lightProbes = std::move(from.lightProbes);
}

}  // namespace

void Light::Describe(TypeBuilder<Light>& type) {
  type.Fields(FIELD(kind), FIELD(color), FIELD(intensity), FIELD(range), FIELD(spotAngle), FIELD(shadows),
              FIELD(shadowStrength), FIELD(cullingMask), FIELD(baked), FIELD(innerSpotAngle), FIELD(inverseSquare));
}

void Light::OnEnabled() { Slot<EnabledSet<Light>>().insert(this); }
void Light::OnDisabled() { Slot<EnabledSet<Light>>().erase(this); }

LightSource Light::Source() {
  const auto& transform = Owner();
  return {kind,
          transform.Position(),
          transform.Rotation() * kForward,
          Vec3(color.ToLinear()) * intensity,
          range,
          spotAngle,
          shadows,
          shadowStrength,
          static_cast<std::uint32_t>(cullingMask),
          baked,
          innerSpotAngle,
          inverseSquare};
}

void ReflectionProbe::RenderProbe() {
  // Only marks the picture; the drawing waits for the next call of Zone.
  stale_ = true;
  MarkPictureChanged();
}

void ReflectionProbe::Describe(TypeBuilder<ReflectionProbe>& type) {
  type.Fields(FIELD(size), FIELD(resolution), FIELD(intensity), FIELD(cullingMask));
  type.Operations(OPERATION(RenderProbe));
}

void ReflectionProbe::OnEnabled() { Slot<EnabledSet<ReflectionProbe>>().insert(this); }
void ReflectionProbe::OnDisabled() { Slot<EnabledSet<ReflectionProbe>>().erase(this); }

ReflectionZone ReflectionProbe::Zone() {
  const Vec3 position = Owner().Position();
  // Cleared before drawing, so that a RenderProbe call arriving meanwhile is kept for the next
  // time. Position, size and intensity are read on each call, but moving the probe or changing its
  // resolution does not retake the picture.
  if (std::exchange(stale_, false)) {
    if (!cube_) cube_ = MakeAsset<RenderTexture>();
    // A resolution of 4 becomes 16, and 4096 becomes 1024.
    cube_->size = Int2(Clamp(resolution, 16, 1024));
    cube_->cube = cube_->mipmaps = true;
    DrawCube(GatherStage(cullingMask), {.background = Slot<Lighting>().ambientColor}, position, {0.1f, 1000}, *cube_);
  }
  return {{position, size}, cube_, intensity};
}

void SceneLighting::Describe(TypeBuilder<SceneLighting>& type) {
  type.Fields(FIELD(settings), FIELD(keepBakedLighting));
}

void SceneLighting::OnEnabled() {
  Listen(Scenes().onActiveChanged, &SceneLighting::Follow);
  // The scene may already be the active one, in which case no change would be announced.
  Follow();
}

void SceneLighting::OnDisabled() { GiveUp(keepBakedLighting); }

void SceneLighting::GiveUp(bool keepBaked) {
  // Makes the order of listeners harmless: if the newly active scene's lighting was applied first,
  // the old one finds itself replaced and leaves the slot alone.
  if (Slot<AppliedLighting>().from != this) return;
  Slot<AppliedLighting>() = {};
  Lighting& applied = Slot<Lighting>();
  Lighting cleared;
  if (keepBaked) MoveBakedLighting(applied, cleared);
  applied = std::move(cleared);
}

void SceneLighting::Follow() {
  // Another scene of the set becoming the active one may bring a lighting scenario with it, whose lightmaps are
  // already in place: only the unloading of this scene takes its lightmaps away.
  if (Owner().GetScene() != &Scenes().Active()) return GiveUp(true);
  Slot<AppliedLighting>().from = this;
  Lighting& applied = Slot<Lighting>();
  // Works on a copy, so settings stays whole, and the baked parts are moved out of the slot before
  // it is overwritten.
  Lighting next = settings;
  if (keepBakedLighting) MoveBakedLighting(applied, next);
  applied = std::move(next);
}

}  // namespace veltora
