/*
 * Fills a scrolling list by running one routine, `Fill`, over a row callback, either row by row
 * with waits or wholly within the call. `PopulateItems` notes whether the keyboard was on a row or
 * a key asked for the refill, clears the list, and then starts the fill with that answer. Rows
 * made here are kept in `rows_`, which is what clearing destroys. `clearings_` lets a fill notice
 * that its list was cleared under it.
 */
#include "widgets/lists/ui_list_adapter.h"

#include <algorithm>
#include <array>

#include "engine/core/type_builder.h"
#include "engine/scene/instantiate.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/events/selection.h"
#include "widgets/dialogs/dialog_keys.h"
#include "widgets/notifications/info_notification.h"

namespace veltora {

void UiListAdapter::Describe(TypeBuilder<UiListAdapter>& type) {
  type.Fields(FIELD(scroll), FIELD(parentLayout), FIELD(spawnTransform), FIELD(prefabs), FIELD(defaultAlignment),
              FIELD(restoreAlignmentOnEnable), FIELD(useCoroutine), FIELD(delayInstanciate), FIELD(showNotification),
              FIELD(notificationMessage));
  type.Operations(OPERATION(ClearList), OPERATION(SetAlignment), OPERATION(SetDefaultAlignment));
}

void UiListAdapter::OnEnabled() {
  if (restoreAlignmentOnEnable) SetDefaultAlignment();
}

void UiListAdapter::SetAlignment(Alignment alignment) {
  const Vec2 fromUpperLeft = AlignmentFractions(alignment);
  // The fractions count down from the top, the scroll position up from the bottom, so y is turned
  // over: the upper left corner, (0, 0), becomes (0, 1).
  scroll->SetNormalizedPosition({fromUpperLeft.x, 1 - fromUpperLeft.y});
}

void UiListAdapter::ClearList() {
  // Counted for the fill that is calling this from its own row callback: it compares the number
  // after each row and gives up.
  ++clearings_;
  keyboardToFirstRow_ = false;
  StopRoutines();
  // `rows_` is emptied before anything is destroyed, so code that runs during the destruction
  // finds an empty list and cannot disturb the loop.
  for (const Ref<SceneObject>& row : std::exchange(rows_, {})) {
    if (row) row->Destroy();
  }
}

Routine UiListAdapter::Fill(std::size_t count, Ref<SceneObject> rowTemplate, RowFiller fillRow, Action onFinished,
                            bool keyboardToFirstRow) {
  // Read once, so that changing `useCoroutine` during a fill cannot mix the two ways of running.
  const bool isStepped = useCoroutine;
  const unsigned clearingsAtStart = clearings_;
  const unsigned choicesAtStart = Selection().Choices();
  Ref<InfoNotifItem> toast;
  // Taking the toast out of its variable makes a second call harmless: the normal end hides it
  // early, and the exit guard covers a fill that is stopped or returns midway.
  const auto hideToast = [&] {
    if (toast) std::exchange(toast, nullptr)->Hide();
  };
  const OnExit hideToastIfStopped(hideToast);

  if (isStepped) {
    if (showNotification) {
      toast = InfoNotificationSingleton::ShowNotication(Translate(notificationMessage),
                                                        NotificationType::ProgressbarNotification);
    }
    co_await NextFrame();
  }
  SetDefaultAlignment();

  for (std::size_t index = 0; index < count; ++index) {
    const Ref<SceneObject> row = AddRow(rowTemplate);
    fillRow(index, row);
    // The callback may have cleared the list, and a routine that does not wait cannot be stopped from outside.
    if (clearings_ != clearingsAtStart) co_return;
    // Unless someone has chosen something since.
    if (index == 0 && keyboardToFirstRow && Selection().Choices() == choicesAtStart) {
      GiveKeyboardTo(*row);
    }
    if (!isStepped) continue;
    // The row just made counts as done: with 4 items the bar shows 0.25, 0.5, 0.75 and 1.
    if (toast) toast->SetProgress(static_cast<float>(index + 1) / static_cast<float>(count));
    co_await Seconds(std::max(delayInstanciate, 0.f));
  }

  if (isStepped) {
    hideToast();
    co_await NextFrame();
  } else {
    // The alignment set before the loop applied to a list without these rows, so it is set again
    // now that they exist.
    SetDefaultAlignment();
  }
  if (onFinished) onFinished();
  // Runs a copy, because the action may replace `onPopulatefinished` while it is running.
  if (const Action action = onPopulatefinished) action();
}

// Has to be asked before the list is cleared, while the rows that may hold the selection still
// exist.
bool UiListAdapter::KeyboardIsOnARow() const {
  const Ref<SceneObject>& selected = Selection().Selected();
  if (!selected || !Selection().WasMadeByKeyboard()) return false;
  return std::ranges::any_of(rows_, [&](const Ref<SceneObject>& row) { return row && selected->IsWithin(*row); });
}

bool UiListAdapter::AskedForByKey() const {
  const Ref<SceneObject>& selected = Selection().Selected();
  // Enter in a field that filters a list leaves the keyboard there.
  if (!selected || !Selection().WasMadeByKeyboard() || selected->Get<InputFieldBase>()) return false;
  // A dialog that the key opened, as the downloads' with its list, gives the keyboard to its own first control.
  const Ref<DialogKeys> dialog = Owner().GetInParents<DialogKeys>();
  if (dialog && !selected->IsWithin(dialog->Owner())) return false;
  return WasDialogKeyTaken() || std::ranges::any_of(std::array{Key::Enter, Key::KeypadEnter, Key::Space},
                                                    [](Key key) { return Selection().WasTaken(key); });
}

// Takes the first control that is a tab stop, active and interactable. If the row has none, the
// selection stays as it is.
void UiListAdapter::GiveKeyboardTo(const SceneObject& row) {
  // A row that fades in is not yet there for Tab, so its first control is chosen as it stands.
  for (const Ref<Selectable>& control : row.GetAllInChildren<Selectable>()) {
    if (!control->tabStop || !control->IsActiveAndEnabled() || !control->IsInteractable()) continue;
    Selection().Select(Ref<SceneObject>(&control->Owner()), true);
    return;
  }
}

Ref<SceneObject> UiListAdapter::AddRow(const Ref<SceneObject>& rowTemplate) {
  if (!parentLayout) throw Error("The list has no parentLayout");
  const Ref<SceneObject> row = Instantiate(rowTemplate, parentLayout);
  // Recorded before the row callback sees it, so that a clearing from within the callback destroys
  // this row too.
  rows_.push_back(row);
  if (spawnTransform) row->SetPosition(spawnTransform->Position());
  row->SetLocalScale(Vec3(1));
  return row;
}

}  // namespace veltora
