#include "engine/ui/layout/arrangement.h"

namespace veltora {
namespace {

float PreferredOf(const LayoutSizes& element) { return std::max(element.minimum, element.preferred); }

}  // namespace

LayoutSizes TotalAlong(std::span<const LayoutSizes> elements, float spacing) {
  const float gaps = elements.empty() ? 0 : spacing * (elements.size() - 1);
  LayoutSizes total{gaps, gaps, 0};
  for (const LayoutSizes& element : elements) {
    total.minimum += element.minimum;
    total.preferred += PreferredOf(element);
    total.flexible += element.flexible;
  }
  return total;
}

LayoutSizes TotalAcross(std::span<const LayoutSizes> elements) {
  LayoutSizes total;
  for (const LayoutSizes& element : elements) {
    total.minimum = std::max(total.minimum, element.minimum);
    total.preferred = std::max(total.preferred, PreferredOf(element));
    total.flexible = std::max(total.flexible, element.flexible);
  }
  return total;
}

std::vector<Extent> ArrangeAlong(std::span<const LayoutSizes> elements, float spacing, float room, float alignment) {
  const LayoutSizes total = TotalAlong(elements, spacing);
  const float granted = InverseLerp(total.minimum, total.preferred, room);
  const float surplus = std::max(0.0f, room - total.preferred);
  const float share = total.flexible > 0 ? surplus / total.flexible : 0;
  float offset = total.flexible > 0 ? 0 : surplus * alignment;
  std::vector<Extent> extents;
  for (const LayoutSizes& element : elements) {
    extents.push_back({offset, Lerp(element.minimum, PreferredOf(element), granted) + element.flexible * share});
    offset += extents.back().size + spacing;
  }
  return extents;
}

Extent ArrangeAcross(LayoutSizes element, float room, float alignment) {
  const float size = Clamp(room, element.minimum, element.flexible > 0 ? room : PreferredOf(element));
  return {(room - size) * alignment, size};
}

}  // namespace veltora
