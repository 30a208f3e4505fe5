/*
 * Sends a mail in stages that a watch polls in later frames. The greeting look-up comes first,
 * then the greeted transfer goes to the worker, and last `onFinished` gets the outcome. A null
 * transfer means that `refusal` holds the reason.
 */
#include "engine/net/smtp.h"

#include "engine/net/detail/smtp_transfer.h"
#include "engine/net/results.h"

namespace veltora {

void SendMail(SmtpSettings settings, MailMessage message, Ref<Object> owner,
              std::function<void(std::string)> onFinished) {
  std::shared_ptr<SmtpTransfer> transfer;
  std::shared_ptr<GreetingLookUp> lookUp;
  std::string refusal;
  try {
    transfer = std::make_shared<SmtpTransfer>(std::move(settings), std::move(message));
    const SmtpSettings& kept = transfer->Settings();
    lookUp = GreetingLookUp::Start([host = kept.host, port = kept.port] { return LookUpGreeting(host, port); },
                                   std::chrono::seconds(std::max(kept.connectTimeoutSeconds, 1)));
  } catch (const Error& error) {
    // The transfer may already exist if starting the look-up threw; dropping it makes the watch
    // report `refusal` in a later frame.
    transfer.reset();
    refusal = error.what();
  }
  WatchTransfer([=]() mutable {
    if (lookUp) {
      if (std::optional<SmtpGreeting> greeting = lookUp->Take()) {
        transfer->Greet(std::move(*greeting));
        Slot<TransferWorker>().Add(transfer);
      } else if (lookUp->IsLate(std::chrono::steady_clock::now())) {
        // A name that the network never answers for: the server has not been reached in its time.
        refusal = lookUp->LateText();
        transfer.reset();
      } else {
        return false;
      }
      // Ends the look-up stage, so later frames only ask whether the transfer has ended.
      lookUp.reset();
    }
    if (transfer && !transfer->HasEnded()) return false;
    if (onFinished) CallOwner(owner, [&] { onFinished(transfer ? transfer->ErrorText() : refusal); });
    return true;
  });
}

}  // namespace veltora
