#include "kit/dispatch/keyboad_press_behaviour.h"

#include "engine/core/type_builder.h"
#include "engine/input/devices/input.h"

namespace veltora {

void KeyboadPressBehaviour::KeyboadPressItem::Describe(TypeBuilder<KeyboadPressItem>& type) {
  type.Fields(FIELD(_state), FIELD(keys), FIELD(checkFramePress), FIELD(onKeysPressed), FIELD(onKeysPressEvent),
              FIELD(onKeysReleaseEvent));
}

void KeyboadPressBehaviour::KeyboadPressItem::SetState(bool pressed) {
  if (std::exchange(_state, pressed) == pressed) return;
  (pressed ? onKeysPressEvent : onKeysReleaseEvent).Raise();
  onKeysPressed.Raise(pressed);
}

void KeyboadPressBehaviour::KeyboadPressItem::UpdateState() {
  const bool held = std::ranges::all_of(keys, [](Key key) { return Input().IsHeld(key); });
  const bool fresh = std::ranges::any_of(keys, [](Key key) { return Input().WentDown(key); });
  SetState(held && (fresh || !checkFramePress));
}

void KeyboadPressBehaviour::Describe(TypeBuilder<KeyboadPressBehaviour>& type) { type.Fields(FIELD(keyItems)); }

void KeyboadPressBehaviour::OnFrame() {
  for (KeyboadPressItem& item : keyItems) item.UpdateState();
}

}  // namespace veltora
