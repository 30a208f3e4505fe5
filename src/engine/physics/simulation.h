#pragma once

namespace veltora {

/// Whether the physics simulation steps by itself with the frame loop: `Slot<PhysicsSimulation>()`. A scene-set load
/// pauses it while scenes come and go. The stepping of the simulation, once this layer has one, is to honour it.
struct PhysicsSimulation {
  bool autoSimulation = true;
};

}  // namespace veltora
