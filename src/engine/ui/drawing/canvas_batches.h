#pragma once

#include "engine/render/assets/mesh.h"
#include "engine/ui/canvas/canvas_contents.h"

namespace veltora {

class Painter;

/// The graphics of one canvas merged into as few meshes as their order allows. They are kept until something changes.
class CanvasBatches {
 public:
  void Update(Canvas& canvas);
  void Draw(Painter& painter, const Mat4& rootToWorld, bool testsDepth) const;

 private:
  /// What graphics must have in common to be drawn together.
  struct Look {
    Ref<Texture> texture;
    Ref<Material> material;
    bool isText;
    PlacedGraphic::Role role;
    int maskDepth;

    bool operator==(const Look&) const = default;
  };
  struct Item {
    PlacedGraphic placed;
    Look look;
    Color tint;
    std::uint64_t meshRevision;
    const GraphicMesh* mesh;

    bool operator==(const Item&) const = default;
  };
  struct Batch {
    Look look;
    GraphicMesh merged;
    std::vector<Rect> boxes;
    Rect extent;
    Ref<Mesh> mesh;
    Ref<Material> material;
  };

  GraphicMesh Place(const Item& item) const;
  Batch& BatchFor(const Look& look, Rect box);
  static void Finish(Batch& batch);

  std::vector<Item> items_;
  std::vector<Batch> batches_;
  Rect rootRect_;
  float pixelsPerUnit_ = 0;  ///< 0 where the canvas is not aligned with the screen's pixels.
};

/// Joins the renderer: the interface's shader, and the drawing of canvases by cameras and over the screen.
void RegisterCanvasDrawing();

}  // namespace veltora
