#include "engine/content/files/data_folder.h"

#include <gtest/gtest.h>

#include "engine/core/slots.h"
#include "engine/system/folders.h"
#include "support/another_copy.h"
#include "support/scratch_folder.h"

namespace veltora {
namespace {

// Each release of an installation whose layers list other files than before made another tree of links in the
// temporary folder, and none went.
TEST(MergedDataFolder, KeepsOnlyTheTreeOfTheLayersAsTheyAreUnlessAnotherCopyRuns) {
  const ScratchFolder home;
  const SlotStore run;
  Slot<Folders>().SetHome(home / "home");
  const std::vector<Path> roots{home / "authored", home / "generated"};
  WriteFile(roots[0] / "data/a.txt", "a");
  WriteFile(roots[1] / "data/b.txt", "b");
  const Path first = MergedDataFolder(roots);
  EXPECT_EQ(ReadFile(first / "a.txt"), "a");

  WriteFile(roots[1] / "data/c.txt", "c");
  const Path second = MergedDataFolder(roots);
  EXPECT_EQ(ReadFile(second / "c.txt"), "c");
  EXPECT_FALSE(FolderExists(first.parent_path()));
  EXPECT_EQ(ReadFile(roots[0] / "data/a.txt"), "a");
  EXPECT_EQ(ListFolders(TemporaryFolder()).size(), 1u);

  const AnotherCopy other(home / "home");
  RemoveFile(roots[1] / "data/c.txt");
  const Path third = MergedDataFolder(roots);
  EXPECT_TRUE(FolderExists(third));
  EXPECT_TRUE(FolderExists(second));
}

}  // namespace
}  // namespace veltora
