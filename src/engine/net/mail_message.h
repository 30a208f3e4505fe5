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
  /// Can only lengthen the five minutes that every send is given.
  int timeoutMilliseconds = 0;
  int implicitTlsPort = 465;
};

}  // namespace veltora
