#include "engine/system/url_opener.h"

#include "engine/core/log.h"
#include "engine/core/slots.h"
#include "engine/system/platform.h"
#include "engine/system/process.h"

namespace veltora {
namespace {

void OpenOnDesktop(const std::string& url) {
  // The opener would read a leading dash as an option, and has no way to be told otherwise.
  const std::string argument = url.starts_with('-') ? "./" + url : url;
  try {
    const Process opener({CurrentPlatform() == Platform::MacOS ? "open" : "xdg-open", argument});
  } catch (const Error& error) {
    LogError("The link cannot be opened: {}", error.what());
  }
}

struct UrlOpener {
  std::function<void(const std::string&)> open = OpenOnDesktop;
};

}  // namespace

void OpenUrl(const std::string& url) { Slot<UrlOpener>().open(url); }

void ReplaceUrlOpener(std::function<void(const std::string&)> opener) { Slot<UrlOpener>().open = std::move(opener); }

}  // namespace veltora
