#pragma once

#include "shop/mail/abstract_mail_sender.h"

namespace veltora {

class Button;

/// The check of a typed field: a custom pattern found anywhere in the text (case never matters; an empty pattern
/// always passes), or by type 0 some text, 1 a French telephone number, 2 an e-mail address. Other types fail.
bool IsValidFieldText(std::string_view key, std::string_view text, bool customRegex, std::string_view regex, int type);

/// A form that mails itself: its fields are checked as they change, its send button works only while all of them
/// are valid, and each field's key is replaced by its value in the subject and the body. Always over TLS.
class MailSender final : public Component {
 public:
  enum class SenderDataType { TEXT, PHONE, MAIL };

  /// One field of the form.
  struct SenderData {
    std::string key = "[[SENDER_SOMETHING]]";  ///< Replaced by the value in the subject and the body.
    bool customRegex = false;
    SenderDataType type = SenderDataType::TEXT;
    std::string regex;
    StringReference value;     ///< Checked again whenever its variable changes.
    Ref<SceneObject> errorGo;  ///< Shown while the value is not valid.

    bool IsValid() const;
    static void Describe(TypeBuilder<SenderData>& type);
  };

  std::vector<SenderData> datas;
  StringReference serverAdress;
  IntReference serverPort;
  StringReference login;
  StringReference password;  ///< A setting: none is built in.
  Ref<Button> sendButton;
  Ref<SceneObject> sendWheel_Node;
  Ref<SceneObject> sendDone_PageNode;
  Ref<SceneObject> sendError_PageNode;
  bool showNotification = true;
  EventHook<> successEvent;
  StringReference emailFrom;
  std::vector<StringReference> emailRecipient;
  std::vector<StringReference> ccEmailRecipient;
  std::vector<StringReference> cciEmailRecipient;
  StringReference emailSubject;  ///< With the fields' keys in it.
  StringReference emailBody;

  void SendEmail();
  /// Checks every field and lets the button work exactly when all are valid.
  void OnUserInputChange();
  bool IsSending() const { return currentCoroutine_.IsRunning(); }

  static void Describe(TypeBuilder<MailSender>& type);

 private:
  void OnEnabled() override;
  Routine SendEmailCoroutine();
  std::string Filled(std::string_view text) const;

  RoutineHandle currentCoroutine_;
};

/// Opens the user's mail program on a new mail, through a "mailto:" link.
class MailLink final : public Component {
 public:
  std::vector<std::string> adresses;
  std::vector<std::string> cc;
  std::vector<std::string> cci;
  std::string subject;
  std::string body;
  bool useTranslation = false;  ///< `subject` and `body` are terms.

  void SendMail();
  /// The link that `SendMail` opens.
  std::string Link() const;

  static void Describe(TypeBuilder<MailLink>& type);
};

}  // namespace veltora
