/*
 * Checks how points of interest get pointers at the edges of the screen, and how preview panels
 * load and turn their pictures. An item works out which region of a grid over the screen it falls
 * in; the manager makes a pointer from a template, fills its labels and moves it to the container
 * of that region, or leaves it in the default parent until there is one. The tests let 0.3 seconds
 * pass after a change, then read the object tree and the labels. The preview tests write small
 * pictures, tell them apart by their width and wait until one has loaded.
 */
#include "viewer/points/poi_hubs.h"

#include <gmock/gmock.h>

#include "engine/core/calls.h"
#include "engine/formats/image.h"
#include "engine/formats/json.h"
#include "engine/system/folders.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/fitters.h"
#include "engine/ui/text/label.h"
#include "support/test_app.h"
#include "viewer/points/poi_preview.h"

namespace veltora {
namespace {

using P = ScreenHubPosition;

// The paths beginning with ./ lead to the pointer's own children, so a copy made from this
// template fills its own labels and not those of another copy.
constexpr char kPointer[] = R"({"name": "Pointer", "components": {"Rectangle": {},
    "PoiHubItemUi": {"timeLabel": "./Time", "titleLabel": "./Title", "subtitleLabel": "./Subtitle", "image": "./Image"}},
  "children": [{"name": "Time", "components": {"RichLabel": {}}}, {"name": "Title", "components": {"RichLabel": {}}},
               {"name": "Subtitle", "components": {"RichLabel": {}}}, {"name": "Image", "components": {"Image": {}}}]})";

/// A camera at the origin looks along z; containers wait on the left, the lower left and the top.
class ScreenEdgeHubs : public testing::Test {
 protected:
  ScreenEdgeHubs() {
    // Written before Load, because the scene refers to it as @pointer.
    app.Write("pointer.template.json", kPointer);
    app.Load(R"([{"name": "Camera", "components": {"Camera": {}}},
      {"name": "Screen", "components": {"Canvas": {}}, "children": [
        {"name": "Pending", "components": {"Rectangle": {}}},
        {"name": "Hubs", "components": {"Rectangle": {}, "PoiHubManager": {"pointerPrefab": "@pointer",
          "pointerDefaultParent": "#Pending", "cameras": ["#Camera"]}}}]},
      {"name": "Left", "components": {"Rectangle": {}, "PoiHubParentUi": {"parentTr": "./Pointers", "screenPosition": "LEFT",
        "arrowLeft": "./ArrowLeft", "arrowTop": "./ArrowTop"}},
       "children": [{"name": "Pointers"}, {"name": "ArrowLeft"}, {"name": "ArrowTop"}]},
      {"name": "LowerLeft", "components": {"PoiHubParentUi": {"parentTr": "./Pointers", "screenPosition": "BOTTOM_LEFT",
        "arrowLeft": "./ArrowLeft", "arrowBottom": "./ArrowBottom"}},
       "children": [{"name": "Pointers"}, {"name": "ArrowLeft", "active": false}, {"name": "ArrowBottom", "active": false}]},
      {"name": "Top", "components": {"PoiHubParentUi": {"parentTr": "./Pointers", "screenPosition": "TOP"}},
       "children": [{"name": "Pointers"}]},
      {"name": "Cafe", "position": [0, 0, 10], "components": {"PoiHubItem": {"title": "Café", "time": 12}}},
      {"name": "Garden", "position": [0, 0, -10], "components": {"PoiHubItem": {"title": "Garden", "showSubtitle": true,
        "subtitle": "Behind you", "DivideWidthBy": 0}}}])");
    // Time for the manager to make the pointers and sort them, which the tests count on from their
    // first line.
    app.StepSeconds(0.3);
  }
  // Finds the hub by its title, Café, not by the object's name, Cafe, and goes two levels up from
  // the pointer. In a container these are Pointers and then the container; in the default parent
  // they are Pending and then Screen, so the answer Screen means that the pointer has not been
  // placed yet. Without a hub of that title the result is empty.
  std::string Holder(std::string_view item) {
    for (const auto& hub : app.Find<PoiHubManager>("Hubs")->OrganizableHubs()) {
      if (hub.name == item) return hub.itemUi->Owner().Parent()->Parent()->name;
    }
    return "";
  }

  TestApp app;
};

TEST_F(ScreenEdgeHubs, PointersGatherInTheContainerOfTheirRegion) {
  EXPECT_EQ(app.Find<PoiHubItem>("Cafe")->CurrentSreenPosition(), P::NONE);
  // Straight behind, the mirrored middle of the screen is negated into the lower left corner.
  EXPECT_EQ(app.Find<PoiHubItem>("Garden")->CurrentSreenPosition(), P::BOTTOM_LEFT);
  // Garden is loaded with a DivideWidthBy of 0 and has to reach a container all the same.
  EXPECT_EQ(Holder("Garden"), "LowerLeft");
  EXPECT_EQ(Holder("Café"), "Screen");
  // LowerLeft's arrows are inactive in the scene, so finding them active shows that they were
  // switched on. Left's ArrowTop is the reverse: active in the scene, it must have been switched
  // off.
  EXPECT_TRUE(app.Find("LowerLeft/ArrowLeft")->IsActiveSelf());
  EXPECT_TRUE(app.Find("LowerLeft/ArrowBottom")->IsActiveSelf());
  EXPECT_FALSE(app.Find("Left/ArrowTop")->IsActiveSelf());

  // Far to the left, and then up beyond the top edge.
  app.Find("Cafe")->SetPosition({-100, 0, 10});
  // At depth 10 a unit is 62.35 pixels, so x -100 lies at 640 - 6235, far beyond the left edge.
  // The manager needs this time to sort again.
  app.StepSeconds(0.3);
  EXPECT_EQ(Holder("Café"), "Left");
  EXPECT_TRUE(app.Find("Left")->IsActiveSelf());
  app.Find("Cafe")->SetPosition({0, 100, 10});
  app.StepSeconds(0.3);
  EXPECT_EQ(Holder("Café"), "Top");
  // Left held this one pointer and was active for it, so it has to go inactive once the pointer
  // has left.
  EXPECT_FALSE(app.Find("Left")->IsActiveSelf());
  // Back in view it keeps its container, as none is made for points in view.
  app.Find("Cafe")->SetPosition({0, 0, 10});
  app.StepSeconds(0.3);
  EXPECT_EQ(app.Find<PoiHubItem>("Cafe")->CurrentSreenPosition(), P::NONE);
  EXPECT_EQ(Holder("Café"), "Top");
}

TEST_F(ScreenEdgeHubs, APointerShowsItsTextsAndTheTimeInSmallerMinutes) {
  // Café is in view, so its pointer still hangs under Pending, while Garden's has moved to
  // LowerLeft. Hence the two paths to copies of one template.
  EXPECT_EQ(app.Find<RichLabel>("Pending/Pointer/Title")->Text(), "Café");
  EXPECT_EQ(app.Find<RichLabel>("Pending/Pointer/Time")->Text(), "12<size=0.8e>min</size>");
  // Café sets no subtitle and no picture, and Garden no time. A part with nothing to show has to
  // be switched off, not merely left blank.
  EXPECT_FALSE(app.Find("Pending/Pointer/Subtitle")->IsActiveSelf());
  EXPECT_FALSE(app.Find("Pending/Pointer/Image")->IsActiveSelf());
  EXPECT_EQ(app.Find<RichLabel>("LowerLeft/Pointers/Pointer/Subtitle")->Text(), "Behind you");
  EXPECT_FALSE(app.Find("LowerLeft/Pointers/Pointer/Time")->IsActiveSelf());
}

TEST_F(ScreenEdgeHubs, HooksFillAPointerAndMoveItIntoAContainer) {
  const Ref<PoiHubItemUi> pointer = app.Find<PoiHubItemUi>("Pending/Pointer");
  const AnyValue filling[] = {std::string("Gate"), std::string(""), std::int64_t{3}, Ref<Object>(), true};
  // The method is looked up by its name at run time, so renaming it would break this test and not
  // the build. The title goes first and the time third, as the labels below show.
  ASSERT_TRUE(Call(*pointer, "Init", filling, SpareArguments::Refuse));
  EXPECT_EQ(app.Find<RichLabel>("Pending/Pointer/Title")->Text(), "Gate");
  EXPECT_EQ(app.Find<RichLabel>("Pending/Pointer/Time")->Text(), "3<size=0.8e>min</size>");
  // SetItem is given the object that carries the pointer, not the PoiHubItemUi component itself.
  const AnyValue moved[] = {Ref<Object>(&pointer->Owner())};
  ASSERT_TRUE(Call(*app.Find<PoiHubParentUi>("Left"), "SetItem", moved, SpareArguments::Refuse));
  EXPECT_EQ(pointer->Owner().Parent()->Parent()->name, "Left");
}

TEST(PoiHubLanguages, APointerIsReworded) {
  TestApp app;
  app.Write("pointer.template.json", kPointer);
  app.Write("resources/places.asset.json",
            R"({"type": "TermSource", "languages": [["English", "en"], ["Français", "fr"]],
    "terms": {"Garden": ["Garden", "Jardin"], "Behind": ["Behind you", "Derrière vous"]}})");
  // Chosen before Load, so the first wording is English whatever language was current before.
  ASSERT_TRUE(Localization().SetCurrentLanguage("en"));
  app.Load(R"([{"name": "Camera", "components": {"Camera": {}}},
    {"name": "Screen", "components": {"Canvas": {}}, "children": [{"name": "Pending", "components": {"Rectangle": {}}},
      {"name": "Hubs", "components": {"PoiHubManager": {"pointerPrefab": "@pointer", "pointerDefaultParent": "#Pending",
        "cameras": ["#Camera"]}}}]},
    {"name": "Garden", "position": [0, 0, -10], "components": {"PoiHubItem": {"title": "Garden", "showSubtitle": true,
      "subtitle": "Behind"}}}])");
  app.StepSeconds(0.3);
  // Reads the labels anew at each call. The scene has no container, so the pointer stays under
  // Pending although Garden is behind the camera. Its title and subtitle are keys of the terms
  // above: Behind comes out as "Behind you".
  const auto texts = [&] {
    return app.Find<RichLabel>("Pending/Pointer/Title")->Text() + " / " +
           app.Find<RichLabel>("Pending/Pointer/Subtitle")->Text();
  };
  EXPECT_EQ(texts(), "Garden / Behind you");
  ASSERT_TRUE(Localization().SetCurrentLanguage("fr"));
  app.Step();
  EXPECT_EQ(texts(), "Jardin / Derrière vous");
  // Also when the language changes while the pointers' manager is off.
  app.Find("Hubs")->SetActive(false);
  // The language changes while the manager is inactive, so the pointer has to catch up once it is
  // active again, within one step.
  ASSERT_TRUE(Localization().SetCurrentLanguage("en"));
  app.Find("Hubs")->SetActive(true);
  app.Step();
  EXPECT_EQ(texts(), "Garden / Behind you");
}

TEST(PoiHubCustomPointer, AnItemsOwnPointerKeepsItsTimeText) {
  TestApp app;
  app.Write("pointer.template.json", kPointer);
  // Names no subtitle label and no image, so filling this pointer has to cope with parts that are
  // not set.
  app.Write("own.template.json", R"({"name": "Own", "components": {"Rectangle": {},
    "PoiHubItemUi": {"timeLabel": "./Time", "titleLabel": "./Title"}},
    "children": [{"name": "Time", "components": {"RichLabel": {"text": "soon"}}},
                 {"name": "Title", "components": {"RichLabel": {}}}]})");
  app.Load(R"([{"name": "Camera", "components": {"Camera": {}}},
    {"name": "Screen", "components": {"Canvas": {}}, "children": [{"name": "Pending", "components": {"Rectangle": {}}},
      {"name": "Hubs", "components": {"PoiHubManager": {"pointerPrefab": "@pointer", "pointerDefaultParent": "#Pending",
        "cameras": ["#Camera"]}}}]},
    {"name": "Gate", "position": [0, 0, 10], "components": {"PoiHubItem": {"title": "Gate", "time": 12,
      "customUIPrefab": "@own"}}}])");
  app.StepSeconds(0.3);
  EXPECT_EQ(app.Find<RichLabel>("Pending/Own/Title")->Text(), "Gate");
  // The item gives a time of 12, but on a pointer of its own the template's text stands. The title
  // is filled in as usual.
  EXPECT_EQ(app.Find<RichLabel>("Pending/Own/Time")->Text(), "soon");
  // The item's template takes the place of the manager's, so no second pointer may be made beside
  // it.
  EXPECT_FALSE(app.Find("Pending")->FindChild("Pointer"));
}

TEST(PoiHubManagerWithoutPointer, SaysSoAndGathersNothing) {
  TestApp app;
  app.Load(R"([{"name": "Camera", "components": {"Camera": {}}},
    {"name": "Hubs", "components": {"PoiHubManager": {"cameras": ["#Camera"]}}},
    {"name": "Cafe", "position": [-100, 0, 10], "components": {"PoiHubItem": {"title": "Café"}}}])");
  app.StepSeconds(0.3);
  // The item lies off screen, where a pointer would be due. Without a template the manager has to
  // name itself and the item in an error and keep no hub for it.
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("Hubs has no pointer template for Cafe"));
  EXPECT_TRUE(app.Find<PoiHubManager>("Hubs")->OrganizableHubs().empty());
}

TEST(PoiHubGrid, ColumnsBeyondTheThirdCountAsTheRightAndTheEdgesBelongToTheFarCells) {
  struct Case {
    Vec3 point;
    int columns;
    // The side that gets a margin of 700 pixels, which makes a point inside the screen count as
    // out of view so that it is sorted into a region.
    const char* margin;
    ScreenHubPosition expected;
  };
  // At a depth of 10 a unit is 62.35 pixels, so x 4 lies at 889 x -2 at 515 and x -5 at 328. Margins put them off
  // screen.
  for (const Case& c : {Case{{4, 0, 10}, 4, "right", P::RIGHT}, Case{{-2, 0, 10}, 4, "left", P::NONE},
                        Case{{-5, 0, 10}, 3, "left", P::LEFT}, Case{{20, 20, 10}, 3, "left", P::TOP_RIGHT},
                        Case{{20, -20, 10}, 3, "left", P::BOTTOM_RIGHT}, Case{{-20, 20, 10}, 3, "left", P::TOP_LEFT},
                        Case{{0, -20, 10}, 3, "left", P::BOTTOM},
                        // Beyond the right edge a point lies as many cells in as there are columns.
                        Case{{20, 0, 10}, std::numeric_limits<int>::max(), "left", P::RIGHT}}) {
    // With 4 columns a cell is 320 pixels wide: 889 falls in cell 2, counted from 0, and gives
    // RIGHT, while 515 falls in cell 1, the middle, and gives NONE. With 3 columns a cell is 426.7
    // wide and 328 falls in cell 0, LEFT. The right margin ends the view at 580 and the left one
    // begins it at 700, so these three points lie outside it.
    TestApp app;
    app.Write("pointer.template.json", kPointer);
    app.Load(fmt::format(R"([{{"name": "Camera", "components": {{"Camera": {{}}}}}},
      {{"name": "Hubs", "components": {{"PoiHubManager": {{"cameras": ["#Camera"], "pointerPrefab": "@pointer"}}}}}},
      {{"name": "Item", "position": [{}, {}, {}], "components": {{"PoiHubItem": {{"DivideWidthBy": {},
        "screenPixelVisibilityOffset": {{"{}": 700}}}}}}}}])",
                         c.point.x, c.point.y, c.point.z, c.columns, c.margin));
    const Ref<PoiHubItem> item = app.Find<PoiHubItem>("Item");
    // Works out the region at once, so no time has to pass before it is read.
    item->Refresh();
    EXPECT_EQ(item->CurrentSreenPosition(), c.expected) << c.point.x << ", " << c.point.y;
  }
}

class PreviewPanels : public testing::Test {
 protected:
  PreviewPanels() {
    for (const char* name : {"b.png", "a.png", "c.jpg"}) {
      // The picture b.png is 40 pixels wide and the other two are 20, so a change of width shows
      // the turn from a.png to b.png. Even c.jpg holds PNG data.
      app.Write(fmt::format("data/views/{}", name), EncodePng(Bitmap(name[0] == 'b' ? 40 : 20, 10, Pixel{})));
    }
    app.Write("data/pano.png", EncodePng(Bitmap(400, 200, Pixel{})));
    Json files = Json::Array();
    // The pictures are shown in this order, not in the order they were written. The entry
    // notes.txt is no picture and must not be counted.
    for (const char* name : {"a.png", "b.png", "c.jpg", "notes.txt"}) files.Append(std::string(name));
    const Json tree = Json::Object({{"folders", Json::Array({Json::Object({{"name", "views"}, {"files", files}})})}});
    // The folder tree goes in as text: JSON written out to a string inside the JSON of the asset.
    app.Write("resources/StreamingAssetsMapData.asset.json",
              Json::Object({{"type", "VeltoraStreamingAssetsMap"}, {"jsonFolder", tree.Write()}}).Write());
    // Comes after the writes, so that the app starts with the pictures and the map in place.
    app.Restart();
  }
  // Gives 0 as long as there is no sprite or no texture, so a test can wait on it while a picture
  // loads.
  int Width(std::string_view panel) {
    const Ref<Sprite> sprite = app.Find<Image>(panel)->GetSprite();
    return sprite && sprite->texture ? sprite->texture->Width() : 0;
  }

  TestApp app;
};

TEST_F(PreviewPanels, PerspectivesTakeTurnsAndLetThePreviousPictureGo) {
  app.Load(R"([{"name": "Caption", "active": false, "children": [{"name": "Text", "components": {"RichLabel": {}}}]},
    {"name": "Views", "components": {"Image": {}, "LoadPoiPreviewPerspectives": {"items": "views", "preview": ".",
      "infoLabel": "#Text", "infoLabelParent": "#Caption"}}}])");
  ASSERT_TRUE(app.StepUntil([&] { return Width("Views") > 0; }));
  EXPECT_EQ(app.Find<RichLabel>("Caption/Text")->Text(), "3");
  EXPECT_TRUE(app.Find("Caption")->IsActiveSelf());
  EXPECT_EQ(Width("Views"), 20);  // a.png
  // A weak pointer watches the sprite without keeping it alive, so its expiry below shows that
  // nothing else holds the first picture any longer.
  const std::weak_ptr<Lifeline> first = app.Find<Image>("Views")->GetSprite()->GetLifeline();
  // The picture may take a while to decode, on a busy machine, so the turn is awaited rather than timed.
  EXPECT_EQ(app.Find<LoadPoiPreviewPerspectives>("Views")->Index(), 0);
  // A width of 40 means b.png, at index 1. The three turns of two seconds below then lead to 2,
  // round to 0 and on to 1.
  ASSERT_TRUE(app.StepUntil([&] { return Width("Views") == 40; }));
  app.Step();
  EXPECT_TRUE(first.expired());
  std::vector<int> order;
  for (int i = 0; i < 3; ++i) {
    app.StepSeconds(2);
    order.push_back(app.Find<LoadPoiPreviewPerspectives>("Views")->Index());
  }
  EXPECT_THAT(order, testing::ElementsAre(2, 0, 1));
}

TEST_F(PreviewPanels, PerspectivesTurnThreeSecondsAfterTheEnableThenEveryTwoAndGoOnFromWhereTheyWere) {
  app.Load(R"([{"name": "Views", "components": {"Image": {}, "LoadPoiPreviewPerspectives": {"items": "views",
    "preview": "."}}}])");
  const Ref<LoadPoiPreviewPerspectives> views = app.Find<LoadPoiPreviewPerspectives>("Views");
  const double enabled = Clock().Time();
  std::vector<int> order;
  for (const double at : {2.9, 3.1, 4.9, 5.1, 7.1}) {
    // Steps up to a time counted from the enable and not by a fixed amount, so that rounding to
    // frames does not add up. Turns come at 3, 5 and 7 seconds: 2.9 reads 0, 3.1 and 4.9 read 1,
    // 5.1 reads 2 and 7.1 is round to 0 again.
    app.StepSeconds(at - (Clock().Time() - enabled));
    order.push_back(views->Index());
  }
  EXPECT_THAT(order, testing::ElementsAre(0, 1, 1, 2, 0));
  views->SetEnabled(false);
  // Longer than two turns would take, but while it is disabled the index must not move.
  app.StepSeconds(5);
  views->SetEnabled(true);
  app.StepSeconds(2.9);
  // The wait of three seconds starts afresh with the enable: no turn yet at 2.9 seconds, one by
  // 3.1.
  EXPECT_EQ(views->Index(), 0);
  app.StepSeconds(0.2);
  EXPECT_EQ(views->Index(), 1);
  app.log.TakeErrors();
}

TEST_F(PreviewPanels, APanoramaPreviewHidesItsCaptionAndShapesItsFitter) {
  app.Load(R"([{"name": "Caption"},
    {"name": "Pano", "components": {"Image": {}, "AspectFitter": {}, "LoadPoiPreview360": {"item360": "pano.png",
      "preview": ".", "infoLabelParent": "#Caption"}}},
    {"name": "Missing", "components": {"Image": {}, "LoadPoiPreviewVisit": {"itemVV": "gone.png", "preview": "."}}}])");
  // Checked with no step after Load, so the caption has to go without waiting for the picture.
  EXPECT_FALSE(app.Find("Caption")->IsActiveSelf());
  ASSERT_TRUE(app.StepUntil([&] { return Width("Pano") > 0; }));
  app.Step(2);
  // The picture is 400 by 200 pixels, which makes the ratio 2.
  EXPECT_FLOAT_EQ(app.Find<AspectFitter>("Pano")->AspectRatio(), 2);
  ASSERT_TRUE(app.StepUntil([&] { return app.log.Contains("gone.png"); }));
  // Read after the message about gone.png has come, since before that an empty sprite could just
  // mean that the load was still running.
  EXPECT_FALSE(app.Find<Image>("Missing")->GetSprite());
}

TEST_F(PreviewPanels, APathFromTheRootOfTheDataFolderShowsItsPictureAndOneLeadingOutOfItNone) {
  // Lies beside the data folder and does exist, so a width of 0 for Out comes from its path being
  // refused and not from an absent file. If it were shown, the width would be 30.
  app.Write("secret.png", EncodePng(Bitmap(30, 10, Pixel{})));
  app.Load(R"([{"name": "Root", "components": {"Image": {}, "LoadPoiPreviewVisit": {"itemVV": "/pano.png",
      "preview": "."}}},
    {"name": "Out", "components": {"Image": {}, "LoadPoiPreview360": {"item360": "../secret.png", "preview": "."}}}])");
  ASSERT_TRUE(app.StepUntil([&] { return Width("Root") > 0; }));
  // The leading slash stands for the data folder and not for the root of the disk: 400 is the
  // width of data/pano.png.
  EXPECT_EQ(Width("Root"), 400);
  // Gives Out a few more frames in which a picture could still turn up, so that its 0 is not read
  // too early.
  app.Step(5);
  EXPECT_EQ(Width("Out"), 0);
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr(R"("../secret.png" does not name something inside)"));
}

}  // namespace
}  // namespace veltora
