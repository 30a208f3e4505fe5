#pragma once

#include <memory>
#include <string>

#include "engine/core/signal.h"
#include "engine/system/url_opener.h"
#include "kit/plugins/plugin_base.h"

namespace veltora {

/// Opens a URL outside the application: `VeltoraWebLinkPlugin::Implementation().Open(url)`. The opening is answered
/// later; one that fails is also raised by `UnopenedLinks()`, so that the person can be told.
class IVeltoraWebLinkPlugin {
 public:
  virtual ~IVeltoraWebLinkPlugin() = default;
  virtual std::shared_ptr<UrlOpening> Open(const std::string& url) = 0;
};

class VeltoraWebLinkPluginNotImplement final : public IVeltoraWebLinkPlugin {
 public:
  std::shared_ptr<UrlOpening> Open(const std::string& url) override;
};

class VeltoraWebLinkPlugin final : public AVeltoraPluginBase<IVeltoraWebLinkPlugin, VeltoraWebLinkPluginNotImplement> {
};

/// Hands the URL to the operating system.
class VeltoraWebLinkScenix final : public IVeltoraWebLinkPlugin {
 public:
  static void AutoRegister();
  std::shared_ptr<UrlOpening> Open(const std::string& url) override;
};

/// Asks the hosting page for a new browser window.
class VeltoraWebLinkWebGL final : public IVeltoraWebLinkPlugin {
 public:
  static void AutoRegister();
  std::shared_ptr<UrlOpening> Open(const std::string& url) override;
};

/// Raised on the main thread, in a frame after the call, with each URL that the system could not open.
Signal<std::string>& UnopenedLinks();

}  // namespace veltora
