/*
 * Turns the pointers' movement in each frame into a move, a turn and a scale, and raises the
 * start, change and completion events around them. OnFollow measures the step, lets each kind
 * count only after enough travel, and stores the deltas before it tells the listeners.
 * TransformGesture supplies the plane in the scene on which a move is measured.
 */
#include "engine/input/gestures/transform_gestures.h"

#include "engine/core/type_builder.h"
#include "engine/input/gestures/transform_step.h"
#include "engine/render/components/camera.h"
#include "engine/scene/scene_object.h"

namespace veltora {
namespace {

constexpr float kMinRadiusInCentimetres = 0.1f;

}  // namespace

void TransformGestureBase::Describe(TypeBuilder<TransformGestureBase>& type) {
  type.Base<Gesture>();
  type.Fields(FIELD(kinds), FIELD(threshold), FIELD(onStarted), FIELD(onTransformed), FIELD(onCompleted));
}

void TransformGestureBase::OnFirstPointer() { move_ = turn_ = spread_ = {}; }

void TransformGestureBase::OnFollow() {
  std::vector<Stroke> strokes;
  for (const Pointer* pointer : ActivePointers()) strokes.push_back({pointer->previousPosition, pointer->position});
  const TransformStep step = MeasureStep(strokes, CentimetresToPixels(kMinRadiusInCentimetres));
  // All three are called every frame, since each call also adds to the travel of its kind.
  const bool moves = Counts(TransformKinds::Translation, move_, step.to - step.from);
  const bool turns = Counts(TransformKinds::Rotation, turn_, {step.arc, 0});
  const bool scales = Counts(TransformKinds::Scaling, spread_, {step.spread, 0});

  // Comes before the early return, so that a frame without a counted change leaves no old deltas
  // behind.
  ClearStep();
  if (!moves && !turns && !scales) return;
  if (moves) deltaPosition_ = ProjectMove(step.from, step.to);
  if (turns) deltaRotation_ = SeesPlaneFromBehind() ? -step.rotation : step.rotation;
  if (scales) deltaScale_ = step.scale;

  if (!std::exchange(underWay_, true)) {
    Recognizer().Award(*this);
    onStarted.Raise();
  }
  // A listener of onStarted may have cancelled the gesture, which has then already completed.
  if (underWay_) onTransformed.Raise();
}

bool TransformGestureBase::Counts(TransformKinds kind, Travel& travel, Vec2 step) const {
  travel.pixels += step;
  // Steps add up as vectors, so (3, 0) and then (0, 4) make 5 pixels, while a tremble to and fro
  // cancels out. Once past the threshold, the kind counts until the next first pointer.
  travel.counts |= glm::length(travel.pixels) > CentimetresToPixels(threshold);
  return Recognises(kind) && travel.counts && step != Vec2();
}

void TransformGestureBase::OnLastPointer(bool) {
  ClearStep();
  if (std::exchange(underWay_, false)) onCompleted.Raise();
}

void TransformGestureBase::ClearStep() {
  deltaPosition_ = {};
  deltaRotation_ = 0;
  deltaScale_ = 1;
}

void TransformGesture::Describe(TypeBuilder<TransformGesture>& type) {
  type.Base<TransformGestureBase>();
  type.Fields(FIELD(projection), FIELD(planeNormal));
}

Vec3 TransformGesture::ViewDirection() const { return Hit().camera ? Hit().camera->Owner().Forward() : kForward; }

Vec3 TransformGesture::PlaneNormal() const {
  if (projection == Projection::Camera) return ViewDirection();
  return Normalized(projection == Projection::Object ? Owner().Rotation() * planeNormal : planeNormal);
}

bool TransformGesture::SeesPlaneFromBehind() const { return glm::dot(PlaneNormal(), ViewDirection()) < 0; }

Vec3 TransformGesture::ProjectMove(Vec2 from, Vec2 to) const {
  // Without a camera the move stays in screen pixels; otherwise it is the distance between two
  // points on the plane through the object, or zero when either ray misses it.
  if (!Hit().camera) return {to - from, 0};
  const Plane plane = Plane::Through(Owner().Position(), PlaneNormal());
  const Ray before = Hit().camera->ScreenPointToRay(from);
  const Ray after = Hit().camera->ScreenPointToRay(to);
  const std::optional<float> start = plane.Intersect(before);
  const std::optional<float> end = plane.Intersect(after);
  return start && end ? after.PointAt(*end) - before.PointAt(*start) : Vec3();
}

}  // namespace veltora
