#include "engine/render/components/renderer.h"

#include "engine/core/type_builder.h"
#include "engine/render/components/enabled_set.h"
#include "engine/scene/scene_object.h"

namespace veltora {

void Renderer::Describe(TypeBuilder<Renderer>& type) {
  type.Fields(FIELD_AS("materials", sharedMaterials), FIELD(castShadows), FIELD(receiveShadows), FIELD(sortingOrder),
              FIELD(lightmapIndex), FIELD(lightmapScaleOffset), FIELD(dynamicEmission));
  type.Properties(PROPERTY_AS("material", SharedMaterial, SetSharedMaterial));
}

void Renderer::OnEnabled() { Slot<EnabledSet<Renderer>>().insert(this); }
void Renderer::OnDisabled() { Slot<EnabledSet<Renderer>>().erase(this); }

Ref<Material> Renderer::Own(Ref<Material>& slot) {
  if (!slot || ownMaterials_.contains(slot.Id())) return slot;
  slot = slot->Copy();
  slot->name += " (Instance)";
  ownMaterials_.insert(slot.Id());
  return slot;
}

std::vector<Ref<Material>> Renderer::OwnMaterials() {
  for (Ref<Material>& slot : sharedMaterials) Own(slot);
  return sharedMaterials;
}

Ref<Material> Renderer::OwnMaterial() { return sharedMaterials.empty() ? nullptr : Own(sharedMaterials.front()); }

void Renderer::SetSharedMaterial(Ref<Material> material) {
  if (sharedMaterials.empty()) sharedMaterials.emplace_back();
  sharedMaterials.front() = std::move(material);
}

Bounds Renderer::WorldBounds() {
  const Mesh* mesh = CurrentMesh();
  return (mesh ? LocalBounds(*mesh) : Bounds()).Transformed(Owner().LocalToWorld());
}

std::optional<Bounds> WorldBoundsOf(const SceneObject& root) {
  std::optional<Bounds> all;
  for (const Ref<Renderer>& renderer : root.GetAllInChildren<Renderer>()) {
    if (!renderer->IsEnabled() || !renderer->HasMesh()) continue;
    const Bounds bounds = renderer->WorldBounds();
    if (!IsFinite(bounds.Min()) || !IsFinite(bounds.Max())) continue;
    all ? all->Include(bounds) : void(all = bounds);
  }
  return all;
}

void Renderer::AddItems(std::vector<DrawItem>& items) {
  const Mesh* mesh = CurrentMesh();
  if (!mesh || mesh->SubMeshCount() == 0) return;
  const Mat4 model = Owner().LocalToWorld();
  const Bounds bounds = LocalBounds(*mesh).Transformed(model);
  for (int slot = 0; slot < std::ssize(sharedMaterials); ++slot) {
    if (!sharedMaterials[slot]) continue;
    items.push_back({mesh, sharedMaterials[slot].Get(), std::min(slot, mesh->SubMeshCount() - 1), model, bounds,
                     Owner().layer, sortingOrder, castShadows, receiveShadows, lightmapIndex, lightmapScaleOffset});
  }
}

void Renderer::AddEmission(std::vector<LightSource>& lights) {
  if (dynamicEmission.WithAlpha(1) == kBlack) return;
  const Bounds bounds = WorldBounds();
  lights.push_back({.type = LightType::Point,
                    .position = bounds.center,
                    .color = dynamicEmission.ToLinear(),
                    .range = glm::length(bounds.size) * 4});
}

void MeshFilter::Describe(TypeBuilder<MeshFilter>& type) {
  type.Fields(FIELD_AS("mesh", sharedMesh));
  type.Shorthand("mesh");
}

const Mesh* MeshRenderer::CurrentMesh() {
  const Ref<MeshFilter> filter = Owner().Get<MeshFilter>();
  return filter ? filter->sharedMesh.Get() : nullptr;
}

SceneObject& CreatePrimitive(Primitive shape) {
  SceneObject& object = *SceneObject::Create(EnumName(shape));
  object.Add<MeshFilter>()->sharedMesh = PrimitiveMesh(shape);
  object.Add<MeshRenderer>()->SetSharedMaterial(MakeAsset<Material>());
  return object;
}

}  // namespace veltora
