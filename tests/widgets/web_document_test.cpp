/*
 * Drives a document button against a local test server and checks what it reports, logs and hands
 * on. A download fills the cache, and a click then opens a copy from the temporary folder or,
 * without one, takes the fallback path or shows a dialog. The fixture records the opened paths,
 * the fallback paths and the busy states in vectors that the tests compare. A stalled server keeps
 * a download running for as long as a test needs it.
 */
#include <gmock/gmock.h>

#include "engine/system/files.h"
#include "engine/system/folders.h"
#include "kit/web/cache/download_cache.h"
#include "support/test_server.h"
#include "support/test_user.h"
#include "widgets/actions/ui_asset_web_action.h"

namespace veltora {
namespace {

using testing::ElementsAre;

class WebDocumentTest : public testing::Test {
 protected:
  // The extra text goes in behind the description, so it must begin with a comma if it is not
  // empty. The handlers are added only after the first frame, so a busy report sent while the
  // scene loads is not recorded.
  void Load(const std::string& address, std::string_view more = "") {
    app.Load(fmt::format(
        R"([{{"name": "Cache", "components": {{"DownloadCacheFactory": {{"cacheFolderSource": "Documents"}}}}}},
        {{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
          {{"name": "Manual", "components": {{"Rectangle": {{"pin": "MiddleCenter", "size": [200, 60]}}, "Image": {{}},
            "Button": {{}}, "UiAssetWebAction": {{"cacheFactory": "#Cache", "url": "{}", "title": "Offline",
            "description": "No copy" {}}}}}}}]}}])",
        address, more));
    app.Step();
    action = app.Find<UiAssetWebAction>("Manual");
    action->linkAction.Add(action.Get(), [this](const std::string& path) { opened.push_back(path); });
    action->linkDefaultAction.Add(action.Get(), [this](const std::string& path) { fallback.push_back(path); });
    action->dowloadState.Add(action.Get(), [this](bool busy) { states.push_back(busy); });
  }

  // An ASSERT that fails leaves only this helper, not the test that called it.
  void Downloaded() {
    action->Download();
    ASSERT_TRUE(app.StepUntil([&] { return !action->IsDownloading(); }));
  }

  TestApp app;
  // Takes the app in its initialiser, so the app must be declared before it.
  TestUser user{app};
  TestServer server;
  Ref<UiAssetWebAction> action;
  std::vector<std::string> opened, fallback;
  std::vector<bool> states;
};

TEST_F(WebDocumentTest, ADownloadedDocumentOpensAsACopyAlsoWithTheServerStopped) {
  server.Serve("/docs/manual.pdf", "%PDF-1.4 manual");
  // The query belongs to the address under which the cache keeps the document, but not to the name
  // of the copy, which is plain "manual.pdf".
  Load(server.Url("/docs/manual.pdf?lang=en"));
  Downloaded();
  EXPECT_THAT(states, ElementsAre(true, false));
  server.Stop();
  // With the server stopped this download still has to end, and it must not harm the cached
  // document that the click opens.
  Downloaded();
  user.Click("Manual");
  app.Step(2);
  const Path copy = TemporaryFolder() / "manual.pdf";
  EXPECT_THAT(opened, ElementsAre(copy.string()));
  EXPECT_EQ(ReadFile(copy), "%PDF-1.4 manual");
  EXPECT_THAT(app.Find<DownloadCacheFactory>("Cache")->GetTagsList(), ElementsAre("WEBASSET"));
  EXPECT_TRUE(app.log.Contains("Cache path : " + app.Find<DownloadCacheFactory>("Cache")->GetCacheEntryFilePath(
                                                     action->url.Value(), "WEBASSET")));
}

// A year of documents that the publisher renames would otherwise leave a copy of each in the temporary folder.
TEST_F(WebDocumentTest, ACopyOpenedStaysForItsRunAndTheNextStartRemovesIt) {
  server.Serve("/docs/manual.pdf", "%PDF-1.4 manual");
  Load(server.Url("/docs/manual.pdf"));
  Downloaded();
  const Path copy = TemporaryFolder() / "manual.pdf";
  // The second click opens the same copy, so the list of handed-on documents must still hold its
  // name just once.
  for (int click = 0; click < 2; ++click) {
    user.Click("Manual");
    app.Step(2);
  }
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_TRUE(FileExists(copy));
  EXPECT_EQ(ReadFile(TemporaryFolder() / "handed-on-documents.txt"), "manual.pdf\n");
  app.Restart();
  EXPECT_FALSE(FileExists(copy));
}

TEST_F(WebDocumentTest, WithoutACopyAClickTakesTheFallbackOrShowsTheDialog) {
  // The stalled request keeps the download in progress, so the click meets a document that has no
  // copy yet. The fallback path is handed on exactly as authored.
  server.SetFault("/", {.stall = true});
  Load(server.Url("/docs/manual.pdf"), R"(, "defaultLocalPath": "documents/manual.pdf")");
  action->Download();
  app.Step(2);
  user.Click("Manual");
  app.Step(2);
  EXPECT_TRUE(opened.empty());
  EXPECT_THAT(fallback, ElementsAre("documents/manual.pdf"));
  EXPECT_TRUE(app.log.Contains("Default path : documents/manual.pdf"));
  // The first request is still pending, so this one is refused with a log line.
  action->Download();
  EXPECT_TRUE(app.log.Contains("DL already in progress"));
  server.ClearFaults();
}

TEST_F(WebDocumentTest, EachResumeDownloadsOnceUnlessADownloadRunsAndNoCopyNorFallbackShowsTheDialog) {
  // The sample installation and its services are loaded first here, in the one test of this
  // fixture that expects the dialog on the screen.
  app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
  app.Load(R"([{"template": "@ui/services"}])");
  server.Serve("/docs/manual.pdf", "%PDF-1.4 manual");
  Load(server.Url("/docs/manual.pdf"), R"(, "downloadEventAllowed": "ON_APP_PAUSE_RESUME")");
  EXPECT_TRUE(action->IsDownloading()) << "Enabled";
  ASSERT_TRUE(app.StepUntil([&] { return !action->IsDownloading(); }));
  // Drops the report of the download that began when the component was enabled, so that only the
  // resume counts below.
  states.clear();
  App().SetPaused(true);
  EXPECT_TRUE(states.empty());
  App().SetPaused(false);
  EXPECT_THAT(states, ElementsAre(true));
  ASSERT_TRUE(app.StepUntil([&] { return !action->IsDownloading(); }));

  server.SetFault("/", {.stall = true});
  // The first document already has a copy that a click would open, so a new address is needed to
  // reach the dialog. Of the two resumes that follow, the first starts the stalled download and
  // the second is refused, hence one log line.
  action->url.ConstantValue = server.Url("/docs/other.pdf");
  App().SetPaused(true);
  App().SetPaused(false);
  App().SetPaused(true);
  App().SetPaused(false);
  EXPECT_EQ(app.log.Count("DL already in progress, discarding the request"), 1);
  user.Click("Manual");
  app.Step(2);
  app.StepSeconds(0.5);
  EXPECT_TRUE(user.Sees("Offline") && user.Sees("No copy"));
  EXPECT_TRUE(opened.empty() && fallback.empty());
  server.ClearFaults();
}

TEST_F(WebDocumentTest, AMalformedAddressOrAnUnsafeNameEndsAsAFailureAndTakesTheFallback) {
  int failures = 0;
  Load("", R"(, "defaultLocalPath": "documents/manual.pdf")");
  // Such an address fails inside the call itself. The listeners still hear true and then false, so
  // a busy display is always switched off again.
  for (const char* address : {"not an address", "http://"}) {
    action->url.ConstantValue = address;
    states.clear();
    action->Download();
    EXPECT_FALSE(action->IsDownloading());
    EXPECT_THAT(states, ElementsAre(true, false));
    EXPECT_EQ(app.log.Count("DL error"), ++failures);
  }
  server.Serve("/docs/..", "secret");
  // Once decoded, the last segment is "..", which cannot name a file. The click therefore takes
  // the fallback although the server has content under that path.
  action->url.ConstantValue = server.Url("/docs/%2E%2E");
  Downloaded();
  user.Click("Manual");
  app.Step(2);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(fallback.size(), 1);
}

// Starting A reports busy, which starts B, whose report asks A again. A must count as in progress
// before it reports, or the two would call each other without end. The expected outcome is two
// starts and one refusal, also when the empty address makes B fail while A is still reporting.
TEST(WebDocumentPair, TwoDocumentsWhoseStartsDownloadEachOtherRefuseTheSecondRequest) {
  TestServer server;
  server.SetFault("/", {.stall = true});
  // An address that the cache takes, and one that fails at once.
  for (const std::string& address : {server.Url("/a.pdf"), std::string()}) {
    TestApp app;
    app.Load(fmt::format(
        R"([{{"name": "Cache", "components": {{"DownloadCacheFactory": {{"cacheFolderSource": "Documents"}}}}}},
        {{"name": "A", "components": {{"UiAssetWebAction": {{"cacheFactory": "#Cache", "url": "{0}"}}}}}},
        {{"name": "B", "components": {{"UiAssetWebAction": {{"cacheFactory": "#Cache", "url": "{0}"}}}}}}])",
        address));
    app.Step();
    const Ref<UiAssetWebAction> a = app.Find<UiAssetWebAction>("A"), b = app.Find<UiAssetWebAction>("B");
    int starts = 0;
    for (const auto& [from, to] : {std::pair(a, b), std::pair(b, a)}) {
      // The partner is captured by value because the handler outlives this pass of the loop. The
      // limit of 10 ends the recursion if the refusal does not work, so the test fails instead of
      // overflowing the stack.
      from->dowloadState.Add(from.Get(), [&, to](bool busy) {
        if (busy && ++starts < 10) to->Download();
      });
    }
    a->Download();
    EXPECT_EQ(starts, 2) << address;
    EXPECT_EQ(app.log.Count("DL already in progress, discarding the request"), 1) << address;
  }
  server.ClearFaults();
}

TEST(WebDocumentPreloader, DownloadsEveryLoadedDocumentWhenEnabledAndAtEachResume) {
  TestServer server;
  server.SetFault("/", {.stall = true});
  TestApp app;
  app.Load(fmt::format(
      R"([{{"name": "Cache", "components": {{"DownloadCacheFactory": {{"cacheFolderSource": "Documents"}}}}}},
      {{"name": "Shown", "components": {{"UiAssetWebAction": {{"cacheFactory": "#Cache", "url": "{0}"}}}}}},
      {{"name": "Hidden", "active": false, "components": {{"UiAssetWebAction": {{"cacheFactory": "#Cache", "url": "{1}"}}}}}},
      {{"name": "Preloads", "active": false, "components": {{"UiAssetWebActionPreloader": {{}}}}}}])",
      server.Url("/a.pdf"), server.Url("/b.pdf")));
  app.Step();
  const Ref<UiAssetWebAction> shown = app.Find<UiAssetWebAction>("Shown");
  const Ref<UiAssetWebAction> hidden = app.Find<UiAssetWebAction>("Hidden");
  EXPECT_FALSE(shown->IsDownloading() || hidden->IsDownloading()) << "Neither starts by itself";
  // Activating the preloader starts both downloads within the call, including the one on the
  // inactive object.
  app.Find("Preloads")->SetActive(true);
  EXPECT_TRUE(shown->IsDownloading() && hidden->IsDownloading());
  EXPECT_TRUE(app.log.Contains("Document preload : Shown => " + server.Url("/a.pdf")));
  EXPECT_TRUE(app.log.Contains("Document preload : Hidden => " + server.Url("/b.pdf")));
  App().SetPaused(true);
  EXPECT_EQ(app.log.Count("DL already in progress, discarding the request"), 0) << "A pause asks for nothing";
  App().SetPaused(false);
  EXPECT_EQ(app.log.Count("Document preload : Shown"), 2);
  // The resume asks both documents again, and both are still stalled, so each request is refused
  // once.
  EXPECT_EQ(app.log.Count("DL already in progress, discarding the request"), 2);
  server.ClearFaults();
}

// Query and fragment are removed and escapes are decoded before the name is judged. "%2e%2e.pdf"
// passes because "...pdf" is an ordinary name, while ".." alone is not.
TEST(WebDocumentName, IsTheLastSegmentWhenThatIsAPlainName) {
  EXPECT_EQ(UiAssetWebAction::LocalFileNameOf("https://example.org/docs/manual.pdf?v=2#page=3"), "manual.pdf");
  EXPECT_EQ(UiAssetWebAction::LocalFileNameOf("https://example.org/docs/my%20plan.pdf"), "my plan.pdf");
  EXPECT_EQ(UiAssetWebAction::LocalFileNameOf("https://example.org/%2e%2e.pdf"), "...pdf");
  const std::string longest = "https://example.org/" + std::string(kLongestFileName, 'n');
  EXPECT_TRUE(UiAssetWebAction::LocalFileNameOf(longest));
  // The refused names are empty, are "..", contain a separator, a zero byte or a colon once
  // decoded, or are one character over the limit. Text that is no address gives no name either.
  for (const std::string& unsafe : std::vector<std::string>{
           "https://example.org/docs/", "https://example.org/a/..", "https://example.org/a%2F..%2Fb",
           "https://example.org/%2e%2e", "https://example.org/a%5C..%5Cb", "https://example.org/a%00b",
           "https://example.org/C:x.pdf", "no address", longest + "n"}) {
    EXPECT_FALSE(UiAssetWebAction::LocalFileNameOf(unsafe)) << unsafe.substr(0, 40);
  }
}

}  // namespace
}  // namespace veltora
