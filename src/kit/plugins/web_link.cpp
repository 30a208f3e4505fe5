#include "kit/plugins/web_link.h"

#include "engine/scene/application.h"
#include "engine/system/browser_page.h"
#include "engine/system/platform.h"

namespace veltora {
namespace {

/// Waits for the system's answers, once a frame.
class LinkOpenings final : public Object {
 public:
  LinkOpenings() { App().At(Phase::Completions).Add(this, &LinkOpenings::Poll); }

  void Watch(const std::string& url, std::shared_ptr<UrlOpening> opening) {
    pending_.emplace_back(url, std::move(opening));
  }

  Signal<std::string> unopened;

 private:
  void Poll() {
    std::vector<std::string> failed;
    std::erase_if(pending_, [&](const auto& entry) {
      const std::optional<bool> opened = entry.second->Result();
      if (opened == false) failed.push_back(entry.first);
      return opened.has_value();
    });
    for (const std::string& url : failed) {
      LogError("{} could not be opened", url);
      unopened.Raise(url);
    }
  }

  std::vector<std::pair<std::string, std::shared_ptr<UrlOpening>>> pending_;
};

}  // namespace

Signal<std::string>& UnopenedLinks() { return Slot<LinkOpenings>().unopened; }

std::shared_ptr<UrlOpening> VeltoraWebLinkPluginNotImplement::Open(const std::string&) {
  throw NotImplementedError("Opening a link");
}

void VeltoraWebLinkScenix::AutoRegister() {
  VeltoraWebLinkPlugin::RegisterAtStart<VeltoraWebLinkScenix>(kGenericPluginPriority);
}

std::shared_ptr<UrlOpening> VeltoraWebLinkScenix::Open(const std::string& url) {
  std::shared_ptr<UrlOpening> opening = OpenUrl(url);
  Slot<LinkOpenings>().Watch(url, opening);
  return opening;
}

void VeltoraWebLinkWebGL::AutoRegister() {
  if (CurrentPlatform() != Platform::Web) return;
  VeltoraWebLinkPlugin::RegisterAtStart<VeltoraWebLinkWebGL>(kPlatformPluginPriority);
}

std::shared_ptr<UrlOpening> VeltoraWebLinkWebGL::Open(const std::string& url) {
  // The page does not tell whether its window opened.
  HostingPage().RunScript(fmt::format("window.open({});", ScriptLiteral(url)));
  return std::make_shared<UrlOpening>(true);
}

}  // namespace veltora
