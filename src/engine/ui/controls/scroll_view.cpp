/*
 * Scrolls by moving the content's anchored position, with the content and the view measured as two
 * boxes in the viewport's space. Input, Reveal and Centre move the content as soon as they are
 * called. OnLateFrame then settles the layout, lets listeners adjust the room, turns a drag into a
 * speed or glides on with it, and last updates the scrollbars and reports changes. Except in the
 * Unrestricted mode, drags, the wheel, Reveal, Centre and gliding take their limits from
 * Correction; a normalized position that is set is not clamped.
 */
#include "engine/ui/controls/scroll_view.h"

#include "engine/core/boundary.h"
#include "engine/core/clock.h"
#include "engine/core/type_builder.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/part_geometry.h"
#include "engine/ui/controls/scrollbar.h"

namespace veltora {
namespace {

constexpr float kTolerance = 0.01f;
constexpr float kStopSpeed = 1;
constexpr float kVelocityResponse = 20;  ///< How quickly, per second, the speed follows the pointer's.

/// How far content follows a pull past its end: ever less, and never the whole view.
float Stretch(float pull, float viewSize) {
  // The pull, scaled by 0.55 and the view's size, gives a fraction that nears 1 without reaching
  // it. In a view of 200, a pull of 100 gives 1 - 1 / 1.275, about 0.216, so the content follows
  // by about 43.
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::abs(pull) * 0.55f / viewSize + 1)) * viewSize * Sign(pull);
}

}  // namespace

void ScrollView::Describe(TypeBuilder<ScrollView>& type) {
  type.Fields(FIELD(content), FIELD(viewport), FIELD(horizontal), FIELD(vertical), FIELD(movementType),
              FIELD(elasticity), FIELD(inertia), FIELD(decelerationRate), FIELD(scrollSensitivity),
              FIELD(horizontalScrollbar), FIELD(verticalScrollbar), FIELD(autoHideScrollbars), FIELD(growsWithContent),
              FIELD(onValueChanged));
  type.Properties(PROPERTY(NormalizedPosition), PROPERTY(HorizontalNormalizedPosition),
                  PROPERTY(VerticalNormalizedPosition));
  type.Operations(OPERATION(StopMovement));
}

Vec2 ScrollView::Boxes::Correction(Vec2 move) const {
  // A gap is empty view that the move would leave before or after the content. With a view of
  // 0..100, content at -50..150 and a move of 70, the content would begin at 20, so the correction
  // is -20 and 50 of the move remains.
  const Vec2 gapBefore = glm::max(content.Min() + move - view.Min(), Vec2());
  const Vec2 gapAfter = glm::max(view.Max() - content.Max() - move, Vec2());
  const Vec2 correction = gapAfter - gapBefore;
  return correction * Vec2(glm::greaterThan(glm::abs(correction), Vec2(kTolerance)));
}

Ref<Rectangle> ScrollView::Viewport() const { return viewport ? viewport : Get<Rectangle>(); }

LayoutSizes ScrollView::AskedSizes(int axis) {
  axis &= 1;
  const Ref<Rectangle> own = Get<Rectangle>(), window = Viewport();
  if (!growsWithContent || Axes()[axis] == 0 || !content || !own || !window) {
    askedForContent_.at(axis) = kNoOpinion;
    return {kNoOpinion, kNoOpinion, kNoOpinion};
  }
  // What lies round the viewport inside its own rectangle, such as a margin, is asked for too.
  const float round = std::max(0.0f, own->Size()[axis] - window->Size()[axis]);
  // Kept without the surroundings, since OnLateFrame compares it with the content's own preferred
  // size. With an own height of 220, a viewport of 200 and content of 500, the group is asked for
  // 520.
  askedForContent_.at(axis) = AskedSizesOf(content->Owner(), axis).preferred;
  return {kNoOpinion, askedForContent_.at(axis) + round, kNoOpinion};
}

void ScrollView::OnFieldsChanged() {
  // Only a view that asks for its content's room, or has just stopped asking, changes what the group round it reads.
  const bool asked = askedForContent_[0] != kNoOpinion || askedForContent_[1] != kNoOpinion;
  if (IsActiveAndEnabled() && (growsWithContent || asked)) MarkSizesDirty(Owner());
}

ScrollView::Boxes ScrollView::Measure() const {
  const Ref<Rectangle> window = Viewport();
  if (!window || !content) return {};
  const Rect view = window->LocalRect();
  Rect box = BoxIn(*content, *window);
  if (horizontal && roomAfterContent > 0 && std::isfinite(roomAfterContent)) box.width += roomAfterContent;
  const Vec2 lack = glm::max(view.Size() - box.Size(), Vec2());
  // The lack is shared out by the pivot, which decides where small content rests. In a view 100
  // high, content 60 high with its pivot at the top grows by 40 downwards only, so its top edge
  // meets the view's.
  const Vec2 min = box.Min() - lack * content->Pivot();
  return {view, Rect::FromCorners(min, min + box.Size() + lack)};
}

Vec2 ScrollView::NormalizedPosition() const {
  const Boxes boxes = Measure();
  Vec2 position;
  for (const int axis : {0, 1}) {
    const float room = boxes.Room()[axis];
    if (room > kTolerance) position[axis] = (boxes.view.Min() - boxes.content.Min())[axis] / room;
  }
  return position;
}

void ScrollView::SetNormalizedPosition(Vec2 position) {
  SetNormalized(0, position.x);
  SetNormalized(1, position.y);
}

void ScrollView::SetNormalized(int axis, float position) {
  UpdateLayout();
  const Boxes boxes = Measure();
  Vec2 move;
  move[axis] = (boxes.view.Min() - position * boxes.Room() - boxes.content.Min())[axis];
  velocity_[axis] = 0;
  MoveContent(move);
}

void ScrollView::MoveContent(Vec2 move) {
  // A NaN or an infinity would stay in the anchored position, since later moves are added to it.
  if (!content || move == Vec2() || !IsFinite({move, 0})) return;
  content->SetAnchoredPosition(content->AnchoredPosition() + move);
}

Vec2 ScrollView::Limited(Vec2 move) const {
  return (movementType == MovementType::Unrestricted ? move : move + Measure().Correction(move)) * Axes();
}

void ScrollView::Reveal(const Rectangle& part) {
  if (!content || !Viewport()) return;
  UpdateLayout();
  const Rect view = Viewport()->LocalRect();
  const Rect box = BoxIn(part, *Viewport());
  StopMovement();
  MoveContent(Limited(glm::max(view.Min() - box.Min(), Vec2()) - glm::max(box.Max() - view.Max(), Vec2())));
}

void ScrollView::Centre(const Rectangle& part) {
  if (!content || !Viewport()) return;
  UpdateLayout();
  const Rect view = Viewport()->LocalRect();
  const Rect box = BoxIn(part, *Viewport());
  StopMovement();
  MoveContent(Limited(view.Center() - box.Center()));
}

void ScrollView::OnDragPossible(const PointerEvent& event) {
  if (event.IsLeft()) StopMovement();
}

bool ScrollView::WantsDrag(const PointerEvent& event) const {
  const Vec2 way = glm::abs(event.position - event.pressPosition);
  const int axis = way.x > way.y ? 0 : 1;
  return Axes()[axis] > 0 && (movementType == MovementType::Unrestricted || Measure().Room()[axis] > kTolerance);
}

void ScrollView::OnBeginDrag(const PointerEvent& event) {
  if (!event.IsLeft() || IsDragging() || !Viewport()) return;
  const std::optional<Vec2> point = LocalPointOf(*Viewport(), event);
  if (!point) return;
  dragPointer_ = event.pointerId;
  dragStart_ = *point;
  dragApplied_ = draggedInFrame_ = {};
}

void ScrollView::OnDrag(const PointerEvent& event) {
  if (!event.IsLeft() || dragPointer_ != event.pointerId || !Viewport()) return;
  const std::optional<Vec2> point = LocalPointOf(*Viewport(), event);
  if (!point) return;
  // Reckoned from the start of the drag, not from the last event, so what a limit held back is
  // still counted and the content meets the pointer again when it returns.
  Vec2 move = *point - dragStart_ - dragApplied_;
  if (movementType != MovementType::Unrestricted) {
    const Boxes boxes = Measure();
    const Vec2 correction = boxes.Correction(move);
    move += correction;
    if (movementType == MovementType::Elastic) {
      // The correction has brought the content to its limit, and this lets part of the pull
      // through again. As `move` still holds what was held back, a pointer at rest gives a move of
      // 0 and the content does not creep on.
      move -= Vec2(Stretch(correction.x, boxes.view.width), Stretch(correction.y, boxes.view.height));
    }
  }
  move *= Axes();
  dragApplied_ += move;
  draggedInFrame_ += move;
  MoveContent(move);
}

void ScrollView::OnEndDrag(const PointerEvent& event) {
  // An event made up by code to end a drag names no finger.
  if (event.IsLeft() && (dragPointer_ == event.pointerId || !event.IsTouch())) dragPointer_.reset();
}

Vec2 ScrollView::WheelMove(const PointerEvent& event) const {
  Vec2 move = -event.scrollDelta * scrollSensitivity;
  const bool sideways = horizontal && (!vertical || Input().IsShiftHeld());
  if (sideways && std::abs(move.y) > std::abs(move.x)) move = {-move.y, 0};
  return Limited(move);
}

bool ScrollView::WantsScroll(const PointerEvent& event) const { return glm::length(WheelMove(event)) > kTolerance; }

void ScrollView::OnScroll(const PointerEvent& event) {
  StopMovement();
  MoveContent(WheelMove(event));
}

void ScrollView::OnEnabled() {
  if (growsWithContent) MarkSizesDirty(Owner());
  for (const int axis : {0, 1}) {
    const Ref<Scrollbar>& bar = axis == 0 ? horizontalScrollbar : verticalScrollbar;
    if (!bar) continue;
    Listen(bar->onValueChanged, [this, axis](float value) {
      // UpdateScrollbar sets the bar's value too, which raises this event at once. Without the
      // flag, the view's own update would come back as a user's move and stop the glide.
      if (!updatingScrollbars_) SetNormalized(axis, value);
    });
  }
}

void ScrollView::OnDisabled() {
  if (growsWithContent) MarkSizesDirty(Owner());
  dragPointer_.reset();
  StopMovement();
}

void ScrollView::OnLateFrame() {
  if (!content || !Viewport()) return;
  UpdateLayout();
  // Content that was laid out again alone, as when rows come or go, asks the group round this view once more.
  if (growsWithContent) {
    for (const int axis : {0, 1}) {
      if (askedForContent_.at(axis) != kNoOpinion &&
          AskedSizesOf(content->Owner(), axis).preferred != askedForContent_.at(axis)) {
        MarkSizesDirty(Owner());
        UpdateLayout();
        break;
      }
    }
  }
  onLaidOut.Raise();
  const float seconds = Clock().UnscaledDelta();
  if (seconds > 0 && IsDragging()) {
    const Vec2 speed = std::exchange(draggedInFrame_, {}) / seconds;
    // The share taken grows with the time passed, so the frame rate hardly matters: after 1/60 s
    // it is 1 - exp(-1/3), about 28 percent. A pointer held still adds speeds of 0, so letting go
    // after a rest throws the content little.
    velocity_ = inertia ? Lerp(velocity_, speed, 1 - std::exp(-seconds * kVelocityResponse)) : Vec2();
  } else if (seconds > 0) {
    Glide(seconds);
  }

  const Boxes boxes = Measure();
  UpdateScrollbar(0, boxes);
  UpdateScrollbar(1, boxes);
  // Whole boxes are compared, so a change of size is reported as well as a move.
  if (std::exchange(reported_, boxes) != boxes) onValueChanged.Raise(NormalizedPosition());
}

void ScrollView::Glide(float seconds) {
  const Boxes boxes = Measure();
  const Vec2 correction = boxes.Correction();
  Vec2 move;
  for (const int axis : {0, 1}) {
    float& speed = velocity_[axis];
    if (movementType == MovementType::Elastic && correction[axis] != 0) {
      // SmoothDamp updates the speed as well, so a throw past the end turns round smoothly. The
      // last 0.1 is jumped, which brings the content to rest exactly at its limit.
      move[axis] = SmoothDamp(0, correction[axis], speed, elasticity, seconds);
      if (std::abs(correction[axis] - move[axis]) < 0.1f) {
        move[axis] = correction[axis];
        speed = 0;
      }
    } else {
      // Raising the rate to the time passed gives the same slowing at any frame rate: 0.135 leaves
      // about 37 percent of the speed after half a second.
      speed *= inertia ? std::pow(Clamp01(decelerationRate), seconds) : 0;
      if (std::abs(speed) < kStopSpeed) speed = 0;
      move[axis] = speed * seconds;
    }
  }
  if (movementType == MovementType::Clamped) {
    // An axis that had to be corrected has met its limit and loses its speed, while the other
    // glides on.
    const Vec2 excess = boxes.Correction(move);
    move += excess;
    velocity_ *= Vec2(glm::equal(excess, Vec2()));
  }
  MoveContent(move * Axes());
}

void ScrollView::UpdateScrollbar(int axis, const Boxes& boxes) {
  const Ref<Scrollbar> bar = axis == 0 ? horizontalScrollbar : verticalScrollbar;
  if (!bar) return;
  const ScopedFlag updating(updatingScrollbars_);
  const float length = boxes.content.Size()[axis];
  bar->SetSize(length > 0 ? boxes.view.Size()[axis] / length : 1);
  bar->SetValue(NormalizedPosition()[axis]);
  if (autoHideScrollbars && bar) bar->Owner().SetActive(boxes.Room()[axis] > kTolerance);
}

Ref<ScrollView> ScrollViewHolding(const SceneObject& object) {
  for (Ref<SceneObject> parent = object.Parent(); parent; parent = parent->Parent()) {
    const Ref<ScrollView> view = parent->Get<ScrollView>();
    if (view && view->IsActiveAndEnabled() && view->content && object.IsWithin(view->content->Owner())) return view;
  }
  return {};
}

void ScrollIntoView(const SceneObject& object) {
  const Ref<Rectangle> part = object.Get<Rectangle>();
  if (!part) return;
  // Works from the inside outwards, as each view that moves also changes where the part lies in
  // the next one round it.
  for (Ref<ScrollView> view = ScrollViewHolding(object); view; view = ScrollViewHolding(view->Owner())) {
    view->Reveal(*part);
  }
}

}  // namespace veltora
