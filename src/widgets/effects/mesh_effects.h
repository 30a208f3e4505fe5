#pragma once

#include "engine/core/gradient.h"
#include "engine/formats/image.h"
#include "engine/ui/graphics/graphic.h"

namespace veltora {

class Image;
class Sprite;

/// Colours the graphic's vertices with a radial gradient about its local origin, reaching the gradient's end at the
/// farthest corner; `scale` stretches the circles into ellipses.
class uiGradientCircle final : public MeshModifier {
 public:
  bool useVerticesEnvelop = false;  ///< Measures from the vertices' box instead of the rectangle.
  Vec2 scale{1, 1};
  Gradient colorGradient;

  void ModifyMesh(GraphicMesh& mesh) override;
  static void Describe(TypeBuilder<uiGradientCircle>& type);
};

/// Bends the graphic's vertices along a sine wave.
class VertBend final : public MeshModifier {
 public:
  float scale = 10;
  float amplitude = 35;  ///< Local units.
  float phase = 0;       ///< Radians.

  void ModifyMesh(GraphicMesh& mesh) override;
  static void Describe(TypeBuilder<VertBend>& type);
};

/// Lets pointers hit the image on its object only where its picture is not fully transparent, so that an irregular
/// button reacts only where it is drawn. Without a picture, or when the picture cannot be read, it removes itself with
/// an error line, and the whole rectangle takes pointers again.
class ImageRaycastMask final : public Component, public RaycastFilter {
 public:
  bool LetsPointerThrough(Vec2 screenPoint, const Ref<Camera>& camera) override;

  static void Describe(TypeBuilder<ImageRaycastMask>& type);

 private:
  void OnStarted() override;

  Ref<Image> image_;
  Ref<Sprite> sprite_;
  std::optional<Bitmap> pixels_;  ///< Of `sprite_`'s texture, read again when it is another or its pixels change.
  std::uint64_t pixelsTexture_ = 0, pixelsRevision_ = 0;
};

/// Content may place it; it does nothing.
class TestCompression final : public Component {
 public:
  static void Describe(TypeBuilder<TestCompression>&) {}
};

}  // namespace veltora
