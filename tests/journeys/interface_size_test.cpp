/*
 * Checks that the larger interface size scales the canvas by 1.2 at once and after a restart.
 */
#include "engine/ui/canvas/canvas.h"
#include "journeys/catalogue_journey.h"

namespace veltora {
namespace {

TEST_F(CatalogueJourney, TheChosenInterfaceSizeAppliesAtOnceAndAfterARestart) {
  // Finds the canvas anew at each call, so no reference is kept across the restart.
  const auto scale = [&] { return app.Find<Canvas>("Screen")->ScaleFactor(); };
  Arrive();
  const float normal = scale();
  Click("Settings");
  Click("Large");
  EXPECT_FLOAT_EQ(scale(), normal * 1.2f);
  ArriveAgain();
  EXPECT_FLOAT_EQ(scale(), normal * 1.2f);
}

}  // namespace
}  // namespace veltora
