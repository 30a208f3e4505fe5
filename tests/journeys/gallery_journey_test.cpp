/*
 * Opens a picture gallery in a test application, moves through it by clicks, swipes and calls, and
 * judges the result by what the screen shows. The fixture writes pictures, captions, an item
 * template and a folder map, then restarts the application and loads the scene, in which the
 * gallery is still inactive. Tests open it through the behaviour on "Front" or "WebFront", or set
 * the gallery's own fields and activate it. Shows and Loaded then compare the middle pixel, the
 * title and the state of the items.
 */
#include "engine/formats/image.h"
#include "engine/formats/json.h"
#include "engine/render/screen/screen.h"
#include "engine/system/folders.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/label.h"
#include "support/pixels.h"
#include "support/test_device.h"
#include "support/test_user.h"
#include "widgets/gallery/gallery_behaviour.h"
#include "widgets/gallery/gallery_plugin.h"
#include "widgets/gallery/scroll_gallery.h"

namespace veltora {
namespace {

// Each picture is one flat colour, so a single pixel tells which is on show. The grey is the
// #666666 of the item's Error node: 0x66 is 102, and 102 / 255 = 0.4.
constexpr Color kRed{1, 0, 0}, kGreen{0, 1, 0}, kBlue{0, 0, 1}, kAmber{1, 0.7f, 0}, kErrorGrey{0.4f, 0.4f, 0.4f};
// Half of 1280 by 720, where the gestures begin. Shows takes the middle from the current screen
// size instead, because one test changes it.
constexpr Vec2 kMiddle{640, 360};

constexpr char kScene[] = R"([
  {"name": "Front", "components": {"QelnGalleryBehaviour": {"standaloneGallery": "#Gallery"}}},
  {"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Thumbnail", "components": {"Image": {}, "Button": {"onClick":
      {"target": "#Front", "call": "ShowGalleryAndStartAtFileFromStreamingAsset", "with": "shots/Beta.PNG"}}}},
    {"name": "Gallery", "active": false, "components": {
       "Rectangle": {}, "Image": {"color": "#000000"},
       "ScrollView": {"content": "./Strip", "vertical": false},
       "ScrollGallery": {"scrollItemPrefabs": "@item", "imgTitle": "#Title", "previousButton": "#Previous",
                         "nextButton": "#Next"}},
     "children": [
       {"name": "Strip", "components": {"Rectangle": {}, "GridItemSize": {"rectTarget": ".."},
                                        "GridGroup": {"constraint": "Rows", "constraintCount": 1}}},
       {"name": "Title", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [100, 50], "at": [0, -300]}, "Label": {}}},
       {"name": "Previous", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [100, 50], "at": [-580, 0]}, "Image": {},
                                           "Button": {"onClick": {"target": "#Gallery", "call": "Previous"}}}},
       {"name": "Next", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [100, 50], "at": [580, 0]}, "Image": {},
                                       "Button": {"onClick": {"target": "#Gallery", "call": "Next"}}}}]}]}])";

// Picture and Error are separate nodes, which lets Loaded tell a failed picture from one that has
// not been loaded.
constexpr char kItem[] = R"({"name": "Item",
  "components": {"ScrollGalleryItem": {"rImage": "./Picture", "errorNode": "./Error"}},
  "children": [
    {"name": "Picture", "components": {"RawImage": {},
                                       "AspectFitter": {"mode": "FitInParent"}}},
    {"name": "Error", "components": {"Image": {"color": "#666666"}}}]})";

class GalleryJourney : public testing::Test {
 protected:
  GalleryJourney() {
    // In the order of their bytes, "Beta" and "Delta" would come first.
    app.Write("data/shots/alpha.png", Picture(kRed));
    // The expected order is alpha, Beta, broken_shot, Delta, épure, so Beta has index 1 and épure
    // index 4. The marks and indices in the tests below rest on it.
    app.Write("data/shots/Beta.PNG", Picture(kGreen));
    // Under the language "fr" the title expected on screen is the "fr-CA" entry.
    app.Write("data/shots/Beta.json", R"({"title": {"en": "Gearbox", "fr": "Carter", "fr-CA": "Réducteur"}})");
    app.Write("data/shots/Beta.txt", "Outranked");
    // A PNG's signature and header chunk fill 33 bytes, so a cut at 40 ends before any pixel data
    // and decoding must fail.
    app.Write("data/shots/broken_shot.jpg", Picture(kRed).substr(0, 40));
    // The bytes are a sound PNG, so the name alone keeps this file from becoming a sixth item.
    app.Write("data/shots/clip.gif", Picture(kRed));
    app.Write("data/shots/Delta.png", Picture(kBlue));
    app.Write("data/shots/Delta.txt", "Output shaft");
    app.Write("data/shots/épure.png", Picture(kAmber));
    app.Write("data/shots/épure.json", "{broken");
    app.Write("item.template.json", kItem);
    // Has to follow the last file written to the folder, since the map is made from a listing of
    // it.
    WriteDataMap();
    app.Write("resources/terms.asset.json", R"({"type": "TermSource", "languages": ["en", "fr"]})");
    app.Restart();
    app.Load(kScene);
    gallery = app.Find<ScrollGallery>("Gallery");
  }

  static std::string Picture(Color color) { return EncodePng(Bitmap(8, 8, ToPixel(color))); }
  // The folder tree is stored as JSON text inside a JSON string, hence the two calls of Write.
  // `extra` goes in as given, whether or not the folder holds such a file.
  void WriteDataMap(const std::string& extra = "") {
    Json files = Json::Array();
    for (const Path& file : ListFiles(DataFolder() / "shots")) files.Append(file.filename().string());
    if (!extra.empty()) files.Append(extra);
    const Json tree = Json::Object({{"folders", Json::Array({Json::Object({{"name", "shots"}, {"files", files}})})}});
    app.Write("resources/StreamingAssetsMapData.asset.json",
              Json::Object({{"type", "VeltoraStreamingAssetsMap"}, {"jsonFolder", tree.Write()}}).Write());
  }
  /// Which items hold a texture: "-xxx-".
  std::string Loaded() {
    // One mark per item, in order: x for a texture, ! for an active error node, - for neither. The
    // length is therefore the number of items.
    std::string marks;
    for (const Ref<ScrollGalleryItem>& item : gallery->Owner().GetAllInChildren<ScrollGalleryItem>()) {
      marks += item->rImage->MainTexture() ? 'x' : item->errorNode->IsActiveSelf() ? '!' : '-';
    }
    return marks;
  }
  testing::AssertionResult Shows(Color color, const std::string& title, const std::string& loaded) {
    // Some checks expect the state from before a gesture. Without this wait they would pass before
    // an unwanted move had begun.
    app.StepSeconds(0.4);
    if (!app.StepUntil([&] { return user.Sees(title) && Loaded() == loaded; })) {
      return testing::AssertionFailure() << "Loaded: " << Loaded() << "; title seen: " << user.Sees(title);
    }
    app.Step();
    return Looks(ColorAt(Screenshot(), Vec2(Slot<Screen>().Size()) / 2.0f), color);
  }

  TestApp app;
  // Declared after `app`, because members are built in this order and the user is built from the
  // application.
  TestUser user{app};
  Ref<ScrollGallery> gallery;
};

TEST_F(GalleryJourney, OpensAtTheClickedPictureSwipesAndSurvivesDamagedFiles) {
  ASSERT_TRUE(Localization().SetCurrentLanguage("fr"));
  user.Click("Thumbnail");
  // Beta at index 1 has its neighbours 0 and 2 loaded as well, and 2 is the broken file.
  EXPECT_TRUE(Shows(kGreen, "Réducteur", "xx!--"));
  // A square picture 720 high spans x from 280 to 1000 on a screen 1280 wide, so 250 lies in the
  // black beside it.
  EXPECT_TRUE(Looks(ColorAt(Screenshot(), {250, 360}), kBlack)) << "The picture keeps its shape";

  // At 96 dots to the inch a swipe is 76 pixels or more.
  user.Swipe(kMiddle, {-60, 0});
  EXPECT_TRUE(Shows(kGreen, "Réducteur", "xx!--"));
  user.Swipe(kMiddle, {-120, 0});
  // A picture without a title goes by its name, read as words.
  EXPECT_TRUE(Shows(kErrorGrey, "broken shot", "-x!x-"));
  user.Click("Next");
  EXPECT_TRUE(Shows(kBlue, "Output shaft", "--!xx"));
  user.Click("Next");
  // The caption of épure is damaged, so the title of the picture before it stays.
  EXPECT_TRUE(Shows(kAmber, "Output shaft", "---xx"));
  EXPECT_FALSE(gallery->nextButton->IsInteractable());
  user.Drag(kMiddle, {120, 0});
  EXPECT_TRUE(Shows(kBlue, "Output shaft", "--!xx"));

  Slot<Screen>().SetSize({800, 600});
  app.StepSeconds(1);
  EXPECT_TRUE(Shows(kBlue, "Output shaft", "--!xx"));

  // The start index served one show only.
  gallery->Owner().SetActive(false);
  // Starts at index 0 again. A start index still at 1 would bring Beta and "xx!--".
  app.Find<QelnGalleryBehaviour>("Front")->ShowGalleryFromStreamingAsset("shots");
  EXPECT_TRUE(Shows(kRed, "alpha", "xx---"));
  EXPECT_FALSE(gallery->previousButton->IsInteractable());
}

TEST_F(GalleryJourney, AFolderShownWhileTheGalleryIsOpenIsListedWhenItNextOpens) {
  const Ref<QelnGalleryBehaviour> front = app.Find<QelnGalleryBehaviour>("Front");
  front->ShowGalleryFromStreamingAsset("shots");
  EXPECT_TRUE(Shows(kRed, "alpha", "xx---"));
  const Path folder = app.Home() / "other";
  WriteFile(folder / "amber.png", Picture(kAmber));
  // The open gallery keeps its pictures. The new folder takes effect when the object is switched
  // off and on below.
  front->ShowGallery(folder);
  EXPECT_TRUE(Shows(kRed, "alpha", "xx---"));
  gallery->Owner().SetActive(false);
  gallery->Owner().SetActive(true);
  EXPECT_TRUE(Shows(kAmber, "amber", "x"));
}

TEST_F(GalleryJourney, AWebBuildShowsTheFolderAsItsMapListsIt) {
  // A page cannot list the folder on its server: the map's order is the gallery's.
  app.Write("resources/StreamingAssetsMapData.asset.json", R"({"type": "VeltoraStreamingAssetsMap", "jsonFolder":
      "{\"folders\": [{\"name\": \"shots\", \"files\": [\"Delta.png\", \"Delta.txt\", \"alpha.png\"]}]}"})");
  UseTestDevice().platform = Platform::Web;
  QelnGalleryWebGL::AutoRegister();
  const Ref<QelnGalleryBehaviour> front =
      SceneObject::Create("WebFront")->Add<QelnGalleryBehaviour>([&](QelnGalleryBehaviour& created) {
        created.standaloneGallery = gallery;
      });
  // Index 1 is alpha in the map's order, but would be Beta in the order of the folder on disk.
  front->SetStartGalleryIndex(1);
  front->ShowGallery("https://example.com/build/StreamingAssets/shots");
  EXPECT_TRUE(Shows(kRed, "alpha", "xx"));
  user.Click("Previous");
  EXPECT_TRUE(Shows(kBlue, "Output shaft", "xx"));
}

TEST_F(GalleryJourney, AFolderWhoseNameOnlyBeginsLikeTheDataFolderIsReadFromDisk) {
  // A sibling of the data folder whose path starts with the same text, so comparing bare prefixes
  // would take it for a part of that folder. Its name also ends like a picture's, yet it must be
  // opened as a folder.
  const Path folder = DataFolder().string() + "-shots.png";
  WriteFile(folder / "a.png", Picture(kAmber));
  WriteFile(folder / "a.txt", "From disk");
  app.Find<QelnGalleryBehaviour>("Front")->ShowGallery(folder);
  EXPECT_TRUE(Shows(kAmber, "From disk", "x"));
}

TEST_F(GalleryJourney, AStartBeyondTheLastPictureShowsNoneAndNextOnTheLastStillReportsIt) {
  gallery->galleryType = GalleryType::StreamingAssetFolder;
  gallery->basePath = "shots";
  gallery->startIndex = 9;
  // Activated last, so that the three fields are in place when the gallery opens. The valid
  // indices are 0 to 4.
  gallery->Owner().SetActive(true);
  app.StepSeconds(1);
  EXPECT_EQ(Loaded(), "-----");
  EXPECT_EQ(app.Find<Label>("Screen/Gallery/Title")->Text(), "");

  std::vector<int> reported;
  gallery->OnIndexChange.Add(gallery.Get(), [&](int index) { reported.push_back(index); });
  gallery->SetCurrentIndex(4);
  gallery->Next();
  // The second 4 comes from Next, which has nowhere to go but still reports the index.
  EXPECT_THAT(reported, testing::ElementsAre(4, 4));
  EXPECT_FALSE(gallery->nextButton->IsInteractable());
  EXPECT_TRUE(app.StepUntil([&] { return Loaded() == "---xx"; })) << Loaded();
  EXPECT_EQ(app.Find<Label>("Screen/Gallery/Title")->Text(), "") << "A broken caption leaves the title as it was";

  app.StepSeconds(1);  // Until the picture sits in the middle.
  EXPECT_EQ(gallery->GetNearestChildIndex(), 4);
  const std::vector<Ref<ScrollGalleryItem>> items = gallery->Owner().GetAllInChildren<ScrollGalleryItem>();
  // Puts items 2 and 4 in the same place, which makes their distances equal.
  items.at(2)->Owner().SetPosition(items.at(4)->Owner().Position());
  EXPECT_EQ(gallery->GetNearestChildIndex(), 2) << "Of two as close, the first";
}

TEST_F(GalleryJourney, APictureThatTheMapNamesOutsideItsFolderIsLeftOut) {
  // From data/shots the path ../../secret.png leads to this very file, so it is not left out for
  // being absent.
  app.Write("secret.png", Picture(kRed));
  WriteDataMap("../../secret.png");
  app.Restart();
  app.Load(kScene);
  // Loading the scene again makes a new gallery, so the reference from the constructor has to be
  // replaced.
  gallery = app.Find<ScrollGallery>("Gallery");
  gallery->galleryType = GalleryType::StreamingAssetFolder;
  gallery->basePath = "shots";
  gallery->Owner().SetActive(true);
  app.StepSeconds(1);
  // The extra name would have made a sixth mark.
  EXPECT_EQ(Loaded().size(), 5U) << Loaded();
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr(R"(The gallery leaves out "../../secret.png")"));
}

TEST_F(GalleryJourney, AnEmptyGalleryIgnoresItsButtons) {
  app.Find<QelnGalleryBehaviour>("Front")->ShowGallery(app.Home() / "missing");
  // Fails the test on any report of an index, even one that stays at 0.
  gallery->OnIndexChange.Add(gallery.Get(), [](int index) { ADD_FAILURE() << "Moved to " << index; });
  user.Click("Next");
  user.Swipe(kMiddle, {-200, 0});
  EXPECT_EQ(gallery->CurrentIndex(), 0);
  // With no items there is no nearest one, which is told by -1, while the current index stays 0.
  EXPECT_EQ(gallery->GetNearestChildIndex(), -1);
}

}  // namespace
}  // namespace veltora
