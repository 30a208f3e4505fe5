#pragma once

#include "engine/input/pointers/gesture_recognizer.h"
#include "engine/scene/component.h"

namespace veltora {

/// Makes sense of the pointers pressed on its object or on a child of it. Any number of components may listen to one.
class Gesture : public Component {
 public:
  /// In the order in which they landed. The last to lift is still listed during the event that its release causes.
  const PointerList& ActivePointers() const { return pointers_; }
  int PointerCount() const { return static_cast<int>(pointers_.size()); }

  /// The centroid of the pointers, now and a frame ago. Both are taken over the same pointers, so that their difference
  /// does not jump when a finger lands or lifts. They keep their values when the gesture ends.
  Vec2 ScreenPosition() const { return position_; }
  Vec2 PreviousScreenPosition() const { return previousPosition_; }
  /// As fractions of the screen.
  Vec2 NormalizedScreenPosition() const;
  Vec2 PreviousNormalizedScreenPosition() const;
  /// Where the first pointer was pressed.
  const PointerHit& Hit() const { return hit_; }

  /// Lets go of the pointers; they have to be pressed again. A gesture under way completes.
  void Cancel();

  static void Describe(TypeBuilder<Gesture>& type);

 protected:
  virtual void OnFirstPointer() {}
  /// Every frame while it holds pointers.
  virtual void OnFollow() {}
  /// The last pointer is going: `released` by the user, or else taken away.
  virtual void OnLastPointer(bool /*released*/) {}
  void OnDisabled() override { Cancel(); }

  /// Whether a pointer has been farther than `centimetres` from where it landed.
  bool HasStrayed(float centimetres) const { return farthest_ > CentimetresToPixels(centimetres); }

 private:
  friend class GestureRecognizer;

  void Take(const Pointer& pointer);
  void Follow();
  void Release(const Pointer& pointer) { Drop(pointer, true); }
  void Lose(const Pointer& pointer) { Drop(pointer, false); }
  void Drop(const Pointer& pointer, bool released);
  void Finish(bool released);
  void MeasureCentroid();

  PointerList pointers_;
  std::vector<Vec2> landings_;
  PointerHit hit_;
  Vec2 position_, previousPosition_;
  float farthest_ = 0;
  bool finishing_ = false;
};

}  // namespace veltora
