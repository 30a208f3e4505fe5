/*
 * Drags the slider of the drive unit's sample scene and checks that the terminal cover turns about
 * its x axis to 110 degrees, then back to 0. All input goes through the simulated user, and half a
 * second is stepped after each drag so that the cover has come to rest before its rotation is
 * read.
 */
#include <gmock/gmock.h>

#include "engine/scene/scene_object.h"
#include "engine/scene/scenes.h"
#include "engine/text/localization/localization.h"
#include "support/test_app.h"
#include "support/test_user.h"

namespace veltora {
namespace {

TEST(CoverHingeJourney, TheSliderOpensTheTerminalBoxCover) {
  TestApp app;
  TestUser user(app);
  app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR
                              "/sample/generated/installation:" VELTORA_SOURCE_DIR
                              "/sample/products/drive_unit:" VELTORA_BUILD_DIR "/sample/generated/drive_unit");
  Scenes().Load("drive_unit");
  app.Step(3);
  const Ref<SceneObject> cover = app.Find("DriveUnit/Motor/TerminalBox/TerminalCover");
  ASSERT_TRUE(user.Sees("Terminal cover"));
  user.Drag("CoverSlider/Track/Handle", {400, 0});
  app.StepSeconds(0.5);
  // The axis is checked just for the open cover, because a rotation of 0 degrees has no definite
  // axis.
  const AngleAxis open = ToAngleAxis(cover->LocalRotation());
  EXPECT_NEAR(open.angle, 110, 0.5f);
  EXPECT_NEAR(open.axis.x, 1, 0.01f);
  user.Drag("CoverSlider/Track/Handle", {-400, 0});
  app.StepSeconds(0.5);
  EXPECT_NEAR(ToAngleAxis(cover->LocalRotation()).angle, 0, 0.5f);
  // The slider and the cover's point of interest call the part by one name, in each language.
  for (const char* language : {"en", "fr"}) {
    ASSERT_TRUE(Localization().SetCurrentLanguage(language));
    EXPECT_THAT(Translate("Poi/TerminalCover"), testing::StartsWith(Translate("Hinge/TerminalCover") + " · "))
        << language;
  }
}

}  // namespace
}  // namespace veltora
