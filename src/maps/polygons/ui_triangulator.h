#pragma once

#include "engine/ui/graphics/shapes.h"

namespace veltora {

/// Fills one simple polygon, of either winding, with its colour: the outline of a park or a building on the map.
/// Its points are local units from the pivot, or with `relativeSize` fractions of the rectangle (0 to 1 from its
/// lower left corner), so a unit-square outline fills the rectangle. Fewer than three points draw nothing.
class UiTriangulator final : public PointShape {
 public:
  bool relativeSize = false;

  void BuildMesh(GraphicMesh& mesh) override;
  static void Describe(TypeBuilder<UiTriangulator>& type);
};

}  // namespace veltora
