#pragma once

#include "engine/render/assets/texture.h"
#include "engine/render/components/renderer.h"

namespace veltora {

/// Ground shaped by a height picture, drawn and lit like a mesh: its material, shadows and lightmap are a renderer's.
/// The picture's brightness raises the ground from 0 (black) to `size.y` (white). Its lower left corner lies at the
/// object's origin; its columns run along x over `size.x` and its rows along z over `size.z`. Both texture coordinates
/// run from 0 to 1 across the ground, so that the lightmap scale and offset place it in its lightmap.
class Terrain final : public Renderer {
 public:
  /// None gives flat ground.
  Ref<Texture> heightmap;
  Vec3 size{100, 10, 100};

  /// At most this many vertices along each side; a larger picture is sampled between its pixels.
  static constexpr int kMostVerticesAlongASide = 257;

  /// Built from the fields when it is first needed, and again after they change.
  const Ref<Mesh>& HeightField();

  static void Describe(TypeBuilder<Terrain>& type);

 protected:
  const Mesh* CurrentMesh() override { return HeightField().Get(); }
  void OnFieldsChanged() override;

 private:
  Ref<Mesh> mesh_;
  std::uint64_t builtFrom_ = 0;  ///< The height picture's pixel revision that `mesh_` was built from.
};

}  // namespace veltora
