#include "engine/render/components/camera.h"
#include "engine/render/components/renderer.h"
#include "engine/system/process.h"
#include "journeys/catalogue_journey.h"
#include "support/scratch_folder.h"

namespace veltora {
namespace {

using testing::HasSubstr;

/// The part of the guide that a new publisher follows, from its heading to the next.
std::string Section(const std::string& guide, std::string_view heading) {
  const std::size_t start = guide.find(fmt::format("## {}\n", heading));
  if (start == std::string::npos) throw Error("The guide has no section \"{}\"", heading);
  const std::size_t end = guide.find("\n## ", start + 1);
  return guide.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

/// The first block fenced as `language` in `text`.
std::string Fenced(const std::string& text, std::string_view language) {
  const std::string opening = fmt::format("```{}\n", language);
  const std::size_t start = text.find(opening);
  if (start == std::string::npos) throw Error("There is no {} block", language);
  const std::size_t body = start + opening.size();
  return text.substr(body, text.find("```", body) - body);
}

/// The lines indented as commands.
std::vector<std::string> Commands(const std::string& text) {
  std::vector<std::string> commands;
  for (const std::string& line : Split(text, '\n')) {
    if (line.starts_with("    ") && !line.starts_with("     ")) commands.push_back(line.substr(4));
  }
  return commands;
}

/// A publisher who has a checkout and a build of the program, and a glTF file from elsewhere.
class Publishing : public CatalogueJourney {
 protected:
  Publishing() {
    std::filesystem::create_directory_symlink(VELTORA_SOURCE_DIR "/sample", desk / "sample");
    std::filesystem::create_directories(desk / "build");
    std::filesystem::create_directory_symlink(VELTORA_BUILD_DIR, desk / "build/release");
  }

  /// Runs a command of the guide at the desk, as a shell would, and returns what it printed.
  std::string Type(const std::string& command) {
    const std::string line = fmt::format(R"(cd "$0" && HOME="$0" exec {} 2>&1)", command);
    Process process({"sh", "-c", line, desk.Root().string()}, {.pipeOutput = true});
    EXPECT_TRUE(app.StepUntil([&] { return process.Poll().has_value(); })) << command;
    EXPECT_EQ(process.Poll(), 0) << command << "\n" << process.Output();
    return process.Output();
  }

  /// Where the model lies on the screen, as a share of its width and height.
  Rect ModelOnScreen() {
    const Ref<Camera> camera = app.Find<Camera>("Camera");
    const std::optional<Bounds> bounds = WorldBoundsOf(*app.Find("Pump"));
    if (!bounds) throw Error("The model shows nothing");
    std::optional<Rect> seen;
    for (const Vec3& corner : bounds->Corners()) {
      const Vec2 at = Vec2(camera->WorldToScreenPoint(corner)) / Vec2(Slot<Screen>().Size());
      seen = seen ? Rect::FromCorners(glm::min(seen->Min(), at), glm::max(seen->Max(), at)) : Rect{at.x, at.y, 0, 0};
    }
    return seen.value_or(Rect{});
  }
  void ExpectFramed(std::string_view when) {
    const Rect seen = ModelOnScreen();
    EXPECT_GE(seen.Min().x, 0) << when;
    EXPECT_GE(seen.Min().y, 0) << when;
    EXPECT_LE(seen.Max().x, 1) << when;
    EXPECT_LE(seen.Max().y, 1) << when;
    EXPECT_GE(std::max(seen.width, seen.height), 1 / 3.0f) << when;
  }

  ScratchFolder desk;
};

TEST_F(Publishing, AModelFromElsewhereBecomesAProductByFollowingTheGuide) {
  const std::string guide = ReadFile(VELTORA_SOURCE_DIR "/docs/publishing.md");
  const std::string making = Section(guide, "From a model to a bundle");
  CreateFolder(desk / "pump");
  CopyFile("/usr/share/assimp/models/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb", desk / "pump/pump.glb");
  WriteFile(desk / "pump/pump.scene.json", Fenced(making, "jsonc"));
  std::filesystem::create_directories(desk / "site/ID_0012");
  const std::vector<std::string> commands = Commands(making);
  ASSERT_EQ(commands.size(), 4u);
  for (std::string command : commands) {
    // Looking at it opens a window; here it shows a few frames without one.
    const bool looks = command.starts_with("build/release/bin/veltora ");
    if (looks) command += " --headless --frames 5";
    const std::string printed = Type(command);
    if (!looks) EXPECT_EQ(printed, "") << command << " prints only what it is asked for";
  }
  ASSERT_TRUE(FileExists(desk / "site/ID_0012/pump.jpg"));
  const Bitmap card = DecodeImage(ReadFile(desk / "site/ID_0012/pump.jpg"));
  EXPECT_EQ(card.Size(), Int2(960, 600));

  // The description of the guide, added to the sample's, with the files beside it.
  const std::string product = Fenced(Section(guide, "The site"), "xml");
  const std::string entry =
      product.substr(product.find("  <Products"), product.find("</Application>") - product.find("  <Products"));
  std::string description = ReadFile(SamplePublisher::Site() / "application.xml");
  description.insert(description.rfind("</Application>"), entry);
  publisher.Serve("/application.xml", description);
  publisher.Serve("/ID_0012/pump.jpg", ReadFile(desk / "site/ID_0012/pump.jpg"));
  publisher.Serve("/ID_0012//pump.bundle", ReadFile(desk / "site/ID_0012/pump.bundle"));

  StartApplication();
  SignIn();
  Click("Close");
  user.WaitUntil([&] { return user.CanReach("Pump"); });
  app.StepSeconds(1);
  user.Screenshot("published_catalogue");
  Click("Pump");
  Click("Download");
  user.WaitUntil([] { return !VeltorProductDownloader::HasDownloadInProgress(); });
  app.Step(2);
  Click("Pump");
  Click("Open");
  WaitForScene("pump");
  app.StepSeconds(1);
  user.Screenshot("published_pump");
  ExpectFramed("opened");
  EXPECT_TRUE(user.Sees("Drag to turn"));

  const Vec3 before = app.Find("Camera")->Position();
  user.Drag(Vec2(Slot<Screen>().Size()) / 2.0f, {-300, 0});
  app.StepSeconds(1);
  const float radius = glm::length(WorldBoundsOf(*app.Find("Pump"))->Extents());
  EXPECT_GT(glm::distance(app.Find("Camera")->Position(), before), radius) << "A drag turns the model";
  ExpectFramed("turned");
  user.Screenshot("published_pump_turned");
}

// The product's own screen named it in English alone: the guide's terms give its name in each language.
TEST_F(Publishing, TheGuidesTermsForTheProductsNameCheckBesideItsScene) {
  const std::string making = Section(ReadFile(VELTORA_SOURCE_DIR "/docs/publishing.md"), "From a model to a bundle");
  const std::string scene = Fenced(making, "jsonc");
  const std::string terms = Fenced(making.substr(making.find(scene) + scene.size()), "jsonc");
  CreateFolder(desk / "pump");
  CopyFile("/usr/share/assimp/models/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb", desk / "pump/pump.glb");
  std::string named = scene;
  named.replace(named.find(R"("Pump"})"), 6, R"("Product/Pump")");
  WriteFile(desk / "pump/pump.scene.json", named);
  WriteFile(desk / "pump/resources/terms/pump.asset.json", terms);
  EXPECT_THAT(terms, HasSubstr(R"("Product/Pump": ["Pump", "Pompe"])"));
  const std::string printed = Type(
      "build/release/bin/veltora-content check sample/installation:build/release/sample/generated/installation pump");
  EXPECT_EQ(printed, "") << "the guide's terms are a term source as it stands";
}

TEST_F(Publishing, TheGuidesTemplateExampleChecksAgainstTheInstallation) {
  const std::string guide = ReadFile(VELTORA_SOURCE_DIR "/docs/content.md");
  const std::string placed = Fenced(Section(guide, "Templates and models"), "jsonc");
  CreateFolder(desk / "form");
  WriteFile(desk / "form/form.scene.json",
            fmt::format(R"([{{"name": "Form", "components": {{"Canvas": {{}}}}, "children": [{}]}},
                            {{"template": "@product_frame"}}])",
                        placed));
  const std::string printed = Type(
      "build/release/bin/veltora-content check sample/installation:build/release/sample/generated/installation form");
  EXPECT_EQ(printed, "") << "the example places the installation's own button as it stands";
}

}  // namespace
}  // namespace veltora
