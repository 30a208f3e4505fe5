/*
 * Drives the gestures page with mouse, fingers and wheel, and checks where things end up, by
 * slider values, list position and the rectangles of objects on the screen. The fixture opens the
 * page and turns names into numbers, sizes and corner pairs for the tests to compare. Sizes and
 * positions are often compared exactly, so glides must have ended first: Click waits half a second
 * by itself, while after a drag the test steps the time. Tests that change the window's shape
 * leave the page and open it again.
 */
#include "engine/input/devices/input_event.h"
#include "engine/render/screen/screen.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/controls/scrollbar.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/text/label.h"
#include "journeys/toolkit_journey.h"

namespace veltora {
namespace {

class GesturesJourney : public ToolkitJourney {
 protected:
  GesturesJourney() { OpenPage("GesturesTab"); }

  float SliderValue(const std::string& name) { return app.Find<Slider>(name)->Value(); }
  // Runs from 1 at the top of the list to 0 at its end, so scrolling on makes it smaller.
  float ListPosition() { return app.Find<ScrollView>("TouchList")->VerticalNormalizedPosition(); }
  Vec2 SizeOf(const std::string& name) { return app.Find<Rectangle>(name)->Size(); }
  /// The lower left and upper right corners on the screen.
  std::pair<Vec2, Vec2> Box(const std::string& name) {
    // Two opposite corners are enough for an upright rectangle. Heights grow upwards, so something
    // lower on the screen has the smaller y.
    const auto corners = app.Find<Rectangle>(name)->WorldCorners();
    return {Vec2(corners[0]), Vec2(corners[2])};
  }
};

TEST_F(GesturesJourney, DraggingOnThePadMovesEachBarByTheShareOfThePadCrossed) {
  const float width = SizeOf("Pad").x;
  // The bars start at 0.5, and a quarter of the pad's width adds 0.25.
  user.Drag("Pad", {width / 4, 0});
  EXPECT_NEAR(SliderValue("PadAcross"), 0.75f, 0.02f);
  EXPECT_NEAR(SliderValue("PadUpDown"), 0.5f, 0.001f) << "A drag straight across leaves the other bar";

  const float height = SizeOf("Pad").y;
  user.Drag("Pad", {0, height / 2});
  EXPECT_NEAR(SliderValue("PadUpDown"), 1.0f, 0.02f) << "Upwards raises the second bar";
  // A whole width back from 0.75 would come to -0.25, so the bar has to be held at 0.
  user.Drag("Pad", {-width, 0});
  EXPECT_FLOAT_EQ(SliderValue("PadAcross"), 0) << "The bar stops at its end";
}

TEST_F(GesturesJourney, TheListFollowsTheLeftButtonFingersAndItsGripButNotTheRightButton) {
  EXPECT_FLOAT_EQ(ListPosition(), 1) << "Starts at the top";
  // Uses the same drag as the left button below, which does scroll. Upwards is the way on through
  // the list, so at the top there is room for a wrong movement to show.
  user.Drag("TouchList", {0, 150}, MouseButton::Right);
  EXPECT_FLOAT_EQ(ListPosition(), 1) << "The right button does not scroll it";

  user.Drag("TouchList", {0, 150});
  const float afterMouse = ListPosition();
  EXPECT_LT(afterMouse, 0.9f);

  user.Swipe("TouchList", {0, 120}, 2);
  app.StepSeconds(1);
  const float afterFingers = ListPosition();
  EXPECT_LT(afterFingers, afterMouse - 0.1f) << "Two fingers scroll it by their middle";

  // The grip lights while it drags the list, and goes dark when let go.
  EXPECT_FALSE(Shows("GripLit"));
  user.Hover("Grip");
  // The drag is made by hand, because the light has to be checked between press and release. Moves
  // are measured from the start, -10, -20 and so on to -100, not from one another.
  const Vec2 start = user.Locate("Grip");
  user.MouseDown();
  for (int step = 1; step <= 10; ++step) user.Send(MouseMoved{start + Vec2(0, -10.0f * step)});
  EXPECT_TRUE(Shows("GripLit"));
  app.StepSeconds(0.3);
  user.MouseUp();
  app.StepSeconds(1);
  EXPECT_FALSE(Shows("GripLit"));
  EXPECT_GT(ListPosition(), afterFingers + 0.1f) << "Dragging the grip down brings the list back up";

  Click("ToBottom");
  EXPECT_NEAR(ListPosition(), 0, 0.001f);
  EXPECT_TRUE(user.Sees("Layers"));
  Click("ToTop");
  EXPECT_NEAR(ListPosition(), 1, 0.001f);
  EXPECT_TRUE(user.Sees("Sunrise"));
}

TEST_F(GesturesJourney, TheBarOfTheListIsAPlainScrollbarOutsideTheStereoView) {
  EXPECT_FALSE(Shows("LookUp"));
  EXPECT_FALSE(Shows("LookDown"));
  EXPECT_NEAR(app.Find<Scrollbar>("TouchList/Bar")->Value(), 1, 0.001f);
  // The handle goes the opposite way to the list: pulling it down leads to the end, where the list
  // itself is pulled up.
  user.Drag("TouchList/Bar/Handle", {0, -400});
  EXPECT_NEAR(ListPosition(), 0, 0.01f) << "Dragging the handle to the foot scrolls to the end";
  EXPECT_FALSE(Shows("LookUp"));
}

TEST_F(GesturesJourney, OneSizeScalesTextGapsIconsAndTilesTogether) {
  // The size before the change is the measure for both later checks, so it must be read first.
  const float font = app.Find<LabelBase>("GrowingText")->FontSize();
  // Tiles in one row share the same lower edge; a tile in the next row has a smaller one.
  const auto row = [&](const std::string& tile) { return Box(tile).first.y; };
  EXPECT_EQ(row("SizedMap"), row("SizedSun")) << "Four tiles to a row";
  EXPECT_EQ(SizeOf("SizedSun"), Vec2(60, 60));

  user.Drag("SizeSlider/Track/Handle", {400, 0});
  app.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(SliderValue("SizeSlider"), 1.5f);
  EXPECT_NEAR(app.Find<LabelBase>("GrowingText")->FontSize(), font * 1.5f, 0.01f);
  // At 1.5 the tile of 60 becomes 90.
  EXPECT_EQ(SizeOf("SizedSun"), Vec2(90, 90));
  EXPECT_EQ(SizeOf("HomeIcon"), Vec2(42, 42));
  EXPECT_LT(row("SizedMap"), row("SizedSun")) << "Three larger tiles fill a row; the fourth moves down";
  // The names stand for the lower left and upper right corners, so the gap runs from the first
  // chip's right edge to the next chip's left edge.
  const auto [chipLeft, chipRight] = Box("ChipSun");
  const auto [nextLeft, nextRight] = Box("ChipMoon");
  EXPECT_NEAR(nextLeft.x - chipRight.x, 12, 0.5f) << "The gap between chips grows too";
  user.Screenshot("toolkit_gestures_large");

  // The factor applies to the original size, not to the present one: 60 × 0.75 is 45, whereas 90 ×
  // 0.75 would be 67.5.
  user.Drag("SizeSlider/Track/Handle", {-400, 0});
  app.StepSeconds(0.5);
  EXPECT_NEAR(app.Find<LabelBase>("GrowingText")->FontSize(), font * 0.75f, 0.01f);
  EXPECT_EQ(SizeOf("SizedSun"), Vec2(45, 45));
}

TEST_F(GesturesJourney, TheMarkerGlidesToTheChosenSkyAndThePictureGrowsIntoItsPlace) {
  // Lets the marker arrive at its first place, since the boxes are compared exactly.
  app.StepSeconds(0.5);
  EXPECT_EQ(Box("SkyMarker"), Box("SunSky"));
  Click("MoonSky");
  EXPECT_EQ(Box("SkyMarker"), Box("MoonSky"));
  EXPECT_TRUE(Shows("MoonPicture"));
  EXPECT_FALSE(Shows("SunPicture"));

  const Vec2 small = SizeOf("SkyFrame");
  EXPECT_EQ(small, Vec2(150, 100));
  EXPECT_EQ(Box("FrameRing"), Box("SkyFrame"));
  Click("Enlarge");
  EXPECT_EQ(Box("SkyFrame"), Box("SkyStage"));
  EXPECT_EQ(Box("FrameRing"), Box("SkyFrame")) << "The ring follows the picture as it grows";
  user.Screenshot("toolkit_gestures_enlarged");
  // The same button puts the picture back, and it has to return to precisely the size noted
  // before.
  Click("Enlarge");
  EXPECT_EQ(SizeOf("SkyFrame"), small);
}

TEST_F(GesturesJourney, TheSmallCopyOfTheWindowTakesItsShapeAndTheArrangementForIt) {
  const auto row = [&](const std::string& tile) { return Box(tile).first.y; };
  EXPECT_NEAR(SizeOf("Miniature").x / SizeOf("Miniature").y, 1280.0f / 720, 0.01f);
  EXPECT_EQ(row("ShapeCube"), row("ShapeCompass")) << "Three to a row when wide";
  EXPECT_LT(row("ShapeMusic"), row("ShapeCompass"));

  Slot<Screen>().SetSize({800, 1280});
  // The copy takes the window's shape when the page opens, so the page is left and opened again.
  // Without this the ratio would stay near 1.78 instead of 0.625.
  OpenPage("MenusTab");
  OpenPage("GesturesTab");
  EXPECT_NEAR(SizeOf("Miniature").x / SizeOf("Miniature").y, 800.0f / 1280, 0.01f);
  EXPECT_EQ(row("ShapeCamera"), row("ShapeCompass")) << "Two to a row when tall";
  // The cube, in the first row when three tiles fit, has moved to the second now that two fit.
  EXPECT_LT(row("ShapeCube"), row("ShapeCompass"));
  const auto [low, high] = Box("ShapeLayers");
  EXPECT_GE(low.y, Box("Miniature").first.y) << "The last tile stays inside the copy";
}

TEST_F(GesturesJourney, ThePageFitsLandscapeAndPortraitInBothLanguages) {
  user.Screenshot("toolkit_gestures_landscape");
  Slot<Screen>().SetSize({800, 1280});
  // The small copy of the window takes the new shape when the page opens again.
  OpenPage("MenusTab");
  OpenPage("GesturesTab");
  user.Screenshot("toolkit_gestures_portrait");
  Localization().SetCurrentLanguage("fr");
  app.StepSeconds(1);
  EXPECT_TRUE(user.Sees("Une liste au doigt"));
  // The wheel brings the lower part of the page into view. The text near the top is checked before
  // it, the one further down after it.
  user.Wheel("Gestures", -16);
  app.StepSeconds(1);
  EXPECT_TRUE(user.Sees("Agrandir l’image"));
  user.Screenshot("toolkit_gestures_portrait_fr");
}

}  // namespace
}  // namespace veltora
