/*
 * Looks for sibling tiles beside this one and shows a border object only where one is found.
 * RebuildProbes, run on enabling and on resizing, stores one search area for each border that is
 * set. OnLateFrame then tests the siblings' centres against those areas each frame, so moved,
 * added or hidden siblings count without a rebuild.
 */
#include "widgets/tiles/border_separator.h"

#include "engine/core/type_builder.h"
#include "engine/ui/canvas/rectangle.h"

namespace veltora {

void UiBorderSeparator::Describe(TypeBuilder<UiBorderSeparator>& type) {
  type.Fields(FIELD(leftBorder), FIELD(topBorder), FIELD(rightBorder), FIELD(bottomBorder));
}

void UiBorderSeparator::RebuildProbes() {
  const Rectangle* own = Rectangle::Of(Owner());
  if (!own || !own->ParentRectangle()) return;
  probes_.clear();
  const Rect rect = own->LocalRect();
  // A tile without a size gets no probes, so its borders keep their present state.
  if (rect.width == 0 || rect.height == 0) return;
  // Each area is the tile's own rectangle moved by one full width or height. For x from -50 to 50,
  // the left area runs from -150 to -50. Up is positive.
  const std::pair<Vec2, const Ref<SceneObject>&> sides[] = {{{-rect.width, 0}, leftBorder},
                                                            {{0, rect.height}, topBorder},
                                                            {{rect.width, 0}, rightBorder},
                                                            {{0, -rect.height}, bottomBorder}};
  for (const auto& [shift, border] : sides) {
    if (border) probes_.push_back({{rect.x + shift.x, rect.y + shift.y, rect.width, rect.height}, border});
  }
}

void UiBorderSeparator::OnLateFrame() {
  if (probes_.empty()) return;
  for (Probe& probe : probes_) probe.found = false;
  const Mat4 toOwn = glm::inverse(Owner().LocalToWorld());
  std::size_t found = 0;
  // A tile taken out of its parent has no neighbours.
  const Ref<SceneObject> parent = Owner().Parent();
  for (const Ref<SceneObject>& sibling : parent ? parent->Children() : std::vector<Ref<SceneObject>>()) {
    // Every side is settled, so further siblings cannot change the result.
    if (found == probes_.size()) break;
    const Rectangle* other = Rectangle::Of(*sibling);
    if (sibling.Get() == &Owner() || !sibling->IsActiveSelf() || !other) continue;
    // Going through world space brings the centre into this tile's units, whatever the sibling's
    // own scale or rotation.
    const Vec2 centre = Vec2(toOwn * sibling->LocalToWorld() * Vec4(other->LocalRect().Center(), 0, 1));
    for (Probe& probe : probes_) {
      const Rect& a = probe.area;
      // The lower edges belong to the area and the upper ones do not, so a centre on a shared edge
      // is not counted twice. In an even grid a diagonal neighbour falls in none of the areas.
      const bool inside = centre.x >= a.x && centre.x < a.x + a.width && centre.y >= a.y && centre.y < a.y + a.height;
      if (!probe.found && inside) {
        probe.found = true;
        ++found;
        break;
      }
    }
  }
  // A border object destroyed meanwhile is skipped, as one never set, and the others still follow.
  for (const Probe& probe : probes_) {
    if (probe.border) probe.border->SetActive(probe.found);
  }
}

}  // namespace veltora
