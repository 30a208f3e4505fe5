#pragma once

#include "engine/render/assets/render_texture.h"
#include "engine/render/components/camera.h"
#include "kit/values/int_vectors.h"

namespace veltora {

/// On a child of a downscaled camera: shows that camera's picture over the screen. It draws no scene object itself.
class DownscaleRenderer final : public ImageEffect {
 public:
  Ref<RenderTexture> rt;  ///< Set by the effect.

  void RenderImage(const Ref<Texture>& source, RenderTexture& destination) override;

  static void Describe(TypeBuilder<DownscaleRenderer>& type);

 private:
  void OnEnabled() override;
};

/// Lets the camera on its object draw at a lower resolution than the screen, into a texture that a second camera
/// shows full size. The scale is a constant kept between two resolutions, or the one that matches a reference
/// resolution; it is worked out again every frame. By default a scale of 1 or more switches the effect off.
/// While it is on, the showing camera carries the scene camera's tag, and screen points, taps and overlays stay in
/// screen pixels on both cameras.
class DownscaleRenderingImageEffect final : public Component {
 public:
  enum class DownscaleMode { ConstantScale, ReferenceResolution };

  DownscaleMode mode = DownscaleMode::ReferenceResolution;
  FilterMode filtermode = FilterMode::Bilinear;
  float scale = 0.5f;
  bool checkMinResolution = true;
  IntVector2 minScaleReferenceResolution{640, 480};
  bool checkMaxResolution = true;
  IntVector2 maxScaleReferenceResolution{1680, 1050};
  IntVector2 referenceResolution{1280, 800};
  bool onlyDoScaleDown = true;

  bool State() const { return state_; }
  float CurrentScale() const { return currentScale_; }
  const Ref<RenderTexture>& Texture() const { return rt_; }

  /// The scale at which `current` has the pixel count of `target`.
  static float GetScaleForMatch(Vec2 current, Vec2 target);

  static void Describe(TypeBuilder<DownscaleRenderingImageEffect>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnLateFrame() override;
  void Init();
  void SetState(bool on);
  void SetStateOn();
  void SetStateOff();
  void InitRenderTexture();
  void ProcessScaleFactor();
  float CalculateConstanteScale() const;
  float CalculateReferenceResolution() const;
  Vec2 CameraPixels() const;
  bool ScreenChanged() const;
  void RecordScreen();

  bool isInit_ = false;
  Ref<Camera> mCamera_;
  Ref<RenderTexture> rt_;
  Ref<DownscaleRenderer> rd_;
  float currentScale_ = 1;
  int currentScreenWidth_ = 0, currentScreenHeight_ = 0;
  Rect currentCameraViewportRect_;
  bool state_ = false;
  std::string currentTag_;
};

}  // namespace veltora
