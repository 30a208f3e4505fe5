/*
 * Keeps the current gyroscope in a slot, filled with the sensorless base on first use.
 */
#include "engine/input/devices/gyroscope.h"

#include "engine/core/slots.h"

namespace veltora {

Gyroscope& DeviceGyroscope() {
  auto& installed = Slot<std::shared_ptr<Gyroscope>>();
  if (!installed) installed = std::make_shared<Gyroscope>();
  return *installed;
}

// After a null is installed, the next `DeviceGyroscope` call creates the base again.
void UseGyroscope(std::shared_ptr<Gyroscope> gyroscope) { Slot<std::shared_ptr<Gyroscope>>() = std::move(gyroscope); }

}  // namespace veltora
