/*
 * Constructing the loop hooks it into the application's input phase; axes advance by unscaled
 * time, before subscribers and gestures get their turn.
 */
#include "engine/input/input_loop.h"

#include "engine/core/clock.h"
#include "engine/input/devices/axes.h"
#include "engine/input/devices/input.h"
#include "engine/input/pointers/gesture_recognizer.h"
#include "engine/scene/application.h"

namespace veltora {

InputLoop::InputLoop() { App().At(Phase::Input).Add(this, &InputLoop::Advance); }

void InputLoop::Advance() {
  Input().Advance();
  AdvanceAxes(Clock().UnscaledDelta());
  onDevicesRead.Raise();
  Recognizer().Advance();
}

}  // namespace veltora
