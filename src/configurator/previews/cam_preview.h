#pragma once

#include "engine/core/geometry.h"
#include "engine/render/drawing/stage.h"
#include "engine/scene/scene_object.h"

namespace veltora {

class Camera;
class Material;
class Texture;

/// Renders pictures of scene objects on demand: a temporary camera "PreviewCam" frames the objects from a direction,
/// optionally alone on one layer, renders once into a new texture that belongs to the caller, and everything is put
/// back before the call returns, however it returns.
struct VeltoraCamPreview {
  enum class MaterialPreviewType { Quad };

  struct Options {
    float fov = 30;
    Quat rotation{1, 0, 0, 0};
    int width = 256;
    int height = 256;
    Color backgroundColor{1, 1, 1, 0};
    ClearMode clearFlag = ClearMode::SolidColor;
    int antiAliasing = 1;
    bool isolateObjects = true;
    int layerBitToUse = 31;
    float viewportCoverage = 1;
    int isolateCamLayer = 0;  ///< Culling bits added to the isolation layer.
  };

  static Ref<Texture> Preview(const std::vector<Ref<SceneObject>>& objects, const Options& options);
  /// The short form: clear white with alpha 0, solid-colour clear, no extra culling bits.
  static Ref<Texture> Preview(const std::vector<Ref<SceneObject>>& objects, float fov, Quat rotation, int width,
                              int height, int antiAliasing, bool isolateObjects, int layerBitToUse,
                              float viewportCoverage);
  /// Views hold Euler degrees in x, y, z and the field of view in w; they fill a grid row by row from the top.
  static Ref<Texture> Preview(const std::vector<Ref<SceneObject>>& objects, const std::vector<Vec4>& views,
                              int camPerRow, const Options& options);
  /// Throws for a shape other than the quad.
  static Ref<Texture> Preview(const Ref<Material>& material, MaterialPreviewType previewType, int width, int height);
  static Ref<Texture> MaterialPreviewQuad(const Ref<Material>& material, int width, int height);

  /// Placed so that the objects fill `viewportCoverage` of its view. The caller destroys its object.
  static Ref<Camera> CreatePreviewCamera(const std::vector<Ref<SceneObject>>& objects, const Options& options);
  /// Of their meshes' vertices in the frame of `matrix`; an empty box at the origin without any.
  static Bounds GetObjectsBounds(const std::vector<Ref<SceneObject>>& objects, const Mat4& matrix);
  /// Of their renderers, in the world.
  static Bounds GetObjectsBounds(const std::vector<Ref<SceneObject>>& objects);
  /// The target always has a 24-bit depth buffer, whatever `depth` asks.
  static Ref<Texture> RenderToTexture(Camera& camera, int width, int height, int depth, int antiAliasing);
};

}  // namespace veltora
