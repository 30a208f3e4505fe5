/*
 * Writes small archives into a scratch folder and opens them with ZipReader, to check both what it
 * refuses and what it tolerates. The first test expects the constructor itself to throw
 * UnreadableArchive with a reason that fits the entry at fault. The second opens an archive with
 * unusual but readable entries, compares the listed names and reads the contents back under those
 * names.
 */
#include "engine/formats/zip.h"

#include <gmock/gmock.h>

#include "support/other_zips.h"
#include "support/scratch_folder.h"

namespace veltora {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// One visible name in two byte forms: here the é is a single code point, C3 A9 in UTF-8, and below
// it is a plain e followed by the combining accent CC 81.
const std::string kComposed = "caf\xC3\xA9.txt";
const std::string kDecomposed = "cafe\xCC\x81.txt";

TEST(Zip, FilesPackedInAWayThatIsNotReadAreRefusedOnOpeningSayingHow) {
  const ScratchFolder folder;
  const std::string plain = MakeZip({{"a.txt", "text"}, {"b.txt", "more"}});
  const std::pair<std::string, const char*> kCases[] = {
      {AsOtherToolsWrite(plain, "a.txt", {.method = 9}), "\"a.txt\" is compressed with deflate64, which is not read"},
      {AsOtherToolsWrite(plain, "b.txt", {.method = 98}), "\"b.txt\" is compressed with PPMd"},
      {AsOtherToolsWrite(plain, "a.txt", {.encrypted = true}), "\"a.txt\" is encrypted; pack it without a password"},
      {AsOtherToolsWrite(plain, "a.txt", {.unixMode = 0120777}), "\"a.txt\" is a link"},
      {MakeZip({{"models\\a.txt", "x"}}), "has backslashes for separators"},
      {MakeZip({{kComposed, "a"}, {kDecomposed, "b"}}), "occurs twice"},
  };
  for (const auto& [bytes, why] : kCases) {
    WriteFile(folder / "archive.zip", bytes);
    EXPECT_THAT([&] { ZipReader{folder / "archive.zip"}; },
                testing::Throws<UnreadableArchive>(testing::Property(&UnreadableArchive::Why, HasSubstr(why))))
        << why;
  }
}

TEST(Zip, NamesInEitherNormalFormFromTheArchivesOwnFolderAndProgramsAreRead) {
  const ScratchFolder folder;
  const std::string zip = MakeZip({{kDecomposed, "accent"}, {"./", ""}, {"./run.sh", "echo"}});
  WriteFile(folder / "archive.zip", AsOtherToolsWrite(zip, "./run.sh", {.unixMode = 0100755}));
  const ZipReader archive(folder / "archive.zip");
  // The decomposed name is listed composed, the bare "./" yields no name, and "./run.sh" loses its
  // prefix.
  EXPECT_THAT(archive.Names(), ElementsAre(kComposed, "run.sh"));
  EXPECT_EQ(archive.Read(kComposed), "accent");
  EXPECT_EQ(archive.Read("run.sh"), "echo");
  archive.CheckAll();
}

}  // namespace
}  // namespace veltora
