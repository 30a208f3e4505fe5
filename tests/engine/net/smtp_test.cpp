#include "engine/net/smtp.h"

#include <semaphore>

#include "engine/net/detail/smtp_transfer.h"
#include "engine/text/culture.h"
#include "engine/text/date_time.h"
#include "network_test.h"
#include "support/kept_environment.h"
#include "support/mail_server.h"
#include "support/time_zone.h"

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

TEST_F(Smtp, TheDateIsTheSendersLocalTimeWithItsOffsetByTheApplicationsClock) {
  MailServer server(folder.Root());
  server.certificate.Trust();
  // Half an hour after the clocks went forward in Paris, and Newfoundland still on the Saturday. The names of days
  // and months are English on a machine that speaks another language.
  SetCurrentCulture("fr-FR");
  Clock().SetNow(ParseIsoDate("2027-03-28T01:30:00Z").value().ToInstant());
  const std::pair<const char*, const char*> zones[] = {{"Europe/Paris", "Sun, 28 Mar 2027 03:30:00 +0200"},
                                                       {"Asia/Kathmandu", "Sun, 28 Mar 2027 07:15:00 +0545"},
                                                       {"America/St_Johns", "Sat, 27 Mar 2027 23:00:00 -0230"},
                                                       {"Pacific/Kiritimati", "Sun, 28 Mar 2027 15:30:00 +1400"},
                                                       {"Nowhere/Else", "Sun, 28 Mar 2027 01:30:00 +0000"}};
  for (const auto& [zone, date] : zones) {
    const TimeZone inZone(zone);
    ASSERT_EQ(ErrorOfSending(server.Settings()), "");
    EXPECT_EQ(server.Mails().back().headers.at("date"), date) << zone;
  }
}

TEST_F(Smtp, GreetsWithTheAddressThatItSendsFromWhichServersThatWantAFullNameTake) {
  // A machine's own name ("office-pc") has no domain, and many servers refuse a client that greets with it. Its
  // address in brackets is taken everywhere, whether the server is named by its address or by a name.
  MailServer tls(folder / "tls", MailServer::Security::StartTls, R"({"fullGreeting": true})");
  tls.certificate.Trust();
  const MailServer plain(folder / "plain", MailServer::Security::None, R"({"fullGreeting": true})");
  SmtpSettings byName = plain.Settings();
  byName.host = "localhost";
  for (const SmtpSettings& settings : {tls.Settings(), plain.Settings(), byName}) {
    ASSERT_EQ(ErrorOfSending(settings), "") << settings.host;
  }
  EXPECT_EQ(tls.Mails().at(0).greeting, "[127.0.0.1]");
  EXPECT_EQ(plain.Mails().at(0).greeting, "[127.0.0.1]");
  EXPECT_THAT(plain.Mails().at(1).greeting, MatchesRegex(R"(\[(IPv6:)?[0-9a-f.:]+\])"));
}

TEST(SmtpGreetingLookUp, ALookUpThatTheNetworkNeverAnswersFailsOnceTheServerHadItsTimeToBeReached) {
  using namespace std::chrono_literals;
  const auto answer = std::make_shared<std::binary_semaphore>(0);
  const auto before = std::chrono::steady_clock::now();
  const std::shared_ptr<GreetingLookUp> lookUp = GreetingLookUp::Start(
      [answer] {
        answer->acquire();
        return SmtpGreeting{.name = "[192.0.2.7]"};
      },
      60s);
  const auto after = std::chrono::steady_clock::now();
  EXPECT_FALSE(lookUp->Take().has_value());
  EXPECT_FALSE(lookUp->IsLate(before + 59s));
  EXPECT_TRUE(lookUp->IsLate(after + 60s));
  EXPECT_EQ(lookUp->LateText(), "Resolving timed out after 60000 milliseconds");
  // One that answers in its time hands its greeting over once.
  answer->release();
  std::optional<SmtpGreeting> greeting;
  while (!greeting) {
    greeting = lookUp->Take();
    std::this_thread::yield();
  }
  EXPECT_EQ(greeting->name, "[192.0.2.7]");
  EXPECT_FALSE(lookUp->Take().has_value());
}

TEST_F(Smtp, AServerOnThisMachineIsReachedPastTheEnvironmentsProxy) {
  MailServer server(folder.Root());
  server.certificate.Trust();
  const KeptEnvironment kept{"ALL_PROXY", "all_proxy", "no_proxy", "NO_PROXY"};
  // Nothing listens there: a mail that went by it would fail.
  setenv("ALL_PROXY", "http://127.0.0.1:1", 1);
  ASSERT_EQ(ErrorOfSending(server.Settings()), "");
  EXPECT_EQ(server.Mails().size(), 1);
}

TEST_F(Smtp, NamesOfEveryScriptArriveAsTypedOnLinesOfLawfulLength) {
  MailServer server(folder.Root());
  server.certificate.Trust();
  message.from = "Zoë Łukasiewicz <zoe@example.com>";
  message.to = {R"("O'Brien & \"Sons\"" <ob@example.com>)", R"("Lee, Ann" <ann@example.com>)", "محمد <m@example.com>",
                "\U0001F469\u200D\U0001F527 Ana <ana@example.com>"};
  const std::vector<std::string> texts = {"Αλέξανδρος",
                                          "Дмитрий",
                                          "李小龍",
                                          "محمد",
                                          "\U0001F469\u200D\U0001F527 Ana",
                                          "e\u0301",
                                          "a\u00A0b\u2009c",
                                          "%s %n {} ${x}",
                                          R"(O'Brien & "Sons" <b>)",
                                          R"(C:\path\..\x)",
                                          std::string(100, 'x'),
                                          [] {
                                            std::string long_;
                                            for (int i = 0; i < 1700; ++i) long_ += "李";
                                            return long_;
                                          }()};
  for (const std::string& text : texts) {
    message.subject = text;
    message.body = text;
    ASSERT_EQ(ErrorOfSending(server.Settings()), "") << text;
  }
  const std::vector<ReceivedMail> mails = server.Mails();
  ASSERT_EQ(mails.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(mails[i].headers.at("subject"), texts[i]);
    EXPECT_EQ(mails[i].body, texts[i]);
    const std::string& raw = mails[i].raw;
    for (std::size_t start = 0; start < raw.size();) {
      const std::size_t end = std::min(raw.find("\r\n", start), raw.size());
      EXPECT_LE(end - start, 998u) << raw.substr(start, end - start);
      start = end + 2;
    }
  }
  EXPECT_EQ(mails[0].headers.at("from"), message.from);
  EXPECT_THAT(mails[0].headers.at("to"), HasSubstr(R"("O'Brien & \"Sons\"" <ob@example.com>)"));
  EXPECT_THAT(mails[0].headers.at("to"), HasSubstr(R"("Lee, Ann" <ann@example.com>)"));
  EXPECT_THAT(mails[0].headers.at("to"), HasSubstr("محمد <m@example.com>"));
  EXPECT_THAT(mails[0].headers.at("to"), HasSubstr("\U0001F469\u200D\U0001F527 Ana <ana@example.com>"));
}

TEST_F(Smtp, AddressesThatTheFormsTakeArriveAtTheirMailboxes) {
  MailServer server(folder.Root());
  server.certificate.Trust();
  message.from = "Zoë <zoë@exemple.fr>";
  message.to = {"user@bücher.de", R"("a b"@example.com)", R"(Ann <"lee, ann"@example.com>)", " bob@example.com "};
  message.cc = {"李@例え.jp", "a@[10.0.0.1]", "noe\u0308l@example.com"};
  ASSERT_EQ(ErrorOfSending(server.Settings()), "");
  const ReceivedMail mail = server.Mails().at(0);
  EXPECT_EQ(mail.sender, "zoë@exemple.fr");
  EXPECT_THAT(mail.recipients,
              ElementsAre("user@xn--bcher-kva.de", R"("a b"@example.com)", R"("lee, ann"@example.com)",
                          "bob@example.com", "李@xn--r8jz45g.jp", "a@[10.0.0.1]", "no\u00EBl@example.com"));
  EXPECT_THAT(mail.headers.at("to"), HasSubstr(R"("a b"@example.com)"));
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
  for (const char* address : {"refused@example.com", "a@example.com\r\nBcc: b@example.com", "nobody", "",
                              "\"a b@example.com", "a b@example.com", "a@b@example.com", "a@[10.0.0.x]"}) {
    message.cc = {address};
    EXPECT_NE(ErrorOfSending(server.Settings()), "") << address;
  }
  message.cc.clear();
  server.Stop();
  EXPECT_NE(ErrorOfSending(server.Settings()), "");
  EXPECT_THAT(server.Mails(), IsEmpty());
}

TEST_F(Smtp, ReachesServersThatOfferOneWayOfLoggingInOrNoneOrOnlySevenBits) {
  message.from = "Zoé Müller <zoe@example.com>";
  message.subject = "Devis pour Zoé Müller, Besançon";
  message.body = "Zoé Müller\nCafé «Sœur», 李小龍";
  message.attachments = {{"Quote.pdf", std::string("%PDF-\xE2\x82\xAC\0x", 10)}};
  struct Case {
    const char* manners;
    bool logsIn;
  };
  int number = 0;
  for (const auto& [manners, logsIn] :
       {Case{R"({"mechanisms": ["LOGIN"]})", true}, Case{R"({"mechanisms": ["PLAIN"]})", true},
        Case{R"({"mechanisms": ["CRAM-MD5"]})", true}, Case{R"({"mechanisms": []})", false},
        Case{R"({"plain7bit": true})", true}}) {
    MailServer server(folder / std::to_string(++number), MailServer::Security::StartTls, manners);
    server.certificate.Trust();
    if (logsIn) {
      SmtpSettings wrongPassword = server.Settings();
      wrongPassword.credentials = Credentials{MailServer::kUser, "guess"};
      EXPECT_NE(ErrorOfSending(wrongPassword), "") << manners;
      EXPECT_THAT(server.Mails(), IsEmpty()) << manners;
    }
    ASSERT_EQ(ErrorOfSending(server.Settings()), "") << manners;
    const ReceivedMail mail = server.Mails().at(0);
    EXPECT_EQ(mail.authenticated, logsIn) << manners;
    EXPECT_EQ(mail.headers.at("from"), message.from) << manners;
    EXPECT_EQ(mail.headers.at("subject"), message.subject) << manners;
    EXPECT_EQ(mail.body, message.body) << manners;
    EXPECT_EQ(mail.attachments.at(0).content, message.attachments[0].content) << manners;
    EXPECT_TRUE(std::ranges::all_of(mail.raw, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) << manners;
  }
}

TEST_F(Smtp, AnAddressBeyondAsciiGoesOnlyToAServerThatOffersSmtpUtf8) {
  // Such an address has no form in plain ASCII: a server that does not take SMTPUTF8 is given nothing of the message,
  // and the sender learns why. A domain in other letters has its ASCII form, and goes anywhere.
  MailServer server(folder.Root(), MailServer::Security::StartTls, R"({"plain7bit": true})");
  server.certificate.Trust();
  for (const auto& [from, to] :
       {std::pair{"Zoë <zoë@exemple.fr>", "ann@example.com"}, std::pair{"zoe@example.com", "李@例え.jp"}}) {
    message.from = from;
    message.to = {to};
    EXPECT_THAT(ErrorOfSending(server.Settings()), HasSubstr("ASCII")) << from << " to " << to;
  }
  EXPECT_THAT(server.Mails(), IsEmpty());
  message.to = {"user@bücher.de"};
  ASSERT_EQ(ErrorOfSending(server.Settings()), "");
  EXPECT_THAT(server.Mails().at(0).recipients, ElementsAre("user@xn--bcher-kva.de"));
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
