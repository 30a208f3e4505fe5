/*
 * Builds a graphic's mesh on demand and keeps it until its rectangle, its outside source or the
 * pixel size has changed enough, or until it is marked dirty. Modifiers on the same object then
 * rework the fresh mesh, as the shadow does by putting tinted copies beneath it.
 */
#include "engine/ui/graphics/graphic.h"

#include "engine/core/type_builder.h"
#include "engine/ui/drawing/interface_work.h"

namespace veltora {

void Graphic::Describe(TypeBuilder<Graphic>& type) {
  type.Fields(FIELD(color_), FIELD(raycastTarget_), FIELD(material));
  type.Properties(PROPERTY_AS("Color", GetColor, SetColor));
}

void Graphic::BuildMesh(GraphicMesh& mesh) { mesh.AddRect(GetRectangle().LocalRect(), color_); }

const GraphicMesh& Graphic::CurrentMesh(float pixel) {
  // A scale that is being animated does not rebuild the mesh in every frame.
  constexpr float kTolerance = 1.25f;
  const Rect rect = GetRectangle().LocalRect();
  const std::uint64_t source = MeshSource();
  // A mesh built for pixel size 1 is kept for sizes between 0.8 and 1.25, both excluded. A dirty
  // mesh has no `builtFor_`, which equals no rectangle.
  if (builtFor_ == rect && builtFrom_ == source && pixel < pixel_ * kTolerance && pixel_ < pixel * kTolerance) {
    return mesh_;
  }
  // Stored before building, so that a `MarkMeshDirty` during the build still forces another one
  // next time.
  builtFor_ = rect;
  builtFrom_ = source;
  pixel_ = pixel;
  // The counter is shared by all graphics, hence no two builds get the same revision.
  meshRevision_ = ++Slot<InterfaceWork>().meshesBuilt;
  mesh_.Clear();
  Guarded(this, [this] {
    BuildMesh(mesh_);
    for (const Ref<MeshModifier>& modifier : Owner().GetAll<MeshModifier>()) {
      if (modifier->IsActiveAndEnabled()) modifier->ModifyMesh(mesh_);
    }
  });
  return mesh_;
}

void MeshModifier::MarkMeshDirty() const {
  if (const Ref<Graphic> graphic = Get<Graphic>()) graphic->MarkMeshDirty();
}

void Shadow::Describe(TypeBuilder<Shadow>& type) { type.Fields(FIELD(color), FIELD(offset)); }

void Shadow::AddCopies(GraphicMesh& mesh, std::initializer_list<Vec2> offsets) const {
  // Emptying `mesh` first lets the copies go in ahead of the original, which is appended last and
  // so lies on top.
  const GraphicMesh original = std::exchange(mesh, {});
  for (const Vec2& shift : offsets) {
    GraphicMesh copy = original;
    for (GraphicVertex& vertex : copy.vertices) {
      vertex.position += Vec3(shift, 0);
      // The vertex's own alpha carries over: 0.5 under a shadow of 0.5 gives 0.25.
      vertex.color = color.WithAlpha(color.a * vertex.color.a);
    }
    mesh.Append(copy);
  }
  mesh.Append(original);
}

}  // namespace veltora
