#include "engine/content/files/data_folder.h"

#include <gtest/gtest.h>

#include "engine/core/slots.h"
#include "engine/system/folders.h"
#include "support/another_copy.h"
#include "support/plain_disk.h"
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

  // So is a release unpacked in place, whose files bear the earlier times they were made at.
  WriteFile(home / "base" / "data" / "floor.png", "made floor");
  std::filesystem::last_write_time(home / "base" / "data" / "floor.png",
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
  EXPECT_EQ(MergedDataFolder(roots), merged);
  EXPECT_EQ(ReadFile(merged / "floor.png"), "made floor");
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

// A folder of data copied from a Mac spells its accented names with the accents apart; the merged tree kept them so,
// and a path written composed, as scenes write it, named nothing there.
TEST(DataFolder, AFileIsFoundByItsNameHoweverItsAccentsAreSpelt) {
  const std::string composed = "docs/caf\u00e9/r\u00e9sum\u00e9.pdf";
  const std::string apart = "docs/cafe\u0301/re\u0301sume\u0301.pdf";
  struct Case {
    const char* layers;
    std::string stored;
    std::string asked;
  };
  for (const Case& each :
       {Case{"one layer", apart, composed}, Case{"two layers", apart, composed}, Case{"two layers", composed, apart}}) {
    SCOPED_TRACE(std::string(each.layers) + ", stored " + each.stored);
    const ScratchFolder home;
    const SlotStore run;
    Slot<Folders>().SetHome(home / "home");
    std::vector<Path> roots{home / "product"};
    WriteFile(home / "product" / "data" / each.stored, "menu");
    if (std::string_view(each.layers) == "two layers") {
      WriteFile(home / "base" / "data" / "floor.png", "base floor");
      roots.push_back(home / "base");
    }
    Slot<Folders>().data = MergedDataFolder(roots);
    EXPECT_EQ(ReadFile(InDataFolder("/" + each.asked)), "menu");
  }
}

// A name that is not UTF-8, as an old system's code page wrote it, read as U+FFFD when composed: two such names were
// one in the merged tree, and one of the files was gone. So was the file spelt composed beside its twin spelt apart.
TEST(DataFolder, EachFileKeepsItsNameWhereNamesAreNotUtf8OrSpeltBothWays) {
  const ScratchFolder home;
  const SlotStore run;
  Slot<Folders>().SetHome(home / "home");
  WriteFile(home / "product" / "data" / "docs" / "cafe\u0301.pdf", "menu");
  WriteFile(home / "product" / "data" / "both" / "cafe\u0301.pdf", "apart");
  WriteFile(home / "product" / "data" / "both" / "caf\u00e9.pdf", "composed");
  WriteFile(home / "product" / "data" / "old" / "caf\xE9.txt", "acute");
  WriteFile(home / "product" / "data" / "old" / "caf\xE8.txt", "grave");
  Slot<Folders>().data = MergedDataFolder(std::vector<Path>{home / "product"});
  EXPECT_EQ(ReadFile(InDataFolder("docs/caf\u00e9.pdf")), "menu");
  EXPECT_EQ(ReadFile(InDataFolder("old/caf\xE9.txt")), "acute");
  EXPECT_EQ(ReadFile(InDataFolder("old/caf\xE8.txt")), "grave");
  EXPECT_EQ(ReadFile(InDataFolder("both/caf\u00e9.pdf")), "composed");
}

// Where the data folder is a merged tree, a file that no layer had yet, such as the shop's first saved database, was
// written into the tree, which the next listing replaces.
TEST(DataFolder, WhatIsWrittenIntoAMergedDataFolderGoesToTheFirstLayerAndIsFoundAfterARestart) {
  for (const bool twoLayers : {false, true}) {
    SCOPED_TRACE(twoLayers ? "two layers" : "one layer spelt apart");
    const ScratchFolder home;
    const SlotStore run;
    Slot<Folders>().SetHome(home / "home");
    std::vector<Path> roots{home / "product"};
    WriteFile(home / "product" / "data" / "docs" / "cafe\u0301.pdf", "menu");
    if (twoLayers) {
      WriteFile(home / "base" / "data" / "floor.png", "base floor");
      roots.push_back(home / "base");
    }
    Slot<Folders>().data = MergedDataFolder(roots);
    ASSERT_NE(DataFolder(), home / "product" / "data");
    const Path database = LayerFileOf(InDataFolder("Database/BrenmarDb.json"));
    EXPECT_EQ(database, home / "product" / "data" / "Database" / "BrenmarDb.json");
    WriteFile(database, "saved");
    EXPECT_EQ(LayerFileOf(home / "elsewhere.txt"), home / "elsewhere.txt");

    Slot<Folders>().data = MergedDataFolder(roots);
    EXPECT_EQ(ReadFile(InDataFolder("Database/BrenmarDb.json")), "saved");
  }
}

}  // namespace
}  // namespace veltora
