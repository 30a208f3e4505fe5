#include "engine/render/assets/render_texture.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/renderer.h"
#include "engine/render/screen/screen.h"
#include "engine/ui/graphics/image.h"
#include "journeys/toolkit_journey.h"
#include "support/pixels.h"

namespace veltora {
namespace {

class ToolkitObjectsJourney : public ToolkitJourney {
 protected:
  ToolkitObjectsJourney() { OpenPage("ObjectsTab"); }

  /// The stage as its camera last filmed it, after drawing the screen.
  Bitmap Film() {
    Screenshot();
    return app.Find<RawImage>("StagePicture")->MainTexture()->ReadPixels();
  }
  /// Where an object's centre lies in the film, in pixels from the lower left corner.
  Vec2 InFilm(const std::string& object) {
    const Camera& camera = *app.Find<Camera>("StageCamera");
    const Vec3 point = camera.WorldToViewportPoint(app.Find(object)->Position());
    return Vec2(point) * Vec2(camera.targetTexture->Size());
  }
  Color Seen(const std::string& object) { return ColorAt(Film(), InFilm(object)); }
};

TEST_F(ToolkitObjectsJourney, ThePageFitsBothShapesInBothLanguages) {
  for (const auto& [size, shape] : {std::pair{Int2(1280, 720), "landscape"}, {Int2(800, 1280), "portrait"}}) {
    Slot<Screen>().SetSize(size);
    app.StepSeconds(0.5);
    user.Screenshot(std::string("toolkit_objects_") + shape);
  }
  Localization().SetCurrentLanguage("fr");
  app.StepSeconds(0.5);
  user.Screenshot("toolkit_objects_portrait_fr");
  Slot<Screen>().SetSize({1280, 720});
  app.StepSeconds(0.5);
  user.Screenshot("toolkit_objects_landscape_fr");
  SavePicture(Film(), "toolkit_objects_stage");
}

}  // namespace
}  // namespace veltora
