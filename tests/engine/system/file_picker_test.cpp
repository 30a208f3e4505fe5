#include "engine/system/file_picker.h"

#include <chrono>
#include <thread>

#include "support/captured_log.h"
#include "support/fake_program.h"

namespace veltora {
namespace {

std::vector<Path> Answer(SaveFilePicker& picker) {
  std::optional<std::vector<Path>> chosen;
  while (!(chosen = picker.Poll())) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return *chosen;
}

TEST(SaveFilePicker, GivesTheChosenPathAndNothingWhenCancelled) {
  const FakeProgram zenity("zenity", "echo '/home/ann/Prints/Plan 1.jpg'");
  SaveFilePicker picker({.folder = "/home/ann", .fileName = "Plan.jpg"});
  EXPECT_EQ(Answer(picker), std::vector<Path>{"/home/ann/Prints/Plan 1.jpg"});
  EXPECT_EQ(picker.Error(), "");
  // One argument each, never through a shell.
  EXPECT_NE(zenity.Arguments().find("--save\n--confirm-overwrite\n--title=Save\n--filename=/home/ann/Plan.jpg\n"),
            std::string::npos)
      << zenity.Arguments();

  const FakeProgram cancelling("zenity", "exit 1");
  SaveFilePicker cancelled({.fileName = "Plan.jpg"});
  EXPECT_TRUE(Answer(cancelled).empty());
  EXPECT_EQ(cancelled.Error(), "");
}

TEST(SaveFilePicker, SaysWhyWhenNoDialogCanBeShown) {
  CapturedLog log;
  {
    const FakeProgram broken("kdialog", "exit 3");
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
