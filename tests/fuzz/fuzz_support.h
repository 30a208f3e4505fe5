#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "kit/serialization/xml_tools.h"
#include "support/test_app.h"

namespace veltora::fuzz {

/// Reads one input; it may throw only what is a fault.
using Target = void (*)(std::string_view text);

/// All targets live in one program, which runs the one that its own name ends in: the links
/// build/sanitize/bin/fuzz_gltf and so on lead to it.
struct Registration {
  Registration(std::string_view kind, Target target);
};

/// Drops the log, since fuzzing logs millions of refusals, unless VELTORA_TEST_LOG is set: then it goes to stderr.
void QuietLog();

/// A started application with its own home, made on first use and kept for the whole run.
TestApp& StartedApp();

/// A file of the scratch folder that holds the input. Each call replaces the file.
std::filesystem::path InputFile(std::string_view name, std::string_view bytes);

/// A server on a free loopback port that says the same bytes to each connection, one connection at a time, and
/// closes it: an HTTP server after the head of the request, or a mail server at once, which waits for the client to
/// hang up. Kept for the whole run.
class LoopbackPeer {
 public:
  explicit LoopbackPeer(bool readsRequestFirst);
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  int Port() const { return port_; }
  std::string Url(std::string_view path) const;
  /// For the connections from now on.
  void Say(std::string_view bytes);

 private:
  void Serve();

  bool readsRequestFirst_;
  int listener_ = -1;
  int port_ = 0;
  std::mutex mutex_;
  std::string bytes_;
};

/// Runs `read` on behalf of a reader that refuses bad input by throwing `Error`; anything else escapes.
template <class Read>
void Refusing(Read&& read) {
  try {
    read();
  } catch (const Error&) {
  }
}

/// Reads a whole XML document as `T`; what was read must read back once written.
template <class T>
void ReadXmlRecord(std::string_view bytes) {
  const auto record = XmlTools::DeserializeString<T>(bytes);
  if (record && !XmlTools::DeserializeString<T>(XmlTools::Serialize(*record))) {
    throw Error("A {} that was read does not read back once written", NameOfType(typeid(T)));
  }
}

}  // namespace veltora::fuzz

/// Defines the target for one kind of input, which is given as `text`:
///
///     VELTORA_FUZZ_TARGET(markup) { ParseMarkup(text, true); }
#define VELTORA_FUZZ_TARGET(kind)                                                                 \
  static void FuzzTarget_##kind(std::string_view text);                                           \
  static const ::veltora::fuzz::Registration kFuzzRegistration_##kind(#kind, &FuzzTarget_##kind); \
  static void FuzzTarget_##kind(std::string_view text)
