#pragma once

#include "engine/render/drawing/stage.h"
#include "engine/render/lighting/lighting.h"
#include "engine/scene/component.h"

namespace veltora {

/// Shines along its object's z axis, or all round.
class Light final : public Component {
 public:
  LightType kind = LightType::Directional;
  Color color = kWhite;
  float intensity = 1;
  float range = 10;
  float spotAngle = 30;
  LightShadows shadows = LightShadows::None;
  float shadowStrength = 1;
  int cullingMask = -1;
  bool baked = false;         ///< Skips whatever has a lightmap.
  float innerSpotAngle = -1;  ///< Degrees, where a spot's light starts to fade; below 0, 0.7 of `spotAngle`.
  /// The light falls with the square of the distance, and `intensity` is how bright it is at 1 metre.
  bool inverseSquare = false;

  LightSource Source();

  static void Describe(TypeBuilder<Light>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
};

/// A picture of its surroundings, which the objects inside its box reflect. It is taken when first needed.
class ReflectionProbe final : public Component {
 public:
  Vec3 size{10};
  int resolution = 128;
  float intensity = 1;
  int cullingMask = -1;

  /// Has the picture taken again before the next one that shows it.
  void RenderProbe();
  bool IsStale() const { return stale_; }
  ReflectionZone Zone();

  static void Describe(TypeBuilder<ReflectionProbe>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;

  Ref<RenderTexture> cube_;
  bool stale_ = true;
};

/// A scene's surroundings. They become `Slot<Lighting>()` while that scene is the active one. When another scene
/// becomes the active one, the lightmaps and probes stay until a scene that has its own replaces them, or this one
/// is unloaded.
class SceneLighting final : public Component {
 public:
  Lighting settings;
  /// Leaves the lightmaps, their mode and the light probes as they are: a lighting scenario sets those.
  bool keepBakedLighting = false;

  static void Describe(TypeBuilder<SceneLighting>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void Follow();
  void GiveUp(bool keepBaked);
};

}  // namespace veltora
