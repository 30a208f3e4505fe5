#include "engine/system/browser_page.h"

#include "engine/core/log.h"
#include "engine/core/slots.h"

namespace veltora {

BrowserPage& HostingPage() {
  const auto& page = Slot<std::shared_ptr<BrowserPage>>();
  if (!page) throw Error("No browser page hosts the application on this platform");
  return *page;
}

void InstallBrowserPage(std::shared_ptr<BrowserPage> page) { Slot<std::shared_ptr<BrowserPage>>() = std::move(page); }

std::string ScriptLiteral(std::string_view text) {
  std::string literal = "\"";
  for (; !text.empty(); text.remove_prefix(1)) {
    const auto byte = static_cast<unsigned char>(text.front());
    // Older browsers end a line at these two characters as well.
    if (text.starts_with("\u2028") || text.starts_with("\u2029")) {
      literal += text.starts_with("\u2028") ? "\\u2028" : "\\u2029";
      text.remove_prefix(2);
    } else if (byte < ' ' || byte == '\\' || byte == '"' || byte == '\'' || byte == '<') {
      literal += fmt::format("\\u{:04x}", byte);
    } else {
      literal += text.front();
    }
  }
  return literal + '"';
}

}  // namespace veltora
