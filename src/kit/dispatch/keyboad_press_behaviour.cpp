#include "kit/dispatch/keyboad_press_behaviour.h"

#include "engine/core/type_builder.h"
#include "engine/input/devices/input.h"
#include "engine/ui/events/selection.h"
#include "kit/dispatch/unchanged_list.h"

namespace veltora {

void KeyboadPressBehaviour::KeyboadPressItem::Describe(TypeBuilder<KeyboadPressItem>& type) {
  type.Fields(FIELD(_state), FIELD(keys), FIELD(checkFramePress), FIELD(onKeysPressed), FIELD(onKeysPressEvent),
              FIELD(onKeysReleaseEvent));
}

bool KeyboadPressBehaviour::KeyboadPressItem::SetState(bool pressed, FunctionRef<bool()> stillThere) {
  if (std::exchange(_state, pressed) == pressed) return true;
  (pressed ? onKeysPressEvent : onKeysReleaseEvent).Raise();
  if (!stillThere()) return false;
  onKeysPressed.Raise(pressed);
  return stillThere();
}

bool KeyboadPressBehaviour::KeyboadPressItem::IsPressed() const {
  const bool held = std::ranges::all_of(keys, [](Key key) { return Input().IsHeld(key); });
  const bool fresh = std::ranges::any_of(keys, [](Key key) { return Input().WentDown(key); });
  // A key that the control with the keyboard used, as a field that moves its caret or types, is no shortcut; one held
  // stays the control's between its repeats.
  const bool taken = std::ranges::any_of(
      keys, [this](Key key) { return checkFramePress ? Selection().WasTaken(key) : Selection().IsHeldTaken(key); });
  return held && (fresh || !checkFramePress) && !taken;
}

void KeyboadPressBehaviour::Describe(TypeBuilder<KeyboadPressBehaviour>& type) { type.Fields(FIELD(keyItems)); }

void KeyboadPressBehaviour::OnFrame() {
  // A hook that changes the list, or switches the watch off, ends this frame's walk: the items that it did not reach
  // are brought up to date at the next frame that the watch sees.
  for (std::size_t i = 0; i < keyItems.size(); ++i) {
    const auto unchanged = Unchanged(keyItems);
    if (!keyItems[i].SetState(keyItems[i].IsPressed(), unchanged) || !IsActiveAndEnabled()) return;
  }
}

}  // namespace veltora
