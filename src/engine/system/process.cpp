#include "engine/system/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>

#include "engine/core/log.h"

namespace veltora {
namespace {

/// Numbers of started programs, kept for the threads that wait for their ends and those that stop them.
class ProgramIds {
 public:
  void Add(int id) {
    const std::scoped_lock lock(mutex_);
    ids_.insert(id);
  }

  void Remove(int id) {
    const std::scoped_lock lock(mutex_);
    ids_.erase(id);
  }

  bool Contains(int id) {
    const std::scoped_lock lock(mutex_);
    return ids_.contains(id);
  }

  template <typename Predicate>
  void RemoveIf(Predicate predicate) {
    const std::scoped_lock lock(mutex_);
    std::erase_if(ids_, predicate);
  }

 private:
  std::mutex mutex_;
  std::set<int> ids_;
};

/// Programs that ended, or will, with nobody waiting for them: those left running when no thread could be started.
ProgramIds& Unwaited() {
  static ProgramIds programs;
  return programs;
}

/// Programs that were left to run on, as a document's viewer or a mail being written, till their ends are taken.
/// Once its end is taken, a program's number may be given to another program. Never destroyed: the threads that take
/// those ends are let go, and one may still remove its program while this process exits.
ProgramIds& RunningOn() {
  static ProgramIds& programs = *new ProgramIds;
  return programs;
}

/// Takes the exit codes of those of them that have ended.
void CollectUnwaited() {
  Unwaited().RemoveIf([](int id) {
    if (waitpid(id, nullptr, WNOHANG) == 0) return false;
    RunningOn().Remove(id);
    return true;
  });
}

/// `input` and `output` become the program's standard files unless they are negative. No other file is inherited.
pid_t Spawn(const std::vector<std::string>& arguments, int input, int output) {
  std::vector<char*> pointers;
  for (const std::string& argument : arguments) {
    if (argument.find('\0') != std::string::npos) throw Error("An argument of {} holds a null character", arguments[0]);
    pointers.push_back(const_cast<char*>(argument.c_str()));
  }
  pointers.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input >= 0) {
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  if (output >= 0) posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

  // What this process ignores, the programs that it starts are not told to.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  pid_t id = 0;
  const int error = posix_spawnp(&id, pointers[0], &actions, &attributes, pointers.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw Error("Cannot start {}: {}", arguments[0], std::strerror(error));
  return id;
}

}  // namespace

void Process::Descriptor::Reset(int number) {
  if (number_ >= 0) close(number_);
  number_ = number;
}

Process::Process(const std::vector<std::string>& arguments, ProcessOptions options) {
  if (arguments.empty()) throw Error("No program to start");
  program_ = arguments.front();

  // Sockets stand in for pipes because writing to one whose reader has died can fail without raising a signal.
  const auto connect = [&](Descriptor& ours, Descriptor& theirs) {
    std::array<int, 2> ends{};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0) {
      throw Error("Cannot start {}: {}", program_, std::strerror(errno));
    }
    ours.Reset(ends[0]);
    theirs.Reset(ends[1]);
  };
  Descriptor theirInput;
  Descriptor theirOutput;
  if (options.pipeInput) connect(inputPipe_, theirInput);
  if (options.pipeOutput) connect(outputPipe_, theirOutput);
  id_ = Spawn(arguments, theirInput.Number(), theirOutput.Number());
  CollectUnwaited();
}

Process::~Process() {
  CollectUnwaited();
  if (Poll()) return;
  RunningOn().Add(id_);
  // Somebody has to take the exit code, or the program would linger in the process table.
  try {
    std::thread([id = id_] {
      while (waitpid(id, nullptr, 0) < 0 && errno == EINTR) {
      }
      RunningOn().Remove(id);
    }).detach();
  } catch (const std::system_error& error) {
    // Without room for a thread, the next program started, or the next left running, takes it.
    LogWarning("The end of {} is collected later, as no thread can wait for it: {}", program_, error.what());
    Unwaited().Add(id_);
  }
}

std::optional<int> Process::Poll() {
  int status = 0;
  if (!exitCode_ && waitpid(id_, &status, WNOHANG) != 0) {
    exitCode_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  }
  CollectOutput();
  return exitCode_;
}

void Process::CollectOutput() {
  // Bounded, so that a program that never stops writing cannot hold up the frame. The pipe holds less than this.
  constexpr int kMaxReads = 64;
  std::array<char, 1 << 16> buffer;
  for (int reads = 0; reads < kMaxReads && outputPipe_.Number() >= 0; ++reads) {
    const ssize_t count = recv(outputPipe_.Number(), buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (count < 0) return;
    if (count == 0) outputPipe_.Reset();
    output_.append(buffer.data(), count);
  }
}

void Process::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = send(inputPipe_.Number(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (count >= 0) {
      bytes.remove_prefix(count);
      continue;
    }
    if (errno != EAGAIN) throw Error("Cannot write to {}: {}", program_, std::strerror(errno));
    // The program may itself be waiting for its output to be taken.
    std::array pipes{pollfd{inputPipe_.Number(), POLLOUT}, pollfd{outputPipe_.Number(), POLLIN}};
    poll(pipes.data(), pipes.size(), -1);
    CollectOutput();
  }
}

void Process::CloseInput() { inputPipe_.Reset(); }

void Process::Terminate() {
  if (!Poll()) kill(id_, SIGTERM);
}

void FailBrokenPipeWrites() { std::signal(SIGPIPE, SIG_IGN); }

void TerminateStartedPrograms() {
  std::error_code error;
  for (std::filesystem::directory_iterator task("/proc/self/task", error), end; !error && task != end;
       task.increment(error)) {
    std::ifstream children(task->path() / "children");
    for (pid_t id = 0; children >> id;) {
      if (!RunningOn().Contains(id)) kill(id, SIGTERM);
    }
  }
}

std::optional<Path> FindProgram(std::string_view name) {
  const char* variable = std::getenv("PATH");
  std::istringstream folders(variable ? variable : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    Path program = Path(folder) / name;
    if (!folder.empty() && FileExists(program) && access(program.c_str(), X_OK) == 0) return program;
  }
  return std::nullopt;
}

}  // namespace veltora
