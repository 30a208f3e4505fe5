#include "engine/net/smtp.h"

#include <thread>

#include "engine/net/detail/smtp_transfer.h"
#include "engine/net/results.h"

namespace veltora {
namespace {

/// The server's look-up, which may take long on a network without answers, on a thread of its own: nothing waits for
/// it but the mail, and a program that quits leaves it.
class GreetingLookUp {
 public:
  static std::shared_ptr<GreetingLookUp> Start(const SmtpSettings& settings) {
    auto lookUp = std::make_shared<GreetingLookUp>();
    try {
      std::thread([lookUp, host = settings.host, port = settings.port] {
        SmtpGreeting greeting = LookUpGreeting(host, port);
        const std::scoped_lock lock(lookUp->mutex_);
        lookUp->greeting_ = std::move(greeting);
      }).detach();
    } catch (const std::system_error&) {
      // Without a thread libcurl looks the server up, and greets with the machine's name.
      lookUp->greeting_.emplace();
    }
    return lookUp;
  }

  std::optional<SmtpGreeting> Take() {
    const std::scoped_lock lock(mutex_);
    return std::exchange(greeting_, std::nullopt);
  }

 private:
  std::mutex mutex_;
  std::optional<SmtpGreeting> greeting_;
};

}  // namespace

void SendMail(SmtpSettings settings, MailMessage message, Ref<Object> owner,
              std::function<void(std::string)> onFinished) {
  std::shared_ptr<SmtpTransfer> transfer;
  std::shared_ptr<GreetingLookUp> lookUp;
  std::string refusal;
  try {
    transfer = std::make_shared<SmtpTransfer>(std::move(settings), std::move(message));
    lookUp = GreetingLookUp::Start(transfer->Settings());
  } catch (const Error& error) {
    transfer.reset();
    refusal = error.what();
  }
  WatchTransfer([=]() mutable {
    if (lookUp) {
      std::optional<SmtpGreeting> greeting = lookUp->Take();
      if (!greeting) return false;
      transfer->Greet(std::move(*greeting));
      Slot<TransferWorker>().Add(transfer);
      lookUp.reset();
    }
    if (transfer && !transfer->HasEnded()) return false;
    if (onFinished) CallOwner(owner, [&] { onFinished(transfer ? transfer->ErrorText() : refusal); });
    return true;
  });
}

}  // namespace veltora
