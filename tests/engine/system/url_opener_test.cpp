/*
 * Checks that an opening's result follows the exit code of xdg-open, played here by a fake
 * program, and that a result once given stays.
 */
#include "engine/system/url_opener.h"

#include <chrono>
#include <thread>

#include "engine/core/slots.h"
#include "support/fake_program.h"

namespace veltora {
namespace {

// Waits without a deadline, so an opening that is never answered hangs the test.
bool Answer(const UrlOpening& opening) {
  while (!opening.Result()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return *opening.Result();  // NOLINT(bugprone-unchecked-optional-access): the loop saw it
}

TEST(UrlOpener, TheOpenersExitTellsWhetherTheUrlWasTaken) {
  const SlotStore slots;
  {
    const FakeProgram opener("xdg-open", "exit 0");
    EXPECT_TRUE(Answer(*OpenUrl("-rf.pdf")));
    // The "./" keeps a name that begins with a dash from being read as options.
    EXPECT_EQ(opener.Arguments(), "./-rf.pdf\n");
  }
  {
    // What the desktop's opener says when it finds no viewer or browser.
    const FakeProgram opener("xdg-open", "exit 3");
    EXPECT_FALSE(Answer(*OpenUrl("file:///tmp/guide.pdf")));
  }
  {
    // No opener is faked here, and the answer is still a plain false.
    const FakeProgram other("unrelated", "exit 0");
    EXPECT_FALSE(Answer(*OpenUrl("https://example.com/")));
  }
}

TEST(UrlOpener, AnOpeningTakesOnlyItsFirstAnswer) {
  UrlOpening opening;
  EXPECT_EQ(opening.Result(), std::nullopt);
  opening.Answer(false);
  opening.Answer(true);
  EXPECT_EQ(opening.Result(), false);
}

}  // namespace
}  // namespace veltora
