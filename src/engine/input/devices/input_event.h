#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "engine/core/maths.h"
#include "engine/input/devices/key.h"

// What the devices report. Positions are screen pixels from the lower left corner.
namespace veltora {

enum class MouseButton { Left, Right, Middle, Back, Forward };
inline constexpr int kMouseButtonCount = 5;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct MouseMoved {
  Vec2 position;
};
struct MouseLeftWindow {};
struct MouseButtonChanged {
  MouseButton button = MouseButton::Left;
  bool down = false;
};
struct WheelTurned {
  Vec2 notches;  ///< Positive away from the user, and to the right.
};
struct FingerChanged {
  std::int64_t finger = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;
};
struct KeyChanged {
  Key key = Key::None;
  bool down = false;  ///< Repeats while the key is held.
  /// The key that a US keyboard has in the same place, for keys that go by where they lie, such as those that walk;
  /// `None` when it is `key`.
  Key place = Key::None;
};
struct TextTyped {
  std::string text;
};
/// The characters that an input method is still putting together; empty when it gives up.
struct TextComposed {
  std::string text;
};
struct FocusLost {};
/// Fingers on a touchpad that pinch or twist, which the system reports as a gesture rather than as touches: the change
/// of their spread as a share of the pad's size, and of their angle in radians, counterclockwise.
struct PadPinched {
  float spread = 0;
  float turn = 0;
};
/// The fingers of such a gesture have left the pad.
struct PadReleased {};

using InputEvent = std::variant<MouseMoved, MouseLeftWindow, MouseButtonChanged, WheelTurned, FingerChanged, KeyChanged,
                                TextTyped, TextComposed, FocusLost, PadPinched, PadReleased>;

}  // namespace veltora
