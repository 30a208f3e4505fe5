#pragma once

#include <functional>
#include <optional>

#include "engine/net/detail/transfer_worker.h"
#include "engine/net/mail_message.h"

namespace veltora {

/// A mail server's replies as the customer may be shown them: a reply of many lines by its code and all their words,
/// within a few hundred characters, in printable ASCII only and never with the login's password, plain or encoded.
class SmtpReplies {
 public:
  /// The password as the login's lines carry it: plain and encoded, longest first.
  void HideLogin(std::string_view user, std::string_view password);
  /// One line that the server said, with its line end.
  void Note(std::string_view line);
  /// The last whole reply, or nothing.
  const std::string& Last() const { return last_; }

 private:
  std::vector<std::string> secrets_;
  std::string reply_;  ///< The reply that is being read.
  std::string last_;
};

/// How a mail's client names itself to the server, and where it finds the server.
struct SmtpGreeting {
  /// The address of this end of the connection in brackets, which every server takes, where the name of a machine
  /// without a domain ("office-pc") is refused by many; empty when the server's address is not known.
  std::string name;
  /// The server's addresses, so that the connection goes where the name was worked out for.
  std::vector<std::string> addresses;
  std::chrono::milliseconds took{0};
};

/// Looks the server up and works out the greeting, blocking while the name is looked up.
SmtpGreeting LookUpGreeting(const std::string& host, int port);

/// The server's look-up, which may take long on a network without answers, on a thread of its own: nothing waits for
/// it but the mail, and a program that quits leaves it.
class GreetingLookUp {
 public:
  /// `limit` is the time that the server has to be reached, against which the look-up counts.
  static std::shared_ptr<GreetingLookUp> Start(std::function<SmtpGreeting()> lookUp, std::chrono::milliseconds limit);

  /// The greeting, once, when it has been found.
  std::optional<SmtpGreeting> Take();
  /// Whether the look-up has had the time that the server has to be reached, at `now`.
  bool IsLate(std::chrono::steady_clock::time_point now) const { return now - startedAt_ >= limit_; }
  /// Why the mail fails when the look-up is late.
  std::string LateText() const;

 private:
  std::chrono::steady_clock::time_point startedAt_ = std::chrono::steady_clock::now();
  std::chrono::milliseconds limit_{0};
  std::mutex mutex_;
  std::optional<SmtpGreeting> greeting_;
};

/// The background side of one mail.
class SmtpTransfer final : public Transfer {
 public:
  /// Throws when the server or an address is unusable.
  SmtpTransfer(SmtpSettings settings, MailMessage message);

  /// Before the transfer is added; without it the server is looked up by libcurl, which greets with the machine's name.
  void Greet(SmtpGreeting greeting) { greeting_ = std::move(greeting); }
  const SmtpSettings& Settings() const { return settings_; }
  bool HasEnded() const { return ended_; }
  /// Empty after a success. Read it once `HasEnded`.
  const std::string& ErrorText() const { return error_; }

 private:
  void AddRecipients(std::string_view header, const std::vector<std::string>& addresses);
  void Configure(CURL* handle) override;
  void BuildContent(CURL* handle);
  void NoteWide(const std::string& address);
  void Conclude(CURL* handle, CURLcode result) override;
  bool IsOutOfTime(std::chrono::steady_clock::time_point now) const override;
  static int BeforeTheEnvelope(void* transfer, char*, char*, int, int);
  static int Watch(CURL* handle, curl_infotype type, char* data, std::size_t size, void* transfer);
  static int OnProgress(void* transfer, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent);

  SmtpSettings settings_;
  SmtpGreeting greeting_;
  CurlLines pinnedAddress_;
  MailMessage message_;
  std::string sender_;
  CurlLines recipients_;
  CurlLines headers_;
  std::unique_ptr<curl_mime, decltype(&curl_mime_free)> content_{nullptr, Curl().curl_mime_free};
  std::array<char, CURL_ERROR_SIZE> errorDetail_{};
  std::string error_;
  /// An address in letters beyond ASCII's, which only a server that offers SMTPUTF8 may be given; empty when none is.
  std::string wideAddress_;
  bool serverTakesUtf8_ = false;
  bool refusedUtf8_ = false;
  // On the network thread, as are the next.
  std::chrono::steady_clock::time_point startedAt_;
  std::chrono::steady_clock::time_point lastSent_;  ///< When the last piece of the message went out.
  curl_off_t sent_ = 0;
  curl_off_t toSend_ = 0;
  std::optional<std::chrono::steady_clock::time_point> quitAt_;
  bool outOfTime_ = false;
  bool detailIsGoodbyes_ = false;  ///< libcurl's text names only the goodbye that was cut short.
  SmtpReplies replies_;
  std::atomic<bool> ended_ = false;
};

}  // namespace veltora
