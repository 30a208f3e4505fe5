#include "engine/render/screen/screen.h"
#include "engine/system/url_opener.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/text/label.h"
#include "journeys/toolkit_journey.h"
#include "support/opened_urls.h"
#include "viewer/layers/slider_steps.h"
#include "widgets/actions/click_actions.h"

namespace veltora {
namespace {

TEST_F(ToolkitJourney, PlainControlsReportChoicesCountClicksFilterTypingAndSwitchSteps) {
  // The page is the first one, shown at the start.
  EXPECT_FALSE(user.Sees("At least one is chosen."));
  Click("SunChoice");
  EXPECT_TRUE(user.Sees("At least one is chosen."));
  Click("TreeChoice");
  Click("ClearChoices");
  EXPECT_FALSE(user.Sees("At least one is chosen."));
  Click("RestoreChoices");
  EXPECT_TRUE(user.Sees("At least one is chosen."));

  user.WaitUntil([&] { return user.CanReach("CountedButton"); });
  user.DoubleClick("CountedButton");
  app.StepSeconds(0.5);
  EXPECT_EQ(app.Find<Label>("ClickCount")->Text(), "× 2");
  Click("CountedButton");
  EXPECT_EQ(app.Find<Label>("ClickCount")->Text(), "× 1");

  user.Fill("CodeField", "ab-12");
  EXPECT_EQ(app.Find<InputField>("CodeField")->Text(), "AB-12");
  user.Fill("FileField", "my plan-2.proj");
  EXPECT_EQ(app.Find<InputField>("FileField")->Text(), "myplan2.proj");

  Click("SecondStep");
  app.StepSeconds(0.5);
  EXPECT_TRUE(Shows("StepTwo"));
  EXPECT_FALSE(Shows("StepOne"));
  EXPECT_FALSE(Shows("StepCover"));
  user.Screenshot("toolkit_controls");

  user.Drag("DialSlider/Track/Handle", {400, 0});
  EXPECT_NEAR(app.Find("Needle")->LocalPosition().x, 100, 1);
  Click("ShowNote");
  app.StepSeconds(0.5);
  EXPECT_EQ(app.Find<CanvasGroup>("MotionNote")->Alpha(), 1);
  EXPECT_EQ(app.Find<Label>("MotionNote")->Text(), "The slider turns and moves the compass.");

  // The bar shows while the pointer is over the picture, and a mouse alone keeps it there for three seconds.
  user.Hover("Zone");
  app.StepSeconds(0.5);
  EXPECT_EQ(app.Find<CanvasGroup>("ZoneBar")->Alpha(), 1);
  user.Screenshot("toolkit_controls_lower");
  app.StepSeconds(3.5);
  EXPECT_FALSE(Shows("ZoneBar"));
}

TEST_F(ToolkitJourney, HeldButtonCountsOnSharesKeepOneWholeAndTheRoundButtonTakesOnlyItsShape) {
  const auto level = app.Find<Slider>("HeldLevel");
  EXPECT_EQ(app.Find<SliderSteps>("HeldLevel")->Steps().size(), 11u);
  user.WaitUntil([&] { return user.CanReach("HoldToAdd"); });
  user.Hold("HoldToAdd", 0.2f);
  EXPECT_EQ(level->Value(), 1);
  user.Hold("HoldToAdd", 1.7f);  // The press, then repetitions from half a second on, twice a second and faster.
  EXPECT_GE(level->Value(), 5);
  EXPECT_LE(level->Value(), 7);

  user.Drag("ShareA/Track/Handle", {-120, 0});
  float whole = 0;
  for (const char* share : {"ShareA", "ShareB", "ShareC"}) whole += app.Find<Slider>(share)->NormalizedValue();
  EXPECT_NEAR(whole, 1, 1e-4);
  EXPECT_LT(app.Find<Slider>("ShareA")->NormalizedValue(), 0.5f);

  user.WaitUntil([&] { return user.CanReach("RoundButton"); });
  const Vec2 centre = user.Locate("RoundButton");
  user.Click(centre + Vec2(-34, -34));  // A transparent corner of the picture.
  app.StepSeconds(0.3);
  EXPECT_EQ(app.Find<Label>("RoundCount")->Text(), "");
  user.Click(centre);
  app.StepSeconds(0.3);
  EXPECT_EQ(app.Find<Label>("RoundCount")->Text(), "Hit");
  user.Wheel("RoundButton", -3);
  app.StepSeconds(1);
  user.Screenshot("toolkit_held");
}

TEST_F(ToolkitJourney, TheProductsOwnGuideOpensFromThePathItNames) {
  OpenedUrls opened;
  OpenPage("DocumentsTab");
  Click("OpenLocalGuide");
  user.WaitUntil([&] { return !opened.urls.empty(); });
  EXPECT_THAT(opened.urls[0], testing::HasSubstr("toolkit_guide.html"));

  // Inside the page's scroll view a double click is still one series of two clicks. The copy is made in the
  // background, so the guide opens a moment after the series ends.
  app.Find<UiAssetPathAction>("OpenLocalGuide")->clickCount = 2;
  user.DoubleClick("OpenLocalGuide");
  user.WaitUntil([&] { return opened.urls.size() == 2; });
}

TEST_F(ToolkitJourney, TilesShowSeparatorsOnlyTowardsTheirNeighbours) {
  Click("PanelsTab");
  app.Step(2);
  EXPECT_TRUE(Shows("SunTile/RightLine"));
  EXPECT_TRUE(Shows("TreeTile/RightLine"));
  EXPECT_FALSE(Shows("CompassTile/RightLine"));
  EXPECT_FALSE(Shows("SunTile/BottomLine"));
  Slot<Screen>().SetSize({800, 1280});
  app.Step(3);
  EXPECT_FALSE(Shows("SunTile/RightLine"));
  EXPECT_TRUE(Shows("SunTile/BottomLine"));
  EXPECT_FALSE(Shows("CompassTile/BottomLine"));
  user.Screenshot("toolkit_tiles_portrait");
}

}  // namespace
}  // namespace veltora
