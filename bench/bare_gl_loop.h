#pragma once

#include <cstdint>
#include <vector>

#include "bare_gl_viewer.h"

namespace veltora {

/// Meshes as plain arrays, placed in the world, each in one colour.
struct BarePart {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<std::uint32_t> indices;
  Mat4 model{1};
  Vec3 color{1};
};

/// What a frame of the bare loop draws: the parts under one directional light that casts a soft shadow.
struct BareScene {
  std::vector<BarePart> parts;
  Vec3 lightDirection{0, -1, 0};
  Vec3 lightColor{1};
  Vec3 ambient{0.3f};
  int shadowMapSize = 2048;
  int samples = 4;
  Int2 size{1280, 720};
};

/// The least that draws such a scene, straight through GL: a depth pass from the light over everything, once, then in
/// every frame each part, shaded by the light through nine taps of that shadow, into a multisampled target that is
/// then resolved.
class BareGlLoop {
 public:
  explicit BareGlLoop(const BareScene& scene);
  ~BareGlLoop();
  BareGlLoop(const BareGlLoop&) = delete;
  BareGlLoop& operator=(const BareGlLoop&) = delete;

  /// Returns when the picture is finished.
  void Draw(const Mat4& view, const Mat4& projection) const;

 private:
  struct Part {
    unsigned vertexArray;
    int indexCount;
    Mat4 model;
    Vec3 color;
    bool mirrored;  ///< Front faces wind clockwise, as the engine's do, unless the model mirrors them.
  };

  BareContext context_;
  BareScene scene_;
  unsigned litProgram_ = 0, depthProgram_ = 0;
  unsigned shadowMap_ = 0, shadowFramebuffer_ = 0;
  unsigned sampledFramebuffer_ = 0, sampledColor_ = 0, sampledDepth_ = 0;
  unsigned resolvedFramebuffer_ = 0, resolved_ = 0;
  std::vector<unsigned> buffers_;
  std::vector<Part> parts_;
  Mat4 lightViewProjection_{1};
  mutable bool shadowDrawn_ = false;
};

}  // namespace veltora
