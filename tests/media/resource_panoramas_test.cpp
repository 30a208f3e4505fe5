/*
 * Renders a small scene through EquirectangularEffect and samples the screenshot, then drives
 * Load360 on a cube with six materials and reads back which of them have a texture. The fixture
 * writes two sets of faces, a full one and one with a single face, restarts the app and loads the
 * cube. Its tests start a load and, for a background load, step the app until Faces(), a string
 * with one mark per material, shows the expected state.
 */
#include "media/panoramas/resource_panoramas.h"

#include <gmock/gmock.h>

#include "engine/formats/image.h"
#include "engine/render/assets/material.h"
#include "engine/render/components/renderer.h"
#include "engine/render/screen/screen.h"
#include "support/pixels.h"
#include "support/test_app.h"
#include "widgets/loading/loading_panel_manager.h"

namespace veltora {
namespace {

constexpr Color kRed{1, 0, 0}, kBlue{0, 0, 1}, kGreen{0, 1, 0};

// Scaled to 8 and standing 3 from the camera, each quad reaches atan(4 / 3), about 53 degrees, to
// either side of its direction. The picture spans 360 degrees from edge to edge, so half its width
// is straight ahead and a quarter of it is 90 degrees to the left.
TEST(EquirectangularEffect, UnwrapsWhatSurroundsTheCamera) {
  TestApp app;
  app.Load(R"([
    {"name": "Eye", "components": {"Camera": {"clearMode": "SolidColor", "backgroundColor": "#000000"},
                                   "EquirectangularEffect": {"cubemapSize": 64}}},
    {"name": "Ahead", "position": [0, 0, 3], "scale": 8, "components": {"MeshFilter": "@builtin/Quad",
       "MeshRenderer": {"material": {"shader": "Unlit", "color": "#FF0000"}}}},
    {"name": "Behind", "position": [0, 0, -3], "rotation": [0, 180, 0], "scale": 8, "components": {"MeshFilter": "@builtin/Quad",
       "MeshRenderer": {"material": {"shader": "Unlit", "color": "#0000FF"}}}},
    {"name": "Left", "position": [-3, 0, 0], "rotation": [0, -90, 0], "scale": 8, "components": {"MeshFilter": "@builtin/Quad",
       "MeshRenderer": {"material": {"shader": "Unlit", "color": "#00FF00"}}}}
  ])");
  app.Step();
  const Bitmap picture = Screenshot();
  const Vec2 size = Vec2(Slot<Screen>().Size());
  EXPECT_TRUE(Looks(ColorAt(picture, {size.x / 2, size.y / 2}), kRed)) << "The middle looks ahead";
  // The two ends of the picture meet in the direction straight behind, so 4 pixels in from either
  // side shows the same quad.
  EXPECT_TRUE(Looks(ColorAt(picture, {4, size.y / 2}), kBlue)) << "The edges look behind";
  EXPECT_TRUE(Looks(ColorAt(picture, {size.x - 4, size.y / 2}), kBlue));
  EXPECT_TRUE(Looks(ColorAt(picture, {size.x / 4, size.y / 2}), kGreen)) << "A quarter turn to the left";
  // Doubling the size from 1024 to 2048 adds one to the blur.
  EXPECT_FLOAT_EQ(EquirectangularBlur(1024), 8);
  EXPECT_FLOAT_EQ(EquirectangularBlur(2048), 9);

  // Switched off and on, it makes its resources anew.
  const Ref<EquirectangularEffect> effect = app.Find<EquirectangularEffect>("Eye");
  // Taken before the effect is switched off: a Ref reads false once its object is destroyed, which
  // is how the test sees that both textures are gone.
  const Ref<Texture> cube = effect->rtex_Cubemap, flat = effect->rtex_Equi;
  effect->SetEnabled(false);
  EXPECT_FALSE(effect->cam);
  app.Step();
  EXPECT_FALSE(cube) << "Destroyed at once, though the shaders' global values still named it";
  EXPECT_FALSE(flat);
  effect->SetEnabled(true);
  app.Step();
  EXPECT_TRUE(Looks(ColorAt(Screenshot(), {size.x / 2, size.y / 2}), kRed));
  EXPECT_TRUE(effect->cam);
}

TEST(EquirectangularEffect, ASizeWhoseWidthIsNoNumberSwitchesItOff) {
  TestApp app;
  // Doubled for the width, 2000000000 becomes 4000000000, past the 2147483647 that a 32-bit int
  // can hold.
  app.Load(R"([{"name": "Eye", "components": {"Camera": {},
                 "EquirectangularEffect": {"cubemapSize": 64, "equirectangularSize": 2000000000}}}])");
  const Ref<EquirectangularEffect> effect = app.Find<EquirectangularEffect>("Eye");
  // The failed check leaves the component disabled and without a target, and the reason is in the
  // error log.
  EXPECT_FALSE(effect->CheckResources());
  EXPECT_FALSE(effect->IsEnabled());
  EXPECT_FALSE(effect->rtex_Equi);
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("cannot run here"));
}

class ResourcePanorama : public testing::Test {
 protected:
  void SetUp() override {
    // In this order the faces match the material indices 0 to 5 in the scene below. The scene
    // gives no index for the back face, which relies on the default being 0.
    const char* faces[] = {"back", "bottom", "front", "left", "right", "top"};
    for (const char* face : faces) {
      app.Write(std::string("resources/Hall/Cube360_") + face + ".png", EncodePng(Bitmap(2, 2, ToPixel(kGreen))));
    }
    app.Write("resources/Half/Cube360_front.png", EncodePng(Bitmap(2, 2, ToPixel(kBlue))));
    app.Restart();
    app.Load(R"([{"name": "Cube", "components": {"MeshFilter": "@builtin/Cube",
      "MeshRenderer": {"materials": [{"shader": "Unlit"}, {"shader": "Unlit"}, {"shader": "Unlit"},
                                           {"shader": "Unlit"}, {"shader": "Unlit"}, {"shader": "Unlit"}]},
      "Load360": {"targetRenderer": ".", "showLoadingUi": false, "materialIdBottom": 1, "materialIdFront": 2,
                  "materialIdLeft": 3, "materialIdRight": 4, "materialIdTop": 5}}}])");
    loader = app.Find<Load360>("Cube");
  }
  // One mark per material, in index order: x with a main texture, - without. It shows that a face
  // is there, not which set it came from, so a green face replaced by a blue one leaves the string
  // unchanged.
  std::string Faces() {
    std::string marks;
    for (const Ref<Material>& face : app.Find<MeshRenderer>("Cube")->OwnMaterials())
      marks += face->MainTexture() ? 'x' : '-';
    return marks;
  }

  // Declared before the loader, so the app is destroyed after the reference to one of its
  // components.
  TestApp app;
  Ref<Load360> loader;
};

TEST_F(ResourcePanorama, LoadsFacesInTheBackgroundOrAtOnce) {
  loader->LoadFromRessources("Hall");
  // The call returns before a face is set; they arrive during later steps.
  EXPECT_EQ(Faces(), "------");
  EXPECT_TRUE(app.StepUntil([&] { return Faces() == "xxxxxx"; }));
  EXPECT_TRUE(FindAll<LoadingPanelManager>().empty()) << "Without the loading panel, it is never touched";

  // A set that lacks faces: the background load leaves them, the immediate one clears them.
  loader->LoadFromRessources("Half");
  // A fixed wait, because the string stays the same whether or not this load has ended.
  app.StepSeconds(0.5);
  EXPECT_EQ(Faces(), "xxxxxx");
  loader->LoadFromRessourcesSynchrone("Half");
  // Front is material 2, hence the single mark in third place.
  EXPECT_EQ(Faces(), "--x---");
  loader->SetEnabled(false);
  EXPECT_EQ(Faces(), "------");

  // A material the renderer does not have: that face is reported and left out, the others load.
  loader->SetEnabled(true);
  // Six materials have the indices 0 to 5, so 6 is the first one out of range. The top face's own
  // material 5 was cleared by the disabling above and stays empty.
  loader->materialIdTop = 6;
  loader->LoadFromRessourcesSynchrone("Hall");
  EXPECT_EQ(Faces(), "xxxxx-");
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("names material 6 of a renderer that has 6"));
  loader->materialIdTop = 5;
}

TEST_F(ResourcePanorama, ASecondLoadRunsBesideTheFirst) {
  loader->LoadFromRessources("Hall");
  loader->LoadFromRessources("Half");
  // Half alone could fill no more than the third place, so six marks need the first load to run to
  // its end.
  EXPECT_TRUE(app.StepUntil([&] { return Faces() == "xxxxxx"; })) << "The first load was not stopped by the second";
}

TEST_F(ResourcePanorama, TheLoadingPanelGoesHoweverTheLoadEnds) {
  // This adds to the scene from SetUp, so the loader found there is still the one in use.
  app.Load(R"([{"name": "Loading", "components": {"Canvas": {}, "CanvasGroup": {},
                 "LoadingPanelManager": {"panel": ".", "progressUi": "./Bar"}},
                "children": [{"name": "Bar", "components": {"Rectangle": {}, "Image": {"fill": "Horizontal"}}}]}])");
  const Ref<SceneObject> panel = app.Find("Loading");
  loader->showLoadingUi = true;
  loader->LoadFromRessources("Hall");
  EXPECT_TRUE(panel->IsActiveSelf());
  loader->SetEnabled(false);
  EXPECT_FALSE(panel->IsActiveSelf()) << "Stopped half way, the load lets go of the panel";

  loader->SetEnabled(true);
  loader->LoadFromRessources("Hall");
  EXPECT_TRUE(app.StepUntil([&] { return Faces() == "xxxxxx"; }));
  // The last face is in place before the panel has gone, so the fade needs further steps.
  app.StepSeconds(0.5);
  EXPECT_FALSE(panel->IsActiveSelf()) << "Finished, it fades the panel out";
}

TEST_F(ResourcePanorama, TheBarMovesOnWithinEachFace) {
  app.Load(R"([{"name": "Loading", "components": {"Canvas": {}, "CanvasGroup": {},
                 "LoadingPanelManager": {"panel": ".", "progressUi": "./Bar"}},
                "children": [{"name": "Bar", "components": {"Rectangle": {}, "Image": {"fill": "Horizontal"}}}]}])");
  const Ref<LoadingPanelManager> panel = app.Find<LoadingPanelManager>("Loading");
  loader->showLoadingUi = true;
  loader->LoadFromRessources("Hall");
  std::vector<float> shown;
  EXPECT_TRUE(app.StepUntil([&] {
    // Runs between steps and notes a value only when it differs from the last one noted.
    // Neighbours therefore differ, and a sorted list means that the bar rose each time it moved.
    if (shown.empty() || shown.back() != panel->Progress()) shown.push_back(panel->Progress());
    return Faces() == "xxxxxx";
  }));
  // Each face is read, then made into a texture: half-way through the third face the bar reads 2.5 / 6.
  EXPECT_THAT(shown, testing::Contains(testing::FloatNear(2.5f / 6, 0.001f)));
  EXPECT_TRUE(std::ranges::is_sorted(shown));
}

}  // namespace
}  // namespace veltora
