#include "widgets/gallery/grid_item_size.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/layout/groups.h"

namespace veltora {

void GridItemSize::Describe(TypeBuilder<GridItemSize>& type) { type.Fields(FIELD(rectTarget)); }

void GridItemSize::OnFrame() {
  if (!rectTarget) {
    // Runs every frame: one line says what is missing, and the cells keep their size until a target is given.
    if (!std::exchange(toldOfNoTarget_, true)) LogError("{} has no rectangle to size its cells after", ObjectPath());
    return;
  }
  toldOfNoTarget_ = false;
  GridGroup& grid = Require<GridGroup>();
  const Vec2 size = rectTarget->Size();
  if (std::exchange(grid.cellSize, size) != size) grid.MarkDirty();
}

}  // namespace veltora
