#include "widgets/gallery/grid_item_size.h"

#include "engine/core/type_builder.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/layout/groups.h"

namespace veltora {

void GridItemSize::Describe(TypeBuilder<GridItemSize>& type) { type.Fields(FIELD(rectTarget)); }

void GridItemSize::OnFrame() {
  GridGroup& grid = Require<GridGroup>();
  const Vec2 size = rectTarget->Size();
  if (std::exchange(grid.cellSize, size) != size) grid.MarkDirty();
}

}  // namespace veltora
