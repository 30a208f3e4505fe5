#include "engine/system/process.h"

#include <thread>

#include "engine/core/log.h"

namespace veltora {
namespace {

int Finish(Process& process) {
  while (!process.Poll()) std::this_thread::yield();
  return process.Poll().value();  // NOLINT(bugprone-unchecked-optional-access): the loop saw it
}

TEST(Process, ArgumentsMeetNoShell) {
  Process echo({"echo", "$HOME; *"}, {.pipeOutput = true});
  EXPECT_EQ(Finish(echo), 0);
  EXPECT_EQ(echo.Output(), "$HOME; *\n");
  EXPECT_THROW(Process({"/no/such/program"}), Error);
}

TEST(Process, LargeInputAndOutputDoNotDeadlock) {
  Process cat({"cat"}, {.pipeInput = true, .pipeOutput = true});
  cat.Write(std::string(3'000'000, 'x'));
  EXPECT_FALSE(cat.Poll());
  cat.CloseInput();
  EXPECT_EQ(Finish(cat), 0);
  EXPECT_EQ(cat.Output().size(), 3'000'000u);
}

TEST(Process, WritingToADeadProgramThrows) {
  Process failing({"false"}, {.pipeInput = true});
  EXPECT_EQ(Finish(failing), 1);
  EXPECT_THROW(failing.Write("frame"), Error);
}

}  // namespace
}  // namespace veltora
