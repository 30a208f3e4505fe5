#include "engine/net/detail/smtp_transfer.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>
#include <thread>

#include "engine/core/log.h"
#include "engine/formats/base64.h"
#include "engine/text/date_time.h"
#include "engine/text/strings.h"
#include "engine/text/unicode.h"
#include "engine/text/url.h"

namespace veltora {
namespace {

/// How long a server that has ended the exchange is given to answer the goodbye, which changes nothing.
constexpr std::chrono::seconds kQuitAnswerTime{2};
constexpr std::size_t kLongestReplyShown = 300;
constexpr std::size_t kLongestPlainText = 68;
constexpr std::size_t kEncodedWordLength = 44;

bool IsControl(unsigned char byte) { return byte < ' ' || byte == 0x7F; }
bool IsPrintableAscii(unsigned char byte) { return byte >= ' ' && byte <= '~'; }

bool IsRefusal(std::string_view reply) { return reply.starts_with('4') || reply.starts_with('5'); }

/// What an address may hold only between quotes.
constexpr std::string_view kSpecials = " <>()[],;:\\\"@";

/// Any UTF-8 text as RFC 2047 words, each on a line of its own.
std::string EncodedWords(std::string_view text) {
  std::vector<std::string> words(1);
  for (const unsigned char byte : text) {
    const bool startsCharacter = (byte & 0xC0) != 0x80;
    if (startsCharacter && words.back().size() >= kEncodedWordLength) words.emplace_back();
    words.back() += byte < 0x80 && std::isalnum(byte) ? std::string(1, char(byte)) : fmt::format("={:02X}", byte);
  }
  return fmt::format("=?UTF-8?Q?{}?=", fmt::join(words, "?=\r\n =?UTF-8?Q?"));
}

/// Whether a header can carry the text between quotes or as it stands.
bool IsPlain(std::string_view text) {
  return text.size() <= kLongestPlainText && std::ranges::all_of(text, IsPrintableAscii) &&
         text.find_first_of("\"\\") == text.npos && text.find("=?") == text.npos;
}

std::string SubjectHeader(std::string_view subject) {
  std::string line = ReplaceAll(subject, "\r\n", " ");
  std::ranges::replace_if(line, IsControl, ' ');
  return "Subject: " + (IsPlain(line) ? line : EncodedWords(line));
}

struct Mailbox {
  std::string name;
  std::string address;

  std::string HeaderText() const {
    if (name.empty()) return address;
    return fmt::format("{} <{}>", IsPlain(name) ? '"' + name + '"' : EncodedWords(name), address);
  }
};

/// The name before an address as it is read: in quotes it may hold a comma or an angle bracket, and a backslash there
/// stands before a quote or a backslash that belongs to the name.
std::string DisplayName(std::string_view text) {
  std::string name;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') {
      quoted = !quoted;
    } else if (quoted && text[i] == '\\' && i + 1 < text.size()) {
      name += text[++i];
    } else {
      name += text[i];
    }
  }
  return Trim(name);
}

/// The address as the envelope carries it, or none. Its local part may be quoted, and then hold blanks, commas and
/// escaped quotes; its domain may be an address in brackets. A domain in letters other than ASCII's is given in its
/// ASCII form, which every server reads.
std::optional<std::string> EnvelopeAddress(std::string_view address) {
  std::size_t at = 0;
  if (address.starts_with('"')) {
    at = 1;
    while (at < address.size() && address[at] != '"') at += address[at] == '\\' ? 2 : 1;
    if (++at >= address.size() || address[at] != '@') return std::nullopt;
  } else {
    at = address.find('@');
    if (at == 0 || at == address.npos || address.substr(0, at).find_first_of(kSpecials) != address.npos) {
      return std::nullopt;
    }
  }
  const std::string_view domain = address.substr(at + 1);
  // Composed, as the mailbox's own name is: an accent typed apart from its letter would name another mailbox.
  const std::string local = ComposeCharacters(address.substr(0, at + 1));
  if (domain.starts_with('[') && domain.ends_with(']') && domain.size() > 2 &&
      domain.find_first_not_of("0123456789.", 1) == domain.size() - 1) {
    return local + std::string(domain);
  }
  if (domain.empty() || domain.find_first_of(kSpecials) != domain.npos) return std::nullopt;
  const std::optional<std::string> ascii = DomainToAscii(domain);
  if (ascii) return local + *ascii;
  // The mapping also refuses a few names that are plain ASCII, such as one with a label longer than it takes.
  if (!std::ranges::all_of(domain, IsPrintableAscii)) return std::nullopt;
  return local + std::string(domain);
}

Mailbox ParseMailbox(std::string_view text) {
  if (std::ranges::any_of(text, IsControl)) throw Error("A mail address may not hold a line break");
  Mailbox mailbox{.address = Trim(text)};
  if (const std::size_t open = mailbox.address.rfind('<'); open != text.npos && mailbox.address.ends_with('>')) {
    mailbox.name = DisplayName(mailbox.address.substr(0, open));
    mailbox.address = mailbox.address.substr(open + 1, mailbox.address.size() - open - 2);
  }
  const std::optional<std::string> address = EnvelopeAddress(mailbox.address);
  if (!address) throw Error("\"{}\" is not a mail address", text);
  mailbox.address = *address;
  return mailbox;
}

bool IsIpv6(std::string_view host) { return std::ranges::count(host, ':') > 1 && !host.starts_with('['); }

/// With the greeting as its path, which libcurl says after EHLO.
std::string ServerUrl(const SmtpSettings& settings, std::string_view greeting) {
  const bool tlsFromStart = settings.useTls && settings.port == settings.implicitTlsPort;
  return fmt::format("{}://{}:{}/{}", tlsFromStart ? "smtps" : "smtp",
                     IsIpv6(settings.host) ? '[' + settings.host + ']' : settings.host, settings.port,
                     EscapeUrlComponent(greeting));
}

std::string NumericAddress(const sockaddr* address, socklen_t length) {
  std::array<char, NI_MAXHOST> text{};
  if (getnameinfo(address, length, text.data(), text.size(), nullptr, 0, NI_NUMERICHOST) != 0) return "";
  return text.data();
}

/// The address that a connection to `server` leaves from, as a greeting writes it ("[192.0.2.7]", "[IPv6:::1]"). A
/// socket for datagrams that is pointed at the server learns it from the routes, and sends nothing.
std::string LocalAddressLiteral(const addrinfo& server) {
  const int probe = socket(server.ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return "";
  sockaddr_storage local{};
  socklen_t length = sizeof local;
  const bool found = connect(probe, server.ai_addr, server.ai_addrlen) == 0 &&
                     getsockname(probe, reinterpret_cast<sockaddr*>(&local), &length) == 0;
  close(probe);
  if (!found) return "";
  const std::string address = NumericAddress(reinterpret_cast<const sockaddr*>(&local), length);
  if (address.empty()) return "";
  return local.ss_family == AF_INET6 ? "[IPv6:" + address + ']' : '[' + address + ']';
}

void Attach(curl_mime* content, const MailAttachment& attachment) {
  curl_mimepart* part = Curl().curl_mime_addpart(content);
  Curl().curl_mime_data(part, attachment.content.data(), attachment.content.size());
  Curl().curl_mime_encoder(part, "base64");
  Curl().curl_mime_filename(part, attachment.fileName.c_str());
  if (IsPlain(attachment.fileName)) return;
  const std::string header =
      "Content-Disposition: attachment; filename*=UTF-8''" + EscapeUrlComponent(attachment.fileName);
  Curl().curl_mime_headers(part, Curl().curl_slist_append(nullptr, header.c_str()), 1);
}

/// The sender's local time with its offset from UTC, as a mail's date is best written: the reader sees at once when
/// the customer wrote, and a mail program converts it all the same.
std::string DateHeader(DateTime now) {
  const int offset = now.Fields().offsetMinutes;
  return fmt::format("Date: {} {}{:02}{:02}", FormatDate(now, "ddd, dd MMM yyyy HH:mm:ss", Culture::Invariant()),
                     offset < 0 ? '-' : '+', std::abs(offset) / 60, std::abs(offset) % 60);
}

}  // namespace

SmtpGreeting LookUpGreeting(const std::string& host, int port) {
  const auto start = std::chrono::steady_clock::now();
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  // Every address, as libcurl would try them: a server on this machine may listen on ::1 alone.
  hints.ai_flags = AI_NUMERICSERV | AI_IDN;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  const std::string bare = host.starts_with('[') && host.ends_with(']') ? host.substr(1, host.size() - 2) : host;
  SmtpGreeting greeting;
  if (getaddrinfo(bare.c_str(), service.c_str(), &hints, &found) == 0) {
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> kept(found, freeaddrinfo);
    for (const addrinfo* next = found; next; next = next->ai_next) {
      const std::string address = NumericAddress(next->ai_addr, next->ai_addrlen);
      if (address.empty()) continue;
      greeting.addresses.push_back(next->ai_family == AF_INET6 ? '[' + address + ']' : address);
      if (greeting.name.empty()) greeting.name = LocalAddressLiteral(*next);
    }
  }
  if (greeting.name.empty()) greeting.addresses.clear();
  greeting.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  return greeting;
}

std::shared_ptr<GreetingLookUp> GreetingLookUp::Start(std::function<SmtpGreeting()> lookUp,
                                                      std::chrono::milliseconds limit) {
  auto started = std::make_shared<GreetingLookUp>();
  started->limit_ = limit;
  try {
    std::thread([started, lookUp = std::move(lookUp)] {
      SmtpGreeting greeting = lookUp();
      const std::scoped_lock lock(started->mutex_);
      started->greeting_ = std::move(greeting);
    }).detach();
  } catch (const std::system_error&) {
    // Without a thread libcurl looks the server up, and greets with a name of its own.
    started->greeting_.emplace();
  }
  return started;
}

std::optional<SmtpGreeting> GreetingLookUp::Take() {
  const std::scoped_lock lock(mutex_);
  return std::exchange(greeting_, std::nullopt);
}

std::string GreetingLookUp::LateText() const {
  return fmt::format("Resolving timed out after {} milliseconds", limit_.count());
}

SmtpTransfer::SmtpTransfer(SmtpSettings settings, MailMessage message)
    : Transfer(settings.host), settings_(std::move(settings)), message_(std::move(message)) {
  settings_.host = Trim(settings_.host);
  if (settings_.host.empty()) throw Error("No mail server is set");
  if (settings_.host.find_first_of("/\\@?#") != std::string::npos || settings_.port < 1 || settings_.port > 65535) {
    throw Error("The mail server's name or port is not valid");
  }

  const Mailbox from = ParseMailbox(message_.from);
  NoteWide(from.address);
  sender_ = '<' + from.address + '>';
  headers_.Add("From: " + from.HeaderText());
  AddRecipients("To", message_.to);
  AddRecipients("Cc", message_.cc);
  AddRecipients("", message_.bcc);
  if (!recipients_.Get()) throw Error("The mail has no recipient");

  std::random_device random;
  headers_.Add(SubjectHeader(message_.subject));
  headers_.Add(DateHeader(DateTime::Now()));
  headers_.Add(fmt::format("Message-ID: <{:08x}{:08x}{:08x}{}>", random(), random(), random(),
                           from.address.substr(from.address.rfind('@'))));
}

void SmtpTransfer::AddRecipients(std::string_view header, const std::vector<std::string>& addresses) {
  std::vector<std::string> shown;
  for (const std::string& text : addresses) {
    const Mailbox mailbox = ParseMailbox(text);
    NoteWide(mailbox.address);
    recipients_.Add('<' + mailbox.address + '>');
    shown.push_back(mailbox.HeaderText());
  }
  if (!header.empty() && !shown.empty()) headers_.Add(fmt::format("{}: {}", header, fmt::join(shown, ",\r\n ")));
}

void SmtpTransfer::Configure(CURL* handle) {
  Curl().curl_easy_setopt(handle, CURLOPT_URL, ServerUrl(settings_, greeting_.name).c_str());
  // A name, which libcurl would look up again, unless it names this machine, whose addresses libcurl knows.
  in_addr numeric{};
  const bool isName = settings_.host.find_first_of(":[") == std::string::npos &&
                      inet_pton(AF_INET, settings_.host.c_str(), &numeric) != 1 && !IsLoopbackHost(settings_.host);
  if (!greeting_.addresses.empty() && isName) {
    pinnedAddress_.Add(fmt::format("{}:{}:{}", settings_.host, settings_.port, fmt::join(greeting_.addresses, ",")));
    Curl().curl_easy_setopt(handle, CURLOPT_RESOLVE, pinnedAddress_.Get());
  }
  ReachLoopbackDirectly(handle, settings_.host);
  Curl().curl_easy_setopt(handle, CURLOPT_USE_SSL, long{settings_.useTls ? CURLUSESSL_ALL : CURLUSESSL_NONE});
  // Mails are rare, and a connection that is kept would be one that the server has long since dropped.
  Curl().curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
  // The look-up counts against the minute that the server has to be reached.
  const std::int64_t connectMilliseconds = std::int64_t{std::max(settings_.connectTimeoutSeconds, 1)} * 1000;
  Curl().curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                          long(std::max<std::int64_t>(connectMilliseconds - greeting_.took.count(), 1000)));
  // The limit for the whole exchange is kept by IsOutOfTime, since libcurl's would cut a long mail that still goes
  // out; the progress is also asked while libcurl waits for the answer to the mail's end, and to the goodbye.
  startedAt_ = std::chrono::steady_clock::now();
  Curl().curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  Curl().curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &SmtpTransfer::OnProgress);
  Curl().curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
  Curl().curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorDetail_.data());
  if (settings_.credentials) {
    const auto& [user, password] = *settings_.credentials;
    Curl().curl_easy_setopt(handle, CURLOPT_USERNAME, user.c_str());
    Curl().curl_easy_setopt(handle, CURLOPT_PASSWORD, password.c_str());
    replies_.HideLogin(user, password);
  }
  Curl().curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, &SmtpTransfer::BeforeTheEnvelope);
  Curl().curl_easy_setopt(handle, CURLOPT_PREREQDATA, this);
  Curl().curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, &SmtpTransfer::Watch);
  Curl().curl_easy_setopt(handle, CURLOPT_DEBUGDATA, this);
  Curl().curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
  BuildContent(handle);
  Curl().curl_easy_setopt(handle, CURLOPT_MAIL_FROM, sender_.c_str());
  Curl().curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients_.Get());
  Curl().curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers_.Get());
  Curl().curl_easy_setopt(handle, CURLOPT_MIMEPOST, content_.get());
}

void SmtpTransfer::BuildContent(CURL* handle) {
  content_.reset(Curl().curl_mime_init(handle));
  const std::string body = ReplaceAll(ReplaceAll(message_.body, "\r\n", "\n"), "\n", "\r\n");
  curl_mimepart* text = Curl().curl_mime_addpart(content_.get());
  Curl().curl_mime_data(text, body.data(), body.size());
  Curl().curl_mime_type(text, "text/plain; charset=UTF-8");
  Curl().curl_mime_encoder(text, "base64");
  for (const MailAttachment& attachment : std::exchange(message_.attachments, {})) Attach(content_.get(), attachment);
}

/// Follows what the server says it takes, in the answer to each greeting, the moment that the sender is named, the
/// server's replies and the goodbye. The names of what a server takes are in any case. What goes out is never kept,
/// since a login is among it.
int SmtpTransfer::Watch(CURL*, curl_infotype type, char* data, std::size_t size, void* transfer) {
  auto& self = *static_cast<SmtpTransfer*>(transfer);
  const std::string_view line(data, size);
  // The answer to the goodbye would hide the one that ended the mail.
  if (type == CURLINFO_HEADER_IN && !self.quitAt_) self.replies_.Note(line);
  if (type == CURLINFO_HEADER_OUT && line.starts_with("QUIT")) self.quitAt_ = std::chrono::steady_clock::now();
  if (type == CURLINFO_HEADER_OUT && line.starts_with("EHLO ")) self.serverTakesUtf8_ = false;
  if (type == CURLINFO_HEADER_IN && line.size() >= 12 && line.starts_with("250") &&
      (line[3] == '-' || line[3] == ' ') && EqualsIgnoreCase(Trim(line.substr(4)), "SMTPUTF8")) {
    self.serverTakesUtf8_ = true;
  }
  return 0;
}

/// Once the server has said what it takes, and before the envelope goes out: an address beyond ASCII is no address to a
/// server that does not take SMTPUTF8, which is then given none of the mail, not even the names of its sender and
/// recipients.
int SmtpTransfer::BeforeTheEnvelope(void* transfer, char*, char*, int, int) {
  auto& self = *static_cast<SmtpTransfer*>(transfer);
  self.refusedUtf8_ = !self.wideAddress_.empty() && !self.serverTakesUtf8_;
  return self.refusedUtf8_ ? CURL_PREREQFUNC_ABORT : CURL_PREREQFUNC_OK;
}

void SmtpReplies::HideLogin(std::string_view user, std::string_view password) {
  secrets_.clear();
  if (password.empty()) return;
  const std::string plainLogin = std::string(1, '\0') + std::string(user) + '\0' + std::string(password);
  secrets_ = {ToBase64(plainLogin), ToBase64(password), std::string(password)};
}

void SmtpReplies::Note(std::string_view line) {
  const std::string code = Trim(line);
  if (code.size() < 3 || !std::all_of(code.begin(), code.begin() + 3, [](char c) { return c >= '0' && c <= '9'; })) {
    return;
  }
  // Some servers repeat the line they refuse, and the customer is shown the reply. The password goes before the
  // line's blanks, which may end it.
  std::string text(line);
  for (const std::string& secret : secrets_) text = ReplaceAll(text, secret, "***");
  text = Trim(text);
  std::ranges::replace_if(text, [](char c) { return !IsPrintableAscii(c); }, '?');
  if (reply_.empty()) reply_ = text.substr(0, 3);
  const std::string words = Trim(std::string_view(text).substr(std::min<std::size_t>(4, text.size())));
  if (!words.empty() && reply_.size() < kLongestReplyShown) reply_ += ' ' + words;
  if (text.size() > 3 && text[3] == '-') return;
  last_ = std::exchange(reply_, {});
  if (last_.size() > kLongestReplyShown) last_ = last_.substr(0, kLongestReplyShown) + "...";
}

bool SmtpTransfer::IsOutOfTime(std::chrono::steady_clock::time_point now) const {
  using Milliseconds = std::chrono::milliseconds;
  // Once the whole message is out, the server's answer to its end is waited for as libcurl waits for any answer: the
  // line's buffers may still hold much of it.
  if (toSend_ > 0 && sent_ >= toSend_) return false;
  return HasHadItsTime(now, startedAt_,
                       Milliseconds{std::max(settings_.timeoutMilliseconds, settings_.shortestTimeoutMilliseconds)},
                       sent_ > 0, lastSent_, Milliseconds{std::max(settings_.stallSeconds, 1) * std::int64_t{1000}});
}

int SmtpTransfer::OnProgress(void* transfer, curl_off_t, curl_off_t, curl_off_t toSend, curl_off_t sent) {
  auto& self = *static_cast<SmtpTransfer*>(transfer);
  const auto now = std::chrono::steady_clock::now();
  self.toSend_ = toSend;
  if (sent != self.sent_) {
    self.sent_ = sent;
    self.lastSent_ = now;
  }
  // A goodbye is said once the server has answered the mail, whichever way: its answer to it is not waited for long.
  if (self.quitAt_ && now - *self.quitAt_ >= kQuitAnswerTime) {
    // The goodbye follows a refusal too, which libcurl need not have described: what it says of the cut is not of that.
    self.detailIsGoodbyes_ = self.detailIsGoodbyes_ || self.errorDetail_.front() == '\0';
    return 1;
  }
  self.outOfTime_ = self.IsOutOfTime(now);
  return self.outOfTime_ ? 1 : 0;
}

void SmtpTransfer::NoteWide(const std::string& address) {
  if (wideAddress_.empty() && !std::ranges::all_of(address, [](char c) { return IsPrintableAscii(c); })) {
    wideAddress_ = address;
  }
}

void SmtpTransfer::Conclude(CURL*, CURLcode result) {
  if (result != CURLE_OK && refusedUtf8_) {
    error_ = fmt::format("The mail server takes no address in letters other than ASCII's, such as {}", wideAddress_);
  } else if (result != CURLE_OK && outOfTime_) {
    error_ = Curl().curl_easy_strerror(CURLE_OPERATION_TIMEDOUT);
  } else if ((result == CURLE_RECV_ERROR || result == CURLE_SEND_ERROR) && !IsRefusal(replies_.Last())) {
    // The server hung up, or was stopped, in the middle: libcurl names the socket's error ("Connection reset by peer")
    // or, for a connection closed in order, a number left over from some other call.
    error_ = "The connection to the mail server ended before it answered";
  } else if (result == CURLE_WEIRD_SERVER_REPLY && (errorDetail_.front() == '\0' || detailIsGoodbyes_) &&
             IsRefusal(replies_.Last())) {
    // libcurl calls a refusal of the mail once it has all gone out a weird reply.
    error_ = fmt::format("The mail server refused the mail: it said \"{}\"", replies_.Last());
  } else if (result != CURLE_OK) {
    error_ =
        errorDetail_.front() != '\0' && !detailIsGoodbyes_ ? errorDetail_.data() : Curl().curl_easy_strerror(result);
    // libcurl names the step and the code; the server's own words say why, such as a full mailbox or a message too big.
    if (IsRefusal(replies_.Last())) {
      error_ += fmt::format(": the mail server said \"{}\"", replies_.Last());
    }
  }
  ended_ = true;
}

}  // namespace veltora
