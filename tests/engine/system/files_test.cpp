#include "engine/core/slots.h"
#include "engine/system/folders.h"
#include "engine/system/preferences.h"
#include "support/captured_log.h"
#include "support/scratch_folder.h"

namespace veltora {
namespace {

using std::filesystem::perms;

TEST(Files, AnUnfinishedReplacementLeavesTheOldFileAndNoLitter) {
  const ScratchFolder folder;
  const Path path = folder / "new/index";
  WriteFile(path, "old");
  {
    FileReplacement replacement(path);
    replacement.Write("half");
    EXPECT_EQ(ListFiles(folder.Root(), Depth::Recursive), std::vector{path});
  }
  EXPECT_EQ(ReadFile(path), "old");
  CopyFile(path, folder / "copy");
  EXPECT_EQ(ReadFile(folder / "copy"), "old");
  EXPECT_THROW(WriteFile(folder / "new", "over a folder"), Error);
  EXPECT_THROW(ReadFile(folder / "new"), Error);
  EXPECT_EQ(std::ranges::distance(std::filesystem::recursive_directory_iterator(folder.Root())), 3);
}

TEST(Files, AnOutsideNameCannotLeaveItsFolder) {
  EXPECT_EQ(JoinInside("/f", "a\\./b..c//d"), "/f/a/b..c/d");
  for (const char* name : {"", ".", "..", "a/../../b", "..\\b", "/etc/passwd"}) EXPECT_FALSE(TryJoinInside("/f", name));
  EXPECT_THROW(JoinInside("/f", std::string("..\0x", 4)), Error);
}

TEST(Preferences, AreOnDiskAtOnceAndPrivate) {
  const ScratchFolder home;
  const SlotStore firstRun;
  Slot<Folders>().SetHome(home.Root());
  Preferences::SetString("name", "é");
  Preferences::SetInt("monitor", 2);
  Preferences::SetInt("gone", 1);
  Preferences::Remove("gone");

  const SlotStore secondRun;
  Slot<Folders>().SetHome(home.Root());
  EXPECT_EQ(Preferences::GetString("name"), "é");
  EXPECT_EQ(Preferences::GetInt("monitor"), 2);
  EXPECT_EQ(Preferences::GetInt("name", -1), -1);
  EXPECT_FALSE(Preferences::Has("gone"));
  EXPECT_EQ(status(home / "preferences.json").permissions(), perms::owner_read | perms::owner_write);
  EXPECT_EQ(status(TemporaryFolder()).permissions(), perms::owner_all);
}

TEST(Preferences, ADamagedFileIsSetAside) {
  const ScratchFolder home;
  const SlotStore run;
  CapturedLog log;
  Slot<Folders>().SetHome(home.Root());
  WriteFile(home / "preferences.json", "{\"a\":");
  Preferences::SetInt("b", 1);
  EXPECT_NE(log.TakeErrors(), "");
  EXPECT_EQ(ReadFile(home / "preferences.json.damaged"), "{\"a\":");
}

}  // namespace
}  // namespace veltora
