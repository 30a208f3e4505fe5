#include "engine/system/file_picker.h"

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "support/captured_log.h"
#include "support/scratch_folder.h"

namespace veltora {
namespace {

/// Makes a stand-in for the desktop's picker the only program in PATH: it records its arguments, then answers as
/// `script` says.
class FakePicker {
 public:
  FakePicker(const std::string& name, const std::string& script)
      : path_([] {
          const char* path = getenv("PATH");
          return std::string(path != nullptr ? path : "");
        }()) {
    const Path program = folder_ / name;
    WriteFile(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"${0%/*}/arguments\"\n" + script + "\n");
    chmod(program.c_str(), 0755);
    setenv("PATH", folder_.Root().c_str(), 1);
  }
  ~FakePicker() { setenv("PATH", path_.c_str(), 1); }

  std::string Arguments() const { return ReadFile(folder_ / "arguments"); }
  Path Folder() const { return folder_.Root(); }

 private:
  ScratchFolder folder_;
  std::string path_;
};

std::vector<Path> Answer(SaveFilePicker& picker) {
  std::optional<std::vector<Path>> chosen;
  while (!(chosen = picker.Poll())) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return *chosen;
}

TEST(SaveFilePicker, GivesTheChosenPathAndNothingWhenCancelled) {
  const FakePicker zenity("zenity", "echo '/home/ann/Prints/Plan 1.jpg'");
  SaveFilePicker picker({.folder = "/home/ann", .fileName = "Plan.jpg"});
  EXPECT_EQ(Answer(picker), std::vector<Path>{"/home/ann/Prints/Plan 1.jpg"});
  EXPECT_EQ(picker.Error(), "");
  // One argument each, never through a shell.
  EXPECT_NE(zenity.Arguments().find("--save\n--confirm-overwrite\n--title=Save\n--filename=/home/ann/Plan.jpg\n"),
            std::string::npos)
      << zenity.Arguments();

  const FakePicker cancelling("zenity", "exit 1");
  SaveFilePicker cancelled({.fileName = "Plan.jpg"});
  EXPECT_TRUE(Answer(cancelled).empty());
  EXPECT_EQ(cancelled.Error(), "");
}

TEST(SaveFilePicker, SaysWhyWhenNoDialogCanBeShown) {
  CapturedLog log;
  {
    const FakePicker broken("kdialog", "exit 3");
    SaveFilePicker picker({.title = "Save the print", .fileName = "a.jpg"});
    EXPECT_TRUE(Answer(picker).empty());
    EXPECT_NE(picker.Error().find('3'), std::string::npos);
    EXPECT_NE(broken.Arguments().find("--title\nSave the print\n--getsavefilename\n./a.jpg\n"), std::string::npos)
        << broken.Arguments();
  }
  const char* path = getenv("PATH");
  const std::string saved = path ? path : "";
  setenv("PATH", "/nonexistent", 1);
  SaveFilePicker none({});
  setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(Answer(none), std::vector<Path>{});
  EXPECT_NE(none.Error().find("No file dialog"), std::string::npos);
  EXPECT_NE(log.TakeErrors(), "");
}

}  // namespace
}  // namespace veltora
