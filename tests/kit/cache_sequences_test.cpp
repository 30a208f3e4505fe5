/*
 * Puts the two caches through orders of calls and odd texts that a plain download does not meet:
 * an item processed again by its own callbacks, entries removed while their item runs, and keys
 * full of characters that an XML index has to escape. An item does its work as the application is
 * stepped, so a test calls Process and then steps until its condition holds. Where the index
 * matters, the application is restarted and a second cache on the same folder is asked for what
 * the first one stored.
 */
#include <gmock/gmock.h>

#include "engine/system/files.h"
#include "engine/system/folders.h"
#include "kit/web/cache/download_cache.h"
#include "kit/web/cache/web_service_cache.h"
#include "support/test_app.h"
#include "support/test_server.h"

namespace veltora {
namespace {

using testing::ElementsAre;

// The server and the application are declared before the cache, whose initializer already adds a
// component to a scene object.
class CacheSequences : public testing::Test {
 protected:
  TestServer server;
  TestApp app;
  Ref<DownloadCacheFactory> cache = SceneObject::Create("Cache")->Add<DownloadCacheFactory>();
  Object listener;
};

TEST_F(CacheSequences, AnItemStartedAgainByItsOwnListenersFinishesOncePerRunThatEnds) {
  server.Serve("/file", std::string(200000, 'x'));
  const auto item = cache->Download(server.Url("/file"), "tag");
  int progressed = 0;
  int finished = 0;
  // Once from inside the answer's progress, which drops that answer; once more when the second run has finished.
  item->onProgressChangedDelegate.Add(&listener, [&](std::int64_t, std::int64_t) {
    if (progressed++ == 0) item->Process();
  });
  item->onFinishedDelegate.Add(&listener, [&](const DownloadCacheItem&) {
    if (++finished == 1) item->Process();
  });
  item->Process();
  EXPECT_TRUE(app.StepUntil([&] { return finished == 2; }));
  // StepUntil returns at the second finish, so a third one could still be under way. These further
  // steps give it time to show in the count.
  app.Step(5);
  EXPECT_EQ(finished, 2);
  EXPECT_TRUE(item->IsDone() && item->IsFromCache());
  EXPECT_EQ(item->DataAsText().size(), 200000u);
}

TEST_F(CacheSequences, OddTextsOfAnEntryComeBackFromItsIndex) {
  server.Serve("/file", "one");
  const std::string url = server.Url("/file?a=\"1\"&b=<2>");
  // Read back from an XML attribute, an unescaped line break or tab turns into a space and &amp;
  // into a bare ampersand, while the control character has no place in XML 1.0 at all.
  const std::string tag = "line\nnext\ttab \x01 'é' &amp; ]]>";
  const auto item = cache->Download(url, tag);
  item->Process();
  EXPECT_TRUE(app.StepUntil([&] { return item->IsDone(); }));
  EXPECT_TRUE(item->IsSuccess());
  cache->SaveDataBase();
  app.Restart();
  const auto again = SceneObject::Create("Cache")->Add<DownloadCacheFactory>();
  EXPECT_TRUE(again->HasCacheEntry(url, tag));
  EXPECT_EQ(again->GetCacheEntryDataAsText(url, tag), "one");
  EXPECT_THAT(again->GetTagsList(), ElementsAre(tag));
}

TEST_F(CacheSequences, AnEntryDeletedClearedOrCleanedAwayWhileItsItemRunsIsNotBroughtBack) {
  server.Serve("/file", "one");
  const std::function<void()> ends[] = {[&] { cache->DeleteCacheEntry(server.Url("/file"), "tag"); },
                                        [&] { cache->ClearAllDataBaseEntry(); },
                                        // Disabled, the cache cleans its index, where the entry has no file yet.
                                        [&] { cache->SetEnabled(false); }};
  for (const auto& end : ends) {
    const auto item = cache->Download(server.Url("/file"), "tag");
    item->Process();
    // The entry goes after Process and before the first step, so the item has its answer still to
    // come and to store.
    end();
    EXPECT_TRUE(app.StepUntil([&] { return item->IsDone(); }));
    EXPECT_TRUE(item->IsSuccess());
    EXPECT_EQ(item->DataAsText(), "one");
    EXPECT_FALSE(cache->HasCacheEntry(server.Url("/file"), "tag"));
    // The file that the item wrote belongs to no entry, and goes at the next cleaning.
    cache->CleanAndSave();
    for (const Path& file : ListFiles(PersistentFolder() / "Cache"))
      EXPECT_FALSE(file.string().ends_with(".dat")) << file;
  }
}

TEST_F(CacheSequences, AServiceKeyRoundTripsOddValues) {
  const auto services = SceneObject::Create("Services")->Add<WebServiceCacheFactory>([](WebServiceCacheFactory& c) {
    c.cacheFolderSource = "Services";
  });
  server.Serve("/login", "welcome");
  // The second field is empty in name and value, the third has a line break in its name and a
  // value of 5000 characters.
  const WebServiceItemUrl key{server.Url("/login"),
                              {{"name", "é & = ?"}, {"", ""}, {"pass\n", std::string(5000, 'p')}}};
  for (const bool post : {true, false}) {
    const auto item = services->Download(key, "", "");
    item->mUsePost = post;
    item->Process();
    EXPECT_TRUE(app.StepUntil([&] { return item->IsDone(); }));
    EXPECT_EQ(item->DataAsText(), "welcome");
  }
  app.Restart();
  const auto again = SceneObject::Create("Services")->Add<WebServiceCacheFactory>([](WebServiceCacheFactory& c) {
    c.cacheFolderSource = "Services";
  });
  EXPECT_EQ(again->GetCacheEntryDataAsText(key), "welcome");
}

}  // namespace
}  // namespace veltora
