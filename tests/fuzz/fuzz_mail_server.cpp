// What a mail server says to a quote's mail: its greeting, what it takes and its replies to each command, all sent at
// once by a server on loopback. The mail goes to an address beyond ASCII, which only a server that offers SMTPUTF8
// may be given.
#include <thread>

#include "engine/core/clock.h"
#include "engine/core/slots.h"
#include "engine/net/results.h"
#include "engine/net/smtp.h"
#include "engine/text/strings.h"
#include "fuzz_support.h"

using namespace veltora;

VELTORA_FUZZ_TARGET(mail_server) {
  static SlotStore slots;
  static fuzz::LoopbackPeer server(false);
  server.Say(text);

  std::optional<std::string> error;
  SendMail({.host = "127.0.0.1", .port = server.Port(), .timeoutMilliseconds = 3000},
           {.from = "Shop <shop@example.com>",
            .to = {"J\xC3\xB6rg <j\xC3\xB6rg@b\xC3\xBCro.example>"},
            .subject = "Quote",
            .body = "The quote\nis attached.\n",
            .attachments = {{.fileName = "quote.pdf", .content = "%PDF-1.7\n"}}},
           nullptr, [&](std::string said) { error = std::move(said); });
  while (!error) {
    Clock().BeginFrame();
    DeliverNetworkResults();
    std::this_thread::yield();
  }
  // A server that never offers SMTPUTF8, in any case, is never given the mail.
  const bool offered = ToLowerAscii(text).find("smtputf8") != std::string::npos;
  if (!offered && error->empty()) throw Error("A mail to an address beyond ASCII went to a server that takes none");
}
