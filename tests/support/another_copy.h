#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "engine/core/log.h"
#include "engine/core/slots.h"
#include "engine/system/folders.h"

namespace veltora {

/// A second run of the program on the same home, in a process of its own, which uses the folders as a run does and
/// writes nothing, until it goes.
class AnotherCopy {
 public:
  explicit AnotherCopy(const Path& home) {
    int ready[2];
    if (pipe(ready) != 0) throw Error("Cannot start another copy");
    child_ = fork();
    if (child_ == 0) {
      const SlotStore run;
      Slot<Folders>().SetHome(home);
      MarkFoldersInUse();
      [[maybe_unused]] const ssize_t told = write(ready[1], "!", 1);
      for (;;) pause();
    }
    close(ready[1]);
    char told = 0;
    [[maybe_unused]] const ssize_t read = ::read(ready[0], &told, 1);
    close(ready[0]);
  }
  ~AnotherCopy() {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  AnotherCopy(const AnotherCopy&) = delete;
  AnotherCopy& operator=(const AnotherCopy&) = delete;

 private:
  pid_t child_ = -1;
};

}  // namespace veltora
