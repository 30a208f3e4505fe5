#pragma once

#include <deque>
#include <optional>

#include "engine/core/geometry.h"
#include "kit/services/singleton_template.h"
#include "widgets/text/label_pair.h"

namespace veltora {

class CanvasGroup;
class Rectangle;
class Slider;

enum class NotificationType { TextNotification, ProgressbarNotification, WaitNotification };

/// One toast. It destroys its object once it has faded out, so test a kept `Ref` before each use. While the service
/// holds it back for want of room it waits inactive, taking new texts and progress meanwhile; it fades in, and its
/// delay before hiding by itself starts, when its turn comes. Hiding it before then withdraws it unseen.
class InfoNotifItem final : public Component {
 public:
  float fadeTime = 0.25f;
  Ref<Label> m_Text;
  Ref<RichLabel> m_TM_Text;
  Ref<Slider> m_Progressbar;
  Ref<Label> m_ProgressbarText;
  Ref<RichLabel> m_TM_ProgressbarText;
  Ref<CanvasGroup> m_Canvas;  ///< The only part that must be there.

  /// Fades it in. Only the first call counts.
  void Init(const std::string& text, bool autoTextNoticationHide, float autoTextNoticationHideDelay);

  std::string Text() const { return LabelPair{m_Text, m_TM_Text}.Text(); }
  void SetText(const std::string& text) { LabelPair{m_Text, m_TM_Text}.SetText(text); }
  /// 0 without a progress bar.
  float Progress() const;
  void SetProgress(float progress);
  /// Making it visible again during its fade-out keeps it.
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  void Hide() { SetVisible(false); }
  void HideNow() { Owner().Destroy(); }

  /// The enabled toasts, oldest first.
  static const std::vector<Ref<InfoNotifItem>>& ItemList();

  static void Describe(TypeBuilder<InfoNotifItem>& type);

 private:
  friend class InfoNotificationSingleton;

  void OnEnabled() override;
  void OnDisabled() override;
  bool IsWaiting() const { return waiting_; }
  void Appear();
  void Wait();

  bool visible_ = false;
  bool isInit_ = false;
  bool waiting_ = false;
  std::optional<float> autoHideDelay_;
  RoutineHandle autoHide_;
};

/// Makes toasts from three templates, and keeps its canvas active only while there are any. The stack of toasts stays
/// within the rectangle of the container's parent and within the root's: a toast that would stand out of them waits
/// until older ones have gone, and should the room shrink, as when the screen turns, the newest go back to wait. A
/// toast alone in the stack is shown unless something drawn above the toasts, as a dialog's card, hides it: a toast
/// that such a card would hide waits, as does any after it, until the card has gone, and one that a card comes to hide
/// goes back to wait.
class InfoNotificationSingleton final : public SingletonTemplate<InfoNotificationSingleton> {
 public:
  Ref<SceneObject> canvasGameobject;
  Ref<SceneObject> parentLayoutGroup;
  Ref<Rectangle> spawnTransform;  ///< Gives a new toast its position and size.
  Ref<SceneObject> TextNotification;
  Ref<SceneObject> ProgressbarNotification;
  Ref<SceneObject> WaitNotification;

  /// Only text toasts hide by themselves. Gives none when there is no service, or (with an error line) when it has no
  /// controls. Throws for an unknown type.
  static Ref<InfoNotifItem> ShowNotication(const std::string& text,
                                           NotificationType nType = NotificationType::TextNotification,
                                           bool autoTextNoticationHide = true, float autoTextNoticationHideDelay = 5);

  static void Describe(TypeBuilder<InfoNotificationSingleton>& type);

 private:
  void OnFrame() override;

  Ref<InfoNotifItem> ShowNoticationFunction(const std::string& text, NotificationType nType, bool autoHide,
                                            float delay);
  Ref<SceneObject> TemplateFor(NotificationType nType) const;
  /// The toasts in the stack that are not waiting, oldest first.
  std::vector<Ref<InfoNotifItem>> Shown() const;
  /// The rectangle of the container's parent within the root's, on their canvas.
  std::optional<Rect> Room() const;
  /// Whether the stack, as it was last laid out, stands within its room.
  bool StackFits() const;
  /// What the canvases drawn above the toasts hide of the screen, on the toasts' canvas.
  std::vector<Rect> Hidden() const;
  /// Whether the stack, as it was last laid out, stands under something that hides it.
  bool Covered() const;
  /// Lays the stack out now: whether it stands out of its room with more than one toast, or under what hides it.
  bool Crowded() const;
  void LetWaitingThrough();

  std::deque<Ref<InfoNotifItem>> waiting_;  ///< Oldest first.
  struct Look {
    Rect stack, room;
    std::vector<Rect> hidden;
    bool operator==(const Look&) const = default;
  };
  /// The stack, its room and what hid it when the first waiting toast last found no room.
  std::optional<Look> triedIn_;
};

}  // namespace veltora
