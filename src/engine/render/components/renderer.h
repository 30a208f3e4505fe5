#pragma once

#include "engine/core/picture_changes.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/drawing/stage.h"
#include "engine/scene/component.h"

namespace veltora {

/// Draws a mesh with one material for each sub-mesh. Spare materials draw the last sub-mesh again.
class Renderer : public Component {
 public:
  std::vector<Ref<Material>> sharedMaterials;  ///< Changing one of these changes everything that uses it.
  ShadowCasting castShadows = ShadowCasting::On;
  bool receiveShadows = true;
  int sortingOrder = 0;
  int lightmapIndex = -1;
  Vec4 lightmapScaleOffset{1, 1, 0, 0};
  Color dynamicEmission = kBlack;  ///< Light that it sheds on its surroundings; its own look is unchanged.

  /// Its own materials. Each slot that still holds a shared one gets a copy, named with " (Instance)".
  std::vector<Ref<Material>> OwnMaterials();
  /// Of the first slot; none when there is none.
  Ref<Material> OwnMaterial();
  Ref<Material> SharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials.front(); }
  void SetSharedMaterial(Ref<Material> material);

  Bounds WorldBounds();
  /// Whether it has a mesh to draw, and so bounds of its own.
  bool HasMesh() { return CurrentMesh() != nullptr; }
  void AddItems(std::vector<DrawItem>& items);
  void AddEmission(std::vector<LightSource>& lights);
  /// Adds whatever of its look is held in plain fields: its materials, its mesh and how it draws them.
  void AddLook(PictureFingerprint& look) const;

  static void Describe(TypeBuilder<Renderer>& type);

 protected:
  virtual const Mesh* CurrentMesh() = 0;
  virtual Bounds LocalBounds(const Mesh& mesh) const { return mesh.LocalBounds(); }
  /// For a skinned mesh: where its joints put it, as `Program::SetModel` takes them. Called after `CurrentMesh`.
  virtual std::span<const Mat4> Joints() { return {}; }
  /// Adds what of its look its own fields hold beyond the base's. Its joints are objects, whose moves count anyway.
  virtual void AddOwnLook(PictureFingerprint& look) const;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  Ref<Material> Own(Ref<Material>& slot);

  std::set<std::uint64_t> ownMaterials_;
};

/// Names the mesh of its object.
class MeshFilter final : public Component {
 public:
  Ref<Mesh> sharedMesh;

  static void Describe(TypeBuilder<MeshFilter>& type);
};

/// Draws the mesh of the filter on its object.
class MeshRenderer final : public Renderer {
  const Mesh* CurrentMesh() override;
};

/// Draws a mesh that bends with its joints and morphs by its weights. The joints are in the order of the mesh's bind
/// poses; the mesh's own weights hold where `morphWeights` has none. A mesh of more joints than the graphics device
/// bends (`MeshData::kMaxJoints`) is bent here, on a copy, whenever its joints move.
class DeformedMeshRenderer final : public Renderer {
 public:
  Ref<Mesh> mesh;
  std::vector<Ref<SceneObject>> joints;
  std::vector<float> morphWeights;

  static void Describe(TypeBuilder<DeformedMeshRenderer>& type);

 private:
  const Mesh* CurrentMesh() override;
  Bounds LocalBounds(const Mesh& mesh) const override;
  std::span<const Mat4> Joints() override;
  void AddOwnLook(PictureFingerprint& look) const override;
  std::vector<float> WeightsNow() const;
  const Mesh* MorphedMesh();
  /// Where the joints put each bind pose, seen from the renderer's object.
  void PlaceJoints(const Mesh& shown);
  const Mesh* BentHere(const Mesh& shown);

  Ref<Mesh> morphed_;  ///< The mesh at the weights `morphedAt_`, when any of them is not 0.
  std::vector<float> morphedAt_;
  std::pair<std::uint64_t, std::uint64_t> morphedFrom_;  ///< The mesh and its revision.
  std::vector<Mat4> palette_;
  Ref<Mesh> bent_;  ///< The mesh as its joints bend it, for one of too many joints for the graphics device.
  std::vector<Mat4> bentAt_;
  std::pair<std::uint64_t, std::uint64_t> bentFrom_;  ///< The mesh and its revision.
};

/// Gives each vertex of a skinned mesh its place, normal and tangent where `palette`, one matrix for each bind pose,
/// puts its joints.
void Bend(const MeshData& mesh, std::span<const Mat4> palette, std::vector<Vec3>& positions, std::vector<Vec3>& normals,
          std::vector<Vec4>& tangents);

/// Gives each vertex its place, normal and tangent at `weights`, one for each morph target.
void Morph(const MeshData& mesh, std::span<const float> weights, std::vector<Vec3>& positions,
           std::vector<Vec3>& normals, std::vector<Vec4>& tangents);
/// The texture coordinates and colours of the vertices at `weights`, for the lists that some target moves. Colours
/// are mixed in linear light and kept between 0 and 1.
MorphedSurface MorphSurface(const MeshData& mesh, std::span<const float> weights);

/// The box in the world round what the renderers of `root` and of its descendants draw, leaving out those that are
/// switched off or have no mesh; none when nothing is left.
std::optional<Bounds> WorldBoundsOf(const SceneObject& root);

/// A new object in the active scene, named after the shape, with a standard material.
SceneObject& CreatePrimitive(Primitive shape);

}  // namespace veltora
