#include <gmock/gmock.h>

#include "engine/render/screen/screen.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/layout/groups.h"
#include "support/test_device.h"
#include "support/test_user.h"

namespace veltora {
namespace {

/// A person trying the layouts of the sample's Toolkit product, with a mouse.
class ToolkitJourney : public testing::Test {
 protected:
  ToolkitJourney() {
    const std::string source = VELTORA_SOURCE_DIR "/sample/", generated = VELTORA_BUILD_DIR "/sample/generated/";
    app.Open(source + "products/toolkit:" + generated + "toolkit:" + source + "installation:" + generated +
             "installation");
    app.Restart();
    UseTestDevice();
    Scenes().Load("toolkit");
    app.Step();
  }
  void Click(const std::string& aim) {
    user.WaitUntil([&] { return user.CanReach(aim); });
    user.Click(aim);
    app.StepSeconds(0.6);
  }
  Vec2 Centre(const std::string& name) {
    const auto corners = app.Find<Rectangle>(name)->WorldCorners();
    return Vec2(corners[0] + corners[2]) * 0.5f;
  }
  std::string ParentOf(const std::string& name) { return app.Find(name)->Parent()->name; }

  TestApp app;
  TestUser user{app};
};

TEST_F(ToolkitJourney, TheBurgerFoldsItsBarAndOverflowingRowsComeBack) {
  Click("Layouts");
  user.WaitUntil([&] { return user.CanReach("Layouts/Map"); });
  EXPECT_NEAR(Centre("Map").x, Centre("Fake_Map").x, 0.5);

  Click("Burger");
  EXPECT_NEAR(Centre("Map").x, Centre("Burger").x, 0.5);
  Click("Burger");
  EXPECT_TRUE(user.CanReach("Layouts/Map"));
  EXPECT_NEAR(Centre("Settings").x, Centre("Fake_Settings").x, 0.5);

  EXPECT_EQ(ParentOf("RowFour"), "Rows");
  EXPECT_EQ(ParentOf("RowFive"), "MoreRows");
  EXPECT_TRUE(user.Sees("Row 6"));
  Click("Let rows overflow");
  EXPECT_EQ(ParentOf("RowFive"), "Rows");
  EXPECT_EQ(ParentOf("RowSix"), "Rows");
  EXPECT_EQ(app.Find("Columns")->ChildCount(), 1);
  Click("Let rows overflow");
  EXPECT_EQ(ParentOf("RowSix"), "MoreRows");
  EXPECT_TRUE(user.Sees("Row 6"));
}

TEST_F(ToolkitJourney, TurningTheWindowLinesTheTilesUpTheOtherWayAndButtonsOpenTheSidePanel) {
  Click("Panels");
  const auto across = [&] { return Centre("SunTile").y == Centre("CompassTile").y; };
  EXPECT_TRUE(app.Find("Tiles")->Get<RowGroup>());
  EXPECT_TRUE(across());
  Slot<Screen>().SetSize({800, 1280});
  app.Step(3);
  EXPECT_FALSE(app.Find("Tiles")->Get<RowGroup>());
  EXPECT_TRUE(app.Find("Tiles")->Get<ColumnGroup>());
  EXPECT_EQ(Centre("SunTile").x, Centre("CompassTile").x);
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

}  // namespace
}  // namespace veltora
