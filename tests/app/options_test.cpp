/*
 * Checks how the command line becomes `Options`, and what the program does with it. Most tests
 * call `ParseOptions` directly; the last one starts the built program and looks at its exit code
 * and standard output. The rule behind many cases is that an option's value is taken as it stands,
 * even when it looks like an option itself.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/system/process.h"
#include "support/test_app.h"

namespace veltora {
namespace {

using Arguments = std::vector<std::string>;

TEST(Options, AreReadAmongTheScenesOwnArgumentsAndWrongOnesAreRefused) {
  // `--headless` is the value of `--scene` here, so it does not switch headless on. `-kiosk` and
  // `--volume 3` belong to the scenes and raise no error.
  const Options options = ParseOptions(
      Arguments{"shop", "-kiosk", "--size", "800x1280", "--scene", "--headless", "--volume", "3", "--frames", "2"});
  EXPECT_EQ(options.contentFolder, "shop");
  EXPECT_EQ(options.size, Int2(800, 1280));
  EXPECT_EQ(options.scene, "--headless");
  EXPECT_FALSE(options.headless);
  EXPECT_FALSE(ParseOptions(Arguments{"shop"}).size);
  EXPECT_EQ(options.frames, 2);
  // In turn: no content folder, an option in the folder's place, a size without a height, a width
  // of zero, a frame count that is no number, and an option without its value.
  for (const Arguments& wrong : {Arguments{},
                                 {"--headless"},
                                 {"shop", "--size", "800"},
                                 {"shop", "--size", "0x9"},
                                 {"shop", "--frames", "few"},
                                 {"shop", "--home"}}) {
    EXPECT_THROW(ParseOptions(wrong), Error) << testing::PrintToString(wrong);
  }
}

TEST(Options, ASlipOfTheProgramsOwnIsLeftForTheScenesAndNoted) {
  using Noted = std::vector<std::pair<std::string, std::string>>;
  // The slips are noted in the order given, each with the option it resembles, and have no effect:
  // after `--sise 800x600` the size is still unset. `-kiosk` and `--volume` resemble none closely
  // enough to be noted.
  const Options options = ParseOptions(Arguments{"shop", "--sise", "800x600", "-kiosk", "--scene", "--sise", "-size",
                                                 "--screnshoot", "--framse", "--volume", "--headles", "--frames", "3"});
  EXPECT_EQ(options.scene, "--sise") << "a value is no option";
  EXPECT_FALSE(options.size);
  EXPECT_EQ(options.lookalikes, (Noted{{"--sise", "--size"},
                                       {"-size", "--size"},
                                       {"--screnshoot", "--screenshot"},
                                       {"--framse", "--frames"},
                                       {"--headles", "--headless"}}));
}

TEST(Options, OnlyARunForSomeoneAtItsWindowTellsItsFailureInABox) {
  // A screenshot, a frame count or headless each rules the box out alone. In the last case
  // `--screenshot` is only a scene's name, so the box stays.
  const std::pair<Arguments, bool> cases[] = {
      {{"shop"}, true},
      {{"shop", "--size", "800x600", "--scene", "catalogue"}, true},
      {{"shop", "--screenshot", "shot.png"}, false},
      {{"shop", "--frames", "3"}, false},
      {{"shop", "--headless"}, false},
      {{"shop", "--headless", "--frames", "2", "--screenshot", "shot.png"}, false},
      {{"shop", "--scene", "--screenshot"}, true},
  };
  for (const auto& [arguments, box] : cases) {
    EXPECT_EQ(TellsFailureInABox(ParseOptions(arguments)), box) << testing::PrintToString(arguments);
  }
}

TEST(Options, AskedForTheUsageTheProgramPrintsItOnStandardOutputAndSucceeds) {
  TestApp app;
  const auto run = [&](const std::string& argument) {
    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): joins the build folder and the program name
    Process program({"sh", "-c", R"(exec "$0" "$1" 2>/dev/null)", VELTORA_BUILD_DIR "/bin/veltora", argument},
                    {.pipeOutput = true});
    EXPECT_TRUE(app.StepUntil([&] { return program.Poll().has_value(); }));
    // -1 stands for a run that did not finish, which matches neither expected code.
    return std::pair(program.Poll().value_or(-1), program.Output());
  };
  for (const std::string asked : {"--help", "-h"}) EXPECT_EQ(run(asked), std::pair(0, std::string(kUsage) + '\n'));
  EXPECT_EQ(run("--headless"), std::pair(1, std::string())) << "a wrong call has the usage on standard error";
}

}  // namespace
}  // namespace veltora
