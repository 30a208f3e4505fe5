#include <gmock/gmock.h>

#include "engine/formats/zip.h"
#include "engine/system/expansion_store.h"
#include "shell/start/veltora_obb_behaviour.h"
#include "support/test_device.h"
#include "support/test_user.h"

namespace veltora {
namespace {

// Reports a main file only while one exists on disk, so a test plays the finished download by
// writing main.obb itself. FetchFiles only counts the requests.
struct FolderStore final : ExpansionStore {
  std::optional<Path> folder;
  int fetches = 0;

  std::optional<Path> Folder() const override { return folder; }
  std::optional<Path> MainFile(const Path& inside) const override {
    return FileExists(inside / "main.obb") ? std::optional(inside / "main.obb") : std::nullopt;
  }
  void FetchFiles() override { ++fetches; }
};

class ExpansionStart : public testing::Test {
 protected:
  // The settings file, device and store are in place before Load, since the scene refers to the
  // settings by path. NoBtn is plain text while YesBtn has an entry per language, so under French
  // the buttons read "Non" and "Oui".
  ExpansionStart() {
    app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
    app.Write("resources/ObbSettings.asset.json", R"({"type": "VeltoraObbSettingsSO", "firstAppScene": "first"})");
    UseTestDevice().platform = Platform::Android;
    UseTestDevice().language = SystemLanguage::French;
    store->folder = app.Home();
    InstallExpansionStore(store);
    app.Load(
        R"([{"template": "@ui/services"}, {"name": "Start", "components": {"SceneLoader": {}, "VeltoraObbBehaviour": {
        "loader": ".", "settings": "@resources/ObbSettings", "downloadWarningMsg": "Download?", "NoBtn": "Non",
        "YesBtn": {"entries": [["en", "Yes"], ["fr", "Oui"]]}}}}])");
  }
  void Answer(const char* button) {
    user.WaitToSee("Download?");
    app.StepSeconds(1);
    user.Click(button);
  }
  bool Arrives() {
    return app.StepUntil([] { return Scenes().Active().Name() == "first"; });
  }

  TestApp app;
  TestUser user{app};
  const std::shared_ptr<FolderStore> store = std::make_shared<FolderStore>();
  // Built from app, as is user, so app has to stay declared above both.
  const Path mainFile = app.Home() / "main.obb";
};

TEST_F(ExpansionStart, APresentFileGoesStraightOn) {
  app.Write("first.scene.json", "[]");
  // This text is no archive, yet arrival is expected, because the scene itself lies among the
  // app's files.
  WriteFile(mainFile, "present");
  EXPECT_TRUE(Arrives());
  EXPECT_EQ(store->fetches, 0);
  EXPECT_FALSE(app.log.Contains("PushSceneHistory"));
}

TEST_F(ExpansionStart, AcceptingWaitsForTheFileAndLoadsItsScene) {
  Answer("Oui");
  app.StepSeconds(3);
  EXPECT_EQ(store->fetches, 1);
  // Here the scene is packed in the archive, so the file must be opened as well as found.
  WriteFile(mainFile, MakeZip({{"first.scene.json", "[]"}}));
  EXPECT_TRUE(Arrives());
  // Once as the wait begins, and once with the file found, however long the wait.
  EXPECT_EQ(app.log.Count("waiting mainPath "), 2);
  EXPECT_TRUE(app.log.Contains("waiting mainPath " + mainFile.string()));
  EXPECT_TRUE(app.log.Contains("downloading file://" + mainFile.string()));
}

TEST_F(ExpansionStart, ADamagedFileGoesNoFurther) {
  Answer("Oui");
  WriteFile(mainFile, "damaged");
  ASSERT_TRUE(app.StepUntil([&] { return app.log.Contains("bundle read error"); }));
  app.log.TakeErrors();
  app.StepSeconds(1);
  EXPECT_FALSE(app.log.Contains("Loading the level"));
}

TEST_F(ExpansionStart, DecliningQuits) {
  Answer("Non");
  EXPECT_TRUE(App().IsQuitRequested());
  EXPECT_EQ(store->fetches, 0);
}

TEST_F(ExpansionStart, AnyAnswerButTheAcceptingLabelInTheSystemsLanguageQuits) {
  user.WaitToSee("Download?");
  // "Yes" is the English entry, but the device speaks French, where the accepting label is "Oui".
  FindFirst<VeltoraObbBehaviour>()->OnUserResponse("Yes");
  EXPECT_TRUE(App().IsQuitRequested());
  EXPECT_EQ(store->fetches, 0);
}

TEST_F(ExpansionStart, ALanguageTheTextsLackShowsTheirFirstEntries) {
  // German has no entry, so the button falls back to the first one, "Yes".
  UseTestDevice().language = SystemLanguage::German;
  Answer("Yes");
  app.StepSeconds(1);
  EXPECT_EQ(store->fetches, 1);
  EXPECT_FALSE(App().IsQuitRequested());
}

TEST_F(ExpansionStart, NeedsStorage) {
  store->folder.reset();
  user.WaitToSee("External storage is not available!");
}

TEST_F(ExpansionStart, NeedsItsSettings) {
  FindFirst<VeltoraObbBehaviour>()->settings = nullptr;
  // With the file present, the missing settings are the only thing that can stop the start.
  WriteFile(mainFile, "present");
  user.WaitToSee("No OBB settings found");
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("Error, No OBB settings found"));
  EXPECT_FALSE(app.log.Contains("Loading the level"));
}

TEST_F(ExpansionStart, NeedsAndroid) {
  UseTestDevice().platform = Platform::Linux;
  WriteFile(mainFile, "present");
  user.WaitToSee("only on Android device!");
  EXPECT_FALSE(app.log.Contains("Loading the level"));
}

}  // namespace
}  // namespace veltora
