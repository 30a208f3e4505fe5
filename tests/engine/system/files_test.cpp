#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "engine/core/slots.h"
#include "engine/formats/json.h"
#include "engine/system/folders.h"
#include "engine/system/preferences.h"
#include "support/captured_log.h"
#include "support/full_disk.h"
#include "support/plain_disk.h"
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

TEST(Files, ANamedPipeIsWrittenIntoAndStaysAPipe) {
  const ScratchFolder folder;
  const Path pipe = folder / "picture";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  WriteFile(pipe, "through the pipe");
  std::array<char, 64> received{};
  const ssize_t count = read(reader, received.data(), received.size());
  close(reader);
  EXPECT_EQ(std::string(received.data(), std::max<ssize_t>(count, 0)), "through the pipe");
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  EXPECT_EQ(ListFiles(folder.Root(), Depth::Recursive), std::vector<Path>{});
}

TEST(Files, APipeThatNobodyReadsFailsTheWriteAtOnce) {
  const ScratchFolder folder;
  const Path pipe = folder / "picture";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // In a process of its own, which is ended if it waits for a reader.
  const pid_t child = fork();
  if (child == 0) {
    try {
      WriteFile(pipe, "nobody reads this");
    } catch (const Error&) {
      _exit(0);
    }
    _exit(1);
  }
  int status = 0;
  pid_t ended = 0;
  for (int wait = 0; wait < 500 && ended == 0; ++wait) {
    ended = waitpid(child, &status, WNOHANG);
    if (ended == 0) usleep(10'000);
  }
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  EXPECT_NE(ended, 0) << "the write waited for a reader";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  EXPECT_EQ(ListFiles(folder.Root(), Depth::Recursive), std::vector<Path>{});
}

TEST(Files, ALinkToAFileStaysALinkAndTheFileItLeadsToIsReplaced) {
  const ScratchFolder folder;
  const Path kept = folder / "elsewhere/kept", link = folder / "link", linkToLink = folder / "link to link";
  WriteFile(kept, "old");
  std::filesystem::create_symlink(kept, link);
  std::filesystem::create_symlink(link, linkToLink);
  WriteFile(linkToLink, "new");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(std::filesystem::is_symlink(linkToLink));
  EXPECT_EQ(ReadFile(kept), "new");
  EXPECT_EQ(ListFiles(folder / "elsewhere"), std::vector<Path>{kept});
}

TEST(Files, TheDraftOfARunKilledWhileWritingGoesAndOneUnderWayStays) {
  const ScratchFolder folder;
  const Path kept = folder / "deep/kept";
  WriteFile(kept, "old");
  const pid_t child = fork();
  if (child == 0) {
    FileReplacement replacement(kept);
    replacement.Write("half");
    raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  FileReplacement underWay(folder / "other");
  underWay.Write("new");
  const auto drafts = [&] {
    return std::ranges::count_if(std::filesystem::recursive_directory_iterator(folder.Root()), [](const auto& entry) {
      return entry.path().filename().native().starts_with(".veltora-draft-");
    });
  };
  ASSERT_EQ(drafts(), 2);

  RemoveAbandonedDrafts(folder.Root(), Depth::Top);
  EXPECT_EQ(drafts(), 2);
  RemoveAbandonedDrafts(folder.Root(), Depth::Recursive);
  EXPECT_EQ(drafts(), 1);
  underWay.Commit();
  EXPECT_EQ(ReadFile(folder / "other"), "new");
  EXPECT_EQ(ReadFile(kept), "old");
  EXPECT_EQ(drafts(), 0);
}

TEST(Files, KeepingAFileUnderASecondNameItHasAlreadyLeavesNoDraft) {
  const ScratchFolder folder;
  const Path index = folder / "index";
  WriteFile(index, "one");
  KeepAs(index, folder / "index.previous");
  // As a run killed between keeping the old index and writing the new one leaves them.
  KeepAs(index, folder / "index.previous");
  WriteFile(index, "two");
  EXPECT_EQ(ReadFile(folder / "index.previous"), "one");
  EXPECT_EQ(std::ranges::distance(std::filesystem::directory_iterator(folder.Root())), 2);
}

TEST(Files, AFileKeptUnderASecondNameThroughALinkKeepsItsContentsWhenTheLinkIsWritten) {
  const ScratchFolder folder;
  const Path kept = folder / "elsewhere/index", link = folder / "index", previous = folder / "index.previous";
  WriteFile(kept, "one");
  std::filesystem::create_symlink("elsewhere/index", link);
  KeepAs(link, previous);
  WriteFile(link, "two");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(kept), "two");
  EXPECT_EQ(ReadFile(previous), "one");
}

TEST(Files, ALinkToAFolderIsNotWrittenOver) {
  const ScratchFolder folder;
  const Path inside = folder / "elsewhere/inside", link = folder / "link";
  WriteFile(inside, "kept");
  std::filesystem::create_symlink(folder / "elsewhere", link);
  EXPECT_THROW(WriteFile(link, "file"), Error);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(link / "inside"), "kept");
  EXPECT_EQ(ListFiles(folder.Root()), std::vector<Path>{});
}

TEST(Files, AnOutsideNameCannotLeaveItsFolder) {
  const std::string longest(kLongestFileName, 'n');
  // What each name gives inside "/f", and whether it is one file's name there; nothing where it is refused.
  const struct {
    std::string name;
    std::optional<std::string> joined;
    bool isPlain;
  } cases[] = {
      {"a\\./b..c//d", "/f/a/b..c/d", false},
      {"plan été 2+2%20.proj", "/f/plan été 2+2%20.proj", true},
      {"trailing. ", "/f/trailing. ", true},
      {"%2e%2e", "/f/%2e%2e", true},
      {"..%2f..%2fetc", "/f/..%2f..%2fetc", true},
      {"file:///etc/passwd", "/f/file:/etc/passwd", false},
      {"C:\\x", "/f/C:/x", false},
      {"a/" + longest, "/f/a/" + longest, false},
      {longest, "/f/" + longest, true},
      {"", std::nullopt, false},
      {".", std::nullopt, false},
      {"./", std::nullopt, false},
      {"..", std::nullopt, false},
      {"a/../../b", std::nullopt, false},
      {"..\\..\\b", std::nullopt, false},
      {"/etc/passwd", std::nullopt, false},
      {"\\\\host\\share", std::nullopt, false},
      {std::string("x.txt\0.png", 10), std::nullopt, false},
      {longest + "n", std::nullopt, false},
      {std::string(4000, 'n'), std::nullopt, false},
  };
  for (const auto& [name, joined, isPlain] : cases) {
    const std::optional<Path> path = TryJoinInside("/f", name);
    EXPECT_EQ(path ? std::optional(path->string()) : std::nullopt, joined) << name.substr(0, 20);
    EXPECT_EQ(IsPlainFileName(name), isPlain) << name.substr(0, 20);
  }
  // A long name refused is told shortly.
  try {
    JoinInside("/f", std::string(4000, 'n'));
    ADD_FAILURE() << "a name of 4000 bytes was taken";
  } catch (const Error& error) {
    EXPECT_LT(std::string_view(error.what()).size(), 200U) << error.what();
  }
}

TEST(Files, ContentNamesSomethingInsideTheDataFolderOrNothing) {
  const ScratchFolder home;
  const SlotStore run;
  Slot<Folders>().SetHome(home.Root());
  Slot<Folders>().data = home / "data";
  EXPECT_EQ(InDataFolder("/docs/a b.pdf"), home / "data/docs/a b.pdf");
  EXPECT_EQ(InDataFolder("\\360\\Hall"), home / "data/360/Hall");
  for (const std::string_view itself : {"", "/", ".", "./", "/.", "\\.\\"}) {
    EXPECT_EQ(InDataFolder(itself), home / "data") << itself;
    EXPECT_EQ(TryInDataFolder(itself), home / "data") << itself;
  }
  EXPECT_EQ(InDataFolder("./docs/./a.pdf"), home / "data/docs/a.pdf");
  EXPECT_EQ(TemporaryFile("/docs/a.pdf"), TemporaryFolder() / "docs/a.pdf");
  for (const std::string_view outside :
       {"../secret.txt", "/../x", "docs/../../x", "a/../..", "./..", ".//..", "\\.\\..\\"}) {
    EXPECT_FALSE(TryInDataFolder(outside)) << outside;
    EXPECT_THROW(InDataFolder(outside), Error) << outside;
    EXPECT_THROW(TemporaryFile(outside), Error) << outside;
  }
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

TEST(Folders, AHomeOnADiskWithoutPermissionsIsUsedAsItIs) {
  const ScratchFolder home;
  const SlotStore run;
  Slot<Folders>().SetHome(home.Root());
  const PlainDisk stick(home.Root());
  const CapturedLog log;
  EXPECT_EQ(PersistentFolder(), home / "persistent");
  EXPECT_EQ(TemporaryFolder(), home / "temporary");
  WriteFile(home / "persistent" / "kept", "kept");
  EXPECT_EQ(ReadFile(home / "persistent" / "kept"), "kept");
  EXPECT_GT(stick.Refused(), 0);
  EXPECT_TRUE(log.Contains("cannot be made private to this user"));
}

TEST(Preferences, ASaveKeepsWhatAnotherCopySavedMeanwhileAndTheLaterChangeOfAKeyWins) {
  const ScratchFolder home;
  const SlotStore run;
  Slot<Folders>().SetHome(home.Root());
  const Path file = home / "preferences.json";
  Preferences::SetString("language", "en");
  Preferences::SetInt("UiSize", 1);
  Preferences::SetString("login", "ada");
  Preferences::SetInt("quality", 2);
  // A second copy, started on the same folders, saves its own changes: a new key, one changed, one removed.
  WriteFile(file, R"({"language": "en", "UiSize": 3, "monitor": 2, "quality": 2})");

  Preferences::SetString("language", "fr");
  Preferences::Remove("quality");
  const Json saved = Json::Parse(ReadFile(file));
  EXPECT_EQ(saved["language"].Text(), "fr");
  EXPECT_EQ(saved["UiSize"].AsInt(), 3);
  EXPECT_EQ(saved["monitor"].AsInt(), 2);
  EXPECT_FALSE(saved.Has("login"));
  EXPECT_FALSE(saved.Has("quality"));
  EXPECT_EQ(Preferences::GetInt("monitor"), 2);
  EXPECT_EQ(status(file).permissions(), perms::owner_read | perms::owner_write);

  // Values saved together stay together: never the other copy's login beside this one's password.
  Preferences::SetString("login", "ada");
  WriteFile(file, R"({"login": "bob", "password": "bob's"})");
  {
    const Preferences::Together pair;
    Preferences::SetString("login", "ada");
    Preferences::SetString("password", "ada's");
  }
  EXPECT_THAT(ReadFile(file), testing::AllOf(testing::HasSubstr("\"ada\""), testing::Not(testing::HasSubstr("bob"))));
}

TEST(Files, AFullDiskFailsTheWriteAndKeepsTheOldFileAlone) {
  const ScratchFolder folder;
  const Path path = folder / "kept";
  WriteFile(path, "old");
  {
    const FullDisk full(2);
    EXPECT_THROW(WriteFile(path, "much too long"), Error);
    EXPECT_THROW(CopyFile(path, folder / "copy"), Error);
  }
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(std::ranges::distance(std::filesystem::directory_iterator(folder.Root())), 1);
}

TEST(Preferences, ValuesChangedTogetherReachTheDiskTogether) {
  const ScratchFolder home;
  const SlotStore firstRun;
  Slot<Folders>().SetHome(home.Root());
  Preferences::SetString("login", "ada");
  Preferences::SetString("password", "ada's");
  {
    const Preferences::Together pair;
    Preferences::SetString("login", "bob");
    // A kill now keeps Ada's pair whole.
    EXPECT_THAT(ReadFile(home / "preferences.json"), testing::Not(testing::HasSubstr("bob")));
    Preferences::SetString("password", "bob's");
  }
  const SlotStore secondRun;
  Slot<Folders>().SetHome(home.Root());
  EXPECT_EQ(Preferences::GetString("login"), "bob");
  EXPECT_EQ(Preferences::GetString("password"), "bob's");
}

TEST(Preferences, AnEmptyCutOrStrangeFileIsSetAsideAndNotWrittenOver) {
  for (const std::string stored : {"", "{\"a\":", "[1]"}) {
    const ScratchFolder home;
    const SlotStore firstRun;
    CapturedLog log;
    Slot<Folders>().SetHome(home.Root());
    WriteFile(home / "preferences.json", stored);
    EXPECT_EQ(Preferences::GetInt("a", 7), 7) << stored;
    EXPECT_NE(log.TakeErrors(), "");
    Preferences::SetInt("b", 1);
    EXPECT_EQ(ReadFile(home / "preferences.json.damaged"), stored);

    const SlotStore secondRun;
    Slot<Folders>().SetHome(home.Root());
    EXPECT_EQ(Preferences::GetInt("b"), 1);
    EXPECT_EQ(log.TakeErrors(), "");
  }
}

TEST(Preferences, AFileEditedByHandStillReads) {
  // As text editors save it: a byte order mark, Windows line ends, a comma left behind the last value.
  for (const std::string stored :
       {"\xEF\xBB\xBF{\"language\": \"fr\", \"size\": 1.2}", "{\r\n  \"language\": \"fr\",\r\n  \"size\": 1.2\r\n}\r\n",
        "{\n  \"language\": \"fr\",\n  \"size\": 1.2,\n}\n"}) {
    const ScratchFolder home;
    const SlotStore run;
    CapturedLog log;
    Slot<Folders>().SetHome(home.Root());
    WriteFile(home / "preferences.json", stored);
    EXPECT_EQ(Preferences::GetString("language"), "fr") << stored;
    EXPECT_FLOAT_EQ(Preferences::GetFloat("size"), 1.2f) << stored;
    EXPECT_EQ(log.TakeErrors(), "") << stored;
    Preferences::SetInt("quality", 2);
    EXPECT_FALSE(FileExists(home / "preferences.json.damaged")) << stored;
    EXPECT_EQ(Json::Parse(ReadFile(home / "preferences.json"))["language"].AsString(), "fr") << stored;
  }
}

TEST(Preferences, AChangeThatCannotBeSavedIsLoggedAndLosesNothingKept) {
  const ScratchFolder home;
  const SlotStore run;
  CapturedLog log;
  Slot<Folders>().SetHome(home.Root());
  Preferences::SetString("name", "kept");
  {
    const FullDisk full(8);
    Preferences::SetString("name", "a name too long to fit");
  }
  EXPECT_THAT(log.TakeErrors(), testing::HasSubstr("not saved"));
  EXPECT_EQ(Preferences::GetString("name"), "a name too long to fit");
  EXPECT_THAT(ReadFile(home / "preferences.json"), testing::HasSubstr("kept"));
  // Once there is room again, the same value set again reaches the disk, as it never did.
  Preferences::SetString("name", "a name too long to fit");
  EXPECT_THAT(ReadFile(home / "preferences.json"), testing::HasSubstr("too long"));
}

}  // namespace
}  // namespace veltora
