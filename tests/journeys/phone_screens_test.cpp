/*
 * Measures the interface of two sample products on phone and tablet screens, across languages,
 * orientations and interface sizes. A test opens a product once, then a helper takes the app
 * through the screen shapes, lets the layout settle for half a second and calls back to compare
 * rectangles in pixels and try whether controls can be reached. Because the same app goes on from
 * one shape to the next, a callback has to close whatever cards and forms it opened. Screenshots
 * carry the product or part, size, language and interface size in their names.
 */
#include <gmock/gmock.h>

#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/reach.h"
#include "journeys/product_walk.h"
#include "support/screen_shapes.h"
#include "support/test_user.h"

namespace veltora {
namespace {

// Corners 0 and 2 lie opposite each other and so span the whole rectangle. Depth is dropped and
// the world coordinates are taken as pixels, so this suits interface objects laid flat on the
// screen, not ones placed in the scene.
Rect OnScreen(const SceneObject& object) {
  const std::array<Vec3, 4> corners = Rectangle::Of(object)->WorldCorners();
  return Rect::FromCorners(Vec2(corners[0]), Vec2(corners[2]));
}

/// Phones and tablets, held upright and sideways, at the normal and the largest interface size.
constexpr ScreenShape kHandheld[] = {{{360, 640}, 1},    {{640, 360}, 1},    {{412, 915}, 1},     {{915, 412}, 1},
                                     {{800, 1280}, 1},   {{1280, 800}, 1},   {{360, 640}, 1.2f},  {{640, 360}, 1.2f},
                                     {{412, 915}, 1.2f}, {{915, 412}, 1.2f}, {{800, 1280}, 1.2f}, {{1280, 800}, 1.2f}};

/// Phones held sideways, at the normal and the largest interface size.
constexpr ScreenShape kSideways[] = {{{640, 360}, 1}, {{915, 412}, 1}, {{640, 360}, 1.2f}, {{915, 412}, 1.2f}};

// For example, "quote_form" at 640 by 360 in "en" at size 1.2 gives
// sideways_quote_form_640x360_en_large. Any size other than exactly 1 counts as large.
std::string ShotName(const std::string& what, const char* language, const ScreenShape& shape) {
  return fmt::format("sideways_{}_{}x{}_{}_{}", what, shape.size.x, shape.size.y, language,
                     shape.interfaceSize == 1 ? "normal" : "large");
}

/// A tool of the rail and the card that it opens.
struct Tool {
  // Tapped once to open the card and again to close it.
  const char* button;
  const char* card;
};

const std::vector<Tool> kDriveUnitTools = {{"LayersButton", "LayerCard"},
                                           {"LooksButton", "LooksCard"},
                                           {"MaterialsButton", "Legend"},
                                           {"BasketButton", "BasketCard"}};
const std::vector<Tool> kPavilionTools = {{"ViewsButton", "ViewList"},
                                          {"LevelsButton", "LevelCard"},
                                          {"SunButton", "SunPanel"},
                                          {"PhasesButton", "PhaseCard"}};

/// A product on a phone or a tablet, opened from its own files.
class PhoneScreens : public testing::Test {
 protected:
  /// With the installation's services, which show its toasts and dialogs, where `services`.
  void Open(const std::string& product, bool services = false) {
    // The format string reuses its arguments by number, so drive_unit yields four folders: the
    // installation's source and generated files, then the product's source and generated files.
    const std::string source = VELTORA_SOURCE_DIR "/sample/", built = VELTORA_BUILD_DIR "/sample/generated/";
    app.Open(fmt::format("{0}installation:{1}installation:{0}products/{2}:{1}{2}", source, built, product));
    // Loaded before the product, so the services are there when its scene comes up.
    if (services) app.Load(R"([{"template": "@ui/services"}])");
    Scenes().Load(product);
    app.Step(3);
  }

  /// Runs `check` on each phone held sideways in each language, where names the screen for a failure's message.
  void OnEachSidewaysPhone(
      const std::function<void(const char* language, const ScreenShape& shape, const std::string& where)>& check) {
    // The first callback lets the new layout settle; only then does the second measure it.
    InEachLanguageAndShape(
        kSideways, [&] { app.StepSeconds(0.5); },
        [&](const char* language, const ScreenShape& shape) { check(language, shape, Where(language, shape)); });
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
          // Measures afresh at each call, since an open card may change the layout. `open` is
          // empty or names the open card for the failure's message.
          const auto check = [&](const std::string& open) {
            const Rect back = OnScreen(*app.Find("Header/Back"));
            // An intersection equals the rectangle itself only if nothing sticks out: a button
            // from x = -4 to 36 would be cut to 0 to 36 and so differ.
            EXPECT_EQ(back.Intersection(screen), back) << where << open;
            // Being on the screen is not enough, as something could still lie over the button.
            EXPECT_TRUE(user.CanReach("Header/Back")) << where << open;
            EXPECT_FALSE(OnScreen(*app.Find("Header")).Overlaps(OnScreen(*app.Find("Rail")))) << where << open;
          };
          check("");
          if (shape.size.y > shape.size.x) {
            // Starting `j` after `i` compares each pair once and never a button with itself; four
            // names make six pairs. This runs before any card is opened.
            for (std::size_t i = 0; i < apart.size(); ++i) {
              for (std::size_t j = i + 1; j < apart.size(); ++j) {
                EXPECT_FALSE(OnScreen(*app.Find(apart[i])).Overlaps(OnScreen(*app.Find(apart[j]))))
                    << apart[i] << " on " << apart[j] << " " << where;
              }
            }
          }
          user.Screenshot(fmt::format("phone_{}_{}x{}_{}_{}", product, shape.size.x, shape.size.y, language,
                                      shape.interfaceSize == 1 ? "normal" : "large"));
          OpenEachCard(
              tools,
              [&](const std::string& card) {
                check(fmt::format(" with {}", card));
                if (shape.size.y > shape.size.x) {
                  // Upright screens only: on a sideways one the card's own place is not checked
                  // here, just the way back and the rail.
                  const Rect box = OnScreen(*app.Find(card));
                  EXPECT_EQ(box.Intersection(screen), box) << card << " " << where;
                  for (const std::string& corner : corners) {
                    EXPECT_FALSE(box.Overlaps(OnScreen(*app.Find(corner)))) << card << " on " << corner << " " << where;
                  }
                }
              },
              [&](const std::string& card) {
                return fmt::format("phone_{}_{}x{}_{}_{}_{}", product, shape.size.x, shape.size.y, language,
                                   shape.interfaceSize == 1 ? "normal" : "large", card);
              });
        });
  }

  /// Wholly on the screen, and nothing covers it.
  void ExpectWholeAndFree(const std::string& control, const std::string& where) {
    // Takes the size from the running screen, so it needs no shape handed in and holds for
    // whichever one is set at the moment.
    const Rect screen = Rect::FromCorners({}, Vec2(Slot<Screen>().Size()));
    const Rect box = OnScreen(*app.Find(control));
    EXPECT_EQ(box.Intersection(screen), box) << control << " is cut off " << where;
    EXPECT_TRUE(user.CanReach(control)) << control << " is covered " << where;
  }

  /// Opens each tool's card in turn, checks it while it is open, takes its picture under the name that `shot` gives
  /// the card, and closes it.
  void OpenEachCard(const std::vector<Tool>& tools, const std::function<void(const std::string&)>& check,
                    const std::function<std::string(const std::string&)>& shot) {
    // The second tap closes the card, so the next one opens by itself and the following screen
    // shape starts with none open. The pauses let a card finish opening or closing before it is
    // measured or the next tap comes.
    for (const auto& [button, card] : tools) {
      user.Tap(button);
      app.StepSeconds(0.5);
      check(card);
      user.Screenshot(shot(card));
      user.Tap(button);
      app.StepSeconds(0.5);
    }
  }

  /// Wholly on the screen.
  void ExpectWhole(const std::string& object, const std::string& where) {
    const Rect screen = Rect::FromCorners({}, Vec2(Slot<Screen>().Size()));
    const Rect box = OnScreen(*app.Find(object));
    EXPECT_EQ(box.Intersection(screen), box) << object << " runs off the screen " << where;
  }

  TestApp app;
  TestUser user{app};
};

TEST_F(PhoneScreens, TheDriveUnitKeepsItsWayBackFreeOnPhonesAndTablets) {
  Open("drive_unit");
  ExpectTheWayBackFree("drive_unit", kDriveUnitTools);
}

TEST_F(PhoneScreens, TheDriveUnitKeepsItsModelInSightAndItsHintWholeOnPhonesAndTablets) {
  Open("drive_unit");
  InEachLanguageAndShape(
      kHandheld, [&] { app.StepSeconds(0.5); },
      [&](const char* language, const ScreenShape& shape) {
        const std::string where = Where(language, shape);
        ExpectHintsWhole(where);
        // Upright, the configurator's panel leaves the model a view below the terminal cover's card that is tall
        // enough to see it and turn it, however many rows the step has.
        if (shape.size.x > shape.size.y) return;
        // Reached on upright screens only; the return above leaves just this one shape, and the
        // others still run. The gap runs from the panel's top edge to the cover card's bottom
        // edge, as y grows upwards. It must be 15% of the height: 96 pixels of 640, 192 of 1280.
        const Rect cover = OnScreen(*app.Find("CoverCard")), panel = OnScreen(*app.Find("Panel"));
        EXPECT_GE(cover.y - panel.Max().y, 0.15f * shape.size.y) << where;
      });
}

TEST_F(PhoneScreens, ThePavilionKeepsItsWayBackFreeOnPhonesAndTablets) {
  Open("pavilion");
  // The first list is what an open card must stay clear of; the second is compared only within
  // itself, with no card open.
  ExpectTheWayBackFree("pavilion", kPavilionTools, {"Compass", "OpenRadar", "OpenSiteMap"},
                       {"LightingChoice", "Switch/Corner", "GalleryButton/Corner", "PanoramaButton/Corner"});
}

TEST_F(PhoneScreens, OnAPhoneHeldSidewaysTheDriveUnitsToolsCardsAndStepsAreAllAtHand) {
  Open("drive_unit");
  const std::vector<Tool>& tools = kDriveUnitTools;
  OnEachSidewaysPhone([&](const char* language, const ScreenShape& shape, const std::string& where) {
    // Checked with no card open, since a card might rightly cover some of these.
    for (const char* control : {"Header/Back", "LayersButton", "LooksButton", "MaterialsButton", "BasketButton",
                                "ToOrbit", "ToFly", "StepByStep", "StepBack", "StepNext"}) {
      ExpectWholeAndFree(control, where);
    }
    const Rect panel = OnScreen(*app.Find("Configurator/Column/Panel"));
    // Being on the screen does not show that the buttons fit their panel, so they are held against
    // its rectangle as well.
    for (const char* step : {"StepBack", "StepNext"}) {
      const Rect box = OnScreen(*app.Find(step));
      EXPECT_EQ(box.Intersection(panel), box) << step << " stands over the panel's edge " << where;
    }
    // The rows are found by type rather than by name, so the check follows however many choices
    // the step offers, and asks after the toggle's owner directly.
    for (const Ref<Toggle>& row : app.Find("Panel/Choices")->GetAllInChildren<Toggle>()) {
      EXPECT_TRUE(user.CanReach(Ref<SceneObject>(row->Owner()))) << "A choice of the step " << where;
    }
    user.Screenshot(ShotName("drive_unit", language, shape));
    OpenEachCard(
        tools,
        [&](const std::string& card) {
          ExpectWhole(card, where);
          // The way back must stay within reach with a card open too, not only on the bare screen.
          EXPECT_TRUE(user.CanReach("Header/Back")) << "with " << card << " " << where;
        },
        [&](const std::string& card) { return ShotName("drive_unit_" + card, language, shape); });
  });
}

TEST_F(PhoneScreens, OnAPhoneHeldSidewaysTheBasketAndTheQuoteFormAreAllAtHand) {
  Open("drive_unit", true);
  // Five choices, each confirmed with a step onwards, then the finished unit goes into the basket.
  // This is done once, before the loop changes the language, because the choices are clicked by
  // their English captions; the line then stays in the basket for all the shapes.
  for (const char* choice : {"Large motor", "StepNext", "Flange mount", "StepNext", "Hollow shaft", "StepNext",
                             "Signal green", "StepNext", "No option", "StepNext", "Add to basket"}) {
    user.Click(choice);
  }
  OnEachSidewaysPhone([&](const char* language, const ScreenShape& shape, const std::string& where) {
    user.Tap("BasketButton");
    app.StepSeconds(0.5);
    ExpectWhole("BasketCard", where);
    ExpectWholeAndFree("QuoteButton", where);
    user.Tap("QuoteButton");
    // The form must be active before the half second for settling starts to count, or it could be
    // measured too early.
    user.WaitUntil([&] { return app.Find("QuoteForm")->IsActiveInHierarchy(); });
    app.StepSeconds(0.5);
    EXPECT_FALSE(OnScreen(*app.Find("QuoteTitle")).Overlaps(OnScreen(*app.Find("QuoteHint"))))
        << "The title lies on the text below it " << where;
    // The fields are only tried for reach, whereas the two buttons below must also lie wholly on
    // the screen.
    for (const char* field : {"QuoteName", "QuoteCompany", "QuoteEmail", "QuotePhone", "QuoteCountry"}) {
      EXPECT_TRUE(user.CanReach(field)) << field << " " << where;
    }
    ExpectWholeAndFree("QuoteClose", where);
    ExpectWholeAndFree("QuoteSend", where);
    user.Screenshot(ShotName("quote_form", language, shape));
    // Closes in reverse order, the form and then the card. Were the basket's card left open, the
    // first tap on the next shape would close it instead of opening it.
    user.Tap("QuoteClose");
    app.StepSeconds(0.5);
    user.Tap("BasketButton");
    app.StepSeconds(0.5);
  });
}

TEST_F(PhoneScreens, OnAPhoneHeldSidewaysThePavilionsCardsStayOnTheScreen) {
  Open("pavilion");
  const std::vector<Tool>& tools = kPavilionTools;
  OnEachSidewaysPhone([&](const char* language, const ScreenShape& shape, const std::string& where) {
    ExpectWholeAndFree("Header/Back", where);
    // With all cards closed, each button must be whole and uncovered; the cards opened next only
    // have to lie wholly on the screen.
    for (const Tool& tool : tools) ExpectWholeAndFree(tool.button, where);
    OpenEachCard(
        tools, [&](const std::string& card) { ExpectWhole(card, where); },
        [&](const std::string& card) { return ShotName("pavilion_" + card, language, shape); });
  });
}

}  // namespace
}  // namespace veltora
