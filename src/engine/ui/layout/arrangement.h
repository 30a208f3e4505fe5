#pragma once

#include <span>
#include <vector>

#include "engine/ui/layout/alignment.h"

// The arithmetic of layout groups. Offsets count from the upper left corner inside the padding.
namespace veltora {

/// What an element asks for along one axis.
struct LayoutSizes {
  float minimum = 0;
  float preferred = 0;
  float flexible = 0;  ///< Its share of the room that is left when all have their preferred size.

  bool operator==(const LayoutSizes&) const = default;
};

struct Extent {
  float offset = 0, size = 0;

  bool operator==(const Extent&) const = default;
};

/// What elements ask for together when they follow each other, and when they lie side by side.
LayoutSizes TotalAlong(std::span<const LayoutSizes> elements, float spacing);
LayoutSizes TotalAcross(std::span<const LayoutSizes> elements);

/// Minimums are always granted, then preferred sizes in equal proportion, then the rest by flexibility. When nothing is
/// flexible, `alignment` (0 to 1) places the whole in what is left.
std::vector<Extent> ArrangeAlong(std::span<const LayoutSizes> elements, float spacing, float room, float alignment);
Extent ArrangeAcross(LayoutSizes element, float room, float alignment);

}  // namespace veltora
