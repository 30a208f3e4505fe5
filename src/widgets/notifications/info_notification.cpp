#include "widgets/notifications/info_notification.h"

#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/scene/instantiate.h"
#include "engine/text/numbers.h"
#include "engine/ui/canvas/canvas.h"
#include "engine/ui/canvas/canvas_contents.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/layout/layout.h"
#include "widgets/tweens/ui_alpha_fade.h"

namespace veltora {
namespace {

struct EnabledToasts {
  std::vector<Ref<InfoNotifItem>> items;
};

/// Where the rectangle stands on its canvas; none without a rectangle.
std::optional<Rect> Place(const SceneObject* object) {
  const Rectangle* rectangle = object ? Rectangle::Of(*object) : nullptr;
  if (!rectangle) return std::nullopt;
  const std::array<Vec3, 4> corners = rectangle->WorldCorners();
  return Rect::FromCorners(Vec2(corners[0]), Vec2(corners[2]));
}

/// What the canvases drawn after `own` hide of the screen, as a dialog's card does: the boxes of their graphics that
/// are near enough opaque. A veil that only dims hides nothing, nor does what stands within a mask, whose own graphic
/// counts where it hides.
std::vector<Rect> HiddenAbove(const Canvas* own) {
  std::vector<Rect> hidden;
  if (!own) return hidden;
  constexpr float kHides = 0.75f;
  bool above = false;
  for (const Ref<Canvas>& canvas : Canvas::AllSorted()) {
    if (!std::exchange(above, above || canvas.Get() == own)) continue;
    if (canvas->ActualMode() != Canvas::Mode::Overlay) continue;
    for (const PlacedGraphic& placed : ContentsOf(*canvas)) {
      if (placed.role != PlacedGraphic::Role::Draw || placed.isHidden || placed.clip) continue;
      const Graphic& graphic = *placed.graphic;
      if (placed.opacity * graphic.GetColor().a * graphic.Tint().a < kHides) continue;
      if (const std::optional<Rect> box = Place(&graphic.Owner()); box && box->HasArea()) hidden.push_back(*box);
    }
  }
  return hidden;
}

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
  if (autoTextNoticationHide) autoHideDelay_ = autoTextNoticationHideDelay;
  Appear();
}

void InfoNotifItem::Appear() {
  waiting_ = false;
  Owner().SetActive(true);
  if (autoHideDelay_) autoHide_ = InvokeAfter(*autoHideDelay_, [this] { Hide(); });
  SetVisible(true);
}

void InfoNotifItem::Wait() {
  waiting_ = true;
  visible_ = false;
  autoHide_.Stop();
  // It fades in from nothing when its turn comes.
  if (m_Canvas) {
    if (const Ref<UiAlphaFade> fade = m_Canvas->Get<UiAlphaFade>()) fade->Cancel();
    m_Canvas->SetAlpha(0);
  }
  Owner().SetActive(false);
}

float InfoNotifItem::Progress() const { return m_Progressbar ? m_Progressbar->Value() : 0; }

void InfoNotifItem::SetProgress(float progress) {
  if (!m_Progressbar || progress == m_Progressbar->Value()) return;
  m_Progressbar->SetValue(progress);
  LabelPair{m_ProgressbarText, m_TM_ProgressbarText}.SetText(FormatNumber(m_Progressbar->Value(), "P0"));
}

void InfoNotifItem::SetVisible(bool visible) {
  if (waiting_) {
    if (!visible) HideNow();  // Withdrawn before anyone saw it.
    return;
  }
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
  // Before it is ever drawn: one that would push the stack out of its room waits, and so does any that comes after
  // one that waits.
  if (!waiting_.empty() || Crowded()) {
    item->Wait();
    waiting_.push_back(item);
  }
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

std::vector<Ref<InfoNotifItem>> InfoNotificationSingleton::Shown() const {
  std::vector<Ref<InfoNotifItem>> shown;
  if (!parentLayoutGroup) return shown;
  for (const Ref<SceneObject>& child : parentLayoutGroup->Children()) {
    const Ref<InfoNotifItem> toast = child->Get<InfoNotifItem>();
    if (toast && !toast->IsWaiting() && child->IsActiveSelf() && !child->IsDestructionPending()) shown.push_back(toast);
  }
  return shown;
}

std::optional<Rect> InfoNotificationSingleton::Room() const {
  std::optional<Rect> room = Place(canvasGameobject.Get());
  if (const std::optional<Rect> parent = Place(parentLayoutGroup ? parentLayoutGroup->ParentOrNull() : nullptr)) {
    room = room ? room->Intersection(*parent) : *parent;
  }
  return room;
}

bool InfoNotificationSingleton::StackFits() const {
  const std::optional<Rect> stack = Place(parentLayoutGroup.Get());
  const std::optional<Rect> room = Room();
  if (!stack || !room) return true;
  constexpr float kTolerance = 0.5f;
  return stack->x >= room->x - kTolerance && stack->y >= room->y - kTolerance &&
         stack->Max().x <= room->Max().x + kTolerance && stack->Max().y <= room->Max().y + kTolerance;
}

std::vector<Rect> InfoNotificationSingleton::Hidden() const {
  return HiddenAbove(canvasGameobject ? canvasGameobject->Get<Canvas>().Get() : nullptr);
}

bool InfoNotificationSingleton::Covered() const {
  const std::optional<Rect> stack = Place(parentLayoutGroup.Get());
  if (!stack || !stack->HasArea()) return false;
  return std::ranges::any_of(Hidden(), [&](const Rect& box) { return box.Intersection(*stack).HasArea(); });
}

bool InfoNotificationSingleton::Crowded() const {
  const size_t shown = Shown().size();
  if (shown == 0) return false;
  UpdateLayout();
  return (shown > 1 && !StackFits()) || Covered();
}

void InfoNotificationSingleton::LetWaitingThrough() {
  std::erase_if(waiting_,
                [](const Ref<InfoNotifItem>& toast) { return !toast || toast->Owner().IsDestructionPending(); });
  if (waiting_.empty()) {
    triedIn_.reset();
    return;
  }
  const auto look = [&] {
    return Look{Place(parentLayoutGroup.Get()).value_or(Rect{}), Room().value_or(Rect{}), Hidden()};
  };
  // Trying costs a layout; it is worth it only once the stack, its room or what hides it has changed.
  if (triedIn_ && *triedIn_ == look()) return;
  while (!waiting_.empty()) {
    const Ref<InfoNotifItem> next = waiting_.front();
    next->Appear();
    if (Crowded()) {
      next->Wait();
      UpdateLayout();
      triedIn_ = look();
      return;
    }
    waiting_.pop_front();
  }
  triedIn_.reset();
}

void InfoNotificationSingleton::OnFrame() {
  if (parentLayoutGroup && canvasGameobject && canvasGameobject->IsActiveInHierarchy()) {
    // Less room than before, as when the screen turns, or a toast given a longer text: the newest go back to wait,
    // their time on screen to come. The layout is brought up to date first, or the screen would show it for a frame.
    while (Crowded()) {
      const Ref<InfoNotifItem> newest = Shown().back();
      if (!newest->Visible()) {
        // On its way out already. Its object goes only at the end of the frame, and the stack must let it go now.
        newest->Owner().SetActive(false);
        newest->HideNow();
      } else {
        newest->Wait();
        waiting_.push_front(newest);
      }
    }
    LetWaitingThrough();
  }
  if (canvasGameobject && canvasGameobject->IsActiveInHierarchy() && InfoNotifItem::ItemList().empty() &&
      waiting_.empty()) {
    canvasGameobject->SetActive(false);
  }
}

}  // namespace veltora
