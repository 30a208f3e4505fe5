/*
 * Finds the graphics under a screen point. Canvases are taken from farthest to nearest and their
 * contents back to front, and the hits are reversed at the end so that the front one leads. Takes
 * first tests clip and bounding box in the root canvas's space, then the graphic's own rectangle
 * and shape.
 */
#include "engine/ui/canvas/hit_test.h"

#include "engine/ui/canvas/canvas_contents.h"

namespace veltora {
namespace {

bool Takes(const PlacedGraphic& placed, Vec2 screenPoint, Vec2 inRoot, const Ref<Camera>& camera) {
  Graphic& graphic = *placed.graphic;
  // A masking graphic is listed three times, and counting only Draw keeps it from being hit more
  // than once.
  if (placed.role != PlacedGraphic::Role::Draw || !placed.blocksRaycasts || !graphic.RaycastTarget()) return false;
  const Rect rect = graphic.GetRectangle().LocalRect();
  if ((placed.clip && !placed.clip->Contains(inRoot)) || !BoxAfter(placed.toRoot, rect).Contains(inRoot)) return false;
  const std::optional<Vec2> local = ScreenPointToLocal(graphic.Owner(), screenPoint, camera);
  if (!local || !rect.Contains(*local) || !graphic.Covers(*local)) return false;
  // One enabled filter on the graphic or above it is enough to refuse the pointer; disabled
  // filters are passed over.
  return std::ranges::all_of(graphic.Owner().GetAllInParents<RaycastFilter>(), [&](const Ref<RaycastFilter>& filter) {
    return !filter.As<Component>()->IsEnabled() || filter->LetsPointerThrough(screenPoint, camera);
  });
}

/// Larger is nearer to the viewer.
auto Nearness(Canvas& canvas) {
  const Ref<Camera> camera = canvas.ViewingCamera();
  const float distance = camera ? camera->WorldToViewportPoint(canvas.Root().Owner().Position()).z : 0;
  // Compared from left to right: camera depth, then sorting order, then distance. Infinity puts
  // overlays in front of canvases seen through a camera.
  return std::tuple(camera ? camera->depth : kInfinity, canvas.sortingOrder, -distance);
}

}  // namespace

std::vector<GraphicHit> GraphicsAt(Vec2 screenPoint) {
  std::vector<Ref<Canvas>> canvases = Canvas::AllSorted();
  std::ranges::stable_sort(canvases, {}, [](const Ref<Canvas>& canvas) { return Nearness(*canvas); });
  std::vector<GraphicHit> hits;
  for (const Ref<Canvas>& canvas : canvases) {
    const Ref<Camera> camera = canvas->ViewingCamera();
    if (canvas->ActualMode() != Canvas::Mode::Overlay) {
      if (!camera || (camera->targetTexture && !camera->shownOnScreen) || !camera->PixelRect().Contains(screenPoint)) {
        continue;
      }
    }
    const std::optional<Vec2> inRoot = ScreenPointToLocal(canvas->Root().Owner(), screenPoint, camera);
    if (!inRoot) continue;
    for (const PlacedGraphic& placed : ContentsOf(*canvas)) {
      if (Takes(placed, screenPoint, *inRoot, camera)) hits.push_back({placed.graphic, camera});
    }
  }
  std::ranges::reverse(hits);
  return hits;
}

std::optional<GraphicHit> TopGraphicAt(Vec2 screenPoint) {
  const std::vector<GraphicHit> hits = GraphicsAt(screenPoint);
  return hits.empty() ? std::nullopt : std::optional(hits.front());
}

}  // namespace veltora
