#pragma once

#include <gmock/gmock.h>

#include <thread>

#include "engine/core/clock.h"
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

  ScratchFolder folder;
  CapturedLog log;
  SlotStore slots;
};

}  // namespace veltora
