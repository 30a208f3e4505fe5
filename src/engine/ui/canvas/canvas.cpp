/*
 * Sizes and places root canvases to cover the screen or a camera's view, and turns screen points
 * into rays and local points. Enabled canvases register in a shared set, which AllSorted and
 * FitAll go through. Mode, camera and scale are read from the topmost canvas, so nested ones
 * follow their root. Fit takes the pixels per unit from the CanvasScaler beside it, then sets the
 * rectangle's size and the object's pose and scale.
 */
#include "engine/ui/canvas/canvas.h"

#include "engine/core/type_builder.h"
#include "engine/render/components/enabled_set.h"
#include "engine/render/screen/screen.h"
#include "engine/ui/drawing/canvas_batches.h"

namespace veltora {
namespace {

Ray RayThrough(Vec2 point, const Ref<Camera>& camera) {
  constexpr float kInFrontOfOverlays = -10000;
  return camera ? camera->ScreenPointToRay(point) : Ray{{point, kInFrontOfOverlays}, kForward};
}

}  // namespace

void Canvas::Describe(TypeBuilder<Canvas>& type) {
  type.Fields(FIELD(mode), FIELD(camera), FIELD(planeDistance), FIELD(sortingOrder), FIELD(overrideSorting));
}

void Canvas::OnEnabled() {
  Slot<EnabledSet<Canvas>>().insert(this);
  Fit();
}

void Canvas::OnDisabled() {
  Slot<EnabledSet<Canvas>>().erase(this);
  batches_.reset();
}

std::vector<Ref<Canvas>> Canvas::AllSorted() {
  std::vector<Ref<Canvas>> canvases;
  for (const Ref<Canvas>& canvas : Slot<EnabledSet<Canvas>>()) {
    // A nested canvas with its own sorting is still left out while its root is disabled.
    if (canvas->DrawsOnItsOwn() && canvas->Root().IsEnabled()) canvases.push_back(canvas);
  }
  std::ranges::stable_sort(canvases, {}, [](const Ref<Canvas>& canvas) { return canvas->sortingOrder; });
  return canvases;
}

void Canvas::FitAll() {
  for (const Ref<Canvas>& canvas : Slot<EnabledSet<Canvas>>()) canvas->Fit();
}

Canvas& Canvas::Root() {
  // The search starts at the parent, so that a canvas doesn't find itself. The recursion ends at a
  // canvas with none above it.
  const SceneObject* parent = Owner().ParentOrNull();
  const Ref<Canvas> above = parent ? parent->GetInParents<Canvas>(Search::WithInactive) : nullptr;
  return above ? above->Root() : *this;
}

Canvas::Mode Canvas::ActualMode() {
  const Canvas& root = Root();
  return root.mode == Mode::Camera && !root.camera ? Mode::Overlay : root.mode;
}

Ref<Camera> Canvas::ViewingCamera() {
  if (ActualMode() == Mode::Overlay) return {};
  // Of the root modes, World alone can fall back to the main camera, since a camera canvas without
  // a camera already counts as an overlay.
  return Root().camera ? Root().camera : Camera::Main();
}

Vec2 Canvas::WorldToScreen(Vec3 point) {
  const Ref<Camera> viewer = ViewingCamera();
  return viewer ? viewer->WorldToScreenPoint(point) : point;
}

Ray Canvas::ScreenPointToRay(Vec2 point) { return RayThrough(point, ViewingCamera()); }

void Canvas::Fit() {
  if (&Root() != this || mode == Mode::World) return;
  const bool isOverlay = ActualMode() == Mode::Overlay;
  // Not being an overlay here means that `camera` is set. The minimum of one pixel keeps the
  // division by `pixels.y` below from dividing by zero.
  const Vec2 pixels = isOverlay ? Vec2(Slot<Screen>().Size()) : glm::max(camera->PixelRect().Size(), 1.0f);
  const Ref<CanvasScaler> scaler = Get<CanvasScaler>();
  scaleFactor_ = scaler && scaler->IsEnabled() ? scaler->ScaleFor(pixels) : 1;

  Rectangle& rectangle = GetRectangle();
  rectangle.SetPivot(Vec2(0.5f));
  // 1920 pixels at a scale factor of 1.5 make the canvas 1280 units wide.
  for (const int axis : {kHorizontal, kVertical}) rectangle.SetSizeAlong(axis, pixels[axis] / scaleFactor_);
  SceneObject& object = Owner();
  float unit = scaleFactor_;
  if (isOverlay) {
    // With the pivot in the middle, this puts the lower left corner at the world's origin, so
    // world positions equal screen pixels.
    object.SetPosition({pixels * 0.5f, 0});
    object.SetRotation({});
  } else {
    const Vec3 center = camera->ViewportToWorldPoint({0.5f, 0.5f, planeDistance});
    // From the centre to the upper edge is half the visible height. A view 10 world units high
    // over 1000 pixels gives 0.01 per pixel, so at scale factor 2 a canvas unit is 0.02 long.
    unit *= 2 * glm::distance(center, camera->ViewportToWorldPoint({0.5f, 1, planeDistance})) / pixels.y;
    object.SetPosition(center);
    object.SetRotation(camera->Owner().Rotation());
  }
  const Vec3 inherited = object.ParentOrNull() ? object.ParentOrNull()->WorldScale() : Vec3(1);
  // Divides out the parent's scale, so that the canvas keeps its size under a scaled parent. The
  // lower bound avoids dividing by zero.
  object.SetLocalScale(unit / glm::max(glm::abs(inherited), 1e-6f));
}

CanvasBatches& Canvas::Batches() {
  if (!batches_) batches_ = std::make_shared<CanvasBatches>();
  return *batches_;
}

void CanvasScaler::Describe(TypeBuilder<CanvasScaler>& type) {
  type.Fields(FIELD(mode), FIELD(scaleFactor), FIELD(referenceSize), FIELD(fit), FIELD(match), FIELD(smallestScale),
              FIELD(turnsWithScreen));
}

float CanvasScaler::ScaleFor(Vec2 pixels) const {
  float scale = 1;
  if (mode == Mode::ScreenSize) {
    Vec2 reference = glm::max(referenceSize, 1.0f);
    if (turnsWithScreen && (pixels.x < pixels.y) != (reference.x < reference.y)) std::swap(reference.x, reference.y);
    const Vec2 ratio = pixels / reference;
    // For 1920x1440 against 1280x720 the ratios are 1.5 and 2: Expand takes 1.5, Shrink 2. Match
    // blends logarithms, so 0.5 gives their geometric mean, about 1.73.
    scale = fit == Fit::Expand   ? std::min(ratio.x, ratio.y)
            : fit == Fit::Shrink ? std::max(ratio.x, ratio.y)
                                 : std::exp2(Lerp(std::log2(ratio.x), std::log2(ratio.y), match));
    scale = std::max(scale, smallestScale);
  }
  // The floor keeps the scale above zero, because Fit divides by it.
  return std::max(0.01f, scale * scaleFactor);
}

std::optional<Vec2> ScreenPointToLocal(const SceneObject& object, Vec2 point, const Ref<Camera>& camera) {
  const Ray ray = RayThrough(point, camera);
  const std::optional<float> distance = Plane::Through(object.Position(), object.Forward()).Intersect(ray);
  if (!distance) return {};
  return Vec2(object.PointToLocal(ray.PointAt(*distance)));
}

}  // namespace veltora
