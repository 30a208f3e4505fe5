/*
 * Keeps an object's rectangle and local position in step with its parent's rectangle. Setters
 * store anchors, pivot, size delta or anchored position and call Update, which derives the rest
 * and goes on to child rectangles if its own has changed. In the other direction, a local position
 * set from outside is turned back into an anchored position. The LayoutQueue is told of new sizes
 * while the rectangle is active.
 */
#include "engine/ui/canvas/rectangle.h"

#include "engine/core/picture_changes.h"
#include "engine/core/type_builder.h"
#include "engine/ui/canvas/canvas.h"
#include "engine/ui/layout/layout.h"

namespace veltora {

void Rectangle::Describe(TypeBuilder<Rectangle>& type) {
  type.Fields(FIELD(anchorMin_), FIELD(anchorMax_), FIELD(pivot_), FIELD(sizeDelta_), FIELD(anchoredPosition_));
  type.Properties(PROPERTY(AnchoredPosition), PROPERTY(SizeDelta), PROPERTY(OffsetMin), PROPERTY(OffsetMax),
                  SETTER("pin", Pin), SETTER("edge", StretchAlong), SETTER("margins", SetMargins),
                  SETTER("size", SetSizeDelta), SETTER("at", SetAnchoredPosition));
}

Rectangle* Rectangle::Of(const SceneObject& object) {
  const TypeInfo& type = TypeOf<Rectangle>();
  for (const auto& component : object.Components()) {
    if (&component->Type() == &type) return static_cast<Rectangle*>(component.get());
  }
  return nullptr;
}

Rectangle* Rectangle::ParentRectangle() const {
  const SceneObject* parent = Owner().ParentOrNull();
  return parent ? Of(*parent) : nullptr;
}

void Rectangle::OnCreated() {
  // An object that only groups others inside a canvas fills its parent too.
  SceneObject* parent = Owner().ParentOrNull();
  // Comes before Update, which reads the parent's rectangle.
  if (parent && !Of(*parent) && parent->GetInParents<Canvas>()) parent->Add<Rectangle>();
  Update();
}

void Rectangle::OnEnabled() {
  Slot<LayoutQueue>().NoteResized(*this);
  MarkLayoutDirty(Owner());
}

void Rectangle::OnDisabled() { MarkLayoutDirty(Owner()); }

Rect Rectangle::ParentRect() const {
  const Rectangle* parent = ParentRectangle();
  // Without a parent rectangle the anchors have no effect: the size is the size delta, and the
  // anchored position counts from the origin.
  return parent ? parent->rect_ : Rect{};
}

Vec2 Rectangle::AnchorPoint() const {
  const Rect parent = ParentRect();
  return parent.Min() + parent.Size() * glm::mix(anchorMin_, anchorMax_, pivot_);
}

void Rectangle::OnLocalPositionSet() { anchoredPosition_ = Vec2(Owner().LocalPosition()) - AnchorPoint(); }

void Rectangle::OnReparented(Keep keep) {
  // To keep the pose, the anchored position is worked out anew under the new parent. Otherwise it
  // stands, and Update moves the object.
  if (keep == Keep::WorldPose) OnLocalPositionSet();
  Update();
}

void Rectangle::Change(Vec2& field, Vec2 value) {
  // A NaN or infinite value is dropped, as it would spread through Update to the children.
  if (field == value || !IsFinite({value, 0})) return;
  field = value;
  Update();
}

void Rectangle::Update() {
  SceneObject& object = Owner();
  object.DriveLocalPosition({AnchorPoint() + anchoredPosition_, object.LocalPosition().z});
  // In a parent 200 wide, anchors at 0.25 and 0.75 with a size delta of -20 give a width of 80.
  const Vec2 size = ParentRect().Size() * (anchorMax_ - anchorMin_) + sizeDelta_;
  const Rect rect{-size.x * pivot_.x, -size.y * pivot_.y, size.x, size.y};
  const Rect before = std::exchange(rect_, rect);
  // Children depend on this rectangle but not on the object's position, so a mere move stops here.
  if (rect == before) return;
  MarkObjectChanged();
  if (size != before.Size() && IsActiveAndEnabled()) Slot<LayoutQueue>().NoteResized(*this);
  for (int i = 0; i < object.ChildCount(); ++i) {
    if (Rectangle* child = Of(object.Child(i))) child->Update();
  }
}

void Rectangle::SetOffsets(Vec2 min, Vec2 max) {
  SetSizeDelta(max - min);
  SetAnchoredPosition(min + (max - min) * pivot_);
}

void Rectangle::SetSizeAlong(int axis, float size) {
  Vec2 delta = sizeDelta_;
  // Solves Update's size formula for the delta: 150 wide in a parent of 200 with anchors at 0 and
  // 1 takes -50.
  delta[axis & 1] = size - (ParentRect().Size() * (anchorMax_ - anchorMin_))[axis & 1];
  SetSizeDelta(delta);
}

void Rectangle::SetInsetAndSize(int axis, float inset, float size) {
  // The fields are written past Change, so that one Update serves them all; hence the check of its
  // own.
  if (!std::isfinite(inset + size)) return;
  axis &= 1;
  anchorMin_[axis] = anchorMax_[axis] = axis == kHorizontal ? 0 : 1;
  sizeDelta_[axis] = size;
  // The vertical inset counts down from the top: inset 10, size 40 and pivot 0.5 give -30.
  anchoredPosition_[axis] = axis == kHorizontal ? inset + size * pivot_.x : -inset - size * (1 - pivot_.y);
  Update();
}

std::array<Vec3, 4> Rectangle::WorldCorners() const {
  const auto corner = [this](float x, float y) {
    return Owner().PointToWorld({rect_.Min() + rect_.Size() * Vec2(x, y), 0});
  };
  return {corner(0, 0), corner(0, 1), corner(1, 1), corner(1, 0)};
}

void Rectangle::Pin(Alignment place) {
  const Vec2 fromUpperLeft = AlignmentFractions(place);
  // The fractions count down from the top, while anchors count up from the bottom.
  anchorMin_ = anchorMax_ = pivot_ = {fromUpperLeft.x, 1 - fromUpperLeft.y};
  Update();
}

void Rectangle::StretchAlong(Edge edge) {
  const int axis = edge == Edge::Left || edge == Edge::Right ? kHorizontal : kVertical;
  anchorMin_ = Vec2(0);
  anchorMax_ = Vec2(1);
  pivot_ = Vec2(0.5f);
  // Across the edge, anchors and pivot collapse onto it; along it the rectangle stretches. At the
  // top it spans the parent's width, and the vertical size delta is its height.
  anchorMin_[axis] = anchorMax_[axis] = pivot_[axis] = edge == Edge::Right || edge == Edge::Top ? 1 : 0;
  Update();
}

// Right and top are negated because offsets grow rightwards and upwards: a margin of 8 on the
// right is an offset of -8.
void Rectangle::SetMargins(Vec4 margins) { SetOffsets({margins.x, margins.w}, {-margins.z, -margins.y}); }

Rectangle& RectanglePart::GetRectangle() const {
  Rectangle* rectangle = Rectangle::Of(Owner());
  return rectangle ? *rectangle : *Owner().Add<Rectangle>();
}

}  // namespace veltora
