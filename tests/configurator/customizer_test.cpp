/*
 * Runs the customizer controllers and their list UI inside a test app: content and scenes are
 * written as JSON, loaded and stepped, then rows are clicked or indices set, and the resulting
 * rows, placed copies, colours and node choices are read back. The base fixture writes a row
 * template and an item set that most of the scenes share, and renders the list as short strings to
 * compare. A derived fixture puts a graph behind the same list, so that the rows come from the
 * step that holds the token. Content must be written before the scene that refers to it is loaded.
 * Shared variables and graph nodes outlive the scene objects, which is why several tests count
 * listeners after a destroy.
 */
#include <gmock/gmock.h>

#include "configurator/customizer/dynamic_choice_controller.h"
#include "configurator_fixture.h"
#include "engine/core/random.h"
#include "engine/formats/image.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/texture.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/label.h"
#include "support/test_user.h"
#include "viewer/looks/highlights.h"

namespace veltora {
namespace {

using testing::ElementsAre;

/// A list of rows on a screen, and the items "@items#set" made of the templates A, B and C.
class CustomizerTest : public ConfiguratorFixture {
 protected:
  // Only writes content; the tests load it later through references such as "@row" and
  // "@items#set". A test can therefore write more files of its own before it loads a scene.
  CustomizerTest() {
    // The item component finds its parts by relative path. Rows and ClickRow look for children
    // called Name and Check, so renaming them here breaks both helpers.
    app.Write("row.template.json", R"({"name": "Row",
      "components": {"Rectangle": {"size": [0, 40]}, "Image": {}, "LayoutElement": {"minHeight": 40},
                     "GenericCustomizerCommandItemUI": {"itemName": "./Name", "selectionState": "./Check"}},
      "children": [{"name": "Name", "components": {"Label": {"raycastTarget": false}}},
                   {"name": "Check", "components": {"Toggle": {"interactable": false}}}]})");
    // Takes over the parts of "@row" and changes just the object's name, so the prefix in Rows()
    // tells which template a row was built from.
    app.Write("special_row.template.json", R"({"name": "Special", "template": "@row"})");
    // In the format string a doubled brace stands for a single one, so the first turn writes
    // {"name": "A"} to A.template.json.
    for (const char* part : {"A", "B", "C"})
      app.Write(fmt::format("{}.template.json", part), fmt::format(R"({{"name": "{}"}})", part));
    // Ash and Cedar place the same template, but only Ash has an offset, so a copy called "A" can
    // still be told apart by its position. Beech alone brings its own row template. "none" is a
    // set without items, for the empty case.
    app.Write("items.asset.json", R"({"assets": {
      "a": {"type": "VeltoraCustomGoItem", "objectName": "Ash", "prefabObject": "@A", "positionOffset": [1, 0, 0]},
      "b": {"type": "VeltoraCustomGoItem", "objectName": "Beech", "prefabObject": "@B", "uiPrefabOverride": "@special_row"},
      "c": {"type": "VeltoraCustomGoItem", "objectName": "Cedar", "prefabObject": "@A"},
      "set": {"type": "VeltoraCustomGoItemsSet", "Items": ["@#a", "@#b", "@#c"]},
      "none": {"type": "VeltoraCustomGoItemsSet"},
      "chosen": {"type": "IntVariable"}, "other": {"type": "IntVariable"}}})");
  }

  /// A spawner with these fields under "Place", and a list of its items.
  Ref<VeltoraCustomGameobjectSpawnerController> Spawner(std::string_view fields) {
    // The fields are pasted into the still open braces of the spawner component. A caller may thus
    // close that component and open a second one on the same object, as the random picker test
    // does.
    app.Load(fmt::format(R"([
      {{"name": "Place", "components": {{"VeltoraCustomGameobjectSpawnerController": {{"mParent": ".", {}}}}}}},
      {{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
        {{"name": "List", "components": {{"Rectangle": {{}}, "ColumnGroup": {{}},
          "GenericCustomizerCommandUI": {{"prefabModel": "@row", "parentTransform": ".", "mController": "/Place"}}}}}}]}}])",
                         fields));
    // Callers read the rows and the placed copy straight after this helper, so the first frame has
    // to run here.
    app.Step();
    return app.Find<VeltoraCustomGameobjectSpawnerController>("Place");
  }
  // Writes each row as tick, template name and label, in list order: a ticked Beech row reads
  // "+Special:Beech", an unticked Ash row "Row:Ash".
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (const Ref<ACustomizerCommandItemUI>& row : app.Find<ACustomizerCommandUI>("List")->Rows()) {
      // The parentheses are needed because + binds tighter than the conditional; without them a
      // ticked row would come out as a bare "+".
      rows.push_back((row->Owner().FindChild("Check")->Get<Toggle>()->IsOn() ? "+" : "") + row->Owner().name + ":" +
                     row->Owner().FindChild("Name")->Get<Label>()->Text());
    }
    return rows;
  }
  /// Clicks the row that shows this name.
  void ClickRow(std::string_view name) {
    // Returns right after the click, so the loop never goes on over rows that the click may have
    // replaced. If two rows show the same name, the first one is clicked.
    for (const Ref<ACustomizerCommandItemUI>& row : app.Find<ACustomizerCommandUI>("List")->Rows()) {
      if (row->Owner().FindChild("Name")->Get<Label>()->Text() != name) continue;
      app.Step();  // laid out
      return user.Click(Ref<SceneObject>(row->Owner()));
    }
    // Records a failure but lets the test run on, so this message comes ahead of the checks that
    // fail because nothing was clicked.
    ADD_FAILURE() << "no row shows " << name;
  }
  /// What the spawner has placed, once the copies it replaced are gone.
  std::vector<std::string> Placed() {
    // Unlike Rows, this advances a frame and so cannot be const. It looks under Place itself,
    // where "mParent": "." puts the copies; after a change of parent they have to be looked up
    // elsewhere.
    app.Step();
    std::vector<std::string> placed;
    for (const Ref<SceneObject>& child : app.Find("Place")->Children()) placed.push_back(child->name);
    return placed;
  }

  // Gives positions among the options of "First", disabled ones included, in ascending order.
  // These are not row numbers: with Beech disabled, Deal is row 2 in the list but 3 here. Needs a
  // graph that has been loaded.
  std::vector<int> Selected() const {
    std::vector<int> selected;
    const Ref<SimpleItemsNode> node = Node<SimpleItemsNode>("First");
    for (std::size_t i = 0; i < node->items.size(); ++i) {
      if (node->items[i].State()) selected.push_back(static_cast<int>(i));
    }
    return selected;
  }

  // The app belongs to a base class, so it is built before the user that refers to it and
  // destroyed after it.
  TestUser user{app};
};

TEST_F(CustomizerTest, TheSpawnerPlacesTheChosenItemAndTheListFollowsIt) {
  const Ref<VeltoraCustomGameobjectSpawnerController> spawner = Spawner(R"("mItemSet": "@items#set")");
  // No index is given, so the spawner starts at 0: Ash is ticked and its copy placed before
  // anything is clicked.
  EXPECT_THAT(Rows(), ElementsAre("+Row:Ash", "Special:Beech", "Row:Cedar"));
  EXPECT_THAT(Placed(), ElementsAre("A"));
  EXPECT_EQ(app.Find("Place")->Children().front()->LocalPosition(), Vec3(1, 0, 0));

  ClickRow("Beech");
  app.Step();
  EXPECT_THAT(Rows(), ElementsAre("Row:Ash", "+Special:Beech", "Row:Cedar"));
  EXPECT_THAT(Placed(), ElementsAre("B"));
  ClickRow("Beech");  // the chosen one stays chosen
  EXPECT_EQ(spawner->Value(), 1);

  // The index stands at 1 here. Setting 7 is clamped to 2 and counts once, -5 is clamped to 0 and
  // counts again; setting 0 and stepping back from 0 change nothing, which makes two in the end.
  int changes = 0;
  spawner->onValueChanged.Add(spawner.Get(), [&] { ++changes; });
  for (const auto& [set, expected] : std::vector<std::pair<int, int>>{{7, 2}, {-5, 0}, {0, 0}}) {
    spawner->SetValue(set);
    EXPECT_EQ(spawner->Value(), expected) << set;
  }
  spawner->Previous();
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(spawner->GetObjectIndexAsync("A", {}).Result(), 0);  // two items place "A": the first counts
  EXPECT_EQ(spawner->GetObjectIndexAsync("Z", {}).Result(), -1);

  // Switching the spawner off takes its copy away but keeps the index, still 0 at this point, so
  // switching it on again places Ash's template once more.
  app.Find("Place")->SetActive(false);
  app.Step();
  EXPECT_THAT(Placed(), ElementsAre());
  app.Find("Place")->SetActive(true);
  app.Step();
  EXPECT_THAT(Placed(), ElementsAre("A"));
}

// Moving an existing copy and placing a new one treat the offset differently: the moved copy lands
// on the new parent's origin, while a copy built later gets the offset of its item.
TEST_F(CustomizerTest, ANewParentTakesThePlacedCopyAtItsOriginAndTheNextOneWithItsOffset) {
  const Ref<VeltoraCustomGameobjectSpawnerController> spawner = Spawner(R"("mItemSet": "@items#set")");
  // This scene is added to the one already loaded; Place and its spawner stay and are used until
  // the end of the test.
  app.Load(R"([{"name": "Shelf", "position": [0, 5, 0]}])");
  const Ref<SceneObject> shelf = app.Find("Shelf");
  const Ref<SceneObject> placed = spawner->InstanciatedGameObject();
  ASSERT_TRUE(placed);
  ASSERT_EQ(placed->LocalPosition(), Vec3(1, 0, 0));
  spawner->SetParentTransform(shelf);
  EXPECT_EQ(placed->Parent(), shelf);
  EXPECT_EQ(placed->LocalPosition(), Vec3(0, 0, 0));  // the item's offset is not applied again
  // Index 0 is already chosen, so the detour through 2 is what gets a fresh Ash copy built under
  // the new parent.
  spawner->SetValue(2);
  spawner->SetValue(0);
  // The copies that were swapped out must be gone before the children are counted, or the shelf
  // would hold more than one.
  app.Step();
  ASSERT_EQ(shelf->Children().size(), 1u);
  EXPECT_EQ(shelf->Children().front()->LocalPosition(), Vec3(1, 0, 0));
  EXPECT_TRUE(app.Find("Place")->Children().empty());
}

TEST_F(CustomizerTest, NextAndPreviousStopAtTheEndsOfTheItemsFromAnyIndex) {
  const Ref<VeltoraCustomGameobjectSpawnerController> spawner = Spawner(R"("mItemSet": "@items#set")");
  // An index authored or written elsewhere is not clamped until the controller sets one itself.
  for (const auto& [start, next, previous] :
       std::vector<std::tuple<int, int, int>>{{2147483647, 2, 2}, {-2147483647 - 1, 0, 0}, {1, 2, 0}}) {
    // Writing to mValue passes by the controller's own clamp. From 2147483647 a plain increment
    // would overflow, yet Next gives 2, the last item. Previous also gives 2 rather than
    // 2147483646, since the result has to be an index of the set.
    spawner->mValue.SetValue(start);
    spawner->Next();
    EXPECT_EQ(spawner->Value(), next) << start;
    // Next has just moved the index to a valid one, so the start value must be written again
    // before the other direction is tried.
    spawner->mValue.SetValue(start);
    spawner->Previous();
    EXPECT_EQ(spawner->Value(), previous) << start;
  }
}

// With "bind" the index lives in a shared variable, which the spawner both writes and listens to.
// Its own write comes back to it as a notice and must not place a second copy.
TEST_F(CustomizerTest, ASharedIndexRefreshesOnceAndAnEmptySetGivesNoRows) {
  const Ref<VeltoraCustomGameobjectSpawnerController> spawner =
      Spawner(R"("mItemSet": "@items#set", "mValue": {"bind": "@items#chosen"})");
  const Ref<IntVariable> chosen = LoadContent<IntVariable>("@items#chosen");
  spawner->SetValue(2);
  EXPECT_EQ(chosen->Value(), 2);
  EXPECT_THAT(Placed(), ElementsAre("A"));  // Cedar places a copy of A, once
  EXPECT_EQ(app.Find("Place")->Children().size(), 1u);
  // -1 means nothing heard yet; the indices set before the next checks are 1 and 2.
  int heard = -1;
  spawner->onValueChanged.Add(spawner.Get(), [&](int value) { heard = value; });
  chosen->SetValue(1);  // someone else's write refreshes the spawner; only its own setter announces a change
  EXPECT_THAT(Placed(), ElementsAre("B"));
  EXPECT_EQ(heard, -1);
  spawner->SetValue(2);
  EXPECT_EQ(heard, 2);

  const Ref<ACustomizerCommandUI> list = app.Find<ACustomizerCommandUI>("List");
  // Counts the notices of a rebuilt list: the refresh with three items adds one, the later refresh
  // with the empty set adds none.
  int newLists = 0;
  list->onNewList.Add(list.Get(), [&] { ++newLists; });
  list->RefreshController();
  EXPECT_EQ(newLists, 1);
  // With no items there is no valid index, so setting 3 ends at -1 instead of a clamped position.
  spawner->SetItemSet(LoadContent<VeltoraCustomGoItemsSet>("@items#none"));
  spawner->SetValue(3);
  EXPECT_EQ(spawner->Value(), -1);
  list->RefreshController();
  EXPECT_THAT(Rows(), ElementsAre());
  EXPECT_EQ(newLists, 1) << "an empty list is no new list";
  // A stored index must be a JSON number: 0 is accepted even while the set is empty, the text "2"
  // is refused.
  EXPECT_TRUE(spawner->Deserialize(Json::Parse(R"({"value": 0})")));
  EXPECT_FALSE(spawner->Deserialize(Json::Parse(R"({"value": "2"})")));
}

TEST_F(CustomizerTest, ASwitchedSharedIndexIsHeardAloneAndNoneFallsBackToTheConstant) {
  const Ref<VeltoraCustomGameobjectSpawnerController> spawner =
      Spawner(R"("mItemSet": "@items#set", "mValue": {"bind": "@items#chosen"})");
  const Ref<IntVariable> chosen = LoadContent<IntVariable>("@items#chosen");
  const Ref<IntVariable> other = LoadContent<IntVariable>("@items#other");
  // Set before the switch, so that Beech appears through the switch alone, without a SetValue on
  // the spawner.
  other->SetValue(1);
  spawner->SetVariableInt(other);
  EXPECT_EQ(spawner->Value(), 1);
  EXPECT_THAT(Placed(), ElementsAre("B"));
  chosen->SetValue(2);  // the former index no longer reaches the spawner
  EXPECT_THAT(Placed(), ElementsAre("B"));
  other->SetValue(2);
  EXPECT_THAT(Placed(), ElementsAre("A"));
  // Zero listeners shows that the old subscription was removed, not just ignored when the variable
  // changes.
  EXPECT_EQ(chosen->onChanged.ListenerCount(), 0u);

  // Without a variable the spawner keeps the index in its own constant. Setting 1 then places
  // Beech, while the variable it used before stays at 2.
  spawner->SetVariableInt(nullptr);
  EXPECT_TRUE(spawner->mValue.UseConstant);
  spawner->SetValue(1);
  EXPECT_EQ(other->Value(), 2);
  EXPECT_THAT(Placed(), ElementsAre("B"));
}

// Item names and the title are term keys here, and each term lists its texts in the order of
// "languages". The labels have to follow a later change of language by themselves.
TEST_F(CustomizerTest, ALanguageChangeRenamesTheRowsAndTheHeader) {
  app.Write("resources/terms.asset.json", R"({"type": "TermSource", "languages": ["en", "fr"],
    "terms": {"WOOD/ASH": ["Ash", "Frêne"], "WOOD/OAK": ["Oak", "Chêne"], "WOODS": ["Woods", "Bois"]}})");
  app.Write("loc.asset.json", R"({"assets": {
    "ash": {"type": "VeltoraCustomGoItem", "objectName": "WOOD/ASH", "useLocalization": true, "prefabObject": "@A"},
    "oak": {"type": "VeltoraCustomGoItem", "objectName": "WOOD/OAK", "useLocalization": true, "prefabObject": "@B"},
    "set": {"type": "VeltoraCustomGoItemsSet", "Items": ["@#ash", "@#oak"]}}})");
  // Spelled out instead of using Spawner, because this scene also needs a title on the controller
  // and a label for the list to show it in.
  app.Load(R"([{"name": "Place", "components": {"VeltoraCustomGameobjectSpawnerController": {"mItemSet": "@loc#set",
      "mTitle": {"text": "WOODS", "localize": true}}}},
    {"name": "Screen", "components": {"Canvas": {}}, "children": [
      {"name": "Title", "components": {"Rectangle": {}, "Label": {}}},
      {"name": "List", "components": {"Rectangle": {}, "ColumnGroup": {}, "GenericCustomizerCommandUI": {
        "prefabModel": "@row", "parentTransform": ".", "mController": "/Place", "controllerTitle": "/Screen/Title"}}}]}])");
  app.Step();
  EXPECT_THAT(Rows(), ElementsAre("+Row:Ash", "Row:Oak"));
  EXPECT_EQ(app.Find<Label>("Title")->Text(), "Woods");
  // Nothing refreshes the list or touches the spawner after this; one frame is enough for the new
  // names, and the tick stays on the first row.
  Localization().SetCurrentLanguage("fr");
  app.Step();
  EXPECT_THAT(Rows(), ElementsAre("+Row:Frêne", "Row:Chêne"));
  EXPECT_EQ(app.Find<Label>("Title")->Text(), "Bois");
}

TEST_F(CustomizerTest, ADestroyedSpawnerNoLongerHearsItsSharedIndex) {
  // The result is dropped, so the test holds no reference to the controller that is about to be
  // destroyed.
  Spawner(R"("mItemSet": "@items#set", "mValue": {"bind": "@items#chosen"})");
  const Ref<IntVariable> chosen = LoadContent<IntVariable>("@items#chosen");  // outlives the scene
  // Taken as a base to compare with, so that the test depends on exactly one subscription going
  // away and not on how many there are.
  const std::size_t listening = chosen->onChanged.ListenerCount();
  EXPECT_GT(listening, 0u);
  app.Find("Place")->Destroy();
  app.Step();
  EXPECT_EQ(chosen->onChanged.ListenerCount(), listening - 1);
  chosen->SetValue(1);  // nothing may reach the dead controller
  EXPECT_TRUE(app.log.TakeErrors().empty());
}

TEST_F(CustomizerTest, TheChosenRowFollowsAndALostControllerEmptiesTheList) {
  app.Write("wood.png", EncodePng(Bitmap(2, 2, ToPixel(kWhite))));
  app.Load(R"([
    {"name": "Place", "components": {"VeltoraCustomGameobjectSpawnerController": {"mItemSet": "@items#set",
      "mTitle": {"text": "Woods", "localize": false}, "mImage": "@wood"}}},
    {"name": "Screen", "components": {"Canvas": {}}, "children": [
      {"name": "Title", "components": {"Rectangle": {}, "Label": {}}},
      {"name": "Picture", "active": false, "components": {"Rectangle": {}, "Image": {}}},
      {"name": "Chosen", "template": "@row"},
      {"name": "List", "active": false, "components": {"Rectangle": {}, "ColumnGroup": {},
        "GenericCustomizerCommandUI": {"prefabModel": "@row", "parentTransform": ".", "currentItem": "/Screen/Chosen",
                                       "controllerTitle": "/Screen/Title", "controllerImage": "/Screen/Picture"}}}]}])");
  // The list has no controller in its scene data and starts inactive. A controller given in that
  // state must be kept and shown once the list is switched on.
  const auto list = app.Find<ACustomizerCommandUI>("List");
  const auto spawner = app.Find<VeltoraCustomGameobjectSpawnerController>("Place");
  list->SetController(spawner);  // while the list is inactive
  app.Find("List")->SetActive(true);
  app.Step();
  EXPECT_EQ(app.Find<Label>("Title")->Text(), "Woods");
  // The picture object starts inactive; it is switched on because the controller has an image to
  // show, and off again below when the controller is taken away.
  EXPECT_TRUE(app.Find("Picture")->IsActiveSelf());
  // A hundred changes in a row would pile up listeners if rows subscribed anew on each refresh.
  // The last turn sets 99 % 3 = 0, so the following SetValue(1) is a real change.
  for (int i = 0; i < 100; ++i) spawner->SetValue(i % 3);
  spawner->SetValue(1);
  EXPECT_EQ(app.Find<Label>("Chosen/Name")->Text(), "Beech");
  EXPECT_THAT(Rows(), ElementsAre("Row:Ash", "+Special:Beech", "Row:Cedar"));
  EXPECT_EQ(list->onItemsChanged.ListenerCount(), 4u);  // three rows and the chosen one, once each

  // Losing the controller must clear everything the list filled in: its rows, the title text and
  // the picture.
  list->SetController(nullptr);
  app.Step();
  EXPECT_THAT(Rows(), ElementsAre());
  EXPECT_EQ(app.Find<Label>("Title")->Text(), "");
  EXPECT_FALSE(app.Find("Picture")->IsActiveSelf());
  // Checks the row objects themselves, since an empty Rows() alone would not show that they were
  // destroyed.
  EXPECT_EQ(app.Find("List")->Children().size(), 0u);
}

TEST_F(CustomizerTest, ARowShowsItsItemsPictureTintAndTextsAndHidesTheNameBoxOfAnItemWithoutAName) {
  app.Write("wood.png", EncodePng(Bitmap(2, 2, ToPixel(kWhite))));
  app.Write("detail_row.template.json", R"({"name": "Detail", "components": {"Rectangle": {"size": [0, 40]},
      "Image": {}, "LayoutElement": {"minHeight": 40},
      "GenericCustomizerCommandItemUI": {"previewImage": "./Picture", "itemName": "./Box/Name", "parentName": "./Box",
                                         "itemDescription": "./About", "selectionState": "./Check"}},
    "children": [{"name": "Picture", "components": {"Image": {}}},
                 {"name": "Box", "children": [{"name": "Name", "components": {"Label": {}}}]},
                 {"name": "About", "components": {"Label": {}}},
                 {"name": "Check", "components": {"Toggle": {"interactable": false}}}]})");
  // "named" fills in each field that the row can show. "blank" has only a description, so its row
  // shows what is displayed for a missing name, picture and tint.
  app.Write("detail.asset.json", R"({"assets": {
      "named": {"type": "VeltoraCustomGoItem", "objectName": "Oak", "description": "Dense", "preview": "@wood",
                "previewTint": "#FF0000", "prefabObject": "@A", "uiPrefabOverride": "@detail_row"},
      "blank": {"type": "VeltoraCustomGoItem", "description": "Unnamed", "prefabObject": "@B",
                "uiPrefabOverride": "@detail_row"},
      "set": {"type": "VeltoraCustomGoItemsSet", "Items": ["@#named", "@#blank"]}}})");
  Spawner(R"("mItemSet": "@detail#set")");
  const std::vector<Ref<ACustomizerCommandItemUI>> rows = app.Find<ACustomizerCommandUI>("List")->Rows();
  ASSERT_EQ(rows.size(), 2u);
  // A row's visible state in plain values. "picture" tells whether a sprite is set, while
  // "nameBox" tells whether the object around the name is active.
  struct Shown {
    bool picture, nameBox, ticked;
    Color tint;
    std::string name, about;
  };
  // Reads the row's scene objects by the names given in detail_row, so the two must be changed
  // together.
  const auto shown = [](const ACustomizerCommandItemUI& row) {
    const SceneObject& owner = row.Owner();
    return Shown{static_cast<bool>(owner.FindChild("Picture")->Get<Image>()->GetSprite()),
                 owner.FindChild("Box")->IsActiveSelf(),
                 owner.FindChild("Check")->Get<Toggle>()->IsOn(),
                 owner.FindChild("Picture")->Get<Image>()->GetColor(),
                 owner.FindChild("Box")->FindChild("Name")->Get<Label>()->Text(),
                 owner.FindChild("About")->Get<Label>()->Text()};
  };
  const Shown named = shown(*rows[0]);
  EXPECT_TRUE(named.picture);
  EXPECT_TRUE(named.nameBox);
  EXPECT_TRUE(named.ticked);
  EXPECT_EQ(named.tint, Color(1, 0, 0));
  EXPECT_EQ(named.name, "Oak");
  EXPECT_EQ(named.about, "Dense");
  // Without a preview the image has no sprite and keeps an opaque white tint. Without a name the
  // whole box is switched off, not just its label emptied.
  const Shown blank = shown(*rows[1]);
  EXPECT_FALSE(blank.picture);
  EXPECT_FALSE(blank.nameBox);
  EXPECT_FALSE(blank.ticked);
  EXPECT_EQ(blank.tint, Color(1, 1, 1, 1));
  EXPECT_EQ(blank.about, "Unnamed");
}

TEST_F(CustomizerTest, TheSpawnerRebuildsItsHighlightAfterEachSwap) {
  app.Load(R"([{"name": "Glow", "components": {"VeltoraHighLightBehaviour": {}}}])");
  const auto glow = app.Find<VeltoraHighLightBehaviour>("Glow");
  const Ref<VeltoraCustomGameobjectSpawnerController> spawner = Spawner(R"("mItemSet": "@items#set")");
  spawner->highLightBehaviour = glow;
  // The glow has no targets yet, so the copy placed on load has added nothing to it.
  EXPECT_TRUE(glow->HighlightList().empty());
  glow->targets = {app.Find("Place")};  // what it points at now includes the new copy
  // The swap is what makes the glow read its targets again; the test never asks it to do so
  // directly.
  spawner->SetValue(1);
  EXPECT_EQ(glow->HighlightList().size(), 1u);
}

TEST_F(CustomizerTest, TheMaterialControllerGivesItsTargetBack) {
  app.Write("paints.asset.json", R"({"assets": {
    "target": {"type": "Material", "color": "#808080"},
    "red": {"type": "VeltoraCustomMaterialItem", "material": {"type": "Material", "color": "#FF0000"}},
    "blue": {"type": "VeltoraCustomMaterialItem", "material": {"type": "Material", "color": "#0000FF"}},
    "set": {"type": "VeltoraCustomMaterialItemSet", "Items": ["@#red", "@#blue"]}}})");
  app.Load(R"([{"name": "Paint", "components": {"VeltoraCustomMaterialController": {
    "mItemSet": "@paints#set", "targetMaterial": "@paints#target"}}}])");
  app.Step();
  // This is the same shared asset that the controller paints, so its colour can be read here
  // without going through the scene.
  const Ref<Material> target = LoadContent<Material>("@paints#target");
  const auto paint = app.Find<VeltoraCustomMaterialController>("Paint");
  EXPECT_EQ(target->MainColor(), Color(1, 0, 0));
  paint->Next();
  EXPECT_EQ(target->MainColor(), Color(0, 0, 1));
  // The authored grey must be back at once, with no frame in between. The asset outlives the scene
  // object, so a colour left on it would reach its other users.
  app.Find("Paint")->SetActive(false);
  EXPECT_EQ(target->MainColor(), ParseHtmlColor("#808080"));
}

TEST_F(CustomizerTest, ARandomPickerChoosesAnItemOfTheCustomizerBesideIt) {
  // No customizer sits on this object, so picking at enable has nothing to choose from. The value
  // stays -1, is written as null, and that null is not accepted back.
  app.Load(R"([{"name": "Alone", "components": {"RandomCustomizerController": {"processAtEnable": true}}}])");
  const auto alone = app.Find<RandomCustomizerController>("Alone");
  EXPECT_EQ(alone->Value(), -1);
  EXPECT_EQ(alone->Serialize().Write(), R"({"value":null})");
  EXPECT_FALSE(alone->Deserialize(Json::Parse(R"({"value": null})")));

  // The string closes the spawner component and opens the picker beside it; the braces left open
  // are closed by the scene text in Spawner.
  const Ref<VeltoraCustomGameobjectSpawnerController> spawner =
      Spawner(R"("mItemSet": "@items#set"}, "RandomCustomizerController": {"processAtEnable": false)");
  spawner->SetValue(2);
  const auto picker = app.Find<RandomCustomizerController>("Place");
  // Reading the value does not search for the neighbouring customizer, but writing the state does.
  // That is why Value() answers 2 only after the Serialize call.
  EXPECT_EQ(picker->Value(), -1) << "Not looked for yet";
  EXPECT_EQ(picker->Serialize().Write(), R"({"value":2})");
  EXPECT_EQ(picker->Value(), 2);
  EXPECT_FALSE(picker->Deserialize(Json::Parse(R"({"value": "1"})")));
  EXPECT_TRUE(picker->Deserialize(Json::Parse(R"({"value": 1})")));
  EXPECT_THAT(Placed(), ElementsAre("B"));

  // A fixed seed makes the draws repeatable. With even odds, forty draws would miss one of the
  // three items less than once in a million runs. The set sorts the indices, so the order of the
  // draws does not matter.
  SeedRandom(7);
  std::set<int> picked;
  for (int i = 0; i < 40; ++i) {
    picker->Process().Result();
    picked.insert(spawner->Value());
  }
  EXPECT_THAT(picked, ElementsAre(0, 1, 2));
}

// Beech is disabled, so rows 0, 1 and 2 stand for options 0, 2 and 3. Only Ash and Deal lead on to
// "Second". "First" accepts from none to four choices; "Second" sets no limits of its own and
// cannot be left until Oil is chosen.
constexpr std::string_view kChoices = R"(
  "Start": {"type": "StartNode", "connections": {"output": "@#First"}},
  "First": {"type": "SimpleItemsNode", "title": {"text": "Wood", "localize": false}, "min": 0, "max": 4,
            "items": [{"id": "a", "objectName": {"text": "Ash", "localize": false}},
                      {"id": "b", "objectName": {"text": "Beech", "localize": false}, "_isActive": {"_status": false}},
                      {"id": "c", "objectName": {"text": "Cedar", "localize": false}},
                      {"id": "d", "objectName": {"text": "Deal", "localize": false}}],
            "connections": {"items 0": "@#Second", "items 3": "@#Second"}},
  "Second": {"type": "SimpleItemsNode", "title": {"text": "Finish", "localize": false},
             "items": [{"id": "oil", "objectName": {"text": "Oil", "localize": false}}]})";

/// The driver, the dynamic controller and its list.
class DynamicChoiceTest : public CustomizerTest {
 protected:
  // The graph has to be written first, because the scene refers to it as "@g#graph". The validity
  // event calls SetActive on the object Valid, so the tests read validity as that object's active
  // flag.
  void SetUp() override {
    Graph(kChoices);
    app.Load(R"([
      {"name": "Driver", "components": {"ConfiguratorBehaviour": {"graph": "@g#graph"},
        "DynamicSimpleItemsController": {"graph": "@g#graph", "commandUI": "#List:GenericCustomizerCommandUI",
                                         "isValidState": {"target": "#Valid", "call": "SetActive"}}}},
      {"name": "Valid"},
      {"name": "Screen", "components": {"Canvas": {}}, "children": [
        {"name": "Title", "components": {"Rectangle": {"size": [300, 30], "at": [0, 300]}, "Label": {}}},
        {"name": "List", "components": {"Rectangle": {}, "ColumnGroup": {},
          "GenericCustomizerCommandUI": {"prefabModel": "@row", "parentTransform": ".", "controllerTitle": "#Title"}}}]}])");
    app.Step();
    controller = app.Find<DynamicSimpleItemsController>("Driver");
  }
  std::string Title() const { return app.Find<Label>("Title")->Text(); }

  Ref<DynamicSimpleItemsController> controller;
};

TEST_F(DynamicChoiceTest, TheListShowsTheEnabledOptionsOfTheCurrentStep) {
  EXPECT_EQ(Title(), "Wood");
  EXPECT_THAT(Rows(), ElementsAre("Row:Ash", "Row:Cedar", "Row:Deal"));
  ClickRow("Deal");  // the third row is the fourth option
  EXPECT_THAT(Rows(), ElementsAre("Row:Ash", "Row:Cedar", "+Row:Deal"));
  EXPECT_TRUE(Node<SimpleItemsNode>("First")->items[3].State());
  ClickRow("Deal");  // a click toggles
  EXPECT_THAT(Rows(), ElementsAre("Row:Ash", "Row:Cedar", "Row:Deal"));

  // Setting the choice by row index changes the node without raising its data event, unlike a
  // change that the node is told to make itself.
  int dataEvents = 0;
  Node<SimpleItemsNode>("First")->onDataChanged.Add(controller.Get(), [&] { ++dataEvents; });
  controller->SetValue(2);
  EXPECT_EQ(dataEvents, 0);
  EXPECT_THAT(Selected(), ElementsAre(3));
  EXPECT_EQ(controller->CurrentSelected(), 2);

  // Deal is connected, so the step moves to "Finish". Valid goes off until Oil is chosen. Oil
  // leads nowhere, so the next move leaves no current step and the list empties.
  app.Find<ConfiguratorBehaviour>("Driver")->MoveNext();
  EXPECT_EQ(Title(), "Finish");
  EXPECT_THAT(Rows(), ElementsAre("Row:Oil"));
  EXPECT_FALSE(app.Find("Valid")->IsActiveSelf());
  ClickRow("Oil");
  EXPECT_TRUE(app.Find("Valid")->IsActiveSelf());
  app.Find<ConfiguratorBehaviour>("Driver")->MoveNext();
  EXPECT_EQ(Title(), "");
  EXPECT_THAT(Rows(), ElementsAre());
}

TEST_F(DynamicChoiceTest, TheFirstChosenRowCountsFromNoneAndNoStepAnswersEmpty) {
  const auto selected = [&] { return controller->CurrentSelected(); };
  // Nothing chosen and the first row chosen both answer 0, so this number alone cannot tell them
  // apart.
  EXPECT_EQ(selected(), 0) << "None chosen";
  ClickRow("Cedar");
  EXPECT_EQ(selected(), 1);
  ClickRow("Ash");
  EXPECT_EQ(selected(), 0);
  // Cedar goes off and Deal comes on, leaving Ash and Deal; the first chosen row is Ash, at 0.
  // Both have connections, so the step can be left.
  ClickRow("Cedar");
  ClickRow("Deal");
  EXPECT_EQ(selected(), 0);

  const Ref<ConfiguratorBehaviour> driver = app.Find<ConfiguratorBehaviour>("Driver");
  driver->MoveNext();
  ClickRow("Oil");
  driver->MoveNext();
  // With no current step each query must still answer: counts and indices with 0, objects with
  // null, texts with nothing and the tint with white. Setting an item does nothing.
  ASSERT_FALSE(controller->CurrentNode());
  EXPECT_EQ(controller->CountSync(), 0);
  EXPECT_EQ(controller->RemappedActiveIndex(2), 0);
  EXPECT_EQ(selected(), 0);
  EXPECT_FALSE(controller->GetItemStateAsync(0, {}).Result());
  EXPECT_FALSE(controller->GetItemInfoAsync(0, {}).Result());
  EXPECT_THAT(controller->GetAllItemsInfoAsync({}).Result(), ElementsAre());
  EXPECT_FALSE(controller->Image().Result());
  EXPECT_EQ(controller->Tint().Result(), Color(1, 1, 1, 1));
  EXPECT_EQ(controller->Title().Result(), "");
  EXPECT_EQ(controller->Description().Result(), "");
  controller->SetItemAsync(0, true, {}).Result();
  EXPECT_THAT(Rows(), ElementsAre());
}

TEST_F(DynamicChoiceTest, ADestroyedControllerNoLongerFollowsTheNodes) {
  const Ref<SimpleItemsNode> first = Node<SimpleItemsNode>("First");
  const std::size_t data = first->onDataChanged.ListenerCount();
  ASSERT_GT(data, 0u);  // the presented node's handler, which a disable leaves in place
  app.Find("Driver")->Destroy();
  app.Step();
  EXPECT_EQ(first->onDataChanged.ListenerCount(), data - 1);
  EXPECT_EQ(first->onStateChanged.ListenerCount(), 0u);
  // Starting the graph again hands the token back to "First", and a choice and a move follow. Each
  // of these raises events that the destroyed controller used to hear.
  graph->Initialized();  // the nodes outlive the scene: nothing may reach the dead controller
  first->SetItem(0, true);
  Node("First")->MoveNext();
  EXPECT_THAT(Current(), ElementsAre("Second"));
}

TEST_F(DynamicChoiceTest, AfterAChoiceByIndexEveryRowStillAnswersItsClick) {
  ClickRow("Ash");
  controller->SetValue(2);  // Deal alone, past the node's rules
  EXPECT_THAT(Selected(), ElementsAre(3));
  // Ash joins Deal, then Deal goes, which leaves option 0. Both rows toggle from the choice the
  // index has set, not from the earlier clicks.
  ClickRow("Ash");
  ClickRow("Deal");
  EXPECT_THAT(Selected(), ElementsAre(0));
  EXPECT_THAT(Rows(), ElementsAre("+Row:Ash", "Row:Cedar", "Row:Deal"));

  app.Find<ConfiguratorBehaviour>("Driver")->MoveNext();
  EXPECT_FALSE(app.Find("Valid")->IsActiveSelf());
  controller->SetValue(0);  // Oil by its index: the step can be left
  EXPECT_TRUE(app.Find("Valid")->IsActiveSelf());
}

TEST_F(DynamicChoiceTest, GoingBackShowsTheStepBeforeWithTheChoicesMadeThere) {
  const Ref<ConfiguratorBehaviour> driver = app.Find<ConfiguratorBehaviour>("Driver");
  ClickRow("Deal");
  ClickRow("Ash");
  driver->MoveNext();
  ClickRow("Oil");
  driver->MoveNext();
  EXPECT_EQ(Title(), "");
  driver->MoveBack();
  EXPECT_EQ(Title(), "Finish");
  EXPECT_THAT(Rows(), ElementsAre("+Row:Oil"));
  EXPECT_TRUE(app.Find("Valid")->IsActiveSelf());
  driver->MoveBack();
  EXPECT_EQ(Title(), "Wood");
  EXPECT_THAT(Rows(), ElementsAre("+Row:Ash", "Row:Cedar", "+Row:Deal"));
  // The restored step answers its rows and its index as before.
  controller->SetValue(1);
  // Index 1 is Cedar, so option 2 alone is chosen, and the click adds Ash to it. Ash has a
  // connection, so the move reaches "Finish" again. Oil is no longer ticked, since it was chosen
  // after the state that going back restored.
  ClickRow("Ash");
  EXPECT_THAT(Selected(), ElementsAre(0, 2));
  driver->MoveNext();
  EXPECT_EQ(Title(), "Finish");
  EXPECT_THAT(Rows(), ElementsAre("Row:Oil"));
}

TEST_F(DynamicChoiceTest, SwitchedOffAndOnTheListPutsItsChosenIndexBackOnTheStepItShowed) {
  ClickRow("Deal");
  ClickRow("Cedar");
  // The clicks chose options 2 and 3, but SetValue was never called. Switching the controller back
  // on applies its own index, still 0, and so replaces both with Ash alone.
  controller->SetEnabled(false);
  controller->SetEnabled(true);
  EXPECT_THAT(Selected(), ElementsAre(0));
  // And the rows answer their clicks from there.
  ClickRow("Ash");
  EXPECT_THAT(Selected(), ElementsAre());
}

}  // namespace
}  // namespace veltora

namespace veltora {
namespace {

// Stands alone, without a scene or item set. The sprite is compared by reference to show that a
// second request does not build another, and two neighbouring pixels, white and red, show the
// pattern.
TEST(StandByItem, DescribesItselfWithAChequerAndPlaceholders) {
  TestApp app;
  const EmptyVeltoraCustomItemInfo item;
  const Ref<Sprite> sprite = item.GetItemPreviewAsync().Result();
  EXPECT_EQ(item.GetItemPreviewAsync().Result(), sprite);  // kept
  const Bitmap pixels = sprite->texture->ReadPixels();
  EXPECT_EQ(pixels.At(0, 0), ToPixel(kWhite));
  EXPECT_EQ(pixels.At(0, 1), ToPixel(Color(1, 0, 0)));
  EXPECT_EQ(item.GetItemDescriptionAsync().Result(), "No Description");
}

}  // namespace
}  // namespace veltora
