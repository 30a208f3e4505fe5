#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/net/http_message.h"

namespace veltora {

struct MailAttachment {
  std::string fileName;  ///< Its extension decides the media type.
  std::string content;
};

/// A plain-text mail, all in UTF-8. An address is "ann@example.com" or "Ann Lee <ann@example.com>".
struct MailMessage {
  std::string from;
  std::vector<std::string> to;
  std::vector<std::string> cc;
  std::vector<std::string> bcc;  ///< In the envelope only.
  std::string subject;           ///< Line breaks become spaces.
  std::string body;
  std::vector<MailAttachment> attachments;
};

struct SmtpSettings {
  std::string host;
  int port = 25;
  /// TLS from the start on `implicitTlsPort` and STARTTLS on any other, never falling back to plain text. The
  /// certificate and the host name are verified.
  bool useTls = false;
  std::optional<Credentials> credentials;
  /// Can only lengthen `shortestTimeoutMilliseconds`, which every send is given. Past that time a mail whose bytes
  /// still go out is not given up, however slow the line, as long as each piece follows the last within the shorter of
  /// `stallSeconds` and the time given.
  int timeoutMilliseconds = 0;
  int implicitTlsPort = 465;
  int shortestTimeoutMilliseconds = 5 * 60 * 1000;
  int stallSeconds = 30;
  /// For reaching the server, its greeting, which some servers hold back a while, TLS and logging in.
  int connectTimeoutSeconds = 60;
};

}  // namespace veltora
