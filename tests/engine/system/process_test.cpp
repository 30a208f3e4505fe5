#include "engine/system/process.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

#include "engine/core/log.h"
#include "support/address_space.h"

namespace veltora {
namespace {

/// This process's children that have ended and wait for someone to take their exit codes.
int EndedChildren() {
  int ended = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
    // After the name in brackets: the state, then the parent.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    char state = 0;
    int parent = 0;
    if (rest >> state >> parent && parent == getpid() && state == 'Z') ++ended;
  }
  return ended;
}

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

TEST(Process, WithoutRoomForAThreadOneLeftRunningIsTakenInByTheNext) {
  EXPECT_EQ(RunInOwnProcess([] {
              LeaveNoRoomForAThread();
              try {
                std::thread([] {}).join();
                return 2;
              } catch (const std::system_error&) {
              }
              {
                const Process sleeper({"sleep", "0.2"});
              }
              // However long the sleeper takes to start and end on a busy machine.
              const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
              while (EndedChildren() == 0 && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
              if (EndedChildren() != 1) return 3;
              Process next({"true"});
              Finish(next);
              return EndedChildren() == 0 ? 0 : 4;
            }),
            0);
}

TEST(Process, OneLeftToRunOnMayEndAsThisProgramExits) {
  EXPECT_EQ(RunInOwnProcess([]() -> int {
              pid_t reader = 0;
              {
                // It ends as soon as its input closes, which is when it is let go.
                Process left({"sh", "-c", "echo $$; exec cat"}, {.pipeInput = true, .pipeOutput = true});
                while (left.Output().find('\n') == std::string::npos && !left.Poll()) std::this_thread::yield();
                reader = std::stoi(left.Output());
              }
              // Its end is taken, and this program's own exit follows at once, with the thread that took it.
              while (kill(reader, 0) == 0) std::this_thread::yield();
              std::exit(0);
            }),
            0);
}

/// Whether a process of this one runs, not ended nor bound to end: no signal to terminate is waiting for it.
bool RunsOn(pid_t id) {
  std::ifstream status(fmt::format("/proc/{}/status", id));
  bool running = false;
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("State:")) running = line.find_first_of("ZX", 6) == std::string::npos;
    const bool pending = line.starts_with("SigPnd:") || line.starts_with("ShdPnd:");
    if (pending && (std::stoull(line.substr(7), nullptr, 16) & (1ULL << (SIGTERM - 1))) != 0) return false;
  }
  return running;
}

TEST(Process, ProgramsStartedAreEndedByAWriteIntoAClosedPipeThoughThisOneIsNot) {
  EXPECT_EQ(RunInOwnProcess([] {
              FailBrokenPipeWrites();
              Process status({"cat", "/proc/self/status"}, {.pipeOutput = true});
              if (Finish(status) != 0) return 2;
              // The signals that the program ignores, as a mask in hexadecimal.
              const std::size_t at = status.Output().find("SigIgn:");
              if (at == std::string::npos) return 3;
              const unsigned long ignored = std::stoul(status.Output().substr(at + 7), nullptr, 16);
              return (ignored & (1UL << (SIGPIPE - 1))) == 0 ? 0 : 1;
            }),
            0);
}

TEST(Process, AskedToEndWhatItStartedItKeepsThoseLeftToRunOn) {
  EXPECT_EQ(RunInOwnProcess([] {
              // Left to run on first, so that it would be asked first.
              pid_t viewer = 0;
              {
                Process opened({"sh", "-c", "echo $$; exec sleep 60"}, {.pipeOutput = true});
                while (opened.Output().find('\n') == std::string::npos && !opened.Poll()) std::this_thread::yield();
                viewer = std::stoi(opened.Output());
              }
              Process dialog({"sleep", "60"});
              TerminateStartedPrograms();
              const int ended = Finish(dialog);
              const bool kept = RunsOn(viewer);
              kill(viewer, SIGKILL);
              if (ended != 128 + SIGTERM) return 2;
              return kept ? 0 : 1;
            }),
            0);
}

}  // namespace
}  // namespace veltora
