#pragma once

#include "support/test_app.h"
#include "support/test_server.h"

namespace veltora {

/// Publishes the sample's catalogue on a server whose faults a test controls. The account is "demo", "veltora".
class SamplePublisher : public TestServer {
 public:
  SamplePublisher();

  /// Opens the sample installation, pointed at this server. No scene is loaded yet; "splash" is the first.
  void Install(TestApp& app) const;
  /// Where the build has put what is published.
  static std::filesystem::path Site();
};

}  // namespace veltora
