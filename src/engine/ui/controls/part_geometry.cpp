/*
 * Converts boxes and points between the local spaces of rectangles and the screen by way of world
 * space, and creates the child objects from which controls are built.
 */
#include "engine/ui/controls/part_geometry.h"

#include "engine/ui/canvas/canvas_contents.h"

namespace veltora {

Rect BoxIn(const Rectangle& part, const Rectangle& space) {
  return BoxAfter(space.Owner().WorldToLocal() * part.Owner().LocalToWorld(), part.LocalRect());
}

Rect ToScreen(const Rectangle& rectangle, Rect box) {
  const Ref<Canvas> canvas = rectangle.Owner().GetInParents<Canvas>();
  // Starts inside out, so that the first corner sets both bounds. All four corners count, since
  // rotation can make any of them the outermost.
  Vec2 min(kInfinity), max(-kInfinity);
  for (const Vec2& corner : {box.Min(), Vec2(box.x, box.Max().y), box.Max(), Vec2(box.Max().x, box.y)}) {
    const Vec3 world = rectangle.Owner().PointToWorld({corner, 0});
    // Without a canvas, world x and y serve as pixels.
    const Vec2 point = canvas ? canvas->WorldToScreen(world) : Vec2(world);
    min = glm::min(min, point);
    max = glm::max(max, point);
  }
  return Rect::FromCorners(min, max);
}

std::optional<Vec2> LocalPointOf(const Rectangle& rectangle, const PointerEvent& event) {
  return ScreenPointToLocal(rectangle.Owner(), event.position, event.camera);
}

Ref<Rectangle> AddPart(SceneObject& parent, const std::string& name) {
  const Ref<SceneObject> part = SceneObject::Create(name, parent);
  part->layer = parent.layer;
  return part->Add<Rectangle>();
}

}  // namespace veltora
