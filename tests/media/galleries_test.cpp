/*
 * Exercises the galleries that fill a scene with one item per picture: first those that list a
 * folder of the data folder, then those handed their pictures as assets. The tests write pictures,
 * templates and assets, restart the TestApp, load a scene from JSON and step frames until the
 * generators report IsInit. That state says that the items exist, while the loading of thumbnails
 * is waited for separately through IsLoaded. Folder galleries take turns by priority, so several
 * tests put a hidden, broken, empty or destroyed gallery beside a working one and check that the
 * working one still finishes. Clicks are followed to where they lead: a player's url, a scroll
 * gallery's start index, or the path given to a panorama loader or variable.
 */
#include <gmock/gmock.h>

#include "data/variables/variables.h"
#include "engine/content/resources.h"
#include "engine/formats/image.h"
#include "engine/formats/json.h"
#include "engine/net/http_message.h"
#include "engine/playback/video_player.h"
#include "engine/render/assets/texture.h"
#include "engine/system/files.h"
#include "engine/system/folders.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/fitters.h"
#include "engine/ui/text/label.h"
#include "media/galleries/folder_galleries.h"
#include "media/galleries/gallery_lists.h"
#include "media/panoramas/panorama_loader.h"
#include "media/video/video_panel.h"
#include "support/test_app.h"
#include "widgets/gallery/gallery_behaviour.h"
#include "widgets/gallery/scroll_gallery.h"

namespace veltora {
namespace {

using testing::ElementsAre;

// The size is relied on further down: 4 by 2 gives the aspect ratio of 2, and it tells these
// pictures from the 2 by 2 one in the folder "other".
std::string Picture() { return EncodePng(Bitmap(4, 2, ToPixel(kWhite))); }

// Reads the names through the references, so the items must still exist when this is called.
std::vector<std::string> Names(const std::vector<Ref<SceneObject>>& items) {
  std::vector<std::string> names;
  names.reserve(items.size());
  for (const Ref<SceneObject>& item : items) names.push_back(item->name);
  return names;
}

/// Writes the pictures into the folder "thumbs" of the read-only data folder and lists them in its map of files.
void WriteThumbnails(TestApp& app, std::initializer_list<const char*> pictures) {
  // The list is filled in the same loop that writes the files, which keeps the map and the folder
  // in agreement.
  Json names = Json::Array();
  for (const char* name : pictures) {
    app.Write(std::string("data/thumbs/") + name, Picture());
    names.Append(name);
  }
  // The tree is turned into text first and then stored as a string field of the asset, so the
  // result is JSON inside JSON and has to be written twice.
  const Json tree = Json::Object({{"folders", Json::Array({Json::Object({{"name", "thumbs"}, {"files", names}})})}});
  app.Write("resources/StreamingAssetsMapData.asset.json",
            Json::Object({{"type", "VeltoraStreamingAssetsMap"}, {"jsonFolder", tree.Write()}}).Write());
}

// A scene with one gallery, "Grid", showing the folder "thumbs". The second folder, "other", is
// there for tests that switch folders or add another gallery.
class FolderGallery : public testing::Test {
 protected:
  FolderGallery() {
    // Upper and lower case are mixed on purpose: plain byte order would put "C.png" first, while
    // the tests expect a, b, C. The bytes of "notes.txt" are a real picture, so it can be left out
    // for its extension alone.
    for (const char* name : {"b.jpg", "C.png", "a.TIF", "notes.txt"})
      app.Write(std::string("data/thumbs/") + name, Picture());
    // Smaller than the pictures in "thumbs", so a sprite of 2 by 2 proves that an item has really
    // taken this file.
    app.Write("data/other/d.png", EncodePng(Bitmap(2, 2, ToPixel(kWhite))));
    // The extension qualifies it for an item although its content can't be decoded. This is how
    // the tests reach the case of an item falling back to the placeholder.
    app.Write("data/other/e.jpg", "these bytes are no picture");
    app.Write("placeholder.png", Picture());
    // The item shows its picture in its own Image, which starts with the placeholder, and writes
    // the file's name into the child "Caption".
    app.Write("item.template.json",
              R"({"name": "Item", "components": {"Rectangle": {}, "Image": {"sprite": "@placeholder"},
      "GalerieItemPdf": {"image": ".", "drawName": true}}, "children": [{"name": "Caption", "components": {"Rectangle": {}, "RichLabel": {}}}]})");
    // "e.jpg" is listed before "d.png", so the order d, e that the tests expect comes from sorting
    // and not from the map.
    const Json tree = Json::Object(
        {{"folders", Json::Array({Json::Object({{"name", "thumbs"},
                                                {"files", Json::Array({"b.jpg", "C.png", "a.TIF", "notes.txt"})}}),
                                  Json::Object({{"name", "other"}, {"files", Json::Array({"e.jpg", "d.png"})}})})}});
    app.Write("resources/StreamingAssetsMapData.asset.json",
              Json::Object({{"type", "VeltoraStreamingAssetsMap"}, {"jsonFolder", tree.Write()}}).Write());
    // Templates, assets and the map are all written before the restart, and the scene is loaded
    // after it. The other tests keep the same order.
    app.Restart();
    app.Load(R"([{"name": "Canvas", "components": {"Canvas": {}}, "children": [
      {"name": "Grid", "components": {"Rectangle": {}, "GalerieGenerator": {"itemsLD": "thumbs", "itemsHD": "full",
                                                                            "itemPrefab": "@item", "itemParent": "."}}}]}])");
    gallery = app.Find<GalerieGenerator>("Grid");
  }
  // True once the items exist and each active one has loaded. IsInit has to be asked as well,
  // because all_of holds for an empty list and would report success before the first item is made.
  // Items that are switched off are passed over, since they don't load until they are back.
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
  // An item's name is built from "Item", its place in the sorted list and the full file name,
  // while the caption drops the extension: "b.jpg" at place 1 gives "Item_1_b.jpg" and "b".
  EXPECT_THAT(Names(gallery->Items()), ElementsAre("Item_0_a.TIF", "Item_1_b.jpg", "Item_2_C.png"));
  EXPECT_EQ(gallery->Items()[1]->FindChild("Caption")->Get<RichLabel>()->Text(), "b");
}

TEST_F(FolderGallery, MakesItsItemsOverSeveralFramesWithinItsBudget) {
  // Frames of a sixtieth of a second against a budget of a fortieth: two items a frame.
  gallery->fpsRate = 40;
  // Holds how many items were added between two calls of the condition. Frames that add none leave
  // no entry, so waiting before the first item doesn't disturb the result. The growth is noted
  // before IsInit is returned, so the last batch counts too: three pictures give 2, then 1.
  std::vector<std::size_t> made;
  std::size_t before = 0;
  ASSERT_TRUE(app.StepUntil([&] {
    if (gallery->Items().size() != before) made.push_back(gallery->Items().size() - before);
    before = gallery->Items().size();
    return gallery->IsInit();
  }));
  EXPECT_THAT(made, ElementsAre(2, 1));
}

// As content writes it, in the middle of a population or after it.
void ListFolder(GalerieGenerator& gallery, const char* folder) {
  gallery.itemsLD = folder;
  gallery.NotifyFieldsChanged();
}

TEST_F(FolderGallery, AnotherFolderIsListedAtOnceInTheItemsThatItHas) {
  // Two frames are few enough to stop before the population is complete, which the next line makes
  // sure of. Otherwise the change of folder would not hit a gallery at work.
  app.Step(2);
  ASSERT_FALSE(gallery->IsInit());
  ListFolder(*gallery, "other");
  ASSERT_TRUE(app.StepUntil([&] { return AllLoaded(); }));
  EXPECT_THAT(Names(gallery->Items()), ElementsAre("Item_0_d.png", "Item_1_e.jpg"))
      << "Begun again with the new folder";

  ListFolder(*gallery, "thumbs");
  ASSERT_TRUE(app.StepUntil([&] { return AllLoaded(); }));
  // The alpha checked after the next change must already be 1 here; during a fade that check could
  // not tell a kept picture from one fading in.
  app.StepSeconds(0.5);  // Until the pictures have faded in.
  // A copy of the list, not a reference: the gallery's own list shrinks from three to two, and the
  // third item must still be reachable here to see that it is destroyed.
  const std::vector<Ref<SceneObject>> items = gallery->Items();
  // Asks the Image anew at each call, so the same expression gives the sprite before and after the
  // change.
  const auto sprite = [&](std::size_t i) { return items[i]->Get<Image>()->GetSprite(); };
  const Ref<Sprite> shown = sprite(1);
  ListFolder(*gallery, "other");
  // No frame is stepped between the change and these checks: names, captions and the list itself
  // are updated within the call, while the pictures follow later.
  EXPECT_THAT(Names(gallery->Items()), ElementsAre("Item_0_d.png", "Item_1_e.jpg"));
  EXPECT_EQ(gallery->Items()[1], items[1]) << "The items keep their places";
  EXPECT_EQ(items[1]->FindChild("Caption")->Get<RichLabel>()->Text(), "e");
  EXPECT_EQ(sprite(1), shown) << "Until its new picture is read";
  EXPECT_EQ(items[1]->Get<Image>()->GetColor().a, 1);
  // The surplus item goes with the next frame, after which its reference tests as false.
  app.Step();
  EXPECT_FALSE(items[2]) << "The item left over is gone";
  ASSERT_TRUE(app.StepUntil([&] { return AllLoaded(); }));
  // The first item showed the 4 by 2 picture of "a.TIF" before, so the size proves that "d.png"
  // has replaced it.
  EXPECT_EQ(sprite(0)->Size(), Vec2(2, 2));
  EXPECT_EQ(sprite(1), LoadContent<Sprite>("@placeholder")) << "An unreadable picture shows none of the file before";
  app.log.TakeErrors();
}

TEST_F(FolderGallery, AHiddenGalleryAskedToFillHoldsUpNoOtherAndFillsWhenShown) {
  // The priority of 5 places this gallery ahead of "Grid" in the queue, and "active": false keeps
  // it from working there.
  app.Load(R"([{"name": "Hidden", "active": false, "components": {"Canvas": {}, "Rectangle": {},
    "GalerieGenerator": {"itemsLD": "other", "itemPrefab": "@item", "itemParent": ".", "priority": 5}}}])");
  const Ref<GalerieGenerator> hidden = app.Find<GalerieGenerator>("Hidden");
  // Asked for explicitly while the object is inactive. The request must not take the turn away
  // from "Grid", yet has to be honoured once the object is shown.
  hidden->Init();
  ASSERT_TRUE(app.StepUntil([&] { return gallery->IsInit(); }));
  app.Find("Hidden")->SetActive(true);
  ASSERT_TRUE(app.StepUntil([&] { return hidden->IsInit(); }));
  EXPECT_THAT(Names(hidden->Items()), ElementsAre("Item_0_d.png", "Item_1_e.jpg"));
  app.log.TakeErrors();
}

TEST_F(FolderGallery, AFolderWithoutPicturesKeepsTheItemsAndClearedOnDisableItFillsAgain) {
  ASSERT_TRUE(app.StepUntil([&] { return gallery->IsInit(); }));
  // The map has no folder of this name. The list it yields is empty, and the gallery keeps the
  // three items it has instead of clearing them.
  ListFolder(*gallery, "missing");
  app.Step(3);
  EXPECT_THAT(Names(gallery->Items()), ElementsAre("Item_0_a.TIF", "Item_1_b.jpg", "Item_2_C.png"));

  gallery->clearOnDisable = true;
  // With clearOnDisable set, the items and the IsInit state are dropped inside this call, as the
  // checks below run without a frame in between.
  gallery->SetEnabled(false);
  EXPECT_FALSE(gallery->IsInit());
  EXPECT_TRUE(gallery->Items().empty());
  // The folder is changed while the gallery is disabled; the filling is waited for after it is
  // enabled again.
  ListFolder(*gallery, "thumbs");
  gallery->SetEnabled(true);
  ASSERT_TRUE(app.StepUntil([&] { return gallery->IsInit(); }));
  EXPECT_EQ(gallery->Items().size(), 3u);
}

TEST_F(FolderGallery, AnItemThatIsSwitchedOffHoldsUpNoOtherAndLoadsWhenBack) {
  ASSERT_TRUE(app.StepUntil([&] { return gallery->IsInit(); }));
  // Switched off as soon as the items exist, before its picture is in. AllLoaded ignores this
  // item, so reaching it shows that the two others loaded past it.
  gallery->Items()[0]->SetActive(false);
  ASSERT_TRUE(app.StepUntil([&] { return AllLoaded(); }));
  const Ref<AGalerieItem> first = gallery->Items()[0]->Get<AGalerieItem>();
  EXPECT_FALSE(first->IsLoaded());
  gallery->Items()[0]->SetActive(true);
  EXPECT_TRUE(app.StepUntil([&] { return first->IsLoaded(); }));

  // Items let go only of their own pictures: the template keeps its placeholder.
  const Ref<Sprite> placeholder = LoadContent<Sprite>("@placeholder");
  // The items are made from a template that carries the placeholder. If clearing them also
  // released that shared sprite, the template would lose it and later items would start without
  // one.
  gallery->ClearItems();
  app.Step();
  EXPECT_EQ(LoadContent<SceneObject>("@item")->Get<Image>()->GetSprite(), placeholder);
}

TEST_F(FolderGallery, ItemsWhoseGalleryIsGoneHoldUpNoOtherThumbnail) {
  // The items go under "Box", which is a sibling of "Lost". Destroying the gallery therefore
  // leaves its items alive, and their thumbnails, which have priority 1, without the gallery they
  // belong to.
  app.Load(R"([{"name": "Loose", "components": {"Canvas": {}}, "children": [
    {"name": "Box", "components": {"Rectangle": {}}},
    {"name": "Lost", "components": {"Rectangle": {}, "GalerieGenerator": {"itemsLD": "thumbs", "itemPrefab": "@item",
                                                                          "itemParent": "#Box", "priority": 1}}}]}])");
  const Ref<GalerieGenerator> lost = app.Find<GalerieGenerator>("Lost");
  // Waits for the items but not for their pictures, so loading can still be going on when the
  // gallery is destroyed.
  ASSERT_TRUE(app.StepUntil([&] { return lost->IsInit(); }));
  lost->Owner().Destroy();
  EXPECT_TRUE(app.StepUntil([&] { return AllLoaded(); }));
}

TEST_F(FolderGallery, AGalleryThatCannotMakeItsItemsHoldsUpNoOtherGallery) {
  // Neither a prefab nor a parent is given, so no item can be made. The gallery must report an
  // error, give up its turn to "Grid" and stay short of IsInit.
  app.Load(
      R"([{"name": "Broken", "components": {"Canvas": {}, "GalerieGenerator": {"itemsLD": "thumbs", "priority": 1}}}])");
  EXPECT_TRUE(app.StepUntil([&] { return gallery->IsInit(); }));
  EXPECT_THAT(app.log.TakeErrors(), testing::Not(testing::IsEmpty()));
  EXPECT_FALSE(app.Find<GalerieGenerator>("Broken")->IsInit());
}

TEST(FolderGalleries, TheHigherPriorityFillsFirstAndClicksOpenTheFullSizeCounterpart) {
  TestApp app;
  // One name has an underscore, one has a second dot and one has the longer extension "tiff". In
  // sorted order they take the places 0, 1 and 2, by which the items are fetched below.
  WriteThumbnails(app, {"Intro_Clip.png", "Manual.part.jpg", "x.tiff"});
  app.Write("film.template.json",
            R"({"name": "F", "components": {"Rectangle": {}, "Image": {}, "GalerieItemFilm": {"image": ".",
      "drawName": true, "replaceUnderscoreWithSpace": true}}, "children": [{"name": "Caption", "components": {
      "Rectangle": {}, "RichLabel": {}}}]})");
  // The legend is keyed by the item's object name, not by the file alone. The template is called
  // "P", yet the key starts with "Item", because the gallery names its items itself.
  app.Write("pano.template.json", R"({"name": "P", "components": {"Rectangle": {}, "Image": {}, "GalerieItem360": {
      "image": ".", "current360Variable": "@views#pano", "legend360": "@views#legend",
      "info": [{"keyName": "Item_2_x.tiff", "displayName": "Terrace"}]}}})");
  // The legend starts with a text of its own, so a click that sets it, or empties it, can be told
  // from one that leaves it untouched.
  app.Write("views.asset.json", R"({"type": "StringVariable", "assets": {"pano": "", "legend": "before"}})");
  app.Restart();
  // "Views" stands first in the scene but has the lower priority, so scene order can't explain the
  // result. The huge fpsRate leaves "Films" a budget of a millionth of a second per frame, which
  // spreads its items over several frames and gives "Views" a chance to begin too early if the
  // order were not kept.
  app.Load(R"([{"name": "Canvas", "components": {"Canvas": {}}, "children": [
      {"name": "Views", "components": {"Rectangle": {}, "GalerieGenerator": {"itemsLD": "thumbs", "itemsHD": "360",
         "itemPrefab": "@pano", "itemParent": ".", "priority": 1}}},
      {"name": "Films", "components": {"Rectangle": {}, "GalerieGenerator": {"itemsLD": "thumbs", "itemsHD": "full",
         "itemPrefab": "@film", "itemParent": ".", "priority": 5, "fpsRate": 1000000}}}]},
    {"name": "Panel", "active": false, "components": {"Canvas": {}, "VideoPlayer": {"playOnAwake": false},
       "VeltoraVideoPlayer": {"player": ".", "fadePanel": "#Fade", "overrideMobilePlayer": true}},
     "children": [{"name": "Fade", "components": {"Rectangle": {}, "CanvasGroup": {}}}]},
    {"name": "Loader", "components": {"App360Loader": {}}}])");
  const Ref<GalerieGenerator> views = app.Find<GalerieGenerator>("Views");
  const Ref<GalerieGenerator> films = app.Find<GalerieGenerator>("Films");
  int viewClicks = 0, filmClicks = 0;
  views->onItemClick.Add(&views->Owner(), [&] { ++viewClicks; });
  films->onItemClick.Add(&films->Owner(), [&] { ++filmClicks; });
  bool viewsFirst = false;
  ASSERT_TRUE(app.StepUntil([&] {
    // Once true it stays true, so a single frame in which "Views" has items while "Films" is
    // unfinished is enough to fail the check after the loop.
    viewsFirst = viewsFirst || (!views->Items().empty() && !films->IsInit());
    return views->IsInit() && films->IsInit();
  }));
  EXPECT_FALSE(viewsFirst) << "The gallery of priority 5 makes all its items before the other begins";

  const auto caption = [&](int i) { return films->Items()[i]->FindChild("Caption")->Get<RichLabel>()->Text(); };
  EXPECT_EQ(caption(0), "Intro Clip");
  EXPECT_EQ(caption(1), "Manual.part") << "Only the last extension goes";
  const Ref<GalerieItemFilm> film = films->Items()[0]->Get<GalerieItemFilm>();
  // The template names no player, so the item is given the one of the scene before it is clicked.
  film->player = app.Find<VeltoraVideoPlayer>("Panel");
  film->ItemClick();
  // The film has the picture's file name in the folder of itemsHD with the extension replaced:
  // "Intro_Clip.png" leads to "full/Intro_Clip.mp4". The underscore turns into a space in the
  // caption but must stay in the path.
  EXPECT_EQ(app.Find<VideoPlayer>("Panel")->url, ToUrl(DataFolder().string() + "/full/Intro_Clip.mp4"));
  app.log.TakeErrors();  // The film itself is not there.

  const Ref<GalerieItem360> terrace = views->Items()[2]->Get<GalerieItem360>();
  terrace->ItemClick();
  // The value is the folder of itemsHD and the file name without its extension: "360" and "x.tiff"
  // give "360/x".
  EXPECT_EQ(terrace->current360Variable->Value(), "360/x");
  EXPECT_EQ(terrace->legend360->Value(), "Terrace");
  EXPECT_TRUE(app.log.Contains("DisplayInfo => Terrace"));
  // This item has no entry in "info", so the legend must become empty rather than keep "Terrace".
  // Both items refer to the same variables, which is why the result can be read through the other
  // one.
  views->Items()[1]->Get<GalerieItem360>()->ItemClick();
  EXPECT_EQ(terrace->current360Variable->Value(), "360/Manual.part") << "Only the last extension goes";
  EXPECT_EQ(terrace->legend360->Value(), "");
  EXPECT_TRUE(app.log.Contains("dInfo NULL"));
  EXPECT_EQ(viewClicks, 2);
  EXPECT_EQ(filmClicks, 0) << "Only a panorama tells its gallery of a click";

  // A loader, when there is one, takes the panorama rather than the variable.
  const Ref<App360Loader> loader = app.Find<App360Loader>("Loader");
  terrace->gallery360 = loader;
  terrace->ItemClick();
  EXPECT_EQ(loader->Current360(), "360/x");
  // The value is still that of the click before, which shows that the loader was used in place of
  // the variable and not in addition to it.
  EXPECT_EQ(terrace->current360Variable->Value(), "360/Manual.part");
}

TEST(FolderGalleries, AFolderWithoutPicturesStillEndsAndAnItemWithoutAPictureStillTakesItsTurn) {
  TestApp app;
  WriteThumbnails(app, {"a.png", "b.png"});
  // This item has no picture field at all. It must still count as loaded, or the galleries of
  // lower priority would wait for it.
  app.Write("bare.template.json", R"({"name": "Bare", "components": {"Rectangle": {}, "GalerieItemPdf": {}}})");
  app.Write("shown.template.json",
            R"({"name": "Shown", "components": {"Rectangle": {}, "Image": {}, "GalerieItemPdf": {"image": "."}}})");
  app.Restart();
  // The empty gallery and the one without pictures go first: each must make way for the last.
  app.Load(R"([{"name": "Canvas", "components": {"Canvas": {}}, "children": [
    {"name": "Empty", "components": {"Rectangle": {}, "GalerieGenerator": {"itemsLD": "missing", "itemPrefab": "@shown",
                                                                         "itemParent": ".", "priority": 9}}},
    {"name": "Bare", "components": {"Rectangle": {}, "GalerieGenerator": {"itemsLD": "thumbs", "itemPrefab": "@bare",
                                                                        "itemParent": ".", "priority": 5}}},
    {"name": "Shown", "components": {"Rectangle": {}, "GalerieGenerator": {"itemsLD": "thumbs", "itemPrefab": "@shown",
                                                                         "itemParent": ".", "priority": 1}}}]}])");
  // For "Empty" the condition comes down to IsInit, since all_of holds when there are no items.
  // Here no item is switched off, so each one has to be loaded.
  const auto loaded = [&](const char* name) {
    const Ref<GalerieGenerator> gallery = app.Find<GalerieGenerator>(std::string("Canvas/") + name);
    return gallery->IsInit() && std::ranges::all_of(gallery->Items(), [](const Ref<SceneObject>& item) {
             return item->Get<AGalerieItem>()->IsLoaded();
           });
  };
  ASSERT_TRUE(app.StepUntil([&] { return loaded("Empty") && loaded("Bare") && loaded("Shown"); }));
  EXPECT_TRUE(app.Find<GalerieGenerator>("Canvas/Empty")->Items().empty());
  EXPECT_EQ(app.Find<GalerieGenerator>("Canvas/Bare")->Items().size(), 2u);
  EXPECT_EQ(app.Find<GalerieGenerator>("Canvas/Shown")->Items().size(), 2u);
}

TEST(FolderGalleries, AnImageItemWithoutAFrontTakesTheScenesAndOpensItAtItsOwnPlace) {
  TestApp app;
  WriteThumbnails(app, {"a.png", "b.png", "c.png"});
  // No front is named in the template. The item has to find the one in the scene by itself, which
  // the test compares before it clicks.
  app.Write("picture.template.json",
            R"({"name": "P", "components": {"Rectangle": {}, "Image": {}, "GalerieItemImage": {"image": "."}}})");
  app.Restart();
  // The scroll gallery sits below an inactive object, so the front has to reach it and set it up
  // while it isn't running.
  app.Load(R"([{"name": "Canvas", "components": {"Canvas": {}}, "children": [
      {"name": "Grid", "components": {"Rectangle": {}, "GalerieGenerator": {"itemsLD": "thumbs", "itemsHD": "full",
                                                                          "itemPrefab": "@picture", "itemParent": "."}}}]},
    {"name": "Off", "active": false, "children": [{"name": "Gallery", "components": {"ScrollGallery": {}}}]},
    {"name": "Front", "components": {"QelnGalleryBehaviour": {"standaloneGallery": "#Gallery"}}}])");
  const Ref<GalerieGenerator> grid = app.Find<GalerieGenerator>("Canvas/Grid");
  ASSERT_TRUE(app.StepUntil([&] { return grid->IsInit(); }));
  const Ref<GalerieItemImage> third = grid->Items()[2]->Get<GalerieItemImage>();
  ASSERT_EQ(third->qelnGalleryBehaviour, app.Find<QelnGalleryBehaviour>("Front"));
  third->ItemClick();
  const Ref<ScrollGallery> gallery = app.Find<ScrollGallery>("Off/Gallery");
  // The start index counts from 0 in the gallery's sorted order, so "c.png", the third picture,
  // opens at 2. The base path is the full-size folder, not the one with the thumbnails.
  EXPECT_EQ(gallery->startIndex, 2);
  EXPECT_EQ(gallery->basePath, (DataFolder() / "full").string());
}

TEST(GalleryLists, SortPicturesByNameAndShowLegendsOnlyWhereThereAreSome) {
  TestApp app;
  for (const char* name : {"b", "C", "a", "Pano_Main_Hall", "Pano_Roof"})
    app.Write(std::string(name) + ".png", Picture());
  app.Write("picture.template.json",
            R"({"name": "P", "components": {"Rectangle": {}, "Image": {}, "GalerieListItem": {"image": "."}}})");
  // The title is a separate child, so it can be hidden when its picture has no legend.
  app.Write("view.template.json",
            R"({"name": "V", "components": {"Rectangle": {}, "RawImage": {}, "Galerie360ListItem": {"image": ".",
      "title": "./Title:RichLabel"}}, "children": [{"name": "Title", "components": {"Rectangle": {}, "RichLabel": {}}}]})");
  // The texts of a term follow the order of "languages": the first is for "en" and the second for
  // "fr".
  app.Write(
      "resources/texts.asset.json",
      R"({"type": "TermSource", "languages": ["en", "fr"], "terms": {"Main Hall": ["Main Hall", "Grand hall"]}})");
  app.Restart();
  // The sprites are given as b, C, a to show that they get sorted, and the textures with the roof
  // first to show that views keep the order they are given in. Just one of the two textures has an
  // entry in "info".
  app.Load(R"([{"name": "Canvas", "components": {"Canvas": {}}, "children": [
    {"name": "Pictures", "components": {"Rectangle": {}, "GalerieListGenerator": {"model": "@picture", "parentNode": ".",
                                        "sprites": ["@b", "@C", "@a"], "galleryPath": "pictures", "gallery": "#Front"}}},
    {"name": "Legend", "components": {"Rectangle": {}, "RichLabel": {}}},
    {"name": "Views", "components": {"Rectangle": {}, "Galerie360ListGenerator": {"model": "@view", "parentNode": ".",
        "textures": ["@Pano_Roof", "@Pano_Main_Hall"], "info": [{"keyName": "Pano_Main_Hall", "displayName": "Main Hall"}],
        "gallery360Text": "#Legend", "gallery360": "#Loader", "gallery360Path": "360"}}}]},
    {"name": "Loader", "components": {"App360Loader": {}}},
    {"name": "Off", "active": false, "children": [{"name": "Gallery", "components": {"ScrollGallery": {}}}]},
    {"name": "Front", "components": {"QelnGalleryBehaviour": {"standaloneGallery": "#Gallery"}}}])");
  const Ref<GalerieListGenerator> pictures = app.Find<GalerieListGenerator>("Pictures");
  const Ref<Galerie360ListGenerator> views = app.Find<Galerie360ListGenerator>("Views");
  ASSERT_TRUE(app.StepUntil([&] { return pictures->IsInit() && views->IsInit(); }));
  EXPECT_THAT(Names(pictures->Items()), ElementsAre("Item 0", "Item 1", "Item 2"));
  // Case is ignored here as well: the order is a, b, C, where byte order would begin with C. The
  // items are numbered after sorting, so "Item 0" shows "a".
  EXPECT_EQ(pictures->Items()[0]->Get<Image>()->GetSprite()->name, "a");
  EXPECT_EQ(pictures->Items()[2]->Get<Image>()->GetSprite()->name, "C");
  EXPECT_EQ(views->Items()[0]->Get<RawImage>()->MainTexture()->name, "Pano_Roof") << "Authored order";
  EXPECT_FALSE(views->Items()[0]->FindChild("Title")->IsActiveSelf()) << "No legend, no title";
  EXPECT_TRUE(views->Items()[1]->FindChild("Title")->IsActiveSelf());
  EXPECT_EQ(views->Items()[1]->FindChild("Title")->Get<RichLabel>()->Text(), "Main Hall");

  // The second picture in order opens the gallery at the second picture.
  pictures->Items()[1]->Get<GalerieListItem>()->OnClick({});
  const Ref<ScrollGallery> gallery = app.Find<ScrollGallery>("Off/Gallery");
  EXPECT_EQ(gallery->startIndex, 1);
  EXPECT_EQ(gallery->basePath, (DataFolder() / "pictures").string());

  // A click opens the view and shows its legend, or none.
  const Ref<App360Loader> loader = app.Find<App360Loader>("Loader");
  views->Items()[1]->Get<Galerie360ListItem>()->OnClick({});
  // The path is gallery360Path, a slash and the texture's name, here "360" and "Pano_Main_Hall".
  EXPECT_EQ(loader->Current360(), "360/Pano_Main_Hall");
  EXPECT_TRUE(app.Find("Legend")->IsActiveSelf());
  views->Items()[0]->Get<Galerie360ListItem>()->OnClick({});
  EXPECT_EQ(loader->Current360(), "360/Pano_Roof");
  EXPECT_FALSE(app.Find("Legend")->IsActiveSelf());
  // The item clicked next does have a legend. That the legend stays hidden and the loader keeps
  // the roof shows that the click stops before either is touched.
  views->gallery360Path.clear();
  views->Items()[1]->Get<Galerie360ListItem>()->OnClick({});
  EXPECT_EQ(loader->Current360(), "360/Pano_Roof") << "Without a folder of views, a click does nothing";
  EXPECT_FALSE(app.Find("Legend")->IsActiveSelf());

  // The legend can also be shown for a texture without a click. The first texture has no entry and
  // hides the label, the second shows it again.
  views->Show360Text(views->textures[0]);
  EXPECT_FALSE(app.Find("Legend")->IsActiveSelf());
  views->Show360Text(views->textures[1]);
  EXPECT_TRUE(app.Find("Legend")->IsActiveSelf());
  EXPECT_EQ(app.Find<RichLabel>("Legend")->Text(), "Main Hall");
  // A legend that a term has is given in the person's language.
  Localization().SetCurrentLanguage("fr");
  views->Show360Text(views->textures[1]);
  EXPECT_EQ(app.Find<RichLabel>("Legend")->Text(), "Grand hall");
  // Makes the names anew from the textures. The first entry was the hall's and now belongs to the
  // first texture: "Pano_Roof" becomes "Roof".
  views->BuildDisplayName();
  EXPECT_EQ(views->info[0].displayName, "Roof");
}

TEST(GalleryLists, AFilmIsFoundByItsPicturesNameAndAViewListWithoutLoaderDoesNothing) {
  TestApp app;
  for (const char* name : {"Tour", "Arrival"}) app.Write(std::string(name) + ".png", Picture());
  app.Write("film.template.json",
            R"({"name": "F", "components": {"Rectangle": {}, "Image": {}, "GalerieVideoListItem": {"image": "."}}})");
  app.Write("view.template.json",
            R"({"name": "V", "components": {"Rectangle": {}, "RawImage": {}, "Galerie360ListItem": {"image": "."}}})");
  app.Restart();
  // "Views" has a folder but no loader. Its click event would switch on "Clicked", which starts
  // inactive and so works as a marker for whether the event was raised.
  app.Load(R"([{"name": "Canvas", "components": {"Canvas": {}}, "children": [
    {"name": "Films", "components": {"Rectangle": {}, "GalerieVideoListGenerator": {"model": "@film", "parentNode": ".",
        "galleryPath": "films", "player": "/Panel", "sprites": ["@Tour", "@Arrival"]}}},
    {"name": "Views", "components": {"Rectangle": {}, "Galerie360ListGenerator": {"model": "@view", "parentNode": ".",
        "gallery360Path": "360", "textures": ["@Tour"], "onItemClick": {"target": "/Clicked", "call": "SetActive", "with": true}}}}]},
    {"name": "Clicked", "active": false},
    {"name": "Panel", "active": false, "components": {"Canvas": {}, "VideoPlayer": {"playOnAwake": false},
       "VeltoraVideoPlayer": {"player": ".", "fadePanel": "#Fade", "overrideMobilePlayer": true}},
     "children": [{"name": "Fade", "components": {"Rectangle": {}, "CanvasGroup": {}}}]}])");
  const Ref<GalerieVideoListGenerator> films = app.Find<GalerieVideoListGenerator>("Films");
  const Ref<Galerie360ListGenerator> views = app.Find<Galerie360ListGenerator>("Views");
  ASSERT_TRUE(app.StepUntil([&] { return films->IsInit() && views->IsInit(); }));
  // The sprites are given as Tour, Arrival but sorted by name, so place 1 is "Tour". Its name and
  // the list's folder give "films/Tour.mp4".
  films->Items()[1]->Get<GalerieVideoListItem>()->OnClick({});
  EXPECT_EQ(app.Find<VideoPlayer>("Panel")->url, ToUrl(DataFolder().string() + "/films/Tour.mp4"));
  app.log.TakeErrors();  // The film itself is not there.
  views->Items()[0]->Get<Galerie360ListItem>()->OnClick({});
  EXPECT_FALSE(app.Find("Clicked")->IsActiveSelf());
}

TEST(GalleryLists, AnItemOfAFileReadsItAgainAfterBeingSwitchedOffAndAListsSpriteStays) {
  TestApp app;
  app.Write("a.png", Picture());
  app.Restart();
  const Path wide = app.Home() / "wide.png";
  WriteFile(wide, Picture());
  // "File" is given a path and has to read the picture itself; "Given" is handed a finished
  // sprite. The two must behave differently when switched off, because the first owns what it
  // shows and the second does not.
  app.Load(R"([{"name": "Canvas", "components": {"Canvas": {}}, "children": [
    {"name": "File", "components": {"Rectangle": {}, "Image": {}, "AspectFitter": {}, "GalerieListItem": {"image": "."}}},
    {"name": "Given", "components": {"Rectangle": {}, "Image": {}, "GalerieListItem": {"image": "."}}}]}])");
  const Ref<GalerieListItem> file = app.Find<GalerieListItem>("Canvas/File");
  const Ref<Image> shown = app.Find<Image>("Canvas/File");
  file->Init(wide.string(), 0, "pictures", {});
  // Reading takes place over the following frames, so the sprite can't be asked for right after
  // Init.
  app.Step(2);
  const Ref<Sprite> first = shown->GetSprite();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Size(), Vec2(4, 2)) << "The texture takes the picture's size";
  EXPECT_FLOAT_EQ(app.Find<AspectFitter>("Canvas/File")->AspectRatio(), 2);
  file->SetEnabled(false);
  // Checked without a frame in between: the picture is let go within the call that disables the
  // item.
  EXPECT_FALSE(shown->GetSprite()) << "What was read from the file goes";
  file->SetEnabled(true);
  app.Step(2);
  ASSERT_TRUE(shown->GetSprite());
  EXPECT_NE(shown->GetSprite(), first) << "and is read again";

  const Ref<GalerieListItem> given = app.Find<GalerieListItem>("Canvas/Given");
  const Ref<Sprite> sprite = LoadResource<Sprite>("a");
  given->Init(sprite, 0, "pictures", {});
  app.Step(2);
  given->SetEnabled(false);
  given->SetEnabled(true);
  app.Step(2);
  // The sprite belongs to whoever handed it over. Were the item to release it like one read from a
  // file, it couldn't be shown again, as there is no path to read it from.
  EXPECT_EQ(app.Find<Image>("Canvas/Given")->GetSprite(), sprite);
}

TEST(GalleryLists, AModelWithoutItsItemStopsThePopulationAndLeavesNothingBehind) {
  TestApp app;
  app.Write("a.png", Picture());
  // Has an Image but no GalerieListItem, so a copy can be made from it and the failure comes
  // afterwards, when the item is looked for on the copy.
  app.Write("bare.template.json", R"({"name": "Bare", "components": {"Rectangle": {}, "Image": {}}})");
  app.Restart();
  app.Load(R"([{"name": "Canvas", "components": {"Canvas": {}}, "children": [
    {"name": "Pictures", "components": {"Rectangle": {}, "GalerieListGenerator": {"model": "@bare", "parentNode": ".",
                                        "sprites": ["@a"]}}}]}])");
  const Ref<GalerieListGenerator> pictures = app.Find<GalerieListGenerator>("Pictures");
  // Each round starts the population anew by switching the list off and on. The second round is
  // the one that matters for the count: without clearing first, the parent would hold two
  // leftovers instead of one.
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
  // A second start on top of the one that comes with loading the scene. The earlier run must be
  // given up, or both would add their items.
  pictures->Init();
  ASSERT_TRUE(app.StepUntil([&] { return pictures->IsInit(); }));
  // Two further frames give a leftover run the time to add its items before they are counted.
  app.Step(2);
  // Counts the children of the parent as well as the list, since an item made twice could sit in
  // the scene without being in Items.
  EXPECT_EQ(pictures->Owner().ChildCount(), 2);
  EXPECT_THAT(Names(pictures->Items()), ElementsAre("Item 0", "Item 1"));
}

}  // namespace
}  // namespace veltora
