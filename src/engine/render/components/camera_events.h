#pragma once

#include "engine/core/signal.h"

namespace veltora {

/// What concerns all cameras; in `Slot<CameraEvents>()`.
struct CameraEvents {
  /// Raised before any camera draws a picture, with that camera's culling mask.
  Signal<int> aboutToRender;
};

}  // namespace veltora
