#include "shop/mail/mail_sender.h"

#include "engine/core/boundary.h"
#include "engine/core/type_builder.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene_object.h"
#include "engine/text/strings.h"
#include "engine/text/url.h"
#include "engine/ui/controls/button.h"
#include "kit/plugins/web_link.h"
#include "kit/text/regex_utilities.h"
#include "widgets/notifications/info_notification.h"

namespace veltora {
namespace {

std::vector<std::string> ValuesOf(const std::vector<StringReference>& references) {
  std::vector<std::string> values;
  values.reserve(references.size());
  for (const StringReference& reference : references) values.push_back(reference.Value());
  return values;
}

}  // namespace

void MailSender::SenderData::Describe(TypeBuilder<SenderData>& type) {
  type.Fields(FIELD(key), FIELD(customRegex), FIELD(type), FIELD(regex), FIELD(value), FIELD(errorGo));
}

bool IsValidFieldText(std::string_view key, std::string_view text, bool customRegex, std::string_view regex, int type) {
  if (customRegex) {
    if (regex.empty()) return true;
    try {
      return !RegexUtilities::Extract(text, regex).empty();
    } catch (const std::exception& failure) {
      LogError("{} : {}", key, failure.what());
      return false;
    }
  }
  switch (type) {
    case 0:
      return !text.empty();
    case 1:
      return RegexUtilities::IsValidPhoneNumber(text);
    case 2:
      return RegexUtilities::IsValidEmail(text);
    default:
      return false;
  }
}

bool MailSender::SenderData::IsValid() const {
  return IsValidFieldText(key, value.Value(), customRegex, regex, static_cast<int>(type));
}

void MailSender::Describe(TypeBuilder<MailSender>& type) {
  type.Fields(FIELD(datas), FIELD(serverAdress), FIELD(serverPort), FIELD(login), FIELD(password), FIELD(sendButton),
              FIELD(sendWheel_Node), FIELD(sendDone_PageNode), FIELD(sendError_PageNode), FIELD(showNotification),
              FIELD(successEvent), FIELD(emailFrom), FIELD(emailRecipient), FIELD(ccEmailRecipient),
              FIELD(cciEmailRecipient), FIELD(emailSubject), FIELD(emailBody));
  type.Operations(OPERATION(SendEmail), OPERATION(OnUserInputChange));
}

void MailSender::OnEnabled() {
  for (const SenderData& field : datas) Listen(field.value, &MailSender::OnUserInputChange);
  if (sendButton) {
    sendButton->SetInteractable(false);
    Listen(sendButton->onClick, &MailSender::SendEmail);
  }
  ShowIfThere(sendWheel_Node, false);
  ShowIfThere(sendDone_PageNode, false);
  ShowIfThere(sendError_PageNode, false);
}

void MailSender::OnUserInputChange() {
  bool valid = true;
  for (const SenderData& field : datas) {
    if (field.IsValid()) {
      ShowIfThere(field.errorGo, false);
    } else {
      LogInfo("{} Error : {}", field.key, field.value.Value());
      ShowIfThere(field.errorGo, true);
      valid = false;
    }
  }
  if (sendButton) sendButton->SetInteractable(valid);
}

void MailSender::SendEmail() {
  if (!IsSending()) {
    currentCoroutine_ = Start(SendEmailCoroutine());
  } else if (showNotification) {
    InfoNotificationSingleton::ShowNotication("Send in progress, please wait");
  }
}

std::string MailSender::Filled(std::string_view text) const {
  std::vector<std::pair<std::string, std::string>> keys;
  for (const SenderData& field : datas) keys.emplace_back(field.key, field.value.Value());
  return ReplaceKeys(text, keys);
}

Routine MailSender::SendEmailCoroutine() {
  if (sendButton) sendButton->SetInteractable(false);
  const WaitNotification wait(showNotification, "Envoie de l'email ...");
  ShowIfThere(sendWheel_Node, true);
  const OnExit hideWheel([this] { ShowIfThere(sendWheel_Node, false); });

  MailDelivery delivery;
  delivery.settings = {.host = serverAdress.Value(),
                       .port = serverPort.Value(),
                       .useTls = true,
                       .credentials = Credentials{login.Value(), password.Value()}};
  const auto makeMessage = [this] {
    MailMessage message{.from = emailFrom.Value(),
                        .to = ValuesOf(emailRecipient),
                        .cc = ValuesOf(ccEmailRecipient),
                        .bcc = ValuesOf(cciEmailRecipient)};
    message.subject = Filled(emailSubject.Value());
    message.body = Filled(emailBody.Value());
    LogInfo("Connecting to SMTP server");
    return message;
  };
  delivery.Launch(this, makeMessage, [this](const std::string& error) {
    if (!error.empty()) {
      if (showNotification) InfoNotificationSingleton::ShowNotication("Send Mail error : " + error);
      LogError("Send Mail error : {}", error);
    } else {
      LogInfo("Message sent.");
      if (showNotification) InfoNotificationSingleton::ShowNotication("Send Mail Done");
    }
  });
  co_await Until([&delivery] { return delivery.Finished(); });

  if (delivery.ErrorText().empty()) {
    ShowIfThere(sendDone_PageNode, true);
    successEvent.Raise();
  } else {
    ShowIfThere(sendError_PageNode, true);
  }
  OnUserInputChange();
}

void MailLink::Describe(TypeBuilder<MailLink>& type) {
  type.Fields(FIELD(adresses), FIELD(cc), FIELD(cci), FIELD(subject), FIELD(body), FIELD(useTranslation));
  type.Operations(OPERATION(SendMail));
}

std::string MailLink::Link() const {
  std::string link = fmt::format("mailto:{}?", fmt::join(adresses, ","));
  const std::size_t query = link.size();
  const auto separate = [&] {
    if (link.size() > query) link += "&";
  };
  if (!cc.empty()) link += fmt::format("cc={}", fmt::join(cc, ","));
  if (!cci.empty()) {
    separate();
    link += fmt::format("bcc={}", fmt::join(cci, ","));
  }
  if (const std::string s = TranslateIf(useTranslation, subject); !s.empty()) {
    separate();
    link += "subject=" + EscapeUrlComponent(s);
  }
  if (const std::string b = TranslateIf(useTranslation, body); !b.empty()) {
    separate();
    link += "body=" + EscapeUrlComponent(b);
  }
  return link;
}

void MailLink::SendMail() { VeltoraWebLinkPlugin::Implementation().Open(Link()); }

}  // namespace veltora
