#pragma once

#include "engine/render/assets/texture.h"

namespace veltora {

/// A texture that cameras and painters draw into, with depth and stencil. It starts transparent. A temporary target
/// is simply one that is let go of: the device's memory is taken at first use and freed with the last handle.
class RenderTexture final : public Texture {
 public:
  Int2 size{256, 256};     ///< Changing it, or `cube`, loses the picture.
  int samples = 1;         ///< Multisampling, as far as the device allows. Going down to 1 keeps the picture.
  bool cube = false;       ///< Six square faces, in the order +x, -x, +y, -y, +z, -z.
  bool depthOnly = false;  ///< A shadow map: shaders compare against its depth. Set before first use.

  RenderTexture();
  explicit RenderTexture(Int2 pixelSize, int sampleCount = 1);

  Int2 Size() const override;
  bool IsCube() const { return cube; }
  /// The largest flat size of the shape of `wanted`, and no larger, that this device can draw into.
  static Int2 LargestDrawable(Int2 wanted);
  Bitmap ReadPixels() const override { return ReadFace(0); }
  /// A cube's faces come top row first.
  Bitmap ReadFace(int face) const;
  /// Copies the picture so far, of `face` of a cube, into `copy`, which takes its size and one sample a pixel; drawing
  /// goes on where it was.
  void CopyTo(RenderTexture& copy, int face) const;

  // For the renderer.
  void Bind() const override;
  void BindForDrawing(int face);
  void BindForReading(int face = 0) const;

  static void Describe(TypeBuilder<RenderTexture>& type);

 private:
  void Allocate() const;
  void AllocateDepthOnly() const;
  void AllocateMultisampled();
  void AttachFace(unsigned framebufferTarget, int face) const;
  /// Averages the samples into the texture.
  void Resolve() const;

  mutable GpuHandle framebuffer_, depth_;
  mutable GpuHandle sampledFramebuffer_, sampledColor_, sampledDepth_;
  /// The size as asked for, of the storage made last.
  Int2 WantedSize() const;
  mutable Int2 allocatedSize_;
  /// What the device had the memory for, which is drawn into: `allocatedSize_` or a half, a quarter...
  mutable Int2 drawnSize_;
  mutable bool allocatedCube_ = false;
  int allocatedSamples_ = 0;
  mutable std::optional<int> unresolvedFace_;
};

}  // namespace veltora
