#pragma once

#include "engine/core/event_hook.h"
#include "engine/input/gestures/gesture.h"

namespace veltora {

/// A press and its release at one place.
class TapGesture final : public Gesture {
 public:
  float timeLimit = kInfinity;  ///< Seconds from the press to the release.
  float distanceLimit = 0.3f;   ///< Centimetres that a pointer may wander.
  EventHook<> onTapped;

  static void Describe(TypeBuilder<TapGesture>& type);

 private:
  void OnFirstPointer() override;
  void OnLastPointer(bool released) override;

  double pressTime_ = 0;
};

/// A press that is held at one place. It is reported once, while the pointer is still down.
class LongPressGesture final : public Gesture {
 public:
  float timeToPress = 0.6f;
  float distanceLimit = 0.3f;  ///< Centimetres that a pointer may wander.
  EventHook<> onLongPressed;

  static void Describe(TypeBuilder<LongPressGesture>& type);

 private:
  void OnFirstPointer() override;
  void OnFollow() override;

  double pressTime_ = 0;
};

}  // namespace veltora
