#pragma once

#include "data/variables/references.h"
#include "engine/core/event_hook.h"
#include "engine/net/mail_message.h"
#include "engine/scene/component.h"
#include "engine/text/localization/localization.h"

namespace veltora {

class InfoNotifItem;
class MailDelivery;

/// Sends one mail through an SMTP server and shows how that went: a wait notification and a wheel while sending,
/// a done or an error page afterwards, and events. A subclass gives the addresses, the texts and the attachments,
/// and may add work around the send in the four hook routines.
///
/// One send at a time: asking again while one runs only says so. A send whose object goes inactive on its way is
/// still delivered; while it is, no other starts, and once the object is active again it waits for that send and
/// shows how it ended. After that, or after a send that ended in view, done or failed, the next one can start.
class AbstractMailSender : public Component {
 public:
  StringReference serverAdress;
  IntReference serverPort;
  StringReference login;
  StringReference password;  ///< A setting: none is built in.
  BooleanReference useSSL;
  IntReference timeout{100};  ///< Handed to the mail client, which never ends a send sooner than its own limit.
  Ref<SceneObject> sendWheel_Node;
  Ref<SceneObject> sendDone_PageNode;
  Ref<SceneObject> sendError_PageNode;
  bool showNotification = true;
  EventHook<> successEvent;
  EventHook<> errorEvent;
  LocalizedString sendingInProgress{"Send in progress, please wait"};
  LocalizedString sendingWaitNotification{"Envoie de l'email ..."};
  LocalizedString sendErrorNotification{"Send Mail error : {[ERROR]}"};  ///< "{[ERROR]}" stands for the error.
  LocalizedString sendDoneNotification{"Send Mail Done"};

  void SendEmail();
  /// From the start of a send until its outcome is shown, or, while the object is inactive, until it arrives.
  bool IsSending() const;

  static void Describe(TypeBuilder<AbstractMailSender>& type);

 protected:
  void OnEnabled() override;

  virtual std::string GetEmailFrom() = 0;
  virtual std::vector<std::string> GetEmailRecipient() = 0;
  virtual std::vector<std::string> GetCcEmailRecipient() { return {}; }
  virtual std::vector<std::string> GetBccEmailRecipient() { return {}; }
  virtual std::vector<MailAttachment> GetEmailAttachement() { return {}; }
  virtual std::string GetMailBody() = 0;
  virtual std::string GetMailSubject() = 0;

  virtual Routine OnWillStartSendEmailCoroutine() { co_return; }
  virtual Routine OnSendEmailCoroutineStarted() { co_return; }
  virtual Routine OnWillEndSendEmailCoroutine() { co_return; }
  virtual Routine OnSendEmailCoroutineEnded() { co_return; }

 private:
  Routine SendEmailCoroutine();
  void LaunchDelivery(MailDelivery& delivery);

  RoutineHandle currentCoroutine_;
  /// The send whose outcome is yet to be shown. It outlives a routine stopped on the way.
  std::shared_ptr<MailDelivery> unshown_;
};

/// What the two senders share: one send, and how it went. The outcome outlives a routine that stops meanwhile.
class MailDelivery {
 public:
  SmtpSettings settings;

  /// Sends on `owner`'s behalf, which hears the outcome on the main thread while it lives. A message that cannot
  /// be made reports its error like a failed send, at once.
  void Launch(Ref<Object> owner, const std::function<MailMessage()>& makeMessage,
              std::function<void(const std::string& error)> onFinished);
  bool Finished() const { return outcome_->finished; }
  /// Empty after a success.
  const std::string& ErrorText() const { return outcome_->errorText; }

 private:
  struct Outcome {
    std::string errorText;
    bool finished = false;
  };
  std::shared_ptr<Outcome> outcome_ = std::make_shared<Outcome>();
};

/// Credentials only when both parts hold more than blanks.
std::optional<Credentials> CredentialsIfGiven(const std::string& login, const std::string& password);

/// Shows a wait notification, when asked, and hides it however the routine that holds this ends.
class [[nodiscard]] WaitNotification {
 public:
  WaitNotification(bool show, const std::string& text);
  ~WaitNotification() { Hide(); }
  WaitNotification(const WaitNotification&) = delete;
  WaitNotification& operator=(const WaitNotification&) = delete;

  void Hide();

 private:
  Ref<InfoNotifItem> notification_;
};

/// Shows or hides an optional object.
void ShowIfThere(const Ref<SceneObject>& object, bool shown);

}  // namespace veltora
