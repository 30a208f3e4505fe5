/*
 * Checks a section plane that is written into materials, a spiral path for particles, and a box
 * fitted around renderers. The tests load small JSON scenes, run frames where a component needs
 * them, and read the result back from components and materials. The spiral is also checked without
 * a scene, by adding up its velocity and comparing the sum with its own points.
 */
#include "viewer/looks/cross_section.h"

#include <gmock/gmock.h>

#include "support/test_app.h"

namespace veltora {
namespace {

TEST(CrossSections, ThePlaneIsWrittenIntoTheCutMaterialsOfItsTargetsOnly) {
  TestApp app;
  app.Load(
      R"json({"assets": {"cut": {"type": "Material", "shader": "Standard (Cross section)"}, "plain": {"type": "Material"}},
               "objects": [
                 {"name": "Unit", "children": [
                   {"name": "Case", "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {"material": "@#cut"}}},
                   {"name": "Plate", "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {"material": "@#plain"}}}]},
                 {"name": "Plane", "components": {"CrossSectionPlaneBehaviour": {"targets": ["#Unit"]}}}]})json");
  app.Step();
  const Ref<CrossSectionPlaneBehaviour> plane = app.Find<CrossSectionPlaneBehaviour>("Plane");
  const auto cut = [&] { return app.Find<MeshRenderer>("Unit/Case")->SharedMaterial()->GetVector("_CrossSection"); };
  EXPECT_EQ(plane->Renderers().size(), 1u);
  // The first three numbers are the plane's normal, the fourth its distance from the origin along
  // that normal. An unmoved plane faces +z at distance 0; moving it by 2 along z changes the
  // fourth alone.
  EXPECT_EQ(cut(), Vec4(0, 0, 1, 0));
  plane->MoveZ(2);
  app.Step();
  EXPECT_EQ(cut(), Vec4(0, 0, 1, 2));
  plane->MoveX(3);
  plane->RotateY(90);
  app.Step();
  // The plane stands at (3, 0, 2) and the quarter turn swings its normal from +z to +x, so the
  // distance is 3 * 1 + 2 * 0 = 3 and the earlier z move drops out. The turn leaves rounding
  // errors, hence the tolerance.
  EXPECT_LT(glm::distance(cut(), Vec4(1, 0, 0, 3)), 1e-5f);
  EXPECT_EQ(app.Find<MeshRenderer>("Unit/Plate")->SharedMaterial()->name, "plain");
  EXPECT_EQ(app.Find<MeshRenderer>("Unit/Case")->SharedMaterial()->name, "cut (Instance)");
  plane->SetEnabled(false);
  // No frame runs between the disable and this read, so the disable itself has to write the zero
  // vector.
  EXPECT_EQ(cut(), Vec4(0));
}

TEST(CrossSections, TargetsWithoutACutMaterialAreLookedAtAgainEveryFrame) {
  TestApp app;
  app.Load(
      R"json({"assets": {"cut": {"type": "Material", "shader": "Standard (Cross section)"}, "plain": {"type": "Material"}},
               "objects": [
                 {"name": "Plate", "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {"material": "@#plain"}}},
                 {"name": "Spare", "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {"material": "@#cut"}}},
                 {"name": "Plane", "components": {"CrossSectionPlaneBehaviour": {"targets": ["#Plate"]}}}]})json");
  app.Step(2);
  const Ref<CrossSectionPlaneBehaviour> plane = app.Find<CrossSectionPlaneBehaviour>("Plane");
  const Ref<MeshRenderer> plate = app.Find<MeshRenderer>("Plate");
  EXPECT_TRUE(plane->Renderers().empty());
  EXPECT_EQ(plate->SharedMaterial()->name, "plain");
  plate->sharedMaterials = app.Find<MeshRenderer>("Spare")->sharedMaterials;
  app.Step();
  EXPECT_EQ(plane->Renderers().size(), 1u);
  EXPECT_EQ(plate->SharedMaterial()->GetVector("_CrossSection"), Vec4(0, 0, 1, 0));
}

TEST(CrossSections, WithoutTargetsThePlaneSwitchesItselfOff) {
  TestApp app;
  app.Load(R"([{"name": "Plane", "components": {"CrossSectionPlaneBehaviour": {}}}])");
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("No targets set"));
  EXPECT_FALSE(app.Find<CrossSectionPlaneBehaviour>("Plane")->IsEnabled());
}

TEST(ParticlePaths, TheSpiralsVelocityTracesTheSpiral) {
  SpiralParticleShapeModule spiral;
  spiral.loopCount = 3;
  EXPECT_LT(glm::distance(spiral.GetPoint(0.5f), Vec3(-0.5f, 0, 0.5f)), 1e-5f);
  Vec3 traced = spiral.GetPoint(0);
  constexpr int kSteps = 20000;
  // Takes the velocity in the middle of each of the 20000 slices and adds a slice's worth of it,
  // starting from the first point. A velocity that is not the derivative of the point would end
  // somewhere else.
  for (int i = 0; i < kSteps; ++i) traced += spiral.GetVelocity((i + 0.5f) / kSteps) / float(kSteps);
  EXPECT_LT(glm::distance(traced, spiral.GetPoint(1)), 1e-3f);

  TestApp app;
  app.Load(R"([{"name": "Spray", "components": {"ParticleSystem": {}, "ParticleShape": {"spiralModule": {
                 "endRadius": 1, "loopCount": 3}}}}])");
  const Ref<ParticleSystem> spray = app.Find<ParticleSystem>("Spray");
  ASSERT_EQ(spray->velocityX.keys.size(), 101u);
  EXPECT_NEAR(spray->velocityY.Evaluate(0.5f), spiral.GetVelocity(0.5f).y, 1e-3f);
}

TEST(BoundsBoxes, OneCubeAroundTheTargetsRenderersHoweverOftenItIsEnabled) {
  TestApp app;
  app.Load(R"([{"name": "Far", "position": [10, 0, 0], "children": [
                 {"name": "A", "position": [10, 0, 0], "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {}}},
                 {"name": "B", "position": [12, 0, 0], "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {}}}]},
               {"name": "Box", "components": {"BoxFadeBehaviour": {"target": "#Far"}}}])");
  const Ref<BoxFadeBehaviour> box = app.Find<BoxFadeBehaviour>("Box");
  box->SetEnabled(false);
  box->SetEnabled(true);
  // The second enable has to use the cube of the first again; another one would make two children.
  EXPECT_EQ(app.Find("Box")->ChildCount(), 1);
  // A stands at x = 10 + 10 = 20 and B at 22, so their unit cubes reach from 19.5 to 22.5: centre
  // 21, width 3.
  EXPECT_EQ(box->Cube()->Position(), Vec3(21, 0, 0));
  EXPECT_EQ(box->Cube()->WorldScale(), Vec3(3, 1, 1));
}

}  // namespace
}  // namespace veltora
