#pragma once

#include <functional>

#include "engine/core/object.h"
#include "engine/net/mail_message.h"

namespace veltora {

/// Sends a mail in the background and calls `onFinished` on the main thread in a later frame, unless an `owner` was
/// given and has died. The send owns its data and runs to its end in any case.
///
/// `error` is empty after a success and otherwise says what went wrong: an unusable address, an untrusted certificate,
/// one refused recipient (nobody then gets the mail). Nothing is thrown.
void SendMail(SmtpSettings settings, MailMessage message, Ref<Object> owner,
              std::function<void(std::string error)> onFinished);

}  // namespace veltora
