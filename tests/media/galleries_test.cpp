#include <gmock/gmock.h>

#include "engine/content/resources.h"
#include "engine/formats/image.h"
#include "engine/formats/json.h"
#include "engine/render/assets/texture.h"
#include "engine/system/files.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/label.h"
#include "media/galleries/folder_galleries.h"
#include "media/galleries/gallery_lists.h"
#include "support/test_app.h"

namespace veltora {
namespace {

using testing::ElementsAre;

std::string Picture() { return EncodePng(Bitmap(4, 2, ToPixel(kWhite))); }

std::vector<std::string> Names(const std::vector<Ref<SceneObject>>& items) {
  std::vector<std::string> names;
  names.reserve(items.size());
  for (const Ref<SceneObject>& item : items) names.push_back(item->name);
  return names;
}

class FolderGallery : public testing::Test {
 protected:
  FolderGallery() {
    for (const char* name : {"b.jpg", "C.png", "a.TIF", "notes.txt"})
      app.Write(std::string("data/thumbs/") + name, Picture());
    app.Write("data/other/d.png", EncodePng(Bitmap(2, 2, ToPixel(kWhite))));
    app.Write("data/other/e.jpg", "these bytes are no picture");
    app.Write("placeholder.png", Picture());
    app.Write("item.template.json",
              R"({"name": "Item", "components": {"Rectangle": {}, "Image": {"sprite": "@placeholder"},
      "GalerieItemPdf": {"image": ".", "drawName": true}}, "children": [{"name": "Caption", "components": {"Rectangle": {}, "RichLabel": {}}}]})");
    const Json tree = Json::Object(
        {{"folders", Json::Array({Json::Object({{"name", "thumbs"},
                                                {"files", Json::Array({"b.jpg", "C.png", "a.TIF", "notes.txt"})}}),
                                  Json::Object({{"name", "other"}, {"files", Json::Array({"e.jpg", "d.png"})}})})}});
    app.Write("resources/StreamingAssetsMapData.asset.json",
              Json::Object({{"type", "VeltoraStreamingAssetsMap"}, {"jsonFolder", tree.Write()}}).Write());
    app.Restart();
    app.Load(R"([{"name": "Canvas", "components": {"Canvas": {}}, "children": [
      {"name": "Grid", "components": {"Rectangle": {}, "GalerieGenerator": {"itemsLD": "thumbs", "itemsHD": "full",
                                                                            "itemPrefab": "@item", "itemParent": "."}}}]}])");
    gallery = app.Find<GalerieGenerator>("Grid");
  }
  bool AllLoaded() {
    return gallery->IsInit() && std::ranges::all_of(gallery->Items(), [](const Ref<SceneObject>& item) {
             return !item->IsActiveSelf() || item->Get<AGalerieItem>()->IsLoaded();
           });
  }
  TestApp app;
  Ref<GalerieGenerator> gallery;
};

TEST_F(FolderGallery, MakesOneItemPerPictureInDictionaryOrder) {
  ASSERT_TRUE(app.StepUntil([&] { return gallery->IsInit(); }));
  EXPECT_THAT(Names(gallery->Items()), ElementsAre("Item_0_a.TIF", "Item_1_b.jpg", "Item_2_C.png"));
  EXPECT_EQ(gallery->Items()[1]->FindChild("Caption")->Get<RichLabel>()->Text(), "b");
}

// As content writes it, in the middle of a population or after it.
void ListFolder(GalerieGenerator& gallery, const char* folder) {
  gallery.itemsLD = folder;
  gallery.NotifyFieldsChanged();
}

TEST_F(FolderGallery, AnotherFolderIsListedAtOnceInTheItemsThatItHas) {
  app.Step(2);
  ASSERT_FALSE(gallery->IsInit());
  ListFolder(*gallery, "other");
  ASSERT_TRUE(app.StepUntil([&] { return AllLoaded(); }));
  EXPECT_THAT(Names(gallery->Items()), ElementsAre("Item_0_d.png", "Item_1_e.jpg"))
      << "Begun again with the new folder";

  ListFolder(*gallery, "thumbs");
  ASSERT_TRUE(app.StepUntil([&] { return AllLoaded(); }));
  app.StepSeconds(0.5);  // Until the pictures have faded in.
  const std::vector<Ref<SceneObject>> items = gallery->Items();
  const auto sprite = [&](std::size_t i) { return items[i]->Get<Image>()->GetSprite(); };
  const Ref<Sprite> shown = sprite(1);
  ListFolder(*gallery, "other");
  EXPECT_THAT(Names(gallery->Items()), ElementsAre("Item_0_d.png", "Item_1_e.jpg"));
  EXPECT_EQ(gallery->Items()[1], items[1]) << "The items keep their places";
  EXPECT_EQ(items[1]->FindChild("Caption")->Get<RichLabel>()->Text(), "e");
  EXPECT_EQ(sprite(1), shown) << "Until its new picture is read";
  EXPECT_EQ(items[1]->Get<Image>()->GetColor().a, 1);
  app.Step();
  EXPECT_FALSE(items[2]) << "The item left over is gone";
  ASSERT_TRUE(app.StepUntil([&] { return AllLoaded(); }));
  EXPECT_EQ(sprite(0)->Size(), Vec2(2, 2));
  EXPECT_EQ(sprite(1), LoadContent<Sprite>("@placeholder")) << "An unreadable picture shows none of the file before";
  app.log.TakeErrors();
}

TEST_F(FolderGallery, AnItemThatIsSwitchedOffHoldsUpNoOtherAndLoadsWhenBack) {
  ASSERT_TRUE(app.StepUntil([&] { return gallery->IsInit(); }));
  gallery->Items()[0]->SetActive(false);
  ASSERT_TRUE(app.StepUntil([&] { return AllLoaded(); }));
  const Ref<AGalerieItem> first = gallery->Items()[0]->Get<AGalerieItem>();
  EXPECT_FALSE(first->IsLoaded());
  gallery->Items()[0]->SetActive(true);
  EXPECT_TRUE(app.StepUntil([&] { return first->IsLoaded(); }));

  // Items let go only of their own pictures: the template keeps its placeholder.
  const Ref<Sprite> placeholder = LoadContent<Sprite>("@placeholder");
  gallery->ClearItems();
  app.Step();
  EXPECT_EQ(LoadContent<SceneObject>("@item")->Get<Image>()->GetSprite(), placeholder);
}

TEST_F(FolderGallery, ItemsWhoseGalleryIsGoneHoldUpNoOtherThumbnail) {
  app.Load(R"([{"name": "Loose", "components": {"Canvas": {}}, "children": [
    {"name": "Box", "components": {"Rectangle": {}}},
    {"name": "Lost", "components": {"Rectangle": {}, "GalerieGenerator": {"itemsLD": "thumbs", "itemPrefab": "@item",
                                                                          "itemParent": "#Box", "priority": 1}}}]}])");
  const Ref<GalerieGenerator> lost = app.Find<GalerieGenerator>("Lost");
  ASSERT_TRUE(app.StepUntil([&] { return lost->IsInit(); }));
  lost->Owner().Destroy();
  EXPECT_TRUE(app.StepUntil([&] { return AllLoaded(); }));
}

TEST_F(FolderGallery, AGalleryThatCannotMakeItsItemsHoldsUpNoOtherGallery) {
  app.Load(
      R"([{"name": "Broken", "components": {"Canvas": {}, "GalerieGenerator": {"itemsLD": "thumbs", "priority": 1}}}])");
  EXPECT_TRUE(app.StepUntil([&] { return gallery->IsInit(); }));
  EXPECT_THAT(app.log.TakeErrors(), testing::Not(testing::IsEmpty()));
  EXPECT_FALSE(app.Find<GalerieGenerator>("Broken")->IsInit());
}

TEST(GalleryLists, SortPicturesByNameAndShowLegendsOnlyWhereThereAreSome) {
  TestApp app;
  for (const char* name : {"b", "C", "a", "Pano_Main_Hall", "Pano_Roof"})
    app.Write(std::string(name) + ".png", Picture());
  app.Write("picture.template.json",
            R"({"name": "P", "components": {"Rectangle": {}, "Image": {}, "GalerieListItem": {"image": "."}}})");
  app.Write("view.template.json",
            R"({"name": "V", "components": {"Rectangle": {}, "RawImage": {}, "Galerie360ListItem": {"image": "."}}})");
  app.Write(
      "resources/texts.asset.json",
      R"({"type": "TermSource", "languages": ["en", "fr"], "terms": {"Main Hall": ["Main Hall", "Grand hall"]}})");
  app.Restart();
  app.Load(R"([{"name": "Canvas", "components": {"Canvas": {}}, "children": [
    {"name": "Pictures", "components": {"Rectangle": {}, "GalerieListGenerator": {"model": "@picture", "parentNode": ".",
                                        "sprites": ["@b", "@C", "@a"]}}},
    {"name": "Legend", "components": {"Rectangle": {}, "RichLabel": {}}},
    {"name": "Views", "components": {"Rectangle": {}, "Galerie360ListGenerator": {"model": "@view", "parentNode": ".",
        "textures": ["@Pano_Roof", "@Pano_Main_Hall"], "info": [{"keyName": "Pano_Main_Hall", "displayName": "Main Hall"}],
        "gallery360Text": "#Legend"}}}]}])");
  const Ref<GalerieListGenerator> pictures = app.Find<GalerieListGenerator>("Pictures");
  const Ref<Galerie360ListGenerator> views = app.Find<Galerie360ListGenerator>("Views");
  ASSERT_TRUE(app.StepUntil([&] { return pictures->IsInit() && views->IsInit(); }));
  EXPECT_THAT(Names(pictures->Items()), ElementsAre("Item 0", "Item 1", "Item 2"));
  EXPECT_EQ(pictures->Items()[0]->Get<Image>()->GetSprite()->name, "a");
  EXPECT_EQ(pictures->Items()[2]->Get<Image>()->GetSprite()->name, "C");
  EXPECT_EQ(views->Items()[0]->Get<RawImage>()->MainTexture()->name, "Pano_Roof") << "Authored order";

  views->Show360Text(views->textures[0]);
  EXPECT_FALSE(app.Find("Legend")->IsActiveSelf());
  views->Show360Text(views->textures[1]);
  EXPECT_TRUE(app.Find("Legend")->IsActiveSelf());
  EXPECT_EQ(app.Find<RichLabel>("Legend")->Text(), "Main Hall");
  // A legend that a term has is given in the person's language.
  Localization().SetCurrentLanguage("fr");
  views->Show360Text(views->textures[1]);
  EXPECT_EQ(app.Find<RichLabel>("Legend")->Text(), "Grand hall");
  views->BuildDisplayName();
  EXPECT_EQ(views->info[0].displayName, "Roof");
}

TEST(GalleryLists, AModelWithoutItsItemStopsThePopulationAndLeavesNothingBehind) {
  TestApp app;
  app.Write("a.png", Picture());
  app.Write("bare.template.json", R"({"name": "Bare", "components": {"Rectangle": {}, "Image": {}}})");
  app.Restart();
  app.Load(R"([{"name": "Canvas", "components": {"Canvas": {}}, "children": [
    {"name": "Pictures", "components": {"Rectangle": {}, "GalerieListGenerator": {"model": "@bare", "parentNode": ".",
                                        "sprites": ["@a"]}}}]}])");
  const Ref<GalerieListGenerator> pictures = app.Find<GalerieListGenerator>("Pictures");
  for (int enable = 0; enable < 2; ++enable) {
    pictures->SetEnabled(false);
    pictures->SetEnabled(true);
    app.Step(3);
    EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("GalerieListItem"));
    EXPECT_FALSE(pictures->IsInit());
    EXPECT_EQ(pictures->Owner().ChildCount(), 1) << "The item of the last try is cleared by the next";
  }
}

TEST(GalleryLists, AListStartedAgainWhilePopulatingMakesEachItemOnce) {
  TestApp app;
  for (const char* name : {"a", "b"}) app.Write(std::string(name) + ".png", Picture());
  app.Write("picture.template.json",
            R"({"name": "P", "components": {"Rectangle": {}, "Image": {}, "GalerieListItem": {"image": "."}}})");
  app.Restart();
  app.Load(R"([{"name": "Canvas", "components": {"Canvas": {}}, "children": [
    {"name": "Pictures", "components": {"Rectangle": {}, "GalerieListGenerator": {"model": "@picture", "parentNode": ".",
                                        "sprites": ["@a", "@b"]}}}]}])");
  const Ref<GalerieListGenerator> pictures = app.Find<GalerieListGenerator>("Pictures");
  pictures->Init();
  ASSERT_TRUE(app.StepUntil([&] { return pictures->IsInit(); }));
  app.Step(2);
  EXPECT_EQ(pictures->Owner().ChildCount(), 2);
  EXPECT_THAT(Names(pictures->Items()), ElementsAre("Item 0", "Item 1"));
}

}  // namespace
}  // namespace veltora
