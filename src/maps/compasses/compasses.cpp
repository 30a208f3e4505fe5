/*
 * Shows the camera's heading in three ways: an object that turns, a strip that scrolls and a ring
 * of labels that turns. The first two share the camera search and the heading calculation, and
 * each keeps its own cached camera. The ring instead takes the main camera and compares yaw angles
 * directly. All of them follow the camera frame by frame, and a frame without a camera leaves the
 * display as it was.
 */
#include "maps/compasses/compasses.h"

#include "engine/core/type_builder.h"
#include "engine/render/components/camera.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/graphics/shapes.h"
#include "engine/ui/text/label.h"
#include "engine/ui/text/localized_label.h"
#include "maps/geodesy/gps.h"

namespace veltora {
namespace Compasses {

Ref<Camera> FindTargetCamera(Ref<Camera>& cached, const SceneObject& owner) {
  // The cached camera is kept on its object's activity alone; its layers are not compared again.
  // Otherwise the caller's cache is overwritten, with null when no camera fits, so the next call
  // searches again.
  if (cached && cached->Owner().IsActiveInHierarchy()) return cached;
  cached = nullptr;
  for (const Ref<Camera>& camera : Camera::AllEnabled()) {
    if ((static_cast<std::uint32_t>(camera->cullingMask) & owner.LayerBit()) != 0) return cached = camera;
  }
  return cached;
}

float CameraHeading(const SceneObject& camera, const SceneObject& northTarget) {
  Vec2 a(camera.Forward().x, camera.Forward().z);
  // The squared length 0.01 means a horizontal part below 0.1, which is a view within about 5.7
  // degrees of the vertical. The forward axis then has too little horizontal direction to give a
  // steady angle.
  if (glm::dot(a, a) < 0.01f) a = Vec2(camera.Up().x, camera.Up().z);
  const Vec2 b(northTarget.Forward().x, northTarget.Forward().z);
  return GPS::SignedAngle(a, b);
}

}  // namespace Compasses

void NorthCameraArrowRotation::Describe(TypeBuilder<NorthCameraArrowRotation>& type) {
  type.Fields(FIELD(northTarget), FIELD(rotationOffset), FIELD(rotationAxis), FIELD(useLocalSpace),
              FIELD(fixRotationChildren), FIELD(cameraFieldOfView));
  type.Operations(OPERATION(GetTargetCamera));
}

void NorthCameraArrowRotation::OnFrame() {
  const Ref<Camera> camera = GetTargetCamera();
  if (!camera) return;
  const Quat turn =
      FromAngleAxis(Compasses::CameraHeading(camera->Owner(), *northTarget) + rotationOffset, rotationAxis);
  if (useLocalSpace) {
    Owner().SetLocalRotation(turn);
  } else {
    Owner().SetRotation(turn);
  }
  // This must follow the object's own turn, which carries its children along. Giving them the
  // world rotation of this object's parent, or none at the root, undoes that turn for them.
  const Quat parent = Owner().Parent() ? Owner().Parent()->Rotation() : Quat(1, 0, 0, 0);
  for (const Ref<SceneObject>& child : fixRotationChildren) {
    if (child) child->SetRotation(parent);
  }
  if (!camera->orthographic && cameraFieldOfView) {
    const float fieldOfView = camera->fieldOfView;
    // The wedge is turned by half its angle and filled with the angle's share of a full circle in
    // percent: 60 degrees gives a turn of -30 and 60 / 3.6 = 16.7, so 17 percent.
    cameraFieldOfView->Owner().SetLocalEuler({0, 0, -fieldOfView / 2});
    // Halves go to the even number, as the default rounding mode does.
    cameraFieldOfView->SetFillPercent(std::nearbyint(fieldOfView / 3.6f));
  }
}

void Compass::Describe(TypeBuilder<Compass>& type) {
  type.Fields(FIELD(northTarget), FIELD(rotationOffset), FIELD(rotationAxis), FIELD(scrollRect), FIELD(clamp360),
              FIELD(clampScroll));
  type.Operations(OPERATION(Init), OPERATION(UpdateRotation), OPERATION(GetTargetCamera));
}

void Compass::UpdateRotation() {
  const Ref<Camera> camera = GetTargetCamera();
  if (!camera) return;
  const float heading = Compasses::CameraHeading(camera->Owner(), *northTarget) + rotationOffset;
  _c = clamp360.Clamp180(heading);
  _h = clamp360.Map(_c, clampScroll);

  const Rectangle& viewport = *scrollRect->Viewport();
  // The infinities let the first corner set both ends. Measuring in the viewport's space takes in
  // the content's present scroll position and scale.
  float minX = kInfinity, maxX = -kInfinity;
  for (const Vec3& corner : scrollRect->content->WorldCorners()) {
    const float x = viewport.Owner().PointToLocal(corner).x;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
  }
  centerX = (minX + maxX) / 2;
  sizeX = maxX - minX;
  // The distance from the heading's place on the strip to the middle of the view.
  const Rect view = viewport.LocalRect();
  offset = (view.x + view.width / 2) - (minX + _h * sizeX);
  const float room = sizeX - view.width;
  // `room` is the width that can scroll, and dividing by it turns a distance into a change of the
  // normalized position. With a strip of 1000, a view of 200 and the heading's place 200 right of
  // the middle, the offset is -200 and the position grows by 200 / 800 = 0.25. A strip no wider
  // than its view keeps its position, which avoids a division by zero.
  scrollPos = scrollRect->HorizontalNormalizedPosition() - (room > 0 ? offset / room : 0);
  result = Clamp01(scrollPos);
  scrollRect->SetHorizontalNormalizedPosition(result);
}

void RoundCompass::Orientations::Describe(TypeBuilder<Orientations>& type) {
  type.Fields(FIELD(north), FIELD(northEast), FIELD(east), FIELD(southEast), FIELD(south), FIELD(southWest),
              FIELD(West), FIELD(northWest));
}

void RoundCompass::Describe(TypeBuilder<RoundCompass>& type) {
  type.Fields(FIELD(compassItems), FIELD(iteration), FIELD(lineSpace), FIELD(invertRotation), FIELD(northTr),
              FIELD(orientationParent), FIELD(orientationPrefab), FIELD(parentToRotate), FIELD(prefixI2),
              FIELD(stepAngle));
  type.Operations(OPERATION(Refresh));
}

void RoundCompass::Refresh() {
  // The old labels go before `iteration` is checked, so a count below 1 leaves the ring empty.
  for (const Orientations& item : compassItems) {
    for (const Ref<Rectangle>& label : {item.north, item.northEast, item.east, item.southEast, item.south,
                                        item.southWest, item.West, item.northWest}) {
      if (label) label->Owner().DestroyNow();
    }
  }
  compassItems.clear();
  if (iteration < 1) {
    LogError("A compass ring goes round at least once, not {} times", iteration);
    return;
  }
  // Set before the labels are made, because `Create` reads it. Two rounds give 360 / 16 = 22.5
  // degrees a label.
  stepAngle = 360.0f / (static_cast<float>(iteration) * 8);
  for (int k = 0; k < iteration; ++k) {
    compassItems.push_back({Create("N", 0, k), Create("NE", 1, k), Create("E", 2, k), Create("SE", 3, k),
                            Create("S", 4, k), Create("SW", 5, k), Create("W", 6, k), Create("NW", 7, k)});
  }
}

Ref<Rectangle> RoundCompass::Create(std::string label, int index, int currentIteration) {
  const Ref<Rectangle> copy = Instantiate(orientationPrefab, orientationParent);
  SceneObject& object = copy->Owner();
  // The label's place in its round plus the full rounds before it: with two rounds, the second "E"
  // stands at 22.5 * 2 + 180 = 225 degrees.
  object.SetLocalEuler(
      {0, 0, stepAngle * static_cast<float>(index) + stepAngle * 8 * static_cast<float>(currentIteration)});
  if (const Ref<LabelBase> text = object.GetInChildren<LabelBase>(Search::WithInactive)) text->SetText(label);
  if (const Ref<LocalizedLabel> localized = object.GetInChildren<LocalizedLabel>(Search::WithInactive)) {
    localized->SetTerm(prefixI2 + label);
  }
  if (const Ref<RoundedImage> arc = object.GetInChildren<RoundedImage>(Search::WithInactive)) {
    // The arc fills the step less a gap on both sides: a step of 45 with gaps of 2 fills 41 of 360
    // degrees, and the arc is turned by 43.
    arc->SetFillAmount((stepAngle - 2 * lineSpace) / 360);
    arc->Owner().SetLocalEuler({0, 0, stepAngle - lineSpace});
  }
  return copy;
}

void RoundCompass::OnLateFrame() {
  const Ref<Camera> camera = Camera::Main();
  if (!camera) return;
  const float yaw = northTr->Euler().y - camera->Owner().Euler().y;
  // One round of labels covers only 360 / `iteration` degrees, so the yaw shrinks alike: with two
  // rounds, 90 degrees turn the ring by 45. A yaw that jumps by 360 moves it by one whole round,
  // which brings the same labels to the same places.
  parentToRotate->Owner().SetLocalEuler(
      {0, 0, (invertRotation ? yaw : -yaw) / static_cast<float>(std::max(iteration, 1))});
}

}  // namespace veltora
