#pragma once

#include "engine/scene/component.h"

namespace veltora {

class Button;

/// A key answers one dialog only: the one that took it marks the frame, and the others leave that frame's key alone.
bool WasDialogKeyTaken();
void TakeDialogKey();

/// The keys of a dialog, as on any desktop: Enter presses its main button, the first of `mainButtons` that could be
/// pressed now, and Escape its closing one, or raises `onEscape` when it has none. Only the dialog opened last answers,
/// and none while a message dialog is asking; a key that the selected control took is left to it, save Enter that
/// finishes a one-line field. A dialog `onTop`, such as a panel that covers the whole screen while a scene loads,
/// stays the one that answers while it is open, however many dialogs open below it in the meantime. Once it closes,
/// the control that had the keyboard before it opened has it again, unless another outside it has taken it meanwhile.
/// One opened from a control that the keyboard had gives the keyboard to its own first control, shown, as soon as that
/// shows, unless the pointer has chosen something or a control within it has the keyboard already.
class DialogKeys final : public Component {
 public:
  std::vector<Ref<Button>> mainButtons;
  Ref<Button> closeButton;
  EventHook<> onEscape;
  bool onTop = false;

  static void Describe(TypeBuilder<DialogKeys>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

  Ref<SceneObject> focusBefore_;
  bool focusByKeyboard_ = false;
  bool keyboardToFirst_ = false;
  /// The selections made by the time it last looked, its own attempts included.
  unsigned choicesSeen_ = 0;
};

}  // namespace veltora
