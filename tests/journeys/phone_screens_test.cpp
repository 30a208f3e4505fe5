#include <gmock/gmock.h>

#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/events/reach.h"
#include "support/screen_shapes.h"
#include "support/test_user.h"

namespace veltora {
namespace {

Rect OnScreen(const SceneObject& object) {
  const std::array<Vec3, 4> corners = Rectangle::Of(object)->WorldCorners();
  return Rect::FromCorners(Vec2(corners[0]), Vec2(corners[2]));
}

/// Phones and tablets, held upright and sideways, at the normal and the largest interface size.
constexpr ScreenShape kHandheld[] = {{{360, 640}, 1},    {{640, 360}, 1},    {{412, 915}, 1},     {{915, 412}, 1},
                                     {{800, 1280}, 1},   {{1280, 800}, 1},   {{360, 640}, 1.2f},  {{640, 360}, 1.2f},
                                     {{412, 915}, 1.2f}, {{915, 412}, 1.2f}, {{800, 1280}, 1.2f}, {{1280, 800}, 1.2f}};

/// A tool of the rail and the card that it opens.
struct Tool {
  const char* button;
  const char* card;
};

/// A product on a phone or a tablet, opened from its own files.
class PhoneScreens : public testing::Test {
 protected:
  void Open(const std::string& product) {
    const std::string source = VELTORA_SOURCE_DIR "/sample/", built = VELTORA_BUILD_DIR "/sample/generated/";
    app.Open(fmt::format("{0}installation:{1}installation:{0}products/{2}:{1}{2}", source, built, product));
    Scenes().Load(product);
    app.Step(3);
  }

  /// The way back, its whole button, is on the screen and the rail clear of it; so too with each tool's card open in
  /// turn, which on an upright screen lies wholly on it, clear of the buttons in its `corners`; there the buttons
  /// `apart` keep apart too.
  void ExpectTheWayBackFree(const std::string& product, const std::vector<Tool>& tools,
                            const std::vector<std::string>& corners = {}, const std::vector<std::string>& apart = {}) {
    InEachLanguageAndShape(
        kHandheld, [&] { app.StepSeconds(0.5); },
        [&](const char* language, const ScreenShape& shape) {
          const std::string where = fmt::format("{} at {}x{} in {} at {}", product, shape.size.x, shape.size.y,
                                                language, shape.interfaceSize);
          const Rect screen{0, 0, static_cast<float>(shape.size.x), static_cast<float>(shape.size.y)};
          const auto check = [&](const std::string& open) {
            const Rect back = OnScreen(*app.Find("Header/Back"));
            EXPECT_EQ(back.Intersection(screen), back) << where << open;
            EXPECT_TRUE(user.CanReach("Header/Back")) << where << open;
            EXPECT_FALSE(OnScreen(*app.Find("Header")).Overlaps(OnScreen(*app.Find("Rail")))) << where << open;
          };
          check("");
          if (shape.size.y > shape.size.x) {
            for (std::size_t i = 0; i < apart.size(); ++i) {
              for (std::size_t j = i + 1; j < apart.size(); ++j) {
                EXPECT_FALSE(OnScreen(*app.Find(apart[i])).Overlaps(OnScreen(*app.Find(apart[j]))))
                    << apart[i] << " on " << apart[j] << " " << where;
              }
            }
          }
          user.Screenshot(fmt::format("phone_{}_{}x{}_{}_{}", product, shape.size.x, shape.size.y, language,
                                      shape.interfaceSize == 1 ? "normal" : "large"));
          for (const auto& [button, card] : tools) {
            user.Tap(button);
            app.StepSeconds(0.5);
            check(fmt::format(" with {}", card));
            if (shape.size.y > shape.size.x) {
              const Rect box = OnScreen(*app.Find(card));
              EXPECT_EQ(box.Intersection(screen), box) << card << " " << where;
              for (const std::string& corner : corners) {
                EXPECT_FALSE(box.Overlaps(OnScreen(*app.Find(corner)))) << card << " on " << corner << " " << where;
              }
            }
            user.Screenshot(fmt::format("phone_{}_{}x{}_{}_{}_{}", product, shape.size.x, shape.size.y, language,
                                        shape.interfaceSize == 1 ? "normal" : "large", card));
            user.Tap(button);
            app.StepSeconds(0.5);
          }
        });
  }

  TestApp app;
  TestUser user{app};
};

TEST_F(PhoneScreens, TheDriveUnitKeepsItsWayBackFreeOnPhonesAndTablets) {
  Open("drive_unit");
  ExpectTheWayBackFree("drive_unit", {{"LayersButton", "LayerCard"},
                                      {"LooksButton", "LooksCard"},
                                      {"MaterialsButton", "Legend"},
                                      {"BasketButton", "BasketCard"}});
}

TEST_F(PhoneScreens, ThePavilionKeepsItsWayBackFreeOnPhonesAndTablets) {
  Open("pavilion");
  ExpectTheWayBackFree("pavilion",
                       {{"ViewsButton", "ViewList"},
                        {"LevelsButton", "LevelCard"},
                        {"SunButton", "SunPanel"},
                        {"PhasesButton", "PhaseCard"}},
                       {"Compass", "OpenRadar", "OpenSiteMap"},
                       {"LightingChoice", "Switch/Corner", "GalleryButton/Corner", "PanoramaButton/Corner"});
}

}  // namespace
}  // namespace veltora
