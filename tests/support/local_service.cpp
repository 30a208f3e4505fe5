#include "support/local_service.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "engine/core/log.h"

namespace veltora {
namespace {

constexpr const char* kTrustVariable = "SSL_CERT_FILE";

struct LoopbackSocket {
  explicit LoopbackSocket(int port) : address{AF_INET, htons(port), {htonl(INADDR_LOOPBACK)}} {}
  ~LoopbackSocket() { close(descriptor); }
  sockaddr* Address() { return reinterpret_cast<sockaddr*>(&address); }

  int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address;
};

bool Listens(int port) {
  LoopbackSocket probe(port);
  return connect(probe.descriptor, probe.Address(), sizeof probe.address) == 0;
}

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

int WaitForEnd(Process& process) {
  for (;;) {
    if (const std::optional<int> code = process.Poll()) return *code;
    Pause();
  }
}

}  // namespace

int FreePort() {
  LoopbackSocket probe(0);
  socklen_t size = sizeof probe.address;
  if (bind(probe.descriptor, probe.Address(), size) != 0 ||
      getsockname(probe.descriptor, probe.Address(), &size) != 0) {
    throw Error("No port is free");
  }
  return ntohs(probe.address.sin_port);
}

LocalService::LocalService(const std::vector<std::string>& arguments, int port) : process_(arguments) {
  for (; !Listens(port); Pause()) {
    if (process_.Poll()) throw Error("{} ended before it listened", arguments.front());
  }
}

LocalService::~LocalService() {
  process_.Terminate();
  WaitForEnd(process_);
}

TestCertificate::TestCertificate(const Path& folder) : file(folder / "certificate.pem"), keyFile(folder / "key.pem") {
  if (const char* trusted = std::getenv(kTrustVariable)) trustedBefore_ = trusted;
  CreateFolder(folder);
  Process key({"openssl", "ecparam", "-genkey", "-name", "prime256v1", "-out", keyFile});
  WaitForEnd(key);
  Process sign({"openssl", "req", "-x509", "-key", keyFile, "-out", file, "-subj", "/CN=Veltora test", "-addext",
                "subjectAltName=IP:127.0.0.1"});
  if (WaitForEnd(sign) != 0) throw Error("openssl made no certificate");
}

TestCertificate::~TestCertificate() {
  if (trustedBefore_) {
    setenv(kTrustVariable, trustedBefore_->c_str(), 1);
  } else {
    unsetenv(kTrustVariable);
  }
}

void TestCertificate::Trust() { setenv(kTrustVariable, file.c_str(), 1); }

}  // namespace veltora
