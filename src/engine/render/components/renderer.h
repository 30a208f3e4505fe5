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
  void AddItems(std::vector<DrawItem>& items);
  void AddEmission(std::vector<LightSource>& lights);
  /// Adds whatever of its look is held in plain fields: its materials, its mesh and how it draws them.
  void AddLook(PictureFingerprint& look) const;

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

/// A new object in the active scene, named after the shape, with a standard material.
SceneObject& CreatePrimitive(Primitive shape);

}  // namespace veltora
