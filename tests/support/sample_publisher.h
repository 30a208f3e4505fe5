#pragma once

#include "support/test_app.h"
#include "support/test_server.h"

namespace veltora {

/// Publishes the sample's catalogue on a server whose faults a test controls. The accounts are "demo", "veltora"
/// (Alex Example) and a second person's, who shares the machine (Sam Second).
class SamplePublisher : public TestServer {
 public:
  static constexpr char kSecondLogin[] = "sam";
  static constexpr char kSecondPassword[] = "second";

  SamplePublisher();

  /// Opens the sample installation, pointed at this server. No scene is loaded yet; "splash" is the first.
  void Install(TestApp& app) const;
  /// Opens the sample installation with its services at `address`, which ends in "/".
  static void InstallServedFrom(TestApp& app, std::string_view address);
  /// Where the build has put what is published.
  static std::filesystem::path Site();
};

}  // namespace veltora
