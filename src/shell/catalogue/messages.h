#pragma once

#include "widgets/dialogs/info_dialog.h"
#include "widgets/notifications/info_notification.h"

namespace veltora {

/// How the catalogue and the login speak to the user. Texts are shown as they are given.
namespace CatalogueMessages {

/// A dialog with an "OK" button.
void Tell(const std::string& title, const std::string& text);
void TellError(const std::string& text);
/// Asks before something that cannot be undone, with the buttons `no` then `yes`, the latter marked as destructive,
/// and calls `onYes` if that is clicked. Without a dialog service it cannot ask, and calls `onYes` at once; it then
/// gives no dialog.
InfoDialogHandle Confirm(const std::string& title, const std::string& text, const std::string& no,
                         const std::string& yes, std::function<void()> onYes);
/// A notification that goes by itself; none without a notification service.
Ref<InfoNotifItem> Toast(const std::string& text);
/// The same, about the person who is signed in, such as a greeting: it goes when they sign out, before the next
/// person comes to the sign-in screen.
Ref<InfoNotifItem> ToastWhileSignedIn(const std::string& text);
/// From now on, each document, folder or page that the system could not open is told with a notification.
void ToastUnopenedLinks();
/// From now on, a change of the preferences that could not be saved is told with a notification, once in a run that
/// has shown it.
void ToastUnsavedPreferences();

/// A notification that is shown for as long as this object lives, however its routine ends. It may stay for long, as
/// a download's does, so its text is made again in each language chosen meanwhile.
class Activity {
 public:
  Activity(std::function<std::string()> text, NotificationType type);
  ~Activity();
  Activity(const Activity&) = delete;
  Activity& operator=(const Activity&) = delete;

  void SetProgress(float progress) const;

 private:
  Ref<InfoNotifItem> notification_;
};

}  // namespace CatalogueMessages
}  // namespace veltora
