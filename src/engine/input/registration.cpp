/*
 * Adds the touch layers and gestures to the type registry, then touches the loop's slot, whose
 * first use creates it and starts the input phase.
 */
#include "engine/input/registration.h"

#include "engine/core/type_registry.h"
#include "engine/input/gestures/press_gestures.h"
#include "engine/input/gestures/transform_gestures.h"
#include "engine/input/input_loop.h"
#include "engine/input/pointers/touch_layers.h"

namespace veltora {

void RegisterInput(TypeRegistry& types) {
  types.Add<InterfaceTouchLayer, CameraTouchLayer, FullScreenTouchLayer>();
  types.Add<TransformGesture, ScreenTransformGesture, TapGesture, LongPressGesture>();
  Slot<InputLoop>();
}

}  // namespace veltora
