#pragma once

#include "engine/scene/component.h"

namespace veltora {

class Rectangle;

/// Keeps the cells of its object's grid as large as a rectangle, so that one cell fills a viewport. Without a rectangle
/// the cells stay as they are, and the log says so once until one is given.
class GridItemSize final : public Component {
 public:
  Ref<Rectangle> rectTarget;

  static void Describe(TypeBuilder<GridItemSize>& type);

 private:
  void OnFrame() override;

  bool toldOfNoTarget_ = false;
};

}  // namespace veltora
