/*
 * Both gestures time themselves from the first pointer, so further fingers do not restart the
 * clock; a tap is decided at the last release, a long press during the hold.
 */
#include "engine/input/gestures/press_gestures.h"

#include "engine/core/clock.h"
#include "engine/core/type_builder.h"

namespace veltora {

void TapGesture::Describe(TypeBuilder<TapGesture>& type) {
  type.Base<Gesture>();
  type.Fields(FIELD(timeLimit), FIELD(distanceLimit), FIELD(onTapped));
}

void TapGesture::OnFirstPointer() { pressTime_ = Clock().UnscaledTime(); }

void TapGesture::OnLastPointer(bool released) {
  // A cancelled gesture arrives here with `released` false, so it never taps.
  if (!released || HasStrayed(distanceLimit) || Clock().UnscaledTime() - pressTime_ > timeLimit) return;
  Recognizer().Award(*this);
  onTapped.Raise();
}

void LongPressGesture::Describe(TypeBuilder<LongPressGesture>& type) {
  type.Base<Gesture>();
  type.Fields(FIELD(timeToPress), FIELD(distanceLimit), FIELD(onLongPressed));
}

void LongPressGesture::OnFirstPointer() { pressTime_ = Clock().UnscaledTime(); }

void LongPressGesture::OnFollow() {
  if (HasStrayed(distanceLimit)) return Cancel();
  if (Clock().UnscaledTime() - pressTime_ < timeToPress) return;
  Recognizer().Award(*this);
  onLongPressed.Raise();
  // Letting go of the pointers keeps the next frame from reporting the same press again.
  Cancel();
}

}  // namespace veltora
