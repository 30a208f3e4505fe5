#include "support/mail_server.h"

#include <gtest/gtest.h>

#include "engine/formats/json.h"
#include "engine/system/files.h"
#include "support/program.h"

namespace veltora {
namespace {

ReceivedMail ReadMail(const Json& record) {
  ReceivedMail mail{.sender = record["sender"].AsString(),
                    .greeting = record["greeting"].AsString(),
                    .body = record["body"].AsString(),
                    .raw = record["raw"].AsString(),
                    .encrypted = record["encrypted"].AsBool(),
                    .authenticated = record["authenticated"].AsBool()};
  for (const Json& address : record["recipients"].Items()) mail.recipients.push_back(address.AsString());
  for (const JsonMember& header : record["headers"].Members()) mail.headers[header.name] = header.value.AsString();
  for (const Json& attachment : record["attachments"].Items()) {
    mail.attachments.push_back({attachment["name"].AsString(), ReadFile(attachment["file"].AsString())});
    mail.attachmentTypes.push_back(attachment["type"].AsString());
  }
  return mail;
}

}  // namespace

MailServer::MailServer(const Path& folder, Security security, std::string manners)
    : certificate(folder), folder_(folder), security_(security), manners_(std::move(manners)) {
  Start();
}

void MailServer::Start() {
  const char* mode = security_ == Security::StartTls ? "starttls" : security_ == Security::None ? "plain" : "tls";
  service_.emplace(
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): joins the source folder and the script
      std::vector<std::string>{"/usr/bin/python3", VELTORA_SOURCE_DIR "/tests/support/smtp_server.py", folder_,
                               std::to_string(port_), mode, certificate.file, certificate.keyFile, kUser, kPassword,
                               manners_},
      port_);
}

SmtpSettings MailServer::Settings() const {
  SmtpSettings settings{"127.0.0.1", port_, security_ != Security::None, Credentials{kUser, kPassword}};
  if (security_ == Security::TlsFromStart) settings.implicitTlsPort = port_;
  return settings;
}

std::vector<ReceivedMail> MailServer::Mails() const {
  std::vector<ReceivedMail> mails;
  while (const auto record = TryReadFile(folder_ / fmt::format("{}.json", mails.size()))) {
    mails.push_back(ReadMail(Json::Parse(*record)));
  }
  return mails;
}

std::string ReceivedQuoteText(const ReceivedMail& mail, const Path& pdf, const Path& folder) {
  EXPECT_EQ(mail.attachments.size(), 1u);
  if (mail.attachments.size() != 1) return "";
  EXPECT_EQ(mail.attachments[0].fileName, "Quote.pdf");
  EXPECT_EQ(mail.attachments[0].content, ReadFile(pdf));
  const Path received = folder / "received.pdf";
  WriteFile(received, mail.attachments[0].content);
  EXPECT_NO_THROW(RunProgram({"qpdf", "--check", received.string()}));
  return RunProgram({"pdftotext", received.string(), "-"});
}

}  // namespace veltora
