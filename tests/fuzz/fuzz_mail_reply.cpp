// A mail server's reply lines as the customer is shown them, after a login of a user (the first line of the input)
// and a password (the second) that the server may repeat: never the password, plain or encoded as a login carries
// it, nor anything but printable ASCII.
#include <algorithm>

#include "engine/formats/base64.h"
#include "engine/net/detail/smtp_transfer.h"
#include "fuzz_support.h"

using namespace veltora;

namespace {

std::string_view TakeLine(std::string_view& text) {
  const std::string_view line = text.substr(0, text.find('\n'));
  text.remove_prefix(std::min(line.size() + 1, text.size()));
  return line;
}

}  // namespace

VELTORA_FUZZ_TARGET(mail_reply) {
  const std::string_view user = TakeLine(text);
  const std::string_view password = TakeLine(text);
  SmtpReplies replies;
  replies.HideLogin(user, password);
  // The lines as they come, each with its end; "***" and "?" stand for what is hidden, and may make a password of
  // those letters, and a reply of many lines joins their words with blanks.
  const bool checked = !password.empty() && password.find_first_of("*? ") == std::string_view::npos;
  const std::string plainLogin = std::string(1, '\0') + std::string(user) + '\0' + std::string(password);
  while (!text.empty()) {
    std::string line(TakeLine(text));
    line += '\n';
    replies.Note(line);
    const std::string& shown = replies.Last();
    if (!std::ranges::all_of(shown, [](char c) { return c >= ' ' && c <= '~'; })) {
      throw Error("A reply is shown with a letter that is not printable ASCII");
    }
    if (checked && (shown.find(password) != std::string::npos || shown.find(ToBase64(password)) != std::string::npos ||
                    shown.find(ToBase64(plainLogin)) != std::string::npos)) {
      throw Error("A reply is shown with the password");
    }
  }
}
