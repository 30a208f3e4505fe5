/*
 * Tests the download cache and the web service cache against a scripted server, an nginx, disks
 * that refuse writes, and processes that are forked and killed. A test downloads through an item,
 * then changes what the server answers, what lies in the cache folder or what the disk accepts,
 * and downloads again. Restarting opens a new cache on the same folder, so that what is checked
 * after it comes from the index and the files on disk and not from memory. Tests on the fixture
 * share its server, application and cache; those at the end work with several processes, and build
 * an Application in each one that opens the cache.
 */
#include <gmock/gmock.h>
#include <sys/wait.h>

#include <csignal>
#include <functional>
#include <future>
#include <random>
#include <thread>

#include "engine/formats/deflate.h"
#include "engine/formats/digest.h"
#include "engine/net/registration.h"
#include "engine/scene/background.h"
#include "engine/system/folders.h"
#include "engine/text/strings.h"
#include "engine/text/url.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/fitters.h"
#include "kit/web/cache/download_cache.h"
#include "kit/web/cache/web_service_cache.h"
#include "kit/web/test_download.h"
#include "support/full_disk.h"
#include "support/killed_run.h"
#include "support/nginx_server.h"
#include "support/plain_disk.h"
#include "support/scratch_folder.h"
#include "support/test_app.h"
#include "support/test_server.h"

namespace veltora {
namespace {

using testing::ElementsAre;
using testing::StartsWith;

// The folder names both the scene object and the cache's place on disk. Adding a cache with a
// folder used before therefore opens the index that the earlier one left there.
template <class Cache>
Ref<Cache> AddCache(std::string folder) {
  return SceneObject::Create(folder)->Add<Cache>([&](Cache& cache) { cache.cacheFolderSource = folder; });
}

// Settings such as a timeout have to be on the item before this call, which starts it. An item
// that does not end in time is reported as a failure but still returned, so the caller's own
// checks run as well.
template <class Item>
std::shared_ptr<Item> Finish(TestApp& app, std::shared_ptr<Item> item) {
  item->Process();
  EXPECT_TRUE(app.StepUntil([&] { return item->IsDone(); }));
  return item;
}

class Caches : public testing::Test {
 protected:
  // The tag is the same for each call, so two downloads of one address meet in one entry.
  std::shared_ptr<DownloadCacheItem> Download(const std::string& url) {
    return Finish(app, cache->Download(url, "tag"));
  }
  // The cache belonged to the application that ended, so the fixture's reference is replaced by a
  // new cache on the same folder.
  void Restart() {
    app.Restart();
    cache = AddCache<DownloadCacheFactory>("Files");
  }
  /// A test download of `url` through the cache, with a picture and its fitter, and a progress bar when asked.
  Ref<TestDownload> AddTestDownload(bool withProgress = false) {
    // Doubled braces are literal ones to fmt. The two single pairs take the slider and the
    // reference to it, or nothing when no progress bar is asked for.
    app.Load(fmt::format(R"([{{"name": "Try", "components": {{"RawImage": {{}}, "AspectFitter": {{}}, {}
        "TestDownload": {{"rawImage": ".", "ratio": "." {}}}}}}}])",
                         withProgress ? R"("Slider": {},)" : "", withProgress ? R"(, "progress": ".")" : ""));
    const Ref<TestDownload> trial = app.Find<TestDownload>("Try");
    trial->mDlFactory = cache;
    trial->url = url;
    return trial;
  }
  /// No file of the persistent folder, and no log line, holds `secret`.
  void ExpectNoTraceOf(std::string_view secret) {
    // The walk goes into folders below too, so it covers the index, its previous copy, the salt
    // and the stored answers of whichever caches the test opened.
    for (const auto& file : std::filesystem::recursive_directory_iterator(PersistentFolder())) {
      if (file.is_regular_file()) EXPECT_EQ(ReadFile(file.path()).find(secret), std::string::npos) << file.path();
    }
    EXPECT_FALSE(app.log.Contains(secret));
  }

  // Members are built in this order: the cache needs the application, and the address at the end
  // needs the server. Moving them would use one before it exists.
  TestServer server;
  TestApp app;
  Ref<DownloadCacheFactory> cache = AddCache<DownloadCacheFactory>("Files");
  const std::string url = server.Url("/file");
};

TEST_F(Caches, FollowAFileOnNginx) {
  const ScratchFolder folder;
  NginxServer nginx(folder.Root());
  // The accented letter and the space test that the address is escaped for the request and still
  // names the same entry after a restart.
  const std::string address = nginx.Url("/été 1.txt");
  WriteFile(nginx.File("/été 1.txt"), "first");
  EXPECT_EQ(Download(address)->DataAsText(), "first");
  Restart();
  EXPECT_TRUE(Download(address)->IsFromCache());
  // The first download had no copy and fetched the file. The one after the restart asked with HEAD
  // alone and kept the copy, so the body travelled once.
  EXPECT_THAT(nginx.TakeRequestLines(), ElementsAre(StartsWith("GET"), StartsWith("HEAD")));

  EXPECT_EQ(cache->GetCacheEntryDataAsText(address, "tag"), "first");
  WriteFile(nginx.File("/été 1.txt"), "second, longer");
  EXPECT_EQ(Download(address)->DataAsText(), "second, longer");
  EXPECT_EQ(Download(nginx.Url("/moved/été 1.txt"))->DataAsText(), "second, longer");
  EXPECT_TRUE(Download(nginx.SecureUrl("/été 1.txt"))->HasError());

  WriteFile(nginx.File("/private/price"), "12");
  EXPECT_FALSE(Download(nginx.Url("/private/price"))->IsSuccess());
  // The login is given beside the address, not in it, and the check below covers the files and the
  // log for the password.
  const auto allowed = cache->Download(nginx.Url("/private/price"), "tag", NginxServer::kUser, NginxServer::kPassword);
  EXPECT_EQ(Finish(app, allowed)->DataAsText(), "12");
  ExpectNoTraceOf("tr0ub4dor");

  nginx.Stop();
  // With the server gone the copy stands in, and the item counts as a success although nothing
  // could be asked.
  const auto offline = Download(address);
  EXPECT_TRUE(offline->IsSuccess() && offline->IsFromCache());
  EXPECT_EQ(offline->DataAsText(), "second, longer");
}

TEST_F(Caches, AFailedUpdateGivesTheOldCopy) {
  server.Serve("/file", "old");
  Download(url);
  server.Serve("/file", std::string(100'000, 'n'));
  // These are an error status, a 304 to a GET that needed the content, an answer cut off, and an
  // answer that falls silent. The last two stop after 5000 of 100,000 bytes, so part of the new
  // content has already arrived when they fail.
  const ServerFault faults[] = {
      {.status = 500}, {.status = 304, .method = "GET"}, {.cutAfter = 5000}, {.stallAfter = 5000}};
  for (const ServerFault& fault : faults) {
    server.SetFault("/", fault);
    const auto item = cache->Download(url, "tag");
    // Only the answer that falls silent has to be ended by the timeout, which is shortened to keep
    // the test quick.
    if (fault.stallAfter > 0) item->timeoutSeconds = 0.3f;
    EXPECT_EQ(Finish(app, item)->DataAsText(), "old");
    // The faults without a status break the transfer itself, so the request ends in the error
    // state even though the item still hands out the old copy.
    if (fault.status == 0) EXPECT_EQ(item->RequestState(), HttpState::Error);
    server.ClearFaults();
  }
  // Without a fault the new content is fetched, which shows that none of the failures left the old
  // copy marked as current.
  EXPECT_EQ(Download(url)->DataAsText().size(), 100'000u);
}

TEST_F(Caches, OnlyAWholeCopyStandsInForASilentServerAndOnlyItsOwnLateAnswerReplacesIt) {
  const std::string part = server.Url("/part");
  server.Serve("/file", "old");
  server.Serve("/part", "old part");
  Download(url);
  Download(part);
  // Taking the lines also empties the server's record, so that the checks below see just the
  // requests made from here on.
  server.TakeRequestLines();
  server.Serve("/file", "new");
  server.Serve("/part", "new part");
  server.SetFault("/", {.stall = true});

  // One file of something larger waits for the silence itself, and is not asked for again behind its back.
  const auto file = cache->Download(part, "tag");
  file->timeoutSeconds = 0.3f;
  EXPECT_EQ(Finish(app, file)->DataAsText(), "old part");
  EXPECT_FALSE(file->IsRefreshing());
  // The item may be done before the server has noted both requests, so the test waits for them
  // before it compares the lines.
  ASSERT_TRUE(app.StepUntil([&] { return server.Requests().size() == 2; }));
  EXPECT_THAT(server.TakeRequestLines(), ElementsAre("HEAD /part", "GET /part"));

  // A whole copy is given in the next frame, without asking whether it is current, while its server is asked on.
  const auto whole = cache->Download(url, "tag");
  // Has to be set before Process, since the item is done one step later.
  whole->copyStandsInForSilentServer = true;
  whole->Process();
  app.Step(1);
  ASSERT_TRUE(whole->IsDone());
  EXPECT_TRUE(whole->IsFromCache() && whole->IsRefreshing());
  EXPECT_EQ(whole->DataAsText(), "old");
  ASSERT_TRUE(app.StepUntil([&] { return server.Requests().size() == 1; }));
  EXPECT_THAT(server.TakeRequestLines(), ElementsAre("GET /file"));

  // The answer that comes at last takes the whole copy's place alone; the server is waited for again from then on.
  server.ClearFaults();
  ASSERT_TRUE(app.StepUntil([&] { return !whole->IsRefreshing(); }));
  EXPECT_TRUE(whole->IsCurrent());
  EXPECT_EQ(whole->DataAsText(), "new");
  // The server has new content for this address too, but the late answer was for the other one,
  // and this entry stays as it was.
  EXPECT_EQ(cache->GetCacheEntryDataAsText(part, "tag"), "old part");
  EXPECT_EQ(Download(url)->DataAsText(), "new");
  // The new copy is confirmed by a HEAD. Had the late answer not been stored as current, a GET
  // would follow here.
  EXPECT_THAT(server.TakeRequestLines(), ElementsAre("HEAD /file"));
}

TEST_F(Caches, ACopyStandingInForASilentServerEndsOnceWhenItsCacheGoesBeforeTheAnswer) {
  server.Serve("/file", "old");
  Download(url);
  server.SetFault("/", {.stall = true});
  // This item runs into the silence until its own timeout, as the single file does in the test
  // before. The next item can then be given its copy while the server is still being asked.
  const auto first = cache->Download(url, "tag");
  first->timeoutSeconds = 0.3f;
  Finish(app, first);

  const Object owner;
  int finishes = 0;
  const auto whole = cache->Download(url, "tag");
  whole->copyStandsInForSilentServer = true;
  whole->onFinishedDelegate.Add(&owner, [&] { ++finishes; });
  Finish(app, whole);
  ASSERT_TRUE(whole->IsRefreshing());

  // The refresh is still under way here, so its answer arrives when there is no cache left to
  // store it in.
  cache->DestroyNow();
  server.ClearFaults();
  ASSERT_TRUE(app.StepUntil([&] { return !whole->IsRefreshing(); }));
  // The item finished once when it gave its copy. The further steps leave time for a second call,
  // which the end of the refresh must not cause.
  app.Step(2);
  EXPECT_EQ(finishes, 1);
}

TEST_F(Caches, AFullDiskIsAnErrorAndKeepsTheOldCopy) {
  server.Serve("/file", "old");
  Download(url);
  // With room for 100 bytes a file, the first fails while it arrives and the second when the index is saved.
  for (const std::string& content : {std::string(100'000, 'n'), std::string("small")}) {
    server.Serve("/file", content);
    // The full disk lasts as long as this lambda. By the restart below there is room again, so
    // what is read then is what the failed download left behind.
    const auto item = [&] {
      const FullDisk full(100);
      return Download(url);
    }();
    EXPECT_TRUE(item->HasError());
    // The old content has to come from the disk: a cache that went back to it in memory alone
    // would fail here.
    Restart();
    EXPECT_EQ(cache->GetCacheEntryDataAsText(url, "tag"), "old");
  }
  // The server still serves the last content of the loop, and once there is room it replaces the
  // old copy. A failed save does not block later ones.
  EXPECT_EQ(Download(url)->DataAsText(), "small");
}

TEST_F(Caches, OnADiskWithoutSecondNamesAnIndexThatCannotBeSavedKeepsTheOldCopy) {
  // Unlike the full disk below, this one stays in place to the end of the test, so the reopening
  // and the last download run on it as well.
  const PlainDisk stick(app.Home());
  server.Serve("/file", "old");
  Download(url);
  server.Serve("/file", "small");
  const auto item = [&] {
    const FullDisk full(100);
    return Download(url);
  }();
  EXPECT_TRUE(item->HasError());
  // A count of zero would mean that the download never asked this disk for what it refuses, and
  // the test would pass without meeting its case.
  EXPECT_GT(stick.Refused(), 0);
  Restart();
  EXPECT_EQ(cache->GetCacheEntryDataAsText(url, "tag"), "old");
  EXPECT_EQ(Download(url)->DataAsText(), "small");
}

TEST_F(Caches, ACopyCutShortIsNeitherConfirmedNorKeptAsCurrent) {
  server.Serve("/file", "the whole content");
  Download(url);
  // As a failing disk, or an earlier version killed while it wrote, leaves it.
  WriteFile(cache->GetCacheEntryFilePath(url, "tag"), "the who");
  Restart();
  // The file exists, but holds 7 of the 17 bytes that were stored, so its presence alone must not
  // count as having a copy.
  EXPECT_FALSE(cache->HasCachedFile(url, "tag"));
  const auto check = cache->Download(url, "tag");
  check->onlyCheckCacheValidity = true;
  EXPECT_FALSE(Finish(app, check)->CheckCacheValidityResult());
  server.TakeRequestLines();
  EXPECT_EQ(Download(url)->DataAsText(), "the whole content");
  // The file on the server has not changed, so a HEAD could seem to confirm the copy. The GET
  // after it shows that the short file was not accepted.
  EXPECT_THAT(server.TakeRequestLines(), ElementsAre(StartsWith("HEAD"), StartsWith("GET")));
  EXPECT_TRUE(cache->HasCachedFile(url, "tag"));
}

TEST_F(Caches, ADamagedIndexIsSetAsideAndItsCopyFromBeforeTheLastSaveServes) {
  server.Serve("/file", "content");
  Download(url);
  // Saves once more, so that the copy from before the last save holds the entry too. The first
  // recovery below depends on it.
  cache->SaveDataBase();
  const Path index = cache->DataBasePath();
  const Path copy = cache->PreviousDataBasePath();
  // The files are changed when the old application has ended and before the new cache is added.
  // Earlier, a save of the old cache could overwrite them; later, the new one would already have
  // read them.
  const auto restartWithIndex = [&](const std::string& text, bool damageTheCopy) {
    app.Restart();
    WriteFile(index, text);
    if (damageTheCopy) WriteFile(copy, "");
    cache = AddCache<DownloadCacheFactory>("Files");
    return cache->GetCacheEntryDataAsText(url, "tag");
  };
  const std::string whole = ReadFile(index);
  EXPECT_EQ(restartWithIndex(whole.substr(0, whole.size() / 2), false), "content");
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("kept as"));
  // The damaged text is kept unchanged. The += appends to the file name, where a slash would look
  // for the file in a folder of that name.
  EXPECT_EQ(ReadFile(Path(index) += ".damaged"), whole.substr(0, whole.size() / 2));

  // With its copy damaged too the cache starts empty, and fills again.
  EXPECT_EQ(restartWithIndex("", true), "");
  // Takes out the errors of this second damaged start, so that the check at the end speaks for the
  // last restart alone.
  app.log.TakeErrors();
  EXPECT_EQ(Download(url)->DataAsText(), "content");
  Restart();
  EXPECT_EQ(cache->GetCacheEntryDataAsText(url, "tag"), "content");
  EXPECT_EQ(app.log.TakeErrors(), "");
}

TEST_F(Caches, AnItemThatOutlivesItsCacheEndsAsAnError) {
  server.Serve("/file", "content");
  const Object owner;
  bool calledBack = false;
  const auto item = cache->Download(url, "tag");
  item->onFinishedDelegate.Add(&owner, [&] { calledBack = true; });
  item->Process();
  // No step has run since Process, so the item still has all its work to do when the cache goes.
  // It must end and call back without it.
  cache->DestroyNow();
  ASSERT_TRUE(app.StepUntil([&] { return item->IsDone(); }));
  EXPECT_TRUE(calledBack && item->HasError());
  EXPECT_FALSE(item->HasCache());
}

TEST_F(Caches, CleaningDeletesWhatItsFolderDoesNotIndexButNothingOutsideIt) {
  const Path precious = PersistentFolder() / "precious.txt";
  WriteFile(precious, "keep");
  // Both entries lead to the same file outside the folder: the first climbs out of Evil with two
  // dots, the second names the persistent folder itself through an empty cacheFolder.
  WriteFile(PersistentFolder() / "Evil/Cache.xml", R"(<DownloadItemCacheInfoXmlList>
      <CacheList url="a" tag="t" filePath="../precious.txt" cacheFolder="Evil"/>
      <CacheList url="b" tag="t" filePath="precious.txt" cacheFolder=""/></DownloadItemCacheInfoXmlList>)");
  AddCache<DownloadCacheFactory>("Evil")->ClearAllDataBaseEntry();
  EXPECT_EQ(app.log.Count("outside the cache folder"), 2);
  // A cache with no folder name must not take the persistent folder for its own, or cleaning would
  // delete the unindexed file there.
  AddCache<DownloadCacheFactory>("")->CleanAndSave();
  EXPECT_TRUE(FileExists(precious));

  server.Serve("/file", "content");
  // The same folder as Odd/Name, spelt differently. Cleaning has to see that they are one, or it
  // would miss the stray file or take an indexed one for a stray.
  cache = AddCache<DownloadCacheFactory>("./Odd//Name/");
  Download(url);
  // As a crash leaves it: a file that no entry names.
  const Path stray = PersistentFolder() / "Odd/Name/0123456789abcdef0123456789abcdef.dat";
  WriteFile(stray, "left over");
  cache->CleanAndSave();
  EXPECT_FALSE(FileExists(stray));
  // The index is not listed in itself either, so cleaning has to spare it by name while it deletes
  // the stray file beside it.
  EXPECT_TRUE(FileExists(cache->DataBasePath()));
  EXPECT_EQ(cache->GetCacheEntryDataAsText(url, "tag"), "content");
}

TEST_F(Caches, AnIndexCannotPointAnEntryAtAFileThatTheCacheKeepsForItself) {
  const WebServiceItemUrl key{server.Url("/login"), {{"login", "ada"}}};
  // Asking for an entry by a key makes the cache write its salt, which the test reads here and
  // compares at the end.
  AddCache<WebServiceCacheFactory>("Services")->GetCacheEntry(key);
  const Path saltFile = PersistentFolder() / "Services/Cache.xml.salt";
  const std::string salt = ReadFile(saltFile);
  app.Restart();
  // As a damaged or altered index may have them.
  const Path damaged = PersistentFolder() / "Files/Cache.xml.damaged";
  WriteFile(damaged, "kept for a look");
  // The size of 15 is the true length of the planted file and the last use lies far ahead. Neither
  // a wrong size nor old age can be the reason that the entry is dropped.
  WriteFile(PersistentFolder() / "Files/Cache.xml", fmt::format(R"(<DownloadItemCacheInfoXmlList>
      <CacheList url="{}" tag="tag" lastAccessTimeUtc="2999-01-01T00:00:00Z" fileSize="15" filePath="Cache.xml.damaged"
       cacheFolder="Files"/></DownloadItemCacheInfoXmlList>)",
                                                                url));
  WriteFile(PersistentFolder() / "Services/Cache.xml", fmt::format(R"(<WebServiceItemCacheInfoXmlList>
      <CacheList lastAccessTimeUtc="2999-01-01T00:00:00Z" fileSize="32" filePath="Cache.xml.salt" cacheFolder="Services">
      <webServiceUrl url="{}"><parameters fieldName="login" fieldValue="ada"/></webServiceUrl></CacheList>
      </WebServiceItemCacheInfoXmlList>)",
                                                                   key.mUrl));
  cache = AddCache<DownloadCacheFactory>("Files");
  const Ref<WebServiceCacheFactory> services = AddCache<WebServiceCacheFactory>("Services");
  // One entry is dropped by each of the two caches.
  EXPECT_EQ(app.log.Count("Cache Entry naming a file that the cache keeps for itself dropped"), 2);
  EXPECT_EQ(cache->GetCacheEntryDataAsText(url, "tag"), "");
  EXPECT_EQ(services->GetCacheEntryDataAsText(key), "");
  // Clearing deletes the files of the entries. If one of the planted entries had stayed, the salt
  // or the damaged index kept for a look would go with it.
  cache->ClearAllDataBaseEntry();
  services->ClearAllDataBaseEntry();
  EXPECT_EQ(ReadFile(damaged), "kept for a look");
  EXPECT_EQ(ReadFile(saltFile), salt);
}

TEST_F(Caches, PoliciesEvictByAgeSizeAndCount) {
  // Each case sets limits for three entries of ten bytes, last used 72, 36 and 0 hours before: a,
  // b and c. A count of two drops a, the oldest. A size of 25 drops c, the newest, as 30 bytes
  // become 20. One day of validity keeps c alone, and minus one gives the same result.
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[&] { cache->maxCacheEntryCount = 2; }, "bc"},
      // Reading an entry's data counts as using it.
      {[&] {
         // The read makes a the entry used last, so b is now the oldest and goes when the count is
         // cut to two.
         cache->GetCacheEntryData("a", "tag");
         cache->maxCacheEntryCount = 2;
       },
       "ac"},
      {[&] { cache->maxCacheSize = 25; }, "ab"},
      {[&] { cache->maxDaysValidity = 1; }, "c"},
      {[&] { cache->maxDaysValidity = -1; }, "c"},
      // Only what was last used before the limit is too old.
      {[&] { cache->maxDaysValidity = 3; }, "abc"},
      {[&] {
         cache->maxDaysValidity = 3;
         // At three days a is exactly 72 hours old and stays. One second more puts it past the
         // limit.
         Clock().SetNow(Clock().Now() + std::chrono::seconds(1));
       },
       "bc"},
      // Age goes first, then size from the newest end, then count from the oldest.
      {[&] {
         // a is 72 hours old against a limit of 48 and goes first. b and c still hold 20 bytes
         // against 15, so c goes as the newest, and b is left.
         cache->maxDaysValidity = 2;
         cache->maxCacheSize = 15;
       },
       "b"},
      {[&] {
         // 30 bytes are over 25, so c goes. The two that are left already satisfy the count, and a
         // stays although it is the oldest.
         cache->maxCacheSize = 25;
         cache->maxCacheEntryCount = 2;
       },
       "ab"},
  };
  for (const auto& [limit, kept] : cases) {
    // The new cache starts without the limits of the case before, and clearing removes the entries
    // that case had kept.
    Restart();
    cache->ClearAllDataBaseEntry();
    for (const std::string name : {"a", "b", "c"}) {
      // The clock moves before each write, so c is written at the very time of the cleaning and
      // has an age of zero.
      Clock().SetNow(Clock().Now() + std::chrono::hours(36));
      cache->GetCacheEntry(name, "tag")->WriteCache("ten bytes!");
    }
    limit();
    cache->CleanDataBase();
    std::string left;
    for (const std::string name : {"a", "b", "c"}) left += cache->HasCacheEntry(name, "tag") ? name : "";
    EXPECT_EQ(left, kept);
  }
}

// A run on a machine whose clock was eleven years ahead left entries that seemed to be used last eleven years on:
// back in the present, they were the newest for years, and none of them aged.
TEST_F(Caches, WhatARunAheadOfTimeUsedAgesFromTheDateTheClockComesBack) {
  // Taken from the system's clock, not from the program's, which the test moves. Whole days keep
  // the distances below exact.
  const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  cache->maxDaysValidity = 30;
  Clock().SetNow(today + std::chrono::years(11));
  cache->GetCacheEntry("ahead", "tag")->WriteCache("ten bytes!");
  Clock().SetNow(today);
  cache->GetCacheEntry("today", "tag")->WriteCache("ten bytes!");
  // As the next start does.
  cache->CleanDataBase();
  EXPECT_TRUE(cache->HasCacheEntry("ahead", "tag"));
  // The entry was dated eleven years on, so it can be too old now only if the cleaning before gave
  // it that day's date: 31 days against a limit of 30.
  Clock().SetNow(today + std::chrono::days(31));
  cache->CleanDataBase();
  EXPECT_FALSE(cache->HasCacheEntry("ahead", "tag"));
  EXPECT_FALSE(cache->HasCacheEntry("today", "tag"));
}

// A machine whose clock went back to 1970 at a start, as one without a working clock battery may, dated everything
// that the cache held to that day, and the first start with the right time threw all of it away as decades old.
TEST_F(Caches, ARunUnderAClockSetBackBeforeTheProgramWasBuiltKeepsTheDatesItFound) {
  const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  cache->maxDaysValidity = 30;
  Clock().SetNow(today);
  cache->GetCacheEntry("kept", "tag")->WriteCache("ten bytes!");
  // Seen from 1970, the entry's date lies far in the future, like the one in the test above.
  // Moving it back to the present clock here would make it decades old at the next cleaning, so
  // this clock must not be believed.
  Clock().SetNow(std::chrono::sys_days(std::chrono::year(1970) / 1 / 1));
  cache->CleanDataBase();
  Clock().SetNow(today + std::chrono::days(1));
  cache->CleanDataBase();
  EXPECT_TRUE(cache->HasCacheEntry("kept", "tag"));
}

TEST_F(Caches, AServiceIsAlwaysAskedAndItsLastGoodAnswerServesOffline) {
  const Ref<WebServiceCacheFactory> services = AddCache<WebServiceCacheFactory>("Services");
  const WebServiceItemUrl key{server.Url("/login?v=2"), {{"login", "ada"}, {"pwd", "hunter2"}}};
  // The second round has a stored answer for the same key, and must still ask the server and
  // replace what it stored.
  for (const std::string answer : {"welcome", "welcome back"}) {
    server.Answer("/login", {.body = answer});
    const auto call = services->Download(key);
    call->mUsePost = false;
    Finish(app, call);
    EXPECT_EQ(services->GetCacheEntryDataAsText(key), answer);
  }
  // The address already has a query, so the fields of a GET are joined to it with an ampersand and
  // not with a second question mark.
  EXPECT_EQ(server.Requests().back().target, "/login?v=2&login=ada&pwd=hunter2");

  // The rejection reaches the caller but must not take the place of the stored answer: the silent
  // server below still yields the last good one.
  server.Answer("/login", {.status = 401, .body = "rejected"});
  const auto rejected = Finish(app, services->Download(key));
  EXPECT_EQ(rejected->DataAsText(), "rejected");
  // A stored answer counts as a success, so the caller reads the rejection in the answer itself.
  EXPECT_TRUE(rejected->IsSuccess() && !rejected->HasError());
  server.SetFault("/", {.stall = true});
  const auto late = services->Download(key);
  late->timeoutSeconds = 0.2f;
  EXPECT_EQ(Finish(app, late)->DataAsText(), "welcome back");
  server.ClearFaults();
  server.Stop();
  // Another password makes another key, which has no stored answer. With the server stopped, a
  // wrong sign-in therefore fails and is not given the answer of the right one.
  EXPECT_TRUE(Finish(app, services->Download({key.mUrl, {{"login", "ada"}, {"pwd", "wrong"}}}))->HasError());
  ExpectNoTraceOf("hunter2");
}

TEST_F(Caches, ACopyOfAFileThatTheServerSendsPackedIsConfirmedByItsAnswersToHead) {
  // 5000 equal letters pack into far fewer bytes, so the length sent and the length stored are
  // sure to differ.
  const std::string content(5000, 'p');
  server.Answer("/file", {.body = Deflate(content), .headers = {{"Content-Encoding", "deflate"}}});
  EXPECT_EQ(Download(url)->DataAsText(), content);
  server.TakeRequestLines();
  // The length of what the server sends is that of the packing, not that of the copy.
  const auto again = Download(url);
  EXPECT_TRUE(again->IsFromCache());
  EXPECT_THAT(server.TakeRequestLines(), ElementsAre(StartsWith("HEAD")));
  const auto check = cache->Download(url, "tag");
  check->onlyCheckCacheValidity = true;
  EXPECT_TRUE(Finish(app, check)->CheckCacheValidityResult());
}

TEST_F(Caches, TheLengthOfAPageThatAnswersInPlaceOfAFileIsNotTakenForTheFilesSize) {
  // As the sign-in page of a hotel's network answers for every address. A page asked for by its name is the file.
  const ServerAnswer page{.body = "<!DOCTYPE html><html><body>Accept our terms to go on</body></html>",
                          .headers = {{"Content-Type", "text/html; charset=utf-8"}}};
  for (const std::string path : {"/product.bundle", "/guide.html"}) {
    server.Answer(path, page);
    const auto check = cache->Download(server.Url(path), "tag");
    check->onlyCheckCacheValidity = true;
    // The same page is served at both addresses. Its length counts for the address that names a
    // page, while for the bundle the size is reported as 0.
    const std::int64_t size = path.ends_with(".html") ? std::ssize(page.body) : 0;
    EXPECT_EQ(Finish(app, check)->ServerFileSize(), size) << path;
  }
}

TEST_F(Caches, APasswordInAnAddressIsUsedButNeverLogged) {
  server.Serve("/file", "private");
  // Puts the login between the scheme and the host; the search for the end of the scheme skips its
  // three characters.
  const std::string withLogin = "http://ann:hunter2@" + url.substr(url.find("://") + 3);
  EXPECT_EQ(Download(withLogin)->DataAsText(), "private");
  EXPECT_EQ(Download(withLogin)->DataAsText(), "private");
  ASSERT_FALSE(server.Requests().empty());
  // The login from the address reaches the server as a header, on the last request as well, which
  // is the one that checks the stored copy.
  EXPECT_EQ(server.Requests().back().headers["authorization"], "Basic YW5uOmh1bnRlcjI=");
  // The expected line goes straight from the scheme to the host, so with a password present the
  // user name is left out too.
  EXPECT_TRUE(app.log.Contains("Start Process Web for : http://127.0.0.1"));
  cache->SaveDataBase();
  ExpectNoTraceOf("hunter2");
}

TEST_F(Caches, AnIndexThatKeptAPasswordIsKeyedWithoutItAndKeepsItsFiles) {
  server.Serve("/file", "private");
  const std::string withLogin = "http://ann:hunter2@" + url.substr(url.find("://") + 3);
  // The tag of the content is computed because std::hash may give other values with another
  // library. The size is that of the file planted below.
  const std::string earlier = fmt::format(R"(<DownloadItemCacheInfoXmlList>
      <CacheList url="{}" tag="tag" lastModifiedUtc="0001-01-01T00:00:00" lastAccessTimeUtc="2999-01-01T00:00:00Z"
                 ETag="&quot;{:x}&quot;" fileSize="7" filePath="kept.dat" cacheFolder="Files"/>
      </DownloadItemCacheInfoXmlList>)",
                                          withLogin, std::hash<std::string>{}("private"));
  // The copy from before the last save holds it too. The program that wrote them has ended.
  const Path files = PersistentFolder() / "Files";
  app.Quit();
  WriteFile(files / "kept.dat", "private");
  WriteFile(files / "Cache.xml", earlier);
  WriteFile(files / "Cache.xml.previous", earlier);
  // The first run opens the planted index, the second the one that the first has saved. Both must
  // find the copy under an address that still carries the password.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "as an earlier version wrote it" : "as written again");
    Restart();
    ExpectNoTraceOf("hunter2");
    EXPECT_TRUE(cache->HasCachedFile(withLogin, "tag"));
    // Cleaning for the files that the catalogue still lists spares it.
    cache->DeleteCacheEntriesForTag("tag", {withLogin});
    // The predicate is handed the address as the index keeps it, without the password. Compared
    // with the full login address, the entry would not match and would be deleted.
    cache->DeleteCacheEntriesWhere(
        [&](const std::string& address, const std::string&) { return address != WithoutPassword(withLogin); });
    cache->CleanAndSave();
    const auto copy = Download(withLogin);
    EXPECT_TRUE(copy->IsFromCache());
    EXPECT_EQ(copy->DataAsText(), "private");
    ASSERT_FALSE(server.Requests().empty());
    EXPECT_EQ(server.Requests().back().headers["authorization"], "Basic YW5uOmh1bnRlcjI=");
    // A single HEAD means that the copy was confirmed and not fetched again, so the change of key
    // cost no download.
    EXPECT_THAT(server.TakeRequestLines(), ElementsAre("HEAD /file"));
    EXPECT_EQ(ReadFile(PersistentFolder() / "Files/kept.dat"), "private");
    ExpectNoTraceOf("hunter2");
    // The user name stays in the key. Only the password is taken out, so the copies of two users
    // do not fall together.
    EXPECT_TRUE(Contains(ReadFile(cache->DataBasePath()), "http://ann@127.0.0.1"));
  }
}

TEST_F(Caches, OfAnAddressKeptWithAndWithoutItsPasswordTheCopyUsedLastStaysAlone) {
  const std::string without = "http://ann@" + url.substr(url.find("://") + 3);
  const std::string with = "http://ann:hunter2@" + url.substr(url.find("://") + 3);
  // Builds one line of the index. The size of 5 fits both planted texts, so the two entries differ
  // in address, last use and file alone.
  const auto entry = [](const std::string& address, const char* used, const char* file) {
    return fmt::format(R"(<CacheList url="{}" tag="tag" lastModifiedUtc="0001-01-01T00:00:00" lastAccessTimeUtc="{}"
        fileSize="5" filePath="{}" cacheFolder="Files"/>)",
                       address, used, file);
  };
  const Path files = PersistentFolder() / "Files";
  app.Quit();
  // Both orders are tried, since a cache that kept simply the first or the last entry it read
  // would pass one of them.
  for (const bool passwordFirst : {true, false}) {
    SCOPED_TRACE(passwordFirst ? "the one with the password first" : "the one without it first");
    const std::string older = entry(with, "2990-01-01T00:00:00Z", "older.dat");
    const std::string newer = entry(without, "2999-01-01T00:00:00Z", "newer.dat");
    WriteFile(files / "older.dat", "older");
    WriteFile(files / "newer.dat", "newer");
    WriteFile(files / "Cache.xml", "<DownloadItemCacheInfoXmlList>" + (passwordFirst ? older + newer : newer + older) +
                                       "</DownloadItemCacheInfoXmlList>");
    Restart();
    EXPECT_EQ(cache->GetCacheEntryDataAsText(with, "tag"), "newer");
    // The entry that loses takes its file with it, or the file would be left with no entry naming
    // it.
    EXPECT_FALSE(FileExists(files / "older.dat"));
    // Once it goes, the older copy is not found in its place.
    EXPECT_TRUE(cache->DeleteCacheEntry(without, "tag"));
    EXPECT_FALSE(cache->HasCacheEntry(with, "tag"));
    ExpectNoTraceOf("hunter2");
    // The application has to be gone before the next pass plants its files, so that a cache still
    // open cannot save over them.
    app.Quit();
  }
}

TEST_F(Caches, AnAddressWithAUserNameAloneIsLoggedAsItWasGiven) {
  server.Serve("/file", "shared");
  // Here there is no password to hide, so the log shows the address unchanged, user name included.
  const std::string withUser = "http://ann@" + url.substr(url.find("://") + 3);
  EXPECT_EQ(Download(withUser)->DataAsText(), "shared");
  EXPECT_TRUE(app.log.Contains("Start Process Web for : " + withUser));
}

TEST_F(Caches, ASignInCachedWithAFastDigestIsFoundOnceMoreAndRewrittenSalted) {
  // The plain digest, without a salt, is what the planted index holds for the password. The
  // login's value is digested in the same way below.
  const std::string fast = ToHex(Digest(HashAlgorithm::Sha256, "hunter2"));
  WriteFile(PersistentFolder() / "Services/answer.dat", "welcome");
  WriteFile(PersistentFolder() / "Services/Cache.xml",
            fmt::format(R"(<WebServiceItemCacheInfoXmlList>
      <CacheList lastAccessTimeUtc="2999-01-01T00:00:00Z" fileSize="7" filePath="answer.dat" cacheFolder="Services">
      <webServiceUrl url="{}"><parameters fieldName="login" fieldValue="{}"/>
      <parameters fieldName="pwd" fieldValue="{}"/></webServiceUrl></CacheList></WebServiceItemCacheInfoXmlList>)",
                        server.Url("/login"), ToHex(Digest(HashAlgorithm::Sha256, "ada")), fast));
  const Ref<WebServiceCacheFactory> services = AddCache<WebServiceCacheFactory>("Services");
  const WebServiceItemUrl key{server.Url("/login"), {{"login", "ada"}, {"pwd", "hunter2"}}};
  // The salted digest of the typed values cannot match what is planted, so the lookup has to try
  // the unsalted one as well.
  EXPECT_EQ(services->GetCacheEntryDataAsText(key), "welcome") << "offline sign-in still works";

  server.Answer("/login", {.body = "welcome back"});
  Finish(app, services->Download(key));
  const std::string index = ReadFile(services->DataBasePath());
  // The first and the last place of the element agree when there is one entry. They would agree in
  // an index without entries too, which the next check rules out.
  EXPECT_EQ(index.find("<CacheList"), index.rfind("<CacheList")) << "the entry is rewritten, not doubled";
  EXPECT_THAT(index, testing::HasSubstr(R"(fieldName="pwd")"));
  ExpectNoTraceOf(fast);
  ExpectNoTraceOf("hunter2");
  app.Restart();
  const Ref<WebServiceCacheFactory> reopened = AddCache<WebServiceCacheFactory>("Services");
  EXPECT_EQ(reopened->GetCacheEntryDataAsText(key), "welcome back");

  // Another installation's salt gives the same password another digest.
  const Ref<WebServiceCacheFactory> elsewhere = AddCache<WebServiceCacheFactory>("Elsewhere");
  server.Answer("/login", {.body = "hello"});
  Finish(app, elsewhere->Download(key));
  // The searched text is 28 characters long, so the value starts 28 after it. Forty characters of
  // it are enough to compare two digests, and an index without the field gives an empty text.
  const auto digestOfPassword = [](const std::string& text) {
    const std::size_t at = text.find(R"(fieldName="pwd" fieldValue=")");
    return at == std::string::npos ? std::string() : text.substr(at + 28, 40);
  };
  EXPECT_NE(digestOfPassword(ReadFile(elsewhere->DataBasePath())), digestOfPassword(index));
  // If the field were missing from the first index, its empty text would differ from the other
  // digest and the check above would prove nothing.
  EXPECT_FALSE(digestOfPassword(index).empty());
}

TEST_F(Caches, AServiceAddressThatKeptAPasswordIsKeyedWithoutIt) {
  // Seven characters are the length of the scheme with its slashes, which is written again in
  // front of the login.
  const std::string address = "http://ann:hunter2@" + server.Url("/login").substr(7);
  const WebServiceItemUrl key{address, {{"login", "ada"}}};
  // The value typed in the clear, or as the fastest of the earlier versions digested it.
  for (const std::string& stored : {std::string("ada"), ToHex(Digest(HashAlgorithm::Sha256, "ada"))}) {
    SCOPED_TRACE(stored);
    WriteFile(PersistentFolder() / "Services/answer.dat", "welcome");
    WriteFile(PersistentFolder() / "Services/Cache.xml", fmt::format(R"(<WebServiceItemCacheInfoXmlList>
        <CacheList lastAccessTimeUtc="2999-01-01T00:00:00Z" fileSize="7" filePath="answer.dat" cacheFolder="Services">
        <webServiceUrl url="{}"><parameters fieldName="login" fieldValue="{}"/></webServiceUrl></CacheList>
        </WebServiceItemCacheInfoXmlList>)",
                                                                     address, stored));
    // The first pass opens the planted index and rewrites it, the second shows that the rewritten
    // entry is still found by the same key.
    for (int run = 0; run < 2; ++run) {
      const Ref<WebServiceCacheFactory> services = AddCache<WebServiceCacheFactory>("Services");
      EXPECT_EQ(services->GetCacheEntryDataAsText(key), "welcome") << run;
      // Neither the password of the address nor the value typed stay once the index has been opened.
      ExpectNoTraceOf("hunter2");
      // Searches for the value with its attribute, since the three letters are also hexadecimal
      // digits and could turn up inside a digest.
      EXPECT_FALSE(Contains(ReadFile(services->DataBasePath()), R"(fieldValue="ada")"));
      app.Restart();
    }
  }
}

TEST_F(Caches, ASignInGoesThroughWhenTheSaltCannotBeKept) {
  // Something else stands where the salt would be written.
  CreateFolder(PersistentFolder() / "Services/Cache.xml.salt");
  const Ref<WebServiceCacheFactory> services = AddCache<WebServiceCacheFactory>("Services");
  const WebServiceItemUrl key{server.Url("/login"), {{"login", "ada"}, {"pwd", "hunter2"}}};
  server.Answer("/login", {.body = "welcome"});
  const auto call = services->Download(key);
  EXPECT_EQ(Finish(app, call)->DataAsText(), "welcome");
  EXPECT_TRUE(call->IsSuccess());
  // Storing and looking up use the one salt that the run holds in memory. A salt made anew for
  // each digest would not find the entry again.
  EXPECT_EQ(services->GetCacheEntryDataAsText(key), "welcome") << "the run's own salt finds it again";
  EXPECT_TRUE(app.log.Contains("The salt of the cache's digests cannot be kept"));
  ExpectNoTraceOf("hunter2");
}

TEST_F(Caches, AnUpdatedPictureIsDecodedAgain) {
  const Ref<TestDownload> trial = AddTestDownload();
  for (const int width : {8, 24}) {
    // With a height of 4 the widths 8 and 24 give the ratios 2 and 6. The address stays the same,
    // so a picture kept in memory from the first round would show as a wrong ratio.
    server.Serve("/file", EncodePng(Bitmap(width, 4)));
    trial->StartDownload();
    EXPECT_TRUE(app.StepUntil([&] { return trial->ratio->AspectRatio() * 4 == static_cast<float>(width); }));
  }
}

TEST_F(Caches, TwoTestDownloadsAtOnceEachShowTheirPictureWhenTheyEnd) {
  const Ref<TestDownload> trial = AddTestDownload();
  // Shared with the server's handler, which waits while the test goes on: hence the atomics, and
  // the shared pointer that keeps the gate alive for a handler still running after the test.
  struct Gate {
    std::atomic<int> asked = 0;
    std::atomic<bool> open = false;
  };
  const auto gate = std::make_shared<Gate>();
  server.Handle("/file", [gate](const ReceivedRequest&) {
    // The first answer, a picture twice as wide as high, waits until the gate opens.
    const int number = gate->asked++;
    // Only the first request waits, and for at most 3000 times 10 milliseconds, or 30 seconds, so
    // that a test that fails before opening the gate still ends.
    for (int wait = 0; number == 0 && !gate->open && wait < 3000; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ServerAnswer{.body = EncodePng(Bitmap(number == 0 ? 8 : 24, 4))};
  });
  trial->StartDownload();
  // The second download starts when the first request has reached the server and taken number 0.
  // Otherwise the two pictures could change places.
  ASSERT_TRUE(app.StepUntil([&] { return gate->asked == 1; }));
  trial->StartDownload();
  EXPECT_TRUE(app.StepUntil([&] { return trial->ratio->AspectRatio() == 6; }));
  gate->open = true;
  // The first download ends last, and its picture of 8 by 4 replaces the one of 24 by 4, which
  // gave the ratio 6.
  EXPECT_TRUE(app.StepUntil([&] { return trial->ratio->AspectRatio() == 2; }));
  // The entry holds one of the two pictures whole.
  const Ref<Texture> kept = cache->GetCacheEntryDataAsTexture2D(url, "");
  ASSERT_TRUE(kept);
  // Which picture is kept depends on the order of the writes. The test checks the height, which
  // both have in common.
  EXPECT_EQ(kept->Height(), 4);
}

TEST_F(Caches, AnErrorPageWithoutACopyIsShownAsItDecodesAndIsNoFailure) {
  const Ref<TestDownload> trial = AddTestDownload(true);
  // A width of 0 stands for no texture, so the last download below can wait for the picture to be
  // taken away.
  const auto width = [&] {
    const Ref<Texture> texture = trial->rawImage->MainTexture();
    return texture ? texture->Width() : 0;
  };
  // The bar is set to one half first, so finding it at 0 afterwards shows that the download has
  // put it back and not just left it alone.
  const auto download = [&](const std::function<bool()>& done) {
    trial->progress->SetValue(0.5f);
    trial->StartDownload();
    EXPECT_TRUE(app.StepUntil(done));
    EXPECT_EQ(trial->progress->Value(), 0);
  };
  // The body of a 404 is shown when it decodes as a picture: 6 by 3 gives the ratio 2.
  server.Answer("/file", {.status = 404, .body = EncodePng(Bitmap(6, 3))});
  download([&] { return width() == 6; });
  EXPECT_EQ(trial->ratio->AspectRatio(), 2);

  // With no answer at all and no copy, the picture shown stays.
  server.Stop();
  download([&] { return app.log.Contains("Error on download : "); });
  EXPECT_EQ(width(), 6);

  server.Start();
  server.Answer("/file", {.status = 404, .body = "<p>Not here</p>"});
  // The text is no picture, so the one shown goes. Compare the stopped server above, where no
  // answer came and the picture stayed.
  download([&] { return width() == 0; });
  // The body has 15 characters, so the progress is counted over the error page itself.
  EXPECT_TRUE(app.log.Contains("Downloading  : 15 / 15"));
  // The one error is that of the stopped server; neither of the two 404 answers adds to the count.
  EXPECT_EQ(app.log.Count("Error on download"), 1);
}

TEST_F(Caches, ASaveOvertakenByAnotherCopysSaveTakesInWhatThatCopyStored) {
  server.Serve("/file", "ours");
  Download(url);
  // The workers are kept busy, so that the save of the next download waits until another copy of the program has
  // saved the index meanwhile, with a file of its own.
  std::promise<void> release;
  const std::shared_future<void> gate = release.get_future().share();
  bool released = false;
  // A promise can be set once only, so the flag guards against a second call. Without this guard
  // an assertion that fails early would leave the workers waiting for good.
  const OnExit releaseWorkers([&] {
    if (!std::exchange(released, true)) release.set_value();
  });
  const std::string ours = server.Url("/file?ours");
  // Taking the sink out first yields the one in place, to which the new sink passes each line
  // before it acts. The log checks of the test keep working that way.
  const LogSink captured = ReplaceLogSink(nullptr);
  ReplaceLogSink([&](LogLevel level, std::string_view line) {
    captured(level, line);
    if (!line.starts_with("WriteCache for : " + ours)) return;
    // Eight waiting jobs occupy the workers as soon as the file is written, so the save of the
    // index that follows has to queue behind them. Each job holds its own copy of the future.
    for (int worker = 0; worker < 8; ++worker) InBackground([gate] { gate.wait(); });
  });
  // The sink refers to local variables of this test and must be gone before they are. Declared
  // last, this guard runs before the one that releases the workers.
  const OnExit restoreLog([&] { ReplaceLogSink(captured); });
  const auto item = cache->Download(ours, "tag");
  item->Process();
  ASSERT_TRUE(app.StepUntil([&] { return app.log.Contains("WriteCache for : " + ours); }));

  const std::string theirs = server.Url("/file?theirs");
  const Path index = cache->DataBasePath();
  WriteFile(index.parent_path() / "theirs.dat", "theirs");
  std::string saved = ReadFile(index);
  const std::string now = FormatIsoDate(DateTime::UtcNow());
  // The other copy's entry is put in just before the closing tag, so the index written is the
  // present one with one entry more.
  saved.insert(saved.rfind("</DownloadItemCacheInfoXmlList>"),
               fmt::format(R"(<CacheList url="{}" tag="tag" lastModifiedUtc="0001-01-01T00:00:00" )"
                           R"(lastAccessTimeUtc="{}" creationTimeUtc="{}" fileSize="6" filePath="theirs.dat" )"
                           R"(cacheFolder="Files" />)",
                           theirs, now, now));
  WriteFile(index, saved);
  // The test is worth something only if the save is still waiting at this point. An item already
  // done would have saved before the other copy did.
  ASSERT_FALSE(item->IsDone());
  release.set_value();
  released = true;
  ASSERT_TRUE(app.StepUntil([&] { return item->IsDone(); }));
  EXPECT_TRUE(item->IsCurrent());

  Restart();
  // This entry was never in this copy's memory before the waiting save, which had to read the
  // index again and merge it instead of writing over it.
  EXPECT_EQ(cache->GetCacheEntryDataAsText(theirs, "tag"), "theirs");
  EXPECT_TRUE(cache->HasCachedFile(ours, "tag"));
  EXPECT_TRUE(cache->HasCachedFile(url, "tag"));
}

TEST_F(Caches, AFileThatAnotherCopyFetchedAgainStaysAsItStoredItThroughThisCopysSaves) {
  // The other copy replaced the file in place, or deleted the entry and fetched the file again under a new name, or
  // in a folder below, under the name of a file that the cache keeps for itself beside the entries.
  enum class Fetched { InPlace, Renamed, InFolderBelow };
  for (const Fetched fetched : {Fetched::InPlace, Fetched::Renamed, Fetched::InFolderBelow}) {
    SCOPED_TRACE(static_cast<int>(fetched));
    server.Serve("/file", "first");
    Download(url);
    const Path index = cache->DataBasePath();
    const Path ours = cache->GetCacheEntryFilePath(url, "tag");
    const std::string folder = fetched == Fetched::InFolderBelow ? "Files/below" : "Files";
    // In the folder below, the file has the name of the index itself. An entry that lost its
    // folder would then point at the cache's own index.
    const Path theirs = fetched == Fetched::InPlace   ? ours
                        : fetched == Fetched::Renamed ? index.parent_path() / "theirs.dat"
                                                      : index.parent_path() / "below" / index.filename();
    if (fetched != Fetched::InPlace) RemoveFile(ours);
    server.Serve("/file", "second, longer");
    WriteFile(theirs, "second, longer");
    const std::string now = FormatIsoDate(DateTime::UtcNow());
    // Replaces the whole index by the other copy's single entry, whose size of 14 is the length of
    // the new text. This cache still has its older entry for the same address in memory.
    WriteFile(index, fmt::format(R"(<DownloadItemCacheInfoXmlList><CacheList url="{}" tag="tag" )"
                                 R"(lastModifiedUtc="0001-01-01T00:00:00" lastAccessTimeUtc="{}" creationTimeUtc="{}" )"
                                 R"(fileSize="14" filePath="{}" cacheFolder="{}" /></DownloadItemCacheInfoXmlList>)",
                                 url, now, now, theirs.filename().string(), folder));

    // This copy saves its index after another download, and as it quits.
    server.Serve("/other", "other");
    // Storing this unrelated file saves the index with the stale entry still in memory. The entry
    // from the disk has to win over it.
    Download(server.Url("/other"));
    cache->SetEnabled(false);
    Restart();
    EXPECT_TRUE(cache->HasCachedFile(url, "tag"));
    EXPECT_EQ(cache->GetCacheEntryDataAsText(url, "tag"), "second, longer");
    // The server serves the same text as the other copy stored, so the file counts as current and
    // is not fetched a third time.
    EXPECT_TRUE(Download(url)->IsFromCache());
    // Leaves nothing behind for the next round, which uses the same address.
    cache->ClearAllDataBaseEntry();
  }
}

TEST_F(Caches, AnEntryThatAnotherCopyStoredInAFolderBelowIsTakenInWithThatFolder) {
  server.Serve("/file", "ours");
  Download(url);
  // Under the name of this cache's index, which the entry must never come to name in this cache's folder.
  const Path index = cache->DataBasePath();
  const Path theirs = index.parent_path() / "below" / index.filename();
  WriteFile(theirs, "theirs");
  const std::string other = server.Url("/other");
  const std::string now = FormatIsoDate(DateTime::UtcNow());
  std::string saved = ReadFile(index);
  saved.insert(saved.rfind("</DownloadItemCacheInfoXmlList>"),
               fmt::format(R"(<CacheList url="{}" tag="tag" lastModifiedUtc="0001-01-01T00:00:00" )"
                           R"(lastAccessTimeUtc="{}" creationTimeUtc="{}" fileSize="6" filePath="{}" )"
                           R"(cacheFolder="Files/below" />)",
                           other, now, now, index.filename().string()));
  WriteFile(index, saved);

  // Reads in the index just changed on disk, without waiting for a save of this cache to do so.
  cache->TakeInOtherCopysSaves();
  EXPECT_EQ(cache->GetCacheEntryDataAsText(other, "tag"), "theirs");
  // Deleting removes the file that the entry names. Without its folder that would be this cache's
  // own index, since both have the same file name.
  EXPECT_TRUE(cache->DeleteCacheEntry(other, "tag"));
  EXPECT_FALSE(FileExists(theirs));
  EXPECT_TRUE(FileExists(cache->PreviousDataBasePath()));
  Restart();
  EXPECT_TRUE(cache->HasCachedFile(url, "tag"));
}

/// Opens the download cache left in `home`, as the program's next start does, and hands it to `check`.
void CheckReopenedCache(const Path& home, const std::function<void(DownloadCacheFactory&)>& check) {
  // The home is set before the cache is added, so that the cache opens there. Nothing is
  // registered for the network, as the checks read what is on the disk.
  const Application application;
  Slot<Folders>().SetHome(home);
  const Ref<DownloadCacheFactory> cache = AddCache<DownloadCacheFactory>("Files");
  check(*cache);
}

TEST(CacheCrashes, AKilledProcessLeavesEveryEntryWhollyOldOrWhollyNew) {
  const ScratchFolder folder;
  NginxServer nginx(folder.Root());
  // The versions differ in length and in letter, so a copy cut short or mixed from both equals
  // neither.
  const std::array versions{std::string(300'000, 'a'), std::string(400'000, 'b')};
  // The query makes three addresses, and so three entries, out of one file on the server.
  const std::array urls{nginx.Url("/file?1"), nginx.Url("/file?2"), nginx.Url("/file?3")};
  const auto publishAndDownload = [&](int rounds) {
    Application application;
    Slot<Folders>().SetHome(folder / "home");
    RegisterNet();
    const Ref<DownloadCacheFactory> cache = AddCache<DownloadCacheFactory>("Files");
    for (int round = 0; round < rounds; ++round) {
      // Rounds alternate between the two versions, so each one makes the three copies outdated and
      // has them replaced.
      WriteFile(nginx.File("/file"), versions[round % 2]);
      for (const std::string& url : urls) {
        const auto item = cache->Download(url, "tag");
        for (item->Process(); !item->IsDone(); std::this_thread::yield()) application.Step();
      }
    }
  };
  const CapturedLog log;
  // Fills the three entries before the first kill. Otherwise a child killed early could leave an
  // entry that is empty for a good reason.
  publishAndDownload(1);

  // The fixed seed gives the same series of waiting times on each run.
  std::mt19937 random(11);
  for (int attempt = 0; attempt < 25; ++attempt) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child must not return into the test framework, where it would go on with the tests as
      // a second runner. _exit also skips the handlers and buffers inherited from the parent.
      const OnExit neverReturn([] { _exit(0); });
      publishAndDownload(1000);
    }
    // Between 2 and just under 82 milliseconds, so that the kills fall at different stages of
    // starting, downloading and saving.
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 80'000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that ended by itself was not interrupted, and its attempt would say nothing about a
    // kill.
    ASSERT_TRUE(WIFSIGNALED(status));

    CheckReopenedCache(folder / "home", [&](DownloadCacheFactory& cache) {
      for (const std::string& url : urls) {
        // The count is 1 when the text equals one of the two versions. A text that is empty, cut
        // short or mixed gives 0.
        ASSERT_EQ(std::ranges::count(versions, cache.GetCacheEntryDataAsText(url, "tag")), 1) << "attempt " << attempt;
      }
    });
  }
}

TEST(CacheCrashes, OnADiskWithoutSecondNamesARunKilledAsItPutsANewCopyInPlaceLeavesTheOldOne) {
  const ScratchFolder folder;
  TestServer server;
  server.Serve("/file", "old");
  const std::string url = server.Url("/file");
  const PlainDisk stick(folder.Root());
  const auto download = [&] {
    Application application;
    Slot<Folders>().SetHome(folder / "home");
    RegisterNet();
    const Ref<DownloadCacheFactory> cache = AddCache<DownloadCacheFactory>("Files");
    const auto item = cache->Download(url, "tag");
    for (item->Process(); !item->IsDone(); std::this_thread::yield()) application.Step();
  };
  download();
  server.Serve("/file", "new, longer");
  // The other process ends itself, without delay, when it logs that the new copy is being written.
  // The sink is set up before the download that produces the line.
  EXPECT_TRUE(RunInAnotherProcess([&] {
    KillAtLogLine("WriteCache for", std::chrono::microseconds(0));
    download();
  }));
  // Shows that the disk was asked for a second name and refused it, so that this test does not run
  // the same course as on a common disk.
  EXPECT_GT(stick.Refused(), 0);
  CheckReopenedCache(folder / "home",
                     [&](DownloadCacheFactory& cache) { EXPECT_EQ(cache.GetCacheEntryDataAsText(url, "tag"), "old"); });
}

TEST(CacheCopies, TwoCopiesDownloadingIntoOneCacheAtOnceKeepEveryFileThatEitherStored) {
  TestServer server;
  server.Serve("/file", std::string(20'000, 'x'));
  constexpr int kEach = 24;
  // Copy and number are both in the address, so the two processes never store the same entry and
  // none of them can hide the loss of another.
  const auto url = [&](int copy, int file) { return server.Url(fmt::format("/file?{}-{}", copy, file)); };
  for (int round = 0; round < 2; ++round) {
    const ScratchFolder folder;
    std::array<pid_t, 2> copies{};
    std::array<int, 2> start{};
    std::array<int, 2> fetched{};
    std::array<int, 2> quit{};
    // Three pipes order the processes: one lets both copies start, one reports that a copy has its
    // files, and one lets both quit.
    ASSERT_EQ(pipe(start.data()), 0);
    ASSERT_EQ(pipe(fetched.data()), 0);
    ASSERT_EQ(pipe(quit.data()), 0);
    for (int copy = 0; copy < 2; ++copy) {
      copies.at(copy) = fork();
      ASSERT_GE(copies.at(copy), 0);
      if (copies.at(copy) == 0) {
        const OnExit neverReturn([] { _exit(0); });
        Application application;
        Slot<Folders>().SetHome(folder / "home");
        RegisterNet();
        const Ref<DownloadCacheFactory> cache = AddCache<DownloadCacheFactory>("Files");
        // Both begin together, and quit together, which saves the index once more.
        char go = 0;
        // The read blocks until the parent writes. If it fails, the return ends the child through
        // the guard above and not through the rest of the test.
        if (read(start[0], &go, 1) != 1) return;
        for (int file = 0; file < kEach; ++file) {
          const auto item = cache->Download(url(copy, file), "tag");
          for (item->Process(); !item->IsDone(); std::this_thread::yield()) application.Step();
        }
        if (write(fetched[1], "!", 1) != 1 || read(quit[0], &go, 1) != 1) return;
        // Disabling saves the index again, and both copies do so at about the same moment, with
        // what they have in memory by then.
        cache->SetEnabled(false);
      }
    }
    // Two bytes, one for each child, as each reads a single one.
    ASSERT_EQ(write(start[1], "!!", 2), 2);
    std::array<char, 2> both{};
    // Each copy writes one byte when it has its files. It does not matter whose comes first, so
    // both are read into the same place.
    ASSERT_EQ(read(fetched[0], both.data(), 1), 1);
    ASSERT_EQ(read(fetched[0], both.data(), 1), 1);
    ASSERT_EQ(write(quit[1], "!!", 2), 2);
    for (const int end : {start[0], start[1], fetched[0], fetched[1], quit[0], quit[1]}) close(end);
    for (const pid_t copy : copies) {
      int status = 0;
      waitpid(copy, &status, 0);
      // Exiting on its own tells a child that went through from one that crashed; a crash would
      // end it by a signal.
      ASSERT_TRUE(WIFEXITED(status));
    }
    CheckReopenedCache(folder / "home", [&](DownloadCacheFactory& cache) {
      for (int copy = 0; copy < 2; ++copy) {
        for (int file = 0; file < kEach; ++file) {
          // Two copies with 24 files each make 48 entries, which the reopened cache must hold
          // together whichever copy saved last.
          EXPECT_TRUE(cache.HasCachedFile(url(copy, file), "tag")) << "round " << round << ", " << url(copy, file);
        }
      }
    });
  }
}

}  // namespace
}  // namespace veltora
