/*
 * Loads panorama sets, made of six cube faces or one wide picture with optional settings, into
 * real scenes and checks what the views, the camera and the interface around them show. A value
 * such as 360/Hall.Night is split into name, key and variant, resolved to a folder through the
 * streaming assets map, and loaded into the front view, which becomes the back view once it is on
 * show. The CubePanorama fixture writes its sets and their map before it restarts the app.
 * Parsing, caching, point directions and drawn pixels are also tested apart from it.
 */
#include <gmock/gmock.h>

#include "data/collections/enum_variable.h"
#include "data/variables/variables.h"
#include "engine/content/resources.h"
#include "engine/formats/image.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/texture.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/renderer.h"
#include "engine/render/screen/screen.h"
#include "engine/system/files.h"
#include "engine/system/folders.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/layout/fitters.h"
#include "engine/ui/text/label.h"
#include "media/panoramas/panorama_loader.h"
#include "media/panoramas/panorama_view.h"
#include "support/pixels.h"
#include "support/test_app.h"
#include "viewer/cameras/look_and_zoom.h"
#include "widgets/documents/document_behaviour.h"

namespace veltora {
namespace {

using testing::ElementsAre;

// Lower case, as in the picture file names. The objects that show the faces are capitalised, so
// Cube360_front.jpg ends up on the child named Front.
constexpr const char* kFaces[] = {"back", "bottom", "front", "left", "right", "top"};

// The loader and the switcher share the variant variable and the enum in the pano asset, so a
// choice made through one reaches the other. The authored zoom range of 45 to 90 matters to the
// zoom test, whose settings have to replace it before a default of 30 can count.
constexpr const char* kScene = R"([
  {"name": "Viewer", "components": {
     "App360Loader": {"source": "StreamingAssets", "stringVariable": "@pano#value", "currentVariantVariable": "@pano#variant",
                      "variantEnum": "@pano#variants", "variantSwitcher": "#Switcher", "cameraLook": "#Eye"}},
   "children": [
     {"name": "Eye", "components": {"Camera": {}, "FullScreenTouchLayer": {}, "TransformGesture": {}, "CameraLookBehaviour": {}, "CameraZoomBehaviour": {"zoomRange": [45, 90]}}},
     {"name": "Switcher", "components": {"EnumToggleSwitcherMenu": {"enumVariable": "@pano#variants", "currentVariable": "@pano#variant"}}}]}
])";

class CubePanorama : public testing::Test {
 protected:
  // The order matters: the map is built by listing the set folders on disk, so the sets are
  // written first, and the restart comes last so that the app starts with the finished assets.
  void SetUp() override {
    app.Write("pano.asset.json", R"({"type": "StringVariable", "assets": {"value": "", "variant": "",
                                     "variants": {"type": "EnumVariable", "values": ["authored"]}}})");
    WriteSet("Hall.Day", R"({"focalDefault": 50, "limitYAxis": true, "yAxisMin": -30})");
    WriteSet("Hall.Night", "{broken");
    WriteSet("Yard", "{}");
    // Has to follow WriteSet, which has just written a good front face under the same name.
    app.Write("data/360/Hall.Night/Cube360_front.jpg", "these bytes are no picture");
    Json folders = Json::Array();
    for (const char* set : {"Hall.Day", "Hall.Night", "Yard"}) {
      Json files = Json::Array();
      for (const Path& file : ListFiles(DataFolderOfTest() / "360" / set)) files.Append(file.filename().string());
      folders.Append(Json::Object({{"name", set}, {"files", files}}));
    }
    // The folder tree is JSON kept as a string inside the map asset, hence one Write for the tree
    // and a second one for the asset around it.
    const Json tree = Json::Object({{"folders", Json::Array({Json::Object({{"name", "360"}, {"folders", folders}})})}});
    app.Write("resources/StreamingAssetsMapData.asset.json",
              Json::Object({{"type", "VeltoraStreamingAssetsMap"}, {"jsonFolder", tree.Write()}}).Write());
    app.Restart();
  }
  Path DataFolderOfTest() { return app.Home() / "content" / "data"; }
  // Writes a complete set. The faces are PNG data under a .jpg name, so they load by their content
  // and not by their extension. They measure 4 x 4 pixels, which lets a test with larger faces
  // tell by width which set is on show.
  void WriteSet(const std::string& set, std::string_view info) {
    for (const char* face : kFaces) {
      app.Write("data/360/" + set + "/Cube360_" + face + ".jpg", EncodePng(Bitmap(4, 4, ToPixel(kWhite))));
    }
    app.Write("data/360/" + set + "/info.json", info);
  }
  // Goes through SetCurrent360 and not Load, so the value is split and its variant resolved as it
  // would be for a value set by the interface. There is no restart here, so a template written by
  // the test itself needs OpenWithPoints instead.
  Ref<App360Loader> Open(const std::string& value) {
    app.Load(kScene);
    const Ref<App360Loader> loader = app.Find<App360Loader>("Viewer");
    loader->SetCurrent360(value);
    Settle(*loader);
    return loader;
  }
  /// Opens a set with its points of interest, once the templates and settings just written are read.
  Ref<App360Loader> OpenWithPoints(const std::string& value) {
    app.Restart();
    app.Load(kScene);
    const Ref<App360Loader> loader = app.Find<App360Loader>("Viewer");
    // Set before the value, so that the points belong to this load and are there once Settle
    // returns.
    loader->poiState = true;
    loader->SetCurrent360(value);
    Settle(*loader);
    return loader;
  }
  // Waits for the load to end and then gives the scene two more frames. When no load is running it
  // merely steps, so it can also follow a call that is expected to load nothing.
  void Settle(App360Loader& loader) {
    EXPECT_TRUE(app.StepUntil([&] { return !loader.IsLoading(); }));
    app.Step(2);
  }
  // Looks at the back view, because the view that has just loaded takes that role when the load
  // ends. While a load is still running, this therefore reads the set shown before it. An empty
  // reference means that the face has no picture.
  static Ref<Texture> Face(App360Loader& loader, const char* name) {
    const auto& cube = static_cast<Cube360Behaviour&>(*loader.BackView());
    return cube.Owner().FindChild(name)->Get<MeshRenderer>()->SharedMaterial()->MainTexture();
  }

  TestApp app;
};

// The value is cut at its dots. One part is the name, two are name and variant, and three are
// name, key and variant, with further parts dropped: 360/Hall.Day.Night.More gives the key Day and
// the variant Night. A part that is missing or empty leaves its field alone, so a value of nothing
// but dots changes nothing.
TEST(PanoramaValue, SplitsNameKeyAndVariant) {
  struct Case {
    const char* value;
    const char* current;
    const char* key;
    const char* variant;
  };
  for (const Case& c : {Case{"360/Hall", "360/Hall", "k", "v"}, Case{"360/Hall.Night", "360/Hall", "k", "Night"},
                        Case{"360/Hall.Day.Night.More", "360/Hall", "Day", "Night"}, Case{"..", "old", "k", "v"}}) {
    // Starts from recognisable contents, so that a field Parse should leave alone can be told from
    // one that it cleared.
    PanoramaValue value{"old", "k", "v"};
    value.Parse(c.value);
    EXPECT_EQ(value.current, c.current) << c.value;
    EXPECT_EQ(value.key, c.key) << c.value;
    EXPECT_EQ(value.variant, c.variant) << c.value;
  }
}

// The place is the path up to the first dot, without a trailing slash: 360/Hall.Day.Night becomes
// 360/Hall and not 360/Hall.Day. A path without a dot, or an empty one, comes back unchanged.
TEST(PanoramaPlace, IsTheSetWhicheverItsVariant) {
  for (const auto& [folder, place] : {std::pair{"360/Hall.Day.Night", "360/Hall"},
                                      {"360/Hall", "360/Hall"},
                                      {"file:///data/360/Hall.Night/", "file:///data/360/Hall"},
                                      {"Hall", "Hall"},
                                      {"", ""}}) {
    EXPECT_EQ(PanoramaPlace(folder), place) << folder;
  }
}

// Fields absent from the text keep the record's defaults, here 85 for yAxisMax and -1 for
// focalDefault, and unknown fields such as extra are ignored. Malformed text yields no record at
// all, which callers must tell apart from a record of defaults.
TEST(PanoramaInfo, KeepsTheDefaultsThatAFileLeavesOut) {
  const auto info = ReadPanoramaInfo(R"({"useGyro": false, "limitYAxis": true, "yAxisMin": -30, "extra": 1})");
  ASSERT_TRUE(info);
  EXPECT_FALSE(info->useGyro);
  EXPECT_EQ(info->yAxisMin, -30);
  EXPECT_EQ(info->yAxisMax, 85);
  EXPECT_TRUE(info->loopXAxis);
  EXPECT_EQ(info->focalDefault, -1);
  EXPECT_FALSE(ReadPanoramaInfo("{broken"));
  // Numbers that no angle can hold are no settings either.
  const auto huge = ReadPanoramaInfo(R"({"xAxisMin": 1e300, "startOffset": {"y": -1e39}, "focalMax": 3e38})");
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->xAxisMin, -180);
  EXPECT_EQ(huge->startOffset.y, 0);
  EXPECT_FLOAT_EQ(huge->focalMax, 3e38f);
  PanoramaPoi below;
  // A point's position holds angles in degrees: x turns downwards and y to the right. So x = 90
  // looks straight down, along -y, and y = 90 looks along +x.
  below.position = {90, 0};
  EXPECT_NEAR(below.Direction().y, -1, 1e-5f);
  PanoramaPoi right;
  right.position = {0, 90};
  EXPECT_NEAR(right.Direction().x, 1, 1e-5f);
}

// The folders exist in the map alone, with no pictures or settings on disk, so resolving a value
// and listing its variants must work from the map without touching the data folder.
TEST(PanoramaVariantTable, FindsEachSetsFolderAndVariantsInTheMapsOrder) {
  TestApp app;
  Json folders = Json::Array();
  for (const char* set : {"Hall", "Hall.Night", "Lobby.A.Night", "Lobby.B.Night", "Yard.Day", "Yard.Night"}) {
    folders.Append(Json::Object({{"name", set}}));
  }
  const Json tree = Json::Object({{"folders", Json::Array({Json::Object({{"name", "360"}, {"folders", folders}})})}});
  app.Write("resources/StreamingAssetsMapData.asset.json",
            Json::Object({{"type", "VeltoraStreamingAssetsMap"}, {"jsonFolder", tree.Write()}}).Write());
  app.Restart();

  struct Case {
    const char* value;
    const char* folder;
    const char* variant;  ///< After resolving, from none chosen.
    std::vector<std::string> offered;
  };
  // A folder named exactly like the set comes first. Failing that, the first variant folder in the
  // map's order is taken and its variant stored in the value: the yard has no folder of its own,
  // so Yard.Day is used and Day is chosen. Variants are offered once each and from two upwards, so
  // the lobby, whose two folders are both Night, offers none.
  for (const Case& c : {
           Case{"360/Hall", "360/Hall", "", {}},  // Its one variant is not its own folder, and offers no choice.
           Case{"360/Lobby", "360/Lobby.A.Night", "Night", {}},  // The first of the two Night folders.
           Case{"360/Yard", "360/Yard.Day", "Day", {"Day", "Night"}},
           Case{"Hall", "", "", {}},  // No parent folder: nothing to show.
       }) {
    PanoramaValue value;
    value.Parse(c.value);
    // Reports whether resolving had to pick a variant, so it stays false for Hall, whose own
    // folder matched.
    bool chosen = false;
    EXPECT_EQ(ResolvePanoramaFolder(value, &chosen), c.folder) << c.value;
    EXPECT_EQ(value.variant, c.variant) << c.value;
    EXPECT_EQ(chosen, !std::string_view(c.variant).empty()) << c.value;
    EXPECT_EQ(PanoramaVariants(value.current), c.offered) << c.value;
  }
  // A variant already in the value outranks the map's order, which lists Yard.Day first.
  PanoramaValue night{"360/Yard", "", "Night"};
  EXPECT_EQ(ResolvePanoramaFolder(night), "360/Yard.Night");
  PanoramaValue unknown{"360/Hall", "", "Dusk"};
  EXPECT_EQ(ResolvePanoramaFolder(unknown), "360/Hall") << "A variant that the set lacks shows the set's own folder";
}

// The caches drop entries by age of insertion. A lookup does not make an entry younger, but adding
// it again does.
TEST(PanoramaCaches, ForgetTheOldestInsertionHoweverRecentlyItWasUsed) {
  TestApp app;
  app.Load(R"([{"name": "Viewer", "components": {"App360Loader": {}}}])");
  const Ref<App360Loader> loader = app.Find<App360Loader>("Viewer");
  // One picture serves for all keys, as the test looks at which keys survive and not at what they
  // hold.
  const Ref<Texture> picture = MakeAsset<Texture>(Bitmap(1, 1), false);
  // Eighteen entries, six faces for each of three sets, just fill the cache; the nineteenth pushes
  // out the oldest.
  for (int i = 0; i < 18; ++i) loader->AddCached("face" + std::to_string(i), picture);
  EXPECT_TRUE(loader->GetCached("face0"));
  loader->AddCached("face18", picture);
  EXPECT_FALSE(loader->hasCached("face0")) << "Looked up a moment before, yet the oldest";
  EXPECT_TRUE(loader->hasCached("face1"));
  // The oldest entries are now face1 and face2. Adding face1 again moves it to the end, so face19
  // pushes out face2 in its place.
  loader->AddCached("face1", picture);  // again: now the newest
  loader->AddCached("face19", picture);
  EXPECT_TRUE(loader->hasCached("face1"));
  EXPECT_FALSE(loader->hasCached("face2"));

  // The product must not wrap round: a negative capacity would throw out the entry that was just
  // added.
  loader->cacheSize = std::numeric_limits<int>::max();  // six times that is no int
  loader->AddCachedData("info", std::make_shared<PanoramaInfo>());
  EXPECT_TRUE(loader->hasCachedData("info"));
  // A size of zero keeps nothing, not even the newest entry, so code that adds to the cache cannot
  // count on finding the entry there afterwards.
  loader->cacheSize = 0;
  loader->AddCachedData("other", std::make_shared<PanoramaInfo>());
  EXPECT_FALSE(loader->hasCachedData("other"));
}

TEST_F(CubePanorama, OpensTheSetsOwnVariantAndAppliesItsSettings) {
  // The hall has no folder without a variant, so the map's first one, Hall.Day, is opened, and its
  // name shows up as the current variant.
  const Ref<App360Loader> loader = Open("360/Hall");
  EXPECT_EQ(loader->Current360Variant(), "Day");
  EXPECT_THAT(loader->variantEnum->All(), ElementsAre("Day", "Night"));
  EXPECT_EQ(loader->BackView()->Alpha(), 1);
  EXPECT_TRUE(Face(*loader, "Front"));
  EXPECT_FLOAT_EQ(app.Find<Camera>("Eye")->fieldOfView, 50);
  const Ref<CameraLookBehaviour> look = app.Find<CameraLookBehaviour>("Eye");
  EXPECT_EQ(look->verticalLimit.min, -30);

  // A corrupt face and a malformed settings file: the face is empty, the limits return, the rest shows. The person
  // goes on looking where they were, at the same zoom.
  look->currentRotation = {120, -10};
  app.Find<Camera>("Eye")->fieldOfView = 60;
  loader->SetCurrent360Variant("Night");
  Settle(*loader);
  EXPECT_EQ(look->currentRotation, Vec2(120, -10));
  EXPECT_FLOAT_EQ(app.Find<Camera>("Eye")->fieldOfView, 60);
  EXPECT_FALSE(Face(*loader, "Front")) << "Not the face that the day set left";
  EXPECT_TRUE(Face(*loader, "Back"));
  EXPECT_EQ(look->verticalLimit.min, -85) << "The authored limits come back";
  EXPECT_EQ(loader->BackView()->Alpha(), 1);

  EXPECT_TRUE(app.Find("Viewer/Switcher")->IsActiveSelf());

  // Another place starts at its own view. It has no variants: the switcher goes, and its entries stay.
  loader->SetCurrent360("360/Yard");
  Settle(*loader);
  EXPECT_EQ(look->currentRotation, Vec2(0, 0));
  EXPECT_FALSE(app.Find("Viewer/Switcher")->IsActiveSelf());
  EXPECT_THAT(loader->variantEnum->All(), ElementsAre("Day", "Night"));

  // A set that is not there empties the views and leaves them opaque.
  loader->SetCurrent360("360/Missing");
  app.Step(2);
  EXPECT_FALSE(Face(*loader, "Back"));
  EXPECT_FALSE(Face(*loader, "Front"));
  EXPECT_EQ(loader->FrontView()->Alpha(), 1);

  // The switcher's authored entries come back however many loads replaced them.
  loader->SetEnabled(false);
  EXPECT_THAT(loader->variantEnum->All(), ElementsAre("authored"));
  app.log.TakeErrors();
}

// The folder beside the data folder is a complete, readable set. If its path were accepted, its
// pictures would show, so the checks prove a refusal and not a mere failure to find files.
TEST_F(CubePanorama, ASetOutsideTheDataFolderIsRefusedInWordsAndTheViewStays) {
  for (const char* face : kFaces) app.Write(fmt::format("Secret/Cube360_{}.jpg", face), EncodePng(Bitmap(4, 4)));
  app.Write("Secret/info.json", "{}");
  const Ref<App360Loader> loader = Open("360/Yard");
  // Holds on to the texture itself, so that the comparison below notices a reload of equal pixels
  // as well as a different picture.
  const Ref<Texture> shown = Face(*loader, "Front");
  loader->Load("../Secret");
  // A refused load must still end, or the loader would stay busy and this would fail.
  Settle(*loader);
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr(R"(The panorama set "../Secret" lies outside the data folder)"));
  EXPECT_EQ(Face(*loader, "Front"), shown);
  EXPECT_EQ(loader->BackView()->Alpha(), 1);
}

TEST_F(CubePanorama, EachSetSetsTheGyroscopeToggleTitleAndMinimapAndASetWithoutSettingsKeepsTheLastTitle) {
  app.Write("data/360/Yard/info.json", R"({"useGyro": false, "layer": "Ground floor",
                                          "name": {"entries": [{"language": "en", "text": "Yard"}]}})");
  app.Write("data/360/Yard/Minimap.png", EncodePng(Bitmap(8, 4, ToPixel(kWhite))));
  // The title and the gyroscope toggle start visible, the map and its legend hidden, so each of
  // the yard's settings has to change something or keep it on purpose.
  app.Load(R"([{"name": "Viewer", "components": {"App360Loader": {"source": "StreamingAssets", "gyroBtn": "#Gyro",
      "titleGo": "#Title", "titleLabel": "#Title/Name", "minimapParent": "#Map", "minimapImage": "#Map/Picture",
      "minimapLayer": "#Map/Legend/Layer"}}, "children": [
    {"name": "Screen", "components": {"Canvas": {}}, "children": [
      {"name": "Gyro", "components": {"Rectangle": {}, "Toggle": {"isOn": true}}},
      {"name": "Title", "components": {"Rectangle": {}}, "children": [{"name": "Name", "components": {"Rectangle": {}, "RichLabel": {}}}]},
      {"name": "Map", "active": false, "components": {"Rectangle": {}}, "children": [
        {"name": "Picture", "components": {"Rectangle": {}, "Image": {}, "AspectFitter": {}}},
        {"name": "Legend", "active": false, "components": {"Rectangle": {}}, "children": [
          {"name": "Layer", "components": {"Rectangle": {}, "RichLabel": {}}}]}]}]}]}])");
  const Ref<App360Loader> loader = app.Find<App360Loader>("Viewer");
  const Ref<Toggle> gyro = app.Find<Toggle>("Viewer/Screen/Gyro");
  // Reads the object's own flag and not whether its parents are visible. The legend is therefore
  // checked by itself, apart from the map that contains it.
  const auto shown = [&](const char* path) { return app.Find(std::string("Viewer/Screen/") + path)->IsActiveSelf(); };
  const auto open = [&](const char* value) {
    loader->SetCurrent360(value);
    Settle(*loader);
  };

  // With useGyro false the toggle is both switched off and hidden. The minimap is 8 x 4 pixels,
  // which gives the fitter a ratio of 2, and the layer text brings up the legend around it.
  open("360/Yard");
  EXPECT_FALSE(gyro->IsOn());
  EXPECT_FALSE(shown("Gyro"));
  EXPECT_TRUE(shown("Title"));
  EXPECT_EQ(app.Find<RichLabel>("Viewer/Screen/Title/Name")->Text(), "Yard");
  EXPECT_TRUE(shown("Map"));
  EXPECT_TRUE(shown("Map/Legend"));
  EXPECT_EQ(app.Find<RichLabel>("Viewer/Screen/Map/Legend/Layer")->Text(), "Ground floor");
  EXPECT_FLOAT_EQ(app.Find<AspectFitter>("Viewer/Screen/Map/Picture")->AspectRatio(), 2);

  // Unreadable settings give the toggle back as authored, and leave the title as it was. The minimap, which told
  // where the yard was taken, goes as soon as the hall opens, and does not come back without the hall's own.
  loader->SetCurrent360("360/Hall.Night");
  EXPECT_FALSE(shown("Map"));
  Settle(*loader);
  EXPECT_TRUE(shown("Gyro"));
  EXPECT_TRUE(gyro->IsOn());
  EXPECT_EQ(app.Find<RichLabel>("Viewer/Screen/Title/Name")->Text(), "Yard");
  EXPECT_FALSE(shown("Map"));
  // Back in the yard, its picture, still in the cache, shows from the first frame; an empty value shows no view, and
  // no minimap either.
  loader->SetCurrent360("360/Yard");
  EXPECT_TRUE(shown("Map"));
  Settle(*loader);
  EXPECT_TRUE(shown("Map"));
  loader->Load("");
  EXPECT_FALSE(shown("Map"));
  open("360/Hall.Night");

  // Settings without a title or a minimap hide both.
  loader->SetCurrent360Variant("Day");
  Settle(*loader);
  EXPECT_TRUE(shown("Gyro"));
  EXPECT_FALSE(shown("Title"));
  EXPECT_FALSE(shown("Map"));
  app.log.TakeErrors();
}

// Each started load logs one LoadCoroutine line with its folder, so counting those lines counts
// the loads.
TEST_F(CubePanorama, AValueLoadsOnceHoweverItIsWrittenAndAgainOnceTheLoaderIsBack) {
  const Ref<App360Loader> loader = Open("360/Hall.Night");
  EXPECT_EQ(loader->Current360(), "360/Hall");
  EXPECT_EQ(loader->Current360Variant(), "Night");
  // The shared variable holds the bare name, without the variant that the value carried; the
  // variant is kept apart from it.
  EXPECT_EQ(loader->stringVariable->Value(), "360/Hall");
  EXPECT_EQ(app.log.Count("LoadCoroutine :: 360/Hall.Night"), 1);

  loader->stringVariable->SetValue("360/Yard");
  Settle(*loader);
  loader->stringVariable->SetValue("360/Yard");
  // The backslash form names the set that is already open. Without bringing both spellings to one
  // form before comparing, the yard would load a second time.
  loader->SetCurrent360("360\\Yard");
  Settle(*loader);
  EXPECT_EQ(app.log.Count("LoadCoroutine :: 360/Yard"), 1);
  EXPECT_EQ(loader->Current360Variant(), "Night") << "Kept for the next set that has it";

  // Coming back counts as a fresh start: the value has not changed, yet the set is loaded again,
  // which raises the count to two.
  loader->SetEnabled(false);
  loader->SetEnabled(true);
  Settle(*loader);
  EXPECT_EQ(app.log.Count("LoadCoroutine :: 360/Yard"), 2);
  app.log.TakeErrors();
}

TEST_F(CubePanorama, AVariantNamedByTheValueReachesTheVariantVariableSoTheOneBeforeCanBeChosenAgain) {
  // No switcher: only the loader keeps the variable in step.
  app.Load(R"([{"name": "Viewer", "components": {"App360Loader": {"source": "StreamingAssets",
                 "stringVariable": "@pano#value", "currentVariantVariable": "@pano#variant"}}}])");
  const Ref<App360Loader> loader = app.Find<App360Loader>("Viewer");
  loader->SetCurrent360("360/Hall");
  Settle(*loader);
  EXPECT_EQ(loader->currentVariantVariable->Value(), "Day");
  // The value names the variant, so the loader must write Night into the variable. Were it left at
  // Day, setting Day below would be no change, no notice would go out, and the hall could not
  // return to its day variant.
  loader->SetCurrent360("360/Hall.Night");
  Settle(*loader);
  EXPECT_EQ(loader->currentVariantVariable->Value(), "Night");
  // Writing the variable notifies the loader in turn. That echo has to be recognised as the
  // variant already being loaded, or each named variant would load twice.
  EXPECT_EQ(app.log.Count("LoadCoroutine :: 360/Hall.Night"), 1) << "The variable's echo loads nothing more";
  loader->currentVariantVariable->SetValue("Day");
  Settle(*loader);
  EXPECT_EQ(loader->Current360Variant(), "Day");
  // One load for the first opening, which resolved to Day, and one for choosing Day again.
  EXPECT_EQ(app.log.Count("LoadCoroutine :: 360/Hall.Day"), 2);
  app.log.TakeErrors();
}

TEST_F(CubePanorama, ASetAskedForWhileThePanelIsClosedShowsWhenItOpens) {
  app.Load(R"([{"name": "Viewer", "active": false, "components": {"App360Loader": {"source": "StreamingAssets"}}}])");
  const Ref<App360Loader> loader = app.Find<App360Loader>("Viewer");
  // Nothing can load while the object is inactive, so the request is stored. A later one replaces
  // it and does not queue behind it.
  loader->SetCurrent360("360/Yard");
  loader->SetCurrent360("360/Hall");
  // Lets frames pass with the panel closed, so the request has to be kept for longer than the call
  // that made it.
  app.Step(2);
  app.Find("Viewer")->SetActive(true);
  Settle(*loader);
  EXPECT_TRUE(Face(*loader, "Front"));
  EXPECT_EQ(loader->BackView()->Alpha(), 1);
  EXPECT_EQ(app.log.Count("LoadCoroutine :: 360/Hall.Day"), 1);
  EXPECT_EQ(app.log.Count("LoadCoroutine :: 360/Yard"), 0) << "Only the last request is loaded";
}

TEST_F(CubePanorama, OnlyTheLastOfQuickSwitchesShowsAndAFaceMissingFromItStaysEmpty) {
  // The yard's faces are of another size, and it has no top.
  for (const char* face : kFaces) {
    app.Write(std::string("data/360/Yard/Cube360_") + face + ".jpg", EncodePng(Bitmap(8, 8, ToPixel(kWhite))));
  }
  // The map was written in SetUp and still lists this file, so the gap comes to light when the
  // face is fetched and not when the set is resolved.
  RemoveFile(DataFolderOfTest() / "360/Yard/Cube360_top.jpg");
  const Ref<App360Loader> loader = Open("360/Hall");
  // The width tells the sets apart: 4 for the hall, 8 for the yard and 0 for a face without a
  // picture.
  const auto sizeOf = [&](const char* face) {
    const Ref<Texture> texture = Face(*loader, face);
    return texture ? texture->Width() : 0;
  };

  // Away and back before the yard has arrived: the hall is on show, and nothing of the yard anywhere.
  loader->SetCurrent360("360/Yard");
  // One frame lets the yard's load begin without finishing, so the return to the hall overtakes a
  // load already under way.
  app.Step();
  loader->SetCurrent360("360/Hall");
  Settle(*loader);
  EXPECT_EQ(sizeOf("Front"), 4);
  EXPECT_EQ(loader->BackView()->Alpha(), 1);
  EXPECT_EQ(loader->FrontView()->Alpha(), 0);
  // The hidden view was the one receiving the yard. Its faces must be emptied, because a picture
  // left there could flash up when that view next fades in.
  const auto& hidden = static_cast<Cube360Behaviour&>(*loader->FrontView());
  for (const char* face : {"Front", "Back", "Top", "Bottom", "Left", "Right"}) {
    EXPECT_FALSE(hidden.Owner().FindChild(face)->Get<MeshRenderer>()->SharedMaterial()->MainTexture()) << face;
  }

  loader->SetCurrent360("360/Yard");
  Settle(*loader);
  EXPECT_EQ(sizeOf("Front"), 8);
  EXPECT_EQ(sizeOf("Top"), 0) << "Not the top that the hall left";
  // A face that cannot be shown gets a line in the log but is no error, as the empty error text
  // below confirms. The rest of the set is shown without it.
  EXPECT_TRUE(app.log.Contains("Yard/Cube360_top.jpg cannot be shown: "));
  EXPECT_EQ(app.log.TakeErrors(), "");
}

TEST_F(CubePanorama, LoadsTheSameFacesAndSettingsFromAUrl) {
  app.Load(kScene);
  const Ref<App360Loader> loader = app.Find<App360Loader>("Viewer");
  // Changed before Load, because the scene authors StreamingAssets as the source and the path
  // below is a full file URL, not a name within the data folder.
  loader->source = PanoramaSource::Url;
  loader->Load("file://" + (DataFolder() / "360" / "Hall.Day").string());
  Settle(*loader);
  for (const char* face : {"Front", "Back", "Top", "Bottom", "Left", "Right"}) EXPECT_TRUE(Face(*loader, face)) << face;
  EXPECT_FLOAT_EQ(app.Find<Camera>("Eye")->fieldOfView, 50);
}

TEST_F(CubePanorama, ADocumentPointCannotLeaveTheDataFolder) {
  // The button sits two levels below the point's root, so wiring it takes a search through the
  // descendants. The Marker is the child that gets moved out to the point's place.
  app.Write("resources/Point.template.json",
            R"({"name": "Point", "children": [{"name": "Marker", "children": [{"name": "Face",
    "components": {"Canvas": {"mode": "World"}, "Rectangle": {"size": [10, 10]}, "Button": {}}}]}]})");
  // The first link climbs two folders up, out of the data folder. The second point has a yaw of 90
  // degrees and a distance of 1, which puts its marker at x = 1.
  app.Write("data/360/Hall.Day/info.json", R"({"pointsOfInterest": [
    {"poiResourcePath": "Point", "linkType": 2, "link": "../../secrets.pdf", "position": {"x": 0, "y": 0}, "distance": 1},
    {"poiResourcePath": "Point", "linkType": 3, "link": "360/Hall.Night", "position": {"x": 0, "y": 90}, "distance": 1}]})");
  const Ref<App360Loader> loader = OpenWithPoints("360/Hall");
  loader->Owner().Add<QelnDocumentBehaviour>();
  ASSERT_EQ(loader->displayedPoi.size(), 2u);
  EXPECT_NEAR(loader->displayedPoi[1]->Child(0).Position().x, 1, 1e-4f) << "A quarter turn to the right";

  loader->displayedPoi[0]->GetInChildren<Button>()->onClick.Raise();
  app.Step(2);
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("outside the data folder"));
  // The link is read as a panorama value, just as if it had been passed to SetCurrent360, so its
  // Night part selects the variant.
  loader->displayedPoi[1]->GetInChildren<Button>()->onClick.Raise();
  Settle(*loader);
  EXPECT_EQ(loader->Current360Variant(), "Night") << "A panorama point opens its set";
}

TEST_F(CubePanorama, APointTakesNoLabelOrButtonThatItsTemplateHides) {
  // The hidden child comes before the shown one and carries both a label and a button, so a search
  // that also took in inactive objects would find it first.
  app.Write("resources/Point.template.json", R"({"name": "Point", "children": [
    {"name": "Marker", "components": {"Canvas": {"mode": "World"}, "Rectangle": {"size": [10, 10]}}, "children": [
      {"name": "Hidden", "active": false, "components": {"Rectangle": {}, "Label": {"text": "kept"}, "Button": {}}},
      {"name": "Shown", "components": {"Rectangle": {}, "RichLabel": {}}}]}]})");
  // The first point shows its link as text and the second opens a set, so the two try the label
  // and the button separately.
  app.Write("data/360/Hall.Day/info.json", R"({"pointsOfInterest": [
    {"poiResourcePath": "Point", "linkType": 4, "link": "Lift", "distance": 1},
    {"poiResourcePath": "Point", "linkType": 3, "link": "360/Yard", "distance": 1}]})");
  const Ref<App360Loader> loader = OpenWithPoints("360/Hall");
  ASSERT_EQ(loader->displayedPoi.size(), 2u);
  const auto hidden = [&](int point) { return loader->displayedPoi[point]->Child(0).FindChild("Hidden"); };
  EXPECT_EQ(hidden(0)->Get<Label>()->Text(), "kept");
  EXPECT_EQ(loader->displayedPoi[0]->Child(0).FindChild("Shown")->Get<RichLabel>()->Text(), "Lift");

  // Raising the event directly would run a handler even on a hidden button. That the set stays the
  // same therefore shows that no handler was attached, not just that the button could not be
  // pressed.
  hidden(1)->Get<Button>()->onClick.Raise();
  app.Step(2);
  EXPECT_EQ(loader->Current360(), "360/Hall") << "The hidden button was not wired";
}

TEST_F(CubePanorama, TheOpeningZoomTakesADefaultAtEitherEndOfItsRangeAndEachLoadReadsTheSettingsWithoutTheCaches) {
  app.Load(kScene);
  const Ref<App360Loader> loader = app.Find<App360Loader>("Viewer");
  // The settings file is rewritten in each round below. With the caches on, the record read in the
  // first round would be used again in the later ones.
  loader->useCache = false;
  const Ref<Camera> eye = app.Find<Camera>("Eye");
  struct Case {
    float focalDefault;
    float fieldOfView;
  };
  // Outside the range, the zoom's own start (the camera's first field of view) is kept.
  for (const Case& c : {Case{30, 30}, Case{90, 90}, Case{-1, 60}, Case{29.5f, 60}, Case{50, 50}}) {
    app.Write("data/360/Yard/info.json",
              fmt::format(R"({{"focalMin": 30, "focalMax": 90, "focalDefault": {}}})", c.focalDefault));
    // No case expects 45, so a load that leaves the zoom untouched fails in each of them.
    eye->fieldOfView = 45;
    loader->Load("360/Yard");
    Settle(*loader);
    EXPECT_FLOAT_EQ(eye->fieldOfView, c.fieldOfView) << c.focalDefault;
  }
}

TEST_F(CubePanorama, AnEmptyLoadEmptiesBothViewsAtOnceAndTheRunningLoadStillEnds) {
  const Ref<App360Loader> loader = Open("360/Hall");
  // Looks at the front and back faces as a sample of the six. Both must be without a picture for
  // the view to count as empty.
  const auto empty = [](PanoramaView* view) {
    const auto& cube = static_cast<Cube360Behaviour&>(*view);
    return !cube.rFront->SharedMaterial()->MainTexture() && !cube.rBack->SharedMaterial()->MainTexture();
  };
  loader->SetCurrent360("360/Yard");
  // Starts the load, so that the empty one below arrives while it is running.
  app.Step();
  ASSERT_TRUE(loader->IsLoading());
  // The view itself is remembered, because the front and back roles are exchanged when the load
  // ends.
  PanoramaView* const loading = loader->FrontView();
  loader->Load("");
  // Checked without a step, so the emptying has to happen inside Load. The views are left opaque,
  // which differs from the sphere loader, whose empty load makes both transparent.
  for (PanoramaView* view : {loader->FrontView(), loader->BackView()}) {
    EXPECT_EQ(view->Alpha(), 1);
    EXPECT_TRUE(empty(view));
  }
  // The empty load does not cancel the one that is running. The yard still arrives, the roles are
  // exchanged, and the other view ends up transparent and empty.
  Settle(*loader);
  EXPECT_EQ(loader->BackView(), loading) << "The yard arrived, in the view that was loading it";
  EXPECT_FALSE(empty(loading));
  EXPECT_EQ(loading->Alpha(), 1);
  EXPECT_TRUE(empty(loader->FrontView()));
  EXPECT_EQ(loader->FrontView()->Alpha(), 0);
  // The scales go with the roles and not with the objects. A view loads at 0.9, inside the one on
  // show, so that it can fade in over it, and grows to 1.1 when it takes over.
  EXPECT_EQ(loading->Owner().LocalScale(), Vec3(1.1f)) << "The view on show is the outer one";
  EXPECT_EQ(loader->FrontView()->Owner().LocalScale(), Vec3(0.9f));
}

TEST_F(CubePanorama, ALoadFromTheCachesShowsNoIndicatorAndStillFadesIn) {
  app.Load(R"([{"name": "Viewer", "components": {"App360Loader": {"source": "Url", "loadingWheel": "#Wait"}},
    "children": [{"name": "Screen", "components": {"Canvas": {}}, "children": [
      {"name": "Wait", "active": false, "components": {"Rectangle": {}, "CanvasGroup": {}}}]}]}])");
  const Ref<App360Loader> loader = app.Find<App360Loader>("Viewer");
  const Ref<SceneObject> wait = app.Find("Viewer/Screen/Wait");
  struct Seen {
    bool indicator = false;
    std::vector<float> alphas;  ///< Of the loading view, each frame until it is opaque.
  };
  const auto open = [&](const char* set) {
    Seen seen;
    // Taken before the load, since by the time the fade is over this view no longer answers to
    // FrontView.
    PanoramaView* const view = loader->FrontView();
    loader->Load((DataFolder() / "360" / set).string());
    // The condition runs once a frame and doubles as a recorder. The indicator flag is sticky, so
    // a single frame with the indicator visible is enough to set it.
    EXPECT_TRUE(app.StepUntil([&] {
      seen.indicator = seen.indicator || wait->IsActiveSelf();
      seen.alphas.push_back(view->Alpha());
      return view->Alpha() == 1;
    })) << set;
    Settle(*loader);
    return seen;
  };
  EXPECT_TRUE(open("Yard").indicator) << "Its faces were fetched";
  // Puts another set on show in between, so that opening the yard again is a real change of set
  // whose files are all in the cache.
  open("Hall.Day");
  const Seen cached = open("Yard");
  EXPECT_FALSE(cached.indicator);
  // A frame after the faces, then half a second at sixty frames a second from transparent, through half way, and
  // the frame that finds it opaque.
  EXPECT_EQ(cached.alphas.size(), 32u);
  // Thirty frames make steps of about 0.033, so one sample must land within 0.04 of one half. A
  // view that jumped from 0 to 1 would have none.
  EXPECT_THAT(cached.alphas, testing::Contains(testing::FloatNear(0.5f, 0.04f)));

  // Set on the front view alone, as that is the one the next load fades in. A duration of zero
  // must not be divided by: the opacity has to go straight to 1, without passing through a value
  // that is no number.
  loader->FrontView()->fadeTime = 0;
  const Seen sudden = open("Hall.Day");
  EXPECT_THAT(sudden.alphas, testing::Each(testing::AnyOf(0.0f, 1.0f))) << "Opaque at the first step of the fade";
}

TEST_F(CubePanorama, ASetOpensAsItsSettingsSayTurningTheCubeWithoutItsPointsAndASetWithoutPointsTakesThemAway) {
  app.Write("resources/Point.template.json",
            R"({"name": "Point", "children": [{"name": "Marker", "components": {"Canvas": {"mode": "World"},
                  "Rectangle": {"size": [10, 10]}}, "children": [{"name": "Text", "components": {"Rectangle": {}, "Label": {}}}]}]})");
  // The start offset is split between two objects. Its x of 20 tilts the camera's start, while its
  // y of 90 turns the cube, so the camera still starts at a yaw of 0.
  app.Write("data/360/Hall.Day/info.json", R"({"startOffset": {"x": 20, "y": 90}, "limitXAxis": true, "xAxisMin": -60,
    "xAxisMax": 60, "loopXAxis": false, "pointsOfInterest": [
    {"poiResourcePath": "Point", "linkType": 4, "link": "Lift", "position": {"x": 0, "y": 0}, "distance": 2}]})");
  const Ref<App360Loader> loader = OpenWithPoints("360/Hall");
  const Ref<CameraLookBehaviour> look = app.Find<CameraLookBehaviour>("Eye");
  EXPECT_EQ(look->horizontalLimit, RangeFloat(-60, 60));
  EXPECT_FALSE(look->continusXAxisRotation);
  // Moves the view away first, so that RestoreStartPosition has something to undo and must know
  // the set's own start.
  look->currentRotation = {30, 10};
  look->RestoreStartPosition();
  EXPECT_EQ(look->currentRotation, Vec2(0, -20)) << "It opens 20 degrees above the horizon, and starts there again";
  const Vec3 ahead = loader->BackView()->Owner().Forward();
  EXPECT_NEAR(ahead.x, 1, 1e-5f) << "A quarter turn to the right";
  EXPECT_NEAR(ahead.z, 0, 1e-5f);
  ASSERT_EQ(loader->displayedPoi.size(), 1u);
  const Ref<SceneObject> point = loader->displayedPoi[0];
  // Without a parent the point does not turn along with the cube. At position (0, 0) and distance
  // 2 it stands at z = 2 even though the cube has been turned by 90 degrees.
  EXPECT_FALSE(point->Parent());
  EXPECT_NEAR(point->Child(0).Position().z, 2, 1e-4f) << "Straight ahead, however the cube is turned";
  EXPECT_EQ(point->Child(0).FindChild("Text")->Get<Label>()->Text(), "Lift");

  loader->SetCurrent360("360/Yard");
  Settle(*loader);
  EXPECT_TRUE(loader->displayedPoi.empty());
  // This local reference was not reassigned, so it tests false because the object itself is gone.
  // The points are destroyed and not just dropped from the list.
  EXPECT_FALSE(point);
}

TEST(CubePanoramaView, ShowsItsFacesAboveNoOpacityAndLeavesThemAtTheSameOpacity) {
  TestApp app;
  // The scene gives the loader no views, so it builds its own pair: Cube01 as the inner, loading
  // one and Cube02 as the outer one.
  app.Load(R"([{"name": "Viewer", "components": {"App360Loader": {}}}])");
  app.Step();
  const Ref<App360Loader> loader = app.Find<App360Loader>("Viewer");
  EXPECT_EQ(loader->FrontView()->Owner().name, "Cube01");
  EXPECT_EQ(loader->FrontView()->Owner().LocalScale(), Vec3(0.9f));
  EXPECT_EQ(loader->BackView()->Owner().name, "Cube02");
  EXPECT_EQ(loader->BackView()->Owner().LocalScale(), Vec3(1.1f));
  auto& cube = static_cast<Cube360Behaviour&>(*loader->FrontView());
  const std::vector<Ref<MeshRenderer>> faces{cube.rFront, cube.rBack, cube.rTop, cube.rBottom, cube.rLeft, cube.rRight};
  cube.SetAlpha(0.5f);
  for (const Ref<MeshRenderer>& face : faces) {
    EXPECT_TRUE(face->IsEnabled()) << face->Owner().name;
    EXPECT_EQ(face->SharedMaterial()->MainColor(), Color(1, 1, 1, 0.5f)) << face->Owner().name;
  }
  // Used as a marker: a second SetAlpha that did its work again would switch the renderer back on.
  // Code that toggles a face by hand should note that this lasts until the opacity changes.
  cube.rTop->SetEnabled(false);
  cube.SetAlpha(0.5f);
  EXPECT_FALSE(cube.rTop->IsEnabled()) << "The same opacity changes nothing";
  cube.SetAlpha(0);
  for (const Ref<MeshRenderer>& face : faces) EXPECT_FALSE(face->IsEnabled()) << face->Owner().name;
}

// The iOS offset follows the screen orientation, with 0 for those that need no turn, while the
// Android one is -90 for each orientation listed. On the platform that runs the tests the offset
// is 0.
TEST(PanoramaView, TurnsByTheYawOffsetOfItsPlatformAndOrientation) {
  struct Case {
    ScreenOrientation orientation;
    float ios;
  };
  for (const Case& c : {Case{ScreenOrientation::Portrait, 0}, Case{ScreenOrientation::PortraitUpsideDown, 180},
                        Case{ScreenOrientation::LandscapeLeft, 90}, Case{ScreenOrientation::LandscapeRight, -90},
                        Case{ScreenOrientation::AutoRotation, 0}}) {
    EXPECT_EQ(PanoramaView::GetIosPlaterformYawOffset(c.orientation), c.ios) << static_cast<int>(c.orientation);
    EXPECT_EQ(PanoramaView::GetAndroidPlaterformYawOffset(c.orientation), -90);
  }
  EXPECT_EQ(PanoramaView::GetPlaterformYawOffset(), 0);
}

// Sets in the resources are asked for by paths without extensions, and the settings of Sets/Hall
// lie in Sets/Hall.json, beside the folder and not in it.
TEST(ResourcePanoramaSets, ReadTheirPicturesWithoutExtensionAndTheSettingsBesideTheFolder) {
  TestApp app;
  for (const char* face : kFaces) {
    app.Write(std::string("resources/Sets/Hall/Cube360_") + face + ".png", EncodePng(Bitmap(4, 4, ToPixel(kWhite))));
  }
  app.Write("resources/Sets/Hall.json", R"({"focalDefault": 50})");
  // This set has a single face, so the others must come out empty and must not keep the hall's
  // pictures, which were opened just before.
  app.Write("resources/Sets/Bare/Cube360_front.png", EncodePng(Bitmap(4, 4, ToPixel(kWhite))));
  app.Write("resources/Sets/Bare.json", "[]");  // there, but no settings record
  app.Write("resources/Spheres/Lounge/Equirectangular.png", EncodePng(Bitmap(8, 4, ToPixel(kWhite))));
  app.Write("resources/Spheres/Lounge/Equirectangular_MaskTint.png", EncodePng(Bitmap(8, 4, ToPixel(kWhite))));
  app.Restart();
  app.Load(R"([{"name": "Cubes", "components": {"App360Loader": {}}, "children": [
    {"name": "Eye", "components": {"Camera": {"fieldOfView": 60}, "FullScreenTouchLayer": {}, "TransformGesture": {},
                                 "CameraZoomBehaviour": {"zoomRange": [45, 90]}}}]},
  {"name": "Spheres", "components": {"App360LoaderWithSphere": {"sphereFront": "#Front", "sphereBack": "#Back"}},
   "children": [
    {"name": "Front", "components": {"Sphere360Behaviour": {}}, "children": [{"name": "Globe",
       "components": {"MeshFilter": "@builtin/Sphere", "MeshRenderer": {"material": {"shader": "Panorama/Masked sphere"}}}}]},
    {"name": "Back", "components": {"Sphere360Behaviour": {}}, "children": [{"name": "Globe",
       "components": {"MeshFilter": "@builtin/Sphere", "MeshRenderer": {"material": {"shader": "Panorama/Masked sphere"}}}}]}]}])");
  const Ref<App360Loader> cubes = app.Find<App360Loader>("Cubes");
  // Takes the common base class, so the same steps serve the cube loader and the sphere loader.
  const auto open = [&](PanoramaLoader& loader, const std::string& path) {
    loader.Load(path);
    EXPECT_TRUE(app.StepUntil([&] { return !loader.IsLoading(); })) << path;
    app.Step(2);
  };
  const auto face = [&](const char* name) {
    return cubes->BackView()->Owner().FindChild(name)->Get<MeshRenderer>()->SharedMaterial()->MainTexture();
  };
  open(*cubes, "Sets/Hall");
  for (const char* name : {"Front", "Back", "Top", "Bottom", "Left", "Right"}) EXPECT_TRUE(face(name)) << name;
  EXPECT_FLOAT_EQ(app.Find<Camera>("Cubes/Eye")->fieldOfView, 50);
  // The settings are cached under the set's path with /info added, although the file they came
  // from is Sets/Hall.json.
  ASSERT_TRUE(cubes->GetCachedData("Sets/Hall/info"));

  open(*cubes, "Sets/Bare");
  EXPECT_TRUE(face("Front"));
  EXPECT_FALSE(face("Back"));
  // An empty list is valid JSON but no record, and it ends in default settings. This differs from
  // malformed text, for which ReadPanoramaInfo returns nothing.
  ASSERT_TRUE(cubes->info) << "Settings that read as no record take the defaults";
  EXPECT_EQ(cubes->info->focalDefault, -1);

  const Ref<App360LoaderWithSphere> spheres = app.Find<App360LoaderWithSphere>("Spheres");
  open(*spheres, "Spheres/Lounge");
  const Ref<Material> globe = spheres->BackView()->Owner().FindChild("Globe")->Get<MeshRenderer>()->OwnMaterial();
  EXPECT_TRUE(globe->MainTexture());
  EXPECT_TRUE(globe->GetTexture("_MaskTint"));
  // A mask that the set does not supply stays unset, while the tint mask beside it is found by its
  // name suffix.
  EXPECT_FALSE(globe->GetTexture("_MaskScreenUV"));
}

TEST(CubePanoramaFaces, ShowUprightUnmirroredAndMeetWithoutASeam) {
  constexpr Color kRed{1, 0, 0}, kGreen{0, 1, 0}, kBlue{0, 0, 1}, kYellow{1, 1, 0};
  TestApp app;
  // The front face in four labelled quarters, the right face plain.
  Bitmap front(64, 64);
  // Rows count upwards from the bottom, so y >= 32 is the upper half. Four different quarters
  // reveal a face that is mirrored, flipped or turned, which a plain one would hide.
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x)
      front.At(x, y) = ToPixel(y >= 32 ? (x < 32 ? kRed : kGreen) : (x < 32 ? kBlue : kYellow));
  }
  const Color kMagenta{1, 0, 1};
  for (const char* face : kFaces) {
    const std::string name = face;
    app.Write(
        "data/Set/Cube360_" + name + ".jpg",
        name == "front" ? EncodePng(front) : EncodePng(Bitmap(64, 64, ToPixel(name == "right" ? kMagenta : kWhite))));
  }
  app.Restart();
  app.Load(R"([{"name": "Viewer", "components": {"App360Loader": {"source": "Url", "cameraLook": "#Eye"}}, "children": [
    {"name": "Eye", "components": {"Camera": {"fieldOfView": 60, "nearClipPlane": 0.05, "clearMode": "SolidColor",
                                              "backgroundColor": "#000000"},
                                   "FullScreenTouchLayer": {}, "TransformGesture": {}, "CameraLookBehaviour": {}}}]}])");
  const Ref<App360Loader> loader = app.Find<App360Loader>("Viewer");
  loader->Load((DataFolder() / "Set").string());
  ASSERT_TRUE(app.StepUntil([&] { return !loader->IsLoading(); }));
  app.Step(2);
  // Screen positions also count upwards, so adding 100 to y looks above the middle. The offsets of
  // 100 pixels stay clear of the lines where the quarters meet.
  const Vec2 middle = Vec2(Slot<Screen>().Size()) / 2.0f;
  const Bitmap ahead = Screenshot();
  EXPECT_TRUE(Looks(ColorAt(ahead, middle + Vec2(-100, 100)), kRed, 0.1f)) << "Upper left";
  EXPECT_TRUE(Looks(ColorAt(ahead, middle + Vec2(100, 100)), kGreen, 0.1f)) << "Upper right";
  EXPECT_TRUE(Looks(ColorAt(ahead, middle + Vec2(-100, -100)), kBlue, 0.1f)) << "Lower left";
  EXPECT_TRUE(Looks(ColorAt(ahead, middle + Vec2(100, -100)), kYellow, 0.1f)) << "Lower right";

  // Turned half way to the right face, the front's right edge meets it in the middle of the screen.
  app.Find<CameraLookBehaviour>("Eye")->currentRotation = {45, 0};
  app.Step(2);
  const Bitmap corner = Screenshot();
  EXPECT_TRUE(Looks(ColorAt(corner, middle + Vec2(-20, 100)), kGreen, 0.1f));
  EXPECT_TRUE(Looks(ColorAt(corner, middle + Vec2(20, 100)), kMagenta, 0.1f));
  // The camera clears to black, so even a gap one pixel wide between the two faces would show as a
  // dark sample among these seven.
  for (int x = -3; x <= 3; ++x) {
    EXPECT_GT(Brightness(ColorAt(corner, middle + Vec2(x, 100))), 0.3f) << "No gap at " << x;
  }
}

TEST(SpherePanorama, AFullyCachedLoadHidesItsIndicatorAndMasksStartClear) {
  TestApp app;
  for (const char* set : {"A", "B"}) {
    app.Write(std::string("data/Spheres/") + set + "/Equirectangular.jpg", EncodePng(Bitmap(8, 4, ToPixel(kWhite))));
    app.Write(std::string("data/Spheres/") + set + "/info.json", "{}");
  }
  // Set A alone gets masks, so opening B after it tells whether masks or tints carry over.
  for (const char* mask : {"MaskTint", "MaskTexture"}) {
    app.Write(std::string("data/Spheres/A/Equirectangular_") + mask + ".png", EncodePng(Bitmap(8, 4, ToPixel(kWhite))));
  }
  app.Write("finish.asset.json", R"({"type": "CustomSO", "pjColor1": "#FF0000"})");
  app.Restart();
  app.Load(R"([{"name": "Viewer", "components": {"App360LoaderWithSphere": {"source": "Url", "sphereFront": "#Front",
      "sphereBack": "#Back", "loadingWheel": "#Wait"}}, "children": [
    {"name": "Front", "components": {"Sphere360Behaviour": {"customSO": "@finish"}}, "children": [{"name": "Globe",
       "components": {"MeshFilter": "@builtin/Sphere", "MeshRenderer": {"material": {"shader": "Panorama/Masked sphere"}}}}]},
    {"name": "Back", "components": {"Sphere360Behaviour": {"customSO": "@finish"}}, "children": [{"name": "Globe",
       "components": {"MeshFilter": "@builtin/Sphere", "MeshRenderer": {"material": {"shader": "Panorama/Masked sphere"}}}}]},
    {"name": "Screen", "components": {"Canvas": {}}, "children": [
      {"name": "Wait", "active": false, "components": {"Rectangle": {}, "CanvasGroup": {}}}]}]}])");
  const Ref<App360LoaderWithSphere> loader = app.Find<App360LoaderWithSphere>("Viewer");
  const auto open = [&](const char* set) {
    loader->Load((DataFolder() / "Spheres" / set).string());
    EXPECT_TRUE(app.StepUntil([&] { return !loader->IsLoading(); }));
    // Gives the fade and the indicator time to finish after the load itself has ended, before the
    // material is read.
    app.StepSeconds(0.5);
    return loader->BackView()->Owner().FindChild("Globe")->Get<MeshRenderer>()->OwnMaterial();
  };
  const Ref<Material> a = open("A");
  EXPECT_TRUE(a->GetTexture("_MaskTint"));
  EXPECT_EQ(a->GetColor("_ColorTint01"), Color(1, 0, 0));
  const Ref<Material> b = open("B");
  EXPECT_FALSE(b->GetTexture("_MaskTint")) << "A set without masks";
  // Both spheres carry the same customisation with a red first colour. B still gets white, because
  // the tint goes with the masks and B has none.
  EXPECT_EQ(b->GetColor("_ColorTint01"), kWhite);
  // Both sets have been read by now, so this load fetches nothing. It is the case in which an
  // indicator could be shown and then not taken away again.
  open("A");
  EXPECT_FALSE(app.Find("Wait")->IsActiveSelf()) << "Everything came from the cache, and the indicator went";
  loader->Load("");
  EXPECT_EQ(loader->FrontView()->Alpha(), 0) << "An empty sphere load hides both";
  EXPECT_EQ(loader->BackView()->Alpha(), 0);
}

TEST(SpherePanorama, SaysWhichPictureShowsStretchedOrCannotBeShownButNotThatAMaskIsLeftOut) {
  TestApp app;
  app.Write("data/Spheres/Wide/Equirectangular.jpg", EncodePng(Bitmap(12, 4, ToPixel(kWhite))));
  // A mask that exists but cannot be decoded is reported. A mask that is absent is not, since
  // masks are optional.
  app.Write("data/Spheres/Wide/Equirectangular_MaskTint.png", "no picture");
  app.Write("data/Spheres/Plain/Equirectangular.jpg", EncodePng(Bitmap(8, 4, ToPixel(kWhite))));
  app.Restart();
  app.Load(R"([{"name": "Viewer", "components": {"App360LoaderWithSphere": {"source": "Url", "sphereFront": "#Front",
      "sphereBack": "#Back"}}, "children": [
    {"name": "Front", "components": {"Sphere360Behaviour": {}}, "children": [{"name": "Globe",
       "components": {"MeshFilter": "@builtin/Sphere", "MeshRenderer": {"material": {"shader": "Panorama/Masked sphere"}}}}]},
    {"name": "Back", "components": {"Sphere360Behaviour": {}}, "children": [{"name": "Globe",
       "components": {"MeshFilter": "@builtin/Sphere", "MeshRenderer": {"material": {"shader": "Panorama/Masked sphere"}}}}]}]}])");
  const Ref<App360LoaderWithSphere> loader = app.Find<App360LoaderWithSphere>("Viewer");
  // The sound set comes first and the stretched one second. Both are loaded before the log is
  // read, so each message has to name its own set.
  for (const char* set : {"Plain", "Wide"}) {
    loader->Load((DataFolder() / "Spheres" / set).string());
    EXPECT_TRUE(app.StepUntil([&] { return !loader->IsLoading(); }));
  }
  EXPECT_TRUE(app.log.Contains("Wide/Equirectangular.jpg is 12 x 4 pixels, not twice as wide as high"));
  EXPECT_TRUE(app.log.Contains("Wide/Equirectangular_MaskTint.png cannot be shown: "));
  // The slash limits the check to messages about files inside the folder; a line that names the
  // folder alone does not count.
  EXPECT_FALSE(app.log.Contains("Plain/")) << "A set without masks, whose picture is whole";
}

// Reset fills a customisation from the one named in its defaultSettings. The logo path is special,
// because it refers to a string variable that can change at run time.
TEST(SpherePanorama, ACustomisationCopiesTheAuthoredLogoPathAndEveryOtherValue) {
  TestApp app;
  app.Write("logos.asset.json",
            R"({"type": "StringVariable", "assets": {"theirs": "authored.png", "ours": "ours.png"}})");
  app.Write("source.asset.json", R"({"type": "CustomSO", "kztLogoPath": "@logos#theirs", "pjColor2": "#00FF00",
                                     "pjLogoPath": "logo.png", "textSentence": "Welcome"})");
  app.Write("copy.asset.json", R"({"type": "CustomSO", "kztLogoPath": "@logos#ours", "defaultSettings": "@source"})");
  app.Restart();
  const Ref<CustomSO> source = LoadContent<CustomSO>("@source");
  const Ref<CustomSO> copy = LoadContent<CustomSO>("@copy");
  // Changed before Reset, so that the authored text and the current one differ. The copy must read
  // authored.png; had it taken the current value or shared the source's variable, it would read
  // the changed one.
  source->kztLogoPath->SetValue("changed at run time.png");
  copy->Reset();
  EXPECT_EQ(copy->kztLogoPath->Value(), "authored.png");
  EXPECT_EQ(copy->pjColor2.Value(), Color(0, 1, 0));
  EXPECT_EQ(copy->pjLogoPath, "logo.png");
  EXPECT_EQ(copy->textSentence.Value(), "Welcome");
}

}  // namespace
}  // namespace veltora
