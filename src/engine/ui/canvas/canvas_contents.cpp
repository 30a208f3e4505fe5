/*
 * Flattens the objects below a canvas into a list of graphics in drawing order, each with its
 * matrix to the root canvas, clip box, opacity and mask depth. Collect goes depth first and hands
 * its state down by value, so what an object changes reaches its descendants but not its siblings.
 * A graphic with a mask beside it is listed three times: to be drawn, to begin the mask before its
 * children, and to end it after them.
 */
#include "engine/ui/canvas/canvas_contents.h"

#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/canvas/masks.h"
#include "engine/ui/graphics/image.h"

namespace veltora {
namespace {

struct Inherited {
  Mat4 toRoot;
  std::optional<Rect> clip;
  GroupEffect groups;
  int maskDepth = 0;
  std::optional<RoundedClip> rounding;
};

/// For the final classes: far quicker than a cast, and this runs for every component in every frame.
template <class T>
T* Exactly(Component& component) {
  return &component.Type() == &TypeOf<T>() ? static_cast<T*>(&component) : nullptr;
}

Mat4 LocalMatrix(const SceneObject& object) {
  return Compose(object.LocalPosition(), object.LocalRotation(), object.LocalScale());
}

// `root` must be `object` itself or an ancestor, because the climb ends only there.
Mat4 MatrixBelow(const SceneObject& root, const SceneObject& object) {
  return &object == &root ? Mat4() : MatrixBelow(root, *object.ParentOrNull()) * LocalMatrix(object);
}

std::optional<RoundedClip> RoundingOf(Graphic& shape, const Mat4& toRoot) {
  const auto* image = Exactly<RoundedImage>(shape);
  const float scale = toRoot[0].x;
  // Rotation, skew, mirroring or uneven scale rules out a rounded clip, as does a sprite. At scale
  // 2 a radius of 8 becomes 16.
  if (!image || image->GetSprite() || scale <= 0 || Vec2(toRoot[0]) != Vec2(scale, 0) ||
      Vec2(toRoot[1]) != Vec2(0, scale))
    return {};
  return RoundedClip{BoxAfter(toRoot, image->GetRectangle().LocalRect()), image->Radii() * scale};
}

void Collect(const Canvas& canvas, const SceneObject& object, Inherited state, std::vector<PlacedGraphic>& contents) {
  Graphic* graphic = nullptr;
  const Mask* mask = nullptr;
  bool clips = false;
  for (const auto& component : object.Components()) {
    const Canvas* nested = Exactly<Canvas>(*component);
    // A nested canvas with its own sorting is gathered by its own call, and a disabled one hides
    // its whole branch. Nothing of this object has been placed yet, so its own graphic is left out
    // too.
    if (nested && nested != &canvas && (nested->overrideSorting || !nested->IsEnabled())) return;
    if (!component->IsActiveAndEnabled() || Exactly<Rectangle>(*component)) continue;
    if (const auto* group = Exactly<CanvasGroup>(*component)) state.groups.Apply(*group);
    if (!mask) mask = Exactly<Mask>(*component);
    clips |= Exactly<RectMask>(*component) != nullptr;
    if (!graphic) graphic = dynamic_cast<Graphic*>(component.get());
  }

  using Role = PlacedGraphic::Role;
  // `clip` is copied here, before the mask narrows it, so the mask's own entries aren't cut by its
  // rectangle. The rest of the state is read at each call: EndMask carries a depth one higher than
  // BeginMask.
  const auto place = [&, clip = state.clip](Role role, const std::optional<RoundedClip>& rounding) {
    contents.push_back({graphic, state.toRoot, clip, state.groups.opacity, state.groups.blocksRaycasts,
                        mask && !mask->showGraphic, role, state.maskDepth, rounding});
  };
  const bool isShaped = mask && graphic;
  const std::optional<RoundedClip> ownRounding = isShaped ? RoundingOf(*graphic, state.toRoot) : std::nullopt;
  if (graphic) place(Role::Draw, state.rounding);
  if (isShaped) {
    place(Role::BeginMask, ownRounding);
    // A mask without rounding leaves that of an outer mask in force.
    if (ownRounding) state.rounding = ownRounding;
    ++state.maskDepth;
  }
  if (const Rectangle* rectangle = clips || mask ? Rectangle::Of(object) : nullptr) {
    const Rect box = BoxAfter(state.toRoot, rectangle->LocalRect());
    state.clip = state.clip ? state.clip->Intersection(box) : box;
  }
  for (int i = 0; i < object.ChildCount(); ++i) {
    const SceneObject& child = object.Child(i);
    if (!child.IsActiveSelf()) continue;
    Inherited below = state;
    below.toRoot *= LocalMatrix(child);
    Collect(canvas, child, below, contents);
  }
  if (isShaped) place(Role::EndMask, ownRounding);
}

}  // namespace

std::vector<PlacedGraphic> ContentsOf(Canvas& canvas) {
  std::vector<PlacedGraphic> contents;
  const SceneObject& object = canvas.Owner();
  // Groups are gathered from the parent up, since Collect applies the one on the canvas itself;
  // starting at the canvas would count its alpha twice.
  Collect(canvas, object, {MatrixBelow(canvas.Root().Owner(), object), {}, GroupEffect::At(object.ParentOrNull())},
          contents);
  return contents;
}

Rect BoxAfter(const Mat4& matrix, Rect box) {
  const Bounds moved = Bounds{{box.Center(), 0}, {glm::abs(box.Size()), 0}}.Transformed(matrix);
  return Rect::FromCorners(moved.Min(), moved.Max());
}

}  // namespace veltora
