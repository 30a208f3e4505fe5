/*
 * Drives a cache for downloads and one for web service answers against scripted servers, then
 * checks log lines, request counts, entries and files on disk. Many tests share one shape: a local
 * lambda sets the answer, processes an item, steps the app until it is done and returns what is
 * compared. Cases within a test build on the copy the earlier ones left. An entry written by hand
 * reaches the index file when the index is saved, and after a Restart the cache is created again
 * to read it.
 */
#include <gmock/gmock.h>

#include <map>
#include <regex>

#include "engine/formats/digest.h"
#include "engine/system/folders.h"
#include "engine/text/localization/localization.h"
#include "engine/text/strings.h"
#include "kit/web/cache/download_cache.h"
#include "kit/web/cache/web_service_cache.h"
#include "support/another_copy.h"
#include "support/faulty_peer.h"
#include "support/sample_publisher.h"
#include "support/silent_port.h"
#include "support/test_app.h"
#include "support/test_server.h"

namespace veltora {
namespace {

using testing::ElementsAre;

/// The lines logged since the last call that begin with one of `starts`, in their order.
class LogLines {
 public:
  // Keeps a reference to the log, which therefore has to outlive this object.
  LogLines(const CapturedLog& log, std::vector<std::string> starts) : log_(log), starts_(std::move(starts)) {}
  // Splits the whole log again on each call and skips the lines counted by seen_, so the log may
  // only grow between calls.
  std::vector<std::string> Next() {
    const std::vector<std::string> all = SplitLines(log_.Text());
    std::vector<std::string> lines;
    for (std::size_t i = seen_; i < all.size(); ++i) {
      if (std::ranges::any_of(starts_, [&](const std::string& start) { return all[i].starts_with(start); })) {
        lines.push_back(all[i]);
      }
    }
    // Lines that matched no start are passed for good too; the next call begins after everything
    // logged so far.
    seen_ = all.size();
    return lines;
  }

 private:
  const CapturedLog& log_;
  std::vector<std::string> starts_;
  std::size_t seen_ = 0;
};

TEST(CacheIndexTest, EachWayOfADownloadLogsItsStepsInOrder) {
  TestServer server;
  TestApp app;
  const auto cache = SceneObject::Create("Cache")->Add<DownloadCacheFactory>();
  const std::string url = server.Url("/file");
  LogLines log(app.log, {"Start Process", "Process Info", "Cache info not match", "dlWebInfo", "mCacheInfo", "@@@@@@"});
  // Returns just the lines of its own run, since the previous call of Next has consumed the older
  // ones. A failed wait is reported, and the lines so far are still compared.
  const auto run = [&](ServerAnswer answer, bool onlyCheck) {
    server.Answer("/file", std::move(answer));
    const auto item = cache->Download(url, "tag");
    item->onlyCheckCacheValidity = onlyCheck;
    item->Process();
    EXPECT_TRUE(app.StepUntil([&] { return item->IsDone(); }));
    return log.Next();
  };
  // Nothing is stored yet, so there is no copy to ask about and the download starts at once.
  const ServerAnswer first{.body = "one", .headers = {{"ETag", "\"a\""}}};
  EXPECT_THAT(run(first, false), ElementsAre("Start Process Web for : " + url));
  // A check runs every test, and each that fails says what differs.
  EXPECT_THAT(run({.body = "other", .headers = {{"ETag", "\"b\""}}}, true),
              ElementsAre("Start Process Check Cache Validity for : " + url, "Process Info finished for : " + url,
                          "Cache info not match", "dlWebInfo ETag : \"b\"", "mCacheInfo ETag : \"a\"",
                          "Cache info not match", "dlWebInfo ContentSize : 5", "mCacheInfo ContentSize : 3",
                          "@@@@@@ Cache Validity done, NOT good for " + url));
  // The failed check left the stored copy alone, so the first answer still matches it in tag and
  // length.
  EXPECT_THAT(run(first, true),
              ElementsAre("Start Process Check Cache Validity for : " + url, "Process Info finished for : " + url,
                          "@@@@@@ Cache Validity done, STILL good for " + url));
  // Without the check flag the same question comes first, and a match ends the item with no
  // download.
  EXPECT_THAT(run(first, false), ElementsAre("Start Process Info for : " + url, "Process Info finished for : " + url,
                                             "@@@@@@ Cache is still good for " + url));
  // An error status on the question confirms nothing, so the download follows even though a copy
  // exists.
  EXPECT_THAT(run({.status = 404, .body = "missing"}, false),
              ElementsAre("Start Process Info for : " + url, "Process Info finished for : " + url,
                          "Process Info HasError : 404", "Start Process Web for : " + url));
}

TEST(CacheIndexTest, LookupsLogWhatTheySearchAndWhatTheyMiss) {
  TestApp app;
  // The starts are spelled exactly as the caches log them; a corrected spelling here would match
  // no line.
  LogLines log(app.log, {"Openning Database", "Database ", "Searching", "Searshing", "Cache Entr", "Deleting file"});
  const auto cache = SceneObject::Create("Cache")->Add<DownloadCacheFactory>();
  EXPECT_THAT(log.Next(), ElementsAre("Openning Database for Cache", "Database path " + cache->DataBasePath().string(),
                                      "Database not found"));
  // A lookup that misses creates the entry, which is why the later lookups of the same address and
  // tag find it.
  cache->GetCacheEntry("a", "t")->WriteCache("abc");
  EXPECT_THAT(log.Next(),
              ElementsAre("Searching Cache Entry for Url : a ### t", "Cache Entry not found for Url : a ### t"));
  // Asking for the path looks the entry up twice.
  cache->GetCacheEntryFilePath("a", "t");
  EXPECT_THAT(log.Next(),
              ElementsAre("Searching Cache Entry for Url : a ### t", "Searching Cache Entry for Url : a ### t"));
  // Deleting searches as well, but a miss here creates nothing and returns false.
  EXPECT_FALSE(cache->DeleteCacheEntry("b", "t"));
  EXPECT_THAT(log.Next(),
              ElementsAre("Searching Cache Entry for Url : b ### t", "Cache Entry not found for Url : b ### t"));
  EXPECT_EQ(cache->CacheEntriesSizeForTag("u"), 0);
  EXPECT_THAT(log.Next(), ElementsAre("Searching Cache Entries for Tag : u", "Cache Entries not found for Tag : u"));
  EXPECT_TRUE(cache->HasCacheEntriesForTag("t"));
  EXPECT_THAT(log.Next(), ElementsAre("Searching Cache Entries for Tag : t"));

  // No entry names this file, so cleaning removes it. The deletion is logged twice, once by name
  // and once by full path.
  const Path stray = PersistentFolder() / "Cache/stray.dat";
  WriteFile(stray, "left over");
  cache->CleanDataBase();
  EXPECT_THAT(log.Next(), ElementsAre("Deleting file : stray.dat", "Deleting file : " + stray.string()));

  const auto services = SceneObject::Create("Services")->Add<WebServiceCacheFactory>([](WebServiceCacheFactory& c) {
    c.cacheFolderSource = "Services";
  });
  // Drops the lines about opening the second cache, so that the next comparison sees the lookups
  // alone.
  log.Next();
  const WebServiceItemUrl key{"https://example.org/login", {{"login", "ada"}}};
  services->GetCacheEntry(key);
  EXPECT_FALSE(services->DeleteCacheEntry({"https://example.org/other", {}}));
  EXPECT_THAT(log.Next(),
              ElementsAre("Searching Cache Entry for Url : https://example.org/login", "Cache Entry count : 0",
                          "Cache Entry not found for Url : https://example.org/login",
                          "Searshing Cache Entry for Url : https://example.org/other",
                          "Cache Entry not found for Url : https://example.org/other"));
}

TEST(CacheIndexTest, AValidityCheckSizesTheUpdateAndNeverDownloads) {
  TestServer server;
  TestApp app;
  const auto cache = SceneObject::Create("Cache")->Add<DownloadCacheFactory>();
  const Object listener;
  int finished = 0;
  // Yields the verdict of the check and the file size the server announced, which is what a caller
  // needs to size an update.
  const auto run = [&](bool onlyCheck) {
    const auto item = cache->Download(server.Url("/file"), "tag");
    item->onFinishedDelegate.Add(&listener, [&] { ++finished; });
    item->onlyCheckCacheValidity = onlyCheck;
    item->Process();
    EXPECT_TRUE(app.StepUntil([&] { return item->IsDone(); }));
    return std::pair(item->CheckCacheValidityResult(), static_cast<int>(item->ServerFileSize()));
  };
  server.Serve("/file", "one");
  // With no copy the verdict is false, yet the size of 3 is known from the server.
  EXPECT_EQ(run(true), std::pair(false, 3));
  run(false);
  EXPECT_EQ(run(true), std::pair(true, 3));
  // The new body is also three bytes long, so the length cannot give the change away; the rest of
  // the head has to.
  server.Serve("/file", "two");
  EXPECT_EQ(run(true), std::pair(false, 3));
  // Four runs have been made by now, and the one that was not a check accounts for the single GET.
  EXPECT_EQ(std::ranges::count(server.TakeRequestLines(), "GET /file"), 1);
  // An unreachable server gives no size, and the copy does not count as good, but the item still
  // finishes and tells its listeners.
  server.Stop();
  EXPECT_EQ(run(true), std::pair(false, 0));
  EXPECT_EQ(finished, 5) << "once for each check, the one without a server too";
  // An address that cannot be requested throws out of Process itself. The item never becomes done
  // and its delegate stays silent, so code that waits for either would wait for ever.
  const auto unsent = cache->Download("no address", "tag");
  EXPECT_THROW(unsent->Process(), Error);
  EXPECT_FALSE(unsent->IsDone());
  EXPECT_EQ(finished, 5);
}

TEST(CacheIndexTest, ACopyIsFetchedAgainOnlyWhenItsHeadContradictsIt) {
  TestServer server;
  TestApp app;
  const auto cache = SceneObject::Create("Cache")->Add<DownloadCacheFactory>();
  const Object listener;
  // The progress as the last report of the answer's bytes left it; none when no bytes came.
  std::optional<float> reported;
  const auto download = [&](ServerAnswer answer, const std::string& user = "") {
    server.Answer("/file", std::move(answer));
    // Discards the requests of the previous download, so that the count taken after this one
    // covers it alone.
    server.TakeRequestLines();
    const auto item = cache->Download(server.Url("/file"), "tag", user, "");
    reported.reset();
    // The callback takes a plain pointer because the item holds the callback; capturing the Ref
    // would have the item refer to itself.
    item->onProgressChangedDelegate.Add(
        &listener, [&, seen = item.get()](std::int64_t, std::int64_t) { reported = seen->Progress(); });
    item->Process();
    EXPECT_TRUE(app.StepUntil([&] { return item->IsDone(); }));
    return item;
  };
  // Without a copy an error page is an answer, not a failure; and a name without a password is no login.
  const auto missing = download({.status = 404, .body = "missing"}, "ada");
  EXPECT_FALSE(missing->HasError() || missing->IsSuccess());
  EXPECT_EQ(missing->DataAsText(), "missing");
  EXPECT_FALSE(server.Requests().back().headers.contains("authorization"));
  const auto first = download({.body = "one", .headers = {{"ETag", "\"a\""}}});
  // A first download asks no question beforehand, so no length is known and the progress has
  // nothing to be measured against.
  EXPECT_EQ(std::tuple(first->ServerFileSize(), first->DowloadedBytes(), first->Progress()), std::tuple(0, 0, 0.0f));
  EXPECT_EQ(reported, 0.0f) << "the bytes are reported all the same";

  const std::map<std::string, std::string> late{{"ETag", "\"b\""}, {"Last-Modified", "Wed, 21 Oct 2015 07:28:00 GMT"}};
  // Each row meets the copy the rows above it left, so their order cannot change. The questions go
  // tag, date, length, and the first difference ends them. Row two has the same tag but 5 bytes
  // against 3, so it fetches, and the length it looked at lets progress reach 1. Row five has the
  // same tag and a date the copy lacks, so it fetches before any length is read and progress stays
  // 0; row six repeats it and matches.
  const std::tuple<ServerAnswer, bool, const char*, float> cases[] = {
      {{.body = "one", .headers = {{"ETag", "\"a\""}}}, false, "one", 0},
      // The same tag with another length; the length of the answer then measures the progress.
      {{.body = "three", .headers = {{"ETag", "\"a\""}}}, true, "three", 1},
      // A tag of "0" says nothing, and the lengths agree.
      {{.body = "other", .headers = {{"ETag", "0"}}}, false, "three", 0},
      {{.body = "later", .headers = {{"ETag", "\"b\""}}}, true, "later", 0},
      {{.body = "later", .headers = late}, true, "later", 0},
      {{.body = "later", .headers = late}, false, "later", 0},
      {{.body = "final!", .headers = {{"ETag", "0"}, {"Last-Modified", late.at("Last-Modified")}}}, true, "final!", 1},
      // The copy's tag of "0" says nothing either.
      {{.body = "final!", .headers = {{"ETag", "\"c\""}, {"Last-Modified", late.at("Last-Modified")}}},
       false,
       "final!",
       0},
      {{.body = "final!!", .headers = {{"ETag", "\"d\""}, {"Last-Modified", late.at("Last-Modified")}}},
       true,
       "final!!",
       1},
      // Another tag ends the questions before the length is looked at.
      {{.body = "longer one", .headers = {{"ETag", "\"e\""}, {"Last-Modified", late.at("Last-Modified")}}},
       true,
       "longer one",
       0}};
  for (const auto& [answer, fetched, text, progress] : cases) {
    const auto item = download(answer);
    // Two requests are the question and the download; one is the question alone.
    EXPECT_EQ(server.TakeRequestLines().size(), fetched ? 2u : 1u) << text;
    EXPECT_EQ(item->IsFromCache(), !fetched);
    EXPECT_EQ(item->DataAsText(), text);
    EXPECT_EQ(item->Progress(), progress);
    // A question brings no body, so a confirmed copy reports no progress at all.
    EXPECT_EQ(reported, fetched ? std::optional(progress) : std::nullopt) << text;
  }
}

TEST(CacheIndexTest, AnItemTellsTheStatusAndMessageOfItsDownloadAlone) {
  TestServer server;
  TestApp app;
  const auto cache = SceneObject::Create("Cache")->Add<DownloadCacheFactory>();
  // Collects status, message, error and success together, because they are set apart from each
  // other and can disagree.
  const auto run = [&](bool onlyCheck = false) {
    const auto item = cache->Download(server.Url("/file"), "tag");
    item->onlyCheckCacheValidity = onlyCheck;
    item->Process();
    EXPECT_TRUE(app.StepUntil([&] { return item->IsDone(); }));
    return std::tuple(item->StatusCode(), item->ErrorMessage(), item->HasError(), item->IsSuccess());
  };
  server.Answer("/file", {.status = 404, .body = "missing"});
  // The server did answer, so an error page is neither an error nor a success.
  EXPECT_EQ(run(), std::tuple(404, "Not Found", false, false));
  // A check asks no download of its own.
  EXPECT_EQ(run(true), std::tuple(-1, "Cache Does not Exist", true, false));
  server.Serve("/file", "one");
  EXPECT_EQ(run(), std::tuple(200, "OK", false, true));
  // With no download made, the status stays -1 and the message keeps its initial text although the
  // item succeeded. The message is therefore no test for failure; HasError and IsSuccess are.
  EXPECT_EQ(run(), std::tuple(-1, "Cache Does not Exist", false, true)) << "confirmed by its head alone";
  server.Stop();
  // Removes the copy, so that the item depends on the stopped server.
  cache->ClearAllDataBaseEntry();
  const auto [status, message, hasError, isSuccess] = run();
  EXPECT_EQ(std::tuple(status, hasError, isSuccess), std::tuple(-1, true, false));
  // The wording comes from the network library, so the test asks only that there is some and that
  // it is not a placeholder.
  EXPECT_THAT(message, testing::AllOf(testing::Not(testing::IsEmpty()), testing::Ne("No ErrorMessage set")));
}

TEST(CacheIndexTest, AFailedItemTellsWhyInTheInterfacesLanguageAndLogsTheLibrarysWords) {
  SamplePublisher publisher;
  TestApp app;
  publisher.Install(app);
  // Opening and closing the port yields a number nobody listens on, so connecting to it is
  // refused.
  SilentPort closed;
  closed.Close();
  const auto cache = SceneObject::Create("Cache")->Add<DownloadCacheFactory>();
  struct Case {
    std::string url;
    ServerFault fault;
    const char* english;
    const char* french;
    const char* logged;
  };
  // The first three cases fail in the transfer and log a library code; the last three receive a
  // status and log its reason phrase. The first never reaches the publisher, so its fault is left
  // empty.
  const Case cases[] = {
      {fmt::format("http://127.0.0.1:{}/file", closed.Port()),
       {},
       "The server could not be reached.",
       "Le serveur est injoignable.",
       "(code 7)"},
      {publisher.Url("/file"),
       {.stall = true},
       "The server stopped answering.",
       "Le serveur a cessé de répondre.",
       "(code 28)"},
      {publisher.Url("/file"),
       {.cutAfter = 3},
       "The connection was cut off.",
       "La connexion a été interrompue.",
       "(code 18)"},
      {publisher.Url("/file"),
       {.status = 404},
       "The file is not on the server.",
       "Le fichier ne se trouve pas sur le serveur.",
       "Not Found"},
      {publisher.Url("/file"),
       {.status = 503},
       "The server ran into a problem.",
       "Le serveur a rencontré un problème.",
       "Service Unavailable"},
      {publisher.Url("/file"),
       {.status = 403},
       "The server refused access.",
       "Le serveur a refusé l’accès.",
       "Forbidden"},
  };
  // The body is 14 bytes long, so a cut after 3 leaves a transfer that is plainly incomplete.
  publisher.Serve("/file", "the whole file");
  for (const Case& c : cases) {
    publisher.SetFault("/file", c.fault);
    // Each case starts without a copy, so neither a question nor an older file can stand between
    // the fault and the item.
    cache->ClearAllDataBaseEntry();
    const auto item = cache->Download(c.url, "tag");
    // Keeps the stalled case short, as it ends by running out of time.
    item->timeoutSeconds = 1;
    item->Process();
    EXPECT_TRUE(app.StepUntil([&] { return item->IsDone(); }));
    publisher.ClearFaults();
    EXPECT_FALSE(item->IsSuccess()) << c.english;
    // The item has already failed when the language is chosen, and it answers in both: its text
    // for people is looked up when asked for, not stored at the failure. Stopping here on an
    // unknown language avoids a misleading mismatch below.
    ASSERT_TRUE(Localization().SetCurrentLanguage("en"));
    EXPECT_THAT(item->ErrorForPeople(), testing::StartsWith(c.english));
    ASSERT_TRUE(Localization().SetCurrentLanguage("fr"));
    EXPECT_THAT(item->ErrorForPeople(), testing::StartsWith(c.french));
    // Checked while French is still set, which shows that the logged words do not follow the
    // language.
    EXPECT_THAT(item->ErrorMessage(), testing::HasSubstr(c.logged)) << c.english;
  }
}

TEST(CacheIndexTest, ACopyIsCurrentWhenTheServerSaysNothingAboutIt) {
  // No tag, no length and no date, on the first answer and on the question that follows.
  FaultyPeer peer([](FaultyPeer::Connection& client) {
    const bool isHead = client.ReadRequest().starts_with("HEAD");
    // With no length in the head, closing the connection is what marks the end of the body.
    client.Send(HttpHead(200, {"Connection: close"}) + (isHead ? "" : "copy"));
  });
  TestApp app;
  // Makes a new cache on each call, so after the restart the copy can be known only from what was
  // stored on disk.
  const auto download = [&] {
    const auto item = SceneObject::Create("Cache")->Add<DownloadCacheFactory>()->Download(peer.Url("/file"), "tag");
    item->Process();
    EXPECT_TRUE(app.StepUntil([&] { return item->IsDone(); }));
    return item;
  };
  EXPECT_EQ(download()->DataAsText(), "copy");
  app.Restart();
  const auto again = download();
  EXPECT_TRUE(again->IsFromCache());
  EXPECT_EQ(again->DataAsText(), "copy");
  // Two downloads with one GET: the second asked its question and, finding nothing to contradict
  // the copy, kept it.
  EXPECT_EQ(
      std::ranges::count_if(peer.Received(), [](const std::string& request) { return request.starts_with("GET"); }), 1);
}

TEST(CacheIndexTest, AFirstStartWritesNoIndexUntilItSavesAndSparingAWholeTagSavesIt) {
  TestApp app;
  auto cache = SceneObject::Create("Cache")->Add<DownloadCacheFactory>();
  EXPECT_TRUE(app.log.Contains("Database not found"));
  // An entry whose download has not run is in the index, and is given a name for a file that does not exist yet.
  const auto pending = cache->Download("https://example.org/a", "one");
  EXPECT_TRUE(cache->HasCacheEntry("https://example.org/a", "one"));
  const Path path = cache->GetCacheEntryFilePath("https://example.org/a", "one");
  EXPECT_THAT(path.filename().string(), testing::MatchesRegex("[0-9a-f]{32}\\.dat"));
  // The entry stores the bare name, while GetCacheEntryFilePath puts the folder in front of it.
  EXPECT_EQ(cache->GetCacheEntry("https://example.org/a", "one")->mFilePath, path.filename());
  EXPECT_FALSE(FileExists(path));
  // Writing puts the data on disk and the entry in memory, but leaves the index unsaved.
  for (const char* url : {"b", "c"}) cache->GetCacheEntry(url, "one")->WriteCache("12345");
  EXPECT_FALSE(FileExists(cache->DataBasePath()));

  // Every address of the tag is spared, so nothing is deleted, yet the call succeeds and saves.
  // The size is 10, from two files of 5 bytes; the pending entry adds nothing.
  EXPECT_TRUE(cache->DeleteCacheEntriesForTag("one", {"https://example.org/a", "b", "c"}));
  EXPECT_EQ(cache->CacheEntriesSizeForTag("one"), 10);
  EXPECT_TRUE(FileExists(cache->DataBasePath()));
  app.Restart();
  cache = SceneObject::Create("Cache")->Add<DownloadCacheFactory>();
  EXPECT_TRUE(cache->HasCacheEntry("b", "one") && cache->HasCacheEntry("c", "one"));
  EXPECT_FALSE(cache->HasCacheEntry("https://example.org/a", "one")) << "it never had a file";
}

TEST(CacheIndexTest, SizesThatAreNotKnownCountForNothing) {
  TestApp app;
  for (const char* name : {"gone", "empty", "five"}) {
    WriteFile(PersistentFolder() / "Cache" / fmt::format("{}.dat", name), "12345");
  }
  // All three files hold 5 bytes, while the index gives -1, 0 and 5. The sizes counted are those
  // of the index, and the unknown -1 must not be subtracted either. The dates lie far ahead, so no
  // entry can pass for an old one.
  WriteFile(PersistentFolder() / "Cache/Cache.xml", R"(<DownloadItemCacheInfoXmlList>
      <CacheList url="gone" tag="t" lastAccessTimeUtc="2999-01-01T00:00:00Z" fileSize="-1" filePath="gone.dat" cacheFolder="Cache"/>
      <CacheList url="empty" tag="t" lastAccessTimeUtc="2999-01-01T00:00:01Z" fileSize="0" filePath="empty.dat" cacheFolder="Cache"/>
      <CacheList url="five" tag="t" lastAccessTimeUtc="2999-01-01T00:00:02Z" fileSize="5" filePath="five.dat" cacheFolder="Cache"/>
      </DownloadItemCacheInfoXmlList>)");
  // The limit equals the one known size, so cleaning has no reason to remove anything; counting
  // the real 15 bytes would push entries out.
  const auto cache =
      SceneObject::Create("Cache")->Add<DownloadCacheFactory>([](DownloadCacheFactory& c) { c.maxCacheSize = 5; });
  cache->CleanDataBase();
  EXPECT_EQ(cache->TotalCacheSize(), 5);
  EXPECT_EQ(cache->CacheEntriesSizeForTag("t"), 5);
  EXPECT_THAT(cache->GetTagsList(), ElementsAre("t"));
  for (const char* url : {"gone", "empty", "five"}) EXPECT_TRUE(cache->HasCacheEntry(url, "t")) << url;
}

TEST(CacheIndexTest, BothIndexesAreWrittenInTheirStoredForm) {
  TestApp app;
  // A fixed clock makes the times in the index predictable enough to compare as text.
  Clock().SetNow(std::chrono::sys_days(std::chrono::year(2024) / 3 / 9) + std::chrono::hours(14));
  const auto files = SceneObject::Create("Files")->Add<DownloadCacheFactory>();
  const auto tagged = files->GetCacheEntry("https://example.org/a?b=1&c=2", "t");
  tagged->WriteCache("ab");
  // A copy written again keeps the time of its first.
  Clock().SetNow(Clock().Now() + std::chrono::hours(1));
  tagged->WriteCache("abc");
  tagged->mETag = "\"e\"";
  // An empty body is a valid copy of size 0. This entry has no tag of its own from a server, so
  // its ETag attribute is left out below.
  files->GetCacheEntry("u", "")->WriteCache("");
  files->SaveDataBase();
  const auto services = SceneObject::Create("Services")->Add<WebServiceCacheFactory>([](WebServiceCacheFactory& c) {
    c.cacheFolderSource = "Services";
  });
  services->GetCacheEntry({"https://example.org/login", {{"login", "ada"}}})->WriteCache("welcome");
  services->SaveDataBase();
  // File names and digests are made anew each time; only their form is fixed.
  const auto read = [](const Path& index) {
    const std::string text =
        std::regex_replace(ReadFile(index), std::regex(R"(filePath="[0-9a-f]{32}\.dat")"), R"(filePath="NAME.dat")");
    return std::regex_replace(text, std::regex(R"(fieldValue="[0-9a-f]{64}")"), R"(fieldValue="DIGEST")");
  };
  // A date that was never set is written as the year 1 without a zone, while known times end in Z.
  // The first entry was created at 14:00 and written again at 15:00, so its two times differ and
  // its size is 3.
  EXPECT_EQ(read(files->DataBasePath()), R"(<?xml version="1.0" encoding="utf-8"?>
<DownloadItemCacheInfoXmlList>
  <CacheList url="https://example.org/a?b=1&amp;c=2" tag="t" lastModifiedUtc="0001-01-01T00:00:00" lastAccessTimeUtc="2024-03-09T15:00:00Z" creationTimeUtc="2024-03-09T14:00:00Z" ETag="&quot;e&quot;" fileSize="3" filePath="NAME.dat" cacheFolder="Cache" />
  <CacheList url="u" tag="" lastModifiedUtc="0001-01-01T00:00:00" lastAccessTimeUtc="2024-03-09T15:00:00Z" creationTimeUtc="2024-03-09T15:00:00Z" fileSize="0" filePath="NAME.dat" cacheFolder="Cache" />
</DownloadItemCacheInfoXmlList>
)");
  // A service entry is identified by its address and parameters; the address and the field names
  // are readable, the values are digests.
  EXPECT_EQ(read(services->DataBasePath()), R"(<?xml version="1.0" encoding="utf-8"?>
<WebServiceItemCacheInfoXmlList>
  <CacheList lastAccessTimeUtc="2024-03-09T15:00:00Z" creationTimeUtc="2024-03-09T15:00:00Z" fileSize="7" filePath="NAME.dat" cacheFolder="Services">
    <webServiceUrl url="https://example.org/login">
      <parameters fieldName="login" fieldValue="DIGEST" />
    </webServiceUrl>
  </CacheList>
</WebServiceItemCacheInfoXmlList>
)");
}

TEST(CacheIndexTest, AnIndexWrittenByAnEarlierVersionKeepsItsDatesAndTags) {
  TestApp app;
  for (const char* name : {"a", "b"}) WriteFile(PersistentFolder() / "Cache" / (name + std::string(".dat")), name);
  // Ticks of a tenth of a microsecond, offsets and the schema's namespaces, as that version wrote them.
  WriteFile(PersistentFolder() / "Cache/Cache.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<DownloadItemCacheInfoXmlList xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <CacheList url="u" tag="t" lastModifiedUtc="2020-01-01T10:00:00Z" lastAccessTimeUtc="2024-01-01T00:00:01.1234567Z"
   creationTimeUtc="2024-01-01T00:00:00.1234567Z" ETag="&quot;e&quot;" fileSize="1" filePath="a.dat" cacheFolder="Cache" />
  <CacheList url="v" tag="t" lastModifiedUtc="0001-01-01T00:00:00" lastAccessTimeUtc="2024-01-01T01:00:00+02:00"
   creationTimeUtc="2024-01-01T00:00:00" fileSize="1" filePath="b.dat" cacheFolder="Cache" />
</DownloadItemCacheInfoXmlList>)");
  // The dates in this index are long past, so the check by days is switched off as the cache is
  // created, before it can remove the entries.
  const auto cache = SceneObject::Create("Cache")->Add<DownloadCacheFactory>(
      [](DownloadCacheFactory& created) { created.checkDays = false; });
  // Leaves room for one entry, so cleaning has to give up the one accessed longest ago.
  cache->maxCacheEntryCount = 1;
  cache->CleanDataBase();
  // Two hours east of Greenwich, the second was accessed first.
  EXPECT_FALSE(cache->HasCacheEntry("v", "t"));
  // A lookup that misses would return a new, empty entry, so the tag, date and text below are what
  // prove that the old one was kept.
  const auto kept = cache->GetCacheEntry("u", "t");
  EXPECT_EQ(kept->mETag, "\"e\"");
  EXPECT_EQ(FormatIsoDate(kept->LastModifiedUtc), "2020-01-01T10:00:00Z");
  EXPECT_EQ(kept->DataAsText(), "a");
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
  // Waits for the file rather than for the item, which catches the moment between storing the file
  // and finishing.
  ASSERT_TRUE(app.StepUntil([&] { return entry->IsCacheExits(); }));
  // Opens the same folder in that moment. Going by an index on disk that is not yet up to date, it
  // could miss the entry and take the file for a stray one.
  const auto second = SceneObject::Create("Second")->Add<DownloadCacheFactory>();
  EXPECT_TRUE(second->HasCacheEntry(server.Url("/file"), "tag"));
  EXPECT_EQ(second->GetCacheEntry(server.Url("/file"), "tag")->DataAsText(), "one");
  // The first cache still has to finish its own work undisturbed by the second.
  EXPECT_TRUE(app.StepUntil([&] { return item->IsDone(); }));
  EXPECT_TRUE(item->IsSuccess());
}

TEST(CacheIndexTest, ATagIsSizedAndDeletedApartFromWhatIsSpared) {
  TestApp app;
  auto cache = SceneObject::Create("Cache")->Add<DownloadCacheFactory>();
  // The same address appears under two tags, and "one" and "One" differ only in case; each
  // combination is an entry of its own.
  for (const auto& [url, tag] : {std::pair("a", "one"), {"a", "two"}, {"b", "one"}, {"c", "One"}}) {
    cache->GetCacheEntry(url, tag)->WriteCache("12345");
  }
  // Tags come in the order of their first appearance, not sorted.
  EXPECT_THAT(cache->GetTagsList(), ElementsAre("one", "two", "One"));
  EXPECT_EQ(cache->CacheEntriesSizeForTag("one"), 10);
  // Held across the deletion on purpose: the entry object stays usable, but its text is empty once
  // its file is gone.
  const auto doomed = cache->GetCacheEntry("a", "one");
  EXPECT_EQ(doomed->DataAsText(), "12345");
  EXPECT_TRUE(cache->DeleteCacheEntriesForTag("one", {"b"}));
  EXPECT_EQ(doomed->DataAsText(), "");
  // A tag without entries is reported as false, unlike a tag whose entries are all spared.
  EXPECT_FALSE(cache->DeleteCacheEntriesForTag("three"));

  app.Restart();
  cache = SceneObject::Create("Cache")->Add<DownloadCacheFactory>();
  // Three of the four entries are left at 5 bytes each, and the deletion has survived the restart.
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
  // Sharing a name would let the second write replace the first answer, and one user would then be
  // given the other's.
  EXPECT_NE(cache->GetCacheEntry(ada)->mFilePath, cache->GetCacheEntry(bob)->mFilePath);
  cache->SaveDataBase();

  app.Restart();
  cache = open();
  EXPECT_EQ(cache->GetCacheEntryDataAsText(ada), "for ada");
  EXPECT_EQ(cache->GetCacheEntryDataAsText(bob), "for bob");
}

TEST(CacheIndexTest, AnAnswerIsDeletedThroughAnyEqualKey) {
  TestApp app;
  const auto cache = SceneObject::Create("Cache")->Add<WebServiceCacheFactory>();
  const WebServiceItemUrl stored{"https://example.org/login", {{"login", "ada"}, {"pwd", "x"}}};
  const auto entry = cache->GetCacheEntry(stored);
  entry->WriteCache("welcome");
  // The path is taken while the entry exists, to look for the file after the deletion.
  const Path file = entry->FullPath();
  // Parameters are compared without regard to their order, so this key equals the stored one.
  EXPECT_TRUE(cache->DeleteCacheEntry({"https://example.org/login", {{"pwd", "x"}, {"login", "ada"}}}));
  EXPECT_FALSE(FileExists(file));
  EXPECT_FALSE(cache->HasCacheEntry(stored));
  EXPECT_FALSE(cache->DeleteCacheEntry(stored));
}

TEST(CacheIndexTest, AQueryCarriesEachValueWhole) {
  // Separators inside a value are escaped and a space becomes %20, so a&b=c d remains one value
  // instead of splitting into two fields. The question mark is written even when no parameters
  // follow.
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
  // The index holds clear values here, and a key with the same fields in another order still finds
  // its answer.
  EXPECT_EQ(cache->GetCacheEntryDataAsText({"u", {{"pwd", "hunter2"}, {"login", "ada"}}}), "welcome");
  // All the parameters have to agree; a key with just some of them is a different one.
  EXPECT_FALSE(cache->HasCacheEntry({"u", {{"login", "ada"}}}));
  // Saving is what replaces the clear values, so the file is read only after it.
  cache->SaveDataBase();
  EXPECT_THAT(ReadFile(cache->DataBasePath()), Not(testing::HasSubstr("hunter2")));
  // Nor a fast digest of it, which a dictionary would undo.
  EXPECT_THAT(ReadFile(cache->DataBasePath()),
              Not(testing::HasSubstr(ToHex(Digest(HashAlgorithm::Sha256, "hunter2")))));
}

TEST(CacheIndexTest, TwoCopiesOnOneFolderKeepEachOthersFilesAndEntries) {
  TestApp app;
  auto cache = SceneObject::Create("Cache")->Add<DownloadCacheFactory>();
  cache->GetCacheEntry("theirs", "t")->WriteCache("abc");
  cache->SaveDataBase();
  const Path index = cache->DataBasePath();
  // Keeps the index text as the other copy would write it, to be put back later in the test.
  const std::string theirIndex = ReadFile(index);
  const Path theirFile = cache->GetCacheEntryFilePath("theirs", "t");
  const Path previous = cache->PreviousDataBasePath();
  // Once the app has quit, both the index and the previous one are removed, as either could bring
  // the entry back. What remains is a data file that nothing on disk accounts for.
  app.Quit();
  RemoveFile(index);
  RemoveFile(previous);

  app.Restart();
  // Has to be running before the cache opens; otherwise opening or cleaning could remove the file
  // without an owner.
  std::optional<AnotherCopy> other(app.Home());
  cache = SceneObject::Create("Cache")->Add<DownloadCacheFactory>();
  EXPECT_FALSE(cache->HasCacheEntry("theirs", "t"));
  // What the other copy is receiving, or has written and not yet indexed, stays while it runs.
  const Path receiving = cache->NewPartialFilePath();
  WriteFile(receiving, "half");
  cache->GetCacheEntry("ours", "t")->WriteCache("12345");
  cache->CleanAndSave();
  EXPECT_TRUE(FileExists(theirFile) && FileExists(receiving));

  // It saves its index, which knows nothing of this copy's entry; the next save here keeps both.
  WriteFile(index, theirIndex);
  // Saving merges with what is on disk: the entry from the other copy's index is taken over and
  // this copy's own is added, instead of one replacing the other.
  cache->SaveDataBase();
  EXPECT_THAT(ReadFile(index),
              testing::AllOf(testing::HasSubstr("url=\"ours\""), testing::HasSubstr("url=\"theirs\"")));
  // From here on no other copy protects the file; it stays because the merged index now names it.
  other.reset();
  cache->CleanAndSave();
  EXPECT_TRUE(FileExists(theirFile));

  app.Restart();
  cache = SceneObject::Create("Cache")->Add<DownloadCacheFactory>();
  EXPECT_EQ(cache->GetCacheEntryDataAsText("theirs", "t"), "abc");
  EXPECT_EQ(cache->GetCacheEntryDataAsText("ours", "t"), "12345");
  // No copy is left that could still be receiving it, so the half-written file is gone, while both
  // complete entries have been kept.
  EXPECT_FALSE(FileExists(receiving));
}

}  // namespace
}  // namespace veltora
