/*
 * Renders previews of scene objects, reads the pixels back and checks what is in the picture and
 * how it is framed. Other tests look at the steps beneath: the bounds of the objects and the
 * camera placed from those bounds. Previews work on the live scene, moving objects between layers
 * and adding helper objects, so the tests also check that layers are restored and helpers are
 * gone, even after a failed render.
 */
#include <gmock/gmock.h>

#include "configurator/previews/cam_preview.h"
#include "engine/render/assets/texture.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/renderer.h"
#include "engine/scene/scene_object.h"
#include "support/pixels.h"
#include "support/test_app.h"

namespace veltora {
namespace {

constexpr Color kRed{1, 0, 0}, kBlue{0, 0, 1};

/// A red unit cube "Box" with a child "Lid", and a blue cube "Other" beside them, on layers of their own.
class PreviewTest : public testing::Test {
 protected:
  // The three layers differ, so a layer left changed can be told apart. The lid is 0.1 high and
  // centred on the box's top face at 0.5, so it reaches from 0.45 to 0.55 and sticks out by 0.05.
  PreviewTest() {
    app.Load(R"([
      {"name": "Box", "layer": 4, "components": {"MeshFilter": "@builtin/Cube",
        "MeshRenderer": {"material": {"shader": "Unlit", "color": "#FF0000"}}},
       "children": [{"name": "Lid", "layer": 5, "position": [0, 0.5, 0], "scale": 0.1,
                     "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {"material": {"shader": "Unlit", "color": "#FF0000"}}}}]},
      {"name": "Other", "layer": 6, "position": [3, 0, 0], "components": {"MeshFilter": "@builtin/Cube",
        "MeshRenderer": {"material": {"shader": "Unlit", "color": "#0000FF"}}}}])");
    app.Step();
  }
  // Find throws Error for an unknown name, so a test expecting Error from the render has to pass
  // names that exist.
  Bitmap Picture(VeltoraCamPreview::Options options, std::vector<std::string> names = {"Box"}) {
    std::vector<Ref<SceneObject>> objects;
    objects.reserve(names.size());
    for (const std::string& name : names) objects.push_back(app.Find(name));
    return VeltoraCamPreview::Preview(objects, options)->ReadPixels();
  }

  TestApp app;
};

TEST_F(PreviewTest, ACubeSeenFaceOnFillsTheViewAtFullCoverage) {
  const Bitmap full = Picture({.width = 64, .height = 64}, {"Other"});
  // Leaves out the outermost pixels, where the cube's edge meets the border of the picture.
  EXPECT_GT(Coverage(full, {1, 1, 62, 62}, kBlue), 0.99f);
  const Bitmap framed = Picture({.width = 64, .height = 64, .viewportCoverage = 0.5f}, {"Other"});
  EXPECT_EQ(ColorAt(framed, {4, 4}).a, 0);  // the clear background
  EXPECT_TRUE(Looks(ColorAt(framed, {32, 32}), kBlue));
}

TEST_F(PreviewTest, IsolationShowsOnlyTheObjectsAndGivesEveryLayerBack) {
  // By the distances checked further down, coverage 0.2 puts the camera about 5.5 units from the
  // box, where the view reaches some 2.9 units sideways at the front faces. "Other" begins at 2.5,
  // so it would show without isolation.
  const VeltoraCamPreview::Options wide{
      .fov = 60, .rotation = FromEuler({0, 0, 0}), .width = 64, .height = 64, .viewportCoverage = 0.2f};
  const Bitmap alone = Picture(wide, {"Box", "Box/Lid"});  // the lid is met twice: its layer is recorded once
  EXPECT_EQ(Coverage(alone, {0, 0, 64, 64}, kBlue), 0);
  EXPECT_EQ(app.Find("Box")->layer, 4);
  EXPECT_EQ(app.Find("Box/Lid")->layer, 5);
  EXPECT_EQ(app.Find("Other")->layer, 6);
  // Find throws when there is no such object, which proves that the temporary camera is gone.
  EXPECT_THROW(app.Find("PreviewCam"), Error);

  VeltoraCamPreview::Options huge = wide;
  huge.width = 100000;  // more than any device renders: the render fails
  EXPECT_THROW(Picture(huge, {"Box", "Box/Lid"}), Error);
  EXPECT_EQ(app.Find("Box")->layer, 4);  // given back all the same
  EXPECT_EQ(app.Find("Box/Lid")->layer, 5);
  EXPECT_THROW(app.Find("PreviewCam"), Error);
  app.log.TakeErrors();

  // With isolation off and the camera further back, the view reaches about 5.8 units sideways, so
  // the blue cube lies well inside it.
  VeltoraCamPreview::Options together = wide;
  together.isolateObjects = false;
  together.viewportCoverage = 0.1f;
  EXPECT_GT(Coverage(Picture(together), {0, 0, 64, 64}, kBlue), 0);
}

// Seven views in three columns need three rows, so each cell is 30 pixels wide and high with its
// centre at 15, 45 or 75. Here y counts upwards: the first row is at 75, and the seventh view
// stands alone at (15, 15), leaving two clear cells beside it.
TEST_F(PreviewTest, SevenViewsFillAGridOfThreeFromTheTop) {
  std::vector<Vec4> views(7, Vec4(0, 0, 0, 30));
  const Bitmap grid =
      VeltoraCamPreview::Preview({app.Find("Box")}, views, 3, {.width = 90, .height = 90})->ReadPixels();
  for (const Vec2& cell : {Vec2(15, 75), Vec2(75, 75), Vec2(45, 45), Vec2(15, 15)}) {
    EXPECT_TRUE(Looks(ColorAt(grid, cell), kRed)) << cell.x << ", " << cell.y;
  }
  EXPECT_EQ(ColorAt(grid, {45, 15}).a, 0);
  EXPECT_EQ(ColorAt(grid, {75, 15}).a, 0);
  EXPECT_EQ(app.Find("Box")->layer, 4);  // after every cell
  EXPECT_EQ(app.Find("Box/Lid")->layer, 5);
  EXPECT_THROW(app.Find("PreviewCam"), Error);
}

TEST_F(PreviewTest, TheCameraBacksAwayFromTheBoxOfTheMeshesAndStaysAtTheOriginWithoutAny) {
  const Ref<SceneObject> empty = SceneObject::Create("Empty");
  // Moved off the origin to show that an object without a mesh adds nothing, not even its
  // position.
  empty->SetPosition({5, 5, 5});
  const Bounds none = VeltoraCamPreview::GetObjectsBounds({empty}, Mat4(1));
  EXPECT_EQ(none.center, Vec3(0));
  EXPECT_EQ(none.Extents(), Vec3(0));
  Ref<Camera> camera = VeltoraCamPreview::CreatePreviewCamera({empty}, {.rotation = FromEuler({30, 40, 0})});
  EXPECT_NEAR(glm::length(camera->Owner().Position()), 0, 1e-5f);
  // CreatePreviewCamera leaves its camera in the scene, so the test destroys each one it asks for.
  camera->Owner().DestroyNow();

  // A unit cube face-on: half its depth, then its half-width over the tangent of half the view.
  camera = VeltoraCamPreview::CreatePreviewCamera({app.Find("Other")}, {.fov = 60, .width = 64, .height = 64});
  const Vec3 place = camera->Owner().Position();
  EXPECT_NEAR(place.x, 3, 1e-4f);
  EXPECT_NEAR(place.y, 0, 1e-4f);
  EXPECT_NEAR(place.z, -(0.5f + 0.5f / std::tan(glm::radians(30.0f))), 1e-4f);
  camera->Owner().DestroyNow();

  // A tall picture is as wide as the view's narrower side allows; a smaller coverage narrows the angles themselves.
  const float tallHalf = std::atan(0.5f * std::tan(glm::radians(30.0f)));
  struct Case {
    int width, height;
    float coverage, distance;
  };
  // In the tall case the half-width's tangent is 0.5 * 0.577 = 0.289, giving 0.5 + 1.732 = 2.232.
  // In the wide case the height decides, giving 1.366. Coverage 0.5 halves the 30 degree
  // half-angle to 15, giving 2.366.
  for (const Case& c : {Case{64, 128, 1, 0.5f + 0.5f / std::tan(tallHalf)},
                        Case{128, 64, 1, 0.5f + 0.5f / std::tan(glm::radians(30.0f))},
                        Case{64, 64, 0.5f, 0.5f + 0.5f / std::tan(glm::radians(15.0f))}}) {
    camera = VeltoraCamPreview::CreatePreviewCamera(
        {app.Find("Other")}, {.fov = 60, .width = c.width, .height = c.height, .viewportCoverage = c.coverage});
    EXPECT_NEAR(camera->Owner().Position().z, -c.distance, 1e-4f) << c.width << " x " << c.height;
    camera->Owner().DestroyNow();
  }
}

TEST_F(PreviewTest, WorldBoundsJoinTheRenderersOfTheObjectsAndTheirActiveChildren) {
  // The box spans -0.5 to 0.5 in y and the lid reaches 0.55: together the centre is 0.025 and the
  // half-height 0.525.
  const Bounds both = VeltoraCamPreview::GetObjectsBounds({app.Find("Box")});
  EXPECT_NEAR(both.center.y, 0.025f, 1e-5f);
  EXPECT_NEAR(both.Extents().y, 0.525f, 1e-5f);
  EXPECT_NEAR(both.Extents().x, 0.5f, 1e-5f);
  app.Find("Box/Lid")->SetActive(false);
  EXPECT_NEAR(VeltoraCamPreview::GetObjectsBounds({app.Find("Box")}).Extents().y, 0.5f, 1e-5f);
  // In x the cubes span -0.5 to 0.5 and 2.5 to 3.5, so together they are centred on 1.5 with a
  // half-width of 2.
  const Bounds apart = VeltoraCamPreview::GetObjectsBounds({app.Find("Box"), app.Find("Other")});
  EXPECT_NEAR(apart.center.x, 1.5f, 1e-5f);
  EXPECT_NEAR(apart.Extents().x, 2, 1e-5f);
  EXPECT_EQ(VeltoraCamPreview::GetObjectsBounds({SceneObject::Create("Bare")}).Extents(), Vec3(0));
}

TEST_F(PreviewTest, OnlyQuadsPreviewMaterials) {
  const Ref<Material> blue = app.Find("Other")->Get<Renderer>()->sharedMaterials[0];
  const Bitmap quad = VeltoraCamPreview::MaterialPreviewQuad(blue, 32, 32)->ReadPixels();
  EXPECT_TRUE(Looks(ColorAt(quad, {16, 16}), kBlue));
  // The cast passes the number 3 as the type, which has to be refused with an Error and not
  // pictured as something else.
  EXPECT_THROW(VeltoraCamPreview::Preview(blue, static_cast<VeltoraCamPreview::MaterialPreviewType>(3), 8, 8), Error);
  EXPECT_THROW(app.Find("Quad"), Error);
}

}  // namespace
}  // namespace veltora
