// A web server's answer to a download, head and body as it sends them over the wire, down to the file that it leaves
// and the check that refuses a web page sent in place of a file. A server on loopback sends the input to each
// connection, redirects included, and closes it.
#include <filesystem>
#include <thread>

#include "engine/core/clock.h"
#include "engine/core/slots.h"
#include "engine/net/http.h"
#include "engine/net/results.h"
#include "fuzz_support.h"
#include "shell/catalogue/product_downloader.h"

using namespace veltora;

VELTORA_FUZZ_TARGET(http_answer) {
  static SlotStore slots;
  static fuzz::LoopbackPeer server(true);
  static const std::filesystem::path file = fuzz::InputFile("download", "").parent_path() / "downloaded";
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  server.Say(text);

  std::optional<HttpResponse> answer;
  Send({.url = server.Url("/files/model.glb"), .timeoutSeconds = 10, .stallSeconds = 1, .downloadFile = file},
       {.onFinished = [&](HttpResponse response) { answer = std::move(response); }});
  while (!answer) {
    Clock().BeginFrame();
    DeliverNetworkResults();
    std::this_thread::yield();
  }

  const bool kept = std::filesystem::exists(file);
  if (answer->state != HttpState::Finished) {
    if (kept) throw Error("A download that failed left its file");
    if (answer->error.empty()) throw Error("A download failed without saying why");
    return;
  }
  if (answer->ContentLength() < 0) throw Error("A negative length");
  answer->LastModified();
  answer->Text();
  if (!answer->IsSuccess() && answer->error.empty()) throw Error("An error status without a text");
  if (kept) fuzz::Refusing([&] { CheckNoErrorPage(file, answer->Header("Content-Type")); });
}
