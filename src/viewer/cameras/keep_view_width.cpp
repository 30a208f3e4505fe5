#include "viewer/cameras/keep_view_width.h"

#include "engine/core/clock.h"
#include "engine/core/type_builder.h"
#include "engine/render/components/camera.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/layout/layout.h"

namespace veltora {
namespace {

Rect ScreenRectOf(const Rectangle& rectangle) {
  const std::array<Vec3, 4> corners = rectangle.WorldCorners();
  return Rect::FromCorners(Vec2(corners[0]), Vec2(corners[2]));
}

/// What is left of `free` once the side that `cover` lies over is taken away, with a gap.
Rect WithoutCover(const Rect& free, const Rect& cover, float gap) {
  if (!free.Overlaps(cover)) return free;
  const Vec2 low = free.Min(), high = free.Max();
  const std::array<Rect, 4> left{
      Rect::FromCorners({cover.Max().x + gap, low.y}, high), Rect::FromCorners(low, {cover.Min().x - gap, high.y}),
      Rect::FromCorners({low.x, cover.Max().y + gap}, high), Rect::FromCorners(low, {high.x, cover.Min().y - gap})};
  Rect best{low.x, low.y, 0, 0};
  for (const Rect& part : left) {
    if (part.width > 0 && part.height > 0 && part.width * part.height > best.width * best.height) best = part;
  }
  return best;
}

/// Lays `rectangle` over the part `screen` of the screen, by its offsets in its parent.
void PlaceOver(Rectangle& rectangle, const Rect& screen) {
  const Ref<SceneObject> parent = rectangle.Owner().Parent();
  const Ref<Rectangle> around = parent ? parent->Get<Rectangle>() : Ref<Rectangle>();
  if (!around || around->Size().x <= 0 || around->Size().y <= 0) return;
  const Rect outer = ScreenRectOf(*around);
  const Vec2 scale = outer.Size() / around->Size();
  if (scale.x <= 0 || scale.y <= 0) return;
  rectangle.SetAnchorMin({0, 0});
  rectangle.SetAnchorMax({1, 1});
  rectangle.SetOffsets((screen.Min() - outer.Min()) / scale, (screen.Max() - outer.Max()) / scale);
}

}  // namespace

void KeepViewWidth::Describe(TypeBuilder<KeepViewWidth>& type) {
  type.Fields(FIELD(narrowestAspect), FIELD(area), FIELD(covers), FIELD(gap), FIELD(glideTime), FIELD(framedArea));
}

void KeepViewWidth::OnStarted() { authoredFieldOfView_ = Require<Camera>().fieldOfView; }

Rect KeepViewWidth::Framed(const Rect& whole) const {
  if (!area || !area->Owner().IsActiveInHierarchy()) return whole;
  UpdateLayout();  // the interface would otherwise be laid out for this frame's screen only after the cameras
  Rect free = ScreenRectOf(*area).Intersection(whole);
  for (const Ref<Rectangle>& cover : covers) {
    if (cover && cover->Owner().IsActiveInHierarchy()) free = WithoutCover(free, ScreenRectOf(*cover), gap);
  }
  return free.width >= 1 && free.height >= 1 ? free : whole;
}

void KeepViewWidth::OnLateFrame() {
  if (!authoredFieldOfView_) return;
  Camera& camera = Require<Camera>();
  const Rect whole = camera.PixelRect();
  if (whole.width < 1 || whole.height < 1) return;
  const Rect wanted = Framed(whole);
  // A new screen is framed at once; a cover that comes or goes moves the view smoothly.
  if (!shown_ || screen_ != whole.Size() || glideTime <= 0) {
    from_ = to_ = shown_ = wanted;
  } else {
    // NOLINTBEGIN(bugprone-unchecked-optional-access): the three are set together
    if (glm::distance(to_->Min(), wanted.Min()) + glm::distance(to_->Max(), wanted.Max()) > 0.5f) {
      from_ = shown_;
      to_ = wanted;
      elapsed_ = 0;
    }
    elapsed_ += Clock().UnscaledDelta();
    const float progress = SmoothStep(0, 1, Clamp01(elapsed_ / glideTime));
    shown_ =
        Rect::FromCorners(glm::mix(from_->Min(), to_->Min(), progress), glm::mix(from_->Max(), to_->Max(), progress));
    // NOLINTEND(bugprone-unchecked-optional-access)
  }
  screen_ = whole.Size();
  const Rect& framed = *shown_;
  if (framedArea) PlaceOver(*framedArea, framed);
  camera.viewCentre = (framed.Center() - whole.Min()) / whole.Size();
  const float aspect = framed.width / framed.height;
  const float halfHeight = std::tan(glm::radians(*authoredFieldOfView_) / 2) *
                           std::max(narrowestAspect / aspect, 1.0f) * whole.height / framed.height;
  camera.fieldOfView = 2 * glm::degrees(std::atan(halfHeight));
}

}  // namespace veltora
