#include <gmock/gmock.h>

#include "engine/system/folders.h"
#include "engine/system/url_opener.h"
#include "kit/plugins/android/document_android_plugin.h"
#include "kit/plugins/web_link.h"
#include "kit/resources/streaming_assets_map.h"
#include "kit/web/server_paths.h"
#include "support/opened_urls.h"
#include "support/recording_hosts.h"
#include "support/scratch_folder.h"
#include "support/test_app.h"
#include "support/test_device.h"

namespace veltora {
namespace {

using testing::ElementsAre;

TEST(Documents, OnlyTheNameOfALocalFileIsEscaped) {
  TestApp app;
  OpenedUrls opened;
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
  EXPECT_THAT(opened.urls,
              ElementsAre("file://" + folder + "/50%25 %231.pdf", "file://" + folder + "/manual.pdf#page=3"));
}

TEST(Documents, ADocumentThatTheSystemCannotOpenIsAFailureAndIsTold) {
  TestApp app;
  ReplaceUrlOpener([](const std::string&) { return false; });
  std::vector<std::string> unopened;
  Object caller;
  UnopenedLinks().Add(&caller, [&](const std::string& url) { unopened.push_back(url); });
  std::optional<bool> shown;
  RoutineHandle::Start(caller, QelnDocumentPlugin::Implementation().ShowDocument("/tmp/guide.pdf", "", "",
                                                                                 [&](bool opened) { shown = opened; }));
  VeltoraWebLinkPlugin::Implementation().Open("https://example.com/");
  EXPECT_THAT(unopened, testing::IsEmpty());
  app.Step(2);
  EXPECT_EQ(shown, false);
  EXPECT_THAT(unopened, ElementsAre("file:///tmp/guide.pdf", "https://example.com/"));
  EXPECT_TRUE(app.log.Contains("https://example.com/ could not be opened"));
  // Without a notification service in this scene, what the person would be told is only logged.
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("\"CANNOT_OPEN\" cannot be shown"));
}

TEST(Documents, OnADesktopShowingAndSharingBothOpenTheFileUrl) {
  TestApp app;
  OpenedUrls opened;
  const std::tuple<Platform, std::string, std::string> cases[] = {
      {Platform::Windows, R"(C:\docs\a b.pdf)", R"(file://C:\docs\a b.pdf)"},
      {Platform::MacOS, "/Users/x/a b.pdf", "file:///Users/x/a%20b.pdf"},
      {Platform::Linux, "https://example.org/a b.pdf", "https://example.org/a b.pdf"}};
  Object caller;
  for (const auto& [platform, path, url] : cases) {
    UseTestDevice().platform = platform;
    opened.urls.clear();
    AQelnDocumentPlugin& documents = QelnDocumentPlugin::Implementation();
    RoutineHandle::Start(caller, documents.ShowDocument(path, "Partage", "application/pdf", nullptr));
    RoutineHandle::Start(caller, documents.ShareDocument(path, "Partage", "application/pdf", nullptr));
    app.Step(2);
    EXPECT_THAT(opened.urls, ElementsAre(url, url)) << path;
  }
  // What a platform lacks fails at the call, before any routine runs.
  EXPECT_THROW(static_cast<void>(QelnDocumentPlugin::Implementation().RequestDocument("*/*", nullptr)),
               NotImplementedError);
  QelnDocumentIOSPlugin ios;
  EXPECT_THROW(static_cast<void>(ios.ShowDocument("/a.pdf", "", "", nullptr)), NotImplementedError);
  EXPECT_THROW(ios.SetPopupOver(1, 2), NotImplementedError);
}

TEST(Documents, AndroidShowsAndSharesWithTheGivenTypeOrAnyAndAnswersAFrameLater) {
  TestApp app;
  RecordingJava& java = RecordingJava::Install();
  java.answers["SDK_INT"] = 23;
  const std::string file = TemporaryFolder() / "a.pdf";
  WriteFile(file, "pdf");
  QelnDocumentAndroidPlugin plugin;
  Object caller;
  int answers = 0;
  const auto count = [&](bool shown) { answers += shown ? 1 : 0; };
  RoutineHandle::Start(caller, plugin.ShowDocument(file, "Partage", "", count));
  RoutineHandle::Start(caller, plugin.ShowDocument(file, "Partage", "application/pdf", count));
  RoutineHandle::Start(caller, plugin.ShareDocument(file, "Partage", "", count));
  RoutineHandle::Start(caller, plugin.CanShowDocument("/missing.pdf", "", count));
  RoutineHandle::Start(caller, plugin.CanShareDocument("/missing.pdf", "", count));
  EXPECT_EQ(answers, 0);
  const std::vector<std::string> calls = java.TakeCalls();
  EXPECT_THAT(calls, testing::Contains(testing::EndsWith(R"(setDataAndType(fromFile, "*/*"))")));
  EXPECT_THAT(calls, testing::Contains(testing::EndsWith(R"(setDataAndType(fromFile, "application/pdf"))")));
  EXPECT_THAT(calls,
              testing::Contains(testing::HasSubstr(fmt::format(R"(["{}"], ["*/*"], "", "", "Partage"))", file))));
  app.Step();
  EXPECT_EQ(answers, 5);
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
  app.Write("resources/a.asset.json", R"({"type": "ServerPathSO", "serverDbName": "main", "useReleasePath": false,
      "baseServerList": [["web", "CustomWebPath", "https://example.org/", "https://debug.example.org/"],
                         ["home", "PersistentCachePath", "/saved", ""]],
      "serverPathList": [["data", "web", "files/"], ["both", "web", "a"], ["local", "home", "/x.txt"], ["slash", "web", "/x"],
                         ["orphan", "nowhere", "y"]]})");
  app.Write("resources/b.asset.json", R"({"type": "ServerPathSO", "serverDbName": "extra",
      "baseServerList": [["web", "CustomWebPath", "https://other.org/", ""]],
      "serverPathList": [["both", "web", "b"], ["only", "web", "c"]]})");
  app.Write("resources/c.asset.json", R"({"type": "ServerPathSO", "serverDbName": "main",
      "baseServerList": [["web", "CustomWebPath", "https://third.org/", ""]], "serverPathList": [["late", "web", ""]]})");

  EXPECT_EQ(ServerPathObject{"data"}.GetPath(), "https://example.org/files/");
  EXPECT_TRUE(app.log.Contains("Server DB already exits in list : main"));
  EXPECT_EQ(app.log.TakeErrors(), "");
  EXPECT_EQ(ServerPathObject{"both"}.GetPath(), "https://example.org/a");
  EXPECT_EQ(ServerPathObject{"local"}.GetPath(), PersistentFolder().string() + "/saved/x.txt");
  EXPECT_EQ(ServerPathObject{"slash"}.GetPath(), "https://example.org//x");
  EXPECT_EQ(ServerPathObject{"only"}.GetPath(), "https://other.org/c");
  EXPECT_EQ(app.log.TakeErrors(), "Cant find path item : only\n");
  EXPECT_EQ(ServerPathObject{"orphan"}.GetPath(), "");
  EXPECT_EQ(app.log.TakeErrors(), "Cant find path a server base for item : orphan\nCant find path item : orphan\n");
  EXPECT_EQ(ServerPathObject{"late"}.GetPath(), "");
  app.log.TakeErrors();
  const Ref<ServerPathSO> main = ServerPathSingleton::Instance()->serverPathList.at(0);
  EXPECT_EQ(main->GetPath("data", false), "https://debug.example.org/files/");
  const ServerPathSO::ServerPathBase unknown{.pathType = static_cast<ServerPathSO::ServerPathType>(7),
                                             .postPathRelease = "https://example.org/"};
  EXPECT_EQ(unknown.GetPath(true), "https://example.org/");

  // The tables are read once, at the first resolution.
  app.Write("resources/d.asset.json", R"({"type": "ServerPathSO", "serverDbName": "later",
      "baseServerList": [["web", "CustomWebPath", "https://later.org/", ""]], "serverPathList": [["new", "web", ""]]})");
  EXPECT_EQ(ServerPathObject{"new"}.GetPath(), "");
  app.log.TakeErrors();

  ServerPathSingleton::Instance()->Owner().Destroy();
  app.Step();
  EXPECT_EQ(ServerPathObject{"data"}.GetPath(), "");
}

TEST(DataFolderMap, AnswersWithoutListingTheFolder) {
  TestApp app;
  app.Write("resources/StreamingAssetsMapData.asset.json", R"({"type": "VeltoraStreamingAssetsMap", "jsonFolder":
      "{\"name\": \"data\", \"folders\": [{\"name\": \"Gallery\", \"files\": [\"a.PNG\", \"a.txt\"]}]}"})");
  EXPECT_THAT(VeltoraStreamingAssetsMap::GetFiles("Gallery", {".png"}), ElementsAre(testing::EndsWith("a.PNG")));
  EXPECT_TRUE(VeltoraStreamingAssetsMap::FileExits("Gallery\\a.txt"));
  EXPECT_FALSE(VeltoraStreamingAssetsMap::FolderExits("gallery"));
}

TEST(DataFolderMap, ReadsAPathPartByPartAndWithoutAMapFindsNothing) {
  {
    TestApp bare;
    EXPECT_FALSE(VeltoraStreamingAssetsMap::FolderExits(""));
    EXPECT_THAT(VeltoraStreamingAssetsMap::GetFolders(""), ElementsAre());
    EXPECT_THAT(bare.log.TakeErrors(), testing::IsEmpty());
  }
  TestApp app;
  app.Write("resources/StreamingAssetsMapData.asset.json", R"({"type": "VeltoraStreamingAssetsMap", "jsonFolder":
      "{\"files\": [\"readme.txt\"], \"folders\": [{\"name\": \"Gallery\", \"files\": [\"a.png\"]}, {\"name\": \"x\", \"folders\": [{\"name\": \"y\", \"files\": [\"z.png\"]}]}]}"})");
  for (const char* path : {"", "/", "Gallery/", "/Gallery//", "x:y", "x\\y"}) {
    EXPECT_TRUE(VeltoraStreamingAssetsMap::FolderExits(path)) << path;
  }
  for (const char* path : {"readme.txt", "/readme.txt", "x:y/z.png", "/Gallery//a.png"}) {
    EXPECT_TRUE(VeltoraStreamingAssetsMap::FileExits(path)) << path;
  }
  for (const char* path :
       {"", "Gallery/", "Gallery", "a.png", "Gallery/../readme.txt", "Gallery/a.png/", "Gallery/A.png"}) {
    EXPECT_FALSE(VeltoraStreamingAssetsMap::FileExits(path)) << path;
  }
  EXPECT_FALSE(VeltoraStreamingAssetsMap::FolderExits("Gallery/.."));
  EXPECT_THAT(VeltoraStreamingAssetsMap::GetFolders(""), ElementsAre("Gallery", "x"));
}

TEST(DataFolderMap, AFolderDescribedAsTextReadsBackTheSame) {
  TestApp app;
  const ScratchFolder folder;
  WriteFile(folder / "Gallery/Night/b.jpg", "");
  WriteFile(folder / "Gallery/a.PNG", "");
  WriteFile(folder / "notes.txt", "");
  const Json text = Json::Parse(VeltoraStreamingAssetsMap::FolderData(folder.Root()).ToJson().Write());
  const VeltoraStreamingAssetsMap::FolderData read(text);
  EXPECT_THAT(read.GetFiles(""), ElementsAre("notes.txt"));
  EXPECT_THAT(read.GetFiles("Gallery"), ElementsAre("a.PNG"));
  EXPECT_THAT(read.GetFolders("Gallery"), ElementsAre("Night"));
  EXPECT_THAT(read.GetFiles("Gallery/Night"), ElementsAre("b.jpg"));
}

}  // namespace
}  // namespace veltora
