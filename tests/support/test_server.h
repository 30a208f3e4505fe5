#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace veltora {

/// A request as the server received it.
struct ReceivedRequest {
  std::string method;
  std::string path;    ///< Decoded, without the query.
  std::string target;  ///< As it was sent, with the query.
  std::string body;
  std::map<std::string, std::string> headers;  ///< By lower-case name.
  std::map<std::string, std::string> fields;   ///< Those of the query and of a posted form, decoded.
};

struct ServerAnswer {
  int status = 200;
  std::string body;
  std::map<std::string, std::string> headers;
};

/// A way for the server to misbehave: `server.SetFault("/a.zip", {.cutAfter = 100})`.
struct ServerFault {
  int status = 0;                  ///< Answers with this status and an error page.
  bool stall = false;              ///< Says nothing until the fault is cleared.
  std::ptrdiff_t stallAfter = -1;  ///< Sends this many bytes of the body, and the rest once the fault is cleared.
  std::ptrdiff_t cutAfter = -1;    ///< Sends this many bytes of the body and hangs up.
  std::string method;              ///< "GET", "HEAD" or "POST" to spare the other methods.
};

/// An HTTP server on a free loopback port, running from construction. Paths start with "/". Everything can be
/// changed while requests are under way.
class TestServer {
 public:
  using Handler = std::function<ServerAnswer(const ReceivedRequest&)>;

  TestServer();
  ~TestServer();

  std::string Url(std::string_view path = "") const;

  /// Publishes or changes a file. Its ETag follows its content.
  void Serve(const std::string& path, std::string content);
  /// Publishes the files below `folder` at the root, for the paths that nothing else answers.
  void ServeFolder(std::filesystem::path folder);
  /// Answers `path` with a fixed answer, or with a handler that runs on a thread of the server.
  void Answer(const std::string& path, ServerAnswer answer);
  void Handle(const std::string& path, Handler handler);

  /// Applies to every path that starts with `pathPrefix`; "/" means all.
  void SetFault(const std::string& pathPrefix, ServerFault fault);
  /// Also lets stalled answers go on.
  void ClearFaults();

  /// Refuses connections until `Start`, which listens on the same port again.
  void Stop();
  void Start();

  std::vector<ReceivedRequest> Requests() const;
  /// Gives "GET /path" for each request so far, and forgets them.
  std::vector<std::string> TakeRequestLines();

 private:
  class State;
  std::unique_ptr<State> state_;
};

}  // namespace veltora
