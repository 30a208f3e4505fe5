/*
 * Runs the authoring tools over a small motor scene: articles are made from the terms of its
 * parts, kits from the nodes under "Kits", shop codes are put on the objects, and preview pictures
 * are rendered. Extraction has to come first, since previews are listed on articles that exist.
 * The fixture writes the terms, loads the scene and hands each test the same tool, whose settings
 * a test may change. Results are checked in the database, in the log and in the files on disk. A
 * second, reduced tool is held against the first, and the last test repeats the work over a
 * layered data folder.
 */
#include "shop/authoring/shop_tools.h"

#include <gmock/gmock.h>

#include <optional>

#include "engine/scene/scene_object.h"
#include "engine/system/files.h"
#include "engine/system/folders.h"
#include "shop/database/shop_manager.h"
#include "support/plain_disk.h"
#include "support/scratch_folder.h"
#include "support/test_app.h"

namespace veltora {
namespace {

// Each term holds one text a language, in the order of the languages. The code stands after the
// bold tag, the name on the next line; PART/Broken has neither, to see how a tool takes it.
constexpr char kTerms[] = R"({"type": "TermSource", "languages": [["English", "en"], ["Français", "fr"]],
  "terms": {"PART/Valve": ["<b>Code:</b> AB-12\nValve 2x", "<b>Code:</b> AB-12\nVanne 2x"],
            "PART/Seal": ["<b>Code:</b> SE-1\nSeal", "<b>Code:</b> SE-1\nJoint"],
            "PART/Broken": ["no pieces here"]}})";

/// Three valves and a seal under "Motor"; the kit "Tbtn_KIT-1" highlights the whole motor.
constexpr char kScene[] = R"([
  {"name": "Motor", "children": [
    {"name": "Valve", "children": [{"name": "Valve_1"}]}, {"name": "Valve#2"}, {"name": "Seal"}, {"name": "Broken"}]},
  {"name": "Points", "components": {"BrenmarPoiHelperBehaviour": {"mItems": [
    {"target": "/Motor", "useRecursive": true, "valueModifier": {"prefix": "PART/",
     "replaceBy": [{"check": "endWith", "mOld": "_1", "mNew": ""}, {"check": "endWith", "mOld": "#2", "mNew": ""}]}}]}}},
  {"name": "Kits", "children": [
    {"name": "Tbtn_KIT-1", "components": {"VeltoraHighLightBehaviour": {"targets": ["/Motor"]}}},
    {"name": "Tbtn_old###KIT-2"}]},
  {"name": "Tools", "components": {"TestShoppingList": {"spareKitExtractNode": "/Kits",
    "prewiewsAngleAndFov": [[20, 30, 0, 30], [0, 180, 0, 30]]}}}])";

class ShopTools : public testing::Test {
 protected:
  ShopTools() {
    app.Write("resources/terms.asset.json", kTerms);
    app.Load(kScene);
    app.Step();
    tools = app.Find<TestShoppingList>("Tools");
  }
  // Reads the file, not the database in memory, so a test sees what was really saved.
  std::string Saved() { return ReadFile(tools->DatabaseFullPath()); }

  // Declared before the reference to the tool, so the app is destroyed after it.
  TestApp app;
  Ref<TestShoppingList> tools;
};

TEST_F(ShopTools, ArticlesForPartsAndKitsFromTheirTerms) {
  testing::internal::CaptureStdout();
  // Term keys come from the object names: "Valve_1" loses "_1", "Valve#2" loses "#2", and the
  // prefix makes both PART/Valve, as it does for "Valve". All three therefore get the code AB-12.
  tools->ExtractItemsFromScene();
  // Three valves share one code: the second and third find its article made.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[Error code AB-12 already exits in database]\n[Error code AB-12 already exits in database]\n");
  // The unreadable term is reported and passed over; the other parts are still extracted.
  EXPECT_NE(app.log.TakeErrors().find("[Processing] Term key => PART/Broken"), std::string::npos);
  EXPECT_TRUE(app.log.Contains("[Processing] => Points"));
  EXPECT_TRUE(app.log.Contains("[Processing] => Motor|Valve|Valve_1 --> AB-12 >>> en: Valve # fr: Vanne"));
  const std::string first = Saved();
  testing::internal::CaptureStdout();
  tools->ExtractItemsFromScene();
  // The second run finds every part's article there already: one line for each part.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[Error code AB-12 already exits in database]\n[Error code AB-12 already exits in database]\n"
            "[Error code AB-12 already exits in database]\n[Error code SE-1 already exits in database]\n");
  app.log.TakeErrors();
  // Running again over the same scene leaves the file the same to the byte.
  EXPECT_EQ(Saved(), first);
  const ShopDatabase& database = tools->Database();
  // The amount at the end of the term, "2x", is not part of the description.
  EXPECT_EQ(database.GetItem("AB-12")["description"]["en"].AsString(), "Valve");
  EXPECT_EQ(database.GetItem("AB-12")["description"]["fr"].AsString(), "Vanne");

  tools->ExtractSparekitFromScene();
  app.log.TakeErrors();
  EXPECT_TRUE(app.log.Contains("Extracting : Tbtn_old###KIT-2"));
  // The kit's target is the whole motor, so its contents are counted from the parts below it:
  // three valves and one seal.
  EXPECT_EQ(tools->Database().GetItem("KIT-1")["bundled"]["AB-12"].AsString(), "3");
  EXPECT_EQ(tools->Database().GetItem("KIT-1")["bundled"]["SE-1"].AsString(), "1");
  // The code is what follows "###" in the name. No term names this kit, so its description is made
  // from the code.
  EXPECT_EQ(tools->Database().GetItem("KIT-2")["description"]["fr"].AsString(), "Spare kit KIT-2");
  EXPECT_TRUE(tools->Database().HasItem("AB-12"));  // Kept from the file.

  tools->AddShopCode2GO();
  app.log.TakeErrors();
  EXPECT_EQ(app.Find("Motor/Valve/Valve_1")->Get<ShopCode>()->Code(), "AB-12");
  EXPECT_EQ(app.Find("Kits/Tbtn_old###KIT-2")->Get<ShopCode>()->Code(), "KIT-2");
  EXPECT_EQ(TestShoppingList::PrintHierarchie(app.Find("Motor/Valve/Valve_1")), "Motor|Valve|Valve_1");
}

TEST_F(ShopTools, CodesAlreadyOnThePartsAreCountedAndKeptUnlessTheyMayBeReplaced) {
  tools->AddShopCode2GO();
  app.log.TakeErrors();
  // Three valves, one seal and two kits make 6; the broken part has no code to be given.
  EXPECT_TRUE(app.log.Contains("[AddShopCode2GO] Added 6, found 0 => Total 6"));
  app.Find("Motor/Seal")->Get<ShopCode>()->SetCode("OLD");
  app.Find("Kits/Tbtn_old###KIT-2")->Get<ShopCode>()->SetCode("OLD");
  tools->AddShopCode2GO();
  app.log.TakeErrors();
  // Codes that differ count as found too. They are reported and left alone while overwriteCode is
  // off.
  EXPECT_TRUE(app.log.Contains("[AddShopCode2GO] Added 0, found 6 => Total 6"));
  EXPECT_TRUE(app.log.Contains("There is already a different shop code in Seal"));
  EXPECT_TRUE(app.log.Contains("There is already a different shop code in sparekit Tbtn_old###KIT-2"));
  EXPECT_EQ(app.Find("Motor/Seal")->Get<ShopCode>()->Code(), "OLD");
  tools->overwriteCode = true;
  tools->AddShopCode2GO();
  app.log.TakeErrors();
  EXPECT_EQ(app.Find("Motor/Seal")->Get<ShopCode>()->Code(), "SE-1");
  EXPECT_EQ(app.Find("Kits/Tbtn_old###KIT-2")->Get<ShopCode>()->Code(), "KIT-2");
}

TEST_F(ShopTools, PreviewsTakeTheNextFreeIndexAndStayInTheirFolder) {
  app.Load(R"([{"name": "Box", "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {}}}])");
  const Ref<SceneObject> box = app.Find("Box");
  const std::string folder = DataFolder().string() + "/Database/Previews/AB-12/";
  WriteFile(folder + "Preview_AB-12_0.jpg", "x");
  WriteFile(folder + "Preview_AB-12_1.jpg", "x");
  // Indexes 0 and 1 are taken, so the first free one is 2, and the next call gets 3.
  EXPECT_EQ(tools->CreatePreview(box, "AB-12", 30, Quat(1, 0, 0, 0), 64, 64, false, 0),
            "/Previews/AB-12/Preview_AB-12_2.jpg");
  EXPECT_EQ(tools->CreatePreview(box, "AB-12", 30, Quat(1, 0, 0, 0), 64, 64, false, 0),
            "/Previews/AB-12/Preview_AB-12_3.jpg");
  // A JPEG begins with the bytes FF D8, so this is a rendered picture and not just a file of the
  // right name.
  EXPECT_TRUE(ReadFile(folder + "Preview_AB-12_3.jpg").starts_with("\xFF\xD8"));
  // With true the code's old previews are removed first, so counting starts at 0 again and the
  // file with index 1 is gone.
  EXPECT_EQ(tools->CreatePreview(box, "AB-12", 30, Quat(1, 0, 0, 0), 64, 64, true, 0),
            "/Previews/AB-12/Preview_AB-12_0.jpg");
  EXPECT_FALSE(FileExists(folder + "Preview_AB-12_1.jpg"));
  // An empty code, a dot or a path separator would make the folder to clear another than the
  // code's own. The call must throw before it removes anything, which the check after the loop
  // confirms.
  for (const char* code : {"", ".", "..", "../Database", "a\\b"}) {
    EXPECT_THROW(tools->CreatePreview(box, code, 30, Quat(1, 0, 0, 0), 64, 64, true, 0), std::runtime_error) << code;
  }
  EXPECT_TRUE(FileExists(folder + "Preview_AB-12_0.jpg"));

  tools->previewName = "[{code}]/Preview";  // one file for every index: rendered again in place
  WriteFile(folder + "Preview.jpg", "x");
  // Without an index each try gives the same name, which is already taken; the call must still
  // return and write over it.
  EXPECT_EQ(tools->CreatePreview(box, "AB-12", 30, Quat(1, 0, 0, 0), 64, 64, false, 0), "/Previews/AB-12/Preview.jpg");
  EXPECT_TRUE(ReadFile(folder + "Preview.jpg").starts_with("\xFF\xD8"));

  // A name that puts every code in one folder: clearing one code's previews leaves the others'.
  const std::string shared = DataFolder().string() + "/Database/Previews/";
  WriteFile(shared + "Preview_CD-34_0.jpg", "x");
  WriteFile(shared + "Preview_AB-12_0.jpg", "x");
  // The first name puts the pictures straight into the previews folder, the second climbs one
  // level higher. In both cases the folder is not the code's alone, so it must not be cleared as a
  // whole.
  for (const char* name : {"Preview_[{code}]_[{index}]", "../Preview_[{code}]_[{index}]"}) {
    tools->previewName = name;
    tools->CreatePreview(box, "AB-12", 30, Quat(1, 0, 0, 0), 64, 64, true, 0);
    EXPECT_TRUE(FileExists(shared + "Preview_CD-34_0.jpg")) << name;
    EXPECT_TRUE(FileExists(folder + "Preview.jpg")) << name;
  }
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("share their folder with other codes"));
}

TEST_F(ShopTools, PreviewsAreRenderedForArticlesWithoutAndRepairedWhereMissing) {
  tools->ExtractItemsFromScene();
  app.log.TakeErrors();
  const std::string previews = DataFolder().string() + "/Database/Previews/";
  // Neither path has a file behind it. The first follows the naming pattern with index 4; the
  // second has no index that could be read from it.
  tools->Database().AddPreviewsFor("SE-1", "/Previews/SE-1/Preview_SE-1_4.jpg");
  tools->Database().AddPreviewsFor("SE-1", "/Previews/seal.png");
  tools->SaveDatabase();

  tools->CreateAllPreviewFromScene();  // The seal lists previews already: only the valve gets its two.
  app.log.TakeErrors();
  EXPECT_THAT(tools->Database().GetPreviewsFor("AB-12"), testing::Optional(testing::SizeIs(2)));
  // The tool has two views set up, so the valve gets indexes 0 and 1.
  EXPECT_TRUE(FileExists(previews + "AB-12/Preview_AB-12_1.jpg"));
  EXPECT_THAT(tools->Database().GetPreviewsFor("SE-1"), testing::Optional(testing::SizeIs(2)));
  // Listing a preview is enough to be skipped here, even if its file is missing; finding those is
  // left to the check below.
  EXPECT_FALSE(FileExists(previews + "SE-1"));

  // The picture with index 4 can be rendered again under its own name. "seal.png" does not fit the
  // pattern and is just reported.
  tools->CheckAndCreateMissingPreviewFromScene();
  const std::string errors = app.log.TakeErrors();
  EXPECT_NE(errors.find("Missing reg for : /Previews/seal.png"), std::string::npos);
  EXPECT_NE(errors.find("Missing preview for : Seal # SE-1 # 4 ==> /Previews/SE-1/Preview_SE-1_4.jpg"),
            std::string::npos);
  EXPECT_TRUE(FileExists(previews + "SE-1/Preview_SE-1_4.jpg"));
  EXPECT_TRUE(FileExists(previews + "SE-1/Preview_SE-1_5.jpg"));  // One a view.
  // Two files were rendered, but the list is as long as before.
  EXPECT_THAT(tools->Database().GetPreviewsFor("SE-1"), testing::Optional(testing::SizeIs(2)));
}

TEST_F(ShopTools, RemovingOldPreviewsStartsEachCodeAgainAndHiddenPartsAreShownOnlyWhileRendered) {
  // One view is left, so each rendering of a part makes one picture.
  tools->prewiewsAngleAndFov.resize(1);
  tools->ExtractItemsFromScene();
  tools->CreateAllPreviewFromScene();
  tools->CreateAllPreviewFromScene();  // each article lists a preview already: nothing more
  app.log.TakeErrors();
  const std::string previews = DataFolder().string() + "/Database/Previews/";
  EXPECT_FALSE(FileExists(previews + "SE-1/Preview_SE-1_1.jpg"));
  // A leftover on disk that no article lists; clearing has to go by the files, not by the database
  // alone.
  WriteFile(previews + "SE-1/Preview_SE-1_7.jpg", "x");

  tools->removeOldPreviews = true;
  // Hiding the motor hides all its parts, which must be shown to be rendered and hidden again
  // afterwards.
  app.Find("Motor")->SetActive(false);
  tools->CreateAllPreviewFromScene();
  app.log.TakeErrors();
  EXPECT_FALSE(app.Find("Motor")->IsActiveSelf());
  EXPECT_FALSE(FileExists(previews + "SE-1/Preview_SE-1_7.jpg"));
  EXPECT_TRUE(ReadFile(previews + "SE-1/Preview_SE-1_0.jpg").starts_with("\xFF\xD8"));
  // Three valves share one code: each clears what the one before made, and the last one's picture stays.
  for (const char* code : {"AB-12", "SE-1"}) {
    const std::optional<std::vector<Json>> listed = tools->Database().GetPreviewsFor(code);
    ASSERT_TRUE(listed) << code;
    // Clearing empties the article's list along with its files; otherwise the valve would list one
    // path for each earlier rendering.
    ASSERT_EQ(listed->size(), 1u) << code;
    EXPECT_EQ(listed->front().AsString(), fmt::format("/Previews/{0}/Preview_{0}_0.jpg", code));
  }
}

TEST_F(ShopTools, TheReducedTwinStopsAtTheFirstUnreadableTermAndRendersEveryViewOfEveryPart) {
  app.Load(R"([{"name": "Helper", "components": {"BrenmarShopHelper": {"prewiewsAngleAndFov": [[20, 30, 0, 30]]}}}])");
  const Ref<BrenmarShopHelper> helper = app.Find<BrenmarShopHelper>("Helper");
  helper->spareKitExtractNode = app.Find("Kits");
  // The broken term throws here, where the other tool reports it and goes on. Nothing has been
  // saved by then, so no file is made.
  EXPECT_THROW(helper->ExtractItemsFromScene(), std::runtime_error);
  EXPECT_FALSE(FileExists(helper->DatabaseFullPath()));
  EXPECT_EQ(app.log.TakeErrors().find("[Processing]"), std::string::npos);

  app.Find("Motor/Broken")->Destroy();
  // The step lets the removal take effect before the scene is searched again.
  app.Step();
  helper->ExtractItemsFromScene();
  helper->ExtractSparekitFromScene();
  app.log.TakeErrors();
  EXPECT_EQ(helper->Database().GetItem("KIT-1")["bundled"]["AB-12"].AsString(), "3");
  EXPECT_TRUE(helper->Database().HasItem("old###KIT-2"));  // the name as it is, without "Tbtn_"
  EXPECT_FALSE(helper->Database().HasItem("KIT-2"));

  helper->CreateAllPreviewFromScene();
  helper->CreateAllPreviewFromScene();  // again, whatever the articles list already
  app.log.TakeErrors();
  // Three valves, one view and two runs make 3 * 1 * 2 = 6 pictures with indexes 0 to 5; the one
  // seal gets 2.
  EXPECT_THAT(helper->Database().GetPreviewsFor("AB-12"), testing::Optional(testing::SizeIs(6)));
  EXPECT_THAT(helper->Database().GetPreviewsFor("SE-1"), testing::Optional(testing::SizeIs(2)));
  EXPECT_TRUE(FileExists(DataFolder().string() + "/Database/Previews/AB-12/Preview_AB-12_5.jpg"));
}

TEST_F(ShopTools, ADatabaseThatCannotBeReadIsNeverSavedOver) {
  // The text breaks off in the middle, as after an interrupted write. The tool must throw before
  // it saves, or the articles still in it would be lost.
  WriteFile(tools->DatabaseFullPath(), "{\"items\": {\"AB-12\": ");
  EXPECT_THROW(tools->ExtractItemsFromScene(), std::runtime_error);
  EXPECT_EQ(ReadFile(tools->DatabaseFullPath()), "{\"items\": {\"AB-12\": ");
}

TEST(ShopToolsOverLayers, WriteWhereTheDatabaseReallyIs) {
  // The view is made of links, or of copies on a disk that has none.
  for (const bool links : {true, false}) {
    SCOPED_TRACE(links ? "links" : "copies");
    TestApp app;
    std::optional<PlainDisk> stick;
    // The disk without links has to be in place before the layers are opened, because that is when
    // the view is made.
    if (!links) stick.emplace(app.Home() / "temporary");
    const ScratchFolder fonts;
    WriteFile(fonts / "data/fonts/Extra.ttf", "x");
    app.Write("data/Database/BrenmarDb.json", R"({"items": {}})");
    app.Write("resources/terms.asset.json", kTerms);
    app.Open(fonts.Root().string());  // The data folder is now a view over both.
    app.Load(kScene);
    app.Load(R"([{"name": "Box", "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {}}}])");
    app.Step();
    const Ref<TestShoppingList> tools = app.Find<TestShoppingList>("Tools");
    // The content's own folder, looked at directly: a file written only to a copy would be found
    // through the view but not here.
    const Path authored = app.Home() / "content/data/Database";

    tools->ExtractItemsFromScene();
    app.log.TakeErrors();
    EXPECT_NE(ReadFile(authored / "BrenmarDb.json").find("AB-12"), std::string::npos);
    // Opened anew, so the article must come from the file and not from memory.
    tools->OpenDatabase();
    EXPECT_TRUE(tools->Database().HasItem("AB-12"));

    EXPECT_EQ(tools->CreatePreview(app.Find("Box"), "AB-12", 30, Quat(1, 0, 0, 0), 32, 32, false, 0),
              "/Previews/AB-12/Preview_AB-12_0.jpg");
    // The search for a free index must see the picture just written. If it looked in a place the
    // file never reached, it would give 0 again and write over the first.
    EXPECT_EQ(tools->CreatePreview(app.Find("Box"), "AB-12", 30, Quat(1, 0, 0, 0), 32, 32, false, 0),
              "/Previews/AB-12/Preview_AB-12_1.jpg");
    EXPECT_TRUE(FileExists(authored / "Previews/AB-12/Preview_AB-12_1.jpg"));
    // Confirms that links were really refused, so that this round did work on copies.
    if (stick) EXPECT_GT(stick->Refused(), 0);
  }
}

}  // namespace
}  // namespace veltora
