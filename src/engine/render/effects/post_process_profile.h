#pragma once

#include "engine/core/geometry.h"
#include "engine/render/assets/render_texture.h"

namespace veltora {

/// A camera's finish. The defaults change nothing and cost nothing.
class PostProcessProfile final : public Asset {
 public:
  float exposure = 0;  ///< In stops. It is applied while shading, so it needs no pass.
  float contrast = 1;
  float saturation = 1;
  Color tint = kWhite;
  float vignette = 0;  ///< How much the corners darken, 0..1.
  float bloomIntensity = 0;
  float bloomThreshold = 0.85f;

  float ExposureFactor() const { return std::exp2(exposure); }
  bool NeedsPass() const;
  void Apply(const Ref<Texture>& source, RenderTexture& destination, std::optional<Rect> area = {}) const;
  /// Its settings, which anything may write.
  void AddLook(PictureFingerprint& look) const;

  static void Describe(TypeBuilder<PostProcessProfile>& type);
};

}  // namespace veltora
