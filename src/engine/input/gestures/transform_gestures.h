#pragma once

#include "engine/core/event_hook.h"
#include "engine/input/gestures/gesture.h"

namespace veltora {

enum class TransformKinds { None = 0, Translation = 1, Rotation = 2, Scaling = 4, All = 7 };

constexpr TransformKinds operator|(TransformKinds a, TransformKinds b) {
  return static_cast<TransformKinds>(static_cast<int>(a) | static_cast<int>(b));
}

/// Drags, twists and pinches, with any mouse button or any number of fingers. It only reports: it moves nothing.
class TransformGestureBase : public Gesture {
 public:
  TransformKinds kinds = TransformKinds::All;
  float threshold = 0.1f;  ///< Centimetres that the pointers travel before a kind of transform counts.
  EventHook<> onStarted;
  EventHook<> onTransformed;  ///< For every step, including the one that starts the gesture.
  EventHook<> onCompleted;    ///< Also when the gesture is cancelled or disabled.

  /// Whether every one of `wanted` is among its kinds.
  bool Recognises(TransformKinds wanted) const { return (kinds | wanted) == kinds; }
  bool IsUnderWay() const { return underWay_; }

  /// This step's turn in degrees about `PlaneNormal`; anticlockwise on screen unless that normal faces the viewer.
  float DeltaRotation() const { return deltaRotation_; }
  /// This step's factor; above 1 the fingers spread.
  float DeltaScale() const { return deltaScale_; }
  Vec3 DeltaPosition() const { return deltaPosition_; }
  virtual Vec3 PlaneNormal() const { return kForward; }

  static void Describe(TypeBuilder<TransformGestureBase>& type);

 protected:
  virtual Vec3 ProjectMove(Vec2 from, Vec2 to) const = 0;
  virtual bool SeesPlaneFromBehind() const { return false; }

 private:
  /// One kind's travel, which counts from the moment that it passes the threshold.
  struct Travel {
    Vec2 pixels;
    bool counts = false;
  };

  void OnFirstPointer() override;
  void OnFollow() override;
  void OnLastPointer(bool released) override;
  bool Counts(TransformKinds kind, Travel& travel, Vec2 step) const;
  void ClearStep();

  Travel move_, turn_, spread_;
  Vec3 deltaPosition_;
  float deltaRotation_ = 0;
  float deltaScale_ = 1;
  bool underWay_ = false;
};

/// Reports its moves in pixels.
class ScreenTransformGesture final : public TransformGestureBase {
 private:
  Vec3 ProjectMove(Vec2 from, Vec2 to) const override { return {to - from, 0}; }
};

/// Reports its moves in world units, on a plane through its object.
class TransformGesture final : public TransformGestureBase {
 public:
  /// The plane faces the camera, or has `planeNormal` in the object's or in the world's axes.
  enum class Projection { Camera, Object, World };

  Projection projection = Projection::Camera;
  Vec3 planeNormal{0, 0, 1};

  /// In the world's axes.
  Vec3 PlaneNormal() const override;

  static void Describe(TypeBuilder<TransformGesture>& type);

 private:
  Vec3 ProjectMove(Vec2 from, Vec2 to) const override;
  bool SeesPlaneFromBehind() const override;
  Vec3 ViewDirection() const;
};

}  // namespace veltora
