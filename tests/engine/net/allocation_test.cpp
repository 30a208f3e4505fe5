#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/net/http.h"
#include "network_test.h"
#include "support/faulty_peer.h"

// Allocations of one size, which a test names, are refused as they are where memory has run out; all others are
// served as usual.
namespace {

std::atomic<std::size_t> refusedSize = 0;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

}  // namespace

void* operator new(std::size_t size) {
  if (size != 0 && size == refusedSize.load(std::memory_order_relaxed)) throw std::bad_alloc();
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;  // NOLINT(cppcoreguidelines-no-malloc)
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }  // NOLINT(cppcoreguidelines-no-malloc)

void operator delete(void* block, std::size_t) noexcept { std::free(block); }  // NOLINT(cppcoreguidelines-no-malloc)

namespace veltora {
namespace {

using Connection = FaultyPeer::Connection;

struct RefusedMemory : NetworkTest {
  ~RefusedMemory() override { refusedSize = 0; }
};

TEST_F(RefusedMemory, AHeadLineThatFindsNoMemoryFailsItsAnswerInWordsAndTheNetworkGoesOn) {
  // The line's value, kept as a string of its length and its end.
  const std::string value(77777, 'v');
  FaultyPeer peer([&](Connection& client) {
    while (!client.ReadRequest().empty()) {
      client.Send(fmt::format("HTTP/1.1 200 OK\r\nX-Long: {}\r\nContent-Length: 4\r\n\r\ngood", value));
    }
  });
  refusedSize = value.size() + 1;
  const HttpResponse refused = Answer({.url = peer.Url("/long")});
  refusedSize = 0;
  EXPECT_EQ(refused.state, HttpState::Error);
  EXPECT_EQ(refused.error, "There is not enough memory for the server's answer");
  EXPECT_TRUE(refused.body.empty());

  const HttpResponse again = Answer({.url = peer.Url("/again")});
  EXPECT_EQ(again.body, "good");
}

}  // namespace
}  // namespace veltora
