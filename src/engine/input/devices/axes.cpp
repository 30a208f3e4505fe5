/*
 * Answers axis queries by name, reading the mouse, buttons and single keys straight from the input
 * state, but the two keyboard directions from values kept in a slot. Only `AdvanceAxes` changes
 * those, so queries between two calls agree.
 */
#include "engine/input/devices/axes.h"

#include "engine/core/log.h"
#include "engine/core/slots.h"
#include "engine/input/devices/input.h"

namespace veltora {
namespace {

constexpr float kKeyAxisSpeed = 3;
constexpr float kMouseAxisScale = 0.1f;

struct KeyAxes {
  Vec2 value;
};

float AnyHeld(Key first, Key second) { return Input().IsHeld(first) || Input().IsHeld(second) ? 1 : 0; }

/// An arrow, or the letter in its place in a row of four that lies as the arrows do on any layout.
float Way(Key arrow, Key place) {
  // Typing counts as letting go, so the axes ease back to 0 meanwhile.
  return !Input().IsTyping() && (Input().IsHeld(arrow) || Input().IsHeldAt(place)) ? 1 : 0;
}

float Ease(float value, float target, float seconds) {
  // A reversal starts from 0 rather than unwinding first: 0.6 with target -1 over 0.1 seconds
  // gives -0.3. A target of 0 makes the product 0, so a release still eases out.
  const bool reverses = value * target < 0;
  return MoveTowards(reverses ? 0 : value, target, kKeyAxisSpeed * seconds);
}

}  // namespace

void AdvanceAxes(float seconds) {
  Vec2& value = Slot<KeyAxes>().value;
  // Opposite keys held together cancel to a target of 0.
  value.x = Ease(value.x, Way(Key::RightArrow, Key::D) - Way(Key::LeftArrow, Key::A), seconds);
  value.y = Ease(value.y, Way(Key::UpArrow, Key::W) - Way(Key::DownArrow, Key::S), seconds);
}

float InputAxis(std::string_view name) {
  const InputState& input = Input();
  if (name == "Horizontal") return Slot<KeyAxes>().value.x;
  if (name == "Vertical") return Slot<KeyAxes>().value.y;
  if (name == "Mouse X") return input.MouseDelta().x * kMouseAxisScale;
  if (name == "Mouse Y") return input.MouseDelta().y * kMouseAxisScale;
  if (name == "Mouse ScrollWheel") return input.Wheel().y * kMouseAxisScale;
  if (name == "Fire1") return input.IsHeld(MouseButton::Left);
  if (name == "Fire2") return input.IsHeld(MouseButton::Right);
  if (name == "Fire3") return input.IsHeld(MouseButton::Middle);
  if (name == "Jump") return input.IsHeld(Key::Space);
  if (name == "Submit") return AnyHeld(Key::Enter, Key::KeypadEnter);
  if (name == "Cancel") return input.IsHeld(Key::Escape);
  throw Error("There is no input axis named \"{}\"", name);
}

}  // namespace veltora
