/*
 * Checks how renderers are faded out and brought back: first the material settings of the blend
 * modes, then FadeObjects, which fades a group on request or by a shared variable, and FadeObject,
 * which fades while colliders stand in its trigger. Between alpha 0 and 1 a standard material is
 * swapped for a copy; at 0 the renderer is switched off, and at 1 the authored material returns.
 * The fixtures keep the authored material from before the first fade, and the tests compare with
 * it to show that no copy stays behind or is taken for the authored one.
 */
#include "viewer/looks/fades.h"

#include <gmock/gmock.h>

#include "engine/physics/colliders.h"
#include "support/test_app.h"

namespace veltora {
namespace {

TEST(BlendModes, EachModeSetsItsBlendingAndOnlyTheFadeOfAGroupKeepsOpaqueMaterialsInTheOpaqueQueue) {
  TestApp app;
  struct Row {
    BlendMode mode;
    float src, dst, zWrite;
    const char* keyword;
    int queue;
  };
  for (const Row& row :
       {Row{BlendMode::Opaque, 1, 0, 1, nullptr, 2000}, Row{BlendMode::Cutout, 1, 0, 1, "_ALPHATEST_ON", 2450},
        Row{BlendMode::Fade, 5, 10, 0, "_ALPHABLEND_ON", 3000},
        Row{BlendMode::Transparent, 1, 10, 0, "_ALPHAPREMULTIPLY_ON", 3000}}) {
    SCOPED_TRACE(static_cast<int>(row.mode));
    Material material;
    FadeObjects::SetupMaterialWithBlendMode(material, row.mode);
    EXPECT_EQ(material.GetFloat("_Mode"), static_cast<float>(row.mode));
    EXPECT_EQ(material.GetFloat("_SrcBlend"), row.src);
    EXPECT_EQ(material.GetFloat("_DstBlend"), row.dst);
    EXPECT_EQ(material.GetFloat("_ZWrite"), row.zWrite);
    for (const char* keyword : {"_ALPHATEST_ON", "_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON"}) {
      // The opaque row has a null keyword, and the test for null comes first because a string_view
      // must not be compared with a null pointer. For that row all three keywords are expected to
      // be off.
      EXPECT_EQ(material.HasKeyword(keyword), row.keyword && std::string_view(keyword) == row.keyword) << keyword;
    }
    EXPECT_EQ(material.RenderQueue(), row.queue);
  }

  // An occluder's opaque material goes back to its shader's queue, here that of a blended shader.
  Material receiver("Shadow receiver");
  FadeObject::SetupMaterialWithBlendMode(receiver, BlendMode::Opaque);
  EXPECT_EQ(receiver.RenderQueue(), 3000);
  FadeObjects::SetupMaterialWithBlendMode(receiver, BlendMode::Opaque);
  EXPECT_EQ(receiver.RenderQueue(), 2000);

  // A number that is no mode is only written down: the faded material stays faded.
  Material other;
  FadeObject::SetupMaterialWithBlendMode(other, BlendMode::Fade);
  FadeObject::SetupMaterialWithBlendMode(other, static_cast<BlendMode>(7));
  EXPECT_EQ(other.GetFloat("_Mode"), 7);
  EXPECT_EQ(other.GetFloat("_ZWrite"), 0);
  EXPECT_TRUE(other.HasKeyword("_ALPHABLEND_ON"));
  EXPECT_EQ(other.RenderQueue(), 3000);
}

// Two boxes under one root, each with a standard material of its own; a third is ignored.
constexpr std::string_view kBoxes = R"(
  {"assets": {"red": {"type": "Material", "color": "#FF000080"}, "blue": {"type": "Material", "color": "#0000FF"},
              "alpha": {"type": "FloatVariable", "defaultValue": 1}, "sync": {"type": "BooleanVariable"}},
   "objects": [
     {"name": "Group", "children": [
       {"name": "Red", "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {"material": "@#red"}}},
       {"name": "Blue", "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {"material": "@#blue"}}},
       {"name": "Kept", "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {"material": "@#blue"}}}]},
     {"name": "Fader", "components": {"FadeObjects": {FIELDS}}}]})";

class FadingGroups : public testing::Test {
 protected:
  // Puts the fader's fields in place of the eight characters of {FIELDS}, braces included. The
  // scene text is full of braces, so it is searched and replaced here and not used as a format
  // string. Extra fields follow the two target lists directly, so they have to begin with a comma
  // or be empty.
  void Load(std::string_view fields) {
    std::string scene(kBoxes);
    scene.replace(scene.find("{FIELDS}"), 8,
                  fmt::format(R"({{"targets": ["#Group"], "ignoreTargets": ["#Kept"]{}}})", fields));
    app.Load(scene);
    fader = app.Find<FadeObjects>("Fader");
    red = app.Find<MeshRenderer>("Group/Red");
    authoredRed = red->SharedMaterial();
  }
  float RedAlpha() const { return red->SharedMaterial()->MainColor().a; }

  TestApp app;
  Ref<FadeObjects> fader;
  Ref<MeshRenderer> red;
  Ref<Material> authoredRed;
};

TEST_F(FadingGroups, HalfwayTheGroupDrawsWithFadedCopiesAndAtZeroItIsSwitchedOff) {
  Load("");
  EXPECT_EQ(red->SharedMaterial(), authoredRed);
  fader->SetAlpha(0.5f);
  ASSERT_NE(red->SharedMaterial(), authoredRed);
  EXPECT_EQ(red->SharedMaterial()->name, authoredRed->name + " FadeObjectsCopy");
  // The copy's alpha is the authored alpha times the fade: hex 80 is 128 of 255, about 0.502, and
  // half of that is 0.251. The authored material must still hold 0.502 afterwards.
  EXPECT_NEAR(RedAlpha(), 0.5f * 128 / 255, 1e-3f);
  EXPECT_EQ(red->SharedMaterial()->GetFloat("_Mode"), 2);
  EXPECT_EQ(red->SharedMaterial()->RenderQueue(), 3000);
  EXPECT_EQ(app.Find<MeshRenderer>("Group/Kept")->SharedMaterial()->name, "blue");
  EXPECT_NEAR(authoredRed->MainColor().a, 128 / 255.0f, 1e-3f);

  fader->SetAlpha(0);
  EXPECT_FALSE(red->IsEnabled());
  fader->SetAlpha(2);
  // The value is kept as it was given, without clamping, while the look is that of a full alpha of
  // 1.
  EXPECT_EQ(fader->Alpha(), 2);
  EXPECT_TRUE(red->IsEnabled());
  EXPECT_EQ(red->SharedMaterial(), authoredRed);

  // An alpha that is no number shows the authored look, and no colour of a copy becomes one.
  fader->SetAlpha(0);
  fader->SetAlpha(std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(red->IsEnabled());
  EXPECT_EQ(red->SharedMaterial(), authoredRed);
  fader->SetAlpha(0.5f);
  EXPECT_NEAR(RedAlpha(), 0.5f * 128 / 255, 1e-3f);
}

TEST_F(FadingGroups, DisablingGivesTheAuthoredMaterialsBackAndEnablingTakesTheVariableAgain) {
  Load(R"(, "floatVariableSync": "@#alpha")");
  const Ref<FloatVariable> alpha = fader->floatVariableSync;
  alpha->SetValue(0.3f);
  EXPECT_NEAR(RedAlpha(), 0.3f * 128 / 255, 1e-3f);
  fader->SetEnabled(false);
  EXPECT_EQ(red->SharedMaterial(), authoredRed);
  fader->SetEnabled(true);
  // The variable was not set again, so no change was announced. The enable itself has to read the
  // 0.3 and apply it.
  EXPECT_NEAR(RedAlpha(), 0.3f * 128 / 255, 1e-3f);
}

TEST_F(FadingGroups, ARebuildWhileFadedRecordsTheAuthoredMaterialsNotTheCopies) {
  Load("");
  fader->SetAlpha(0.5f);
  // The copies are on the renderers when the list is built anew. If they were recorded as
  // authored, the fade would be applied twice, giving 0.126 and not 0.251, and an alpha of 1 would
  // bring back a copy.
  fader->Buildlist();
  EXPECT_NEAR(RedAlpha(), 0.5f * 128 / 255, 1e-3f);
  fader->SetAlpha(1);
  EXPECT_EQ(red->SharedMaterial(), authoredRed);
}

TEST_F(FadingGroups, AnAnimatedFollowEasesInAndOutAndRestartsFromWhereItIs) {
  Load(R"(, "floatVariableSync": "@#alpha", "syncWithAnimation": true)");
  fader->floatVariableSync->SetValue(0);
  app.StepSeconds(0.125);
  const float quarter = fader->Alpha();
  // The fade follows the curve 3t^2 - 2t^3 over half a second. After 0.125 s t is 0.25, the curve
  // gives 0.1875 - 0.03125 = 0.156, and the alpha falling from 1 to 0 is 0.844. At 0.25 s it is
  // half way.
  EXPECT_NEAR(quarter, 1 - (3 * 0.0625f - 2 * 0.015625f), 0.05f);
  app.StepSeconds(0.125);
  const float reached = fader->Alpha();
  EXPECT_NEAR(reached, 0.5f, 0.05f);
  fader->floatVariableSync->SetValue(1);
  app.Step();
  EXPECT_GT(fader->Alpha(), reached);
  // The way back starts at the alpha just reached and with a fresh, flat beginning of the curve.
  // One frame may therefore move it by a tiny step only; a jump to either end would show here.
  EXPECT_LT(fader->Alpha(), reached + 0.01f);
  app.StepSeconds(0.6);
  EXPECT_EQ(fader->Alpha(), 1);
  EXPECT_EQ(red->SharedMaterial(), authoredRed);
}

TEST_F(FadingGroups, ColourSyncStartsAgainAfterTheComponentWasDisabled) {
  Load(R"(, "syncMaterialColor": "@#sync")");
  fader->SetAlpha(0.5f);
  const Ref<BooleanVariable> sync = fader->syncMaterialColor;
  // Paints the copy white with an alpha of 1 and runs a frame. While the sync works, the faded
  // colour is written again and the alpha falls back to about 0.25; without it the white stays and
  // the result is false.
  const auto kept = [&] {
    red->SharedMaterial()->SetMainColor(kWhite);
    app.Step();
    return RedAlpha() < 0.9f;
  };
  sync->SetValue(true);
  EXPECT_TRUE(kept());
  fader->SetEnabled(false);
  // The variable changes while the component is disabled. A component that still believed its sync
  // to be running would not start it again when the variable turns true later.
  sync->SetValue(false);
  fader->SetEnabled(true);
  sync->SetValue(true);
  EXPECT_TRUE(kept());
}

// ---------------------------------------------------------------------------------------------------------------------

class Occluders : public testing::Test {
 protected:
  void SetUp() override {
    app.Load(R"(
      {"assets": {"wall": {"type": "Material", "color": "#808080"}},
       "objects": [
         {"name": "Wall", "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {"material": "@#wall"},
                                         "BoxCollider": {"isTrigger": true, "size": [4, 4, 4]},
                                         "FadeObject": {"colliderTagList": ["Player"]}}},
         {"name": "Walker", "tag": "Player", "position": [-10, 0, 0],
          "components": {"RigidBody": {"isKinematic": true}, "SphereCollider": {"radius": 0.3},
                         "BoxCollider": {"center": [0.4, 0, 0], "size": [0.2, 0.2, 0.2]}}},
         {"name": "Other", "tag": "Player", "position": [-10, 5, 0],
          "components": {"RigidBody": {"isKinematic": true}, "SphereCollider": {"radius": 0.3}}},
         {"name": "Crate", "position": [-10, -5, 0],
          "components": {"RigidBody": {"isKinematic": true}, "SphereCollider": {"radius": 0.3}}}]})");
    wall = app.Find<FadeObject>("Wall");
    renderer = app.Find<MeshRenderer>("Wall");
    authored = renderer->SharedMaterial();
    app.Step(2);
  }
  // Sets the position directly and runs two frames, so that the physics has seen the new place and
  // the wall has been told before a test reads its state.
  void Move(std::string_view name, Vec3 position) {
    app.Find(name)->SetPosition(position);
    app.Step(2);
  }
  // The trigger is 4 wide and centred on the origin, so it ends at 2 on each axis: a body at the
  // origin is inside, one at -10 is clear of it.
  static constexpr Vec3 kInside{0, 0, 0}, kOutside{-10, 0, 0};

  TestApp app;
  Ref<FadeObject> wall;
  Ref<MeshRenderer> renderer;
  Ref<Material> authored;
};

TEST_F(Occluders, TheWallFadesWhileAnyAcceptedColliderIsInsideAndComesBackAuthored) {
  Move("Crate", kInside);
  EXPECT_FALSE(wall->State());
  Move("Walker", kInside);
  Move("Other", kInside);
  app.StepSeconds(0.3);
  EXPECT_EQ(wall->Alpha(), 0);
  EXPECT_FALSE(renderer->IsEnabled());
  Move("Walker", kOutside);
  app.StepSeconds(0.3);
  // Other is still inside, so the departure of Walker with both its colliders must not bring the
  // wall back. Crate stays inside to the end and does not count.
  EXPECT_EQ(wall->Alpha(), 0);
  Move("Other", kOutside);
  app.StepSeconds(0.3);
  EXPECT_EQ(wall->Alpha(), 1);
  EXPECT_EQ(renderer->SharedMaterial(), authored);
  EXPECT_TRUE(renderer->IsEnabled());
}

TEST_F(Occluders, WithoutTagsEveryColliderCounts) {
  wall->colliderTagList.clear();
  Move("Crate", kInside);
  EXPECT_TRUE(wall->State());
  Move("Crate", kOutside);
  EXPECT_FALSE(wall->State());
}

TEST_F(Occluders, AWalkerSwitchedOffInsideEndsTheOcclusionAtOnce) {
  Move("Walker", kInside);
  app.StepSeconds(0.3);
  // A body that is switched off does not walk out of the trigger, yet the wall has to notice the
  // loss within one frame.
  app.Find("Walker")->SetActive(false);
  app.Step();
  EXPECT_FALSE(wall->State());
  app.StepSeconds(0.3);
  EXPECT_EQ(renderer->SharedMaterial(), authored);
}

TEST_F(Occluders, ComingBackDuringTheFadeInFadesOutAgainFromWhereItWas) {
  Move("Walker", kInside);
  app.StepSeconds(0.3);
  Move("Walker", kOutside);
  app.StepSeconds(0.05);
  const float reached = wall->Alpha();
  ASSERT_GT(reached, 0.2f);
  ASSERT_LT(reached, 0.9f);
  // Runs a single frame where Move would run two, so that the alpha can be compared with the one
  // reached before much of the new fade has passed. The wall's authored alpha is 1, so the
  // material's alpha equals the fade.
  app.Find("Walker")->SetPosition(kInside);
  app.Step();
  EXPECT_TRUE(wall->AlphaMode());
  EXPECT_NEAR(renderer->SharedMaterial()->MainColor().a, reached, 0.1f);
  app.Step();
  EXPECT_LT(wall->Alpha(), reached);
  app.StepSeconds(0.3);
  Move("Walker", kOutside);
  app.StepSeconds(0.3);
  EXPECT_EQ(renderer->SharedMaterial(), authored);
  EXPECT_EQ(authored->RenderQueue(), 2000);
}

TEST_F(Occluders, AFadeBackInCutShortByADisableStillGivesTheAuthoredMaterialBack) {
  Move("Walker", kInside);
  app.StepSeconds(0.3);
  Move("Walker", kOutside);
  app.StepSeconds(0.05);
  ASSERT_NE(renderer->SharedMaterial(), authored);
  // The fade is cut off while the copy is still on the renderer. The full round of fading out and
  // in that follows would end on that copy if the enable had recorded it as authored.
  wall->SetEnabled(false);
  wall->SetEnabled(true);
  Move("Walker", kInside);
  app.StepSeconds(0.3);
  Move("Walker", kOutside);
  app.StepSeconds(0.3);
  EXPECT_EQ(wall->Alpha(), 1);
  EXPECT_EQ(renderer->SharedMaterial(), authored);
}

TEST(Occluder, AtZeroItSwitchesOffTheCollidersOfItsRenderersAndLeavesOtherShadersUnfaded) {
  TestApp app;
  app.Load(R"([{"name": "Pillar", "components": {"MeshFilter": "@builtin/Cube",
      "MeshRenderer": {"material": {"shader": "Unlit", "color": "#FF0000"}}, "BoxCollider": {}}},
    {"name": "Fader", "components": {"FadeObject": {"targets": ["#Pillar"], "disableRendererCollider": true}}}])");
  const Ref<FadeObject> fader = app.Find<FadeObject>("Fader");
  const Ref<MeshRenderer> pillar = app.Find<MeshRenderer>("Pillar");
  fader->Buildlist();
  fader->SetAlpha(0.5f);
  // An unlit material has no faded copy and keeps its alpha of 1 at half fade. At zero the
  // renderer and its collider are still switched off, and at 1 both come back.
  EXPECT_EQ(pillar->SharedMaterial()->MainColor().a, 1);
  EXPECT_TRUE(app.Find<BoxCollider>("Pillar")->IsEnabled());
  fader->SetAlpha(0);
  EXPECT_FALSE(app.Find<BoxCollider>("Pillar")->IsEnabled());
  EXPECT_FALSE(pillar->IsEnabled());
  fader->SetAlpha(1);
  EXPECT_TRUE(app.Find<BoxCollider>("Pillar")->IsEnabled());
  EXPECT_TRUE(pillar->IsEnabled());
}

}  // namespace
}  // namespace veltora
