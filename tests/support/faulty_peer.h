#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltora {

/// A server on a free loopback port that says, byte for byte, what its script tells it: a peer that breaks its
/// protocol, stops half way, drips, or never speaks. Each connection runs the script on a thread of its own, and is
/// closed when the script returns.
///
///     FaultyPeer peer([](FaultyPeer::Connection& client) {
///       client.ReadRequest();
///       client.Send(HttpHead(200, {"Content-Length: 100"}) + "only ten..");
///     });
class FaultyPeer {
 public:
  class Connection {
   public:
    /// The head of the next HTTP request and the body that its Content-Length announces; empty once the client hung up.
    std::string ReadRequest();
    /// The next line, without its line end; none once the client hung up.
    std::optional<std::string> ReadLine();
    /// Everything up to and with `end`; none when the client hung up first.
    std::optional<std::string> ReadUntil(std::string_view end);
    /// False once the client has gone.
    bool Send(std::string_view bytes);
    /// Sends `count` bytes of `filler`, in large pieces, without holding them all; false once the client has gone.
    bool SendMany(std::int64_t count, char filler = 'x');
    /// Sends one byte at a time, `pause` apart, until all have gone, the client has gone or the peer is released.
    void Drip(std::string_view bytes, std::chrono::milliseconds pause);
    /// Waits, saying nothing, until the peer is released, given another script or destroyed.
    void Stall();
    /// Whether the client closed its side.
    bool ClientHungUp();

   private:
    friend class FaultyPeer;
    Connection(FaultyPeer& peer, int socket, int generation) : peer_(peer), socket_(socket), generation_(generation) {}
    bool Fill();

    FaultyPeer& peer_;
    int socket_;
    int generation_;
    std::string buffer_;
  };
  using Script = std::function<void(Connection&)>;

  explicit FaultyPeer(Script script);
  ~FaultyPeer();
  FaultyPeer(const FaultyPeer&) = delete;
  FaultyPeer& operator=(const FaultyPeer&) = delete;

  int Port() const { return port_; }
  std::string Url(std::string_view path = "/") const;
  /// For the connections that come from now on; those open now are closed. Also takes back `Release`.
  void SetScript(Script script);
  /// Lets every stalled and dripping connection go on, now and later, until the next `SetScript`.
  void Release();
  /// The connections taken so far.
  int Connections() const;
  /// The requests (or, for other protocols, the lines) that the scripts have read so far.
  std::vector<std::string> Received() const;

 private:
  class State;
  std::unique_ptr<State> state_;
  int port_ = 0;
};

/// A plain mail server that answers `step` ("greeting", a command such as "RCPT" or "QUIT", or "END" for the end of the
/// data) with `reply`, hangs up there when `reply` is empty, and says nothing more when it is "stall". "slow" answers
/// as usual after two seconds, "slow 31" after 31. Step "IN DATA" hangs up after the first line of the mail, or with
/// "stall" stops reading there, or with "slow" reads the mail at about a megabyte a second and takes it.
FaultyPeer::Script MailServerScript(std::string step, std::string reply);

/// The head of an HTTP answer: its status line, the header lines given and the empty line.
std::string HttpHead(int status, const std::vector<std::string>& headers = {});
/// A whole answer with its Content-Length.
std::string HttpAnswer(int status, std::string_view body, const std::vector<std::string>& headers = {});

}  // namespace veltora
