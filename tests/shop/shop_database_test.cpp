/*
 * Checks the article database on its own and then the manager that loads, shares and saves it. The
 * database tests read JSON from a string and look up kits, previews and articles. The manager
 * tests put a file in the data folder, load scenes holding shop codes, and step the app until the
 * database has arrived. They fix when a load is started, when it is tried again, and that a file
 * which could not be read is not written over.
 */
#include <chrono>

#include "engine/scene/scenes.h"
#include "engine/system/files.h"
#include "engine/text/strings.h"
#include "shop/database/shop_manager.h"
#include "support/plain_disk.h"
#include "support/scratch_folder.h"
#include "support/test_app.h"

namespace veltora {
namespace {

// KIT-1 gives one count as a number and one as text, as both must be readable. SEAL has neither
// previews nor kit contents, for the lookups that find none.
constexpr std::string_view kDatabase = R"({"items": {
  "GM-40": {"description": {"en": "Gear motor", "fr": "Motoréducteur"}, "previews": ["/Previews/GM-40.jpg"]},
  "KIT-1": {"description": {}, "bundled": {"SEAL": 2, "BOLT": "8"}},
  "KIT-2": {"description": {}, "bundled": {"SEAL": "1"}},
  "SEAL": {"description": {"en": "Shaft seal"}}}})";

TEST(ShopDatabase, FindsKitsPreviewsAndWritesEveryValueAsText) {
  ShopDatabase database;
  ASSERT_TRUE(database.Deserialize(kDatabase));
  EXPECT_EQ(database.FindBundledItemsWith("SEAL"), (std::vector<std::string>{"KIT-1", "KIT-2"}));
  // A known list of items without a match gives an empty vector; a database with no items at all
  // gives nullopt, as checked further down.
  EXPECT_EQ(database.FindBundledItemsWith("GM-40"), std::vector<std::string>{});
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
  EXPECT_EQ(database.GetBundledItemsFor("KIT-1").value().at(1).AsInt(), 8);
  EXPECT_FALSE(database.GetBundledItemsFor("SEAL"));
  // This path is listed already and is not added twice, so the two calls leave 1 + 1 = 2 previews.
  database.AddPreviewsFor("GM-40", "/Previews/GM-40.jpg");
  database.AddPreviewsFor("GM-40", "/Previews/GM-40b.jpg");
  EXPECT_THAT(database.GetPreviewsFor("GM-40"), testing::Optional(testing::SizeIs(2)));
  // Adding a preview to an unknown code must not make an article for it.
  database.AddPreviewsFor("NONE", "/x.jpg");
  EXPECT_FALSE(database.HasItem("NONE"));

  testing::internal::CaptureStdout();
  // The last argument decides whether an existing article may be replaced. Without it the call
  // returns false and prints to standard output, not to the app's log.
  EXPECT_FALSE(database.AddItem("GM-40", {{"en", "Other"}}, {}, false));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Error code GM-40 already exits in database]\n");
  EXPECT_TRUE(database.AddItem("GM-40", {{"en", "Other"}}, {{"SEAL", 2}}, true));
  EXPECT_FALSE(database.GetPreviewsFor("GM-40"));  // Replaced whole.
  EXPECT_NE(database.Serialize().find("\"SEAL\": \"2\""), std::string::npos) << database.Serialize();
  // SEAL was read as the number 2 and is written as the text "2".
  EXPECT_EQ(Json::Parse(database.Serialize())["items"]["KIT-1"]["bundled"]["SEAL"], Json("2"));

  EXPECT_FALSE(database.Deserialize("]"));
  EXPECT_EQ(database.data, Json::Object());
  EXPECT_EQ(database.FindBundledItemsWith("SEAL"), std::nullopt);
}

TEST(ShopDatabase, ArticlesAreWrittenThreeSpacesDeepAndADatabaseWithoutItemsHasNone) {
  ShopDatabase database;
  ASSERT_TRUE(database.Deserialize("{}"));
  EXPECT_FALSE(database.HasItem("KIT"));
  EXPECT_EQ(database.FindBundledItemsWith("SEAL"), std::nullopt);
  EXPECT_EQ(database.GetPreviewsFor("KIT"), std::nullopt);
  // With no list of items there is nothing to clear; the call must leave the database usable for
  // the add that follows.
  database.ClearPreviewsFor("KIT");
  EXPECT_TRUE(database.AddItem("SEAL", {}, {}, false));  // makes the list of items
  EXPECT_TRUE(database.AddItem("KIT", {{"en", "Kit"}}, {{"SEAL", 2}}, false));
  EXPECT_EQ(database.GetItem("SEAL").Write(), R"({"description":{}})");  // no kit contents: no "bundled"

  const std::string written = database.Serialize();
  std::vector<std::size_t> depths;
  // One depth a line: SEAL takes 6, 9, 6, since its empty description stays on one line. KIT takes
  // 6, then 9, 12, 9 for its description and again for its contents, then 6.
  for (const std::string& line : Split(written, "\n")) depths.push_back(line.find_first_not_of(' '));
  EXPECT_EQ(depths, (std::vector<std::size_t>{0, 3, 6, 9, 6, 6, 9, 12, 9, 9, 12, 9, 6, 3, 0})) << written;

  // A count that is no number counts none.
  ASSERT_TRUE(database.Deserialize(R"({"items": {"KIT": {"bundled": {"SEAL": "two", "BOLT": 3}}}})"));
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
  const std::vector<Json> counts = database.GetBundledItemsFor("KIT").value();
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_EQ(counts[0].AsInt(), 0);
  EXPECT_EQ(counts[1].AsInt(), 3);
}

TEST(ShopDatabase, AConfiguredCodeFallsBackToTheLongestKnownPartBeforeADashOrSlash) {
  ShopDatabase database;
  ASSERT_TRUE(database.Deserialize(kDatabase));
  for (const auto& [code, known] : std::vector<std::pair<std::string, bool>>{{"GM-40", true},
                                                                             {"GM-40-6024/BR", true},
                                                                             {"GM-40/BR/EN", true},
                                                                             {"GM-400", false},  // another article
                                                                             {"GM", false},
                                                                             {"-40", false},
                                                                             {"", false}}) {
    // "GM-40-6024/BR" loses "/BR", then "-6024", and finds GM-40. "GM-400" has no dash or slash
    // before its last 0, so it finds nothing, and a missing article reads as empty text.
    EXPECT_EQ(database.GetItemOrBase(code)["description"]["en"].AsString(), known ? "Gear motor" : "") << code;
  }
}

TEST(ShopManager, TheFirstShopCodeLoadsTheDatabaseOnceForTheWholeRun) {
  TestApp app;
  app.Write("data/Database/BrenmarDb.json", kDatabase);
  app.Load(R"([{"name": "A", "components": {"ShopCode": {"m_Code": "GM-40"}}},
               {"name": "B", "components": {"ShopCode": {"Code": "SEAL"}}}])");
  EXPECT_EQ(app.Find<ShopCode>("B")->Code(), "SEAL");
  EXPECT_TRUE(app.StepUntil(ShopManager::IsInit));
  // Two codes are in the scene, but the load is logged once.
  EXPECT_EQ(app.log.Count("[ShopManager InitCoroutine] file://"), 1);
  ASSERT_NE(ShopManager::Database(), nullptr);
  EXPECT_TRUE(ShopManager::Database()->HasItem("KIT-2"));

  ShopBasket& basket = ShopManager::GetBasket();
  // Asking without a name gives the "default" basket; another name gives a basket of its own.
  EXPECT_EQ(&basket, &ShopManager::GetBasket("default"));
  EXPECT_NE(&basket, &ShopManager::GetBasket("spares"));
  basket.AddItem("GM-40", 1, "");
  app.Load(R"([{"name": "C", "components": {"ShopCode": {}}}])");
  // A few steps give a second load the chance to show itself in the log, which must still count
  // one.
  app.Step(3);
  EXPECT_EQ(app.log.Count("[ShopManager InitCoroutine]"), 1);
  EXPECT_TRUE(ShopManager::GetBasket().HasItem("GM-40"));
}

TEST(ShopManager, SavesWhatItOpenedButNeverOverAFileItCouldNotRead) {
  TestApp app;
  app.Write("data/Database/BrenmarDb.json", "{damaged");
  app.Load("[]");
  ShopManager::OpenDatabase();
  // Opening a damaged file does not throw; saving does, so the unreadable text stays on disk for
  // someone to repair.
  EXPECT_THROW(ShopManager::SaveDatabase(), Error);
  EXPECT_EQ(ReadFile(ShopManager::DatabaseFullPath()), "{damaged");

  WriteFile(ShopManager::DatabaseFullPath(), std::string(kDatabase));
  // A later successful opening lifts the refusal to save.
  ShopManager::OpenDatabase();
  ASSERT_TRUE(ShopManager::Database()->AddItem("NEW", {{"fr", "Nouveau"}}, {}, false));
  ShopManager::SaveDatabase();
  EXPECT_EQ(Json::Parse(ReadFile(ShopManager::DatabaseFullPath()))["items"]["NEW"]["description"]["fr"],
            Json("Nouveau"));
}

TEST(ShopManager, SavesIntoTheContentsOwnFileWhereTheDataFolderHoldsCopies) {
  TestApp app;
  const PlainDisk stick(app.Home() / "temporary");
  const ScratchFolder layer;
  WriteFile(layer / "data/fonts/Extra.ttf", "x");
  app.Write("data/Database/BrenmarDb.json", kDatabase);
  app.Open(layer.Root().string());
  app.Load("[]");
  // Without a refusal the data folder would be made of links, and saving through it would prove
  // nothing about copies.
  ASSERT_GT(stick.Refused(), 0);
  ShopManager::OpenDatabase();
  ASSERT_TRUE(ShopManager::Database()->AddItem("NEW", {{"fr", "Nouveau"}}, {}, false));
  ShopManager::SaveDatabase();
  // Read from the content's own folder, because a change that reached only the copy would look
  // right through the data folder.
  EXPECT_EQ(
      Json::Parse(ReadFile(app.Home() / "content/data/Database/BrenmarDb.json"))["items"]["NEW"]["description"]["fr"],
      Json("Nouveau"));
  ShopManager::OpenDatabase();
  EXPECT_TRUE(ShopManager::Database()->HasItem("NEW"));
}

TEST(ShopManager, ALoadStoppedMidwayLetsTheNextShopCodeTryAgain) {
  TestApp app;
  app.Write("data/Database/BrenmarDb.json", kDatabase);
  app.Load(R"([{"name": "A", "components": {"ShopCode": {}}}])");
  app.Find("A")->SetActive(false);
  app.Load(R"([{"name": "B", "components": {"ShopCode": {}}}])");
  // What counts is that the database arrives, not which of the two codes brings it.
  EXPECT_TRUE(app.StepUntil(ShopManager::IsInit));
}

TEST(ShopManager, TheFirstShopCodeHiddenOrGoneBeforeTheFileArrivesStillLeavesTheShopItsDatabase) {
  for (const bool destroyed : {false, true}) {
    TestApp app;
    app.Write("data/Database/BrenmarDb.json", kDatabase);
    // Every other code of the scene is made with the first, so none of them would start a load of its own.
    app.Load(R"([{"name": "Panel", "components": {"ShopCode": {"m_Code": "KIT-2"}}},
                 {"name": "Part", "components": {"ShopCode": {"m_Code": "SEAL"}}}])");
    if (destroyed) {
      app.Find("Panel")->Destroy();
    } else {
      app.Find("Panel")->SetActive(false);
    }
    EXPECT_TRUE(app.StepUntil(ShopManager::IsInit)) << destroyed;
    // The load is logged once, so hiding or destroying the first code does not lead to another.
    EXPECT_EQ(app.log.Count("[ShopManager InitCoroutine]"), 1);
  }
}

TEST(ShopManager, AnEmptyFileLeavesNoDatabaseAndOneOfNoJsonAnEmptyOneForTheWholeRun) {
  for (const bool empty : {true, false}) {
    TestApp app;
    app.Write("data/Database/BrenmarDb.json", empty ? "" : "{damaged");
    app.Load(R"([{"name": "A", "components": {"ShopCode": {}}}])");
    // An empty file says nothing when it has been read: give it time.
    const auto later = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    EXPECT_TRUE(
        app.StepUntil([&] { return std::chrono::steady_clock::now() > later && (empty || ShopManager::IsInit()); }));
    const std::string errors = app.log.TakeErrors();
    EXPECT_EQ(errors.empty(), empty) << errors;
    // The brace is column 1, so the first character that does not fit, the "d", is at column 2.
    if (!empty) EXPECT_THAT(errors, testing::HasSubstr("BrenmarDb.json do not read, at line 1, column 2"));
    EXPECT_EQ(ShopManager::IsInit(), !empty);
    ASSERT_EQ(ShopManager::Database() != nullptr, !empty);
    if (!empty) EXPECT_EQ(ShopManager::Database()->data, Json::Object());
    // The file is good from here on, so whether SEAL is found tells if it was read again.
    app.Write("data/Database/BrenmarDb.json", kDatabase);
    app.Find<ShopCode>("A")->ForceInit();
    if (empty) EXPECT_TRUE(app.StepUntil(ShopManager::IsInit));
    app.Step(5);
    // Only a run without a database at all reads the file again.
    EXPECT_EQ(ShopManager::Database() && ShopManager::Database()->HasItem("SEAL"), empty) << empty;
    // The empty file is read twice, at the start and when forced. The damaged one already left a
    // database, so forcing starts nothing.
    EXPECT_EQ(app.log.Count("[ShopManager InitCoroutine]"), empty ? 2 : 1);
  }
}

TEST(ShopManager, AMissingFileIsReportedAndOnlyForcingTriesAgain) {
  TestApp app;
  app.Load(R"([{"name": "A", "components": {"ShopCode": {}}}])");
  std::string errors;
  // Taking the errors empties the log, so they are gathered over the steps; otherwise the checks
  // below would miss the earlier ones.
  EXPECT_TRUE(app.StepUntil(
      [&] { return (errors += app.log.TakeErrors()).find("Database/BrenmarDb.json") != std::string::npos; }));
  app.Step(5);
  errors += app.log.TakeErrors();
  EXPECT_EQ(errors.find("file://"), std::string::npos) << errors;
  EXPECT_FALSE(ShopManager::IsInit());
  EXPECT_EQ(ShopManager::Database(), nullptr);

  app.Write("data/Database/BrenmarDb.json", kDatabase);
  app.Load(R"([{"name": "B", "components": {"ShopCode": {}}}])");
  app.Step(5);
  // A new code does not retry after a failed load, even with the file now in place.
  EXPECT_FALSE(ShopManager::IsInit());
  app.Find<ShopCode>("B")->ForceInit();
  EXPECT_TRUE(app.StepUntil(ShopManager::IsInit));
}

}  // namespace
}  // namespace veltora
