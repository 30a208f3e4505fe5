/*
 * Drives the Pavilion sample as a person would, with clicks, drags, wheel turns and key presses,
 * and checks its panoramas, film, phase timeline and galleries both by what is on the screen and
 * by the state of the components behind it. The fixture opens the project and loads the scene
 * before a test body runs, so each test starts from the site with an app and a user of its own.
 * Loading, fades and films span many frames, so the usual order is to act, wait for a condition,
 * step a little further and then check. Where something must be right at once, the check
 * deliberately follows the action with no wait between them. Language and window size are reached
 * through free functions and not through the fixture, so a test that needs a certain one sets it
 * itself.
 */
#include <gmock/gmock.h>

#include <functional>

#include "data/variables/variables.h"
#include "engine/content/resources.h"
#include "engine/formats/image.h"
#include "engine/playback/full_screen_movie.h"
#include "engine/playback/timeline_director.h"
#include "engine/playback/video_player.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/texture.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/renderer.h"
#include "engine/render/screen/screen.h"
#include "engine/system/files.h"
#include "engine/system/folders.h"
#include "engine/system/process.h"
#include "engine/system/url_opener.h"
#include "engine/text/localization/localization.h"
#include "engine/text/strings.h"
#include "engine/ui/canvas/canvas.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/reach.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/label.h"
#include "media/captures/captures.h"
#include "media/galleries/folder_galleries.h"
#include "media/galleries/gallery_lists.h"
#include "media/panoramas/panorama_loader.h"
#include "media/panoramas/panorama_view.h"
#include "media/video/video_panel.h"
#include "support/opened_urls.h"
#include "support/pixels.h"
#include "support/test_user.h"
#include "viewer/cameras/look_and_zoom.h"
#include "widgets/notifications/info_notification.h"
#include "widgets/toggles/enum_toggle_menu.h"

namespace veltora {
namespace {

// Four folders joined by colons: the Pavilion's sources, its generated files, then the same pair
// for the installation. The compiler glues the neighbouring literals together, so both macros must
// expand to string literals, and a colon lost at a seam would merge two folders into one path.
constexpr const char* kPavilion =
    VELTORA_SOURCE_DIR "/sample/products/pavilion:" VELTORA_BUILD_DIR "/sample/generated/pavilion:" VELTORA_SOURCE_DIR
                       "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation";

// What the tests share: an opened Pavilion, a user acting on it, and helpers for the loader called
// "Panoramas". The loader for spheres is a separate object, which these helpers don't watch.
class MediaJourney : public testing::Test {
 protected:
  void SetUp() override {
    app.Open(kPavilion);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so a scene that doesn't load
    // gives one clear failure instead of a trail of objects not found.
    ASSERT_TRUE(Scenes().Load("pavilion"));
    app.Step();
  }
  // Looks the loader up anew on each call, so no test keeps a reference to it from before the
  // scene was loaded.
  Ref<App360Loader> Loader() { return app.Find<App360Loader>("Panoramas"); }
  /// Until a set has faded in fully and the views have swapped.
  void WaitForPanorama() {
    // The alpha alone would not do: during a cross-fade the back view still stands at 1 while the
    // new set fades in on the front view. Only with loading over as well does a back view at 1
    // mean that the new set is the one shown.
    user.WaitUntil([&] { return Loader()->IsInit() && !Loader()->IsLoading() && Loader()->BackView()->Alpha() == 1; });
    app.Step(2);
  }
  // Takes a whole new screenshot on each call, so two calls compare two moments. For several
  // points of one moment, take one Screenshot() and read the colours from that.
  float BrightnessAt(Vec2 point) { return Brightness(ColorAt(Screenshot(), point)); }
  static constexpr Vec2 kSky{300, 130};

  // Must stay declared before user, which is built from it: members are constructed in the order
  // of declaration and destroyed in reverse.
  TestApp app;
  TestUser user{app};
};

// One long visit in which each step builds on the state left by the one before: the night chosen
// in the garden is what the lobby must open in, and the zoom made in the garden is what the lobby
// must undo.
TEST_F(MediaJourney, APanoramaOpensTurnsSwitchesToNightFollowsALinkAndGivesTheSiteBack) {
  user.Click("ToPanoramas");
  user.Click("OpenGarden");
  WaitForPanorama();
  EXPECT_FALSE(app.Find("Camera")->IsActiveSelf()) << "The orbiting view gives way";
  EXPECT_TRUE(user.Sees("Garden"));
  EXPECT_TRUE(user.Sees("Day"));
  EXPECT_TRUE(user.Sees("Night"));
  EXPECT_TRUE(user.Sees("Ground floor")) << "The minimap's label";
  EXPECT_EQ(Loader()->Current360(), "360/Garden");
  EXPECT_EQ(Loader()->Current360Variant(), "Day") << "The set's own folder is its day variant";
  // Serves only to show that the sky is bright. The comparison with the night uses turnedDay
  // instead, since the view turns and zooms in between and this point then shows another piece of
  // the picture.
  const float day = BrightnessAt(kSky);
  EXPECT_GT(day, 0.5f) << "A daylit sky covers the dark background";
  user.Screenshot("media_panorama_garden");

  const Ref<CameraLookBehaviour> look = app.Find<CameraLookBehaviour>("PanoramaCamera");
  const Vec2 before = look->currentRotation;
  // The absolute difference is checked, so the test asks for a turn of more than 10 in answer to
  // 200 pixels but not for a certain direction.
  user.Drag(Vec2(900, 220), {-200, 0});
  EXPECT_GT(std::abs(look->currentRotation.x - before.x), 10.0f) << "Dragging turns the view";

  app.StepSeconds(1);  // Until the view has stopped gliding.
  // The wheel turned away brings the view closer, as in the 3D views, by a few degrees a notch.
  const float wide = app.Find<Camera>("PanoramaCamera")->fieldOfView;
  user.Wheel(Vec2(640, 360), 3);
  // Three notches must take off more than 9 degrees, so more than 3 a notch on average: a view
  // that stood at 70 has to end below 61.
  EXPECT_LT(app.Find<Camera>("PanoramaCamera")->fieldOfView, wide - 9);
  // A turn written directly gives the night set an exact value to keep, which the end of a drag
  // and its glide would not.
  const Vec2 turned = before + Vec2(20, 0);
  look->currentRotation = turned;
  app.Step(2);
  // Read with the turn and zoom that the night set will be seen with, so that the fall in
  // brightness comes from the variant and not from looking elsewhere.
  const float turnedDay = BrightnessAt(kSky);

  // The cross-fade: halfway through, the day set still shows through the night set. Night in the garden is seen from
  // the same place, so the minimap stays.
  user.Click(app.Find<EnumToggleSwitcherMenu>("VariantRow")->Entries().at(1));
  // Checked straight after the click and again four frames on, so that a map hidden at once and
  // one hidden as loading begins would both be noticed.
  EXPECT_TRUE(app.Find("PanoramaMap")->IsActiveSelf());
  app.Step(4);
  EXPECT_TRUE(app.Find("PanoramaMap")->IsActiveSelf());
  // Stops while the fade is under way: above 0.3 the night set is surely coming in, and below 1 it
  // has not finished. The back view stays opaque meanwhile, so the dark background never shows
  // through the mixture.
  user.WaitUntil([&] { return Loader()->FrontView()->Alpha() > 0.3f; });
  EXPECT_LT(Loader()->FrontView()->Alpha(), 1.0f);
  EXPECT_EQ(Loader()->BackView()->Alpha(), 1.0f) << "Both sets show during the fade";
  WaitForPanorama();
  // After the swap the night set is on the back view, the one that WaitForPanorama watches.
  EXPECT_EQ(Loader()->Current360Variant(), "Night");
  EXPECT_LT(glm::distance(look->currentRotation, turned), 0.5f) << "The person still looks where they were";
  EXPECT_LT(BrightnessAt(kSky), turnedDay - 0.15f) << "Night has fallen on the garden";
  user.Screenshot("media_panorama_garden_night");

  // The garden's link leads into the lobby, still by night; the settings set the zoom and the turn anew.
  look->currentRotation = {0, 0};
  app.Step(2);
  user.Click("GoLink");
  WaitForPanorama();
  EXPECT_EQ(Loader()->Current360(), "360/Lobby");
  EXPECT_EQ(Loader()->Current360Variant(), "Night") << "The variant carries over";
  EXPECT_TRUE(user.Sees("Lobby"));
  // The garden was left zoomed in by the wheel, so 70 here shows that the lobby's own setting
  // replaced the zoom instead of inheriting it.
  EXPECT_FLOAT_EQ(app.Find<Camera>("PanoramaCamera")->fieldOfView, 70) << "The lobby's opening zoom";
  EXPECT_LT(glm::length(look->currentRotation), 0.1f) << "Each set opens facing its front";
  EXPECT_EQ(Loader()->displayedPoi.size(), 5u);
  EXPECT_TRUE(user.Sees("Upper floor + 3.35 m")) << "An information point shows its text";
  user.Screenshot("media_panorama_lobby_night");
  // The television's play button plays its film in the program's own panel, over the panorama, and hands
  // nothing to another program.
  OpenedUrls opened;
  const Ref<VideoPlayer> player = app.Find<VideoPlayer>("FilmPanel");
  // Raised on the button itself and not clicked on the screen, so this step doesn't depend on
  // where the button lies in the panorama.
  app.Find<Button>("GoVideo")->onClick.Raise();
  // A time past half a second proves that the film really advances, which IsPlaying alone would
  // not.
  user.WaitUntil([&] { return player->IsPlaying() && player->Time() > 0.5; });
  EXPECT_THAT(player->url, testing::EndsWith("Pavilion_tour.mp4"));
  // Strictly greater: with equal orders nothing here would guarantee that the film lies over the
  // panorama.
  EXPECT_GT(app.Find<Canvas>("FilmPanel")->sortingOrder, app.Find<Canvas>("PanoramaScreen")->sortingOrder);
  user.Click("CloseFilm");
  user.WaitUntil([&] { return !app.Find("FilmPanel")->IsActiveSelf(); });
  // Read once the film has closed, so it covers the whole time from the play button to the end of
  // the fade.
  EXPECT_TRUE(opened.urls.empty());

  user.Click("PanoramaTitle/Close");
  EXPECT_TRUE(app.Find("Camera")->IsActiveSelf()) << "The site comes back";
  // Find returns objects that are switched off too, which is what allows a check that something is
  // hidden. Sees asks instead what the person can read at this moment.
  EXPECT_FALSE(app.Find("Panoramas")->IsActiveInHierarchy());
  EXPECT_TRUE(user.Sees("Pinch or scroll to zoom"));
  app.Step(2);
  EXPECT_TRUE(app.Find("PanoramaButton/Corner/ToPanoramas")->IsActiveInHierarchy());
}

// Toasts that come while a panorama is open, as a download's, leave its controls free, the switch between day and night
// above all, whichever way the window is shaped; nor do those controls lie on one another.
TEST_F(MediaJourney, ToastsInAPanoramaLeaveItsControlsFreeInEveryShape) {
  app.Load(R"([{"template": "@ui/services"}])");
  app.Step();
  user.Click("ToPanoramas");
  user.Click("OpenGarden");
  WaitForPanorama();
  const std::vector<std::string> controls{"VariantRow", "PanoramaTitle", "PanoramaMap", "Frame/Header",
                                          "HintPlace/Hint"};
  const Ref<StringVariable> interfaceSize = LoadContent<StringVariable>("@ui/size#chosen");
  // Each pair is an interface size and a window size, from wide desktops to a phone held upright.
  // The larger interface is tried on the smaller windows, where controls and toasts have the least
  // room.
  for (const auto& [scale, size] : std::initializer_list<std::pair<const char*, Int2>>{{"Petite", {1280, 800}},
                                                                                       {"Petite", {1280, 720}},
                                                                                       {"Petite", {1920, 1080}},
                                                                                       {"Petite", {800, 1280}},
                                                                                       {"Moyenne", {1280, 720}},
                                                                                       {"Moyenne", {800, 1280}},
                                                                                       {"Petite", {412, 915}},
                                                                                       {"Moyenne", {412, 915}}}) {
    interfaceSize->SetValue(scale);
    Slot<Screen>().SetSize(size);
    // Three toasts come 0.2 s apart and one more second passes, so the first is about 1.6 s old
    // when the boxes are measured. A toast must live longer than that for the count below to hold.
    for (int count = 1; count <= 3; ++count) {
      InfoNotificationSingleton::ShowNotication(fmt::format("Toast {} of three", count));
      app.StepSeconds(0.2);
    }
    app.StepSeconds(1);
    user.Screenshot(fmt::format("media_panorama_toasts_{}_{}x{}", scale, size.x, size.y));
    // Runs parallel to controls: boxes[i] belongs to controls[i], and the failure messages rely on
    // that to name the control.
    std::vector<Rect> boxes;
    for (const std::string& control : controls) {
      // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
      boxes.push_back(ScreenBoxOf(*app.Find(control)).value());
    }
    // Without exactly three toasts the overlap checks would prove little: with none the loop would
    // pass without testing anything, and more would be left over from the shape before.
    ASSERT_EQ(InfoNotifItem::ItemList().size(), 3u) << size.x << "x" << size.y << " " << scale;
    for (const Ref<InfoNotifItem>& toast : InfoNotifItem::ItemList()) {
      // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
      const Rect box = ScreenBoxOf(toast->Owner()).value();
      for (std::size_t at = 0; at < controls.size(); ++at) {
        EXPECT_FALSE(box.Overlaps(boxes[at]))
            << controls[at] << " under a toast at " << size.x << "x" << size.y << " " << scale;
      }
    }
    // Starting second at first + 1 tests each pair once and never a control against itself: five
    // controls give ten pairs.
    for (std::size_t first = 0; first < controls.size(); ++first) {
      for (std::size_t second = first + 1; second < controls.size(); ++second) {
        EXPECT_FALSE(boxes[first].Overlaps(boxes[second]))
            << controls[first] << " on " << controls[second] << " at " << size.x << "x" << size.y << " " << scale;
      }
    }
    // Lets the toasts of this shape expire before the next one begins, which would otherwise count
    // more than three.
    user.WaitUntil([] { return InfoNotifItem::ItemList().empty(); });
  }
  // The loop ends on "Moyenne"; this puts the variable back to "Petite" so that the test doesn't
  // leave the larger size behind.
  interfaceSize->SetValue("Petite");
}

TEST_F(MediaJourney, TheLoungeSphereShowsItsTitleAtOnceTheCustomersScreenAndTints) {
  user.Click("ToPanoramas");
  user.Click("OpenLounge");
  EXPECT_TRUE(user.Sees("Lounge")) << "The title stands before the set's settings arrive";
  const Ref<App360LoaderWithSphere> loader = app.Find<App360LoaderWithSphere>("Spheres");
  // WaitForPanorama can't serve here, since it watches the loader called "Panoramas". This is the
  // same condition on the sphere loader.
  user.WaitUntil([&] { return !loader->IsLoading() && loader->BackView()->Alpha() == 1; });
  app.Step(2);
  EXPECT_TRUE(user.Sees("Lounge"));
  EXPECT_FALSE(app.Find("SphereWait")->IsActiveSelf()) << "The indicator is gone";
  // The front and back views change places after each set, so the globe is looked up through the
  // name of whichever view is at the back now. A fixed name could lead to the view that isn't
  // shown.
  const Ref<Material> material =
      app.Find("Spheres")->FindChild(loader->BackView()->Name() + "/Globe")->Get<MeshRenderer>()->OwnMaterial();
  EXPECT_TRUE(material->MainTexture());
  EXPECT_TRUE(material->GetTexture("_MaskScreenUV"));
  EXPECT_TRUE(material->GetTexture("_Screen01")) << "The customer's picture on the wall screen";
  // The tint is written as the bytes 3E, 7C and 87, which are 62, 124 and 135 of 255, or about
  // 0.243, 0.486 and 0.529. The tolerance of 0.01 is about two and a half steps of 255.
  EXPECT_TRUE(Looks(material->GetColor("_ColorTint01"), Color(0x3E / 255.0f, 0x7C / 255.0f, 0x87 / 255.0f), 0.01f));
  user.Screenshot("media_panorama_lounge");

  // Opened again, the whole set comes from the cache, and the indicator still goes.
  user.Click("SphereTitle/Close");
  user.Click("ToPanoramas");
  user.Click("OpenLounge");
  user.WaitUntil([&] { return !loader->IsLoading() && loader->BackView()->Alpha() == 1; });
  EXPECT_FALSE(app.Find("SphereWait")->IsActiveSelf());
  // Escape leaves it too, as on any desktop.
  user.Press(Key::Escape);
  app.Step(2);
  EXPECT_TRUE(app.Find("Camera")->IsActiveSelf());
  EXPECT_FALSE(app.Find("Spheres")->IsActiveInHierarchy());
}

// The title and the minimap's floor stand from the frame in which a view opens, whichever way it is opened, in the
// person's language and not those of the view shown before: the set's own settings, which give them too, arrive a
// moment later. The minimap itself waits for its picture, so the floor is checked whenever it shows, and so is the
// picture, which must never be that of another view.
TEST_F(MediaJourney, EveryWayIntoAPanoramaNamesItFromItsFirstFrame) {
  const Ref<Galerie360ListGenerator> views = app.Find<Galerie360ListGenerator>("Views/Items");
  // Works for both kinds of view, since the title card of each has a Close child. The two frames
  // let the site return before the next click.
  const auto close = [&](const char* card) {
    user.Click(std::string(card) + "/Close");
    app.Step(2);
  };
  // One way of opening a view: how ends the failure messages, open performs the clicks, the next
  // three name the objects to watch, and the last two are the title expected in each language.
  struct Way {
    const char* how;
    std::function<void()> open;
    const char* loader;
    const char* card;
    const char* map;
    const char* english;
    const char* french;
  };
  // The order matters, since each way starts where the one before ended. The link needs the garden
  // open from the first way, the next three begin by closing the view still shown, and the sphere
  // is closed after the loop, so that the second language starts from the site again.
  const Way ways[] = {
      {"from the chooser",
       [&] {
         user.Click("ToPanoramas");
         user.Click("OpenGarden");
       },
       "Panoramas", "PanoramaTitle", "PanoramaMap", "Garden", "Jardin"},
      {"through the garden's link", [&] { user.Click("GoLink"); }, "Panoramas", "PanoramaTitle", "PanoramaMap", "Lobby",
       "Accueil"},
      {"from the chooser after another view",
       [&] {
         close("PanoramaTitle");
         user.Click("ToPanoramas");
         user.Click("OpenGarden");
       },
       "Panoramas", "PanoramaTitle", "PanoramaMap", "Garden", "Jardin"},
      {"from the galleries",
       [&] {
         close("PanoramaTitle");
         user.Click("ToGalleries");
         // The list fills over several frames, so its second item may be taken only once both are
         // there.
         user.WaitUntil([&] { return views->IsInit() && views->Items().size() == 2; });
         user.Click(views->Items()[1]);
       },
       "Panoramas", "PanoramaTitle", "PanoramaMap", "Lobby", "Accueil"},
      {"on a sphere",
       [&] {
         close("PanoramaTitle");
         user.Click("ToPanoramas");
         user.Click("OpenLounge");
       },
       "Spheres", "SphereTitle", "SphereMap", "Lounge", "Salon"},
  };
  for (const char* language : {"en", "fr"}) {
    ASSERT_TRUE(Localization().SetCurrentLanguage(language));
    // Compared as a string_view because == on two char pointers would compare addresses and not
    // letters.
    const bool english = std::string_view(language) == "en";
    // Every view of the Pavilion stands on its ground floor.
    const std::string floor = english ? "Ground floor" : "Rez-de-chaussée";
    for (const Way& way : ways) {
      const std::string title = english ? way.english : way.french;
      // Asked for by the type under which both "Panoramas" and "Spheres" are found, so one loop
      // can watch either kind.
      const Ref<PanoramaLoader> loader = app.Find<PanoramaLoader>(way.loader);
      const Ref<LabelBase> name = app.Find<LabelBase>(std::string(way.card) + "/Name");
      const Ref<LabelBase> legend = app.Find<LabelBase>(std::string(way.map) + "/Legend/Layer");
      const Ref<Image> map = app.Find<Image>(std::string(way.map) + "/Picture");
      // The labels and the map are looked up before this, so that nothing lies between opening the
      // view and the first check.
      way.open();
      // Comparing addresses picks out the first way, which gives one opening picture for each
      // language.
      if (&way == &ways[0]) user.Screenshot(fmt::format("media_panorama_opening_{}", language));
      // The counters take in all wrong frames, while the texts keep only the first wrong one, as
      // the earliest frame says most about the cause.
      int frames = 0, misnamed = 0, misplaced = 0;
      std::string shown, floorShown;
      std::vector<std::pair<int, Ref<Sprite>>> maps;  // Each picture that the minimap showed, from its first frame.
      // Checks come before the step, so frame 0 is the state that the click itself left behind.
      // The frame in which loading ends is not checked in here but by the expectations after the
      // loop.
      do {
        // Both halves are needed: the same words could be seen on some other label, and the card's
        // own label could hold the right text while it is hidden.
        if (!user.Sees(title) || name->Text() != title) {
          if (misnamed++ == 0) shown = fmt::format("\"{}\" in frame {}", name->Text(), frames);
        }
        if (legend->Owner().IsActiveInHierarchy() && (!user.Sees(floor) || legend->Text() != floor)) {
          if (misplaced++ == 0) floorShown = fmt::format("\"{}\" in frame {}", legend->Text(), frames);
        }
        // Records a picture only when it differs from the last one recorded. A missing picture on
        // a visible map is recorded too, and fails below.
        if (map->Owner().IsActiveInHierarchy() && (maps.empty() || maps.back().second != map->GetSprite()))
          maps.emplace_back(frames, map->GetSprite());
        app.Step();
        ++frames;
      } while (loader->IsLoading() || loader->BackView()->Alpha() < 1);
      EXPECT_EQ(misnamed, 0) << title << " opened " << way.how << " read " << shown << " of " << frames;
      EXPECT_EQ(misplaced, 0) << "The floor of " << title << " opened " << way.how << " read " << floorShown << " of "
                              << frames;
      EXPECT_TRUE(legend->Owner().IsActiveInHierarchy() && legend->Text() == floor) << title << " " << way.how;
      ASSERT_TRUE(map->Owner().IsActiveInHierarchy() && map->GetSprite()) << title << " " << way.how;
      // The picture shown once loading is over is the standard for the earlier ones. Pixels are
      // compared and not sprites, so two sprites of one image count as equal. If the map showed
      // the lobby's picture in frame 0 and the garden's from frame 6, the entry for frame 0 would
      // fail.
      const Bitmap own = map->GetSprite()->texture->ReadPixels();
      for (const auto& [frame, picture] : maps) {
        EXPECT_TRUE(picture && picture->texture.Get() && picture->texture->ReadPixels() == own)
            << "The minimap of " << title << " opened " << way.how << " showed another view in frame " << frame;
      }
    }
    close("SphereTitle");
  }
}

// A language chosen while the galleries or a view are open rewords them in the same frame: the lists of views, the
// galleries of files, which take the folders of that language in the items where the person left them, the view's
// title, its floor, its variants and its points; and the lists read in it when they open again.
TEST_F(MediaJourney, AnotherLanguageRewordsTheGalleriesAndTheOpenViewAtOnce) {
  // Gives the titles in the order of the items, so ElementsAre checks the order along with the
  // words.
  const auto captions = [&](const char* list) {
    std::vector<std::string> texts;
    for (const Ref<SceneObject>& item : app.Find<Galerie360ListGenerator>(list)->Items())
      texts.push_back(item->Get<Galerie360ListItem>()->title->Text());
    return texts;
  };
  const auto gallery = [&](const char* section) { return app.Find<GalerieGenerator>(std::string(section) + "/Items"); };
  const auto files = [&](const char* section) {
    std::vector<std::string> texts;
    for (const Ref<SceneObject>& item : gallery(section)->Items())
      texts.push_back(item->GetInChildren<RichLabel>()->Text());
    return texts;
  };
  // IsInit comes first because all_of is true for an empty range: a gallery that has not been
  // built yet would otherwise count as loaded.
  const auto loaded = [&](const char* section) {
    return gallery(section)->IsInit() &&
           std::ranges::all_of(gallery(section)->Items(),
                               [](const Ref<SceneObject>& item) { return item->Get<AGalerieItem>()->IsLoaded(); });
  };
  const auto allLoaded = [&] { return loaded("Pictures") && loaded("Films") && loaded("Documents"); };
  user.Click("ToGalleries");
  user.WaitUntil([&] {
    return app.Find<Galerie360ListGenerator>("Views/Items")->IsInit() &&
           app.Find<Galerie360ListGenerator>("PickedViews/Items")->IsInit() && allLoaded();
  });
  EXPECT_THAT(captions("Views/Items"), testing::ElementsAre("Garden", "Lobby"));
  EXPECT_THAT(files("Films"), testing::ElementsAre("Pavilion tour"));
  EXPECT_THAT(files("Documents"), testing::ElementsAre("Brochure", "Floor plans"));
  // Down to the documents, where the person stays while the language changes.
  user.Wheel("GalleryList", -6);
  app.StepSeconds(1);
  // The position is 1 at the top, so anything below 0.99 shows that the wheel really moved the
  // list. Without that, staying in place would prove nothing.
  EXPECT_LT(app.Find<ScrollView>("GalleryList")->VerticalNormalizedPosition(), 0.99f);
  // The item, its texture and its place on the screen are kept from before the change, to show
  // afterwards that the item and its place are the same and only the texture is new.
  const Ref<SceneObject> plans = gallery("Documents")->Items()[1];
  const Ref<RawImage> sheet = plans->GetInChildren<RawImage>();
  const Ref<Texture> englishSheet = sheet->MainTexture();
  const Rect place = ScreenBoxOf(*plans).value();
  const std::vector<Ref<SceneObject>> pictures = gallery("Pictures")->Items();
  ASSERT_TRUE(Localization().SetCurrentLanguage("fr"));
  // No frame is stepped between the change of language and these checks, so the words must be
  // right by the time SetCurrentLanguage returns.
  EXPECT_THAT(captions("Views/Items"), testing::ElementsAre("Jardin", "Accueil"));
  // The hand-picked list keeps an order of its own, with the lobby first, while the list above
  // begins with the garden.
  EXPECT_THAT(captions("PickedViews/Items"), testing::ElementsAre("Accueil", "Jardin"));
  EXPECT_THAT(files("Pictures"), testing::ElementsAre("À la tombée de la nuit", "Depuis le jardin", "La bibliothèque",
                                                      "Le salon", "Le toit-terrasse", "Vue d’en haut"));
  EXPECT_THAT(files("Films"), testing::ElementsAre("Visite du Pavillon"));
  EXPECT_THAT(files("Documents"), testing::ElementsAre("Brochure", "Plans des étages"));
  EXPECT_EQ(gallery("Pictures")->Items(), pictures) << "The same items, in their places";
  EXPECT_EQ(sheet->GetColor().a, 1) << "The English sheet shows until the French one is read";
  app.Step();
  EXPECT_TRUE(user.Sees("Jardin") && !user.Sees("Garden"));
  user.WaitUntil(allLoaded);
  app.StepSeconds(0.5);
  EXPECT_EQ(gallery("Documents")->Items()[1], plans);
  // Compared exactly, so reloading the files must not shift the scrolled list at all.
  EXPECT_EQ(ScreenBoxOf(*plans).value(), place) << "The gallery is where the person left it";
  EXPECT_TRUE(user.Sees("Plans des étages") && !user.Sees("Floor plans"));
  EXPECT_TRUE(sheet->MainTexture() && sheet->MainTexture() != englishSheet) << "The French sheet";
  EXPECT_EQ(sheet->GetColor().a, 1);
  user.Screenshot("media_galleries_french");

  user.Click(app.Find<Galerie360ListGenerator>("Views/Items")->Items()[1]);
  WaitForPanorama();
  EXPECT_TRUE(user.Sees("Accueil") && user.Sees("Rez-de-chaussée") && user.Sees("Nuit"));
  const Ref<LabelBase> name = app.Find<LabelBase>("PanoramaTitle/Name");
  const Ref<LabelBase> floor = app.Find<LabelBase>("PanoramaMap/Legend/Layer");
  ASSERT_TRUE(Localization().SetCurrentLanguage("en"));
  // Again without a step: the labels must hold the English words at once. The frame that follows
  // is for what the person sees on the screen.
  EXPECT_EQ(name->Text(), "Lobby");
  EXPECT_EQ(floor->Text(), "Ground floor");
  app.Step();
  for (const char* text : {"Lobby", "Ground floor", "Night", "Upper floor + 3.35 m"})
    EXPECT_TRUE(user.Sees(text)) << text;
  for (const char* text : {"Accueil", "Rez-de-chaussée", "Nuit"}) EXPECT_FALSE(user.Sees(text)) << text;
  user.Screenshot("media_panorama_lobby_english_again");

  user.Click("PanoramaTitle/Close");
  user.Click("ToGalleries");
  app.Step(2);
  EXPECT_THAT(captions("Views/Items"), testing::ElementsAre("Garden", "Lobby"));
  EXPECT_TRUE(user.Sees("Garden") && !user.Sees("Jardin"));
  // Files are read anew when the language has changed, so their captions are checked only once the
  // three galleries have finished loading.
  user.WaitUntil(allLoaded);
  EXPECT_THAT(files("Documents"), testing::ElementsAre("Brochure", "Floor plans"));
}

TEST_F(MediaJourney, TheFilmPlaysScrubsAndEndsAndTheSiteComesBack) {
  const Ref<VideoPlayer> player = app.Find<VideoPlayer>("FilmPanel");
  user.Click("ToFilm");
  // Right after the click it doesn't matter which of the two has changed, only that the button and
  // the film are not both up. Once the film runs, the button must be gone.
  EXPECT_FALSE(app.Find("FilmButton")->IsActiveSelf() && app.Find("FilmDisplay")->IsActiveSelf());
  user.WaitUntil([&] { return player->IsPlaying() && player->Time() > 0.5; });
  EXPECT_FALSE(app.Find("FilmButton")->IsActiveSelf()) << "The corner buttons give way to the film";
  EXPECT_TRUE(user.Sees("00:08")) << "The film's length";
  user.Screenshot("media_film");

  // Scrubbing to the middle pauses the film there and resumes it on release.
  const Ref<Slider> slider = app.Find<Slider>("FilmSlider");
  // The film lasts about 8 s, so 0.4 of the slider's width is roughly 3.2 s. Starting past 0.5 s,
  // the film should resume after 3.0 s.
  user.Drag("FilmSlider/Track/Handle", Vec2(app.Find<Rectangle>("FilmSlider")->Size().x * 0.4f, 0));
  // Waits for both, as the film may count as playing again while the seek is still under way, and
  // its time would then not be settled.
  user.WaitUntil(
      [&] { return player->IsPlaying() && !app.Find<VeltoraVideoPlayerUiController>("FilmBar")->IsSeeking(); });
  EXPECT_GT(player->Time(), 3.0);

  // Played to its end, the panel fades away and the site is back.
  user.WaitUntil([&] { return !app.Find("FilmPanel")->IsActiveSelf(); });
  EXPECT_TRUE(app.Find("FilmButton")->IsActiveSelf());
  EXPECT_TRUE(player->url.empty()) << "The clip is let go";

  // The platform's full-screen player takes the same film.
  app.Find<VeltoraVideoPlayer>("FilmPanel")->ShowFromStreamingAssetsWithMobilePlayer("films/full/Pavilion_tour.mp4");
  // Fatal, because the wait below would be over at once if no film had started, and the test would
  // pass without one.
  ASSERT_TRUE(FullScreenMovie::Current());
  user.Screenshot("media_film_full_screen");
  // Nothing is pressed here: the player has to leave by itself when the film ends.
  user.WaitUntil([&] { return !FullScreenMovie::Current(); });
}

TEST_F(MediaJourney, TheTimelineJumpsToItsSecondPhaseAndPlaysToTheEnd) {
  EXPECT_FALSE(app.Find("Extension")->IsActiveInHierarchy());
  user.Click("PhasesButton");
  user.Click("PhaseExtension");
  app.Step(2);
  EXPECT_TRUE(app.Find("Extension")->IsActiveInHierarchy()) << "The studio stands from the second phase on";
  EXPECT_FALSE(app.Find("SolarPanels")->IsActiveInHierarchy());
  // The two phases exclude each other: choosing one must also switch the other's toggle off, not
  // only move the timeline.
  EXPECT_TRUE(app.Find<Toggle>("PhaseExtension")->IsOn());
  EXPECT_FALSE(app.Find<Toggle>("PhaseToday")->IsOn());
  EXPECT_TRUE(user.Sees("00:06"));
  user.Click("PhasePlay");
  app.StepSeconds(3);
  EXPECT_TRUE(app.Find("SolarPanels")->IsActiveInHierarchy());
  user.Screenshot("media_timeline");
  app.StepSeconds(4);  // past the end, where it holds
  EXPECT_TRUE(app.Find("SolarPanels")->IsActiveInHierarchy());
  // Holding at the end leaves the play toggle on, so this first click only switches it off. The
  // second one plays again, and the studio, which belongs to a later phase, must vanish.
  user.Click("PhasePlay");
  EXPECT_FALSE(app.Find<Toggle>("PhasePlay")->IsOn());
  user.Click("PhasePlay");
  app.Step(2);
  EXPECT_FALSE(app.Find("Extension")->IsActiveInHierarchy()) << "Played again from its end, it starts over";
  EXPECT_TRUE(app.Find<Toggle>("PhasePlay")->IsOn());
  user.Click("PhaseToday");
  app.Step(2);
  EXPECT_FALSE(app.Find("Extension")->IsActiveInHierarchy());
}

TEST_F(MediaJourney, TheGalleriesShowEveryKindAndOpenAView) {
  user.Click("ToGalleries");
  // The exact count matters besides the loading: a gallery that found too few files would
  // otherwise pass as complete.
  const auto loaded = [&](const char* section, std::size_t count) {
    const Ref<GalerieGenerator> gallery = app.Find<GalerieGenerator>(std::string(section) + "/Items");
    return gallery->IsInit() && gallery->Items().size() == count &&
           std::ranges::all_of(gallery->Items(),
                               [](const Ref<SceneObject>& item) { return item->Get<AGalerieItem>()->IsLoaded(); });
  };
  const Ref<Galerie360ListGenerator> views = app.Find<Galerie360ListGenerator>("Views/Items");
  user.WaitUntil([&] {
    return views->IsInit() && views->Items().size() == 2 && loaded("Pictures", 6) && loaded("Films", 1) &&
           loaded("Documents", 2);
  });
  app.StepSeconds(0.5);
  EXPECT_TRUE(user.Sees("The roof terrace")) << "Captions come from the file names";
  EXPECT_TRUE(user.Sees("Pavilion tour"));
  user.Screenshot("media_galleries");
  {
    // A thumbnail's picture keeps to its rounded corners: the dark one at nightfall leaves them the dialog's white.
    const Ref<SceneObject> first = app.Find<GalerieGenerator>("Pictures/Items")->Items().front();
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
    const Rect tile = ScreenBoxOf(*first).value();
    // One screenshot serves the three samples, so they show the same moment.
    const Bitmap shown = Screenshot();
    // Sampled one pixel inside the item's box, where a square picture would show its own dark
    // colour. Max().y is the upper edge in these coordinates.
    EXPECT_TRUE(Looks(ColorAt(shown, {tile.x + 1, tile.Max().y - 1}), kWhite)) << "upper left corner";
    EXPECT_TRUE(Looks(ColorAt(shown, {tile.Max().x - 1, tile.Max().y - 1}), kWhite)) << "upper right corner";
    EXPECT_LT(Brightness(ColorAt(shown, tile.Center() + Vec2(0, 20))), 0.5f) << "the picture itself is shown";
  }

  // A picture opens the picture viewer at that picture.
  user.Click("Item_3_The_library.jpg");
  user.WaitUntil([&] { return app.Find("PictureViewer/Viewer")->IsActiveInHierarchy(); });
  app.StepSeconds(1);
  EXPECT_TRUE(user.Sees("The library")) << "The viewer opens at the clicked picture";
  // Escape must close the viewer alone, since the next click needs the galleries still open
  // beneath it.
  user.Press(Key::Escape);
  app.Step(2);

  // A view closes the galleries and opens the panorama.
  user.Click(views->Items()[1]);
  WaitForPanorama();
  EXPECT_EQ(Loader()->Current360(), "360/Lobby");
  EXPECT_FALSE(app.Find("GalleryPanel")->IsActiveSelf());
}

TEST_F(MediaJourney, TheTimelineIsScrubbedAndFilmedThroughTheEncoder) {
  // The recorder takes its encoder from a folder beside the data folder, so the test links the
  // installed ffmpeg into that place and takes the link away at the end.
  const std::optional<Path> ffmpeg = FindProgram("ffmpeg");
  ASSERT_TRUE(ffmpeg) << "The encoder is part of the build's packages";
  const Path encoder = DataFolder().parent_path() / "VideoCaptureFfmpeg/MacOS/ffmpeg";
  CreateFolder(encoder.parent_path());
  // A link left by an interrupted run would make create_symlink fail. Removing it deletes the link
  // and not the program that it points to, and does nothing if there is none.
  std::filesystem::remove(encoder);
  std::filesystem::create_symlink(*ffmpeg, encoder);  // NOLINT(bugprone-unchecked-optional-access): asserted above

  user.Click("PhasesButton");
  user.Drag("PhaseSlider/Track/Handle", Vec2(app.Find<Rectangle>("PhaseSlider")->Size().x * 0.5f, 0));
  const Ref<TimelineDirector> timeline = app.Find<TimelineDirector>("PhaseTimeline");
  EXPECT_GT(timeline->Time(), 5) << "Scrubbed past the middle";
  EXPECT_FALSE(timeline->IsPlaying()) << "A paused timeline stays paused after a scrub";
  EXPECT_TRUE(app.Find("Extension")->IsActiveInHierarchy()) << "The scene shows the instant scrubbed to";
  user.Click("PhaseRecord");
  const Ref<VideoScreenCaptureFfmpeg> recorder = app.Find<VideoScreenCaptureFfmpeg>("PhaseRecorder");
  ASSERT_TRUE(recorder->IsActiveAndEnabled());
  user.Click("PhasePlay");
  for (int i = 0; i < 30; ++i) app.Step();
  user.Click("PhaseRecord");
  // Read after recording has stopped, so the number is final and can be compared with the file. It
  // may exceed the 30 steps, since frames can also pass during the clicks.
  const std::int64_t frames = recorder->FrameCount();
  EXPECT_GE(frames, 30);
  EXPECT_EQ(Clock().captureRate, 0) << "Time runs freely again";

  // The encoder finishes the file once its input has closed.
  const Path film = recorder->OutputFile();
  // With -count_frames ffprobe decodes the stream and counts what it finds instead of trusting the
  // header, and p=0 leaves out the section name. A film of 31 frames at 1280 by 720 gives
  // "1280,720,31".
  Process probe({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                 "stream=width,height,nb_read_frames", "-of", "csv=p=0", film.string()},
                {.pipeOutput = true});
  std::optional<int> exit;
  // The app keeps stepping while the probe runs, and the wait ends when Poll first returns an exit
  // code.
  ASSERT_TRUE(app.StepUntil([&] { return (exit = probe.Poll()).has_value(); }));
  const Int2 size = Slot<Screen>().Size();
  EXPECT_EQ(Trim(probe.Output()), fmt::format("{},{},{}", size.x, size.y, frames));
  std::filesystem::remove(encoder);
}

TEST_F(MediaJourney, ThePanoramaZoomsUnderTheWheelWhicheverViewOpenedIt) {
  for (const char* from : {"ToWalk", "ToLobby", "ToCamera"}) {
    // The first view has its button on the site itself, while the other two are reached by opening
    // the views menu first. The std::string makes this a comparison of text and not of pointers.
    if (std::string(from) != "ToWalk") user.Click("ViewsButton");
    user.Click(from);
    app.StepSeconds(2);
    user.Click("ToPanoramas");
    user.Click("OpenLobby");
    WaitForPanorama();
    // Read anew in each round, so that the zoom is judged against the view just opened and not
    // against an earlier one.
    const float wide = app.Find<Camera>("PanoramaCamera")->fieldOfView;
    user.Wheel(Vec2(640, 300), 3);
    EXPECT_LT(app.Find<Camera>("PanoramaCamera")->fieldOfView, wide - 9) << "opened after " << from;
    user.Click("PanoramaTitle/Close");
    app.StepSeconds(2);
  }
}

TEST_F(MediaJourney, FitsAPortraitScreenInFrench) {
  ASSERT_TRUE(Localization().SetCurrentLanguage("fr"));
  // Set before anything is opened, so the panels are laid out for the narrow screen from the start
  // and not adapted afterwards.
  Slot<Screen>().SetSize({800, 1280});
  app.Step(2);
  user.Click("PhasesButton");
  EXPECT_TRUE(user.Sees("Phases du chantier"));
  user.Screenshot("media_portrait_site");
  user.Click("ToPanoramas");
  EXPECT_TRUE(user.Sees("Vues à 360°"));
  user.Screenshot("media_portrait_chooser");
  user.Click("OpenLobby");
  WaitForPanorama();
  EXPECT_TRUE(user.Sees("Accueil")) << "The set's own title, in French";
  EXPECT_TRUE(user.Sees("Nuit"));
  EXPECT_TRUE(user.Sees("Rez-de-chaussée"));
  user.Screenshot("media_portrait_lobby");
  // The lobby's information point reads in French, with a decimal comma, and lies wholly on the screen.
  const std::vector<Ref<Label>> labels = FindAll<Label>();
  // Searches by the text of each label through the projection. The assertion after it must stay
  // fatal, since the result is dereferenced next.
  const auto info = std::ranges::find(labels, "Étage + 3,35 m", [](const Ref<Label>& label) { return label->Text(); });
  ASSERT_NE(info, labels.end());
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
  const Rect face = ScreenBoxOf(*(*info)->Owner().Parent()).value();
  // A box equals its intersection with the screen only if no part of it sticks out: one that began
  // at x = -5 would be cut off at 0 and differ.
  EXPECT_EQ(face.Intersection(Rect::FromCorners({}, {800, 1280})), face) << face.x << "+" << face.width;
  user.Click("PanoramaTitle/Close");
  user.Click("ToPanoramas");
  user.Click("OpenLounge");
  // Checked without waiting for the sphere, which is closed again right afterwards.
  EXPECT_TRUE(user.Sees("Salon")) << "The lounge's title stands at once, in French";
  user.Click("SphereTitle/Close");
  user.Click("ToFilm");
  user.WaitUntil([&] { return app.Find<VideoPlayer>("FilmPanel")->IsPlaying(); });
  app.Step(10);
  user.Screenshot("media_portrait_film");
}

TEST_F(MediaJourney, TheHandPickedViewsShowTheirLegendsAndOpenTheirPanorama) {
  ASSERT_TRUE(Localization().SetCurrentLanguage("fr"));
  user.Click("ToGalleries");
  const Ref<Galerie360ListGenerator> list = app.Find<Galerie360ListGenerator>("PickedViews/Items");
  user.WaitUntil([&] { return list->IsInit(); });
  app.StepSeconds(0.5);
  ASSERT_EQ(list->Items().size(), 2);
  EXPECT_EQ(list->Items()[0]->name, "Item 0");
  // With the pointer on the second item both legends must still be readable, the hovered one and
  // the other.
  user.Hover(list->Items()[1]);
  app.StepSeconds(0.5);
  // Legends from the list, in the person's language, as the panoramas that they open name themselves.
  EXPECT_TRUE(user.Sees("Accueil") && user.Sees("Jardin"));
  EXPECT_FALSE(user.Sees("Garden"));
  user.Screenshot("media_view_list");

  user.Click(list->Items()[1]);
  WaitForPanorama();
  // The second item here is the garden, whereas in the list of all views it is the lobby, so this
  // also shows that the item opens its own panorama and not the one at the same place in the other
  // list.
  EXPECT_EQ(Loader()->Current360(), "360/Garden");
  EXPECT_FALSE(app.Find("GalleryPanel")->IsActiveSelf());
}

}  // namespace
}  // namespace veltora
