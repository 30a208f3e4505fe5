#pragma once

#include "engine/core/signal.h"

namespace veltora {

/// The input phase of each frame: the devices are read, then the interface has its turn, then the gestures.
/// It runs from the first use of `Slot<InputLoop>()` on.
class InputLoop final : public Object {
 public:
  Signal<> onDevicesRead;

  InputLoop();

 private:
  void Advance();
};

}  // namespace veltora
