/*
 * Checks the file that keeps the log beside its usual listeners. While a LogFile lives, each line
 * goes both to it and to the captured log, and the tests compare the two. A new run, or a file
 * grown to its limit, turns veltora.log into veltora.previous.log and starts afresh. Some tests
 * close the file in an inner scope before they read it, because a count of repeated lines may
 * still be waiting until then.
 */
#include "engine/system/log_file.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <ctime>

#include "support/captured_log.h"
#include "support/scratch_folder.h"

namespace veltora {
namespace {

using testing::HasSubstr;
using testing::Not;

TEST(LogFile, KeepsEachRunsLinesBesideThePreviousRunsAndStillPassesThemOn) {
  const ScratchFolder folder;
  const CapturedLog log;
  const Path state = folder / "state";
  // It takes three runs to show that only one older file is kept: the third pushes out the first.
  // Each file closes at the end of its turn, before the next opens.
  for (const char* run : {"first", "second", "third"}) {
    const LogFile file(state);
    EXPECT_EQ(file.FilePath(), state / "veltora.log");
    LogWarning("{} run", run);
    // Written as it happens, not when the program ends.
    EXPECT_THAT(ReadFile(file.FilePath()), HasSubstr(fmt::format("warning: {} run\n", run)));
  }
  LogInfo("after the file has closed");
  EXPECT_EQ(log.Count("run"), 3);
  const std::string current = ReadFile(state / "veltora.log");
  const std::string previous = ReadFile(state / "veltora.previous.log");
  EXPECT_THAT(current, HasSubstr("third run"));
  EXPECT_THAT(current, Not(HasSubstr("second run")));
  EXPECT_THAT(current, Not(HasSubstr("after the file")));
  EXPECT_THAT(previous, HasSubstr("second run"));
  EXPECT_THAT(previous, Not(HasSubstr("first run")));
  // Only the owner may read or write the log, whatever the umask would allow.
  EXPECT_EQ(std::filesystem::status(state / "veltora.log").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(LogFile, CountsALineThatRepeatsTheOneBeforeItInsteadOfWritingItAgain) {
  const ScratchFolder folder;
  CapturedLog log;
  Path written;
  {
    const LogFile file(folder / "state");
    written = file.FilePath();
    // The first line is written and 25,002 repeats follow. They are counted out at 10,000, again
    // at 20,000, and the last 5,002 when a different line comes.
    for (int frame = 0; frame < 25'003; ++frame) LogError("Stand: nothing to follow");
    LogInfo("Back");
    LogInfo("Back");
    // The same words at another level are a new line, not a repeat.
    LogWarning("Back");
    LogInfo("Last");
    LogInfo("Last");
    // No other line follows these two repeats, so closing the file has to write their count.
    LogInfo("Last");
  }
  // Every line still goes where it went before.
  EXPECT_EQ(log.Count("nothing to follow"), 25'003);
  log.TakeErrors();
  const std::string text = ReadFile(written);
  const auto count = [&](std::string_view part) {
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
    return found;
  };
  EXPECT_EQ(count("nothing to follow"), 1u);
  EXPECT_EQ(count("(the line before came 10000 more times)"), 2u);
  EXPECT_EQ(count("(the line before came 5002 more times)"), 1u);
  EXPECT_EQ(count("(the line before came 1 more time)"), 1u);
  EXPECT_EQ(count("warning: Back"), 1u);
  // The words before the number keep this from matching the end of "5002 more times".
  EXPECT_EQ(count("(the line before came 2 more times)"), 1u);
  EXPECT_EQ(count("Last"), 1u);
  EXPECT_LT(text.find("5002 more"), text.find("Back"));
  // Searched from the end, since "5002 more times" holds the same words further up.
  EXPECT_GT(text.rfind("2 more times"), text.find("Last"));
}

TEST(LogFile, ARunThatGoesOnForDaysKeepsTwoFilesOfAtMostTheirSize) {
  const ScratchFolder folder;
  const CapturedLog log;
  const Path state = folder / "state";
  constexpr std::uintmax_t kMost = 4096;
  {
    const LogFile file(state, kMost);
    // Even without their times these lines come to over 20,000 bytes, so the file is turned over
    // several times and the earliest lines are gone from both.
    for (int line = 0; line < 1000; ++line) LogInfo("line {} of a long run", line);
  }
  EXPECT_EQ(log.Count("of a long run"), 1000);
  const std::string current = ReadFile(state / "veltora.log");
  const std::string previous = ReadFile(state / "veltora.previous.log");
  // Each file may pass its size by the one line that took it there.
  EXPECT_LE(std::filesystem::file_size(state / "veltora.log"), kMost + 100);
  // A file is set aside only once it has filled, not after a few lines.
  EXPECT_GT(std::filesystem::file_size(state / "veltora.previous.log"), kMost / 2);
  EXPECT_LE(std::filesystem::file_size(state / "veltora.previous.log"), kMost + 100);
  EXPECT_THAT(current, HasSubstr("line 999 of"));
  EXPECT_THAT(current.substr(0, current.find('\n')), HasSubstr("(the lines before are in veltora.previous.log)"));
  // The lines go on from one file to the next with none lost between them.
  const std::size_t firstHere = std::stoul(current.substr(current.find("line ") + 5));
  EXPECT_THAT(previous, HasSubstr(fmt::format("line {} of", firstHere - 1)));
  EXPECT_THAT(previous, Not(HasSubstr("line 0 of")));
  // The file begun in the middle of a run must be as private as the first.
  EXPECT_EQ(std::filesystem::status(state / "veltora.log").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(LogFile, WritesEachLinesTimeWithItsOffsetFromUtc) {
  const ScratchFolder folder;
  const CapturedLog log;
  const char* const zone = std::getenv("TZ");
  // Copied, because the pointer from getenv may not outlast the setenv below.
  const std::optional<std::string> kept = zone ? std::optional<std::string>(zone) : std::nullopt;
  std::string text;
  {
    const LogFile file(folder / "state");
    // India has no summer time, and the other zone is UTC itself.
    for (const char* name : {"IST-5:30", "UTC0"}) {
      setenv("TZ", name, 1);
      tzset();
      LogInfo("in {}", name);
    }
    text = ReadFile(file.FilePath());
  }
  kept ? setenv("TZ", kept->c_str(), 1) : unsetenv("TZ");
  // Without this the C library could stay in the last zone for the tests that follow.
  tzset();
  EXPECT_THAT(text, testing::ContainsRegex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} \\+0530 in IST"));
  EXPECT_THAT(text, testing::ContainsRegex("[0-9]{2}:[0-9]{2}:[0-9]{2} \\+0000 in UTC0"));
}

TEST(LogFile, ThatCannotBeMadeIsReportedAndTheLogGoesOn) {
  const ScratchFolder folder;
  const CapturedLog log;
  // A plain file holds the name, so no folder can be made there. The constructor must not throw,
  // and an empty path tells that nothing is kept.
  WriteFile(folder / "taken", "a file where the folder should be");
  const LogFile file(folder / "taken");
  EXPECT_TRUE(file.FilePath().empty());
  LogInfo("still heard");
  EXPECT_TRUE(log.Contains("The log cannot be kept"));
  EXPECT_TRUE(log.Contains("still heard"));
}

}  // namespace
}  // namespace veltora
