/*
 * Checks the product catalogue from its XML description to the cards on the screen, and a login
 * panel with a fixed list of accounts. The early tests build model objects or small scenes by
 * hand. Those on the shared fixture run the real controller against a local publisher: describe
 * the products, open, install, then often serve another description and open again. What is
 * installed is recorded on disk in the saved product list, the cached files and the cache's index,
 * so many tests upset one of these and check what the next opening makes of it. Network work takes
 * several frames, so tests step until a condition holds.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "engine/net/http.h"
#include "engine/system/folders.h"
#include "engine/system/preferences.h"
#include "engine/text/localization/localization.h"
#include "engine/text/strings.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/label.h"
#include "kit/security/crytography_tools.h"
#include "kit/serialization/xml_tools.h"
#include "shell/catalogue/model/catalogue_state.h"
#include "shell/catalogue/product_application.h"
#include "shell/catalogue/product_downloader.h"
#include "shell/catalogue/product_files.h"
#include "shell/catalogue/views/download_manager.h"
#include "shell/catalogue/views/product_dialog.h"
#include "shell/catalogue/views/product_display.h"
#include "shell/catalogue/views/product_item.h"
#include "shell/login/static_login.h"
#include "support/another_copy.h"
#include "support/full_disk.h"
#include "support/killed_run.h"
#include "support/sample_publisher.h"
#include "support/test_app.h"
#include "support/test_device.h"
#include "support/test_user.h"
#include "widgets/lists/ui_list_adapter.h"
#include "widgets/notifications/info_notification.h"

namespace veltora {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Sample input with the awkward cases in one place: an attribute the model does not know, an asset
// without a type, a title in French alone, two categories that are each other's parent, and a
// negative identifier.
constexpr std::string_view kDescription = R"(<Application>
  <Products id="7" parentId="1" name="pump" visible="true" version="3" unknown="ignored">
    <Assets path="manual.pdf" type="Document"/><Assets path="scenes/main" type="Bundle"/><Assets path="a.txt"/>
    <SceneName>Main</SceneName>
    <Titles><entries><VeltoraTextEntry><language>fr</language><text>Pompe &amp; é</text></VeltoraTextEntry></entries></Titles>
  </Products>
  <Categories id="1" parentId="12345"/><Categories id="12345" parentId="1"/><Categories id="-4"/>
</Application>)";

// Parses the text again at each call, so a test may change the objects it gets without affecting
// another.
VeltorProductApplication Description() {
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
  return XmlTools::DeserializeString<VeltorProductApplication>(kDescription).value();
}

TEST(CatalogueModel, NamesFilesByItemTypeAndPlatform) {
  TestApp app;
  const VeltorProductApplication description = Description();
  const CatalogueProduct pump = description.products.at(0);
  // The bundle's path has an empty folder name between its slashes, as in the Linux case below.
  // The asset without a type is listed as plain data, and the order here is the reverse of that in
  // the description.
  EXPECT_THAT(pump->GetAllAssetsPath(), ElementsAre("ID_0007/a.txt", "ID_0007//scenes/main", "ID_0007/manual.pdf"));
  // Bundles are built per platform, so their path gets the platform's folder. Linux has none,
  // which leaves two slashes in a row.
  for (const auto& [platform, folder] : {std::pair{Platform::Android, "Android"},
                                         {Platform::IOS, "iOS"},
                                         {Platform::Windows, "Windows"},
                                         {Platform::MacOS, "OSX"},
                                         {Platform::Web, "WebGL"},
                                         {Platform::Linux, ""}}) {
    UseTestDevice().platform = platform;
    EXPECT_EQ(pump->GetAssetPath(1), fmt::format("ID_0007/{}/scenes/main", folder));
  }
  // The three assets have the indexes 0 to 2. An index on either side gives no path, and Data as
  // its type, in place of an error.
  EXPECT_FALSE(pump->GetAssetPath(-1) || pump->GetAssetPath(3));
  EXPECT_EQ(pump->GetAssetType(-1), AssetType::Data);
  EXPECT_EQ(pump->GetAssetType(3), AssetType::Data);
  EXPECT_EQ(pump->GetAssetType(0), AssetType::Document);
  // The number is padded to at least four digits and never cut, so 12345 keeps all five. The minus
  // sign stands before the padding and does not count as a digit.
  EXPECT_EQ(description.categories.at(1)->GetIdString(), "ID_12345");
  EXPECT_EQ(description.categories.at(2)->GetIdString(), "ID_-0004");
}

TEST(CatalogueModel, TheSavedListKeepsTheDescriptionAndNoRunTimeState) {
  TestApp app;
  const SavedProductList list{Description().products};
  // The list is const but holds shared pointers, so the product itself can still be changed. The
  // flag set here is run-time state and must not reach the file.
  list.products.at(0)->downloadRequired = true;
  const std::string text = XmlTools::Serialize(list);
  // In the saved list the element is called Product, where the description has Products, and the
  // unknown attribute is gone.
  EXPECT_THAT(text, HasSubstr(R"(<Product id="7" parentId="1" name="pump" visible="true" version="3">)"));
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
  const CatalogueProduct read = XmlTools::DeserializeString<SavedProductList>(text).value().products.at(0);
  // The one title is French. Asked for English, the text falls back to what there is and does not
  // come out empty.
  EXPECT_EQ(read->title.GetText("en"), "Pompe & é");
  EXPECT_EQ(read->sceneName, "Main");
  EXPECT_EQ(read->GetAllAssetsPath(), list.products.at(0)->GetAllAssetsPath());
  EXPECT_FALSE(read->downloadRequired);
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
  EXPECT_EQ(XmlTools::Serialize(XmlTools::DeserializeString<SavedProductList>(text).value()), text);
}

TEST(CatalogueModel, TheRootsBookkeepingIsNotRead) {
  TestApp app;
  const auto description = XmlTools::DeserializeString<VeltorProductApplication>(
      R"(<?xml version="1.0" encoding="utf-8"?><Application xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
        xmlns:xsd="http://www.w3.org/2001/XMLSchema" serializedVersion="2.0" isValide="yes"><Products id="3"/></Application>)");
  ASSERT_TRUE(description);
  // The root's own attributes are skipped: the version stays at its default of 1 although the text
  // says 2.0, and the validity flag stays false. The product inside is read as usual.
  EXPECT_EQ(description->serializedVersion, 1);
  EXPECT_FALSE(description->isValide);
  EXPECT_EQ(description->products.size(), 1);
}

TEST(CatalogueModel, AParentChainThatLoopsEndsAtTheFirstRepeat) {
  TestApp app;
  const VeltorProductApplication description = Description();
  Catalogue().availableVeltorCategoryAndProductList = description.categories;
  // Product 7 leads to category 1, that to 12345, and that back to 1, where the walk stops. The
  // result starts at the outermost item found and ends with the product. Without the stop the walk
  // would never end.
  EXPECT_THAT(Catalogue().GetProductHierarchie(description.products.at(0)),
              ElementsAre(description.categories.at(1), description.categories.at(0), description.products.at(0)));
  EXPECT_THAT(Catalogue().GetProductHierarchie(description.categories.at(2)),
              ElementsAre(description.categories.at(2)));
}

TEST(Breadcrumb, ShowsTheWholePathOrOnlyTheLevel) {
  TestApp app;
  const VeltorProductApplication description = Description();
  description.categories.at(0)->title.entries.push_back({"en", "Alpha"});
  // Category 12345, the parent of category 1, is left out of the list. The path therefore starts
  // at "Alpha", the last ancestor that can be found.
  Catalogue().availableVeltorCategoryAndProductList = {description.categories.at(0)};
  Catalogue().currentItem = description.products.at(0);
  app.Load(R"([{"name": "Path", "components": {"Label": {}, "VeltoraProductHistoryTimeline": {"uiText": "."}}}])");
  // The text is already there after loading, without a stepped frame. Upper case has to cover
  // accented letters too, so é becomes É.
  EXPECT_EQ(app.Find<Label>("Path")->Text(), "ALPHA / POMPE & É");
  const auto breadcrumb = app.Find<VeltoraProductHistoryTimeline>("Path");
  breadcrumb->showFullHistory = false;
  breadcrumb->Refresh();
  EXPECT_EQ(app.Find<Label>("Path")->Text(), "POMPE & É");
}

TEST(CatalogueLevels, AnEmptyLevelClearsTheListShowsItsNoteAndStillNamesTheLevel) {
  TestApp app;
  const auto parent = std::make_shared<VeltorProductDataCategory>();
  parent->id = 1;
  parent->title.entries.push_back({"en", "Top"});
  // A full copy, title included. Changing the copied entry below leaves the parent's own title as
  // it was.
  const auto empty = std::make_shared<VeltorProductDataCategory>(*parent);
  empty->id = 2;
  empty->parentId = parent->id;
  empty->title.entries.at(0).text = "Empty";
  Catalogue().availableVeltorCategoryAndProductList = {parent, empty};
  // With useCoroutine off the rows are built within the call, so the test can count them at once
  // without stepping frames.
  app.Load(R"([{"name": "Row", "components": {"Rectangle": {}}}, {"name": "Rows", "components": {"Rectangle": {}}},
    {"name": "Nothing"}, {"name": "Level", "components": {"Label": {}, "VeltoraProductHistoryTimeline": {"uiText": "."}}},
    {"name": "List", "components": {"ScrollView": {},
      "UiListAdapter": {"scroll": ".:ScrollView", "parentLayout": "#Rows", "prefabs": "#Row", "useCoroutine": false},
      "VeltorProductDisplayBehaviour": {"listAdapter": ".", "emptyListNode": "#Nothing", "timelineBehaviour": "#Level"}}}])");
  const auto display = app.Find<VeltorProductDisplayBehaviour>("List");
  // Bound to the adapter's live list, so each later check sees the rows as they are at that
  // moment.
  const auto& rows = app.Find<UiListAdapter>("List")->Rows();
  display->DisplayProduct(parent);
  EXPECT_EQ(rows.size(), 1);
  EXPECT_FALSE(app.Find("Nothing")->IsActiveSelf());
  // This category has no children. The old row has to go, or the previous level's entry would
  // remain on screen beneath the note.
  display->DisplayProduct(empty);
  EXPECT_TRUE(rows.empty());
  EXPECT_TRUE(app.Find("Nothing")->IsActiveSelf());
  EXPECT_EQ(app.Find<Label>("Level")->Text(), "TOP / EMPTY");

  // Back up one level at a time, and no further than the root.
  display->DisplayCurrentProductParent();
  EXPECT_EQ(Catalogue().currentItem, parent);
  EXPECT_EQ(rows.size(), 1);
  EXPECT_EQ(app.Find<Label>("Level")->Text(), "TOP");
  display->DisplayCurrentProductParent();
  EXPECT_EQ(Catalogue().currentItem, nullptr);
  EXPECT_EQ(rows.size(), 1);
  // Keeps the row object itself, not just the count. Going up from the root must do nothing at
  // all, and a rebuilt list would have a different object here.
  const Ref<SceneObject> root = rows.at(0);
  display->DisplayCurrentProductParent();
  EXPECT_EQ(Catalogue().currentItem, nullptr);
  EXPECT_EQ(rows.at(0), root);
}

TEST(ProductDialog, OffersWhatFitsTheStateAndShowsTheSizeOnceItIsKnown) {
  TestApp app;
  app.Load(R"([{"name": "Popup", "children": [{"name": "Dialog", "components": {"CanvasGroup": {}}, "children": [
      {"name": "Title", "components": {"Label": {}}}, {"name": "Text", "components": {"Label": {}}},
      {"name": "Size", "components": {"Label": {}}}, {"name": "Update"}, {"name": "Download"}, {"name": "Launch"}]}],
    "components": {"VeltoraProductDialogPopup": {"dialogCanvas": "./Dialog", "title": "#Title", "contentText": "#Text",
      "sizeText": "#Size", "btnUpdate": "#Update", "btnDownload": "#Download", "btnLaunch": "#Launch"}}}])");
  const auto popup = app.Find<VeltoraProductDialogPopup>("Popup");
  // Names the parts that are visible in a fixed order, each followed by a space, so one string
  // comparison covers both what is shown and what is hidden.
  const auto shown = [&] {
    std::string names;
    for (const std::string name : {"Update", "Download", "Launch", "Size"}) {
      if (app.Find("Popup/Dialog/" + name)->IsActiveSelf()) names += name + " ";
    }
    return names;
  };
  const auto size = [&] { return app.Find<Label>("Popup/Dialog/Size")->Text(); };
  const auto product = std::make_shared<VeltorProductDataProduct>();
  struct State {
    bool downloadRequired, updateAvailable;
    std::string shown;
  };
  // A missing product offers the download alone, even with an update pending, since there is
  // nothing to launch or update yet. With an update both Update and Launch are offered. The size
  // appears wherever something would be fetched.
  for (const auto& [downloadRequired, updateAvailable, expected] :
       {State{true, true, "Download Size "}, {false, true, "Update Launch Size "}, {false, false, "Launch "}}) {
    product->downloadRequired = downloadRequired;
    product->updateAvailable = updateAvailable;
    popup->ShowDialog(product, {});
    EXPECT_EQ(shown(), expected);
  }

  product->downloadRequired = true;
  std::vector<DialogUserResponse> answers;
  popup->ShowDialog(product, [&](DialogUserResponse answer) { answers.push_back(answer); });
  // The size is worked out elsewhere and may come later than the dialog, so a placeholder stands
  // in until runtimeInfoReady is set. The labels show the bare text keys in this test.
  EXPECT_EQ(size(), "DOWNLOAD_SIZE_PROCESSING");
  app.Step();
  // 3 << 20 is 3145728 bytes, or 3 times 1048576, which the label gives as 3 Mo. The size is set
  // before the ready flag, so a dialog that sees the flag finds the figure in place.
  product->downloadSize = 3 << 20;
  product->runtimeInfoReady = true;
  app.Step();
  EXPECT_EQ(size(), "3 Mo");
  // The first answer closes the matter: a cancel that follows adds nothing, so a caller hears one
  // response for each dialog shown.
  popup->OnBtnUpdateDownloadClicked(false);
  popup->OnBtnCancelClicked();
  EXPECT_THAT(answers, ElementsAre(DialogUserResponse::Download));

  // A dialog closed while the size is worked out leaves it alone.
  product->runtimeInfoReady = false;
  popup->ShowDialog(product, {});
  popup->CloseDialog();
  // -1 stands for a size that could not be found. The closed dialog keeps its old text, and the
  // next showing finds the flag already set and gives the final text at once, without a step.
  product->downloadSize = -1;
  product->runtimeInfoReady = true;
  app.Step();
  EXPECT_EQ(size(), "DOWNLOAD_SIZE_PROCESSING");
  popup->ShowDialog(product, {});
  EXPECT_EQ(size(), "DOWNLOAD_SIZE_UNAVAILABLE");
}

TEST(ProductDownloader, ReportsTheFirstMessageOfEachCode) {
  TestApp app;
  const auto downloader = std::make_shared<VeltorProductDownloader>(9);
  // The catalogue has no product 9, so the routine ends with its own error, code 1000, beside the
  // two messages added by hand.
  RoutineHandle::Start(*SceneObject::Create("Host"), downloader->DownloadProjectItemCoroutine({}));
  downloader->AddErrorMessage(404, "first");
  downloader->AddErrorMessage(404, "second");
  app.Step(2);
  EXPECT_TRUE(downloader->IsDone() && downloader->HasError());
  // 1000 comes before 404, so the report is not sorted by number. Of the two messages under 404
  // the later one is dropped.
  EXPECT_EQ(downloader->CompileErrors(), "1000 - Product not found 9\n404 - first");
}

TEST(ProductFiles, ADocumentFollowsTheLanguageAndALoaderGivesItsPath) {
  TestApp app;
  // The languages the app knows come from this file, which is written before the restart so that
  // the new run reads it.
  app.Write("resources/terms.asset.json", R"({"type": "TermSource", "languages": ["en-GB", "de"]})");
  app.Restart();
  for (const std::string name : {"fr.txt", "en.txt"}) {
    // The files start with a UTF-8 byte order mark, which must not appear in the label. The
    // dictionary maps an asset's name to the place where its file was copied.
    WriteFile(app.Home() / name, "\xEF\xBB\xBFIn " + name);
    VeltoraProductAssetLoader::CurrentAssetDict()[name] = app.Home() / name;
  }
  app.Load(R"([
    {"name": "Page", "components": {"Label": {},
      "VeltorProductUiTextDocument": {"mText": ".", "documents": [["fr", "fr.txt"], ["EN", "en.txt"]]},
      "VeltoraProductAssetLoader": {"mAssetName": "en.txt", "onAssetPathFound": {"target": ".:Label", "call": "text"}}}}])");
  const auto label = app.Find<Label>("Page");
  Localization().SetCurrentLanguage("en-GB");
  // "en-GB" finds the document listed under "EN": the region is ignored and so is the case of the
  // letters.
  EXPECT_EQ(label->Text(), "In en.txt");
  Localization().SetCurrentLanguage("de");
  // German has no document, so the first in the list, the French one, is shown. Asking the loader
  // for a name outside the dictionary raises no event, and the label keeps that text.
  app.Find<VeltoraProductAssetLoader>("Page")->LoadAsset("not copied");
  EXPECT_EQ(label->Text(), "In fr.txt");
  // Without an argument the loader takes the name set in the scene. Its event passes the path
  // itself to the label, not the contents of the file.
  app.Find<VeltoraProductAssetLoader>("Page")->LoadAsset();
  EXPECT_EQ(label->Text(), app.Home() / "en.txt");
}

TEST(StaticLogin, AcceptsOnlyAnActiveAccountAndRemembersItEncrypted) {
  TestApp app;
  // Starts a fresh run over the same home, so preferences saved by one run are there for the next.
  // Doubled braces are literal braces for the formatter.
  const auto open = [&](std::string_view settings) {
    app.Restart();
    app.Load(fmt::format(R"([{{"name": "Panel", "components": {{"VeltorProductLoginStaticBehaviour": {{{}
      "loginList": [["zoé", "clé", true], ["old", "key", false]]}}}}}}])",
                         settings));
    return app.Find<VeltorProductLoginStaticBehaviour>("Panel");
  };
  const auto panel = open("");
  int accepted = 0;
  panel->onLoginSucces.Add(panel.Get(), [&] { ++accepted; });
  // Tried in turn: an account that is not active, a login in the wrong case, a missing password,
  // and the right pair. The count is still 0 when the last one begins, so none of the first three
  // was let in.
  for (const auto& [login, password] : {std::pair{"old", "key"}, {"Zoé", "clé"}, {"zoé", ""}, {"zoé", "clé"}}) {
    EXPECT_EQ(accepted, 0);
    panel->SetLoginField(login);
    panel->SetPasswordField(password);
    panel->StartLogin();
  }
  EXPECT_EQ(accepted, 1);
  app.log.TakeErrors();  // The scene has no dialogs to refuse with.
  // The marker and the 4 bytes of the password make 18 bytes. Triple DES works in blocks of 8, so
  // this is padded to 24, and Base64 turns 24 bytes into exactly 32 characters without any padding
  // signs.
  EXPECT_THAT(Preferences::GetString("VELTORPRODUCT_LGDATA2"), testing::MatchesRegex("[A-Za-z0-9+/]{32}"));
  // Each value follows a marker of fourteen characters.
  for (const auto& [key, value] : {std::pair{"VELTORPRODUCT_LGDATA1", "zoé"}, {"VELTORPRODUCT_LGDATA2", "clé"}}) {
    // Decrypted with the key of the panel, the text is the marker followed by the value and
    // nothing else, so the cipher's padding has been removed.
    const std::string plain =
        CrytographyTools::Decrypt(Preferences::GetString(key), panel->VeltorProductTDES_Key, true);
    EXPECT_EQ(plain.size(), 14 + std::string_view(value).size()) << key;
    EXPECT_TRUE(plain.ends_with(value)) << key;
  }

  // A new run with the same key restores the password. With another key the saved value cannot be
  // read, and the field is left empty without a failure.
  EXPECT_EQ(open("")->PasswordField(), "clé");
  EXPECT_EQ(open(R"("VeltorProductTDES_Key": "another",)")->PasswordField(), "");
  // Starting with saving switched off also removes what an earlier run had saved, so turning the
  // option off does not leave old credentials behind.
  open(R"("autoSaveUser": false,)");
  EXPECT_FALSE(Preferences::Has("VELTORPRODUCT_LGDATA2"));
}

TEST(StaticLogin, OpensWithTheLoginToTypeUntilOneIsKnownAndThenThePassword) {
  TestApp app;
  // The panel comes before its fields, which are not enabled yet when it is.
  const auto open = [&](bool autoSaveUser) {
    app.Restart();
    app.Load(fmt::format(R"([{{"name": "Panel", "components": {{"VeltorProductLoginStaticBehaviour": {{
        "inputLoginField": "#Login", "inputPasswordField": "#Password", "autoSaveUser": {},
        "loginList": [["zoé", "clé", true]]}}}}}},
      {{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
        {{"name": "Login", "components": {{"InputField": {{}}}}}}, {{"name": "Password", "components": {{"InputField": {{}}}}}}]}}])",
                         autoSaveUser));
    // The choice of field is made by the end of the first frame, when the fields below the panel
    // in the scene are enabled as well.
    app.Step();
    return app.Find<VeltorProductLoginStaticBehaviour>("Panel");
  };
  // Joins the names of the fields being edited. If both were, the result would be "LoginPassword"
  // and match neither expectation.
  const auto editing = [&] {
    std::string fields;
    for (const char* name : {"Login", "Password"}) {
      if (app.Find<InputFieldBase>(name)->IsEditing()) fields += name;
    }
    return fields;
  };
  const auto panel = open(true);
  EXPECT_EQ(editing(), "Login");
  // Signing in with saving on is what stores the pair for the next run.
  panel->SetLoginField("zoé");
  panel->SetPasswordField("clé");
  panel->StartLogin();
  // The saved login is restored at the next start.
  open(true);
  EXPECT_EQ(app.Find<InputFieldBase>("Login")->Text(), "zoé");
  EXPECT_EQ(editing(), "Password");
  // Without it, the login is to type again.
  open(false);
  EXPECT_EQ(editing(), "Login");
}

TEST(StaticLogin, ASavedValueThatCannotBeReadBackCountsAsAbsent) {
  TestApp app;
  app.Load(R"([{"name": "Panel", "components": {"VeltorProductLoginStaticBehaviour": {}}}])");
  const auto panel = app.Find<VeltorProductLoginStaticBehaviour>("Panel");
  // An empty text, characters outside ASCII and a long value all come back unchanged. The empty
  // one matters most: it has to be told apart from a value that is absent.
  for (const std::string& value : {std::string(), std::string("zoé ✓ 日本"), std::string(1000, 'x')}) {
    panel->SavePlayerPref("K", value);
    EXPECT_EQ(panel->ReadPlayerPref("K").value_or("absent"), value);
  }
  // Encrypted with the right key, so decryption succeeds; what it lacks is the marker. The marker
  // is thus what proves that a decrypted text was written by the panel.
  const std::string unmarked = CrytographyTools::EncryptTDES("no marker", panel->VeltorProductTDES_Key, true);
  // These fail at different steps of reading, from an empty entry to a text without the marker.
  // Each has to end as "absent" and not as an exception, since preferences can be damaged or come
  // from elsewhere.
  for (const std::string& stored :
       {std::string(), std::string("!!!"), std::string("QUJD"), std::string("AAAAAAAAAAAAAAAAAAAAAA=="), unmarked}) {
    Preferences::SetString("K", stored);
    EXPECT_FALSE(panel->ReadPlayerPref("K")) << stored;
  }
  // Both halves of the pair, or nothing.
  panel->SavePlayerPref(VeltorProductLoginStaticBehaviour::loginPlayerPrefKey, "who");
  EXPECT_FALSE(panel->ReadLogin());
  EXPECT_EQ(panel->LoginField(), "");
}

TEST(StaticLogin, APanelFirstEnabledAfterASignInDoesNotStartAgain) {
  TestApp app;
  // The panel is inactive when loaded, so its start has not run when the test signs in by calling
  // it directly.
  app.Load(R"([{"name": "Panel", "active": false, "components": {"VeltorProductLoginStaticBehaviour": {
    "autoSaveUser": false, "loginList": [["zoé", "clé", true]]}}}])");
  const auto panel = app.Find<VeltorProductLoginStaticBehaviour>("Panel");
  panel->SavePlayerPref(VeltorProductLoginStaticBehaviour::pwdPlayerPrefKey, "kept");
  panel->SetLoginField("zoé");
  panel->SetPasswordField("clé");
  int accepted = 0;
  panel->onLoginSucces.Add(panel.Get(), [&] { ++accepted; });
  panel->StartLogin();
  EXPECT_EQ(accepted, 1);
  // Its start would forget what is saved, and the password just typed.
  app.Find("Panel")->SetActive(true);
  EXPECT_TRUE(Preferences::Has(VeltorProductLoginStaticBehaviour::pwdPlayerPrefKey));
  EXPECT_EQ(panel->PasswordField(), "clé");
}

TEST(CatalogueModel, ABareProductReadsWithDefaultsAndIsWrittenInElementOrder) {
  TestApp app;
  // An empty root is a valid catalogue without entries, which is different from a text that cannot
  // be read.
  const auto empty = XmlTools::DeserializeString<VeltorProductApplication>("<Application/>");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->categories.empty() && empty->products.empty());
  const auto bare = XmlTools::DeserializeString<VeltorProductApplication>(
      R"(<Application><Products id="5" version="2"/></Application>)");
  ASSERT_TRUE(bare);
  const CatalogueProduct product = bare->products.at(0);
  // What the description leaves out gets a harmless value: no title, no assets, hidden, at the
  // root with parent 0, and a size of -1 until one is known.
  EXPECT_EQ(product->title.GetText("en"), "");
  EXPECT_TRUE(product->assetsList.empty());
  EXPECT_FALSE(product->visible);
  EXPECT_EQ(product->parentId, 0);
  EXPECT_EQ(product->downloadSize, -1);
  EXPECT_EQ(product->GetAssetType(0), AssetType::Data);
  // Two documents with plain data between them, so picking by type has to skip an item and keep
  // the order of the rest.
  product->assetsList = {{"a", AssetType::Document}, {"b", AssetType::Data}, {"c", AssetType::Document}};
  EXPECT_THAT(product->GetAllAssetsOfTypePath(AssetType::Document), ElementsAre("ID_0005/a", "ID_0005/c"));
  const std::string text = XmlTools::Serialize(*bare);
  // Compares positions in the text. The elements are written in one fixed order, whichever of them
  // the input contained.
  const auto titles = text.find("<Titles"), image = text.find("<ImagePath"), descriptions = text.find("<Descriptions"),
             scene = text.find("<SceneName"), assets = text.find("<Assets");
  EXPECT_TRUE(titles < image && image < descriptions && descriptions < scene && scene < assets) << text;
  EXPECT_THAT(text, HasSubstr(R"(type="Document")"));
}

TEST(ProductDownloader, StartsWithNoProgressNoErrorsAndKeepsCodesInTheirOrder) {
  // Used without starting its routine, so the errors are just those the test adds.
  VeltorProductDownloader downloader(3);
  EXPECT_EQ(downloader.Progress(), 0);
  EXPECT_EQ(downloader.CompileErrors(), "");
  downloader.AddErrorMessage(404, "a");
  downloader.AddErrorMessage(500, "b");
  // A second message under 404 neither replaces the first nor moves that code behind 500.
  downloader.AddErrorMessage(404, "c");
  EXPECT_EQ(downloader.CompileErrors(), "404 - a\n500 - b");
}

TEST(Breadcrumb, ShowsTheLevelApartAndHidesItselfAtTheRoot) {
  TestApp app;
  const auto alpha = std::make_shared<VeltorProductDataCategory>();
  alpha->id = 1;
  alpha->title.entries.push_back({"en", "Alpha"});
  const auto beta = std::make_shared<VeltorProductDataCategory>();
  beta->id = 2;
  beta->parentId = 1;
  beta->title.entries.push_back({"en", "Beta"});
  // Alpha holds Beta and Beta is the current level, so the full path has two parts.
  Catalogue().availableVeltorCategoryAndProductList = {alpha, beta};
  Catalogue().currentItem = beta;
  app.Load(R"([{"name": "Path", "components": {"Label": {}}}, {"name": "Last", "components": {"Label": {}}},
    {"name": "Crumb", "components": {"CanvasGroup": {}, "VeltoraProductHistoryTimeline": {"uiText": "#Path",
      "uiTextLastNode": "#Last", "canvas": ".", "fadeTime": 0.2}}}])");
  // With a label of its own for the last part, the path keeps its closing separator, so the two
  // labels read as one line side by side.
  EXPECT_EQ(app.Find<Label>("Path")->Text(), "ALPHA / ");
  EXPECT_EQ(app.Find<Label>("Last")->Text(), "BETA");
  const auto crumb = app.Find<VeltoraProductHistoryTimeline>("Crumb");
  // Without the history the level moves into the path label. The label for the last part has to be
  // emptied, or "BETA" would appear twice.
  crumb->showFullHistory = false;
  crumb->Refresh();
  EXPECT_EQ(app.Find<Label>("Path")->Text(), "BETA");
  EXPECT_EQ(app.Find<Label>("Last")->Text(), "");
  // Half a second is longer than the fade of 0.2 s, so any fade has finished when the object is
  // checked.
  app.StepSeconds(0.5);
  EXPECT_TRUE(app.Find("Crumb")->IsActiveSelf());
  Catalogue().currentItem = nullptr;
  crumb->Refresh();
  app.StepSeconds(0.5);
  // At the root there is no path to show, so the breadcrumb fades out and then switches its object
  // off.
  EXPECT_FALSE(app.Find("Crumb")->IsActiveSelf());
}

/// The catalogue's controller and its two caches, with no view, against a publisher whose files the test writes.
class CatalogueRoad : public testing::Test {
 protected:
  // Connects the app to the local publisher before anything is opened, so the controller's first
  // request already goes there.
  CatalogueRoad() { publisher.Install(app); }

  /// Product 7 has two files of 300 and 700 bytes; product 8 has none.
  void Describe(int version) {
    publisher.Serve("/application.xml", fmt::format(R"(<Application>
      <Products id="7" visible="true" version="{}"><Assets path="a.txt"/><Assets path="b.txt"/></Products>
      <Products id="8" visible="true" version="1"/></Application>)",
                                                    version));
  }
  /// With `withViews`, the sample's list of cards, its product dialog and its download manager too.
  void Open(bool withViews = false) { OpenOn(app, withViews); }
  /// As `Open`, on another run of the program. One that holds product 7 up to date waits for nothing more.
  static void OpenOn(TestApp& run, bool withViews = false) {
    // The list builds its rows without a coroutine, so cards can be counted soon after a change.
    const std::string views = R"(, {"name": "Screen", "template": "@ui/screen", "children": [
      {"name": "Items", "template": "@ui/scroll_list",
       "components": {"UiListAdapter": {"prefabs": "@catalogue/item_card", "useCoroutine": false},
                      "VeltorProductDisplayBehaviour": {"listAdapter": "."}}},
      {"name": "ProductDialog", "template": "@catalogue/product_dialog"},
      {"name": "Manager", "template": "@catalogue/download_manager"}]})";
    // Two separate caches: one for the description, one for the products' files. The second has
    // its limits on age, size and number switched off, so it does not drop installed files on its
    // own.
    run.Load(R"([{"template": "@ui/services"},
      {"name": "DescriptionCache", "components": {"DownloadCacheFactory": {"cacheFolderSource": "DescriptionCache"}}},
      {"name": "ProductCache", "components": {"DownloadCacheFactory": {"cacheFolderSource": "ProductCache",
        "checkDays": false, "checkCacheSize": false, "checkCacheEntryCount": false}}},
      {"name": "Catalogue", "components": {"VeltorProductApplicationBehaviour": {
        "applicationInfoServer": {"serverKeyName": "application"}, "applicationInfoCache": "#DescriptionCache",
        "applicationDataServer": {"serverKeyName": "data"}, "applicationProductCache": "#ProductCache"}}})" +
             (withViews ? views : "") + "]");
    // First the products have to be listed; then the size of product 7 has to be known, unless it
    // needs no download, in which case none is worked out. A test can then read downloadSize
    // straight away.
    ASSERT_TRUE(run.StepUntil([] { return Catalogue().FindProduct(7) != nullptr; }));
    ASSERT_TRUE(run.StepUntil([] {
      const CatalogueProduct product = Catalogue().FindProduct(7);
      return product->runtimeInfoReady || !product->NeedsDownload();
    }));
  }
  // Looked up at each call, since a restart of the app replaces the object.
  Ref<VeltorProductApplicationBehaviour> Controller() {
    return app.Find<VeltorProductApplicationBehaviour>("Catalogue");
  }
  // Starts the download and steps until it ends. The result says whether it went without errors,
  // so a test can also use this where a failure is expected.
  bool Install(int id) {
    const auto downloader = Controller()->UpdateVeltorProduct(id);
    EXPECT_TRUE(app.StepUntil([&] { return downloader->IsDone(); }));
    return !downloader->HasError();
  }
  /// Installs version 1 of product 7, then lists version 2, whose second file is `changedFile`.
  void InstallAndOfferAnUpdate(const std::string& changedFile, bool withViews = false) {
    // The order matters: version 1 must be installed before version 2 is served, and the catalogue
    // opened again after that. File a.txt stays the same, so what an update has to fetch is the
    // second file.
    publisher.Serve("/ID_0007/a.txt", "first a");
    publisher.Serve("/ID_0007/b.txt", "first b");
    Describe(1);
    Open(withViews);
    ASSERT_TRUE(Install(7));
    Describe(2);
    publisher.Serve("/ID_0007/b.txt", changedFile);
    OpenAgain();
    ASSERT_TRUE(Catalogue().FindProduct(7)->updateAvailable);
  }
  /// Signs out and comes back, which reads the saved list and the description again.
  void OpenAgain() {
    // Signing out first makes the controller start over from disk and network. Tests that switch
    // it off and on without signing out check what it does with the list it still has in memory.
    Controller()->Logout();
    Controller()->SetEnabled(false);
    Controller()->SetEnabled(true);
    ASSERT_TRUE(app.StepUntil([] { return Catalogue().FindProduct(7) != nullptr; }));
  }
  /// Installs version 1 of product 7, whose files are "first a" and "first b".
  void InstallProductSeven() {
    publisher.Serve("/ID_0007/a.txt", "first a");
    publisher.Serve("/ID_0007/b.txt", "first b");
    Describe(1);
    Open();
    ASSERT_TRUE(Install(7));
  }
  void InstallBothProducts() {
    InstallProductSeven();
    ASSERT_TRUE(Install(8));
  }
  /// The publisher takes requests and says nothing, and a request to it has been given up so.
  void SilencePublisher() {
    // A stalled request would keep a test waiting for its full timeout. Sending one here with 0.3
    // s gets the failure over with, and the openings that follow can list the kept catalogue while
    // the server is silent.
    publisher.SetFault("/application.xml", {.stall = true});
    bool givenUp = false;
    Send({.url = publisher.Url("/application.xml"), .timeoutSeconds = 0.3f},
         {.onFinished = [&](const HttpResponse&) { givenUp = true; }});
    ASSERT_TRUE(app.StepUntil([&] { return givenUp; }));
  }
  static std::string SavedList() { return ReadFile(PersistentFolder() / "VeltorProduct/SavedProductList.xml"); }
  DownloadCacheFactory& Files() { return *app.Find<DownloadCacheFactory>("ProductCache"); }
  /// The copy of product 7's file that the cache holds whole, if any.
  std::optional<std::string> Held(std::string_view file) {
    // Asks the cache itself first and does not just look for a file, so a partly written one
    // counts as not held.
    const std::string url = publisher.Url(fmt::format("/ID_0007/{}", file));
    if (!Files().HasCachedFile(url, "ID_0007")) return std::nullopt;
    return ReadFile(Files().GetCacheEntryFilePath(url, "ID_0007"));
  }
  /// Quits, and runs the catalogue again on the same home in a process of its own, which does `work` there until it
  /// is killed `delay` after it first logs a line that holds `killLine`. Then starts again and opens the catalogue.
  void KilledWhile(std::string_view killLine, std::chrono::microseconds delay,
                   const std::function<void(TestApp&)>& work) {
    // The first run has to end before the other process starts on the same home, or the two would
    // count as two copies of the program at work.
    app.Quit();
    RunInAnotherProcess([&] {
      TestApp run(app.Home());
      publisher.Install(run);
      OpenOn(run);
      // Set after the catalogue has opened, so lines logged on the way there cannot trigger the
      // kill before the work begins.
      KillAtLogLine(std::string(killLine), delay);
      work(run);
    });
    app.Restart();
    Open();
    // Whatever moment the process died at, the next start has to clear away unfinished drafts and
    // partial downloads. If they were left, each crash would take up more of the disk.
    EXPECT_EQ(
        std::ranges::count_if(ListFiles(app.Home(), Depth::Recursive),
                              [](const Path& file) { return file.filename().native().starts_with(".veltora-draft-"); }),
        0);
    EXPECT_THAT(ListFiles(app.Home(), Depth::Recursive),
                Not(Contains(testing::Property(&Path::native, HasSubstr(".partial/")))));
  }
  static void InstallOn(TestApp& run) {
    // Takes the run as an argument because it works in the child process, which has its own app. A
    // download that never ends is raised as an error there.
    const auto downloader = run.Find<VeltorProductApplicationBehaviour>("Catalogue")->UpdateVeltorProduct(7);
    if (!run.StepUntil([&] { return downloader->IsDone(); })) throw Error("The download never ended");
  }

  // Declared before the app, so it is destroyed after it and the app never outlives the server it
  // talks to.
  SamplePublisher publisher;
  TestApp app;
};

TEST_F(CatalogueRoad, ADownloadCountsTheBytesOfEachFileAndAProductWithoutFilesIsInstalledAtOnce) {
  publisher.Serve("/ID_0007/a.txt", std::string(300, 'a'));
  publisher.Serve("/ID_0007/b.txt", std::string(700, 'b'));
  Describe(1);
  Open();
  // The sizes of the files add up, 300 + 700. A product without files has nothing to add up and
  // keeps -1.
  EXPECT_EQ(Catalogue().FindProduct(7)->downloadSize, 1000);
  EXPECT_EQ(Catalogue().FindProduct(8)->downloadSize, -1);
  EXPECT_TRUE(Install(8));
  EXPECT_FALSE(Catalogue().FindProduct(8)->downloadRequired);

  // The fault applies to GET alone, so requests by other methods are still answered. The first
  // file can finish while the second hangs, which holds the progress still.
  publisher.SetFault("/ID_0007/b.txt", {.stall = true, .method = "GET"});
  const auto downloader = Controller()->UpdateVeltorProduct(7);
  // A second request for the same product joins the download under way. Two at once would write
  // the same files.
  EXPECT_EQ(Controller()->UpdateVeltorProduct(7), downloader);
  // 300 of 1000 bytes is 0.3. The wait uses a slightly lower bound because the figure is a float,
  // and the next line checks it closely.
  ASSERT_TRUE(app.StepUntil([&] { return downloader->Progress() > 0.29f; }));
  EXPECT_FLOAT_EQ(downloader->Progress(), 0.3f);
  EXPECT_TRUE(Controller()->IsUpdating(7));
  publisher.ClearFaults();
  ASSERT_TRUE(app.StepUntil([&] { return downloader->IsDone(); }));
  EXPECT_FALSE(downloader->HasError());
  EXPECT_FALSE(Catalogue().FindProduct(7)->downloadRequired);
  EXPECT_THAT(SavedList(), AllOf(HasSubstr(R"(id="7")"), HasSubstr(R"(id="8")")));
  // Cached files are tagged, the description under a fixed name and the files under their
  // product's identifier, which lets a product's files be counted and removed together.
  EXPECT_THAT(app.Find<DownloadCacheFactory>("DescriptionCache")->GetTagsList(), ElementsAre("ApplicationXML"));
  EXPECT_THAT(Files().GetTagsList(), ElementsAre("ID_0007"));
}

// While a download runs, a fresher description arrives. Putting it in place at once would pair
// files of version 1 with a product that says version 2, so it has to wait for the download to
// end.
TEST_F(CatalogueRoad, AFresherCatalogueFromAServerThatFellSilentWaitsForTheDownloadUnderWay) {
  // The products' files come from a server of their own, which stays slow while the description comes.
  TestServer files;
  // Takes the sample's own path settings and changes two things: the publisher's address, and a
  // second base for the products' files. The files can then stall separately from the description.
  const std::string paths =
      ReplaceAll(ReadFile(Path(VELTORA_SOURCE_DIR "/sample/installation") / "resources/server_paths.asset.json"),
                 "http://127.0.0.1:18470/", publisher.Url("/"));
  const std::string filesBase =
      fmt::format(R"({{"name": "files", "pathType": "CustomWebPath", "postPathRelease": "{}"}}, )", files.Url("/"));
  app.Write(
      "resources/server_paths.asset.json",
      ReplaceAll(ReplaceAll(paths, R"("baseServerList": [)", R"("baseServerList": [)" + filesBase),
                 R"({"name": "data", "basePathName": "publisher"})", R"({"name": "data", "basePathName": "files"})"));
  files.Serve("/ID_0007/a.txt", "first a");
  files.Serve("/ID_0007/b.txt", "first b");
  files.Serve("/ID_0007/c.txt", "first c");
  Describe(1);
  Open();

  // The publisher takes requests and says nothing; the kept catalogue is listed meanwhile.
  SilencePublisher();
  // Version 2 has a third file, so an installation recorded under the wrong version would be short
  // of c.txt.
  publisher.Serve("/application.xml", R"(<Application><Products id="7" visible="true" version="2">
      <Assets path="a.txt"/><Assets path="b.txt"/><Assets path="c.txt"/></Products></Application>)");
  OpenAgain();
  EXPECT_EQ(Catalogue().FindProduct(7)->version, 1);

  files.SetFault("/ID_0007/b.txt", {.stall = true, .method = "GET"});
  const auto downloader = Controller()->UpdateVeltorProduct(7);
  // The two files have 7 bytes each, so the progress stands at 0.5 once the first is in and the
  // second hangs.
  ASSERT_TRUE(app.StepUntil([&] { return downloader->Progress() > 0.4f; }));
  publisher.ClearFaults();
  ASSERT_TRUE(app.StepUntil([&] { return app.log.Contains("replaced by the server's late answer"); }));
  // A few frames more, in which a description that did not wait would take the place of the listed
  // one.
  app.Step(3);
  files.ClearFaults();

  // What was fetched is version 1, which is what is installed; version 2 is offered as its update.
  ASSERT_TRUE(app.StepUntil([&] {
    const CatalogueProduct product = Catalogue().FindProduct(7);
    return downloader->IsDone() && (product->updateAvailable || product->version == 2);
  }));
  EXPECT_FALSE(downloader->HasError());
  const CatalogueProduct installed = Catalogue().FindProduct(7);
  EXPECT_EQ(installed->version, 1);
  // The installed version is complete in the cache and is still the one in use; the update is
  // merely offered.
  EXPECT_TRUE(installed->updateAvailable && Controller()->IsAllAssetInCacheForProduct(*installed));
  EXPECT_THAT(SavedList(), HasSubstr(R"(version="1")"));
}

TEST_F(CatalogueRoad, AFresherCatalogueFromAServerThatFellSilentWaitsForTheNextShowingAfterAProductIsOpened) {
  InstallProductSeven();

  SilencePublisher();
  // Served while the fault is still on, so nobody receives it until the faults are cleared.
  Describe(2);
  OpenAgain();
  ASSERT_FALSE(Catalogue().FindProduct(7)->updateAvailable);

  // Its files are copied out for it while the fresh catalogue is still on its way.
  Controller()->LaunchProduct(7);
  publisher.ClearFaults();
  ASSERT_TRUE(app.StepUntil([&] { return app.log.Contains("replaced by the server's late answer"); }));
  // The late answer has arrived by now. These frames give it the chance to be put in place, which
  // must not happen while a product is open.
  app.Step(5);
  EXPECT_FALSE(Catalogue().FindProduct(7)->updateAvailable);
  EXPECT_TRUE(Catalogue().firstApplicationSession);
  app.log.TakeErrors();

  // Shown again, the catalogue lists what the server sent.
  Controller()->SetEnabled(false);
  // Switching the controller on is the moment when the waiting catalogue may take over, since the
  // product is no longer in front of the user.
  Controller()->SetEnabled(true);
  ASSERT_TRUE(app.StepUntil([] { return Catalogue().FindProduct(7)->updateAvailable; }));
}

TEST_F(CatalogueRoad, FilesFetchedFromAnAddressWithAPasswordStayWhenTheCacheIsTidied) {
  // A private server, whose address carries a user and a password.
  const std::string server = "http://ann:hunter2@" + publisher.Url("/").substr(std::string_view("http://").size());
  const std::string paths =
      ReadFile(Path(VELTORA_SOURCE_DIR "/sample/installation") / "resources/server_paths.asset.json");
  app.Write("resources/server_paths.asset.json", ReplaceAll(paths, "http://127.0.0.1:18470/", server));
  InstallProductSeven();
  // Listing the products again keeps in the cache only the files that they name.
  OpenAgain();
  for (const char* file : {"a.txt", "b.txt"}) {
    EXPECT_TRUE(Files().HasCachedFile(server + "ID_0007/" + file, "ID_0007")) << file;
  }
  EXPECT_FALSE(Catalogue().FindProduct(7)->NeedsDownload());
}

TEST_F(CatalogueRoad, ADescriptionThatCannotBeReadIsToldInTheInterfacesLanguageAndTheKeptOneShown) {
  Describe(1);
  Open();
  // Cut off in the middle of an element, so the answer arrives whole over the network but cannot
  // be parsed.
  publisher.Serve("/application.xml", "<Application><Products");
  const std::pair<const char*, const char*> languages[] = {
      {"en", "The catalogue could not be loaded.\nWhat the server sent is not a catalogue that can be read.\n"},
      {"fr", "Le catalogue n’a pas pu être chargé.\nCe que le serveur a envoyé n’est pas un catalogue lisible.\n"}};
  // The language is changed while the app runs, so the message has to be put together when it is
  // shown. Opening again also requires product 7 to be listed, which shows that the kept
  // description is in use.
  for (const auto& [language, told] : languages) {
    ASSERT_TRUE(Localization().SetCurrentLanguage(language));
    OpenAgain();
    TestUser user(app);
    EXPECT_TRUE(app.StepUntil([&] { return user.Sees(told); })) << language;
    EXPECT_THAT(app.log.TakeErrors(), HasSubstr("Resource Error"));
    user.Click("OK");
    // Leaves the dialog time to close, so the next round cannot find the old text on the screen.
    app.StepSeconds(1);
  }
}

TEST_F(CatalogueRoad, TheProductFoldersOfTheTemporaryFolderAreEmptiedWhenTheCatalogueStarts) {
  publisher.Serve("/ID_0007/a.txt", "a");
  publisher.Serve("/ID_0007/b.txt", "b");
  Describe(1);
  // Files of opened products are copied to these two folders. They are put there before the
  // catalogue opens, as if an earlier run had left them.
  const Path left[] = {TemporaryFolder() / "VeltorProduct/Data/notice.txt", TemporaryFolder() / "ARData/db.xml"};
  for (const Path& file : left) WriteFile(file, "from the last product");
  WriteFile(TemporaryFolder() / "Quote.pdf", "not a product's");
  Open();
  for (const Path& file : left) EXPECT_FALSE(FileExists(file)) << file;
  // The temporary folder is shared with others, so the cleaning stops at the folders that the
  // catalogue owns.
  EXPECT_TRUE(FileExists(TemporaryFolder() / "Quote.pdf"));
}

TEST_F(CatalogueRoad, AnyOtherVersionIsAnUpdateAndAnInstalledProductKeepsItsPlaceUntilThen) {
  // Writes the same description with another place or version for product 7. Categories and
  // products are mixed and category 3 is not marked visible, so the order and the filter of the
  // list are tested too.
  const auto describe = [&](int parent, int version) {
    publisher.Serve("/application.xml", fmt::format(R"(<Application>
      <Products id="7" parentId="{}" visible="true" version="{}"><Assets path="a.txt"/><Assets path="b.txt"/></Products>
      <Categories id="2" visible="true"/><Products id="8" visible="true" version="1"/>
      <Categories id="1" visible="true"/><Categories id="3"/></Application>)",
                                                    parent, version));
  };
  publisher.Serve("/ID_0007/a.txt", "a");
  publisher.Serve("/ID_0007/b.txt", "b");
  describe(1, 4);
  Open(true);
  // The visible categories, then the visible products, each in the order of the description.
  std::vector<int> listed;
  for (const CatalogueItem& item : Catalogue().availableVeltorCategoryAndProductList) listed.push_back(item->id);
  EXPECT_THAT(listed, ElementsAre(2, 1, 7, 8));
  ASSERT_TRUE(Install(7) && Install(8));
  const auto manager = VeltorProductSettingsDialog::Instance();
  // Closed by hand and given time to fade, so that finding it open later means it was opened
  // again.
  manager->CloseDialog();
  app.StepSeconds(0.5);

  // Moved to another category under the same version: what was installed is what is listed.
  describe(2, 4);
  OpenAgain();
  app.Step(5);
  const CatalogueProduct product = Catalogue().FindProduct(7);
  // The description now says parent 2, but the version is the same, so the saved entry with parent
  // 1 still stands. A product's new place takes effect with its next version.
  EXPECT_EQ(product->parentId, 1);
  EXPECT_THAT(Catalogue().ChildrenOf(Catalogue().FindItem(1)), Contains(CatalogueItem(product)));
  EXPECT_FALSE(product->updateAvailable || product->downloadRequired);
  // Nothing to fetch: no size is worked out, and the manager stays closed.
  EXPECT_FALSE(product->runtimeInfoReady || Catalogue().FindProduct(8)->runtimeInfoReady);
  EXPECT_FALSE(manager->dialogCanvas->Owner().IsActiveSelf());

  // Version 3 is lower than the installed 4 and still counts as an update: versions are compared
  // for being different, not for being greater. A publisher can therefore go back to an earlier
  // one.
  describe(1, 3);
  OpenAgain();
  const CatalogueProduct older = Catalogue().FindProduct(7);
  EXPECT_TRUE(older->updateAvailable);
  ASSERT_TRUE(older->updateProductVersion);
  // The update hangs on the installed product as an object of its own. The product keeps version 4
  // until the update has been fetched.
  EXPECT_EQ(older->updateProductVersion->version, 3);
  EXPECT_EQ(older->version, 4);
  EXPECT_TRUE(manager->dialogCanvas->Owner().IsActiveSelf());
}

// An exception to the rule that an installed product keeps its saved place: when that place can no
// longer be reached, the place in the new description is used. Otherwise the product would be
// installed but impossible to find.
TEST_F(CatalogueRoad, AnInstalledProductWhoseCategoryIsTakenAwayIsShownWhereTheDescriptionNowPutsIt) {
  const auto describe = [&](std::string_view categories, int parent) {
    publisher.Serve("/application.xml", fmt::format(R"(<Application>{}
      <Products id="7" parentId="{}" visible="true" version="1"><Assets path="a.txt"/><Assets path="b.txt"/></Products>
      <Products id="8" visible="true" version="1"/></Application>)",
                                                    categories, parent));
  };
  publisher.Serve("/ID_0007/a.txt", "a");
  publisher.Serve("/ID_0007/b.txt", "b");
  describe(R"(<Categories id="1" visible="true"/><Categories id="2" visible="true"/>)", 1);
  Open();
  ASSERT_TRUE(Install(7));

  // Its category withdrawn, or hidden, or every category gone, under the same version.
  const std::tuple<std::string_view, int> moves[] = {{R"(<Categories id="2" visible="true"/>)", 2},
                                                     {R"(<Categories id="2"/><Categories id="3" visible="true"/>)", 3},
                                                     {"", 0}};
  for (const auto& [categories, parent] : moves) {
    // Adds the categories of the case to any failure message, since the three rounds share the
    // same checks.
    SCOPED_TRACE(categories);
    describe(categories, parent);
    OpenAgain();
    const CatalogueProduct product = Catalogue().FindProduct(7);
    EXPECT_FALSE(product->downloadRequired || product->updateAvailable);
    EXPECT_THAT(Catalogue().ChildrenOf(Catalogue().FindItem(parent)), Contains(CatalogueItem(product)));
  }
}

// Here the saved parent and the described one are the same hidden category. The description hides
// the product on purpose, so it must not move to the root.
TEST_F(CatalogueRoad, AnInstalledProductWhoseCategoryIsHiddenWhereTheDescriptionStillPutsItIsHiddenWithIt) {
  const auto describe = [&](std::string_view visible) {
    publisher.Serve("/application.xml", fmt::format(R"(<Application><Categories id="1" visible="{}"/>
      <Products id="7" parentId="1" visible="true" version="1"><Assets path="a.txt"/></Products></Application>)",
                                                    visible));
  };
  publisher.Serve("/ID_0007/a.txt", "a");
  describe("true");
  Open();
  ASSERT_TRUE(Install(7));
  describe("false");
  OpenAgain();
  EXPECT_EQ(Catalogue().FindProduct(7)->parentId, 1);
  EXPECT_THAT(Catalogue().ChildrenOf(nullptr), testing::IsEmpty());
  // Hidden is not withdrawn: the product stays known and installed, and nothing is logged about it
  // leaving the list.
  EXPECT_EQ(app.log.Count("no longer listed"), 0);
}

TEST_F(CatalogueRoad, AnUpdateIsListedLastThroughItsNewObjectAndAProductAlreadyHeldFetchesNothing) {
  InstallAndOfferAnUpdate("second b");
  // Keeps the update's own object, to show below that this very object becomes the listed product
  // and not a copy of its data.
  const CatalogueProduct update = Catalogue().FindProduct(7)->updateProductVersion;
  // Installed before the update of product 7, so that the update has something to be listed after.
  ASSERT_TRUE(Install(8));
  ASSERT_TRUE(Install(7));
  EXPECT_EQ(Catalogue().FindProduct(7), update);
  EXPECT_EQ(Catalogue().availableVeltorCategoryAndProductList.back(), update);
  // Once installed, the object is an ordinary product: the flags are cleared and it has no further
  // update attached.
  EXPECT_FALSE(update->updateAvailable || update->downloadRequired || update->updateProductVersion);
  EXPECT_THAT(SavedList(), AllOf(HasSubstr(R"(id="7" parentId="0" name="" visible="true" version="2")"),
                                 Not(HasSubstr(R"(id="7" parentId="0" name="" visible="true" version="1")"))));

  // Every file is held and confirmed: done at once, with nothing fetched.
  publisher.TakeRequestLines();
  const auto downloader = Controller()->UpdateVeltorProduct(7);
  ASSERT_TRUE(app.StepUntil([&] { return downloader->IsDone(); }));
  EXPECT_FALSE(downloader->HasError());
  // No byte was fetched, so the progress is still 0 although the download is done. A caller has to
  // ask whether it is done and not wait for 1.
  EXPECT_EQ(downloader->Progress(), 0);
  EXPECT_THAT(publisher.TakeRequestLines(), Not(Contains(HasSubstr("GET "))));
  EXPECT_FALSE(Catalogue().FindProduct(7)->downloadRequired);
}

TEST_F(CatalogueRoad, ACardWhoseDownloadFailsShowsItsProductAsItWas) {
  publisher.Serve("/ID_0007/a.txt", "a");
  publisher.Serve("/ID_0007/b.txt", "b");
  Describe(1);
  Open(true);
  const auto card = [&] { return app.Find("Screen")->GetAllInChildren<VeltorProductItemBehaviour>().at(0); };
  // Sums up the card in one text. The veil over the picture counts as 0 when its object is off, so
  // "fill 1" means a fully covered card, which is a product not yet downloaded.
  const auto shown = [&] {
    app.Step(2);
    return fmt::format("fill {} {}new",
                       card()->dlProgress->Owner().IsActiveSelf() ? card()->dlProgress->FillAmount() : 0,
                       card()->newFlagNode->IsActiveSelf() ? "" : "not ");
  };
  // Starts the download from the card and waits for the failure. The fault is lifted afterwards,
  // so the steps that follow meet a working server.
  const auto failToFetch = [&] {
    publisher.SetFault("/ID_0007/b.txt", {.status = 500});
    card()->DownloadProduct();
    EXPECT_TRUE(app.StepUntil([&] { return !Controller()->IsUpdating(7); }));
    publisher.ClearFaults();
  };
  EXPECT_EQ(shown(), "fill 1 not new");
  failToFetch();
  // The veil thins out as a download proceeds, so a failure has to put it back to full. If it
  // stayed half clear, the card would look like a download that had stopped.
  EXPECT_EQ(shown(), "fill 1 not new");
  TestUser user(app);
  user.WaitToSee("The download failed.\nPlease try again later.\n500 - ");
  user.Click("OK");

  ASSERT_TRUE(Install(7));
  Describe(2);
  publisher.Serve("/ID_0007/b.txt", "second b");
  OpenAgain();
  EXPECT_EQ(shown(), "fill 0 new");
  // The same failure, with the device reporting no network. The message then names the missing
  // connection and leaves out the server's status.
  UseTestDevice().networkReachable = false;
  failToFetch();
  // An installed product stays usable after a failed update, with its veil off and the mark for
  // something new still there.
  EXPECT_EQ(shown(), "fill 0 new");
  user.WaitToSee("The download failed.\nThere is no network connection.\nPlease try again later.");
  app.log.TakeErrors();
}

TEST_F(CatalogueRoad, DeletingAProductWithAPendingUpdateListsTheUpdateAsMissing) {
  InstallAndOfferAnUpdate("second b");
  const CatalogueProduct installed = Catalogue().FindProduct(7);
  EXPECT_EQ(installed->version, 1);
  ASSERT_TRUE(app.StepUntil([&] { return installed->runtimeInfoReady; }));
  // Just the new second file has to be fetched, and "second b" is 8 bytes. The first file is held
  // already and does not count.
  EXPECT_EQ(installed->downloadSize, 8);

  // Deleting removes the installed version and puts the pending update in its place. Both files
  // are missing now, so the size becomes 7 + 8 = 15.
  Controller()->DeleteVeltorProduct(installed);
  const CatalogueProduct listed = Catalogue().FindProduct(7);
  EXPECT_EQ(listed->version, 2);
  EXPECT_TRUE(listed->downloadRequired && !listed->updateAvailable);
  ASSERT_TRUE(app.StepUntil([&] { return listed->runtimeInfoReady; }));
  EXPECT_EQ(listed->downloadSize, 15);
  EXPECT_EQ(Files().CacheEntriesSizeForTag("ID_0007"), 0);
  // The list names installed products alone, so product 7 leaves it now and comes back as version
  // 2 after the installation below.
  EXPECT_THAT(SavedList(), Not(HasSubstr(R"(id="7")")));
  EXPECT_TRUE(Install(7));
  EXPECT_THAT(SavedList(), HasSubstr(R"(version="2")"));
}

TEST_F(CatalogueRoad, ADeletionWhoseListCannotBeWrittenSaysSoAndKeepsTheProductWhole) {
  InstallBothProducts();
  const std::string saved = SavedList();
  {
    // Holds while this block lasts; writing works again afterwards.
    const FullDisk full(64);
    Controller()->DeleteVeltorProduct(Catalogue().FindProduct(7));
  }
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("The product list cannot be saved"));
  TestUser user(app);
  user.WaitToSee("This product could not be deleted");
  // The list is written before any file goes. As that failed, the list, the flag and the cached
  // files all still describe an installed product. Had the files gone first, the list would name a
  // product without contents.
  EXPECT_EQ(SavedList(), saved);
  EXPECT_FALSE(Catalogue().FindProduct(7)->downloadRequired);
  EXPECT_TRUE(Files().HasCachedFile(publisher.Url("/ID_0007/a.txt"), "ID_0007"));
  // What is held is what the disk says: the next save still names the product.
  Controller()->WriteSavedProductList();
  EXPECT_EQ(SavedList(), saved);
}

TEST_F(CatalogueRoad, ALaunchWhoseFilesThisMachineCannotCopyOutSaysSoAndNotToDownloadAgain) {
  InstallProductSeven();
  TestUser user(app);
  {
    const FullDisk full(0);
    Controller()->LaunchProduct(7);
    // Checked while the disk is still full, so the message belongs to this attempt at copying the
    // files out.
    user.WaitToSee("could not be prepared on this computer");
  }
  // The cached files are complete. Advice to download them again would cost the user time and meet
  // the same full disk.
  EXPECT_FALSE(user.Sees("download it again"));
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("File too large"));
}

TEST_F(CatalogueRoad, AnInstallThatThisMachineCannotKeepSaysWhyAndNotThatTheNetworkIsDown) {
  publisher.Serve("/ID_0007/a.txt", "first a");
  publisher.Serve("/ID_0007/b.txt", "first b");
  Describe(1);
  Open(true);
  // A machine whose only network is its own, as when it serves its own catalogue.
  UseTestDevice().networkReachable = false;
  TestUser user(app);
  const Path list = PersistentFolder() / "VeltorProduct/SavedProductList.xml";
  // Each fault is a function that makes an installation fail, with the system's reason that the
  // message should contain. In the first the files cannot be stored; in the second they can, but
  // the record of the installation cannot.
  const std::array<std::pair<std::function<void()>, std::string>, 2> faults{{
      {[&] {
         const FullDisk full(0);
         EXPECT_FALSE(Install(7));
       },
       "File too large"},
      // The list of installed products cannot be written where a folder stands in its place.
      {[&] {
         RemoveFile(list);
         // Creating a folder inside also makes the list's own path a folder, which a file cannot
         // replace. It is removed again at once, so that the installation after the loop can write
         // its list.
         CreateFolder(list / "kept");
         EXPECT_FALSE(Install(7));
         RemoveFolder(list);
       },
       "Is a directory"},
  }};
  for (const auto& [fail, reason] : faults) {
    SCOPED_TRACE(reason);
    fail();
    // The device says there is no network, but the cause was on this machine. The network may be
    // blamed only when the failure came from it.
    user.WaitToSee("The download failed.\nPlease try again later.\n");
    EXPECT_TRUE(user.Sees(reason));
    EXPECT_FALSE(user.Sees("There is no network connection."));
    user.Click("OK");
    // Waits for the dialog to disappear, or the next round might read the reason from the old one.
    user.WaitUntil([&] { return !user.Sees(reason); });
    app.log.TakeErrors();
    // Even with the files in place, a product that could not be recorded counts as missing.
    EXPECT_TRUE(Catalogue().FindProduct(7)->downloadRequired);
  }
  // Once there is room, the download goes through.
  EXPECT_TRUE(Install(7));
  EXPECT_THAT(SavedList(), HasSubstr(R"(id="7")"));
}

TEST_F(CatalogueRoad, ASecondCopyOfTheProgramKeepsWhatTheOtherInstalledAndDeletesOnlyItsOwn) {
  InstallBothProducts();
  const std::string both = SavedList();
  Controller()->DeleteVeltorProduct(Catalogue().FindProduct(8));
  // Another copy, started on the same folders, installs product 8 meanwhile; then this one deletes product 7.
  WriteFile(PersistentFolder() / "VeltorProduct/SavedProductList.xml", both);
  // Memory says that product 8 is gone, the file says it is installed. The deletion has to read
  // the file again and take out product 7 alone; writing the list from memory would lose the other
  // copy's work.
  Controller()->DeleteVeltorProduct(Catalogue().FindProduct(7));
  EXPECT_THAT(SavedList(), AllOf(HasSubstr(R"(id="8")"), Not(HasSubstr(R"(id="7")"))));

  // The files of a product that the other copy has open stay while it runs.
  const Path opened = TemporaryFolder() / "VeltorProduct/Data/Manual.pdf";
  WriteFile(opened, "pages");
  // Optional, so the test can end the other copy at a chosen moment with reset().
  std::optional<AnotherCopy> other(app.Home());
  Controller()->CleanTempProductFolder();
  EXPECT_TRUE(FileExists(opened));
  other.reset();
  Controller()->CleanTempProductFolder();
  EXPECT_FALSE(FileExists(opened));
}

TEST_F(CatalogueRoad, AProductThatAnotherCopyDeletedIsOfferedForDownloadOnceTheCatalogueIsBack) {
  InstallBothProducts();
  // Another copy of the program on the same folders deletes product 7 while this one has it open.
  const std::regex product7(R"(<Product id="7"[\s\S]*?</Product>)");
  WriteFile(PersistentFolder() / "VeltorProduct/SavedProductList.xml", std::regex_replace(SavedList(), product7, ""));
  for (const char* file : {"a.txt", "b.txt"}) {
    // The files go from the disk while this copy's cache still remembers them, as they would if
    // another process had deleted them.
    RemoveFile(Files().GetCacheEntryFilePath(publisher.Url(fmt::format("/ID_0007/{}", file)), "ID_0007"));
  }
  // Without signing out, the products stay listed in memory. The return alone has to notice that
  // the disk has changed.
  Controller()->SetEnabled(false);
  Controller()->SetEnabled(true);
  EXPECT_TRUE(Catalogue().FindProduct(7)->NeedsDownload());
  EXPECT_FALSE(Catalogue().FindProduct(8)->NeedsDownload());
  ASSERT_TRUE(app.StepUntil([] { return Catalogue().FindProduct(7)->runtimeInfoReady; }));
  // Both files are missing again, 7 bytes each.
  EXPECT_EQ(Catalogue().FindProduct(7)->downloadSize, 14);
  ASSERT_TRUE(Install(7));
  EXPECT_FALSE(Catalogue().FindProduct(7)->NeedsDownload());
  EXPECT_THAT(SavedList(), AllOf(HasSubstr(R"(id="7")"), HasSubstr(R"(id="8")")));
}

TEST_F(CatalogueRoad, AProductThatAnotherCopyUpdatedStaysInstalledOnceTheCatalogueIsBack) {
  InstallBothProducts();
  // Another copy of the program on the same folders updates product 7 while this one has it open: the second file
  // grows in place, and the cache's index and the list of installed products say so.
  const std::string url = publisher.Url("/ID_0007/b.txt");
  // The new contents are 16 bytes where the old were 7, so the index has to change along with the
  // file. Otherwise the length would not match and the file would count as damaged.
  WriteFile(Files().GetCacheEntryFilePath(url, "ID_0007"), "second b, longer");
  // In `file`, the first `from` after `after` becomes `to`.
  const auto rewrite = [](const Path& file, const std::string& after, std::string_view from, std::string_view to) {
    std::string text = ReadFile(file);
    // Searching from the position of `after` keeps the change within the right entry, since the
    // same attribute and value appear in others.
    const std::size_t at = text.find(from, text.find(after));
    ASSERT_NE(at, std::string::npos) << text;
    WriteFile(file, text.replace(at, from.size(), to));
  };
  // The closing quote makes the address match as a whole attribute value and not as the start of a
  // longer one.
  rewrite(Files().DataBasePath(), url + '"', R"(fileSize="7")", R"(fileSize="16")");
  rewrite(PersistentFolder() / "VeltorProduct/SavedProductList.xml", R"(<Product id="7")", R"(version="1")",
          R"(version="2")");
  ASSERT_THAT(SavedList(), HasSubstr(R"(version="2")"));

  Controller()->SetEnabled(false);
  Controller()->SetEnabled(true);
  EXPECT_FALSE(Catalogue().FindProduct(7)->NeedsDownload());
  EXPECT_EQ(Held("b.txt"), "second b, longer");
  // Saving now must not bring back version 1 from memory over what the other copy recorded.
  Controller()->WriteSavedProductList();
  EXPECT_THAT(SavedList(), AllOf(HasSubstr(R"(version="2")"), HasSubstr(R"(id="8")")));
}

TEST_F(CatalogueRoad, ADownloadThatADeletionOvertakesFailsAndLeavesTheProductMissing) {
  publisher.Serve("/ID_0007/a.txt", "first a");
  publisher.Serve("/ID_0007/b.txt", "first b");
  Describe(1);
  Open();
  // A machine whose only network is its own, which is not why the download failed.
  UseTestDevice().networkReachable = false;
  publisher.SetFault("/ID_0007/b.txt", {.stall = true, .method = "GET"});
  const auto downloader = Controller()->UpdateVeltorProduct(7);
  // Deletes at the worst moment: the first file is complete in the cache and the second is still
  // on its way.
  ASSERT_TRUE(app.StepUntil([&] { return Files().HasCachedFile(publisher.Url("/ID_0007/a.txt"), "ID_0007"); }));
  Controller()->DeleteVeltorProduct(Catalogue().FindProduct(7));
  publisher.ClearFaults();
  // The download ends by itself when the server answers again, and it has to notice that its first
  // file has gone. Recording the product then would list it as installed with one file of two.
  ASSERT_TRUE(app.StepUntil([&] { return downloader->IsDone(); }));
  EXPECT_TRUE(downloader->HasError());
  TestUser user(app);
  user.WaitToSee(
      "The download failed.\nPlease try again later.\n1001 - Files of the product were deleted during its download");
  EXPECT_FALSE(user.Sees("There is no network connection."));
  user.Click("OK");
  EXPECT_TRUE(Catalogue().FindProduct(7)->downloadRequired);
  EXPECT_THAT(SavedList(), Not(HasSubstr(R"(id="7")")));
  // Asked again, it fetches what the deletion took.
  EXPECT_TRUE(Install(7));
  EXPECT_TRUE(Files().HasCachedFile(publisher.Url("/ID_0007/a.txt"), "ID_0007"));
}

TEST_F(CatalogueRoad, AnUpdateThatFailsKeepsTheInstalledFiles) {
  InstallAndOfferAnUpdate("second b, longer");
  const std::string b = publisher.Url("/ID_0007/b.txt");
  // The server refuses, or breaks off after 5 of the 16 bytes, or before the first. In each case
  // the new file must be whole before it replaces the old one, so the installed version remains
  // complete.
  for (const ServerFault& fault :
       {ServerFault{.status = 500}, ServerFault{.cutAfter = 5}, ServerFault{.cutAfter = 0}}) {
    publisher.SetFault("/ID_0007/b.txt", fault);
    EXPECT_FALSE(Install(7));
    const CatalogueProduct listed = Catalogue().FindProduct(7);
    EXPECT_TRUE(listed->updateAvailable && listed->version == 1);
    EXPECT_EQ(ReadFile(Files().GetCacheEntryFilePath(b, "ID_0007")), "first b");
    EXPECT_THAT(SavedList(), HasSubstr(R"(version="1")"));
  }
  app.log.TakeErrors();
}

TEST_F(CatalogueRoad, AWebPageSentAsAFileIsNotInstalledInItsPlace) {
  // Starts with a line break, so the check for a web page has to look past leading white space.
  const std::string page = "\n<!DOCTYPE html><html><body>Service unavailable</body></html>";
  const std::map<std::string, std::string> asPage{{"Content-Type", "text/html; charset=utf-8"}};
  // A host that calls every file a page does no harm as long as what it sends is the file.
  publisher.Answer("/ID_0007/a.txt", {.body = "first a", .headers = asPage});
  publisher.Answer("/ID_0007/b.txt", {.body = page, .headers = asPage});
  Describe(1);
  Open();
  EXPECT_FALSE(Install(7));
  EXPECT_TRUE(Catalogue().FindProduct(7)->downloadRequired);
  EXPECT_EQ(Held("a.txt"), "first a");
  // The page was served with success and in full, yet it is not kept in the cache. Otherwise the
  // next attempt would take it for the file and never fetch the real one.
  EXPECT_EQ(Held("b.txt"), std::nullopt);
  EXPECT_THAT(SavedList(), Not(HasSubstr(R"(id="7")")));

  publisher.Serve("/ID_0007/b.txt", "first b");
  EXPECT_TRUE(Install(7));
  EXPECT_EQ(Held("b.txt"), "first b");
  app.log.TakeErrors();
}

TEST_F(CatalogueRoad, AnInstalledFileCutShortListsTheProductAsMissingAndIsFetchedAlone) {
  publisher.Serve("/ID_0007/a.txt", std::string(300, 'a'));
  publisher.Serve("/ID_0007/b.txt", std::string(700, 'b'));
  Describe(1);
  Open();
  ASSERT_TRUE(Install(7));
  const std::string b = publisher.Url("/ID_0007/b.txt");
  // 200 bytes remain of 700, as after a damaged disk or an interrupted copy. The name is still
  // right, so only the length gives it away.
  WriteFile(Files().GetCacheEntryFilePath(b, "ID_0007"), std::string(200, 'b'));
  Controller()->Logout();
  Controller()->SetEnabled(false);
  Controller()->SetEnabled(true);
  ASSERT_TRUE(app.StepUntil([] { return Catalogue().FindProduct(7) != nullptr; }));
  ASSERT_TRUE(Catalogue().FindProduct(7)->downloadRequired);
  ASSERT_TRUE(app.StepUntil([] { return Catalogue().FindProduct(7)->runtimeInfoReady; }));
  // The first file is intact and does not count, so the size is that of the damaged file alone.
  EXPECT_EQ(Catalogue().FindProduct(7)->downloadSize, 700);
  publisher.TakeRequestLines();
  EXPECT_TRUE(Install(7));
  // One request for the damaged file and none for the other: a repair fetches what is missing and
  // not the whole product.
  EXPECT_THAT(publisher.TakeRequestLines(),
              AllOf(Contains("GET /ID_0007/b.txt").Times(1), Not(Contains("GET /ID_0007/a.txt"))));
  EXPECT_EQ(ReadFile(Files().GetCacheEntryFilePath(b, "ID_0007")), std::string(700, 'b'));
}

/// Where a run is killed: as a file arrives, as the last file takes its place in the cache and the index is saved, and
/// as the list of installed products is written; at that moment and a little later.
struct KillPoint {
  // Part of the log line that marks the moment. The kill follows it by a delay below the limit in
  // the next field.
  std::string_view line;
  int latestMicroseconds;
};
// The upper limits differ because the steps that follow each line take different times.
constexpr std::array kKillPoints{KillPoint{"Start Process Web for", 4000}, KillPoint{"b.txt @@@", 600},
                                 KillPoint{"Saving product list", 1000}};

TEST_F(CatalogueRoad, AnInstallKilledAtAnyMomentLeavesTheProductWholeOrToFetchAndTheNextStartClean) {
  // Large enough that a file takes more than a moment to arrive and be written, which gives the
  // kill something to interrupt.
  const std::string a(300'000, 'a');
  const std::string b(2'000'000, 'b');
  publisher.Serve("/ID_0007/a.txt", a);
  publisher.Serve("/ID_0007/b.txt", b);
  Describe(1);
  Open();
  // A fixed seed, so the series of delays is the same in each run and a failure can be repeated.
  std::mt19937 random(7);
  for (const KillPoint& point : kKillPoints) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      // The first attempt at each point kills at the line itself, the others at a random moment
      // after it.
      const std::chrono::microseconds delay(attempt == 0 ? 0 : random() % point.latestMicroseconds);
      SCOPED_TRACE(fmt::format("killed {} us after \"{}\"", delay.count(), point.line));
      KilledWhile(point.line, delay, InstallOn);
      for (const auto& [file, body] : {std::pair{"a.txt", a}, std::pair{"b.txt", b}}) {
        // A file is either absent or complete. A part of one under its final name would be taken
        // for the real thing.
        EXPECT_THAT(Held(file), testing::AnyOf(std::nullopt, body)) << file;
      }
      const CatalogueProduct product = Catalogue().FindProduct(7);
      // A product that counts as installed must also be in the saved list; the reverse case, files
      // without a record, merely leads to another download.
      if (!product->downloadRequired) EXPECT_THAT(SavedList(), HasSubstr(R"(id="7")"));
      // Whatever is missing comes at the next try, and the product goes again for the next attempt.
      ASSERT_TRUE(Install(7));
      EXPECT_EQ(Held("a.txt"), a);
      EXPECT_EQ(Held("b.txt"), b);
      Controller()->DeleteVeltorProduct(Catalogue().FindProduct(7));
    }
  }
}

TEST_F(CatalogueRoad, AnUpdateKilledAtAnyMomentLeavesTheProductInstalledAndEachFileWholeInOneVersion) {
  // The first file keeps its length between the versions and the second grows, so both kinds of
  // change are covered.
  const std::array<std::string, 2> a{std::string(300'000, 'a'), std::string(300'000, 'A')};
  const std::array<std::string, 2> b{std::string(2'000'000, 'b'), std::string(2'100'000, 'B')};
  const auto publish = [&](int version) {
    // Versions count from 1 and the arrays from 0.
    publisher.Serve("/ID_0007/a.txt", a.at(version - 1));
    publisher.Serve("/ID_0007/b.txt", b.at(version - 1));
    Describe(version);
  };
  publish(1);
  Open();
  std::mt19937 random(8);
  for (const KillPoint& point : kKillPoints) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      // Goes back to version 1 for each attempt, whatever the last one left. This works because
      // any different version counts as an update, an older one too.
      publish(1);
      OpenAgain();
      ASSERT_TRUE(Install(7));
      ASSERT_EQ(Held("b.txt"), b[0]);
      publish(2);
      const std::chrono::microseconds delay(attempt == 0 ? 0 : random() % point.latestMicroseconds);
      SCOPED_TRACE(fmt::format("killed {} us after \"{}\"", delay.count(), point.line));
      KilledWhile(point.line, delay, InstallOn);
      const CatalogueProduct product = Catalogue().FindProduct(7);
      EXPECT_FALSE(product->downloadRequired);
      // The kill can fall between two files, so one may be new and the other old. That is allowed
      // while the update is still on offer, as fetching it again completes the set.
      EXPECT_THAT(Held("a.txt"), testing::AnyOf(a[0], a[1]));
      EXPECT_THAT(Held("b.txt"), testing::AnyOf(b[0], b[1]));
      // When no update is offered any more, the product claims to be version 2, and then both
      // files have to be the new ones.
      if (!product->updateAvailable) {
        EXPECT_EQ(Held("a.txt"), a[1]);
        EXPECT_EQ(Held("b.txt"), b[1]);
      }
    }
  }
}

TEST_F(CatalogueRoad, ACardSaysWhatKeepsItsProductFromOpening) {
  publisher.Serve("/ID_0007/a.txt", "a");
  publisher.Serve("/ID_0007/b.txt", "b");
  publisher.Serve("/application.xml", R"(<Application>
      <Products id="7" visible="true" version="1"><ImagePath>gone.png</ImagePath><Assets path="a.txt"/>
        <Assets path="b.txt"/><SceneName>Main</SceneName></Products>
      <Products id="8" visible="true" version="1"/></Application>)");
  Open(true);
  TestUser user(app);
  // The picture named in the description does not exist on the publisher, so the card reports it
  // as soon as it has asked.
  user.WaitToSee("Download image error for 7");
  // Told once while the card is there, however often it asks again, and no longer once it has gone.
  const auto toldOfPicture = [] {
    return std::ranges::count(InfoNotifItem::ItemList(), "Download image error for 7", &InfoNotifItem::Text);
  };
  // Two more requests make three failures in the log together with the first, while the notice on
  // the screen stays a single one.
  for (int refresh = 0; refresh < 2; ++refresh) VeltorProductItemBehaviour::RefreshItem(7);
  ASSERT_TRUE(app.StepUntil([&] { return app.log.Count("Download image error Error") == 3; }));
  EXPECT_EQ(toldOfPicture(), 1);
  EXPECT_THAT(app.log.TakeErrors(), AllOf(HasSubstr("Download image error Error "), HasSubstr("(404)\n URL : "),
                                          HasSubstr("/ID_0007/gone.png")));
  // Removing the cards has to take their notices along, and these go a little later than the call,
  // hence the two frames.
  VeltorProductDisplayBehaviour::Instance()->ClearDisplay();
  app.Step(2);
  EXPECT_EQ(toldOfPicture(), 0);
  VeltorProductDisplayBehaviour::Instance()->DisplayProduct();
  app.Step();
  // The cards follow the catalogue: product 7, then product 8.
  const auto card = [&](int id) {
    return app.Find("Screen")->GetAllInChildren<VeltorProductItemBehaviour>().at(id == 7 ? 0 : 1);
  };

  publisher.SetFault("/ID_0007/b.txt", {.stall = true, .method = "GET"});
  card(7)->DownloadProduct();
  app.Step();
  // A card may ignore clicks for a while after a change, so the test waits for it to accept them
  // again. A click that was ignored would show no message.
  ASSERT_TRUE(app.StepUntil([&] { return card(7)->TakesClicks(); })) << "the card never settles";
  card(7)->OnUserClicked();
  user.WaitToSee("This product is being downloaded.");
  // The message replaces the product dialog, whose offers would make no sense during a download.
  EXPECT_FALSE(VeltoraProductDialogPopup::Instance()->dialogCanvas->Owner().IsActiveSelf());
  user.Click("OK");
  publisher.ClearFaults();
  ASSERT_TRUE(app.StepUntil([&] { return !Controller()->IsUpdating(7); }));

  ASSERT_TRUE(Install(8));
  // Product 8 is installed but has neither files nor a scene, so launching it finds nothing to
  // open.
  card(8)->LaunchProduct();
  user.WaitToSee("There is nothing to open in product ID_0008");
  user.Click("OK");
  // An identifier that the catalogue does not contain leads to a message and not to a crash.
  Controller()->LaunchProduct(99);
  user.WaitToSee("project not found");
  app.log.TakeErrors();  // The picture is asked for again each time the card is refreshed.
}

TEST_F(CatalogueRoad, ASavedListWithRepeatsAndUnlistedProductsIsTidiedOnTheWay) {
  publisher.Serve("/ID_0007/a.txt", "a");
  publisher.Serve("/ID_0007/b.txt", "b");
  Describe(1);
  // Written before the first opening, as an earlier run could have left it: product 7 twice,
  // product 9 that the description lacks, and an attribute the model does not know.
  WriteFile(PersistentFolder() / "VeltorProduct/SavedProductList.xml", R"(<ArrayOfProduct>
      <Product id="7" version="1" visible="true"><Assets path="a.txt"/></Product>
      <Product id="9" version="1"/><Product id="7" version="5"/><Product id="8" version="1" extra="x"/>
    </ArrayOfProduct>)");
  Open();
  // The first of the repeats stands for the product, whose second file is not there: it is missing.
  EXPECT_TRUE(Catalogue().FindProduct(7)->downloadRequired);
  // Product 8 has no files to check, so its entry in the list is enough for it to count as
  // installed.
  EXPECT_FALSE(Catalogue().FindProduct(8)->downloadRequired);
  EXPECT_THAT(SavedList(), Not(HasSubstr(R"(id="9")")));
  ASSERT_TRUE(Install(7));
  const std::string saved = SavedList();
  // The first and the last find meet at the same place, so the identifier occurs once in the list.
  EXPECT_EQ(saved.find(R"(id="7")"), saved.rfind(R"(id="7")"));
  EXPECT_THAT(saved, AllOf(HasSubstr(R"(path="b.txt")"), HasSubstr(R"(id="8")")));
}
TEST_F(CatalogueRoad, AProductWithdrawnFromTheCatalogueIsDeletedWithAWord) {
  publisher.Serve("/application.xml", R"(<Application><Products id="7" visible="true" version="1">
      <Titles><entries><VeltoraTextEntry><language>en</language><text>Pump</text></VeltoraTextEntry></entries></Titles>
      <Assets path="a.txt"/><Assets path="b.txt"/></Products><Products id="8" visible="true" version="1"/></Application>)");
  publisher.Serve("/ID_0007/a.txt", "a");
  publisher.Serve("/ID_0007/b.txt", "b");
  Open();
  ASSERT_TRUE(Install(7));

  publisher.Serve("/application.xml", R"(<Application><Products id="8" visible="true" version="1"/></Application>)");
  // The steps of OpenAgain are written out here, because that waits for product 7, which must not
  // come back.
  Controller()->Logout();
  Controller()->SetEnabled(false);
  Controller()->SetEnabled(true);
  ASSERT_TRUE(app.StepUntil([] { return Catalogue().FindProduct(8) != nullptr; }));
  EXPECT_FALSE(Catalogue().FindProduct(7));
  EXPECT_THAT(SavedList(), Not(HasSubstr(R"(id="7")")));
  // The cached file goes along with the entry in the list, so a withdrawn product does not keep
  // taking up space.
  EXPECT_FALSE(Held("a.txt"));
  EXPECT_TRUE(app.log.Contains("ID_0007 is no longer in the catalogue, so it is deleted from this computer"));
  std::vector<std::string> toasts;
  // The notices are children of one layout group. Those without the item component are passed
  // over.
  for (const Ref<SceneObject>& shown : InfoNotificationSingleton::Instance()->parentLayoutGroup->Children()) {
    if (const Ref<InfoNotifItem> toast = shown->Get<InfoNotifItem>()) toasts.push_back(toast->Text());
  }
  EXPECT_THAT(toasts, Contains("Pump has been deleted."));
}

TEST_F(CatalogueRoad, AnIdentifierListedTwiceIsShownOnceAsItsFirstEntry) {
  publisher.Serve("/ID_0007/a.txt", "a");
  publisher.Serve("/ID_0007/b.txt", "b");
  // A product twice, with another version, and a product under the identifier of a category.
  publisher.Serve("/application.xml", R"(<Application>
      <Products id="7" visible="true" version="1"><Assets path="a.txt"/><Assets path="b.txt"/></Products>
      <Products id="7" visible="true" version="2"><Assets path="c.txt"/></Products>
      <Categories id="8" visible="true"/><Products id="8" visible="true" version="1"/></Application>)");
  Open(true);
  std::vector<int> listed;
  for (const CatalogueItem& item : Catalogue().availableVeltorCategoryAndProductList) listed.push_back(item->id);
  // Identifiers are shared between categories and products. Category 8 comes first in the
  // description and in the list, so the product with the same number is left out.
  EXPECT_THAT(listed, ElementsAre(8, 7));
  EXPECT_EQ(Catalogue().FindProduct(7)->version, 1);
  EXPECT_EQ(app.Find("Screen")->GetAllInChildren<VeltorProductItemBehaviour>().size(), 2);
  // Said once for each repeated identifier, so the publisher can find the mistake while users see
  // a sensible list.
  EXPECT_EQ(app.log.Count("lists ID_0007 more than once"), 1);
  EXPECT_EQ(app.log.Count("lists ID_0008 more than once"), 1);

  // Installed, it is one product, not an update of itself.
  ASSERT_TRUE(Install(7));
  OpenAgain();
  const CatalogueProduct product = Catalogue().FindProduct(7);
  // If the second entry were compared with the installed first one, its version 2 would offer an
  // update that leads nowhere.
  EXPECT_FALSE(product->downloadRequired || product->updateAvailable);
  EXPECT_EQ(std::ranges::count(Catalogue().availableVeltorCategoryAndProductList, CatalogueItem(product)), 1);
}

TEST_F(CatalogueRoad, AnItemUnderAParentThatTheDescriptionLacksIsShownNowhereAndTheLogSaysSo) {
  publisher.Serve("/application.xml", R"(<Application>
      <Categories id="5" visible="false"/><Categories id="6" visible="true"/>
      <Products id="7" parentId="9" visible="true" version="1"/>
      <Products id="8" parentId="5" visible="true" version="1"/>
      <Products id="10" parentId="6" visible="true" version="1"/></Application>)");
  Open(true);
  // The root holds category 6 alone. Product 7 has an unknown parent, product 8 a hidden one, and
  // product 10 lies inside category 6.
  EXPECT_THAT(Catalogue().ChildrenOf(nullptr), ElementsAre(Catalogue().FindItem(6)));
  EXPECT_EQ(app.log.Count("lists ID_0007 under ID_0009, which it does not describe"), 1);
  // A hidden category hides what it holds on purpose; a shown one holds its products.
  EXPECT_EQ(app.log.Count("which it does not describe"), 1);
}

TEST_F(CatalogueRoad, ACardMadeDuringItsDownloadTakesUpItsProgressAndTheOtherCardsStayAsTheyWere) {
  publisher.Serve("/ID_0007/a.txt", std::string(300, 'a'));
  publisher.Serve("/ID_0007/b.txt", std::string(700, 'b'));
  Describe(1);
  Open(true);
  const auto card = [&](int id) {
    return app.Find("Screen")->GetAllInChildren<VeltorProductItemBehaviour>().at(id == 7 ? 0 : 1);
  };
  const auto veil = [&](int id) { return card(id)->dlProgress; };
  publisher.SetFault("/ID_0007/b.txt", {.stall = true, .method = "GET"});
  card(7)->DownloadProduct();
  // The veil shows what is still to come: with 300 of 1000 bytes fetched it stands at 1 - 0.3 =
  // 0.7. The wait allows for rounding, and the next line checks it closely.
  ASSERT_TRUE(app.StepUntil([&] { return veil(7)->FillAmount() < 0.71f; }));
  EXPECT_FLOAT_EQ(veil(7)->FillAmount(), 0.7f);
  // Builds new cards in the middle of the download. The new one has to ask for the state so far,
  // since with the server stalled no further progress would arrive to correct it.
  VeltorProductDisplayBehaviour::Instance()->DisplayProduct();
  app.Step();
  EXPECT_TRUE(veil(7)->Owner().IsActiveSelf());
  EXPECT_FLOAT_EQ(veil(7)->FillAmount(), 0.7f);
  EXPECT_TRUE(veil(8)->Owner().IsActiveSelf());
  // Product 8 is missing and not being fetched, so its veil is full; the progress of product 7
  // must not reach it.
  EXPECT_EQ(veil(8)->FillAmount(), 1);
  publisher.ClearFaults();
  ASSERT_TRUE(app.StepUntil([&] { return !Controller()->IsUpdating(7); }));
  app.Step();
  EXPECT_FALSE(veil(7)->Owner().IsActiveSelf());
  EXPECT_TRUE(veil(8)->Owner().IsActiveSelf());
}

TEST_F(CatalogueRoad, TheDownloadManagerCountsListsAndActsOnTheTickedProductsInOneGo) {
  publisher.Serve("/ID_0007/a.txt", "a");
  publisher.Serve("/ID_0007/b.txt", "b");
  publisher.Serve("/application.xml", R"(<Application>
      <Products id="7" visible="true" version="1"><Assets path="a.txt"/><Assets path="b.txt"/></Products>
      <Products id="8" visible="true" version="1"/><Products id="9" visible="true" version="1"/></Application>)");
  Open(true);
  ASSERT_TRUE(Install(8) && Install(9));
  // Set by hand, as the description has no newer version. Product 9 then belongs with those to
  // update.
  Catalogue().FindProduct(9)->updateAvailable = true;
  const auto manager = VeltorProductSettingsDialog::Instance();
  // Gives both counts and the size of each row in one text, after a frame in which replaced rows
  // have gone.
  const auto shown = [&] {
    app.Step();  // Rows that a refresh replaces go at the end of the frame.
    std::string text = manager->btnLabelUpdate->Text() + " | " + manager->btnLabelAvailable->Text() + " |";
    for (const auto& row : app.Find("Manager")->GetAllInChildren<VeltorProductSettingsDialogItem>()) {
      text += " " + row->sizeText->Text();
    }
    return text;
  };
  const auto tick = [&](std::size_t row) {
    app.Find("Manager")->GetAllInChildren<VeltorProductSettingsDialogItem>().at(row)->toggle->SetIsOn(true);
  };
  manager->ShowDialog();
  // The missing product and the update; a product without files has nothing to fetch.
  EXPECT_EQ(shown(), "To download or update (2) | Installed (1) | 2 o NA");
  EXPECT_FALSE(manager->btnUpdate->IsInteractable());
  // The buttons work only with a selection. The same tick enables both, and switching to the other
  // list below drops it again.
  tick(0);
  EXPECT_TRUE(manager->btnUpdate->IsInteractable() && manager->btnDelete->IsInteractable());
  manager->SetDisplayAvailable();
  EXPECT_EQ(shown(), "To download or update (2) | Installed (1) | 0 o");
  EXPECT_FALSE(manager->btnDelete->IsInteractable());

  // A product on its way is in neither list.
  publisher.SetFault("/ID_0007/b.txt", {.stall = true, .method = "GET"});
  Controller()->UpdateVeltorProduct(7);
  // No refresh is called here, so the manager follows the start of a download by itself.
  EXPECT_EQ(shown(), "To download or update (1) | Installed (1) | 0 o");
  publisher.ClearFaults();
  ASSERT_TRUE(app.StepUntil([&] { return !Controller()->IsUpdating(7); }));
  Catalogue().FindProduct(9)->updateAvailable = false;
  // The flag was changed directly, which tells nobody, so the list has to be refreshed by hand.
  manager->Refresh();
  EXPECT_EQ(shown(), "To download or update (0) | Installed (3) | 2 o 0 o 0 o");

  int done = 0;
  manager->onDeleteDone.Add(manager.Get(), [&] { ++done; });
  // The rows follow the catalogue, so the first and the third are products 7 and 9, with product 8
  // left alone between them.
  tick(0);
  tick(2);
  // The row objects are kept to see whether the deletion replaces them while it is still going
  // through the selection.
  const auto rows = app.Find("Manager")->GetAllInChildren<VeltorProductSettingsDialogItem>();
  manager->DeleteSelected();
  // Two products were deleted and the event came once, after the whole selection.
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(Catalogue().FindProduct(7)->downloadRequired && Catalogue().FindProduct(9)->downloadRequired);
  EXPECT_FALSE(Catalogue().FindProduct(8)->downloadRequired);
  // Neither deletion rebuilt the list under the other.
  EXPECT_TRUE(std::ranges::none_of(rows, [](const auto& row) { return row->Owner().IsDestructionPending(); }));

  // Fetching the ticked products again tells the same hook, and closes the manager.
  manager->OnBtnUpdateClicked();
  // The event comes when the downloads have been started and not when they end; the wait further
  // down covers the rest.
  EXPECT_EQ(done, 2);
  app.StepSeconds(0.5);
  EXPECT_FALSE(manager->dialogCanvas->Owner().IsActiveSelf());
  ASSERT_TRUE(app.StepUntil([&] { return !Controller()->IsUpdating(7); }));
  EXPECT_FALSE(Catalogue().FindProduct(7)->downloadRequired || Catalogue().FindProduct(9)->downloadRequired);
}

}  // namespace
}  // namespace veltora
