/*
 * Runs scripted connections over real loopback sockets. One thread accepts clients and gives each
 * a thread that runs a copy of the current script on a `Connection`, whose reads pass through a
 * buffer. One mutex guards the script, the flags, the open sockets and the record of what was
 * read, and a condition variable wakes waiting scripts when a flag or the generation changes.
 * Helpers build HTTP answers and a script that speaks the server's side of a mail session.
 */
#include "support/faulty_peer.h"

#include <fmt/format.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <list>
#include <mutex>
#include <set>
#include <thread>

#include "engine/core/log.h"
#include "engine/text/strings.h"

namespace veltora {
namespace {

constexpr std::size_t kPiece = 64 << 10;

// Gives 0 when the header is missing or its value does not start with a number. A negative value
// is passed on, and `ReadRequest` clamps it.
std::int64_t ContentLengthOf(std::string_view head) {
  for (std::size_t start = 0; start < head.size();) {
    // A last line without a line end makes `find` give npos, which is cut to the size of the head;
    // `start` then passes the end and the loop stops.
    const std::size_t end = std::min(head.find("\r\n", start), head.size());
    const std::string_view line = head.substr(start, end - start);
    if (const std::size_t colon = line.find(':');
        colon != line.npos && EqualsIgnoreCase(Trim(line.substr(0, colon)), "content-length")) {
      const std::string value = Trim(line.substr(colon + 1));
      std::int64_t length = 0;
      std::from_chars(value.data(), value.data() + value.size(), length);
      return length;
    }
    start = end + 2;
  }
  return 0;
}

}  // namespace

class FaultyPeer::State {
 public:
  std::mutex mutex;
  std::condition_variable changed;
  Script script;
  bool released = false;
  bool stopping = false;
  // Goes up with each `SetScript`. A connection keeps the number it started with, so a differing
  // one tells it that its script has been replaced.
  int generation = 0;
  int connections = 0;
  std::set<int> sockets;
  // Finished threads stay here until the destructor joins them.
  std::list<std::thread> threads;
  std::vector<std::string> received;
  int listener = -1;
  std::thread acceptor;

  void Record(std::string text) {
    const std::scoped_lock lock(mutex);
    received.push_back(std::move(text));
  }
};

FaultyPeer::FaultyPeer(Script script) : state_(std::make_unique<State>()) {
  state_->script = std::move(script);
  state_->listener = socket(AF_INET, SOCK_STREAM, 0);
  const int reuse = 1;
  setsockopt(state_->listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  // Port 0 lets the system pick a free port, which `getsockname` reads back below.
  sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
  socklen_t length = sizeof address;
  if (state_->listener < 0 || bind(state_->listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(state_->listener, 16) != 0 ||
      getsockname(state_->listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw Error("The faulty peer cannot listen on loopback");
  }
  port_ = ntohs(address.sin_port);
  state_->acceptor = std::thread([this] {
    for (;;) {
      const int client = accept(state_->listener, nullptr, nullptr);
      // Checking `stopping` and entering the socket happen under one lock: either the destructor
      // finds the socket in the set and shuts it down, or this thread sees the flag and closes it.
      const std::scoped_lock lock(state_->mutex);
      if (state_->stopping) {
        if (client >= 0) close(client);
        return;
      }
      if (client < 0) continue;
      const int noDelay = 1;
      setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
      ++state_->connections;
      state_->sockets.insert(client);
      state_->threads.emplace_back([this, client, script = state_->script, generation = state_->generation] {
        Connection connection(*this, client, generation);
        try {
          if (script) script(connection);
        } catch (const std::exception& error) {
          LogError("The faulty peer's script failed: {}", error.what());
        }
        const std::scoped_lock done(state_->mutex);
        // Leaving the set and closing happen under the same lock, so `shutdown` elsewhere cannot
        // hit a descriptor number that the system has already given to something else.
        state_->sockets.erase(client);
        close(client);
      });
    }
  });
}

FaultyPeer::~FaultyPeer() {
  {
    const std::scoped_lock lock(state_->mutex);
    state_->stopping = true;
    // Wakes the reads and writes under way; the threads close their own sockets.
    for (const int client : state_->sockets) shutdown(client, SHUT_RDWR);
  }
  // The joins below run without the mutex, because each connection thread needs it to finish.
  state_->changed.notify_all();
  shutdown(state_->listener, SHUT_RDWR);
  // The acceptor is the one that adds to `threads`, so the list is final once it has ended.
  state_->acceptor.join();
  close(state_->listener);
  for (std::thread& thread : state_->threads) thread.join();
}

std::string FaultyPeer::Url(std::string_view path) const { return fmt::format("http://127.0.0.1:{}{}", port_, path); }

void FaultyPeer::SetScript(Script script) {
  {
    const std::scoped_lock lock(state_->mutex);
    state_->script = std::move(script);
    state_->released = false;
    // Connections stalled under the old script still wake, although `released` was just cleared,
    // because their generation no longer matches.
    ++state_->generation;
    // A kept connection would go on with the old script.
    for (const int client : state_->sockets) shutdown(client, SHUT_RDWR);
  }
  state_->changed.notify_all();
}

void FaultyPeer::Release() {
  {
    const std::scoped_lock lock(state_->mutex);
    state_->released = true;
  }
  state_->changed.notify_all();
}

int FaultyPeer::Connections() const {
  const std::scoped_lock lock(state_->mutex);
  return state_->connections;
}

std::vector<std::string> FaultyPeer::Received() const {
  const std::scoped_lock lock(state_->mutex);
  return state_->received;
}

bool FaultyPeer::Connection::Fill() {
  char piece[4096];
  const ssize_t count = recv(socket_, piece, sizeof piece, 0);
  if (count <= 0) return false;
  buffer_.append(piece, static_cast<std::size_t>(count));
  return true;
}

// Bytes that came in after `end` stay in the buffer for the next read; without a match, everything
// read stays there.
std::optional<std::string> FaultyPeer::Connection::ReadUntil(std::string_view end) {
  std::size_t found = 0;
  while ((found = buffer_.find(end)) == std::string::npos) {
    if (!Fill()) return std::nullopt;
  }
  std::string text = buffer_.substr(0, found + end.size());
  buffer_.erase(0, found + end.size());
  return text;
}

std::optional<std::string> FaultyPeer::Connection::ReadLine() {
  std::optional<std::string> line = ReadUntil("\n");
  if (!line) return std::nullopt;
  line->pop_back();
  if (line->ends_with('\r')) line->pop_back();
  peer_.state_->Record(*line);
  return line;
}

std::string FaultyPeer::Connection::ReadRequest() {
  std::optional<std::string> head = ReadUntil("\r\n\r\n");
  if (!head) return {};
  const auto length = static_cast<std::size_t>(std::max<std::int64_t>(ContentLengthOf(*head), 0));
  // A client that hangs up early ends the wait, and the request is then returned with the part of
  // the body that came.
  while (buffer_.size() < length && Fill()) {
  }
  const std::size_t taken = std::min(length, buffer_.size());
  std::string request = *head + buffer_.substr(0, taken);
  buffer_.erase(0, taken);
  peer_.state_->Record(request);
  return request;
}

bool FaultyPeer::Connection::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    // `send` may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
    // closed connection into an error instead of a SIGPIPE, which would end the test process.
    const ssize_t sent = send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

bool FaultyPeer::Connection::SendMany(std::int64_t count, char filler) {
  const std::string piece(kPiece, filler);
  // For a count of 100000, the first round sends 65536 bytes and the second 34464; the count then
  // falls to -31072, which ends the loop.
  for (; count > 0; count -= std::ssize(piece)) {
    if (!Send(std::string_view(piece).substr(0, static_cast<std::size_t>(std::min<std::int64_t>(count, kPiece))))) {
      return false;
    }
  }
  return true;
}

void FaultyPeer::Connection::Drip(std::string_view bytes, std::chrono::milliseconds pause) {
  for (const char byte : bytes) {
    if (!Send({&byte, 1})) return;
    std::unique_lock lock(peer_.state_->mutex);
    // The condition is tested before waiting, so on a peer already released one byte goes out and
    // the rest is dropped.
    if (peer_.state_->changed.wait_for(lock, pause, [this] {
          return peer_.state_->released || peer_.state_->stopping || peer_.state_->generation != generation_;
        })) {
      return;
    }
  }
}

void FaultyPeer::Connection::Stall() {
  std::unique_lock lock(peer_.state_->mutex);
  peer_.state_->changed.wait(lock, [this] {
    return peer_.state_->released || peer_.state_->stopping || peer_.state_->generation != generation_;
  });
}

bool FaultyPeer::Connection::ClientHungUp() {
  char byte = 0;
  // Peeking leaves the byte for later reads. With nothing to read, the call gives -1 rather than
  // 0, so a silent client counts as connected, and so does one with unread bytes still waiting.
  return recv(socket_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

std::string HttpHead(int status, const std::vector<std::string>& headers) {
  std::string head = fmt::format("HTTP/1.1 {} Status {}\r\n", status, status);
  for (const std::string& header : headers) head += header + "\r\n";
  return head + "\r\n";
}

std::string HttpAnswer(int status, std::string_view body, const std::vector<std::string>& headers) {
  std::vector<std::string> all = headers;
  // Comes after the caller's headers and does not replace a Content-Length among them.
  all.push_back(fmt::format("Content-Length: {}", body.size()));
  return HttpHead(status, all) + std::string(body);
}

FaultyPeer::Script MailServerScript(std::string step, std::string reply) {
  return [step = std::move(step), reply = std::move(reply)](FaultyPeer::Connection& client) {
    // Gives whether the session goes on; an empty reply makes it false, and the script returns,
    // which closes the connection.
    const auto answer = [&](std::string_view at, std::string_view normal) {
      if (at != step) return client.Send(normal);
      if (reply == "stall") client.Stall();
      if (reply.starts_with("slow")) {
        // "slow 31" has seven characters, so the number is read from the sixth on; plain "slow"
        // gets 2 seconds.
        std::this_thread::sleep_for(std::chrono::seconds(reply.size() > 5 ? std::stoi(reply.substr(5)) : 2));
        return client.Send(normal);
      }
      return !reply.empty() && client.Send(reply + "\r\n");
    };
    if (!answer("greeting", "220 mail.test\r\n")) return;
    while (const std::optional<std::string> line = client.ReadLine()) {
      // "MAIL FROM:<a@b>" becomes "MAIL". The comparison is exact, so `step` must be written in
      // capitals.
      const std::string verb = line->substr(0, 4);
      bool goesOn = true;
      if (verb == "EHLO") goesOn = answer(verb, "250-mail.test\r\n250 SIZE 100000000\r\n");
      if (verb == "HELO" || verb == "MAIL" || verb == "RCPT" || verb == "RSET") goesOn = answer(verb, "250 OK\r\n");
      if (verb == "QUIT") return void(answer(verb, "221 Bye\r\n"));
      if (verb == "DATA") {
        goesOn = answer(verb, "354 Go on\r\n");
        if (goesOn && step == "IN DATA" && reply == "slow") {
          // About a megabyte a second.
          for (int lines = 1; const std::optional<std::string> data = client.ReadLine(); ++lines) {
            if (*data == ".") break;
            // With lines of 78 bytes, for example, 16 of them make 1248 bytes for each millisecond
            // of sleep, at most about 1.2 MB a second.
            if (lines % 16 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
          goesOn = client.Send("250 Queued\r\n");
          continue;
        }
        if (goesOn && step == "IN DATA") {
          client.ReadLine();
          if (reply == "stall") client.Stall();
          return;
        }
        // `ReadUntil` records nothing, so the mail taken here does not show up in `Received`,
        // unlike the command lines. After a scripted refusal of DATA no mail follows, and the loop
        // returns to reading commands.
        if (goesOn && step != "DATA" && !client.ReadUntil("\r\n.\r\n")) return;
        if (goesOn && step != "DATA") goesOn = answer("END", "250 Queued\r\n");
      }
      if (!goesOn) return;
    }
  };
}

}  // namespace veltora
