#include <gmock/gmock.h>

#include "engine/system/folders.h"
#include "engine/system/url_opener.h"
#include "kit/plugins/android/document_android_plugin.h"
#include "kit/resources/streaming_assets_map.h"
#include "kit/web/server_paths.h"
#include "support/recording_hosts.h"
#include "support/test_app.h"

namespace veltora {
namespace {

using testing::ElementsAre;

TEST(Documents, OnlyTheNameOfALocalFileIsEscaped) {
  TestApp app;
  std::vector<std::string> opened;
  ReplaceUrlOpener([&](const std::string& url) { opened.push_back(url); });
  const std::string folder = TemporaryFolder();
  WriteFile(folder + "/50% #1.pdf", "pdf");
  Object caller;
  int answers = 0;
  for (const std::string& path : {folder + "/50% #1.pdf", folder + "/manual.pdf#page=3"}) {
    RoutineHandle::Start(caller,
                         QelnDocumentPlugin::Implementation().ShowDocument(path, "", "", [&](bool) { ++answers; }));
  }
  EXPECT_EQ(answers, 0);
  app.Step();
  EXPECT_EQ(answers, 2);
  EXPECT_THAT(opened, ElementsAre("file://" + folder + "/50%25 %231.pdf", "file://" + folder + "/manual.pdf#page=3"));
}

TEST(Documents, TheAndroidPickerEmptiesOnlyAFolderOfItsOwn) {
  TestApp app;
  RecordingJava& java = RecordingJava::Install();
  WriteFile(PersistentFolder() / "precious.txt", "keep");
  WriteFile(PersistentFolder() / "Picked/old.pdf", "old");
  java.effects["RequestSharedFile"] = [] { WriteFile(PersistentFolder() / "Picked/new.pdf", "new"); };
  QelnDocumentAndroidPlugin plugin;
  Object caller;
  std::vector<std::string> picked;
  for (const std::string folder : {"", "Picked"}) {
    java.answers["RequestFolderName"] = folder;
    RoutineHandle::Start(caller,
                         plugin.RequestDocument("*/*", [&](std::vector<std::string> files) { picked = files; }));
    app.Step(5);
  }
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("refuses"));
  EXPECT_TRUE(FileExists(PersistentFolder() / "precious.txt"));
  EXPECT_THAT(picked, ElementsAre(testing::EndsWith("new.pdf")));
}

TEST(ServerPaths, KeysResolveThroughTheTablesAmongTheResources) {
  TestApp app;
  app.Write("resources/paths.asset.json", R"({"type": "ServerPathSO", "useReleasePath": false,
      "baseServerList": [["web", "CustomWebPath", "https://example.org/", "https://debug.example.org/"]],
      "serverPathList": [["data", "web", "files/"]]})");
  EXPECT_EQ(ServerPathObject{"data"}.GetPath(), "https://example.org/files/");
  EXPECT_EQ(ServerPathObject{"unknown"}.GetPath(), "");
  app.log.TakeErrors();
}

TEST(DataFolderMap, AnswersWithoutListingTheFolder) {
  TestApp app;
  app.Write("resources/StreamingAssetsMapData.asset.json", R"({"type": "VeltoraStreamingAssetsMap", "jsonFolder":
      "{\"name\": \"data\", \"folders\": [{\"name\": \"Gallery\", \"files\": [\"a.PNG\", \"a.txt\"]}]}"})");
  EXPECT_THAT(VeltoraStreamingAssetsMap::GetFiles("Gallery", {".png"}), ElementsAre(testing::EndsWith("a.PNG")));
  EXPECT_TRUE(VeltoraStreamingAssetsMap::FileExits("Gallery\\a.txt"));
  EXPECT_FALSE(VeltoraStreamingAssetsMap::FolderExits("gallery"));
}

}  // namespace
}  // namespace veltora
