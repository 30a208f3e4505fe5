#include "engine/content/files/data_folder.h"

#include "engine/core/slots.h"
#include "engine/system/folders.h"
#include "support/plain_disk.h"
#include "support/scratch_folder.h"

namespace veltora {
namespace {

TEST(DataFolder, LayersMergedOnADiskWithoutLinksAreCopiesThatFollowTheirFiles) {
  const ScratchFolder home;
  const SlotStore run;
  Slot<Folders>().SetHome(home / "home");
  WriteFile(home / "base" / "data" / "pictures" / "wall.png", "base wall");
  WriteFile(home / "base" / "data" / "floor.png", "base floor");
  WriteFile(home / "product" / "data" / "pictures" / "wall.png", "product wall");
  const std::vector<Path> roots{home / "product", home / "base"};
  const PlainDisk stick(home / "home");

  const Path merged = MergedDataFolder(roots);
  EXPECT_GT(stick.Refused(), 0);
  EXPECT_EQ(ReadFile(merged / "pictures" / "wall.png"), "product wall");
  EXPECT_EQ(ReadFile(merged / "floor.png"), "base floor");

  // An update of the content in place is what the next start shows.
  WriteFile(home / "base" / "data" / "floor.png", "next floor");
  EXPECT_EQ(MergedDataFolder(roots), merged);
  EXPECT_EQ(ReadFile(merged / "floor.png"), "next floor");
}

TEST(DataFolder, ALinkOfAMergedFolderThatLeadsNowhereIsMadeAgain) {
  const ScratchFolder home;
  const SlotStore run;
  Slot<Folders>().SetHome(home / "home");
  WriteFile(home / "base" / "data" / "floor.png", "base floor");
  WriteFile(home / "product" / "data" / "wall.png", "product wall");
  const std::vector<Path> roots{home / "product", home / "base"};
  const Path merged = MergedDataFolder(roots);
  RemoveFile(merged / "floor.png");
  std::filesystem::create_symlink(home / "moved" / "floor.png", merged / "floor.png");

  EXPECT_EQ(MergedDataFolder(roots), merged);
  EXPECT_EQ(ReadFile(merged / "floor.png"), "base floor");
}

}  // namespace
}  // namespace veltora
