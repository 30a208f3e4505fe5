/*
 * Draws a hand-made list of items into an offscreen target and reads the pixels back, so that a
 * test can check rendering without loading a scene. The Add calls gather items in the stage, and
 * Draw renders them through the current view into the stored picture. Seen looks up a world point
 * in that picture with the same view, so the view must not change between the two.
 */
#pragma once

#include "engine/render/assets/primitives.h"
#include "engine/render/drawing/stage.h"
#include "engine/render/lighting/environment.h"
#include "engine/render/lighting/quality.h"
#include "engine/render/models/model_assets.h"
#include "engine/render/shaders/built_in.h"
#include "engine/system/files.h"
#include "support/pixels.h"

namespace veltora {

/// A stage to draw without a scene. The view starts at z = -5, looking along z at a black background.
class TestStage {
 public:
  TestStage() {
    RegisterBuiltInShaders();
    Look({0, 0, -5}, {});
  }

  void Look(Vec3 from, Vec3 at, float aspect = 1) {
    const float distance = glm::distance(from, at);
    view.view = ViewMatrix(from, LookRotation(at - from));
    // The depth range grows with the distance: the first view, 5 units away, covers 0.1 to 100.
    // The two points must differ, or the range shrinks to nothing.
    view.projection = PerspectiveMatrix(40, aspect, distance / 50, distance * 20);
  }

  DrawItem& Add(const Ref<Mesh>& mesh, const Ref<Material>& material, const Mat4& model, int subMesh = 0) {
    // The item is made from bare pointers, so these references keep the mesh and material alive
    // along with the stage.
    kept_.insert(kept_.end(), {mesh, material});
    return stage.items.emplace_back(mesh.Get(), material.Get(), subMesh, model, mesh->LocalBounds().Transformed(model));
  }
  DrawItem& Add(Primitive shape, const Ref<Material>& material, Vec3 position = {}, float scale = 1) {
    return Add(PrimitiveMesh(shape), material, Compose(position, {}, Vec3(scale)));
  }

  static ModelData ReadModel(const Path& file) {
    return ReadGltf(ReadFile(file), [&](std::string_view name) { return ReadFile(file.parent_path() / name); });
  }

  /// Returns its bounds.
  Bounds AddModel(const Path& file) { return AddModel(ReadModel(file)); }
  /// Each of its parts where the nodes above it place it.
  Bounds AddModel(ModelData data) {
    const ModelAssets assets(data);
    std::vector<Mat4> placed;
    std::optional<Bounds> all;
    for (const ModelData::Node& node : data.nodes) {
      // Reads the parent's finished matrix, so parents must come before their children in the
      // list. Nodes without a shape get a matrix too, which keeps the indices of both lists equal.
      const Mat4 parent = node.parent < 0 ? Mat4(1) : placed[node.parent];
      placed.push_back(parent * Compose(node.position, node.rotation, node.scale));
      for (int i = 0; node.shape >= 0 && i < assets.meshes[node.shape]->SubMeshCount(); ++i) {
        const auto& material = assets.materials[data.shapes[node.shape].looks[i]];
        const Bounds bounds = Add(assets.meshes[node.shape], material, placed.back(), i).bounds;
        all ? all->Include(bounds) : void(all = bounds);
      }
    }
    return all.value_or(Bounds{{}, Vec3(1)});
  }

  static Ref<Material> Painted(Color color, std::string_view shader = "Standard") {
    const Ref<Material> material = MakeAsset<Material>(shader);
    material->SetMainColor(color);
    return material;
  }

  const Bitmap& Draw(Int2 size = Int2(128), int samples = 1) {
    RenderTexture target(size, samples);
    counts = DrawStage(stage, view, target);
    return picture = target.ReadPixels();
  }

  /// The colour of the last picture where it shows a point of the world.
  Color Seen(Vec3 point) const {
    // Maps -1..1 to 0..1 and then to pixels: the centre of the view falls on 64 of 128.
    const Vec4 clip = view.projection * view.view * Vec4(point, 1);
    return ColorAt(picture, (Vec2(clip) / clip.w * 0.5f + 0.5f) * Vec2(picture.Size()));
  }

  SlotStore slots;
  Stage stage;
  View view;
  DrawCounts counts;
  Bitmap picture;

 private:
  std::vector<Ref<Asset>> kept_;
};

}  // namespace veltora
