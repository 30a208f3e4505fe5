#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace veltora {

/// The page that hosts a web build. Main thread only.
class BrowserPage {
 public:
  virtual ~BrowserPage() = default;
  virtual void RunScript(const std::string& statement) = 0;
};

/// Throws where the host has installed none, as on the desktop.
BrowserPage& HostingPage();
void InstallBrowserPage(std::shared_ptr<BrowserPage> page);

/// `text` as a quoted string of the page's script language, which no content of `text` can end.
std::string ScriptLiteral(std::string_view text);

}  // namespace veltora
