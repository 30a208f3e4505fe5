/*
 * Turns the meshes of scene objects into draw items, bounds, light and fingerprints, and deforms
 * meshes on the processor where that is needed. A renderer settles its current mesh first, then
 * its joint matrices and then its bounds, since for a deformed mesh the bounds read the matrices
 * left by the step before. Morphed and bent copies belong to each renderer and are worked out
 * again only when their source, weights or matrices differ.
 */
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
  // A copy made earlier is known by its id, so asking again returns the same one. A shared
  // material put in the slot later is not in the set and gets a copy of its own.
  if (!slot || ownMaterials_.contains(slot.Id())) return slot;
  // Holds on to the shared material while the slot, which may be its last user, is overwritten.
  const Ref<Material> source = slot;
  slot = source->Copy();
  source->AddInstance(*slot);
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
  if (!mesh) return Bounds().Transformed(Owner().LocalToWorld());
  // A bent mesh lies where its joints hold it now, which may not be where it was last drawn, or it may not have been
  // drawn yet.
  Joints();
  return LocalBounds(*mesh).Transformed(Owner().LocalToWorld());
}

std::optional<Bounds> WorldBoundsOf(const SceneObject& root) {
  std::optional<Bounds> all;
  for (const Ref<Renderer>& renderer : root.GetAllInChildren<Renderer>()) {
    if (!renderer->IsEnabled() || !renderer->HasMesh()) continue;
    const Bounds bounds = renderer->WorldBounds();
    // One box that is not finite would spoil the union for all the others.
    if (!IsFinite(bounds.Min()) || !IsFinite(bounds.Max())) continue;
    all ? all->Include(bounds) : void(all = bounds);
  }
  return all;
}

void Renderer::AddItems(std::vector<DrawItem>& items) {
  const Mesh* mesh = CurrentMesh();
  if (!mesh || mesh->SubMeshCount() == 0) return;
  const Mat4 model = Owner().LocalToWorld();
  const std::span<const Mat4> joints = Joints();
  const Bounds bounds = LocalBounds(*mesh).Transformed(model);
  for (int slot = 0; slot < std::ssize(sharedMaterials); ++slot) {
    if (!sharedMaterials[slot]) continue;
    // With two sub-meshes and three materials, slots 0, 1 and 2 draw sub-meshes 0, 1 and 1.
    // Sub-meshes beyond the last material are not drawn.
    items.push_back({mesh, sharedMaterials[slot].Get(), std::min(slot, mesh->SubMeshCount() - 1), model, bounds,
                     Owner().layer, sortingOrder, castShadows, receiveShadows, lightmapIndex, lightmapScaleOffset,
                     joints});
  }
}

void Renderer::AddLook(PictureFingerprint& look) const {
  const SceneObject& owner = Owner();
  look.Add(Id(), owner.layer, castShadows, receiveShadows, sortingOrder, lightmapIndex, lightmapScaleOffset,
           dynamicEmission, sharedMaterials.size());
  for (const Ref<Material>& material : sharedMaterials) look.Add(material.Id());
  AddOwnLook(look);
}

void Renderer::AddOwnLook(PictureFingerprint& look) const {
  if (const Ref<MeshFilter> filter = Owner().Get<MeshFilter>(); filter && filter->sharedMesh) {
    // The id tells of another mesh, the revision of a change within the same one.
    look.Add(filter->sharedMesh.Id(), filter->sharedMesh->Revision());
  }
}

void DeformedMeshRenderer::AddOwnLook(PictureFingerprint& look) const {
  if (mesh) look.Add(mesh.Id(), mesh->Revision());
  look.Add(joints.size(), morphWeights.size());
  for (const Ref<SceneObject>& joint : joints) look.Add(joint.Id());
  for (const float weight : morphWeights) look.Add(weight);
}

void Renderer::AddEmission(std::vector<LightSource>& lights) {
  // Alpha is left out of the comparison, so black sheds no light at any opacity.
  if (dynamicEmission.WithAlpha(1) == kBlack) return;
  const Bounds bounds = WorldBounds();
  // The light reaches four times the diagonal of the box: a box of 1 by 2 by 2 has a diagonal of 3
  // and a range of 12.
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

void DeformedMeshRenderer::Describe(TypeBuilder<DeformedMeshRenderer>& type) {
  type.Base<Renderer>();
  type.Fields(FIELD(mesh), FIELD(joints), FIELD(morphWeights));
}

// Starts from the mesh's own weights, fills up with 0 to one for each target, then lets
// `morphWeights` override from the front. With three targets, own weights of 0.5 and overrides of
// 0 and 1, the result is 0, 1, 0. The mesh must be set.
std::vector<float> DeformedMeshRenderer::WeightsNow() const {
  std::vector<float> weights = mesh->Data().morphWeights;
  weights.resize(mesh->Data().morphTargets.size());
  for (std::size_t i = 0; i < weights.size() && i < morphWeights.size(); ++i) {
    // A weight that is not a number would also never equal itself, and the mesh would be morphed
    // again on every call.
    weights[i] = std::isfinite(morphWeights[i]) ? morphWeights[i] : 0;
  }
  return weights;
}

const Mesh* DeformedMeshRenderer::MorphedMesh() {
  if (!mesh || mesh->Data().morphTargets.empty()) return mesh.Get();
  const std::vector<float> weights = WeightsNow();
  // With nothing to move, the original serves and no copy is made.
  if (std::ranges::all_of(weights, [](float weight) { return weight == 0; })) return mesh.Get();
  // Another mesh may well be at the same revision as the one before it.
  if (!morphed_ || morphedFrom_ != std::pair(mesh.Id(), mesh->Revision())) {
    MeshData copy = mesh->Data();
    // The offsets are worked into the vertices below, so the copy needs no targets. It keeps its
    // joints, as bending comes after morphing.
    copy.morphTargets.clear();
    morphed_ = MakeAsset<Mesh>(std::move(copy));
    morphed_->name = mesh->name;
    morphedFrom_ = {mesh.Id(), mesh->Revision()};
    // No weights match an empty list here, so the new copy is sure to be morphed below.
    morphedAt_.clear();
  }
  if (weights != morphedAt_) {
    std::vector<Vec3> positions, normals;
    std::vector<Vec4> tangents;
    Morph(mesh->Data(), weights, positions, normals, tangents);
    morphed_->SetMorphed(std::move(positions), std::move(normals), std::move(tangents),
                         MorphSurface(mesh->Data(), weights));
    morphedAt_ = weights;
  }
  return morphed_.Get();
}

const Mesh* DeformedMeshRenderer::CurrentMesh() {
  const Mesh* shown = MorphedMesh();
  // Up to the limit, the mesh goes out unbent and `Joints` supplies the matrices; beyond it, the
  // vertices are bent here.
  if (!shown || !shown->IsSkinned() || std::ssize(shown->Data().bindPoses) <= MeshData::kMaxJoints) return shown;
  return BentHere(*shown);
}

const Mesh* DeformedMeshRenderer::BentHere(const Mesh& shown) {
  PlaceJoints(shown);
  if (!bent_ || bentFrom_ != std::pair(shown.Id(), shown.Revision())) {
    MeshData copy = shown.Data();
    // The vertices will already hold the effect of joints and morphs, so the copy drops all that
    // could apply them twice.
    copy.joints.clear();
    copy.jointWeights.clear();
    copy.bindPoses.clear();
    copy.morphTargets.clear();
    bent_ = MakeAsset<Mesh>(std::move(copy));
    bent_->name = shown.name;
    bentFrom_ = {shown.Id(), shown.Revision()};
    bentAt_.clear();
  }
  // While the joints stand still relative to the object, the vertices bent last time are used
  // again.
  if (palette_ != bentAt_) {
    std::vector<Vec3> positions, normals;
    std::vector<Vec4> tangents;
    Bend(shown.Data(), palette_, positions, normals, tangents);
    bent_->SetMorphed(std::move(positions), std::move(normals), std::move(tangents));
    bentAt_ = palette_;
  }
  // The copy is already in place. An empty palette makes `LocalBounds` take the copy's own box
  // rather than move boxes by joints a second time.
  palette_.clear();
  return bent_.Get();
}

void DeformedMeshRenderer::PlaceJoints(const Mesh& shown) {
  palette_.clear();
  // The mesh's own object places it, so each joint is seen from there.
  const Mat4 fromWorld = glm::inverse(Owner().LocalToWorld());
  const std::vector<Mat4>& bindPoses = shown.Data().bindPoses;
  for (std::size_t i = 0; i < bindPoses.size(); ++i) {
    const SceneObject* joint = i < joints.size() ? joints[i].Get() : nullptr;
    // Read from the right: into the joint's space, out to the world, then into the renderer's
    // object. With the object at x = 5, the joint at 7 and a bind pose of -2, a vertex at 3 goes
    // to 1, 8 and back to 3. A missing joint gets the identity, which keeps later matrices at
    // their indices.
    palette_.push_back(joint ? fromWorld * joint->LocalToWorld() * bindPoses[i] : Mat4(1));
  }
}

std::span<const Mat4> DeformedMeshRenderer::Joints() {
  const Mesh* current = CurrentMesh();
  // `CurrentMesh` may have used the palette for itself, and matrices left from another mesh would
  // mislead `LocalBounds`.
  palette_.clear();
  if (!current || !current->IsSkinned()) return {};
  PlaceJoints(*current);
  // The caller sees the member itself, so the span holds only until the palette is next rebuilt.
  return palette_;
}

Bounds DeformedMeshRenderer::LocalBounds(const Mesh& shown) const {
  // Without one matrix for each joint box, the boxes cannot be moved, and the mesh's box at rest
  // stands in.
  if (!shown.IsSkinned() || palette_.size() != shown.JointBounds().size()) return shown.LocalBounds();
  std::optional<Bounds> all;
  for (std::size_t i = 0; i < palette_.size(); ++i) {
    const std::optional<Bounds>& moved = shown.JointBounds()[i];
    if (!moved) continue;
    const Bounds placed = moved->Transformed(palette_[i]);
    all ? all->Include(placed) : void(all = placed);
  }
  return all.value_or(shown.LocalBounds());
}

void Morph(const MeshData& mesh, std::span<const float> weights, std::vector<Vec3>& positions,
           std::vector<Vec3>& normals, std::vector<Vec4>& tangents) {
  positions = mesh.positions;
  normals = mesh.normals;
  tangents = mesh.tangents;
  // The offsets move only the axis of a tangent; its w, the side on which the bitangent lies, is
  // carried over unchanged.
  std::vector<Vec3> tangentAxes(tangents.size());
  std::ranges::transform(tangents, tangentAxes.begin(), [](Vec4 tangent) { return Vec3(tangent); });
  const auto add = [](std::vector<Vec3>& to, const std::vector<Vec3>& offsets, float weight) {
    // A target may lack a list, such as normals, or have one of another length; that list is then
    // skipped as a whole.
    if (offsets.size() != to.size()) return;
    for (std::size_t i = 0; i < to.size(); ++i) to[i] += offsets[i] * weight;
  };
  for (std::size_t t = 0; t < mesh.morphTargets.size() && t < weights.size(); ++t) {
    if (weights[t] == 0) continue;
    add(positions, mesh.morphTargets[t].positions, weights[t]);
    add(normals, mesh.morphTargets[t].normals, weights[t]);
    add(tangentAxes, mesh.morphTargets[t].tangents, weights[t]);
  }
  const auto unit = [](Vec3 axis, Vec3 otherwise) {
    const float length = glm::length(axis);
    // Offsets can cancel an axis out, and dividing by its length of 0 would give no direction at
    // all.
    return length > 0 ? axis / length : otherwise;
  };
  for (Vec3& normal : normals) normal = unit(normal, kUp);
  for (std::size_t i = 0; i < tangents.size(); ++i) tangents[i] = Vec4(unit(tangentAxes[i], kRight), tangents[i].w);
}

void Bend(const MeshData& mesh, std::span<const Mat4> palette, std::vector<Vec3>& positions, std::vector<Vec3>& normals,
          std::vector<Vec4>& tangents) {
  positions = mesh.positions;
  normals = mesh.normals;
  tangents = mesh.tangents;
  for (std::size_t i = 0; i < mesh.joints.size() && i < mesh.jointWeights.size(); ++i) {
    Mat4 bent(0);
    for (int k = 0; k < 4; ++k) {
      // Joint indices are compared as floats before the cast, because casting a negative one to an
      // unsigned type is undefined.
      const float weight = mesh.jointWeights[i][k], joint = mesh.joints[i][k];
      if (weight != 0 && joint >= 0 && joint < static_cast<float>(palette.size())) {
        // The matrices are blended first and applied once: weights of 0.75 and 0.25 on joints
        // shifted by 0 and 4 shift the vertex by 1.
        bent += palette[static_cast<std::size_t>(joint)] * weight;
      }
    }
    if (i < positions.size()) positions[i] = TransformPoint(bent, mesh.positions[i]);
    const auto turned = [&](Vec3 axis, Vec3 otherwise) {
      const Vec3 moved = TransformVector(bent, axis);
      const float length = glm::length(moved);
      return length > 0 ? moved / length : otherwise;
    };
    if (i < normals.size()) normals[i] = turned(mesh.normals[i], kUp);
    if (i < tangents.size()) {
      // A mirroring matrix has a negative determinant and turns the bitangent's side round, so w
      // changes sign with it.
      const float handed = glm::determinant(Mat3(bent)) < 0 ? -1.0f : 1.0f;
      tangents[i] = Vec4(turned(Vec3(mesh.tangents[i]), kRight), mesh.tangents[i].w * handed);
    }
  }
}

MorphedSurface MorphSurface(const MeshData& mesh, std::span<const float> weights) {
  MorphedSurface surface;
  const auto morph = [&](auto& to, const auto& from, auto list) {
    for (std::size_t t = 0; t < mesh.morphTargets.size() && t < weights.size(); ++t) {
      const auto& offsets = mesh.morphTargets[t].*list;
      if (weights[t] == 0 || offsets.size() != from.size()) continue;
      // The base list is copied only when a first target moves it, so an empty result means that
      // the mesh's own list still holds.
      if (to.empty()) to = from;
      for (std::size_t i = 0; i < to.size(); ++i) to[i] += offsets[i] * weights[t];
    }
  };
  morph(surface.uv, mesh.uv, &MorphTarget::uv);
  morph(surface.uv2, mesh.uv2, &MorphTarget::uv2);
  morph(surface.uv3, mesh.uv3, &MorphTarget::uv3);
  morph(surface.uv4, mesh.uv4, &MorphTarget::uv4);
  std::vector<Vec4> linear;
  if (std::ranges::any_of(mesh.morphTargets, [&](const MorphTarget& target) {
        return !target.colors.empty() && target.colors.size() == mesh.colors.size();
      })) {
    linear.resize(mesh.colors.size());
    std::ranges::transform(mesh.colors, linear.begin(), &Color::ToLinear);
    // The list is both source and result. That works because it is not empty here, so `morph` adds
    // to it in place without copying.
    morph(linear, linear, &MorphTarget::colors);
    surface.colors.resize(linear.size());
    // Weighted offsets can push a channel out of range, so it is clamped before leaving linear
    // light.
    std::ranges::transform(linear, surface.colors.begin(),
                           [](Vec4 color) { return Color::FromLinear(glm::clamp(color, Vec4(0), Vec4(1))); });
  }
  return surface;
}

SceneObject& CreatePrimitive(Primitive shape) {
  SceneObject& object = *SceneObject::Create(EnumName(shape));
  object.Add<MeshFilter>()->sharedMesh = PrimitiveMesh(shape);
  // Each shape gets a material of its own, so changing one leaves other primitives as they are.
  object.Add<MeshRenderer>()->SetSharedMaterial(MakeAsset<Material>());
  return object;
}

}  // namespace veltora
