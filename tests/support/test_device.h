#pragma once

#include <vector>

#include "engine/system/device.h"

namespace veltora {

/// A device that is whatever the test says: `UseTestDevice().platform = Platform::Android;`
struct TestDevice final : Device {
  Platform platform = Platform::Linux;
  SystemLanguage language = SystemLanguage::English;
  std::vector<SystemLanguage> fallbacks;  ///< Read after `language`.
  bool networkReachable = true;

  Platform GetPlatform() const override { return platform; }
  SystemLanguage Language() const override { return language; }
  std::vector<SystemLanguage> Languages() const override {
    std::vector<SystemLanguage> all{language};
    all.insert(all.end(), fallbacks.begin(), fallbacks.end());
    return all;
  }
  bool IsNetworkReachable() const override { return networkReachable; }
};

/// The running application's test device, put in place of the desktop on the first call.
inline TestDevice& UseTestDevice() {
  if (!dynamic_cast<TestDevice*>(&CurrentDevice())) ReplaceDevice(std::make_shared<TestDevice>());
  return static_cast<TestDevice&>(CurrentDevice());
}

}  // namespace veltora
