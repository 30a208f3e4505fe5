#include "engine/net/smtp.h"

#include "engine/net/detail/smtp_transfer.h"
#include "engine/net/results.h"

namespace veltora {

void SendMail(SmtpSettings settings, MailMessage message, Ref<Object> owner,
              std::function<void(std::string)> onFinished) {
  std::shared_ptr<SmtpTransfer> transfer;
  std::string refusal;
  try {
    transfer = std::make_shared<SmtpTransfer>(std::move(settings), std::move(message));
    Slot<TransferWorker>().Add(transfer);
  } catch (const Error& error) {
    transfer.reset();
    refusal = error.what();
  }
  WatchTransfer([=] {
    if (transfer && !transfer->HasEnded()) return false;
    if (onFinished) CallOwner(owner, [&] { onFinished(transfer ? transfer->ErrorText() : refusal); });
    return true;
  });
}

}  // namespace veltora
