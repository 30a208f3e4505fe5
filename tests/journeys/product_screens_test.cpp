#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

#include "engine/formats/image.h"
#include "engine/render/components/camera.h"
#include "engine/render/screen/screen.h"
#include "engine/system/files.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/canvas/canvas.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/text/label.h"
#include "shop/basket/shop_basket.h"
#include "shop/database/shop_manager.h"
#include "support/pixels.h"
#include "support/screen_shapes.h"
#include "support/test_user.h"
#include "viewer/points/poi_overlay.h"

namespace veltora {
namespace {

Rect OnScreen(const SceneObject& object) {
  const std::array<Vec3, 4> corners = Rectangle::Of(object)->WorldCorners();
  return Rect::FromCorners(Vec2(corners[0]), Vec2(corners[2]));
}

/// Roughly the smallest text that a person reads without leaning in, in pixels.
constexpr float kSmallestReadable = 9.5f;

/// The labels on the screen, with their text's height in pixels, that are smaller than that.
std::vector<std::string> TooSmallToRead() {
  std::vector<std::string> small;
  for (const Ref<SceneObject>& root : Scenes().AllRoots()) {
    for (const Ref<LabelBase>& label : root->GetAllInChildren<LabelBase>()) {
      const Ref<Canvas> canvas = label->Owner().GetInParents<Canvas>();
      if (!canvas || canvas->ActualMode() == Canvas::Mode::World || label->Text().empty()) continue;
      const float pixels = label->FontSize() * canvas->ScaleFactor();
      if (pixels < kSmallestReadable) small.push_back(fmt::format("{} ({:.1f})", label->Owner().name, pixels));
    }
  }
  return small;
}

/// A tool of the rail and the card that it opens.
struct Tool {
  const char* button;
  const char* card;
};

/// A sample product at both shapes of window and in both languages, each of its cards opened in turn, as a person
/// would go through them.
class ProductScreens : public testing::Test {
 protected:
  void Open(const std::string& product, const std::string& scene = "") {
    const std::string source = VELTORA_SOURCE_DIR "/sample/", built = VELTORA_BUILD_DIR "/sample/generated/";
    app.Open(fmt::format("{0}installation:{1}installation:{0}products/{2}:{1}{2}", source, built, product));
    Scenes().Load(scene.empty() ? product : scene);
    app.Step(3);
  }

  /// Runs `body` in each language on a screen of each size, once the screen has settled at it.
  void InEachLanguageAt(std::initializer_list<Int2> sizes,
                        const std::function<void(const char* language, Int2 size, const Rect& screen)>& body) {
    for (const char* language : {"en", "fr"}) {
      ASSERT_TRUE(Localization().SetCurrentLanguage(language));
      for (const Int2& size : sizes) {
        Slot<Screen>().SetSize(size);
        app.StepSeconds(0.5);
        body(language, size, Rect{0, 0, static_cast<float>(size.x), static_cast<float>(size.y)});
      }
    }
  }

  /// Opens each card in turn on a screen of each size: it stays on the screen, alone, clear of the fixed parts, and
  /// the product stays in the middle of the free area.
  void GoThrough(const std::string& product, std::initializer_list<Int2> sizes, const std::vector<Tool>& tools,
                 const std::vector<std::string>& fixed, const std::string& area, const std::string& focus) {
    InEachLanguageAt(sizes, [&](const char* language, Int2 size, const Rect& screen) {
      const Rect free = OnScreen(*app.Find(area));
      const Vec2 middle(Camera::Main()->WorldToScreenPoint(app.Find(focus)->Position()));
      EXPECT_LT(glm::distance(middle, free.Center()), 2) << size.x << "x" << size.y;
      const std::string shape = size.x == size.y  ? "square"
                                : size.x > size.y ? "landscape"
                                : size.y > 1000   ? "portrait"
                                                  : "small";
      user.Screenshot(fmt::format("{}_{}_{}", product, shape, language));
      for (const Tool& tool : tools) {
        user.Click(tool.button);
        app.StepSeconds(0.5);
        const Rect card = OnScreen(*app.Find(tool.card));
        EXPECT_TRUE(Within(card, screen)) << tool.card << " " << size.x << "x" << size.y;
        for (const std::string& part : fixed) {
          EXPECT_FALSE(card.Overlaps(OnScreen(*app.Find(part))))
              << tool.card << " on " << part << " " << size.x << "x" << size.y;
        }
        for (const Tool& other : tools) {
          EXPECT_EQ(app.Find(other.card)->IsActiveSelf(), other.card == tool.card) << other.card;
        }
        EXPECT_THAT(TooSmallToRead(), testing::IsEmpty()) << tool.card << " " << size.x;
        user.Screenshot(fmt::format("{}_{}_{}_{}", product, shape, language, tool.card));
      }
      user.Click(tools.back().button);
      app.StepSeconds(0.5);
      EXPECT_FALSE(app.Find(tools.back().card)->IsActiveSelf());
    });
  }

  TestApp app;
  TestUser user{app};
};

TEST_F(ProductScreens, TheDriveUnitsCardsOpenOneAtATimeClearOfTheConfiguratorAndTheRail) {
  Open("drive_unit");
  user.WaitUntil([&] { return user.CanReach("Tag_PoiDrainPlug"); });
  // A label that another covers goes, rather than lingering faintly under and beside it.
  app.StepSeconds(1);
  for (const Ref<PointOfInterestOverlay2item>& tag :
       app.Find("Pois")->GetAllInChildren<PointOfInterestOverlay2item>()) {
    EXPECT_TRUE(tag->Alpha() == 0 || tag->Alpha() == 1) << tag->Owner().name << " at " << tag->Alpha();
  }
  user.Click("LayersButton");
  app.StepSeconds(0.5);
  EXPECT_FALSE(user.CanReach("Tag_PoiDrainPlug")) << "The layers have the model to themselves";
  user.Click("LayersButton");
  app.StepSeconds(0.5);
  // A line in the basket, so that its card shows the line's code and designation as well.
  ShopManager::GetBasket().AddItem("DU-M-F/BR", 1,
                                   "Drive unit 0.75 kW, foot mount, solid shaft\nDU-M - 750 W\nBR - 10 Nm");
  GoThrough("drive_unit", {Int2(1280, 720), Int2(800, 1280), Int2(600, 700), Int2(600, 600)},
            {{"LayersButton", "LayerCard"},
             {"LooksButton", "LooksCard"},
             {"MaterialsButton", "Legend"},
             {"BasketButton", "BasketCard"}},
            {"Panel", "Rail", "Header", "Hint"}, "LabelArea", "Focus");
}

TEST_F(ProductScreens, TheDriveUnitsHintShowsWholeClearOfItsPanelOnAWideScreenInEitherLanguageAndSize) {
  for (const char* scene : {"drive_unit", "drive_unit_steps"}) {
    Open("drive_unit", scene);
    for (const float size : {1.0f, 1.2f}) {
      SetInterfaceSize(size);
      InEachLanguageAt({Int2(1280, 720), Int2(1000, 600), Int2(600, 600)}, [&](const char* language, Int2 screen,
                                                                               const Rect& whole) {
        const std::string where = fmt::format("{} at {}x{} in {} at {}", scene, screen.x, screen.y, language, size);
        const Rect hint = OnScreen(*app.Find("Hint"));
        EXPECT_FALSE(hint.Overlaps(OnScreen(*app.Find("Panel")))) << where;
        EXPECT_FALSE(hint.Overlaps(OnScreen(*app.Find("Header")))) << where;
        EXPECT_TRUE(Within(hint, whole)) << where;
        EXPECT_TRUE(ShowsWhole(*app.Find<LabelBase>("ProductHint"))) << where;
        // Beside the panel it stands under the stage; in a small square window, too narrow for both side by side,
        // under the middle of the screen, below the panel.
        if (screen.x > screen.y) {
          EXPECT_TRUE(Within(hint, OnScreen(*app.Find("Stage")))) << where;
        } else {
          EXPECT_NEAR(hint.Center().x, whole.Center().x, 1) << where;
        }
        user.Screenshot(
            fmt::format("{}_hint_{}x{}_{}_{}", scene, screen.x, screen.y, language, size == 1 ? "normal" : "large"));
      });
    }
  }
}

TEST_F(ProductScreens, TheDriveUnitsHintSaysHowToSteerInFlightAndAgainInOrbitInEitherLanguageAndSize) {
  Open("drive_unit");
  const Ref<LabelBase> hint = app.Find<LabelBase>("ProductHint");
  for (const float size : {1.0f, 1.2f}) {
    SetInterfaceSize(size);
    InEachLanguageAt(
        {Int2(1280, 720), Int2(1000, 600), Int2(600, 600)}, [&](const char* language, Int2 screen, const Rect& whole) {
          const std::string where = fmt::format("{}x{} in {} at {}", screen.x, screen.y, language, size);
          const bool english = std::string_view(language) == "en";
          user.Click("ToFly");
          app.StepSeconds(1.2);
          EXPECT_EQ(hint->Text(), english ? "Drag to move  ·  Right-drag or two fingers to look around"
                                          : "Glissez pour avancer  ·  Clic droit ou deux doigts pour regarder")
              << where;
          EXPECT_TRUE(ShowsWhole(*hint)) << where;
          EXPECT_TRUE(Within(OnScreen(*app.Find("Hint")), whole)) << where;
          EXPECT_FALSE(OnScreen(*app.Find("Hint")).Overlaps(OnScreen(*app.Find("Panel")))) << where;
          user.Click("ToOrbit");
          app.StepSeconds(1.2);
          EXPECT_EQ(hint->Text(), english ? "Drag to turn  ·  Pinch or scroll to zoom"
                                          : "Glissez pour tourner  ·  Pincez ou faites défiler pour zoomer")
              << where;
        });
  }
}

TEST_F(ProductScreens, AtTheLargeSizeTheDriveUnitsCardsStayClearOfTheConfigurator) {
  Open("drive_unit");
  const std::pair<const char*, const char*> tools[] = {
      {"LayersButton", "LayerCard"}, {"LooksButton", "LooksCard"}, {"MaterialsButton", "Legend"}};
  SetInterfaceSize(1.2f);
  InEachLanguageAt({Int2(1280, 720), Int2(720, 1280), Int2(600, 700), Int2(600, 600)},
                   [&](const char* language, Int2 size, const Rect& screen) {
                     for (const auto& [button, card] : tools) {
                       user.Click(button);
                       app.StepSeconds(0.5);
                       const Rect box = OnScreen(*app.Find(card));
                       const std::string where = fmt::format("{} at {}x{} in {}", card, size.x, size.y, language);
                       EXPECT_TRUE(Within(box, screen)) << where;
                       EXPECT_FALSE(box.Overlaps(OnScreen(*app.Find("Panel")))) << where;
                       user.Screenshot(fmt::format("drive_unit_large_{}x{}_{}_{}", size.x, size.y, language, card));
                       user.Click(button);
                       app.StepSeconds(0.5);
                     }
                   });
}

TEST_F(ProductScreens, TheDriveUnitsMaterialLegendReadsLikeTheLooksCardBesideIt) {
  Open("drive_unit");
  // Each card of the rail, opened alone: the height of its first row of ticks and the size of that row's text.
  const auto firstRow = [&](const char* button, const char* card) {
    user.Click(button);
    app.StepSeconds(0.5);
    const Ref<Toggle> row = app.Find(card)->GetInChildren<Toggle>();
    EXPECT_TRUE(row) << card;
    const std::pair<float, float> shown(row ? OnScreen(row->Owner()).height : 0,
                                        row ? row->Owner().FindChild("Caption")->Get<LabelBase>()->FontSize() : 0);
    user.Click(button);
    app.StepSeconds(0.5);
    return shown;
  };
  const auto [looksHeight, looksText] = firstRow("LooksButton", "LooksCard");
  const auto [legendHeight, legendText] = firstRow("MaterialsButton", "Legend");
  EXPECT_GT(looksHeight, 0);
  EXPECT_FLOAT_EQ(legendHeight, looksHeight);
  EXPECT_FLOAT_EQ(legendText, looksText);
}

TEST(DriveUnitPictures, TheShaftCloseUpsSitInTheMiddleAndFadeOutAtEveryEdgeThatCutsThroughTheUnit) {
  for (const char* name : {"shaft_solid", "shaft_hollow"}) {
    const Bitmap picture =
        DecodeImage(ReadFile(fmt::format("{}/sample/generated/drive_unit/choices/{}.png", VELTORA_BUILD_DIR, name)));
    ASSERT_FALSE(picture.IsEmpty()) << name;
    const int width = picture.Width(), height = picture.Height();
    // The most opaque pixel of a column or of a row.
    const auto column = [&](int x) {
      int most = 0;
      for (int y = 0; y < height; ++y) most = std::max<int>(most, picture.At(x, y).a);
      return most;
    };
    const auto row = [&](int y) {
      int most = 0;
      for (const Pixel& pixel : picture.Row(y)) most = std::max<int>(most, pixel.a);
      return most;
    };
    // The crop runs through the unit on its right, where the unit is solid a little way in; at every edge it has
    // all but gone.
    EXPECT_EQ(column(width - 80), 255) << name;
    // The gear case's face is in the middle, not pushed against the right edge with a bare third on the left.
    EXPECT_EQ(column(width / 4), 255) << name;
    for (const int most : {column(0), column(width - 1), row(0), row(height - 1)}) EXPECT_LE(most, 8) << name;
  }
}

TEST_F(ProductScreens, ThePavilionsCardsOpenOneAtATimeClearOfTheCornersAndTheRail) {
  Open("pavilion");
  GoThrough("pavilion", {Int2(1280, 720), Int2(800, 1280), Int2(600, 700)},
            {{"ViewsButton", "ViewList"},
             {"LevelsButton", "LevelCard"},
             {"SunButton", "SunPanel"},
             {"PhasesButton", "PhaseCard"}},
            {"Rail", "Header", "Compass", "LightingChoice", "OpenRadar", "OpenSiteMap", "Switch/Corner",
             "PanoramaButton/Corner", "ToFilm"},
            "FreeView", "Focus");
}

TEST_F(ProductScreens, AHintLongerThanTheGapBetweenThePavilionsCornersWrapsBetweenThem) {
  Open("pavilion");
  // As long as a walk's hint in a language of long words, wider than the gap at the larger interface size.
  const std::string hint =
      "Ziehen zum Gehen  \u00B7  Mit rechter Maustaste oder zwei Fingern umsehen  \u00B7  Auf den Boden tippen, um "
      "dorthin zu gehen";
  const ScreenShape shapes[] = {{{1280, 720}, 1.2f}, {{1366, 768}, 1.2f}, {{1024, 768}, 1}, {{800, 1280}, 1.2f}};
  for (const ScreenShape& shape : shapes) {
    TakeShape(shape);
    app.Find<Label>("ProductHint")->SetText(hint);
    app.StepSeconds(0.5);
    const std::string where = Where("en", shape);
    const Rect backing = OnScreen(*app.Find("HintPlace/Hint"));
    for (const char* corner : {"Switch/Corner", "PanoramaButton/Corner", "GalleryButton/Corner", "FilmButton/Corner"}) {
      EXPECT_FALSE(backing.Overlaps(OnScreen(*app.Find(corner)))) << corner << " " << where;
    }
    EXPECT_TRUE(ShowsWhole(*app.Find<LabelBase>("ProductHint"))) << where;
    EXPECT_TRUE(Within(backing, Rect{0, 0, float(shape.size.x), float(shape.size.y)})) << where;
  }
}

TEST_F(ProductScreens, ThePavilionsStripOfBearingsNightSwitchNorthArrowCornersAndHintKeepClearOfEachOther) {
  Open("pavilion");
  const std::vector<std::string> parts = {
      "Header",      "Rail",          "BearingStrip",          "LightingChoice",       "Compass", "OpenRadar",
      "OpenSiteMap", "Switch/Corner", "PanoramaButton/Corner", "GalleryButton/Corner", "ToFilm",  "HintPlace/Hint"};
  const ScreenShape shapes[] = {{{1280, 720}, 1},    {{1024, 768}, 1},    {{800, 1280}, 1},    {{600, 700}, 1},
                                {{600, 600}, 1},     {{1280, 720}, 1.2f}, {{1024, 768}, 1.2f}, {{854, 480}, 1.2f},
                                {{720, 1280}, 1.2f}, {{800, 1280}, 1.2f}, {{600, 700}, 1.2f},  {{600, 600}, 1.2f}};
  InEachLanguageAndShape(
      shapes, [&] { app.StepSeconds(0.5); },
      [&](const char* language, const ScreenShape& screen) {
        const auto [size, scale] = screen;
        // With the orbit's hint, then with the walk's, the longest; the switch between them goes back and forth.
        for (const char* next : {"ToWalk", "ToOrbit"}) {
          const std::string where = fmt::format("at {}x{} in {} at {} with the {} hint", size.x, size.y, language,
                                                scale, next == std::string_view("ToWalk") ? "orbit's" : "walk's");
          for (std::size_t i = 0; i < parts.size(); ++i) {
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
              EXPECT_FALSE(OnScreen(*app.Find(parts[i])).Overlaps(OnScreen(*app.Find(parts[j]))))
                  << parts[i] << " on " << parts[j] << " " << where;
            }
          }
          EXPECT_TRUE(ShowsWhole(*app.Find<LabelBase>("ProductHint"))) << where;
          EXPECT_TRUE(Within(OnScreen(*app.Find("HintPlace/Hint")), Rect{0, 0, float(size.x), float(size.y)})) << where;
          // A wide screen keeps its corner buttons in the corners, on the hint's line.
          if (size.x >= 1024) {
            for (const char* corner :
                 {"Switch/Corner", "PanoramaButton/Corner", "GalleryButton/Corner", "FilmButton/Corner"}) {
              EXPECT_NEAR(OnScreen(*app.Find(corner)).y, OnScreen(*app.Find("HintPlace/Hint")).y, 1)
                  << corner << " " << where;
            }
          }
          user.Click(next);
          app.StepSeconds(1);
        }
        // Whichever way the view faces, the arrow's letter stays on its disc, clear of the buttons below.
        for (float heading = 0; heading < 360; heading += 45) {
          app.Find("SunAndNorth/North")->SetEuler({0, heading, 0});
          app.Step(2);
          const Rect letter = OnScreen(*app.Find("Needle/Letter"));
          EXPECT_TRUE(Within(letter, OnScreen(*app.Find("Compass")))) << heading << " at " << size.x;
          EXPECT_FALSE(letter.Overlaps(OnScreen(*app.Find("OpenRadar")))) << heading << " at " << size.x;
        }
        app.Find("SunAndNorth/North")->SetEuler({});
      });
}

}  // namespace
}  // namespace veltora
