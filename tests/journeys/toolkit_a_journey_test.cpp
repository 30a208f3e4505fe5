/*
 * Plays a user through toolkit pages such as Layouts, Panels and Scrolling, then checks the scene.
 * The tests act through Click and user, let frames pass with app, and read positions, parents or
 * text from objects found by name. Steps build on the state left by the ones before them, so their
 * order matters.
 */
#include "engine/render/screen/screen.h"
#include "engine/system/url_opener.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/groups.h"
#include "engine/ui/text/label.h"
#include "journeys/toolkit_journey.h"
#include "support/opened_urls.h"

namespace veltora {
namespace {

// Corners 0 and 2 lie diagonally opposite, so half their sum is the middle: (100, 40) and (300,
// 80) give (200, 60).
Vec2 Centre(TestApp& app, const std::string& name) {
  const auto corners = app.Find<Rectangle>(name)->WorldCorners();
  return Vec2(corners[0] + corners[2]) * 0.5f;
}

std::string ParentOf(TestApp& app, const std::string& name) { return app.Find(name)->Parent()->name; }

TEST_F(ToolkitJourney, TheBurgerFoldsItsBarAndOverflowingRowsComeBack) {
  Click("Layouts");
  user.WaitUntil([&] { return user.CanReach("Layouts/Map"); });
  // Fake_Map serves as the mark for where Map stands while the bar is unfolded; folded, Map sits
  // over the burger.
  EXPECT_NEAR(Centre(app, "Map").x, Centre(app, "Fake_Map").x, 0.5);

  Click("Burger");
  EXPECT_NEAR(Centre(app, "Map").x, Centre(app, "Burger").x, 0.5);
  Click("Burger");
  EXPECT_TRUE(user.CanReach("Layouts/Map"));
  EXPECT_NEAR(Centre(app, "Settings").x, Centre(app, "Fake_Settings").x, 0.5);

  // Four rows stay in the first column and RowFive and RowSix go to MoreRows. With overflow on
  // they move back under Rows, and Columns is left with a single child.
  EXPECT_EQ(ParentOf(app, "RowFour"), "Rows");
  EXPECT_EQ(ParentOf(app, "RowFive"), "MoreRows");
  EXPECT_TRUE(user.Sees("Row 6"));
  Click("Let rows overflow");
  EXPECT_EQ(ParentOf(app, "RowFive"), "Rows");
  EXPECT_EQ(ParentOf(app, "RowSix"), "Rows");
  EXPECT_EQ(app.Find("Columns")->ChildCount(), 1);
  Click("Let rows overflow");
  EXPECT_EQ(ParentOf(app, "RowSix"), "MoreRows");
  EXPECT_TRUE(user.Sees("Row 6"));
}

TEST_F(ToolkitJourney, TurningTheWindowLinesTheTilesUpTheOtherWayAndButtonsOpenTheSidePanel) {
  Click("Panels");
  const auto across = [&] { return Centre(app, "SunTile").y == Centre(app, "CompassTile").y; };
  EXPECT_TRUE(app.Find("Tiles")->Get<RowGroup>());
  EXPECT_TRUE(across());
  Slot<Screen>().SetSize({800, 1280});
  app.Step(3);
  // The same object carries a ColumnGroup in place of its RowGroup while the window is taller than
  // wide.
  EXPECT_FALSE(app.Find("Tiles")->Get<RowGroup>());
  EXPECT_TRUE(app.Find("Tiles")->Get<ColumnGroup>());
  EXPECT_EQ(Centre(app, "SunTile").x, Centre(app, "CompassTile").x);
  Slot<Screen>().SetSize({1280, 720});
  app.Step(3);
  EXPECT_TRUE(across());

  EXPECT_FALSE(user.Sees("The layers of the model"));
  Click("LayersButton");
  EXPECT_TRUE(user.Sees("The layers of the model"));
  EXPECT_NEAR(app.Find<Rectangle>("SidePanel")->Size().y, 96, 0.5);
  Click("ViewsButton");
  EXPECT_TRUE(user.Sees("The saved points of view"));
  Click("ClosePanel");
  EXPECT_NEAR(app.Find<Rectangle>("SidePanel")->Size().y, 0, 0.5);
  EXPECT_FALSE(app.Find("ClosePanel")->IsActiveSelf());
}

TEST_F(ToolkitJourney, TheSidePanelAndTheGrowingRowAreAsTheirButtonsSayAfterThePageWasLeft) {
  Click("PanelsTab");
  Click("LayersButton");
  Click("ControlsTab");
  Click("PanelsTab");
  EXPECT_NEAR(app.Find<Rectangle>("SidePanel")->Size().y, 96, 0.5);
  EXPECT_TRUE(user.Sees("The layers of the model"));
  Click("ViewsButton");
  EXPECT_TRUE(user.Sees("The saved points of view"));

  Click("LayoutsTab");
  user.Click("Grow");
  app.StepSeconds(0.1);  // Not yet grown when the page goes.
  Click("ControlsTab");
  Click("LayoutsTab");
  // The row must stand at its full height of 110, though the page was left a tenth of a second
  // into its growth.
  EXPECT_NEAR(app.Find<Rectangle>("Details")->Size().y, 110, 0.5);
}

TEST_F(ToolkitJourney, PagesSnapAndTheStripShowsWhereThereIsMore) {
  Click("Scrolling");
  EXPECT_TRUE(user.Sees("1 / 4"));
  Click("NextPage");
  Click("NextPage");
  EXPECT_TRUE(user.Sees("3 / 4"));
  Click("PreviousPage");
  EXPECT_TRUE(user.Sees("2 / 4"));

  EXPECT_FALSE(Shows("LongStrip/MoreLeft"));
  EXPECT_TRUE(Shows("LongStrip/MoreRight"));
  // The drag is made long to bring the strip to its right end, and the second after it lets the
  // strip settle.
  user.Drag("LongStrip", {-2000, 0});
  app.StepSeconds(1);
  EXPECT_TRUE(Shows("LongStrip/MoreLeft"));
  EXPECT_FALSE(Shows("LongStrip/MoreRight"));
}

TEST_F(ToolkitJourney, AJoinedRowSetsTheOpacityAndALinkOpensTheGuideInBoldOrNot) {
  // The first and last components belong to the left corners and the middle two to the right ones,
  // so the joined row is round at its outer ends and square between its buttons.
  const auto radii = [&](const char* name) { return app.Find<RoundedImage>(name)->Radii(); };
  EXPECT_EQ(radii("Faint"), Vec4(24, 0, 0, 24)) << "Round on the left only";
  EXPECT_EQ(radii("Half"), Vec4(0));
  EXPECT_EQ(radii("Full"), Vec4(0, 24, 24, 0));
  Click("Half");
  EXPECT_FLOAT_EQ(app.Find<CanvasGroup>("Picture")->Alpha(), 0.5f);
  user.Screenshot("toolkit_controls_joined_row");

  OpenedUrls opened;
  OpenPage("DocumentsTab");
  // The guide downloads as the page opens, and its progress bar pushes the line with the link down until it is done.
  user.WaitUntil([&] { return !Shows("DocumentProgress") && user.CanReach("GuideLink"); });
  // One more frame, so that the corners are read after the line has moved up to its final place.
  app.Step();
  const auto corners = app.Find<Rectangle>("GuideLink")->WorldCorners();
  const float middle = (corners[0].y + corners[2].y) / 2;
  // The label is wider than its words: 10 units inside its right edge there is no link, while 120
  // units from its left edge there is.
  user.Click(Vec2(corners[2].x - 10, middle));
  EXPECT_TRUE(opened.urls.empty()) << "Beside the link";
  user.Click(Vec2(corners[0].x + 120, middle));
  EXPECT_THAT(opened.urls, testing::ElementsAre("http://127.0.0.1:18470/documents/toolkit_guide.html"));
  Click("Bold text");
  EXPECT_EQ(app.Find<RichLabel>("GuideLink")->GetFontStyle(), FontStyle::Bold);
  user.Screenshot("toolkit_documents_link");
}

}  // namespace
}  // namespace veltora
