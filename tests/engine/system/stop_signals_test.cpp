#include "engine/system/stop_signals.h"

#include <csignal>

#include "support/address_space.h"

namespace veltora {
namespace {

TEST(StopSignals, OneThatCameBeforeAWaitForThePersonEndsTheProgramAsTheSignalDoes) {
  const int ended = RunInOwnProcess([] {
    CatchStopSignals();
    {
      const EndOnStopSignal answered;
    }
    std::raise(SIGTERM);
    if (!StopSignalled()) return 2;
    // A second wait, as when a box follows another: nothing to wait for any more.
    {
      const EndOnStopSignal waiting;
    }
    return 0;
  });
  EXPECT_EQ(ended, -1) << "a signal ends it";
}

}  // namespace
}  // namespace veltora
