#include "shop/mail/abstract_mail_sender.h"

#include "engine/core/boundary.h"
#include "engine/core/type_builder.h"
#include "engine/net/smtp.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene_object.h"
#include "engine/text/strings.h"
#include "widgets/notifications/info_notification.h"

namespace veltora {

void ShowIfThere(const Ref<SceneObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

std::optional<Credentials> CredentialsIfGiven(const std::string& login, const std::string& password) {
  if (Trim(login).empty() || Trim(password).empty()) return std::nullopt;
  return Credentials{login, password};
}

WaitNotification::WaitNotification(bool show, const std::string& text) {
  if (show) notification_ = InfoNotificationSingleton::ShowNotication(text, NotificationType::WaitNotification);
}

void WaitNotification::Hide() {
  if (const Ref<InfoNotifItem> shown = std::exchange(notification_, {})) shown->Hide();
}

void MailDelivery::Launch(Ref<Object> owner, const std::function<MailMessage()>& makeMessage,
                          std::function<void(const std::string& error)> onFinished) {
  outcome_ = std::make_shared<Outcome>();
  const auto finish = [outcome = outcome_, onFinished = std::move(onFinished)](const std::string& error) {
    outcome->errorText = error;
    if (onFinished) onFinished(error);
    outcome->finished = true;
  };
  MailMessage message;
  try {
    message = makeMessage();
  } catch (const std::exception& failure) {
    finish(failure.what());
    return;
  }
  LogInfo("Sending message");
  SendMail(settings, std::move(message), std::move(owner), finish);
}

void AbstractMailSender::Describe(TypeBuilder<AbstractMailSender>& type) {
  type.Fields(FIELD(serverAdress), FIELD(serverPort), FIELD(login), FIELD(password), FIELD(useSSL), FIELD(timeout),
              FIELD(sendWheel_Node), FIELD(sendDone_PageNode), FIELD(sendError_PageNode), FIELD(showNotification),
              FIELD(successEvent), FIELD(errorEvent), FIELD(sendingInProgress), FIELD(sendingWaitNotification),
              FIELD(sendErrorNotification), FIELD(sendDoneNotification));
  type.Operations(OPERATION(SendEmail));
}

void AbstractMailSender::OnEnabled() {
  ShowIfThere(sendWheel_Node, false);
  ShowIfThere(sendDone_PageNode, false);
  ShowIfThere(sendError_PageNode, false);
  // A send that went on while the object was inactive, as when its form was closed, is waited for and told, so that
  // nobody sends the same message again for want of knowing.
  if (unshown_ && !currentCoroutine_.IsRunning()) currentCoroutine_ = Start(SendEmailCoroutine());
}

bool AbstractMailSender::IsSending() const {
  return currentCoroutine_.IsRunning() || (unshown_ && !unshown_->Finished());
}

void AbstractMailSender::SendEmail() {
  if (!IsSending()) {
    currentCoroutine_ = Start(SendEmailCoroutine());
  } else if (showNotification) {
    InfoNotificationSingleton::ShowNotication(sendingInProgress.Resolve());
  }
}

void AbstractMailSender::LaunchDelivery(MailDelivery& delivery) {
  const auto makeMessage = [this, &delivery] {
    MailMessage message{
        .from = GetEmailFrom(), .to = GetEmailRecipient(), .cc = GetCcEmailRecipient(), .bcc = GetBccEmailRecipient()};
    message.subject = GetMailSubject();
    message.body = GetMailBody();
    message.attachments = GetEmailAttachement();
    LogInfo("Connecting to SMTP server");
    delivery.settings = {.host = serverAdress.Value(),
                         .port = serverPort.Value(),
                         .useTls = useSSL.Value(),
                         .credentials = CredentialsIfGiven(login.Value(), password.Value()),
                         .timeoutMilliseconds = timeout.Value()};
    return message;
  };
  delivery.Launch(this, makeMessage, [this](const std::string& error) {
    if (!error.empty()) {
      if (showNotification) {
        InfoNotificationSingleton::ShowNotication(ReplaceAll(sendErrorNotification.Resolve(), "{[ERROR]}", error));
      }
      LogError("Send Mail error : {}", error);
    } else {
      LogInfo("Message sent.");
      if (showNotification) InfoNotificationSingleton::ShowNotication(sendDoneNotification.Resolve());
    }
  });
}

Routine AbstractMailSender::SendEmailCoroutine() {
  // Taken up again, a send stopped on its way is waited for; it is not made a second time.
  const std::shared_ptr<MailDelivery> delivery = unshown_ ? unshown_ : std::make_shared<MailDelivery>();
  const bool resumed = delivery == unshown_;
  co_await OnWillStartSendEmailCoroutine();
  WaitNotification wait(showNotification, sendingWaitNotification.Resolve());
  ShowIfThere(sendWheel_Node, true);
  const OnExit hideWheel([this] { ShowIfThere(sendWheel_Node, false); });
  co_await OnSendEmailCoroutineStarted();

  if (!resumed) {
    unshown_ = delivery;
    LaunchDelivery(*delivery);
  }
  co_await Until([delivery] { return delivery->Finished(); });

  co_await OnWillEndSendEmailCoroutine();
  unshown_.reset();
  if (delivery->ErrorText().empty()) {
    ShowIfThere(sendDone_PageNode, true);
    successEvent.Raise();
  } else {
    ShowIfThere(sendError_PageNode, true);
    errorEvent.Raise();
  }
  // The last hook finds the waiting over.
  wait.Hide();
  ShowIfThere(sendWheel_Node, false);
  co_await OnSendEmailCoroutineEnded();
}

}  // namespace veltora
