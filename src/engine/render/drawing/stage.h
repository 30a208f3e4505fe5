#pragma once

#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/render_texture.h"
#include "engine/render/drawing/canvas_source.h"

// What one camera draws, as plain data. Cameras gather it from the scene; the drawing code knows no components.
namespace veltora {

enum class ClearMode { Sky = 1, SolidColor, Depth, Nothing };
enum class LightType { Spot, Directional, Point };
enum class LightShadows { None, Hard, Soft };
enum class ShadowCasting { Off, On, ShadowsOnly };

struct View {
  Mat4 view;
  Mat4 projection;
  std::optional<Rect> viewport;  ///< In pixels; the whole target when there is none.
  int face = 0;
  ClearMode clearMode = ClearMode::Sky;
  Color background = kBlack;
  float exposure = 1;
  /// The camera's object when the view is drawn frame after frame, so that what its last frame found hidden may be
  /// left out; 0 draws everything.
  std::uint64_t viewer = 0;
};

/// One sub-mesh with one material. Both outlive the stage.
struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  int subMesh = 0;
  Mat4 model;
  Bounds bounds;  ///< In the world.
  int layer = 0;
  int sortingOrder = 0;
  ShadowCasting castShadows = ShadowCasting::On;
  bool receiveShadows = true;
  int lightmapIndex = -1;
  Vec4 lightmapScaleOffset{1, 1, 0, 0};
  std::span<const Mat4> joints;  ///< For a skinned mesh; they outlive the stage.
};

struct LightSource {
  LightType type = LightType::Directional;
  Vec3 position;
  Vec3 direction = kForward;
  Vec3 color{1};  ///< Linear, times the intensity.
  float range = 10;
  float spotAngle = 30;
  LightShadows shadows = LightShadows::None;
  float shadowStrength = 1;
  std::uint32_t cullingMask = ~0u;
  bool baked = false;         ///< Its light is in the lightmaps already, so it skips what has one.
  float innerSpotAngle = -1;  ///< Where a spot's light starts to fade; below 0, at 0.7 of the cone.
  /// `color` is then the light at 1 metre, which falls with the square of the distance as it does in the world, and
  /// is gone at `range`. Otherwise it fades smoothly from the light to its range.
  bool inverseSquare = false;
};

/// Objects whose centre is inside reflect `cube`; the smallest such zone wins.
struct ReflectionZone {
  Bounds bounds;
  Ref<Texture> cube;
  float intensity = 1;
};

/// A line round the joint silhouette of some items.
struct Outline {
  std::vector<DrawItem> items;
  Color color = kWhite;
  bool seeThrough = false;
};

struct Stage {
  std::vector<DrawItem> items;
  std::vector<LightSource> lights;
  std::vector<ReflectionZone> reflections;
  std::vector<Outline> outlines;
  std::vector<CameraDrawing> drawings;
};

struct DrawCounts {
  int items = 0;  ///< Those left after culling.
  int materialChanges = 0;
  int shadowCasters = 0;  ///< 0 when the shadow map was still good.
  int boxesTested = 0;    ///< Boxes of items tested for whether others hide them.
};

/// Draws in `Slot<Lighting>()` at `Slot<Quality>()`.
DrawCounts DrawStage(const Stage& stage, const View& view, RenderTexture& target);

}  // namespace veltora
