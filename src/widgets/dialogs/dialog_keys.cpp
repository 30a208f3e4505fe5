#include "widgets/dialogs/dialog_keys.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/slots.h"
#include "engine/core/type_builder.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/events/selection.h"
#include "widgets/dialogs/info_dialog.h"

namespace veltora {
namespace {

/// The enabled dialogs, the one opened last at the end.
struct OpenDialogs {
  std::vector<Ref<DialogKeys>> list;
  std::int64_t answeredFrame = -1;
};

bool Pressed(Key key) { return Input().WentDown(key) && !Selection().WasTaken(key) && !WasDialogKeyTaken(); }

/// Enter in a one-line field finishes the field and then goes on to the dialog, as in any desktop form; Enter on a
/// field that is not being edited starts editing it, and stays with it.
bool EnterPressed() {
  for (const Key key : {Key::Enter, Key::KeypadEnter}) {
    if (!Input().WentDown(key) || WasDialogKeyTaken()) continue;
    if (!Selection().WasTaken(key)) return true;
    const Ref<SceneObject>& selected = Selection().Selected();
    const Ref<InputFieldBase> field = selected ? selected->Get<InputFieldBase>() : nullptr;
    if (field && !field->multiLine && !field->IsEditing()) return true;
  }
  return false;
}

/// Presses a button that a person could press now.
bool Press(const Ref<Button>& button) {
  if (!button || !button->IsActiveAndEnabled() || !button->IsInteractable()) return false;
  TakeDialogKey();
  button->OnSubmit();
  return true;
}

}  // namespace

bool WasDialogKeyTaken() { return Slot<OpenDialogs>().answeredFrame == Clock().Frame(); }

void TakeDialogKey() { Slot<OpenDialogs>().answeredFrame = Clock().Frame(); }

void DialogKeys::Describe(TypeBuilder<DialogKeys>& type) {
  type.Fields(FIELD(mainButtons), FIELD(closeButton), FIELD(onEscape), FIELD(onTop));
}

void DialogKeys::OnEnabled() {
  // A control that opened it and went away as it opened, as a button of a card that the dialog closes, had it.
  const Ref<SceneObject>& selected = Selection().Selected() ? Selection().Selected() : Selection().LastLost();
  focusBefore_ = selected && !selected->IsWithin(Owner()) ? selected : nullptr;
  focusByKeyboard_ = Selection().Selected() ? Selection().WasMadeByKeyboard() : focusBefore_ != nullptr;
  keyboardToFirst_ = focusBefore_ && focusByKeyboard_;
  choicesSeen_ = Selection().Choices();
  std::vector<Ref<DialogKeys>>& open = Slot<OpenDialogs>().list;
  std::erase(open, Ref<DialogKeys>(this));
  // A dialog opened while one on top is open goes below it, and answers once that one has closed.
  const auto below =
      onTop ? open.end()
            : std::ranges::find_if(open, [](const Ref<DialogKeys>& dialog) { return dialog && dialog->onTop; });
  open.emplace(below, this);
}

void DialogKeys::OnDisabled() {
  std::erase(Slot<OpenDialogs>().list, Ref<DialogKeys>(this));
  const Ref<SceneObject> before = std::exchange(focusBefore_, nullptr);
  const Ref<SceneObject>& selected = Selection().Selected();
  if (selected && selected->IsActiveInHierarchy() && !selected->IsWithin(Owner())) return;
  // It may come back only after the dialog, as the bar that a full-screen view hid.
  if (before) Selection().GiveBack(before, focusByKeyboard_);
}

void DialogKeys::OnFrame() {
  std::vector<Ref<DialogKeys>>& open = Slot<OpenDialogs>().list;
  std::erase(open, nullptr);
  if (open.empty() || open.back() != this || InfoDialogSingleton::IsAsking()) return;
  if (EnterPressed()) {
    std::ranges::any_of(mainButtons, Press);
  } else if (Pressed(Key::Escape) && !Press(closeButton)) {
    TakeDialogKey();
    onEscape.Raise();
  }
  // After the keys, which the Enter that opened it must not reach again through a field of its own.
  if (keyboardToFirst_ && IsActiveAndEnabled()) {
    const Ref<SceneObject>& selected = Selection().Selected();
    // Its controls are not there for the keyboard until the dialog starts to show. One that waits, below another
    // dialog or for a control that is hidden, must not later take the keyboard from one chosen meanwhile.
    const bool chosen = Selection().Choices() != choicesSeen_ ||
                        (selected && (!Selection().WasMadeByKeyboard() || selected->IsWithin(Owner())));
    keyboardToFirst_ = !chosen && !Selection().SelectFirstWithin(Owner());
    choicesSeen_ = Selection().Choices();
  }
}

}  // namespace veltora
