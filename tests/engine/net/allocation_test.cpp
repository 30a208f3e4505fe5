/*
 * Refuses memory while a long header line arrives and checks that this request alone fails, with a
 * text and an empty body.
 */
#include "engine/net/http.h"
#include "network_test.h"
#include "support/faulty_peer.h"
#include "support/refused_allocations.h"

namespace veltora {
namespace {

using Connection = FaultyPeer::Connection;

using RefusedMemory = NetworkTest;

TEST_F(RefusedMemory, AHeadLineThatFindsNoMemoryFailsItsAnswerInWordsAndTheNetworkGoesOn) {
  // The line's value, kept as a string of its length and its end.
  const std::string value(77777, 'v');
  FaultyPeer peer([&](Connection& client) {
    while (!client.ReadRequest().empty()) {
      client.Send(fmt::format("HTTP/1.1 200 OK\r\nX-Long: {}\r\nContent-Length: 4\r\n\r\ngood", value));
    }
  });
  const HttpResponse refused = [&] {
    // Lives only as long as the lambda, so the refusal is over before the second request, which
    // brings the same long line and must get through.
    const RefusedAllocations refusing(value.size() + 1);
    return Answer({.url = peer.Url("/long")});
  }();
  EXPECT_EQ(refused.state, HttpState::Error);
  EXPECT_EQ(refused.error, "There is not enough memory for the server's answer");
  EXPECT_TRUE(refused.body.empty());

  const HttpResponse again = Answer({.url = peer.Url("/again")});
  EXPECT_EQ(again.body, "good");
}

}  // namespace
}  // namespace veltora
