#pragma once

#include "engine/core/event_hook.h"
#include "engine/core/function_ref.h"
#include "engine/input/devices/key.h"
#include "engine/scene/component.h"

namespace veltora {

/// Raises hooks as authored key combinations are pressed and released.
class KeyboadPressBehaviour final : public Component {
 public:
  struct KeyboadPressItem {
    bool _state = false;
    std::vector<Key> keys;
    bool checkFramePress = true;  ///< Pressed only for the frame in which the last key goes down.
    EventHook<bool> onKeysPressed;
    EventHook<> onKeysPressEvent, onKeysReleaseEvent;

    bool State() const { return _state; }
    void SetState(bool pressed) {
      SetState(pressed, [] { return true; });
    }
    void UpdateState() { SetState(IsPressed()); }
    /// Raises the second hook only while `stillThere` says that the item is. Returns whether it still is.
    bool SetState(bool pressed, FunctionRef<bool()> stillThere);
    bool IsPressed() const;

    static void Describe(TypeBuilder<KeyboadPressItem>& type);
  };

  std::vector<KeyboadPressItem> keyItems;

  static void Describe(TypeBuilder<KeyboadPressBehaviour>& type);

 private:
  void OnFrame() override;
};

}  // namespace veltora
