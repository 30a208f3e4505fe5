/*
 * Answers whether a pointer could get at an element by trying real hit tests on points of its
 * screen box. The box feeds the search for a pressable point, reach rests on that search, and
 * being covered is only considered once reach has failed.
 */
#include "engine/ui/events/reach.h"

#include "engine/render/screen/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas/hit_test.h"
#include "engine/ui/controls/part_geometry.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/events/pointer_dispatch.h"

namespace veltora {

std::optional<Rect> ScreenBoxOf(const SceneObject& object) {
  const Ref<Rectangle> rectangle = object.Get<Rectangle>();
  const Ref<Canvas> canvas = object.GetInParents<Canvas>();
  if (!rectangle || !canvas) return {};
  return ToScreen(*rectangle, rectangle->LocalRect());
}

std::optional<Vec2> PressablePointOf(const SceneObject& object) {
  const std::optional<Rect> whole = ScreenBoxOf(object);
  if (!whole) return {};
  // Only the part on the screen is probed, so an element half outside is tried around the middle
  // of its visible half.
  const Rect box = whole->Intersection(Rect::FromCorners({}, Slot<Screen>().Size()));
  if (box.width <= 0 || box.height <= 0) return {};
  // The centre comes first, then the rest of the middle row: a box 200 wide and 100 high at the
  // origin is tried at (100, 50), (50, 50), (150, 50), (10, 50) and (190, 50) before y becomes 25.
  constexpr float kFractions[] = {0.5f, 0.25f, 0.75f, 0.05f, 0.95f};
  for (const float y : kFractions) {
    for (const float x : kFractions) {
      Vec2 point = box.Min() + box.Size() * Vec2(x, y);
      if (PointerHit hit; HitInterface(point, hit) && hit.target->IsWithin(object)) return point;
    }
  }
  return {};
}

bool IsWithinReach(const SceneObject& object) {
  if (PressablePointOf(object)) return true;
  const Ref<ScrollView> view = ScrollViewHolding(object);
  // Climbs through nested views, so a row scrolled out of sight still counts while a view round it
  // can be pressed.
  return view && IsWithinReach(view->Owner());
}

bool IsCovered(const SceneObject& object) {
  const std::optional<Rect> box = ScreenBoxOf(object);
  if (!box || IsWithinReach(object)) return false;
  // No press lands on it, yet one of its graphics is found at its centre.
  return std::ranges::any_of(GraphicsAt(box->Center()),
                             [&](const GraphicHit& hit) { return hit.graphic->Owner().IsWithin(object); });
}

}  // namespace veltora
