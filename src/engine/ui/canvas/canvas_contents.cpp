#include "engine/ui/canvas/canvas_contents.h"

#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/canvas/masks.h"

namespace veltora {
namespace {

struct Inherited {
  Mat4 toRoot;
  std::optional<Rect> clip;
  GroupEffect groups;
  int maskDepth = 0;
};

/// For the final classes: far quicker than a cast, and this runs for every component in every frame.
template <class T>
T* Exactly(Component& component) {
  return &component.Type() == &TypeOf<T>() ? static_cast<T*>(&component) : nullptr;
}

Mat4 LocalMatrix(const SceneObject& object) {
  return Compose(object.LocalPosition(), object.LocalRotation(), object.LocalScale());
}

Mat4 MatrixBelow(const SceneObject& root, const SceneObject& object) {
  return &object == &root ? Mat4() : MatrixBelow(root, *object.ParentOrNull()) * LocalMatrix(object);
}

void Collect(const Canvas& canvas, const SceneObject& object, Inherited state, std::vector<PlacedGraphic>& contents) {
  Graphic* graphic = nullptr;
  const Mask* mask = nullptr;
  bool clips = false;
  for (const auto& component : object.Components()) {
    const Canvas* nested = Exactly<Canvas>(*component);
    if (nested && nested != &canvas && (nested->overrideSorting || !nested->IsEnabled())) return;
    if (!component->IsActiveAndEnabled() || Exactly<Rectangle>(*component)) continue;
    if (const auto* group = Exactly<CanvasGroup>(*component)) state.groups.Apply(*group);
    if (!mask) mask = Exactly<Mask>(*component);
    clips |= Exactly<RectMask>(*component) != nullptr;
    if (!graphic) graphic = dynamic_cast<Graphic*>(component.get());
  }

  using Role = PlacedGraphic::Role;
  const auto place = [&, clip = state.clip](Role role) {
    contents.push_back({graphic, state.toRoot, clip, state.groups.opacity, state.groups.blocksRaycasts,
                        mask && !mask->showGraphic, role, state.maskDepth});
  };
  const bool isShaped = mask && graphic;
  if (graphic) place(Role::Draw);
  if (isShaped) {
    place(Role::BeginMask);
    ++state.maskDepth;
  }
  if (const Rectangle* rectangle = clips || mask ? Rectangle::Of(object) : nullptr) {
    const Rect box = BoxAfter(state.toRoot, rectangle->LocalRect());
    state.clip = state.clip ? state.clip->Intersection(box) : box;
  }
  for (int i = 0; i < object.ChildCount(); ++i) {
    const SceneObject& child = object.Child(i);
    if (!child.IsActiveSelf()) continue;
    Collect(canvas, child, {state.toRoot * LocalMatrix(child), state.clip, state.groups, state.maskDepth}, contents);
  }
  if (isShaped) place(Role::EndMask);
}

}  // namespace

std::vector<PlacedGraphic> ContentsOf(Canvas& canvas) {
  std::vector<PlacedGraphic> contents;
  const SceneObject& object = canvas.Owner();
  Collect(canvas, object, {MatrixBelow(canvas.Root().Owner(), object), {}, GroupEffect::At(object.ParentOrNull())},
          contents);
  return contents;
}

Rect BoxAfter(const Mat4& matrix, Rect box) {
  const Bounds moved = Bounds{{box.Center(), 0}, {glm::abs(box.Size()), 0}}.Transformed(matrix);
  return Rect::FromCorners(moved.Min(), moved.Max());
}

}  // namespace veltora
