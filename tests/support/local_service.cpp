#include "support/local_service.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <random>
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
  // Ports given for port 0, and to every client's connection, come from the system's own range: a server started on
  // one of those after a probe can find it taken by anyone. Test servers take theirs below that range, each held by a
  // lock that the tests running beside this one respect, until this process ends.
  int clientsFrom = 32768;
  std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> clientsFrom;
  constexpr int kFirst = 10000;
  const int count = std::max(clientsFrom, kFirst + 1000) - kFirst;
  const Path folder = std::filesystem::temp_directory_path() / "veltora-test-ports";
  std::error_code failed;
  std::filesystem::create_directories(folder, failed);

  static std::mutex mutex;
  const std::scoped_lock lock(mutex);
  std::mt19937 random(std::random_device{}());
  const int start = std::uniform_int_distribution<int>(0, count - 1)(random);
  for (int step = 0; step < count; ++step) {
    const int port = kFirst + (start + step) % count;
    const int held = open((folder / std::to_string(port)).c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    if (held < 0) continue;
    LoopbackSocket probe(port);
    if (flock(held, LOCK_EX | LOCK_NB) == 0 && bind(probe.descriptor, probe.Address(), sizeof probe.address) == 0) {
      return port;  // the descriptor stays open, and the port this process's, until it ends
    }
    close(held);
  }
  throw Error("No port is free");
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

TestCertificate::TestCertificate(const Path& folder, bool namesLocalhost)
    : file(folder / "certificate.pem"), keyFile(folder / "key.pem") {
  if (const char* trusted = std::getenv(kTrustVariable)) trustedBefore_ = trusted;
  CreateFolder(folder);
  Process key({"openssl", "ecparam", "-genkey", "-name", "prime256v1", "-out", keyFile});
  WaitForEnd(key);
  Process sign({"openssl", "req", "-x509", "-key", keyFile, "-out", file, "-subj", "/CN=Veltora test", "-addext",
                namesLocalhost ? "subjectAltName=IP:127.0.0.1,DNS:localhost" : "subjectAltName=IP:127.0.0.1"});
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
