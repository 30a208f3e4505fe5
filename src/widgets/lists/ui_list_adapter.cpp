#include "widgets/lists/ui_list_adapter.h"

#include "engine/core/type_builder.h"
#include "engine/scene/instantiate.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/controls/scroll_view.h"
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
  scroll->SetNormalizedPosition({fromUpperLeft.x, 1 - fromUpperLeft.y});
}

void UiListAdapter::ClearList() {
  ++clearings_;
  StopRoutines();
  for (const Ref<SceneObject>& row : std::exchange(rows_, {})) {
    if (row) row->Destroy();
  }
}

Routine UiListAdapter::Fill(std::size_t count, Ref<SceneObject> rowTemplate, RowFiller fillRow, Action onFinished) {
  const bool isStepped = useCoroutine;
  const unsigned clearingsAtStart = clearings_;
  Ref<InfoNotifItem> toast;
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
    fillRow(index, AddRow(rowTemplate));
    // The callback may have cleared the list, and a routine that does not wait cannot be stopped from outside.
    if (clearings_ != clearingsAtStart) co_return;
    if (!isStepped) continue;
    if (toast) toast->SetProgress(static_cast<float>(index + 1) / static_cast<float>(count));
    co_await Seconds(std::max(delayInstanciate, 0.f));
  }

  if (isStepped) {
    hideToast();
    co_await NextFrame();
  } else {
    SetDefaultAlignment();
  }
  if (onFinished) onFinished();
  if (const Action action = onPopulatefinished) action();
}

Ref<SceneObject> UiListAdapter::AddRow(const Ref<SceneObject>& rowTemplate) {
  if (!parentLayout) throw Error("The list has no parentLayout");
  const Ref<SceneObject> row = Instantiate(rowTemplate, parentLayout);
  rows_.push_back(row);
  if (spawnTransform) row->SetPosition(spawnTransform->Position());
  row->SetLocalScale(Vec3(1));
  return row;
}

}  // namespace veltora
