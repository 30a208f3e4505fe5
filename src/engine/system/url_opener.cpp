#include "engine/system/url_opener.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/slots.h"
#include "engine/system/platform.h"
#include "engine/system/process.h"

namespace veltora {
namespace {

/// Long enough for an opener to find nothing to open with, short enough for a person waiting for a page.
constexpr auto kOpenerPatience = std::chrono::seconds(4);

std::shared_ptr<UrlOpening> OpenOnDesktop(const std::string& url) {
  const auto opening = std::make_shared<UrlOpening>();
  // The opener would read a leading dash as an option, and has no way to be told otherwise.
  const std::string argument = url.starts_with('-') ? "./" + url : url;
  const std::string program = CurrentPlatform() == Platform::MacOS ? "open" : "xdg-open";
  std::shared_ptr<Process> opener;
  try {
    opener = std::make_shared<Process>(std::vector<std::string>{program, argument});
  } catch (const Error& error) {
    LogWarning("{} cannot be handed on: {}", url, error.what());
    opening->Answer(false);
    return opening;
  }
  try {
    std::thread([opener, opening] {
      const auto deadline = std::chrono::steady_clock::now() + kOpenerPatience;
      while (std::chrono::steady_clock::now() < deadline) {
        if (const std::optional<int> code = opener->Poll()) {
          return opening->Answer(*code == 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
      }
      opening->Answer(true);
    }).detach();
  } catch (const std::system_error& error) {
    // Nothing can wait for the opener's answer, so the address counts as handed on, as when it takes its time.
    LogWarning("{} is handed on without waiting for the opener: {}", url, error.what());
    opening->Answer(true);
  }
  return opening;
}

struct UrlOpener {
  std::function<std::shared_ptr<UrlOpening>(const std::string&)> open = OpenOnDesktop;
};

}  // namespace

std::optional<bool> UrlOpening::Result() const {
  const int state = state_.load();
  return state < 0 ? std::nullopt : std::optional<bool>(state == 1);
}

void UrlOpening::Answer(bool opened) {
  int unknown = -1;
  state_.compare_exchange_strong(unknown, opened ? 1 : 0);
}

std::shared_ptr<UrlOpening> OpenUrl(const std::string& url) { return Slot<UrlOpener>().open(url); }

void ReplaceUrlOpener(std::function<bool(const std::string&)> opener) {
  Slot<UrlOpener>().open = [opener = std::move(opener)](const std::string& url) {
    return std::make_shared<UrlOpening>(opener(url));
  };
}

}  // namespace veltora
