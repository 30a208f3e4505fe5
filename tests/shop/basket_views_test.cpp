/*
 * Checks the views of the shopping basket: the rows that follow its lines, the buttons that add
 * the configured product, a part or a kit, and the designation text that goes with a line. The
 * fixture writes a small article database and a row template, loads a scene that uses both and
 * waits until the shop is ready. Tests then change the basket, through a view or directly, and let
 * a step pass so that the rows catch up. The designation tests at the end need no basket: they
 * make choices in a configurator graph or a customizer and read the text built from them.
 */
#include "shop/basket/basket_views.h"

#include <gmock/gmock.h>

#include "configurator/graph/choice_node.h"
#include "configurator/graph/configurator_behaviour.h"
#include "configurator/steps/step_customizer.h"
#include "engine/formats/image.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/fitters.h"
#include "engine/ui/text/label.h"
#include "shop/database/shop_manager.h"
#include "shop/points/poi_helper.h"
#include "support/captured_log.h"
#include "support/test_app.h"
#include "support/test_user.h"

namespace veltora {
namespace {

using Poi = BrenmarPoiHelperBehaviour::BrenmarPoiHelperBehaviourItem;

// Each article covers a case: AB12 has both languages and a picture, SEAL belongs to the bundle of
// KIT-1, and KIT-2 has a French text alone and a picture path that leads nowhere. The bundled
// quantity is written as text.
constexpr char kDatabase[] = R"({"items": {
  "AB12": {"description": {"en": "Drive", "fr": "Entraînement"}, "previews": ["/Previews/AB12.png"]},
  "SEAL": {"description": {"en": "Seal", "fr": "Joint"}},
  "KIT-1": {"description": {"en": "Seal kit", "fr": "Kit joints"}, "bundled": {"SEAL": "2"}},
  "KIT-2": {"description": {"fr": "Kit brides"}, "previews": ["/Previews/lost.png"]}}})";

// The paths are relative to the row, so each copy binds to its own labels. The Plus button calls
// AddItem on its parent, which is the row itself.
constexpr char kRow[] =
    R"({"name": "Row", "components": {"Rectangle": {"size": [0, 60]}, "LayoutElement": {"minHeight": 60},
  "ShopItemBinding": {"title": "./Title", "description": "./Text", "quantity": "./Count", "noPreviewNode": "./None"}},
  "children": [{"name": "Title", "components": {"Rectangle": {}, "Label": {}}},
               {"name": "Text", "components": {"Rectangle": {}, "Label": {}}},
               {"name": "Count", "components": {"Rectangle": {}, "Label": {}}}, {"name": "None"},
               {"name": "Plus", "components": {"Rectangle": {"size": [40, 40], "at": [300, 0]}, "Image": {},
                "Button": {"onClick": {"target": "..", "call": "AddItem"}}}}]})";

// The labels under Display spell the configured code. X is inactive and Q sits one level deeper,
// and both are there to be left out. The scene takes its rows from the row template, so that file
// must be written first.
constexpr char kScene[] = R"({"assets": {"kitText": {"type": "StringVariable"}}, "objects": [
  {"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Rows", "components": {"Rectangle": {}, "ColumnGroup": {},
      "ShopBasketBinding": {"contentNode": ".", "itemPrefab": "@row", "noContentNode": "/Screen/Empty",
      "withContentNode": "/Screen/Quote"}}},
    {"name": "Empty"}, {"name": "Quote"},
    {"name": "Display", "children": [
      {"name": "A", "components": {"Label": {"text": "AB"}}}, {"name": "X", "active": false, "components": {"Label": {"text": "X"}}},
      {"name": "Deep", "children": [{"name": "Inner", "components": {"Label": {"text": "Q"}}}]},
      {"name": "B", "components": {"Label": {"text": "12"}}}]},
    {"name": "Add", "components": {"AddCurrentConfig2ShopList": {"contentNode": "/Screen/Display", "addedMessage": "Added"}}},
    {"name": "PartAdd", "components": {"AddPoi2ShopList": {"addBtn": "/Screen/One", "bundledBtn": "/Screen/Kit"}}},
    {"name": "One", "active": false}, {"name": "Kit", "active": false},
    {"name": "PickSeal", "components": {"Button": {"onClick": {"target": "/Screen/PartAdd", "call": "ShopCode",
      "with": "/Seal"}}}},
    {"name": "KitChoice", "components": {"Toggle": {}, "ShopCode": {"Code": "KIT-1"},
      "SparekitShopHelper": {"sparekitInfo": "@#kitText"}}},
    {"name": "KitAdd", "components": {"AddSparekit2ShopList": {"addedMessage": "Kit added"}}}]},
  {"name": "Seal", "components": {"ShopCode": {"Code": "SEAL"}}},
  {"name": "Drive", "components": {"ShopCode": {"Code": "AB12"}}}]})";

class BasketViews : public testing::Test {
 protected:
  BasketViews() {
    app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
    app.Load(R"([{"template": "@ui/services"}])");
    app.Write("data/Database/BrenmarDb.json", kDatabase);
    app.Write("row.template.json", kRow);
    app.Load(kScene);
    // The database is read over several frames, and until then no article is known. This is an
    // EXPECT because a fatal assertion returns from its function, which a constructor does not
    // allow.
    EXPECT_TRUE(app.StepUntil(ShopManager::IsInit));
    app.Step();
  }
  // Reads the rows as title, description and quantity, in the order of the scene. The three labels
  // are used without a check, so it suits rows made from kRow and not those of the picture test.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (const Ref<SceneObject>& row : app.Find("Screen/Rows")->Children()) {
      // A removed row stays among the children until its destruction is carried out, and would
      // otherwise be listed as if it were still in the basket.
      if (row->IsDestructionPending()) continue;
      const Ref<ShopItemBinding> binding = row->Get<ShopItemBinding>();
      rows.push_back(binding->title->Text() + "|" + binding->description->Text() + "|" + binding->quantity->Text());
    }
    return rows;
  }

  TestApp app;
  // Built from app, so it has to be declared after it.
  TestUser user{app};
};

TEST_F(BasketViews, ADescriptionIsInThePersonsLanguageWhateverTheCaseOfItsCode) {
  // The language's code is written EN-US while the database has its text under "en", so the lookup
  // must ignore both the case and the region.
  app.Write("resources/terms/upper.asset.json",
            R"json({"type": "TermSource", "languages": [["English (US)", "EN-US"]], "terms": {}})json");
  // The new term source is taken up at the restart, after which the services and the scene have to
  // be loaded again.
  app.Restart();
  app.Load(R"([{"template": "@ui/services"}])");
  app.Load(kScene);
  ASSERT_TRUE(app.StepUntil(ShopManager::IsInit));
  ASSERT_TRUE(Localization().SetCurrentLanguage("English (US)"));
  ShopManager::GetBasket().AddItem("AB12", 1, "");
  app.Step();
  EXPECT_THAT(Rows(), testing::ElementsAre("AB12|Drive|1"));
}

TEST_F(BasketViews, TheConfiguredProductTwiceIsOneRowWhoseButtonsChangeIt) {
  EXPECT_TRUE(app.Find("Screen/Empty")->IsActiveSelf());
  EXPECT_FALSE(app.Find("Screen/Quote")->IsActiveSelf());
  const Ref<AddCurrentConfig2ShopList> add = app.Find<AddCurrentConfig2ShopList>("Screen/Add");
  // "AB" and "12" are joined. The inactive X and the nested Q take no part, or the code would hold
  // letters that no article has.
  EXPECT_EQ(add->Code(), "AB12");
  // The same code added twice adds to the quantity of the one line and makes no second row.
  add->Process();
  add->Process();
  app.Step();
  EXPECT_THAT(Rows(), testing::ElementsAre("AB12|Drive|2"));  // in the person's language
  EXPECT_FALSE(app.Find("Screen/Empty")->IsActiveSelf());
  EXPECT_TRUE(app.Find("Screen/Quote")->IsActiveSelf());
  user.Click("Screen/Rows/Row/Plus");
  EXPECT_THAT(Rows(), testing::ElementsAre("AB12|Drive|3"));
  // Out and back in within one frame still leaves a row; out for good shows the empty basket.
  ShopManager::GetBasket().RemoveAll("AB12");
  // The designation reads as it was made, code pieces and their separators included.
  ShopManager::GetBasket().AddItem("AB12", 1, "-R - Red\n/L - Large");
  app.Step();
  EXPECT_THAT(Rows(), testing::ElementsAre("AB12|Drive\n-R - Red\n/L - Large|1"));
  ShopManager::GetBasket().AddItem("KIT-1", 1, "");
  ShopManager::GetBasket().AddItem("KIT-2", 1, "");  // which has French alone
  app.Step();
  // Below its own text a kit lists what it holds, by quantity and code: the entry "SEAL": "2"
  // becomes " - 2x SEAL".
  EXPECT_THAT(Rows(), testing::ElementsAre("AB12|Drive\n-R - Red\n/L - Large|1", "KIT-1|Seal kit\n - 2x SEAL|1",
                                           "KIT-2|Kit brides|1"));
  // Each line has a quantity of 1 by now, so taking one away removes the line.
  ShopManager::GetBasket().RemoveItem("AB12", 1);
  ShopManager::GetBasket().RemoveItem("KIT-1", 1);
  ShopManager::GetBasket().RemoveItem("KIT-2", 1);
  app.Step();
  EXPECT_THAT(Rows(), testing::IsEmpty());
  EXPECT_TRUE(app.Find("Screen/Empty")->IsActiveSelf());
  EXPECT_FALSE(app.Find("Screen/Quote")->IsActiveSelf());
}

TEST_F(BasketViews, ASelectedPartIsAddedAloneOrPointsToItsKit) {
  // AB12 is in no bundle, so the part can be added alone and the first button shows.
  Poi::SetCurrentPoiGo(app.Find("Drive"));
  app.Step();
  EXPECT_TRUE(app.Find("Screen/One")->IsActiveSelf());
  EXPECT_FALSE(app.Find("Screen/Kit")->IsActiveSelf());
  app.Find<AddPoi2ShopList>("Screen/PartAdd")->Process();
  // The designation comes from the labels under Display, which happen to spell the same text as
  // the part's code.
  EXPECT_EQ(ShopManager::GetBasket().GetItem("AB12")["designation"].AsString(), "AB12");
  // SEAL is part of KIT-1, so the button for the single part gives way to the one for the kit.
  Poi::SetCurrentPoiGo(app.Find("Seal"));
  app.Step();
  EXPECT_EQ(app.log.Count("Found sparekit bundled KIT-1"), 1);
  EXPECT_FALSE(app.Find("Screen/One")->IsActiveSelf());
  EXPECT_TRUE(app.Find("Screen/Kit")->IsActiveSelf());
  // An empty selection leaves nothing to add, so neither button may stay up.
  Poi::SetCurrentPoiGo({});
  app.Step();
  EXPECT_FALSE(app.Find("Screen/One")->IsActiveSelf());
  EXPECT_FALSE(app.Find("Screen/Kit")->IsActiveSelf());
  // A scene control may pick the part's code itself; it holds until the selection changes.
  app.Find<Button>("Screen/PickSeal")->onClick.Raise();
  app.Step();
  EXPECT_EQ(app.Find<AddPoi2ShopList>("Screen/PartAdd")->GetShopCode(), app.Find<ShopCode>("Seal"));
  EXPECT_TRUE(app.Find("Screen/Kit")->IsActiveSelf());
  // Clearing the code takes effect at once, without a step in between.
  app.Find<AddPoi2ShopList>("Screen/PartAdd")->SetShopCode({});
  EXPECT_FALSE(app.Find("Screen/Kit")->IsActiveSelf());
  {
    // The capture has a scope of its own, so that it holds only what these two calls write.
    CapturedLog log;
    app.Find<AddPoi2ShopList>("Screen/PartAdd")->Process();
    app.Find<AddSparekit2ShopList>("Screen/KitAdd")->Process();
    // With no part selected and no kit chosen, each of the two reports one line and adds nothing.
    EXPECT_EQ(log.TakeErrors(), "No shop code found\nNo shop code found\n");
  }
  // The kit's toggle publishes its English text and lets the kit be added.
  const Ref<Toggle> kit = app.Find<Toggle>("Screen/KitChoice");
  // The chosen kit is kept as a static code. That is how KitAdd finds it below, although neither
  // object refers to the other in the scene.
  kit->SetIsOn(true);
  EXPECT_EQ(app.Find<SparekitShopHelper>("Screen/KitChoice")->sparekitInfo->Value(), "Seal kit");
  app.Find<AddSparekit2ShopList>("Screen/KitAdd")->Process();
  EXPECT_TRUE(ShopManager::GetBasket().HasItem("KIT-1"));
  app.Step(2);
  EXPECT_TRUE(user.Sees("Kit added"));
  // Turning the toggle off has to clear both the text and the code, or KitAdd would go on adding a
  // kit that is no longer chosen.
  kit->SetIsOn(false);
  EXPECT_EQ(app.Find<SparekitShopHelper>("Screen/KitChoice")->sparekitInfo->Value(), "");
  EXPECT_EQ(SparekitShopHelper::CurrentCode(), "");
}

TEST_F(BasketViews, APartsDesignationIsTheConfiguredCodeWithoutItsEdgesHyphensFirst) {
  Poi::SetCurrentPoiGo(app.Find("Drive"));
  app.Step();
  // Hyphens are trimmed from the edges before underscores, once each. "_-AB12-_" has no hyphen at
  // its edges, so only the underscores go and "-AB12-" is left; "-_AB12_-" loses its hyphens and
  // then its underscores and ends as "AB12".
  for (const auto& [first, last, designation] : {std::tuple{"_-AB", "12-_", "-AB12-"}, {"-_AB", "12_-", "AB12"}}) {
    app.Find<Label>("Screen/Display/A")->SetText(first);
    app.Find<Label>("Screen/Display/B")->SetText(last);
    app.Find<AddPoi2ShopList>("Screen/PartAdd")->Process();
    EXPECT_EQ(ShopManager::GetBasket().GetItem("AB12")["designation"].AsString(), designation) << first << last;
    // The line is taken out so that the next round makes a new one with its own designation.
    ShopManager::GetBasket().RemoveAll("AB12");
  }
}

TEST_F(BasketViews, APartThatComesOnlyInAKitSaysSoInADialogOfOneButton) {
  const Ref<AddPoi2ShopList> add = app.Find<AddPoi2ShopList>("Screen/PartAdd");
  add->bundledDialogTitle = LocalizedString::Term("Kit only");
  add->bundledDialogMessage = LocalizedString::Term("This seal comes in a kit");
  add->bundledDialogOK = LocalizedString::Term("Understood");
  add->ShowBundledMsg();
  user.WaitToSee("This seal comes in a kit");
  EXPECT_TRUE(user.Sees("Kit only"));
  user.Click("Understood");
  app.StepSeconds(1);
  EXPECT_FALSE(user.Sees("This seal comes in a kit"));
  // The dialog only informs: after it is closed the basket is still empty.
  EXPECT_EQ(ShopManager::GetBasket().GetItems(), Json());
}

TEST_F(BasketViews, ARowBoundToAnotherCodeFollowsThatLineAlone) {
  ShopBasket& basket = ShopManager::GetBasket();
  basket.AddItem("SEAL", 2, "");
  basket.AddItem("AB12", 1, "");
  app.Step();
  // The row made for SEAL now shows AB12, so two rows follow the same line.
  app.Find<ShopBasketBinding>("Screen/Rows")->Rows().at("SEAL")->InitShopItem("AB12");
  // Removing SEAL must not take the rebound row away. The AB12 line then goes from 1 to 2, and
  // both rows have to show it.
  basket.RemoveAll("SEAL");
  basket.AddItem("AB12", 1, "");
  app.Step();
  EXPECT_THAT(Rows(), testing::ElementsAre("AB12|Drive|2", "AB12|Drive|2"));
}

TEST_F(BasketViews, ARowShowsItsArticlesFirstPictureInItsShapeOrKeepsThePlaceholder) {
  // A picture 4 wide and 2 high, for which the fitter's ratio must come out as 2.
  app.Write("data/Database/Previews/AB12.png", EncodePng(Bitmap(4, 2)));
  // This row binds just a picture and its placeholder, which shows that a binding can do without
  // the text labels.
  app.Write("picture_row.template.json", R"({"name": "Row", "components": {"Rectangle": {},
    "ShopItemBinding": {"preview": "./Picture", "noPreviewNode": "./None"}},
    "children": [{"name": "Picture", "components": {"Rectangle": {}, "RawImage": {}, "AspectFitter": {}}},
                 {"name": "None"}]})");
  app.Load(R"([{"name": "Pictures", "components": {"Canvas": {}}, "children": [{"name": "Rows",
    "components": {"Rectangle": {}, "ShopBasketBinding": {"contentNode": ".", "itemPrefab": "@picture_row"}}}]}])");
  ShopManager::GetBasket().AddItem("AB12", 1, "");
  ShopManager::GetBasket().AddItem("KIT-2", 1, "");
  // Finds a row by its code each time it is asked for. A row that is not there gives null, which
  // the callers below do not check, so both articles must be in the basket first.
  const auto row = [&](std::string_view code) -> Ref<ShopItemBinding> {
    for (const Ref<SceneObject>& child : app.Find("Pictures/Rows")->Children()) {
      if (child->Get<ShopItemBinding>()->Code() == code) return child->Get<ShopItemBinding>();
    }
    return nullptr;
  };
  std::string errors;
  // The picture and the error for the other one may come in either order, so the wait ends when
  // both are there. Taking the errors empties the log, so they are gathered across the steps.
  ASSERT_TRUE(app.StepUntil([&] {
    errors += app.log.TakeErrors();
    return row("AB12")->preview->MainTexture() && errors.find("lost.png") != std::string::npos;
  }));
  EXPECT_FLOAT_EQ(row("AB12")->preview->Owner().Get<AspectFitter>()->AspectRatio(), 2);
  EXPECT_FALSE(row("AB12")->noPreviewNode->IsActiveSelf());
  EXPECT_THAT(errors, testing::HasSubstr(ShopManager::BasePath() + "/Previews/lost.png\n"));
  // KIT-2 has no picture to show, so its texture stays empty and its placeholder stays up.
  EXPECT_EQ(row("KIT-2")->preview->MainTexture(), nullptr);
  EXPECT_TRUE(row("KIT-2")->noPreviewNode->IsActiveSelf());
  // A later change of the line keeps the picture it has.
  ShopManager::GetBasket().AddItem("AB12", 1, "");
  EXPECT_FALSE(row("AB12")->noPreviewNode->IsActiveSelf());
}

TEST(ConfiguredDesignation, ListsTheChosenOptionsByTheirPriorityWrittenAsANumberOrAsText) {
  TestApp app;
  // A payload is JSON kept as text within the JSON, hence the escaped quotes. The last item's
  // payload cannot be read at all.
  app.Write("g.asset.json", R"({"assets": {"graph": {"type": "ConfiguratorGraph", "nodes": ["@#Start", "@#Options"]},
    "Start": {"type": "StartNode", "connections": {"output": "@#Options"}},
    "Options": {"type": "SimpleItemsNode", "min": 0, "max": 5, "items": [
      {"id": "a", "payload": "{\"reference\": \"A\", \"description\": \"first\", \"priority\": \"2\"}"},
      {"id": "b", "payload": "{\"reference\": \"B\", \"description\": \"second\", \"priority\": 1}"},
      {"id": "c", "payload": "{\"reference\": \"C\", \"priority\": 2.9}"},
      {"id": "d", "payload": "{\"reference\": \"D\", \"priority\": \"soon\"}"},
      {"id": "e", "payload": "no payload"}]}}})");
  app.Load(R"([{"name": "Driver", "components": {"ConfiguratorBehaviour": {"graph": "@g#graph"}}},
               {"name": "Add", "components": {"AddCurrentConfig2ShopList": {}}}])");
  const Ref<SimpleItemsNode> options =
      app.Find<ConfiguratorBehaviour>("Driver")->graph->FindNode("Options").As<SimpleItemsNode>();
  // All five are chosen, which the node's maximum of 5 just allows.
  for (int item = 0; item < 5; ++item) options->SetItem(item, true);
  // D's priority is not a number and sorts before B with 1, then come A with "2" as text and C
  // with 2.9. Item e is left out. Without a description the separator still stays, as in "D - ".
  EXPECT_EQ(app.Find<AddCurrentConfig2ShopList>("Add")->Config(), "D - \nB - second\nA - first\nC - ");
}

TEST(ConfiguredDesignation, WithoutAGraphTheCustomizersChosenReferencesAreListed) {
  TestApp app;
  app.Load(R"([{"name": "Customizer", "components": {"BrenmarCustomizerBehaviour": {"mGroups": [
      {"name": "body", "mItems": [{"reference": "B1", "Description": "Steel"}, {"reference": "B2", "Description": "Cast"}]},
      {"name": "finish", "mItems": [{"reference": "", "Description": "None"}, {"reference": "F", "Description": "Red"}]},
      {"name": "seal", "mItems": [{"reference": "", "Description": "Standard"}]}]}}},
    {"name": "Add", "components": {"AddCurrentConfig2ShopList": {}}}])");
  app.Step(2);
  const Ref<BrenmarCustomizerBehaviour> customizer = app.Find<BrenmarCustomizerBehaviour>("Customizer");
  const Ref<AddCurrentConfig2ShopList> add = app.Find<AddCurrentConfig2ShopList>("Add");
  // Item 1 of the first group is B2. The items chosen in the other two groups have an empty
  // reference, so they add no line even though they have descriptions.
  customizer->mGroups.at(0).SetSelectedItem(1);
  customizer->mGroups.at(1).SetSelectedItem(0);
  customizer->mGroups.at(2).SetSelectedItem(0);
  EXPECT_EQ(add->Config(), "B2 - Cast");
  // The finish now has a reference, and its line follows in the order of the groups.
  customizer->mGroups.at(1).SetSelectedItem(1);
  EXPECT_EQ(add->Config(), "B2 - Cast\nF - Red");
}

}  // namespace
}  // namespace veltora
