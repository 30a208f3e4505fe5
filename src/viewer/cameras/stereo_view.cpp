/*
 * Two components here work from the device's attitude, each switching the gyroscope on when
 * enabled and off when disabled. The stereo rig recomputes the place, rotation and off-axis
 * projection of its two eye cameras in every late frame, so a changed setting takes effect without
 * a call. The gaze controller works in the ordinary frame: head pitch becomes a point in the view,
 * the point moves the cursor and finds a button, and the time spent on that button fills the
 * indicator and ends in one click. The point has to be refreshed before the cursor, and the cursor
 * before the time is counted.
 */
#include "viewer/cameras/stereo_view.h"

#include "engine/core/type_builder.h"
#include "engine/input/devices/gyroscope.h"
#include "engine/render/screen/screen.h"
#include "engine/ui/canvas/canvas.h"
#include "engine/ui/canvas/hit_test.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "viewer/cameras/gyroscope_look.h"

namespace veltora {

// Indices go column first, as in glm. With near 0.3 and far 1000 the depth terms come to about
// -1.0006 and -0.6002, so that a point on the near plane lands at -1 after the division and one on
// the far plane at 1.
Mat4 OffAxisFrustum(float left, float right, float bottom, float top, float near, float far) {
  // An empty frustum has no projection: the identity at least draws nothing wrong.
  if (right == left || top == bottom || far == near) return Mat4(1);
  Mat4 m(0);
  m[0][0] = 2 * near / (right - left);
  // The two terms in column 2 slant the frustum sideways and up; they are zero when it is
  // symmetric, as top and bottom are for the eyes below.
  m[2][0] = (right + left) / (right - left);
  m[1][1] = 2 * near / (top - bottom);
  m[2][1] = (top + bottom) / (top - bottom);
  m[2][2] = -(far + near) / (far - near);
  m[3][2] = -2 * far * near / (far - near);
  // Makes the clip w the distance ahead of the eye, by which the perspective division shrinks far
  // things.
  m[2][3] = -1;
  return m;
}

void VrCamsController::Describe(TypeBuilder<VrCamsController>& type) {
  type.Fields(FIELD(scale3d), FIELD(eyeDistance), FIELD(neckToEyeHorizontal), FIELD(neckToEyeVertical), FIELD(useGyro),
              FIELD(orientationMode), FIELD(offsetYawAtEnable), FIELD(focalDistance), FIELD(fov), FIELD(near),
              FIELD(far), FIELD(leftCam), FIELD(rightCam));
  type.Operations(OPERATION(ResetGyroYawOffset), OPERATION(UpdateCamerasPosition), OPERATION(UpdateCamerasRotation),
                  OPERATION(UpdateCamerasProjection));
}

void VrCamsController::OnEnabled() {
  DeviceGyroscope().SetOn(true);
  // Taken at once so that the first frames already have an offset; the delayed call then replaces
  // it.
  ResetGyroYawOffset();
  // The sensor settles over its first readings.
  InvokeAfter(2 * Clock().Delta(), [this] { ResetGyroYawOffset(); });
}

void VrCamsController::OnDisabled() {
  // Drops the second yaw reading if it is still pending, so that it does not run on a disabled
  // rig.
  CancelInvocations();
  DeviceGyroscope().SetOn(false);
}

Quat VrCamsController::GyroAttitude() { return DeviceAttitudeInScene(); }

void VrCamsController::ResetGyroYawOffset() { gyroYawRotationOffset = ToEuler(GyroAttitude()).y; }

Quat VrCamsController::CameraRotation() const {
  // Without a sensor the head turns with its object, which a look camera on it may steer.
  if (!useGyro || !DeviceGyroscope().IsPresent()) return Owner().Rotation();
  // Applied on the left, the heading turns about the scene's up axis and leaves pitch and roll
  // alone: a yaw of 90 at the reset is turned by -90 and so looks straight ahead.
  const Quat heading = offsetYawAtEnable ? FromAngleAxis(-gyroYawRotationOffset, kUp) : Quat(1, 0, 0, 0);
  const Quat device = heading * GyroAttitude();
  switch (orientationMode) {
    case OrientationMode::Global:
      return device;
    case OrientationMode::Local:
      return Owner().Rotation() * device;
    case OrientationMode::OnlyLocalYaw:
      // The object's own pitch and roll are left out, so that only the device tilts the horizon.
      return FromAngleAxis(Owner().Euler().y, kUp) * device;
  }
  return device;
}

void VrCamsController::UpdateCamerasPosition() {
  // Places are relative to each camera's parent. The scale applies to the whole offset, so it
  // widens the gap between the eyes as well as the reach from the neck.
  if (leftCam) leftCam->Owner().SetLocalPosition(scale3d * NeckToLeftEyeDistanceVector());
  if (rightCam) rightCam->Owner().SetLocalPosition(scale3d * NeckToRightEyeDistanceVector());
}

void VrCamsController::UpdateCamerasRotation() {
  // Both eyes get the same world rotation, so their axes stay parallel; they converge through the
  // shifted projections alone.
  const Quat rotation = CameraRotation();
  for (const Ref<Camera>& eye : {leftCam, rightCam}) {
    if (eye) eye->Owner().SetRotation(rotation);
  }
}

void VrCamsController::UpdateCamerasProjection() {
  const Vec2 screen(Slot<Screen>().Size());
  // Each eye has half of the screen's width: 2000 by 1000 pixels give an aspect of 1. A screen
  // without height also counts as 1, which avoids a division by zero.
  const float aspect = screen.y > 0 ? screen.x * 0.5f / screen.y : 1;
  const float top = near * std::tan(glm::radians(fov / 2));
  // Half the eye distance, scaled down from the focal plane to the near plane by similar
  // triangles. The defaults give 0.3 / 1 * 0.065 * 0.5 = 0.00975. A focal distance of zero means
  // no shift.
  const float shift = focalDistance != 0 ? near / focalDistance * eyeDistance * 0.5f * scale3d : 0;
  if (leftCam)
    leftCam->customProjection = OffAxisFrustum(shift - aspect * top, shift + aspect * top, -top, top, near, far);
  if (rightCam) {
    // The mirror image of the left eye's shift, so that the two views cover the same window at the
    // focal distance.
    rightCam->customProjection = OffAxisFrustum(-aspect * top - shift, aspect * top - shift, -top, top, near, far);
  }
}

void VrCamsController::OnLateFrame() {
  UpdateCamerasPosition();
  UpdateCamerasRotation();
  UpdateCamerasProjection();
}

// Gaze.

void VrUiController::Describe(TypeBuilder<VrUiController>& type) {
  type.Fields(FIELD(targetCursor), FIELD(timeImageIndicator), FIELD(validationTime), FIELD(uiCamera),
              FIELD(verticalAxisAngle));
  type.Operations(OPERATION(UpdateRawAxis), OPERATION(UpdateCursor));
}

void VrUiController::OnEnabled() {
  if (!targetCursor || !uiCamera) LogError("[VrUiController] {} needs its cursor and the interface camera", Name());
  // Kept from the first enable on, so a later change of the cursor's parent is not followed.
  if (!cursorParent && targetCursor) cursorParent = targetCursor->Parent();
  DeviceGyroscope().SetOn(true);
  rawAxis = Vec2(0.5f);
  // Time gathered before the component was disabled must not count towards a click now.
  EndDwell();
}

void VrUiController::OnDisabled() { DeviceGyroscope().SetOn(false); }

void VrUiController::EndDwell() {
  currentButton = nullptr;
  currentTime = 0;
  clicked = false;
  if (timeImageIndicator) timeImageIndicator->SetFillAmount(0);
}

Quat VrUiController::GyroAttitude() { return DeviceAttitudeInScene(); }

void VrUiController::UpdateRawAxis() {
  const float pitch = ToEuler(GyroAttitude()).x;
  // The cursor stays in the middle across. The pitch is negated first: with limits of -45 and 45,
  // a pitch of -22.5 becomes 22.5 and gives 0.75 of the height.
  rawAxis = {0.5f, verticalAxisAngle.InverseLerp(verticalAxisAngle.Clamp180(-pitch))};
}

void VrUiController::UpdateCursor() {
  if (!targetCursor || !uiCamera) return;
  const Rect pixels = uiCamera->PixelRect();
  const Vec2 point = rawAxis * pixels.Size();
  if (cursorParent) {
    // An overlay canvas is in screen pixels already, whichever camera draws the scene behind it.
    const Ref<Canvas> canvas = cursorParent->GetInParents<Canvas>();
    const bool overlay = !canvas || canvas->ActualMode() == Canvas::Mode::Overlay;
    if (const std::optional<Vec2> local = ScreenPointToLocal(*cursorParent, point, overlay ? nullptr : uiCamera)) {
      targetCursor->SetLocalPosition(Vec3(*local, 0));
    }
  }
  const std::vector<GraphicHit> hits = GraphicsAt(point);
  // While any graphic on the button's own object is still hit, the dwell goes on, even if
  // something else lies in front.
  if (currentButton && std::ranges::any_of(hits, [&](const GraphicHit& hit) {
        return hit.graphic && &hit.graphic->Owner() == &currentButton->Owner();
      })) {
    return;
  }
  // Leaving a button only ends its dwell in this frame; a button now under the cursor is taken up
  // in the next one.
  if (hits.empty() || currentButton) return EndDwell();
  for (const GraphicHit& hit : hits) {
    // Only a button on the same object as the graphic counts. Graphics without one are passed
    // over, and the first button in the order of the hits wins.
    if (const Ref<Button> looked = hit.graphic ? hit.graphic->Get<Button>() : nullptr) {
      EndDwell();
      currentButton = looked;
      return;
    }
  }
}

void VrUiController::OnFrame() {
  if (!targetCursor || !uiCamera) return;
  UpdateRawAxis();
  UpdateCursor();
  if (!currentButton) return;
  currentTime += Clock().Delta();
  // A validation time of zero shows a full indicator and avoids dividing by zero.
  if (timeImageIndicator) timeImageIndicator->SetFillAmount(validationTime > 0 ? currentTime / validationTime : 1);
  // `clicked` holds until the dwell ends, so the gaze must leave the button before it can press it
  // again.
  if (!clicked && currentTime > validationTime) {
    clicked = true;
    currentButton->onClick.Raise();
  }
}

}  // namespace veltora
