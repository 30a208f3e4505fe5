#include "shell/catalogue/messages.h"

#include "engine/core/slots.h"
#include "engine/system/preferences.h"
#include "engine/text/localization/localization.h"
#include "engine/text/strings.h"
#include "kit/plugins/web_link.h"
#include "kit/services/helpers.h"
#include "shell/catalogue/model/catalogue_state.h"

namespace veltora::CatalogueMessages {
namespace {

constexpr float kToastSeconds = 5;

/// Holds the subscription that tells of unopened links, for as long as the application runs.
struct UnopenedLinkToasts final : Object {};

/// Likewise for preferences that could not be saved, and whether the person has been told.
struct UnsavedPreferenceToasts final : Object {
  bool told = false;
};

/// The notifications about the person signed in that may still show, and the sign-outs that take them away.
struct SignedInToasts final : Object {
  std::vector<Ref<InfoNotifItem>> shown;
  bool followsSignOuts = false;
};

}  // namespace

void Tell(const std::string& title, const std::string& text) {
  InfoDialogSingleton::ShowDialog(title, text, {}, {Translate("OK")});
}

void TellError(const std::string& text) { Tell(Translate("ERROR"), text); }

InfoDialogHandle Confirm(const std::string& title, const std::string& text, const std::string& no,
                         const std::string& yes, std::function<void()> onYes) {
  if (!InfoDialogSingleton::Instance()) {
    onYes();
    return nullptr;
  }
  const auto onAnswer = [yes, onYes = std::move(onYes)](const std::string& answer) {
    if (answer == yes) onYes();
  };
  return InfoDialogSingleton::ShowDialog(title, text, onAnswer, {no, yes}, InfoDialogAction::Destructive);
}

Ref<InfoNotifItem> Toast(const std::string& text) {
  return InfoNotificationSingleton::ShowNotication(text, NotificationType::TextNotification, true, kToastSeconds);
}

Ref<InfoNotifItem> ToastWhileSignedIn(const std::string& text) {
  SignedInToasts& toasts = Slot<SignedInToasts>();
  if (!std::exchange(toasts.followsSignOuts, true)) {
    SignedOut().Add(&toasts, [&toasts] {
      for (const Ref<InfoNotifItem>& toast : std::exchange(toasts.shown, {})) {
        if (toast) toast->HideNow();
      }
    });
  }
  std::erase_if(toasts.shown, [](const Ref<InfoNotifItem>& toast) { return !toast; });
  Ref<InfoNotifItem> toast = Toast(text);
  if (toast) toasts.shown.push_back(toast);
  return toast;
}

void ToastUnopenedLinks() {
  UnopenedLinks().Add(&Slot<UnopenedLinkToasts>(), [] { Toast(Translate("CANNOT_OPEN")); });
}

void ToastUnsavedPreferences() {
  UnsavedPreferenceToasts& toasts = Slot<UnsavedPreferenceToasts>();
  Preferences::SaveFailures().Add(&toasts, [&toasts] {
    if (!toasts.told) toasts.told = Toast(Translate("SETTINGS_NOT_SAVED")) != nullptr;
  });
}

Activity::Activity(std::function<std::string()> text, NotificationType type)
    : notification_(
          InfoNotificationSingleton::ShowNotication(text ? text() : std::string(), type, true, kToastSeconds)) {
  if (!notification_ || !text) return;
  Localization().onLanguageChanged.Add(notification_.Get(), [shown = notification_, text = std::move(text)] {
    if (shown) shown->SetText(text());
  });
}

Activity::~Activity() {
  if (notification_) Guarded(nullptr, [this] { notification_->Hide(); });
}

void Activity::SetProgress(float progress) const {
  if (notification_) notification_->SetProgress(progress);
}

}  // namespace veltora::CatalogueMessages
