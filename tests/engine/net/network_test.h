#pragma once

#include <gmock/gmock.h>

#include <thread>

#include "engine/core/clock.h"
#include "engine/net/http.h"
#include "engine/net/results.h"
#include "support/captured_log.h"
#include "support/scratch_folder.h"

namespace veltora {

class NetworkTest : public testing::Test {
 protected:
  static void StepUntil(const std::function<bool()>& isDone) {
    while (!isDone()) {
      Clock().BeginFrame();
      DeliverNetworkResults();
      std::this_thread::yield();
    }
  }
  /// Sends the request and steps frames until its answer has come.
  static HttpResponse Answer(HttpRequest request) {
    std::optional<HttpResponse> answer;
    Send(std::move(request), {.onFinished = [&](HttpResponse response) { answer = std::move(response); }});
    StepUntil([&] { return answer.has_value(); });
    return answer.value();  // NOLINT(bugprone-unchecked-optional-access): throws if none came
  }

  ScratchFolder folder;
  CapturedLog log;
  SlotStore slots;
};

}  // namespace veltora
