#pragma once

#include <map>

#include "engine/net/mail_message.h"
#include "support/local_service.h"

namespace veltora {

/// A mail as an independent parser read it.
struct ReceivedMail {
  std::string sender;
  std::string greeting;                        ///< The name that the client gave after EHLO.
  std::vector<std::string> recipients;         ///< Those of the envelope.
  std::map<std::string, std::string> headers;  ///< Decoded, by lower-case name.
  std::string body;
  std::vector<MailAttachment> attachments;
  std::vector<std::string> attachmentTypes;
  std::string raw;
  bool encrypted = false;
  bool authenticated = false;
};

/// A real SMTP server (aiosmtpd) on loopback that keeps its files in `folder`. It asks for `kUser` and `kPassword`, and
/// refuses every recipient whose address starts with "refused". Call `certificate.Trust()` for TLS to succeed.
class MailServer {
 public:
  enum class Security { StartTls, TlsFromStart, None };

  static constexpr const char* kUser = "quotes";
  static constexpr const char* kPassword = "c0rrect horse";

  /// `manners`, in JSON, are those of some servers in the wild (see smtp_server.py): {"mechanisms": ["CRAM-MD5"]}
  /// offers that way of logging in alone, [] none, {"plain7bit": true} neither 8BITMIME nor SMTPUTF8, and
  /// {"fullGreeting": true} refuses a client that greets with the bare name of a machine.
  explicit MailServer(const Path& folder, Security security = Security::StartTls, std::string manners = "{}");

  int Port() const { return port_; }
  /// What reaches this server and logs in.
  SmtpSettings Settings() const;
  /// Oldest first.
  std::vector<ReceivedMail> Mails() const;

  /// Refuses connections until `Start`, which listens on the same port again.
  void Stop() { service_.reset(); }
  void Start();

  TestCertificate certificate;

 private:
  Path folder_;
  Security security_;
  std::string manners_;
  int port_ = FreePort();
  std::optional<LocalService> service_;
};

/// Checks that `mail` carries the quote printed at `pdf` as its one attachment, "Quote.pdf", and that what arrived is a
/// sound PDF (written into `folder` to be read); gives its text, or nothing when there is no such attachment.
std::string ReceivedQuoteText(const ReceivedMail& mail, const Path& pdf, const Path& folder);

}  // namespace veltora
