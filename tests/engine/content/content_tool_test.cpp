#include <gmock/gmock.h>

#include "data/variables/variables.h"
#include "engine/content/resources.h"
#include "engine/system/process.h"
#include "support/scratch_folder.h"
#include "support/test_app.h"

namespace veltora {
namespace {

using testing::HasSubstr;

class ContentTool : public testing::Test {
 protected:
  ContentTool() {
    WriteFile(folder / "app/application.json", R"({"scenes": ["main"]})");
    WriteFile(folder / "app/main.scene.json", R"([{"name": "Lamp", "children": [{"name": "Bulb"}]}])");
    WriteFile(folder / "app/state.asset.json", R"({"type": "FloatVariable", "assets": {"speed": 1, "size": 2}})");
    WriteFile(folder / "app/row.template.json", "{}");
  }

  /// Runs it in the scratch folder and returns its exit code. `errors` says where its standard error goes.
  int Run(std::vector<std::string> arguments, std::string_view errors = "2>&1") {
    const std::string command = fmt::format(R"(cd "$0" && HOME="$0" exec "$@" {})", errors);
    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): joins the build folder and the program name
    arguments.insert(arguments.begin(), {"sh", "-c", command, folder.Root(), VELTORA_BUILD_DIR "/bin/veltora-content"});
    Process process(arguments, {.pipeOutput = true});
    EXPECT_TRUE(app.StepUntil([&] { return process.Poll().has_value(); }));
    output = process.Output();
    return process.Poll().value_or(-1);
  }

  TestApp app;
  ScratchFolder folder;
  std::string output;
};

TEST_F(ContentTool, CheckPassesSoundContentAndFindsMistakesInUnusedFilesAndBundles) {
  WriteFile(folder / "pump/pump.scene.json", R"([{"template": "@row"}])");
  EXPECT_EQ(Run({"check", "app", "pump"}), 0) << output;

  WriteFile(folder / "pump/unused.asset.json", R"({"type": "FloatVariable", "defaultValeu": 1})");
  WriteFile(folder / "pump/event.template.json",
            R"({"components": {"VeltoraEventListener": {"Response": {"target": "gone#A", "call": "Destroy"}}}})");
  ASSERT_EQ(Run({"pack", "pump", "pump.bundle"}), 0) << output;
  EXPECT_EQ(Run({"check", "app", "pump.bundle"}), 1);
  EXPECT_THAT(output, HasSubstr("pump.bundle/unused.asset.json:1:27: FloatVariable has no field"));
  EXPECT_THAT(output, HasSubstr(R"(event.template.json:1:65: there is no scene "gone")"));
}

TEST_F(ContentTool, TheSampleAndItsPackedProductsHaveNoMistake) {
  std::vector<std::string> arguments{
      "check", VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation"};
  for (const Path& file : ListFiles(VELTORA_BUILD_DIR "/sample/site", Depth::Recursive)) {
    if (file.extension() == ".bundle") arguments.push_back(file);
  }
  ASSERT_GT(arguments.size(), 2);
  EXPECT_EQ(Run(arguments), 0) << output;
}

TEST_F(ContentTool, RunCallsAnOperationAndSavesWhatChanged) {
  ASSERT_EQ(Run({"run", "app", "main", "#Bulb", "SetActive", "false", "--save", "out"}), 0) << output;
  EXPECT_FALSE(FileExists(folder / "out/state.asset.json"));
  ASSERT_EQ(Run({"run", "out:app", "main", "@state#speed", "defaultValue", "5", "--save", "out"}), 0) << output;
  EXPECT_EQ(Run({"run", "app", "main", "#Bulb", "Explode"}), 1);

  app.Open(fmt::format("{0}/out:{0}/app", folder.Root().string()));
  Scenes().Load("main", LoadMode::Additive);
  EXPECT_FALSE(app.Find("Lamp/Bulb")->IsActiveSelf());
  EXPECT_EQ(LoadContent<FloatVariable>("@state#speed")->Value(), 5);
  EXPECT_EQ(LoadContent<FloatVariable>("@state#size")->Value(), 2);
}

TEST_F(ContentTool, ReferenceListsEachFieldOnceWithItsDefault) {
  ASSERT_EQ(Run({"reference", "Image", "RawImage"}, "2>/dev/null"), 0) << output;
  const std::string image = output.substr(0, output.find("## RawImage"));
  EXPECT_THAT(image, HasSubstr("- `enabled`: true or false = `true`\n"));
  EXPECT_EQ(image.find("`enabled`", image.find("`enabled`") + 1), std::string::npos) << image;
  EXPECT_THAT(output, HasSubstr("- `fillAmount`: number = `1.0`\n"));
  EXPECT_THAT(output, HasSubstr("- `FillAmount`: number (property)\n"));
  // Records and enumerations come after the types that mention them, a record with the defaults of a fresh one.
  EXPECT_THAT(output, HasSubstr("## Image.Fill\n\nNone = 0"));
  EXPECT_THAT(output, HasSubstr("## Rect\n\n- `x`: number = `0.0`\n"));
  EXPECT_EQ(Run({"reference", "Image", "Nothing"}), 1);
}

TEST_F(ContentTool, TheComponentReferenceIsWhatTheToolPrints) {
  ASSERT_EQ(Run({"reference"}, "2>/dev/null"), 0);
  EXPECT_TRUE(output == ReadFile(VELTORA_SOURCE_DIR "/docs/reference.md"))
      << "docs/reference.md is not what `veltora-content reference` prints now: run scripts/reference";
}

}  // namespace
}  // namespace veltora
