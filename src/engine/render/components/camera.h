#pragma once

#include "engine/core/signal.h"
#include "engine/render/drawing/stage.h"
#include "engine/render/effects/post_process_profile.h"
#include "engine/scene/component.h"

namespace veltora {

/// Reworks the picture of the camera on its object, in component order, while it is enabled.
class ImageEffect : public Component {
 public:
  /// Must fill `destination`, usually with `Blit`.
  virtual void RenderImage(const Ref<Texture>& source, RenderTexture& destination) = 0;
  /// False spares the pass.
  virtual bool ChangesImage() const { return true; }
};

/// Finishes its camera's picture with a profile.
class PostProcessing final : public ImageEffect {
 public:
  Ref<PostProcessProfile> profile;

  void RenderImage(const Ref<Texture>& source, RenderTexture& destination) override;
  bool ChangesImage() const override { return profile && profile->NeedsPass(); }

  static void Describe(TypeBuilder<PostProcessing>& type);
};

/// Everything that `Camera::CopyFrom` copies.
struct CameraSettings {
  ClearMode clearMode = ClearMode::Sky;
  Color backgroundColor{0.92f, 0.93f, 0.95f};
  int cullingMask = -1;
  bool orthographic = false;
  float orthographicSize = 5;  ///< Half the height of the view.
  float fieldOfView = 60;      ///< Vertical.
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Rect rect{0, 0, 1, 1};  ///< The share of the target that it fills.
  /// Where its axis meets its picture, in viewport points: away from the middle the picture slides without the camera
  /// turning, so that what it looks at stands in a part of the screen that the interface leaves free.
  Vec2 viewCentre{0.5f, 0.5f};
  float depth = 0;  ///< Higher depths draw later.
  Ref<RenderTexture> targetTexture;
  std::optional<Mat4> customProjection;  ///< In OpenGL's form, looking along -z.
};

/// Looks along its object's z axis. Screen points are pixels, and viewport points 0..1, from the lower left corner;
/// their z is the distance along the view, negative behind the camera.
class Camera final : public Component, public CameraSettings {
 public:
  /// Raised before each picture that it draws.
  Signal<> aboutToRender;
  /// Its `targetTexture` is shown over its part of the screen: it fills the whole texture, and screen points, rays and
  /// hit tests stay in screen pixels. Not copied by `CopyFrom`.
  bool shownOnScreen = false;

  /// By depth.
  static std::vector<Ref<Camera>> AllEnabled();
  /// The first enabled camera whose object is tagged "MainCamera".
  static Ref<Camera> Main();

  void CopyFrom(const Camera& other) { static_cast<CameraSettings&>(*this) = other; }
  Rect PixelRect() const;
  float Aspect() const;
  Mat4 ProjectionMatrix() const;
  Mat4 WorldToView() const;

  Vec3 WorldToViewportPoint(Vec3 point) const;
  Vec3 WorldToScreenPoint(Vec3 point) const;
  Vec3 ViewportToWorldPoint(Vec3 point) const;
  Vec3 ScreenToWorldPoint(Vec3 point) const { return ViewportToWorldPoint({ScreenToViewportPoint(point), point.z}); }
  Vec2 ScreenToViewportPoint(Vec2 point) const;
  /// From the near plane.
  Ray ViewportPointToRay(Vec2 point) const;
  Ray ScreenPointToRay(Vec2 point) const { return ViewportPointToRay(ScreenToViewportPoint(point)); }

  /// Draws now, even while disabled.
  void Render();
  void RenderToCube(RenderTexture& cube, int faceMask = 63);
  /// Draws now into a temporary target and reads it back.
  Bitmap RenderToBitmap(Int2 size, int samples = 1);
  /// Adds a mesh to this camera's pictures for the current frame.
  void DrawMesh(Ref<Mesh> mesh, const Mat4& model, Ref<Material> material, int layer);

  std::vector<Ref<ImageEffect>> ActiveEffects() const;
  /// Adds its settings, its place and its effects.
  void AddLook(PictureFingerprint& look) const;

  static void Describe(TypeBuilder<Camera>& type);

 private:
  struct LooseMesh {
    Ref<Mesh> mesh;
    Mat4 model;
    Ref<Material> material;
    int layer;
    std::int64_t frame;
  };

  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;
  Stage Gather();
  /// Where it draws in its target.
  Rect DrawingRect() const;
  View CurrentView() const;
  void ForgetOldMeshes();
  void RenderWithEffects(const Stage& stage, RenderTexture& target, const std::vector<Ref<ImageEffect>>& effects);

  std::vector<LooseMesh> looseMeshes_;
  std::array<Ref<RenderTexture>, 3> effectTargets_;
  bool rendering_ = false;
};

}  // namespace veltora
