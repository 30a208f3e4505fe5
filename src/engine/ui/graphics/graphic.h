#pragma once

#include "engine/core/picture_changes.h"
#include "engine/render/assets/material.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/graphics/graphic_mesh.h"

namespace veltora {

class Camera;

/// Narrows where the graphics on and below its object take pointers.
class RaycastFilter {
 public:
  virtual bool LetsPointerThrough(Vec2 screenPoint, const Ref<Camera>& camera) = 0;

 protected:
  ~RaycastFilter() = default;
};

/// Something drawn in a rectangle. One object has one graphic. Without a canvas above it, it is simply not drawn.
class Graphic : public RectanglePart {
 public:
  /// Replaces the interface's own material. Its "_MainTex" is the graphic's texture, where there is one.
  Drawn<Ref<Material>> material;

  Color GetColor() const { return color_; }
  void SetColor(Color color) { Change(color_, color); }
  /// Multiplies the colour while running; controls use it to show their state.
  Color Tint() const { return tint_; }
  void SetTint(Color tint) {
    if (std::exchange(tint_, tint) != tint) MarkInterfaceChanged();
  }
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool takesPointers) { raycastTarget_ = takesPointers; }

  /// The mesh is built again before it is next drawn. A change of the rectangle needs no call.
  void MarkMeshDirty() {
    builtFor_.reset();
    MarkObjectChanged();
  }
  /// Fills an empty mesh, in the rectangle's space. By default a quad of the graphic's colour.
  virtual void BuildMesh(GraphicMesh& mesh);
  virtual Ref<Texture> MainTexture() const { return {}; }
  /// Whether the mesh is made of glyphs from the atlas.
  virtual bool IsText() const { return false; }
  /// Whether a point of the rectangle counts as a hit.
  virtual bool Covers(Vec2 /*localPoint*/) const { return true; }

  /// For drawing: the mesh after its modifiers, for pixels of that size in local units.
  const GraphicMesh& CurrentMesh(float pixel);
  /// Differs for every mesh ever built.
  std::uint64_t MeshRevision() const { return meshRevision_; }

  static void Describe(TypeBuilder<Graphic>& type);

 protected:
  void OnFieldsChanged() override { MarkMeshDirty(); }
  /// The size of a screen pixel in local units, for `BuildMesh`.
  float Pixel() const { return pixel_; }
  /// Differs whenever what `BuildMesh` reads from outside the graphic, such as a shared picture's frame, differs.
  virtual std::uint64_t MeshSource() const { return 0; }

  /// Assigns a field that the mesh depends on, and says whether that changed it.
  template <class T>
  bool Change(T& field, const std::type_identity_t<T>& value) {
    if (field == value) return false;
    field = value;
    MarkMeshDirty();
    return true;
  }

  Color color_ = kWhite;
  bool raycastTarget_ = true;

 private:
  Color tint_ = kWhite;
  GraphicMesh mesh_;
  std::optional<Rect> builtFor_;
  std::uint64_t builtFrom_ = 0;
  float pixel_ = 1;
  std::uint64_t meshRevision_ = 0;
};

/// Reworks the mesh of the graphic beside it, in component order, while it is enabled.
class MeshModifier : public Component {
 public:
  virtual void ModifyMesh(GraphicMesh& mesh) = 0;

 protected:
  void OnEnabled() override { MarkMeshDirty(); }
  void OnDisabled() override { MarkMeshDirty(); }
  void OnFieldsChanged() override { MarkMeshDirty(); }
  void MarkMeshDirty() const;
};

/// Draws a shifted, tinted copy behind the graphic.
class Shadow : public MeshModifier {
 public:
  Color color{0, 0, 0, 0.5f};
  Vec2 offset{1, -1};

  void ModifyMesh(GraphicMesh& mesh) override { AddCopies(mesh, {offset}); }
  static void Describe(TypeBuilder<Shadow>& type);

 protected:
  void AddCopies(GraphicMesh& mesh, std::initializer_list<Vec2> offsets) const;
};

/// A shadow on all four sides.
class GraphicOutline final : public Shadow {
 public:
  void ModifyMesh(GraphicMesh& mesh) override {
    AddCopies(mesh, {offset, -offset, {offset.x, -offset.y}, {-offset.x, offset.y}});
  }
};

}  // namespace veltora
