#include "kit/plugins/web_link.h"

#include "engine/system/browser_page.h"
#include "engine/system/platform.h"
#include "engine/system/url_opener.h"

namespace veltora {

void VeltoraWebLinkPluginNotImplement::Open(const std::string&) { throw NotImplementedError("Opening a link"); }

void VeltoraWebLinkScenix::AutoRegister() {
  VeltoraWebLinkPlugin::RegisterAtStart<VeltoraWebLinkScenix>(kGenericPluginPriority);
}

void VeltoraWebLinkScenix::Open(const std::string& url) { OpenUrl(url); }

void VeltoraWebLinkWebGL::AutoRegister() {
  if (CurrentPlatform() != Platform::Web) return;
  VeltoraWebLinkPlugin::RegisterAtStart<VeltoraWebLinkWebGL>(kPlatformPluginPriority);
}

void VeltoraWebLinkWebGL::Open(const std::string& url) {
  HostingPage().RunScript(fmt::format("window.open({});", ScriptLiteral(url)));
}

}  // namespace veltora
