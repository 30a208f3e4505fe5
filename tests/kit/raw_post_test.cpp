/*
 * Posts a JSON body through the engine's fetch to a local test server and compares what arrived
 * with what was sent, stepping the app until the answer is there.
 */
#include "kit/web/raw_post.h"

#include <gmock/gmock.h>

#include "engine/formats/json.h"
#include "engine/net/fetch.h"
#include "support/test_app.h"
#include "support/test_server.h"

namespace veltora {
namespace {

TEST(RawPost, CarriesItsBodyUntouchedWithTheCallersHeaders) {
  TestServer server;
  TestApp app;
  server.Answer("/route", {.body = "found"});
  // Form encoding would turn the é, the spaces and the & into other characters, so an untouched
  // body shows that none took place.
  const Json question = Json::Object({{"from", "Orléans & Tours"}});
  HttpRequest request = ScenixWebrequestHelper::CreateRawPost(server.Url("/route"), question);
  request.headers.emplace_back("Content-Type", "application/json");
  const Task<HttpResponse> answer = Fetch(request);
  ASSERT_TRUE(app.StepUntil([&] { return answer.IsDone(); }));
  EXPECT_EQ(answer.Result().body, "found");
  const ReceivedRequest received = server.Requests().at(0);
  EXPECT_EQ(received.method, "POST");
  EXPECT_EQ(received.body, question.Write());
  EXPECT_EQ(received.headers.at("content-type"), "application/json");
}

}  // namespace
}  // namespace veltora
