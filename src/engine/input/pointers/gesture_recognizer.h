#pragma once

#include <list>
#include <string_view>
#include <vector>

#include "engine/core/signal.h"
#include "engine/input/pointers/pointer.h"

namespace veltora {

class Gesture;

/// Pointers last at least until the next frame begins.
using PointerList = std::vector<const Pointer*>;

/// Follows the pointers and hands them to gestures; a scene needs no object for it.
///
/// A pressed pointer goes to the first touch layer that it hits, and from there to the gestures on the hit object and
/// on its parents. Gestures of one object work side by side. Between objects the first gesture to be recognised, the
/// innermost one in a tie, takes the pointers from the others.
class GestureRecognizer {
 public:
  static constexpr std::string_view kVersion = "1.0";

  /// Once a frame, with the pointers that moved, scrolled or changed a button.
  Signal<PointerList> pointersUpdated;

  /// The mouse first, pressed or not, when there is one; then the fingers in the order in which they landed.
  PointerList Pointers() const;

  const std::vector<Ref<TouchLayer>>& Layers() const { return layers_; }
  /// A position of -1, or past the end, means the end. A layer that is already listed is moved.
  void AddLayer(const Ref<TouchLayer>& layer, int position = -1);
  void RemoveLayer(const Ref<TouchLayer>& layer);
  PointerHit HitTest(const Pointer& pointer) const;

  /// The frame loop calls it.
  void Advance();
  /// Takes the pointers of `winner` from the gestures of other objects.
  void Award(const Gesture& winner);

 private:
  struct Tracked : Pointer {
    bool updated = false;
    bool wasPressed = false;
    bool cancelled = false;
  };

  void ReadMouse();
  void ReadFingers();
  void Press(Tracked& pointer);
  template <class Action>
  void ForEachGesture(Action action);

  std::list<Tracked> pointers_;
  std::vector<Ref<TouchLayer>> layers_;
  std::vector<Ref<Gesture>> gestures_;  ///< Those that hold a pointer.
};

GestureRecognizer& Recognizer();

/// By the screen's density.
float CentimetresToPixels(float centimetres);

}  // namespace veltora
