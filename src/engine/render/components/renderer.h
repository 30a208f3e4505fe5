#pragma once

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

  static void Describe(TypeBuilder<Renderer>& type);

 protected:
  virtual const Mesh* CurrentMesh() = 0;
  virtual Bounds LocalBounds(const Mesh& mesh) const { return mesh.LocalBounds(); }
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

/// The box in the world round what the renderers of `root` and of its descendants draw, leaving out those that are
/// switched off or have no mesh; none when nothing is left.
std::optional<Bounds> WorldBoundsOf(const SceneObject& root);

/// A new object in the active scene, named after the shape, with a standard material.
SceneObject& CreatePrimitive(Primitive shape);

}  // namespace veltora
