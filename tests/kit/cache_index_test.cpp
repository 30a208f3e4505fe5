#include <gmock/gmock.h>

#include "engine/formats/digest.h"
#include "engine/system/folders.h"
#include "kit/web/cache/download_cache.h"
#include "kit/web/cache/web_service_cache.h"
#include "support/test_app.h"
#include "support/test_server.h"

namespace veltora {
namespace {

using testing::ElementsAre;

TEST(CacheIndexTest, AValidityCheckSizesTheUpdateAndNeverDownloads) {
  TestServer server;
  TestApp app;
  const auto cache = SceneObject::Create("Cache")->Add<DownloadCacheFactory>();
  const auto run = [&](bool onlyCheck) {
    const auto item = cache->Download(server.Url("/file"), "tag");
    item->onlyCheckCacheValidity = onlyCheck;
    item->Process();
    EXPECT_TRUE(app.StepUntil([&] { return item->IsDone(); }));
    return std::pair(item->CheckCacheValidityResult(), static_cast<int>(item->ServerFileSize()));
  };
  server.Serve("/file", "one");
  EXPECT_EQ(run(true), std::pair(false, 3));
  run(false);
  EXPECT_EQ(run(true), std::pair(true, 3));
  server.Serve("/file", "two");
  EXPECT_EQ(run(true), std::pair(false, 3));
  EXPECT_EQ(std::ranges::count(server.TakeRequestLines(), "GET /file"), 1);
  server.Stop();
  EXPECT_EQ(run(true), std::pair(false, 0));
  EXPECT_THROW(cache->Download("no address", "tag")->Process(), Error);
}

TEST(CacheIndexTest, ACacheOpenedAsADownloadIsStoredFindsAndKeepsIt) {
  TestServer server;
  TestApp app;
  server.Serve("/file", "one");
  const auto first = SceneObject::Create("First")->Add<DownloadCacheFactory>();
  const auto item = first->Download(server.Url("/file"), "tag");
  item->Process();
  // The file is in place, and its index is still being saved.
  const auto entry = first->GetCacheEntry(server.Url("/file"), "tag");
  ASSERT_TRUE(app.StepUntil([&] { return entry->IsCacheExits(); }));
  const auto second = SceneObject::Create("Second")->Add<DownloadCacheFactory>();
  EXPECT_TRUE(second->HasCacheEntry(server.Url("/file"), "tag"));
  EXPECT_EQ(second->GetCacheEntry(server.Url("/file"), "tag")->DataAsText(), "one");
  EXPECT_TRUE(app.StepUntil([&] { return item->IsDone(); }));
  EXPECT_TRUE(item->IsSuccess());
}

TEST(CacheIndexTest, ATagIsSizedAndDeletedApartFromWhatIsSpared) {
  TestApp app;
  auto cache = SceneObject::Create("Cache")->Add<DownloadCacheFactory>();
  for (const auto& [url, tag] : {std::pair("a", "one"), {"a", "two"}, {"b", "one"}, {"c", "One"}}) {
    cache->GetCacheEntry(url, tag)->WriteCache("12345");
  }
  EXPECT_THAT(cache->GetTagsList(), ElementsAre("one", "two", "One"));
  EXPECT_EQ(cache->CacheEntriesSizeForTag("one"), 10);
  const auto doomed = cache->GetCacheEntry("a", "one");
  EXPECT_EQ(doomed->DataAsText(), "12345");
  EXPECT_TRUE(cache->DeleteCacheEntriesForTag("one", {"b"}));
  EXPECT_EQ(doomed->DataAsText(), "");
  EXPECT_FALSE(cache->DeleteCacheEntriesForTag("three"));

  app.Restart();
  cache = SceneObject::Create("Cache")->Add<DownloadCacheFactory>();
  EXPECT_EQ(cache->TotalCacheSize(), 15);
  EXPECT_TRUE(cache->HasCacheEntry("a", "two") && cache->HasCacheEntry("b", "one"));
}

TEST(CacheIndexTest, AnswersForOneAddressStoredAtTheSameMomentKeepFilesOfTheirOwn) {
  TestApp app;
  const auto open = [] { return SceneObject::Create("Cache")->Add<WebServiceCacheFactory>(); };
  const WebServiceItemUrl ada{"https://example.org/login", {{"login", "ada"}}};
  const WebServiceItemUrl bob{"https://example.org/login", {{"login", "bob"}}};
  // The clock stands still within a frame once it is set, so both names are made from the same address and time.
  Clock().SetNow(std::chrono::system_clock::now());
  auto cache = open();
  cache->GetCacheEntry(ada)->WriteCache("for ada");
  cache->GetCacheEntry(bob)->WriteCache("for bob");
  EXPECT_NE(cache->GetCacheEntry(ada)->mFilePath, cache->GetCacheEntry(bob)->mFilePath);
  cache->SaveDataBase();

  app.Restart();
  cache = open();
  EXPECT_EQ(cache->GetCacheEntryDataAsText(ada), "for ada");
  EXPECT_EQ(cache->GetCacheEntryDataAsText(bob), "for bob");
}

TEST(CacheIndexTest, AQueryCarriesEachValueWhole) {
  const std::pair<WebServiceItemUrl, std::string> cases[] = {
      {{"https://example.org/find", {{"q", "a&b=c d"}, {"n", "1"}}}, "https://example.org/find?q=a%26b%3Dc%20d&n=1"},
      {{"https://example.org/find", {}}, "https://example.org/find?"}};
  for (const auto& [key, query] : cases) EXPECT_EQ(key.ConvertToString(), query);
}

TEST(CacheIndexTest, ClearValuesOfAnOldIndexStillMatchAndAreSavedAsDigests) {
  TestApp app;
  WriteFile(PersistentFolder() / "Cache/answer.dat", "welcome");
  WriteFile(PersistentFolder() / "Cache/Cache.xml", R"(<WebServiceItemCacheInfoXmlList>
      <CacheList lastAccessTimeUtc="2999-01-01T00:00:00Z" fileSize="7" filePath="answer.dat" cacheFolder="Cache">
      <webServiceUrl url="u"><parameters fieldName="login" fieldValue="ada"/><parameters fieldName="pwd" fieldValue="hunter2"/>
      </webServiceUrl></CacheList></WebServiceItemCacheInfoXmlList>)");
  const auto cache = SceneObject::Create("Cache")->Add<WebServiceCacheFactory>();
  EXPECT_EQ(cache->GetCacheEntryDataAsText({"u", {{"pwd", "hunter2"}, {"login", "ada"}}}), "welcome");
  EXPECT_FALSE(cache->HasCacheEntry({"u", {{"login", "ada"}}}));
  cache->SaveDataBase();
  EXPECT_THAT(ReadFile(cache->DataBasePath()), Not(testing::HasSubstr("hunter2")));
  // Nor a fast digest of it, which a dictionary would undo.
  EXPECT_THAT(ReadFile(cache->DataBasePath()),
              Not(testing::HasSubstr(ToHex(Digest(HashAlgorithm::Sha256, "hunter2")))));
}

}  // namespace
}  // namespace veltora
