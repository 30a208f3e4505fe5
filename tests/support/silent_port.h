#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

#include "engine/core/log.h"

namespace veltora {

/// A port on loopback that takes connections and never says a word: a send to it waits until it is stopped, however
/// busy the machine is.
class SilentPort {
 public:
  SilentPort() {
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
    socklen_t length = sizeof address;
    const bool listening = socket_ >= 0 && bind(socket_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                           listen(socket_, 4) == 0 &&
                           getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (!listening) throw Error("no silent port on loopback");
    port_ = ntohs(address.sin_port);
  }
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;
  ~SilentPort() { Close(); }

  /// Stops listening: the connections that it holds are refused.
  void Close() {
    if (socket_ >= 0) close(std::exchange(socket_, -1));
  }

  int Port() const { return port_; }

 private:
  int socket_ = socket(AF_INET, SOCK_STREAM, 0);
  int port_ = 0;
};

}  // namespace veltora
