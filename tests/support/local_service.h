#pragma once

#include "engine/system/process.h"

namespace veltora {

/// A loopback port that nothing listens on at this moment, kept for this process: no test running beside it is given
/// the same one, and the system gives it to no client, so a server can stop and listen on it again.
int FreePort();

/// A server program that runs for as long as this object lives.
class LocalService {
 public:
  /// Returns once the program accepts connections on `port`. Throws when it ends first.
  LocalService(const std::vector<std::string>& arguments, int port);
  ~LocalService();

 private:
  Process process_;
};

/// A new self-signed certificate for 127.0.0.1, and for no other name unless it names "localhost" too.
class TestCertificate {
 public:
  explicit TestCertificate(const Path& folder, bool namesLocalhost = false);
  ~TestCertificate();

  /// Makes this process, and the programs that it starts, trust the certificate for as long as this object lives.
  void Trust();

  const Path file;
  const Path keyFile;

 private:
  std::optional<std::string> trustedBefore_;
};

}  // namespace veltora
