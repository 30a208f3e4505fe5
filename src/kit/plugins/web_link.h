#pragma once

#include <string>

#include "kit/plugins/plugin_base.h"

namespace veltora {

/// Opens a URL outside the application: `VeltoraWebLinkPlugin::Implementation().Open(url)`.
class IVeltoraWebLinkPlugin {
 public:
  virtual ~IVeltoraWebLinkPlugin() = default;
  virtual void Open(const std::string& url) = 0;
};

class VeltoraWebLinkPluginNotImplement final : public IVeltoraWebLinkPlugin {
 public:
  void Open(const std::string& url) override;
};

class VeltoraWebLinkPlugin final : public AVeltoraPluginBase<IVeltoraWebLinkPlugin, VeltoraWebLinkPluginNotImplement> {
};

/// Hands the URL to the operating system.
class VeltoraWebLinkScenix final : public IVeltoraWebLinkPlugin {
 public:
  static void AutoRegister();
  void Open(const std::string& url) override;
};

/// Asks the hosting page for a new browser window.
class VeltoraWebLinkWebGL final : public IVeltoraWebLinkPlugin {
 public:
  static void AutoRegister();
  void Open(const std::string& url) override;
};

}  // namespace veltora
