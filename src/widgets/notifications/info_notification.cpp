#include "widgets/notifications/info_notification.h"

#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/scene/instantiate.h"
#include "engine/text/numbers.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/slider.h"
#include "widgets/tweens/ui_alpha_fade.h"

namespace veltora {
namespace {

struct EnabledToasts {
  std::vector<Ref<InfoNotifItem>> items;
};

}  // namespace

void InfoNotifItem::Describe(TypeBuilder<InfoNotifItem>& type) {
  type.Fields(FIELD(fadeTime), FIELD(m_Text), FIELD(m_TM_Text), FIELD(m_Progressbar), FIELD(m_ProgressbarText),
              FIELD(m_TM_ProgressbarText), FIELD(m_Canvas));
  type.Properties(PROPERTY(Text), PROPERTY(Progress), PROPERTY(Visible));
  type.Operations(OPERATION(Hide), OPERATION(HideNow));
}

const std::vector<Ref<InfoNotifItem>>& InfoNotifItem::ItemList() { return Slot<EnabledToasts>().items; }

void InfoNotifItem::OnEnabled() { Slot<EnabledToasts>().items.emplace_back(this); }

void InfoNotifItem::OnDisabled() { std::erase(Slot<EnabledToasts>().items, Ref<InfoNotifItem>(this)); }

void InfoNotifItem::Init(const std::string& text, bool autoTextNoticationHide, float autoTextNoticationHideDelay) {
  if (std::exchange(isInit_, true)) return;
  SetText(text);
  SetProgress(0);
  m_Canvas->SetAlpha(0);
  if (autoTextNoticationHide) InvokeAfter(autoTextNoticationHideDelay, [this] { Hide(); });
  SetVisible(true);
}

float InfoNotifItem::Progress() const { return m_Progressbar ? m_Progressbar->Value() : 0; }

void InfoNotifItem::SetProgress(float progress) {
  if (!m_Progressbar || progress == m_Progressbar->Value()) return;
  m_Progressbar->SetValue(progress);
  LabelPair{m_ProgressbarText, m_TM_ProgressbarText}.SetText(FormatNumber(m_Progressbar->Value(), "P0"));
}

void InfoNotifItem::SetVisible(bool visible) {
  if (std::exchange(visible_, visible) == visible || !m_Canvas) return;
  UiAlphaFade::FadeGroup(m_Canvas, visible ? 1 : 0, fadeTime, [self = Ref<InfoNotifItem>(this)] {
    if (self && !self->visible_) self->HideNow();
  });
}

void InfoNotificationSingleton::Describe(TypeBuilder<InfoNotificationSingleton>& type) {
  type.Base<SingletonBase>();
  type.Fields(FIELD(canvasGameobject), FIELD(parentLayoutGroup), FIELD(spawnTransform), FIELD(TextNotification),
              FIELD(ProgressbarNotification), FIELD(WaitNotification));
}

Ref<InfoNotifItem> InfoNotificationSingleton::ShowNotication(const std::string& text, NotificationType nType,
                                                             bool autoTextNoticationHide,
                                                             float autoTextNoticationHideDelay) {
  const Ref<InfoNotificationSingleton> service = Instance();
  if (!service) return nullptr;
  return service->ShowNoticationFunction(text, nType, autoTextNoticationHide, autoTextNoticationHideDelay);
}

Ref<InfoNotifItem> InfoNotificationSingleton::ShowNoticationFunction(const std::string& text, NotificationType nType,
                                                                     bool autoHide, float delay) {
  const Ref<SceneObject> original = TemplateFor(nType);
  if (!canvasGameobject || !parentLayoutGroup || !spawnTransform || !original) {
    LogError("The notification \"{}\" cannot be shown: the notification service has no controls", text);
    return nullptr;
  }
  canvasGameobject->SetActive(true);
  parentLayoutGroup->SetActive(true);

  const Ref<SceneObject> toast = Instantiate(original, parentLayoutGroup);
  toast->SetPosition(spawnTransform->Owner().Position());
  toast->Get<Rectangle>()->SetSizeDelta(spawnTransform->SizeDelta());
  toast->SetLocalScale(Vec3(1));
  const Ref<InfoNotifItem> item = toast->Get<InfoNotifItem>();
  item->Init(text, autoHide && nType == NotificationType::TextNotification, delay);
  return item;
}

Ref<SceneObject> InfoNotificationSingleton::TemplateFor(NotificationType nType) const {
  switch (nType) {
    case NotificationType::TextNotification:
      return TextNotification;
    case NotificationType::ProgressbarNotification:
      return ProgressbarNotification;
    case NotificationType::WaitNotification:
      return WaitNotification;
  }
  throw Error("There is no notification type {}", static_cast<int>(nType));
}

void InfoNotificationSingleton::OnFrame() {
  if (canvasGameobject && canvasGameobject->IsActiveInHierarchy() && InfoNotifItem::ItemList().empty()) {
    canvasGameobject->SetActive(false);
  }
}

}  // namespace veltora
