#include <gmock/gmock.h>

#include "engine/render/screen/window.h"
#include "engine/ui/canvas/canvas.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/events/pointer_dispatch.h"
#include "engine/ui/events/reach.h"
#include "journeys/catalogue_journey.h"
#include "journeys/product_walk.h"
#include "support/pixels.h"
#include "support/screen_shapes.h"

namespace veltora {
namespace {

/// Laptops and desktops: the commonest laptop, the smallest window kept, two wide monitors and a large one, at the
/// normal and the largest interface size.
constexpr ScreenShape kDesktops[] = {{{1366, 768}, 1},     {{800, 600}, 1.2f}, {{2560, 1080}, 1},
                                     {{3440, 1440}, 1.2f}, {{3840, 2160}, 1},  {{3840, 2160}, 1.2f}};

std::string ShotName(const std::string& what, const char* language, const ScreenShape& shape) {
  return fmt::format("desk_{}_{}x{}_{}_{}", what, shape.size.x, shape.size.y, language,
                     shape.interfaceSize == 1 ? "normal" : "large");
}

/// The installation on a desktop's screen.
class DesktopScreens : public CatalogueJourney {
 protected:
  /// The screen as it is now, on each screen in each language: every control that can be used is on it.
  void Look(const std::string& what) {
    InEachLanguageAndShape(
        kDesktops, [&] { app.StepSeconds(0.5); },
        [&](const char* language, const ScreenShape& shape) {
          EXPECT_THAT(ControlsOffTheScreen(), testing::IsEmpty())
              << what << " at " << shape.size.x << "x" << shape.size.y << " " << language << " " << shape.interfaceSize;
          user.Screenshot(ShotName(what, language, shape));
        });
    Localization().SetCurrentLanguage("en");
    TakeShape({{1280, 720}, 1});
    app.StepSeconds(0.5);
  }
};

TEST_F(DesktopScreens, OnADenseDisplayThePointerLandsOnWhatTheWindowShowsUnderItAndTheInterfaceKeepsItsSize) {
  StartApplication();
  SignIn();
  Click("Close");
  TakeShape({{1280, 800}, 1});
  app.StepSeconds(0.5);
  const float plain = app.Find<Canvas>("Screen")->ScaleFactor();
  // The window is 1280 x 800 points and draws 2560 x 1600 pixels.
  const WindowScale window{{1280, 800}, {2560, 1600}};
  TakeShape({window.pixels, 1});
  app.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(app.Find<Canvas>("Screen")->ScaleFactor(), 2 * plain);
  const Bitmap shot = Screenshot();
  EXPECT_EQ(Int2(shot.Width(), shot.Height()), window.pixels);
  for (const Ref<SceneObject>& control : {app.Find("Settings"), app.Find("Downloads"), app.Find("SignOut"),
                                          app.Find("Items/View/Rows")->Children().back()}) {
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
    const Vec2 point = glm::floor(window.ToWindow(ScreenBoxOf(*control)->Center()));
    PointerHit hit;
    ASSERT_TRUE(HitInterface(window.ToScreen(point), hit)) << control->name;
    EXPECT_TRUE(hit.target->IsWithin(*control)) << control->name << " is not under its place in the window";
  }
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
  const Vec2 settings = glm::floor(window.ToWindow(ScreenBoxOf(*app.Find("Settings"))->Center()));
  user.Click(window.ToScreen(settings));
  app.StepSeconds(0.5);
  EXPECT_TRUE(Shows("SettingsDialog"));
}

TEST_F(DesktopScreens, TheCataloguesScreensKeepTheirControlsOnEveryDesktopScreen) {
  StartApplication();
  user.WaitUntil([&] { return user.CanReach("Password"); });
  Look("signin");
  user.Fill("Login", "demo");
  user.Fill("Password", "veltora");
  Click("Sign in");
  Look("welcome");
  Click("Close");
  Look("root");
  Click("Machines");
  Look("machines");
  Click("Drives");
  Look("drives");
  Click("Drive unit");
  Look("product_dialog");
  user.Press(Key::Escape);
  app.StepSeconds(0.5);
  Click("Settings");
  Look("settings");
  user.Press(Key::Escape);
  app.StepSeconds(0.5);
  Click("Downloads");
  Look("downloads");
}

TEST_F(DesktopScreens, TheCataloguesCardsShowTheirWholePictureHoweverWideTheyStand) {
  StartApplication();
  SignIn();
  Click("Close");
  // The cards stand at their narrowest on the commonest desktop at the large size and on an ultra-wide screen, and
  // wider on the others.
  constexpr ScreenShape kShapes[] = {
      {{1920, 1080}, 1}, {{1920, 1080}, 1.2f}, {{2560, 1080}, 1}, {{1920, 1200}, 1}, {{800, 600}, 1.2f}};
  for (const ScreenShape& shape : kShapes) {
    TakeShape(shape);
    app.StepSeconds(0.5);
    const auto cards = app.Find("Items/View/Rows")->Children();
    ASSERT_EQ(cards.size(), 3u);
    for (const Ref<SceneObject>& card : cards) {
      // NOLINTBEGIN(bugprone-unchecked-optional-access): throws if none
      const Rect frame = ScreenBoxOf(*card->FindChild("Frame")).value();
      const Rect picture = ScreenBoxOf(*card->FindChild("Frame/Picture")).value();
      // NOLINTEND(bugprone-unchecked-optional-access)
      EXPECT_NEAR(picture.width, frame.width, 1.5f)
          << shape.size.x << "x" << shape.size.y << " " << shape.interfaceSize;
      EXPECT_NEAR(picture.height, frame.height, 1.5f)
          << shape.size.x << "x" << shape.size.y << " " << shape.interfaceSize;
    }
  }
}

TEST_F(DesktopScreens, ThePathBeginsAtOnePlaceAtEveryLevelAndItsNamesStandApartByTheSeparatorAlone) {
  StartApplication();
  SignIn();
  Click("Close");
  TakeShape({{1920, 1080}, 1});
  Click("Machines");
  // NOLINTBEGIN(bugprone-unchecked-optional-access): throws if none
  const float first = ScreenBoxOf(*app.Find("Level")).value().x;
  Click("Drives");
  const Rect ancestors = ScreenBoxOf(*app.Find("Ancestors")).value();
  const Rect level = ScreenBoxOf(*app.Find("Level")).value();
  // NOLINTEND(bugprone-unchecked-optional-access)
  EXPECT_NEAR(ancestors.x, first, 0.5f);
  EXPECT_NEAR(level.x, ancestors.Max().x, 0.5f);
  TakeShape({{1280, 720}, 1});
}

}  // namespace
}  // namespace veltora

namespace veltora {
namespace {

/// A product of the sample on a desktop's screen, its tools' cards opened one at a time.
class DesktopProducts : public ProductWalk {
 protected:
  void Walk(const std::string& what, const std::vector<Over>& screens) {
    ProductWalk::Walk(what, kDesktops, screens, veltora::ShotName,
                      [](const ScreenShape& shape) { return shape.size == Int2(3440, 1440); });
  }
};

TEST_F(DesktopProducts, TheDriveUnitItsCardsAndTheQuoteFormKeepTheirControlsOnEveryDesktopScreen) {
  Open("drive_unit");
  for (const char* choice : {"Large motor", "StepNext", "Flange mount", "StepNext", "Hollow shaft", "StepNext",
                             "Signal green", "StepNext", "No option", "StepNext", "Add to basket"}) {
    user.Click(choice);
  }
  Walk("drive_unit", {Toggled("layers", "LayersButton"),
                      Toggled("looks", "LooksButton"),
                      Toggled("materials", "MaterialsButton"),
                      Toggled("basket", "BasketButton"),
                      {"quote",
                       [&] {
                         user.Click("BasketButton");
                         app.StepSeconds(0.5);
                         user.Click("QuoteButton");
                       },
                       [&] {
                         // The first Escape leaves the field that is being filled in.
                         user.Press(Key::Escape);
                         user.Press(Key::Escape);
                         app.StepSeconds(0.5);
                         user.Click("BasketButton");
                       }}});
}

TEST_F(DesktopProducts, TheDriveUnitKeepsRoomForItsViewBesideTheBasketAtEitherInterfaceSizeOnALaptop) {
  Open("drive_unit");
  for (const char* choice : {"Large motor", "StepNext", "Flange mount", "StepNext", "Hollow shaft", "StepNext",
                             "Signal green", "StepNext", "No option", "StepNext", "Add to basket", "BasketButton"}) {
    user.Click(choice);
  }
  for (const ScreenShape& shape : {ScreenShape{{1280, 720}, 1}, ScreenShape{{1280, 720}, 1.2f},
                                   ScreenShape{{1366, 768}, 1}, ScreenShape{{1366, 768}, 1.2f}}) {
    TakeShape(shape);
    app.StepSeconds(1);
    ASSERT_TRUE(app.Find("BasketCard")->IsActiveInHierarchy());
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
    const Rect framed = ScreenBoxOf(*app.Find("LabelArea")).value();
    // The unit is framed between the card and the configurator, in nearly a quarter of the screen's width or more.
    EXPECT_GE(framed.width, 0.24f * static_cast<float>(shape.size.x)) << Where("en", shape);
    EXPECT_THAT(ControlsOffTheScreen(), testing::IsEmpty()) << Where("en", shape);
  }
  user.Screenshot("desk_drive_unit_basket_room_1366x768_large");
  TakeShape({{1280, 720}, 1});
}

TEST_F(DesktopProducts, TheStepByStepDriveUnitKeepsItsControlsOnEveryDesktopScreen) {
  Open("drive_unit", "drive_unit_steps");
  Walk("drive_unit_steps", {});
}

TEST_F(DesktopProducts, ThePavilionItsCardsMapsAndFilmKeepTheirControlsOnEveryDesktopScreen) {
  Open("pavilion");
  Walk("pavilion", {Toggled("views", "ViewsButton"),
                    Toggled("levels", "LevelsButton"),
                    Toggled("sun", "SunButton"),
                    Toggled("phases", "PhasesButton"),
                    Escaped("sitemap", "OpenSiteMap"),
                    Escaped("radar", "OpenRadar"),
                    Escaped("film", "ToFilm"),
                    {"panorama", [&] { OpenTheLobby(); }, [&] { user.Click("PanoramaTitle/Close"); }}});
}

TEST_F(DesktopProducts, TheToolkitKeepsItsControlsOnEveryDesktopScreen) {
  Open("toolkit");
  Walk("toolkit", {});
}

/// Where each rectangle that shows lies on the screen, by its place in the scene.
std::map<std::string, Rect> ShownBoxes() {
  std::map<std::string, Rect> boxes;
  for (const Ref<SceneObject>& root : Scenes().AllRoots()) {
    for (const Ref<Rectangle>& rectangle : root->GetAllInChildren<Rectangle>()) {
      const std::optional<Rect> box = ScreenBoxOf(rectangle->Owner());
      if (box && rectangle->Owner().IsActiveInHierarchy()) boxes[rectangle->Owner().ObjectPath()] = *box;
    }
  }
  return boxes;
}

bool Near(const Rect& a, const Rect& b) {
  return glm::distance(a.Min(), b.Min()) < 1.5f && glm::distance(a.Max(), b.Max()) < 1.5f;
}

/// What lies elsewhere in `after` than in `settled`, leaving out what moves by itself in `settled` and `later`.
std::vector<std::string> Differences(const std::map<std::string, Rect>& settled,
                                     const std::map<std::string, Rect>& later,
                                     const std::map<std::string, Rect>& after) {
  std::vector<std::string> differ;
  for (const auto& [path, box] : settled) {
    const auto moving = later.find(path);
    if (moving == later.end() || !Near(moving->second, box)) continue;
    const auto found = after.find(path);
    if (found == after.end()) {
      differ.push_back(path + " is gone");
    } else if (!Near(found->second, box)) {
      differ.push_back(fmt::format("{} at {},{} {}x{} rather than {},{} {}x{}", path, found->second.x, found->second.y,
                                   found->second.width, found->second.height, box.x, box.y, box.width, box.height));
    }
  }
  for (const auto& [path, box] : after) {
    if (!settled.contains(path) && !later.contains(path)) differ.push_back(path + " shows too");
  }
  return differ;
}

/// A product in a window that is resized while it moves.
class ResizedInMotion : public testing::Test {
 protected:
  void Open(const std::string& product, const std::string& scene = "") {
    const std::string source = VELTORA_SOURCE_DIR "/sample/", built = VELTORA_BUILD_DIR "/sample/generated/";
    app.Open(fmt::format("{0}installation:{1}installation:{0}products/{2}:{1}{2}", source, built, product));
    ASSERT_TRUE(Localization().SetCurrentLanguage("en"));
    Scenes().Load(scene.empty() ? product : scene);
    app.Step(3);
  }

  /// Starts `act` at `from`, and while it moves the window is dragged to `to` a step a frame; it ends where it would
  /// have ended had the window been at `to` all along. `undo` takes the screen back to where it was before `act`.
  void ExpectTheSameEnd(const std::string& what, Int2 from, Int2 to, const std::function<void()>& act,
                        const std::function<void()>& undo, const std::string& ignored = "") {
    Slot<Screen>().SetSize(to);
    app.StepSeconds(2);
    act();
    app.StepSeconds(3);
    const std::map<std::string, Rect> settled = ShownBoxes();
    app.StepSeconds(0.5);
    const std::map<std::string, Rect> later = ShownBoxes();
    user.Screenshot(fmt::format("desk_resize_{}_{}x{}_settled", what, to.x, to.y));
    undo();
    Slot<Screen>().SetSize(from);
    app.StepSeconds(3);

    act();
    app.Step(3);
    constexpr int kSteps = 12;
    for (int step = 1; step <= kSteps; ++step) {
      const Vec2 size = glm::mix(Vec2(from), Vec2(to), static_cast<float>(step) / kSteps);
      Slot<Screen>().SetSize(Int2(glm::round(size)));
      app.Step();
    }
    app.StepSeconds(3);
    user.Screenshot(fmt::format("desk_resize_{}_{}x{}_moving", what, to.x, to.y));
    std::vector<std::string> differ = Differences(settled, later, ShownBoxes());
    if (!ignored.empty())
      std::erase_if(differ, [&](const std::string& line) { return line.find(ignored) != std::string::npos; });
    EXPECT_THAT(differ, testing::IsEmpty())
        << what << " from " << from.x << "x" << from.y << " to " << to.x << "x" << to.y;
    undo();
    app.StepSeconds(2);
  }

  TestApp app;
  TestUser user{app};
};

constexpr std::pair<Int2, Int2> kResizes[] = {
    {{1366, 768}, {800, 600}}, {{1024, 768}, {600, 900}}, {{800, 600}, {2560, 1080}}, {{3440, 1440}, {1024, 768}}};

TEST_F(ResizedInMotion, TheDriveUnitsCardsAndStepsEndWhereTheyBelong) {
  Open("drive_unit");
  for (const auto& [from, to] : kResizes) {
    ExpectTheSameEnd("looks", from, to, [&] { user.Click("LooksButton"); }, [&] { user.Click("LooksButton"); });
    ExpectTheSameEnd("basket", from, to, [&] { user.Click("BasketButton"); }, [&] { user.Click("BasketButton"); });
    ExpectTheSameEnd("step", from, to, [&] { user.Click("StepNext"); }, [&] { user.Click("StepBack"); });
  }
}

TEST_F(ResizedInMotion, ThePavilionsFilmViewsAndMapEndWhereTheyBelong) {
  Open("pavilion");
  for (const auto& [from, to] : kResizes) {
    ExpectTheSameEnd("views", from, to, [&] { user.Click("ViewsButton"); }, [&] { user.Click("ViewsButton"); });
    ExpectTheSameEnd("sitemap", from, to, [&] { user.Click("OpenSiteMap"); }, [&] { user.Press(Key::Escape); });
    // How far the film has got depends on how soon it started.
    ExpectTheSameEnd("film", from, to, [&] { user.Click("ToFilm"); }, [&] { user.Press(Key::Escape); }, "FilmSlider");
  }
}

}  // namespace
}  // namespace veltora
