#pragma once

#include <sys/stat.h>

#include "support/scratch_folder.h"

namespace veltora {

/// Makes a stand-in for a desktop program the only program in PATH while it lives: it records its arguments, one a
/// line, then runs `script`.
class FakeProgram {
 public:
  FakeProgram(const std::string& name, const std::string& script)
      : path_([] {
          const char* path = getenv("PATH");
          return std::string(path != nullptr ? path : "");
        }()) {
    const Path program = folder_ / name;
    WriteFile(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"${0%/*}/arguments\"\n" + script + "\n");
    chmod(program.c_str(), 0755);
    setenv("PATH", folder_.Root().c_str(), 1);
  }
  ~FakeProgram() { setenv("PATH", path_.c_str(), 1); }
  FakeProgram(const FakeProgram&) = delete;
  FakeProgram& operator=(const FakeProgram&) = delete;

  std::string Arguments() const { return ReadFile(folder_ / "arguments"); }
  Path Folder() const { return folder_.Root(); }

 private:
  ScratchFolder folder_;
  std::string path_;
};

}  // namespace veltora
