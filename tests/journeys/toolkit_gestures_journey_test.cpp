#include "engine/render/screen/screen.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/controls/slider.h"
#include "journeys/toolkit_journey.h"

namespace veltora {
namespace {

TEST_F(ToolkitJourney, GesturesPageFitsLandscapeAndPortraitInBothLanguages) {
  OpenPage("GesturesTab");
  user.Screenshot("toolkit_gestures_landscape");
  Slot<Screen>().SetSize({800, 1280});
  app.StepSeconds(1);
  user.Screenshot("toolkit_gestures_portrait");
  Localization().SetCurrentLanguage("fr");
  app.StepSeconds(1);
  user.Screenshot("toolkit_gestures_portrait_fr");
}

}  // namespace
}  // namespace veltora
