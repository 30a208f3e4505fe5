#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/system/files.h"

namespace veltora {

struct ProcessOptions {
  bool pipeInput = false;   ///< Otherwise the program reads nothing.
  bool pipeOutput = false;  ///< Otherwise it writes where this program does.
};

/// Another program, started without a shell. Destroying this closes the pipes and lets the program run on.
class Process {
 public:
  /// The first argument is the program: a path, or a name looked up in PATH. Throws when it cannot be started.
  explicit Process(const std::vector<std::string>& arguments, ProcessOptions options = {});
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  /// Nothing while the program runs; 128 plus the signal when one ended it. Never blocks: call it once a frame, which
  /// also collects piped output.
  std::optional<int> Poll();
  /// The piped output collected so far; complete once `Poll` has given an exit code.
  const std::string& Output() const { return output_; }

  /// Blocks until the program has taken everything. Throws when it no longer reads.
  void Write(std::string_view bytes);
  /// Tells the program that its input has ended.
  void CloseInput();
  /// Asks the program to end, without waiting.
  void Terminate();

 private:
  /// Closes the file that it holds.
  class Descriptor {
   public:
    Descriptor() = default;
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    void Reset(int number = -1);
    int Number() const { return number_; }

   private:
    int number_ = -1;
  };

  void CollectOutput();

  std::string program_;
  int id_ = 0;
  Descriptor inputPipe_;
  Descriptor outputPipe_;
  std::string output_;
  std::optional<int> exitCode_;
};

/// From now on a write into a pipe or a connection whose reader has gone fails with an error, which is told, instead
/// of ending this process without a word. The programs that it starts are ended by such a write, as usual.
void FailBrokenPipeWrites();

/// Asks every program that this process started, and that still runs, to end: those that libraries started too. Those
/// that were left to run on, whose `Process` is gone, are not asked.
void TerminateStartedPrograms();

/// Where a program of that name is in PATH, if anywhere.
std::optional<Path> FindProgram(std::string_view name);

}  // namespace veltora
