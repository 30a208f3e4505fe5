#pragma once

#include "engine/core/maths.h"
#include "engine/core/object.h"
#include "engine/input/devices/input_event.h"

namespace veltora {

class Camera;
class SceneObject;
class TouchLayer;

enum class PointerKind { Unknown, Touch, Mouse, Pen, Object };

/// Three flags for each button. In the frame of a press "held" and "down" are both set; in that of a release only "up".
/// A finger counts as the first button.
// clang-format off
enum class ButtonState {
  Nothing = 0,
  FirstHeld = 1 << 0, FirstDown = 1 << 1, FirstUp = 1 << 2,
  SecondHeld = 1 << 3, SecondDown = 1 << 4, SecondUp = 1 << 5,
  ThirdHeld = 1 << 6, ThirdDown = 1 << 7, ThirdUp = 1 << 8,
  FourthHeld = 1 << 9, FourthDown = 1 << 10, FourthUp = 1 << 11,
  FifthHeld = 1 << 12, FifthDown = 1 << 13, FifthUp = 1 << 14,
};
// clang-format on

constexpr ButtonState operator|(ButtonState a, ButtonState b) {
  return static_cast<ButtonState>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr ButtonState operator&(ButtonState a, ButtonState b) {
  return static_cast<ButtonState>(static_cast<int>(a) & static_cast<int>(b));
}

/// What lies under a pointer.
struct PointerHit {
  Ref<SceneObject> target;
  Ref<TouchLayer> layer;  ///< None for a miss, and for the interface when no layer stands for it.
  Ref<Camera> camera;     ///< The target is seen through it; none on an overlay canvas.
  bool onInterface = false;
};

/// A finger, or the mouse. Positions are screen pixels from the lower left corner.
struct Pointer {
  static constexpr int kMouseId = -1;

  int id = kMouseId;
  PointerKind kind = PointerKind::Mouse;
  Vec2 position;
  Vec2 previousPosition;
  Vec2 scrollDelta;  ///< The wheel's notches in this frame.
  ButtonState buttons = ButtonState::Nothing;
  bool pressed = false;
  PointerHit hit;       ///< As of its last update.
  PointerHit pressHit;  ///< Where it was pressed, which decides the gestures that get it.
};

}  // namespace veltora
