/*
 * Sends messages from scene components to a mail server run by the test, then compares what
 * arrived with what the user was shown. SendEmail starts a routine, stepping the app carries it
 * on, and once IsSending turns false the journal, pages, log and received mails can be compared.
 * The fixture loads a scene whose events write into the same journal as the sender's hooks, so one
 * string shows the order of both. The credential, field and link tests need no server and call
 * their code directly.
 */
#include <gmock/gmock.h>

#include "engine/core/type_builder.h"
#include "engine/core/type_registry.h"
#include "engine/text/strings.h"
#include "engine/ui/controls/button.h"
#include "kit/plugins/web_link.h"
#include "shop/mail/mail_sender.h"
#include "support/mail_server.h"
#include "support/scratch_folder.h"
#include "support/silent_port.h"
#include "support/test_app.h"
#include "support/test_user.h"

namespace veltora {
namespace {

using testing::ElementsAre;

/// A sender as the quote form is one: it names its own addresses and texts.
class NoteSender final : public AbstractMailSender {
 public:
  // Registered as a field, so a scene can replace the list through Sender()'s extra text, and a
  // test can change it between two sends.
  std::vector<std::string> to{"ann@example.com"};
  // Words in the order they happened, each followed by a blank, which is why the expected strings
  // end in one.
  std::string journal;

  // Called by the scene's successEvent and errorEvent, so "done" and "failed" land between the
  // words of the hooks.
  void Note(const std::string& word) { journal += word + " "; }

  // Makes `to` and Note reachable by name from scene text; the base brings in the server settings
  // and page fields that the scene fills as well.
  static void Describe(TypeBuilder<NoteSender>& type) {
    type.Base<AbstractMailSender>();
    type.Fields(FIELD(to));
    type.Operations(OPERATION(Note));
  }

 protected:
  std::string GetEmailFrom() override { return "Quotes <quotes@example.com>"; }
  std::vector<std::string> GetEmailRecipient() override { return to; }
  std::vector<std::string> GetBccEmailRecipient() override { return {"archive@example.com"}; }
  std::vector<MailAttachment> GetEmailAttachement() override { return {{"Quote.pdf", "%PDF-1.5"}}; }
  // The line break is there on purpose: written out as it stands, it would end the subject and
  // begin a Bcc header of its own.
  std::string GetMailSubject() override { return "Quote\r\nBcc: thief@example.com"; }
  std::string GetMailBody() override { return "Here is your quote."; }
  Routine OnWillStartSendEmailCoroutine() override {
    journal += "start ";
    co_return;
  }
  // Tells whether the wait wheel was already visible when the hook ran; "started-unseen" in a
  // journal means the hook came too early or no wheel was set.
  Routine OnSendEmailCoroutineStarted() override {
    journal += sendWheel_Node && sendWheel_Node->IsActiveSelf() ? "started " : "started-unseen ";
    co_return;
  }
  // Expected to write plain "ending", because the done page has to be still hidden at this point
  // and appear only afterwards.
  Routine OnWillEndSendEmailCoroutine() override {
    journal += sendDone_PageNode && sendDone_PageNode->IsActiveSelf() ? "ending-shown " : "ending ";
    co_return;
  }
  // The last hook must find the wheel gone, otherwise "end-while-waiting" breaks the comparison.
  Routine OnSendEmailCoroutineEnded() override {
    journal += sendWheel_Node && sendWheel_Node->IsActiveSelf() ? "end-while-waiting " : "end ";
    co_return;
  }
};

class MailSenders : public testing::Test {
 protected:
  // The type has to be registered before a scene naming NoteSender is loaded, and the certificate
  // trusted before the first encrypted send.
  MailSenders() {
    Types().Add<NoteSender>();
    server.certificate.Trust();
  }

  /// The sender with the server's settings, its pages and its events noted in the journal.
  Ref<NoteSender> Sender(const std::string& extra = "") {
    const SmtpSettings settings = server.Settings();
    // Doubled braces come out of fmt as single ones. The extra text goes in behind the last
    // property of NoteSender, so it must begin with a comma. It may repeat a key: the notification
    // test gives showNotification again and relies on the later value.
    app.Load(fmt::format(R"([
      {{"name": "Sender", "components": {{"NoteSender": {{"serverAdress": "{}", "serverPort": {}, "useSSL": true,
         "login": "{}", "password": "{}", "sendWheel_Node": "#Wheel", "sendDone_PageNode": "#Done",
         "sendError_PageNode": "#Failed", "showNotification": false, "successEvent": {{"target": "#Sender", "call": "Note", "with": "done"}},
         "errorEvent": {{"target": "#Sender", "call": "Note", "with": "failed"}}{}}}}}}},
      {{"name": "Wheel"}}, {{"name": "Done"}}, {{"name": "Failed"}}])",
                         settings.host, settings.port, MailServer::kUser, MailServer::kPassword, extra));
    app.Step();
    return app.Find<NoteSender>("Sender");
  }

  bool Shown(std::string_view name) { return app.Find(name)->IsActiveSelf(); }

  TestApp app;
  ScratchFolder folder;
  // Declared after the folder because it is built from the folder's path; being destroyed first,
  // it also stops using the folder while that still exists.
  MailServer server{folder.Root()};
};

TEST_F(MailSenders, SendsOnceWithPagesHooksAndNoHeaderInjection) {
  const Ref<NoteSender> sender = Sender();
  EXPECT_FALSE(Shown("Wheel") || Shown("Done") || Shown("Failed"));
  sender->SendEmail();
  // No frame has been stepped yet: the sending state and the wheel must both be there when
  // SendEmail returns.
  EXPECT_TRUE(sender->IsSending());
  EXPECT_TRUE(Shown("Wheel"));
  sender->SendEmail();  // Only says that a send is under way.
  ASSERT_TRUE(app.StepUntil([&] { return !sender->IsSending(); }));
  EXPECT_TRUE(Shown("Done"));
  EXPECT_FALSE(Shown("Failed") || Shown("Wheel"));
  // The success event falls between the two closing hooks. A second "start started" would show
  // that the repeated call had begun a send of its own.
  EXPECT_EQ(sender->journal, "start started ending done end ");
  EXPECT_TRUE(app.log.Contains("Message sent."));

  const std::vector<ReceivedMail> mails = server.Mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_TRUE(mails[0].encrypted && mails[0].authenticated);
  // The blind copy counts as a recipient like the others, while the address hidden in the subject
  // must not appear here.
  EXPECT_THAT(mails[0].recipients, ElementsAre("ann@example.com", "archive@example.com"));
  // The carriage return and line feed together became one blank, so the rest stays plain subject
  // text.
  EXPECT_EQ(mails[0].headers.at("subject"), "Quote Bcc: thief@example.com");
  EXPECT_EQ(mails[0].attachments.at(0).fileName, "Quote.pdf");
}

TEST_F(MailSenders, AFailureShowsItsPageAndAStoppedSendCanStartAgain) {
  // The send to this address is expected to fail, which leads to the error page instead of the
  // done page.
  const Ref<NoteSender> sender = Sender(R"(, "to": ["refused@example.com"])");
  sender->SendEmail();
  ASSERT_TRUE(app.StepUntil([&] { return !sender->IsSending(); }));
  EXPECT_TRUE(Shown("Failed"));
  EXPECT_FALSE(Shown("Done"));
  EXPECT_NE(app.log.TakeErrors().find("Send Mail error : "), std::string::npos);

  // An address that cannot be a header fails at once, and the routine still ends.
  sender->to = {"ann@example.com\r\nBcc: thief@example.com"};
  sender->SendEmail();
  ASSERT_TRUE(app.StepUntil([&] { return !sender->IsSending(); }));
  EXPECT_NE(app.log.TakeErrors().find("line break"), std::string::npos);

  // A send stopped on its way still goes, once: the sender waits for it when it is active again and shows how it
  // ended, and only then sends anew.
  sender->to = {"ann@example.com"};
  // The two failed sends have left their words, so the journal is emptied to hold the stopped send
  // alone.
  sender->journal.clear();
  sender->SendEmail();
  // Comes before any frame is stepped: the routine stops and the wheel goes, but the message is
  // already on its way.
  sender->Owner().SetActive(false);
  EXPECT_FALSE(Shown("Wheel"));
  sender->SendEmail();
  sender->Owner().SetActive(true);
  EXPECT_TRUE(sender->IsSending());
  EXPECT_TRUE(Shown("Wheel"));
  sender->SendEmail();
  ASSERT_TRUE(app.StepUntil([&] { return !sender->IsSending(); }));
  EXPECT_TRUE(Shown("Done"));
  // Two "start started" pairs but one ending: the first routine was stopped, and the second took
  // over the wait for the same message.
  EXPECT_EQ(sender->journal, "start started start started ending done end ");
  // The refused send and the one with the line break left nothing on the server, so this single
  // mail is the stopped one.
  EXPECT_EQ(server.Mails().size(), 1u);
  sender->SendEmail();
  ASSERT_TRUE(app.StepUntil([&] { return !sender->IsSending(); }));
  EXPECT_EQ(server.Mails().size(), 2u);
  app.log.TakeErrors();
}

TEST_F(MailSenders, AStoppedSendTakesItsWaitNotificationAway) {
  app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
  app.Load(R"([{"template": "@ui/services"}])");
  // A port where the send stays pending, so that the waiting state can be observed. It must live
  // until the test ends.
  const SilentPort silent;
  app.Load(
      fmt::format(R"([{{"name": "Sender", "components": {{"NoteSender": {{"serverAdress": "127.0.0.1", "serverPort": {},
      "useSSL": true, "showNotification": true, "sendingWaitNotification": "Sending your quote"}}}}}}])",
                  silent.Port()));
  app.Step();
  const Ref<NoteSender> sender = app.Find<NoteSender>("Sender");
  const TestUser user{app};
  sender->SendEmail();
  app.Step(3);
  ASSERT_TRUE(sender->IsSending());
  EXPECT_TRUE(user.Sees("Sending your quote"));
  sender->Owner().SetActive(false);
  EXPECT_TRUE(sender->IsSending()) << "The message is still on its way";
  app.StepSeconds(2);
  EXPECT_FALSE(user.Sees("Sending your quote"));
  app.log.TakeErrors();
}

TEST_F(MailSenders, NotificationsSayThatASendRunsAndHowItEnded) {
  app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
  app.Load(R"([{"template": "@ui/services"}])");
  const Ref<NoteSender> sender = Sender(R"(, "showNotification": true, "to": ["refused@example.com"])");
  const TestUser user{app};
  sender->SendEmail();
  app.Step(3);
  // The scene sets no sendingWaitNotification, so this is the sender's default text.
  EXPECT_TRUE(user.Sees("Envoie de l'email ..."));
  sender->SendEmail();
  app.Step(3);
  EXPECT_TRUE(user.Sees("Send in progress, please wait"));
  ASSERT_TRUE(app.StepUntil([&] { return !sender->IsSending(); }));
  app.StepSeconds(1);
  const std::string error = app.log.TakeErrors();
  const std::size_t said = error.find("Send Mail error : ");
  ASSERT_NE(said, std::string::npos) << error;
  // Takes what follows the 18 characters of the prefix up to the end of the log text, so this
  // error has to be the last one logged. Trim drops the surrounding blanks and line end before the
  // notification is searched for the same words.
  const std::string description = Trim(error.substr(said + std::string_view("Send Mail error : ").size()));
  EXPECT_FALSE(description.empty());
  EXPECT_TRUE(user.Sees("Send Mail error : " + description));
  EXPECT_FALSE(user.Sees("Envoie de l'email ..."));

  sender->to = {"ann@example.com"};
  sender->SendEmail();
  ASSERT_TRUE(app.StepUntil([&] { return !sender->IsSending(); }));
  app.StepSeconds(1);
  EXPECT_TRUE(user.Sees("Send Mail Done"));
  // A failure passes through the same four hooks as a success, with "failed" in the place of
  // "done"; the call made during the first send adds no word.
  EXPECT_EQ(sender->journal, "start started ending failed end start started ending done end ");
}

TEST(MailCredentials, AreGivenOnlyWhenBothPartsHoldMoreThanBlanks) {
  EXPECT_TRUE(CredentialsIfGiven("quotes", "secret"));
  EXPECT_FALSE(CredentialsIfGiven("quotes", "   "));
  EXPECT_FALSE(CredentialsIfGiven("", "secret"));
}

TEST_F(MailSenders, AFormSendsOnlyWhenEveryFieldIsValidWithItsKeysReplaced) {
  const SmtpSettings settings = server.Settings();
  // The scene refers to this variable as "@form#name", so the file is written before the scene is
  // loaded.
  app.Write("form.asset.json", R"({"assets": {"name": {"type": "StringVariable"}}})");
  app.Load(fmt::format(R"([
    {{"name": "Form", "components": {{"MailSender": {{
       "serverAdress": "{}", "serverPort": {}, "login": "{}", "password": "{}", "sendButton": "#Send",
       "showNotification": false,
       "emailFrom": "form@example.com", "emailRecipient": ["sales@example.com"],
       "emailSubject": "Call [[NAME]] at [[PHONE]]", "emailBody": "[[NAME]], [[NAME]]",
       "datas": [{{"key": "[[NAME]]", "value": {{"UseConstant": false, "Variable": "@form#name"}}, "errorGo": "#NameError"}},
                 {{"key": "[[PHONE]]", "type": "PHONE", "value": "01 23 45 67 89"}},
                 {{"key": "", "customRegex": true, "regex": ""}}]}}}}}},
    {{"name": "Send", "components": {{"Button": {{}}}}}}, {{"name": "NameError"}}])",
                       settings.host, settings.port, MailServer::kUser, MailServer::kPassword));
  app.Step();
  const Ref<MailSender> form = app.Find<MailSender>("Form");
  const Ref<Button> send = app.Find<Button>("Send");
  // The name variable has no default, so the form begins with an invalid field and a locked
  // button.
  EXPECT_FALSE(send->Interactable());

  // The form and the test share this variable; each change must reach the button and the error
  // object at once, with no frame stepped.
  StringVariable& name = *form->datas.at(0).value.Variable;
  name.SetValue("");
  EXPECT_FALSE(send->Interactable());
  EXPECT_TRUE(app.Find("NameError")->IsActiveSelf());
  name.SetValue("Zoé");
  EXPECT_TRUE(send->Interactable());
  EXPECT_FALSE(app.Find("NameError")->IsActiveSelf());

  form->SendEmail();
  // The button is locked during the send even though the fields are valid, and comes back when it
  // ends.
  EXPECT_FALSE(send->Interactable());
  ASSERT_TRUE(app.StepUntil([&] { return !form->IsSending(); }));
  EXPECT_TRUE(send->Interactable());
  const std::vector<ReceivedMail> mails = server.Mails();
  ASSERT_EQ(mails.size(), 1u);
  // The form's scene text does not mention useSSL, so encryption must be what a sender does when
  // it is not told.
  EXPECT_TRUE(mails[0].encrypted);
  EXPECT_EQ(mails[0].headers.at("subject"), "Call Zoé at 01 23 45 67 89");
  // The key stands twice in the body and both places are filled, not just the first.
  EXPECT_EQ(mails[0].body, "Zoé, Zoé");

  // A form with nobody to send to fails at once, and its button follows the fields again.
  form->emailRecipient.clear();
  form->SendEmail();
  ASSERT_TRUE(app.StepUntil([&] { return !form->IsSending(); }));
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("Send Mail error : The mail has no recipient"));
  EXPECT_EQ(server.Mails().size(), 1u);
  EXPECT_TRUE(send->Interactable());
}

TEST(MailFields, APatternNeedsOneMatchAnywhereAndATypeItsOwnCheck) {
  TestApp app;
  struct Case {
    std::string text;
    // Chooses the judge: when true the regex alone decides, when false the check belonging to the
    // type.
    bool customRegex;
    std::string regex;
    int type;
    bool valid;
  };
  // Without a pattern, type 0 accepts even a single blank, type 1 takes phone numbers with blanks,
  // plus and brackets, type 2 wants a dot in the address's domain, and type 3 refuses its text.
  const Case cases[] = {
      {"order 12", true, R"(\d+)", 0, true},  // a part of the text is enough
      {"ORDER", true, "order", 0, true},      // whatever the case
      {"order", true, "^x", 0, false},
      {"", true, "", 2, true},  // no pattern: anything goes, the type is not asked
      {"", false, "", 0, false},
      {" ", false, "", 0, true},
      {"01 23 45 67 89", false, "", 1, true},
      {"+33 (0)1 23 45 67 89", false, "", 1, true},
      {"", false, "", 1, false},
      {"zoe@example.com", false, "", 2, true},
      {"zoe@example", false, "", 2, false},
      {"anything", false, "", 3, false},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(IsValidFieldText("[[FIELD]]", test.text, test.customRegex, test.regex, test.type), test.valid)
        << test.text << " ~ " << test.regex << " / " << test.type;
  }
  EXPECT_FALSE(IsValidFieldText("[[FIELD]]", "text", true, "(", 0));  // a broken pattern lets nothing through
  // The key passed first serves to name the field in the error, so a broken pattern can be traced
  // to it.
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("[[FIELD]]"));
}

TEST(MailLink, BuildsTheLinkThatTheMailProgramOpens) {
  const TestApp app;
  const Ref<MailLink> link = SceneObject::Create("Link")->Add<MailLink>();
  EXPECT_EQ(link->Link(), "mailto:?");
  link->adresses = {"ann@example.com"};
  link->subject = "Gears & motors";
  // A bare ampersand would end the subject and start another parameter, so it is written as %26
  // and blanks as %20.
  EXPECT_EQ(link->Link(), "mailto:ann@example.com?subject=Gears%20%26%20motors");
  link->cci = {"a@example.com", "b@example.com"};
  link->body = "é";
  // Copies come before subject and body whatever the order in which the fields were set, and cci
  // is written as bcc. The é is encoded as its two UTF-8 bytes, C3 and A9.
  EXPECT_EQ(link->Link(),
            "mailto:ann@example.com?bcc=a@example.com,b@example.com&subject=Gears%20%26%20motors&body=%C3%A9");
  link->cc = {"c@example.com"};
  link->subject = link->body = "";
  EXPECT_EQ(link->Link(), "mailto:ann@example.com?cc=c@example.com&bcc=a@example.com,b@example.com");

  std::string opened;
  // Takes the place of the plugin that opens links. A local struct cannot capture the test's
  // string, so it writes through a pointer, which must be set before the link is sent.
  struct Recorder final : IVeltoraWebLinkPlugin {
    std::string* opened;
    std::shared_ptr<UrlOpening> Open(const std::string& url) override {
      *opened = url;
      return std::make_shared<UrlOpening>(true);
    }
  };
  auto recorder = std::make_shared<Recorder>();
  recorder->opened = &opened;
  VeltoraWebLinkPlugin::Register(recorder, 100);
  link->SendMail();
  EXPECT_EQ(opened, link->Link());
}

}  // namespace
}  // namespace veltora
