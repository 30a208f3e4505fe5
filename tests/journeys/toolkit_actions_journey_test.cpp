/*
 * Drives the toolkit's Actions page: a timed quote, lamps that follow flags, platform tips, links
 * in text, a chip that changes parent and a quiet mode. The fixture opens the page before a test
 * body starts, and its helpers scroll a target into reach before clicking it. Results are read
 * from what the user sees, from the scene tree and, for sound, from the AudioMixer slot. Platform,
 * language and window size are changed in the middle of tests, followed by time or a reopened page
 * for the change to show.
 */
#include "engine/playback/audio_mixer.h"
#include "engine/render/screen/screen.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/text/label.h"
#include "journeys/toolkit_journey.h"

namespace veltora {
namespace {

class ToolkitActions : public ToolkitJourney {
 protected:
  // The base constructor has run by now, so the page can be opened here and the test bodies start
  // on it.
  ToolkitActions() { OpenPage("ActionsTab"); }

  /// Scrolls the page until `aim` can be clicked.
  void Reach(const std::string& aim) {
    ScrollUntil([&] { return user.CanReach(aim); });
  }
  void ClickOnPage(const std::string& aim) {
    Reach(aim);
    Click(aim);
  }
  /// Clicks the middle of the words of `label` that link to `link`, wherever the text has wrapped them.
  void ClickLink(const std::string& label, const std::string& link) {
    // Scrolling comes first because the corners read below are world positions, which a later
    // scroll would make stale.
    Reach(label);
    const Ref<RichLabel> text = app.Find<RichLabel>(label);
    const Rect rect = app.Find<Rectangle>(label)->LocalRect();
    std::vector<Vec2> over;
    // Probes the label every 2 units in its own coordinates and keeps the points that answer with
    // the wanted link, so no knowledge of the wrapping is needed.
    for (float y = rect.Min().y; y < rect.Max().y; y += 2) {
      for (float x = rect.Min().x; x < rect.Max().x; x += 2) {
        if (text->LinkAt({x, y}) == link) over.emplace_back(x, y);
      }
    }
    // A failed ASSERT leaves this helper but not the test that called it, which goes on to its own
    // checks.
    ASSERT_FALSE(over.empty()) << link;
    // Words split over two lines have their middle between them, so aim at the point of the link nearest to it.
    Vec2 middle(0);
    for (const Vec2& point : over) middle += point / float(over.size());
    const Vec2 aim = *std::ranges::min_element(over, {}, [&](Vec2 point) { return glm::distance(point, middle); });
    // Turns the local point into a share of the label's box, which then picks the same spot
    // between the world corners. With a box from (-200, -20) sized 400 by 40, the point (100, 10)
    // gives (0.75, 0.75), three quarters of the way from corner 0 to corner 2.
    const Vec2 share = (aim - rect.Min()) / rect.Size();
    const auto corners = app.Find<Rectangle>(label)->WorldCorners();
    user.Click(Vec2(glm::mix(corners[0].x, corners[2].x, share.x), glm::mix(corners[0].y, corners[2].y, share.y)));
    app.StepSeconds(0.6);
  }
  /// Scrolls the page until `shown` holds.
  void ScrollUntil(const std::function<bool()>& shown) {
    // The condition is asked before each turn, so nothing scrolls if it holds already. After 20
    // turns, 6 seconds, it gives up without failing, and the caller's next check has to notice.
    // The wheel turns one way, so a target already scrolled past is not found again.
    for (int turn = 0; turn < 20 && !shown(); ++turn) {
      user.Wheel("Actions", -3);
      app.StepSeconds(0.3);
    }
  }
  Ref<SceneObject> ParentOf(const std::string& object) { return app.Find(object)->Parent(); }
};

TEST_F(ToolkitActions, AQuoteIsPreparedForTwoSecondsAndThenSaysItIsReadyAndCanBePreparedAgain) {
  EXPECT_TRUE(user.Sees("Nothing prepared yet."));
  Click("StartQuote");
  EXPECT_TRUE(user.Sees("Preparing your quote…"));
  EXPECT_FALSE(user.Sees("Nothing prepared yet."));
  EXPECT_FALSE(app.Find<Button>("StartQuote")->IsInteractable()) << "A quote is prepared once at a time";
  // No step stands between the click and this reading, so it relies on the time that passes within
  // Click. The wide bounds ask just that the progress is under way.
  const float halfway = app.Find<Slider>("QuoteProgress")->Value();
  EXPECT_GT(halfway, 0.1f);
  EXPECT_LT(halfway, 0.9f);

  app.StepSeconds(2);
  EXPECT_TRUE(user.Sees("Your quote is ready."));
  EXPECT_FALSE(user.Sees("Preparing your quote…"));
  EXPECT_FLOAT_EQ(app.Find<Slider>("QuoteProgress")->Value(), 1);
  EXPECT_TRUE(app.Find<Button>("StartQuote")->IsInteractable());

  Click("StartQuote");
  EXPECT_TRUE(user.Sees("Preparing your quote…"));
  EXPECT_FALSE(user.Sees("Your quote is ready."));
  app.StepSeconds(2);
  EXPECT_TRUE(user.Sees("Your quote is ready."));

  // Leaving the page starts the machine afresh, and the card says so.
  OpenPage("MenusTab");
  OpenPage("ActionsTab");
  EXPECT_TRUE(user.Sees("Nothing prepared yet."));
  EXPECT_FALSE(user.Sees("Your quote is ready."));
  EXPECT_EQ(app.Find<Slider>("QuoteProgress")->Value(), 0);
}

TEST_F(ToolkitActions, ShowroomLightsFollowTheirRuleAsTheFlagsChange) {
  // Both conditions ask about the three lamps together, so a mixture of lit and dark lamps
  // satisfies neither.
  const auto lit = [&] { return Shows("LampA/Lit") && Shows("LampB/Lit") && Shows("LampC/Lit"); };
  const auto dark = [&] { return !Shows("LampA/Lit") && !Shows("LampB/Lit") && !Shows("LampC/Lit"); };
  EXPECT_TRUE(dark());
  ClickOnPage("Evening");
  EXPECT_TRUE(dark()) << "Evening without visitors";
  ClickOnPage("Visitors");
  EXPECT_TRUE(lit()) << "Evening with visitors";
  ClickOnPage("Evening");
  EXPECT_TRUE(dark()) << "Visitors by day";
  ClickOnPage("ByHand");
  EXPECT_TRUE(lit()) << "By hand, whatever the hour";
  // By hand overrides the other two flags: switching Visitors off changes nothing yet. Once ByHand
  // goes off as well, no flag is left on and the lamps go dark.
  ClickOnPage("Visitors");
  EXPECT_TRUE(lit());
  ClickOnPage("ByHand");
  EXPECT_TRUE(dark());
}

TEST_F(ToolkitActions, ThePageTicksThisComputersPlatformAndGivesItsTip) {
  Reach("LinuxChip");
  EXPECT_TRUE(Shows("LinuxChip/Here"));
  for (const char* other : {"WindowsChip/Here", "MacChip/Here", "AndroidChip/Here", "PhoneChip/Here", "WebChip/Here"})
    EXPECT_FALSE(Shows(other)) << other;
  EXPECT_TRUE(user.Sees("With a mouse: drag to turn a product, roll the wheel to zoom."));
  EXPECT_FALSE(Shows("TouchTip"));

  // The platform is asked again each time the page opens.
  UseTestDevice().platform = Platform::Android;
  OpenPage("MenusTab");
  OpenPage("ActionsTab");
  Reach("AndroidChip");
  EXPECT_TRUE(Shows("AndroidChip/Here"));
  EXPECT_FALSE(Shows("LinuxChip/Here"));
  EXPECT_TRUE(user.Sees("With your fingers: drag to turn a product, pinch to zoom."));
  EXPECT_FALSE(Shows("DesktopTip"));
}

TEST_F(ToolkitActions, LinksOpenDialogsInTheUsersLanguageWhoseButtonsAct) {
  ClickLink("AskLinks", "delivery");
  EXPECT_TRUE(user.Sees("We deliver within ten working days. The driver calls the day before."));
  Click("OK");
  EXPECT_FALSE(user.Sees("Delivery"));

  ASSERT_TRUE(Localization().SetCurrentLanguage("fr"));
  app.StepSeconds(0.5);
  ClickLink("AskLinks", "care");
  EXPECT_TRUE(user.Sees("Entretien"));
  EXPECT_FALSE(Shows("Reminder"));
  Click("Me le rappeler");
  ScrollUntil([&] { return user.Sees("Nous vous le rappellerons."); });
  EXPECT_TRUE(user.Sees("Nous vous le rappellerons."));
  EXPECT_FALSE(user.Sees("Entretien"));
}

TEST_F(ToolkitActions, TheDriveUnitMovesIntoTheBasketAndBack) {
  // The chip itself is moved under another parent; PavilionChip stays on the shelf to show that
  // its neighbour is left alone.
  EXPECT_EQ(ParentOf("DriveChip"), app.Find("Shelf"));
  ClickOnPage("InBasket");
  EXPECT_EQ(ParentOf("DriveChip"), app.Find("BasketSlot"));
  EXPECT_EQ(ParentOf("PavilionChip"), app.Find("Shelf"));
  EXPECT_TRUE(user.CanReach("DriveChip"));
  ClickOnPage("InBasket");
  EXPECT_EQ(ParentOf("DriveChip"), app.Find("Shelf"));
}

TEST_F(ToolkitActions, QuietModeTurnsTheSoundDownWhileItIsOnAndNoLongerOnceTheProductCloses) {
  EXPECT_FLOAT_EQ(Slot<AudioMixer>().Volume(), 1);
  ClickOnPage("Quiet");
  app.StepSeconds(1);
  EXPECT_NEAR(Slot<AudioMixer>().Volume(), 0.15f, 0.01f);
  ScrollUntil([&] { return user.Sees("Sound turned down"); });
  EXPECT_TRUE(user.Sees("Sound turned down"));
  ClickOnPage("Quiet");
  app.StepSeconds(1);
  EXPECT_FLOAT_EQ(Slot<AudioMixer>().Volume(), 1);

  // The rest of the program is not left quiet when the product closes.
  ClickOnPage("Quiet");
  app.StepSeconds(1);
  // Without this the last check would prove nothing, since a volume that had not dropped would
  // also read 1.
  ASSERT_LT(Slot<AudioMixer>().Volume(), 0.5f);
  Scenes().Load("QualityChangeScene");
  app.StepSeconds(1);
  EXPECT_FLOAT_EQ(Slot<AudioMixer>().Volume(), 1);
}

TEST_F(ToolkitActions, ThePageFitsLandscapeAndPortrait) {
  Slot<Screen>().SetSize({800, 1280});
  app.StepSeconds(0.5);
  // The quote and the boxes are set once, before the pictures, so that both shapes show the page
  // in the same filled state.
  Click("StartQuote");
  for (const char* box : {"Evening", "Visitors", "InBasket"}) ClickOnPage(box);
  app.StepSeconds(2);
  for (const auto& [size, suffix] : {std::pair{Int2(800, 1280), "portrait"}, {Int2(1280, 720), "landscape"}}) {
    Slot<Screen>().SetSize(size);
    app.StepSeconds(0.5);
    user.Screenshot(fmt::format("toolkit_actions_{}", suffix));
  }
  Slot<Screen>().SetSize({800, 1280});
  ASSERT_TRUE(Localization().SetCurrentLanguage("fr"));
  app.StepSeconds(0.5);
  user.Screenshot("toolkit_actions_portrait_fr");
  ClickLink("AskLinks", "care");
  user.Screenshot("toolkit_actions_dialog_fr");
}

}  // namespace
}  // namespace veltora
