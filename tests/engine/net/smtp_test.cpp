#include "engine/net/smtp.h"

#include "network_test.h"
#include "support/mail_server.h"

namespace veltora {
namespace {

using namespace testing;

class Smtp : public NetworkTest {
 protected:
  std::string ErrorOfSending(const SmtpSettings& settings) {
    std::optional<std::string> result;
    SendMail(settings, message, nullptr, [&](std::string error) { result = std::move(error); });
    StepUntil([&] { return result.has_value(); });
    return result.value();  // NOLINT(bugprone-unchecked-optional-access): throws if none came
  }

  MailMessage message{.from = "Zoé <zoe@example.com>", .to = {"ann@example.com"}, .subject = "Quote", .body = "Hello"};
};

TEST_F(Smtp, DeliversAccentsAttachmentsAndHiddenCopiesOverBothKindsOfTls) {
  std::string pdf;
  for (int i = 0; i < 100'000; ++i) pdf += static_cast<char>(i * 7);
  message.cc = {"bob@example.com"};
  message.bcc = {"hidden@example.com"};
  message.subject = "Devis n° 12 pour l'été, à Besançon et à Zürich\r\nBcc: thief@example.com";
  message.body = "Première ligne\n.\nFin";
  message.attachments = {{"Quote.pdf", pdf}, {"Détail.png", "png"}};

  for (const auto security : {MailServer::Security::StartTls, MailServer::Security::TlsFromStart}) {
    MailServer server(folder / std::to_string(int(security)), security);
    server.certificate.Trust();
    ASSERT_EQ(ErrorOfSending(server.Settings()), "");
    const ReceivedMail mail = server.Mails().at(0);
    EXPECT_TRUE(mail.encrypted && mail.authenticated);
    EXPECT_THAT(mail.recipients, ElementsAre("ann@example.com", "bob@example.com", "hidden@example.com"));
    EXPECT_THAT(mail.raw, Not(HasSubstr("hidden@")));
    EXPECT_EQ(mail.headers.at("from"), message.from);
    EXPECT_EQ(mail.headers.at("subject"), "Devis n° 12 pour l'été, à Besançon et à Zürich Bcc: thief@example.com");
    EXPECT_EQ(mail.body, message.body);
    EXPECT_TRUE(mail.attachments.at(0).content == pdf);
    EXPECT_EQ(mail.attachments.at(0).fileName, "Quote.pdf");
    EXPECT_EQ(mail.attachments.at(1).fileName, "Détail.png");
    EXPECT_THAT(mail.attachmentTypes, ElementsAre("application/pdf", "image/png"));
  }
}

TEST_F(Smtp, EveryFailureHasATextAndDeliversNothing) {
  MailServer server(folder.Root());
  EXPECT_THAT(ErrorOfSending(server.Settings()), HasSubstr("certificate"));
  server.certificate.Trust();

  SmtpSettings otherName = server.Settings();
  otherName.host = "localhost";
  EXPECT_THAT(ErrorOfSending(otherName), HasSubstr("name"));
  SmtpSettings wrongPassword = server.Settings();
  ASSERT_TRUE(wrongPassword.credentials);
  wrongPassword.credentials->password = "guess";  // NOLINT(bugprone-unchecked-optional-access): asserted above
  EXPECT_THAT(ErrorOfSending(wrongPassword), HasSubstr("Login"));
  EXPECT_NE(ErrorOfSending({}), "");
  for (const char* address : {"refused@example.com", "a@example.com\r\nBcc: b@example.com", "nobody", ""}) {
    message.cc = {address};
    EXPECT_NE(ErrorOfSending(server.Settings()), "") << address;
  }
  message.cc.clear();
  server.Stop();
  EXPECT_NE(ErrorOfSending(server.Settings()), "");
  EXPECT_THAT(server.Mails(), IsEmpty());
}

TEST_F(Smtp, NeverFallsBackToPlainText) {
  const MailServer server(folder.Root(), MailServer::Security::None);
  SmtpSettings settings = server.Settings();
  settings.useTls = true;
  EXPECT_THAT(ErrorOfSending(settings), HasSubstr("STARTTLS"));
  EXPECT_EQ(ErrorOfSending(server.Settings()), "");
  EXPECT_EQ(server.Mails().size(), 1u);
}

}  // namespace
}  // namespace veltora
