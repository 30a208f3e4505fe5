/*
 * Checks the components that change how renderers look: choices from material and emission lists,
 * material sets applied to a shared material, prefix swaps, render queue offsets, the Android
 * gloss adjustment and the shader key remaps. Apart from the remaps, which are plain function
 * calls, each test loads a small JSON scene, drives the component and reads the result from the
 * renderer or its material. Recurring themes are what happens at the ends of a range and whether
 * disabling a component brings the earlier look back. Whether a slot holds the asset itself or an
 * instance matters too, and is told from the material's name.
 */
#include "viewer/looks/material_switches.h"

#include <gmock/gmock.h>

#include "support/pixels.h"
#include "support/test_app.h"
#include "support/test_device.h"

namespace veltora {
namespace {

TEST(MaterialChoices, StepsStopAtTheEndsUnlessTheyLoopAndEachChoiceIsReported) {
  TestApp app;
  // Slot 0 is an unnamed material that the component must leave in place; rendererMaterialId 1
  // directs the choices to the second slot.
  app.Load(R"({"assets": {"a": {"type": "Material"}, "b": {"type": "Material"}, "c": {"type": "Material"},
                          "choice": {"type": "IntVariable"}},
               "objects": [{"name": "Box", "components": {"MeshFilter": "@builtin/Cube",
                 "MeshRenderer": {"materials": [{}, "@#a"]},
                 "ChangeMaterial": {"rendererMaterialId": 1,
                   "materialList": [["A", "@#a"], ["B", "@#b"], ["C", "@#c"]],
                   "onMaterialChangeID": {"target": "@#choice", "call": "Value"}}}}]})");
  const Ref<ChangeMaterial> change = app.Find<ChangeMaterial>("Box");
  const Ref<MeshRenderer> renderer = app.Find<MeshRenderer>("Box");
  const Ref<Material> first = renderer->sharedMaterials[0];
  std::vector<std::string> names;
  change->onMaterialChange.Add(change.Get(), [&](const std::string& name) { names.push_back(name); });
  // No default is given, so nothing counts as chosen yet, even though the slot already holds the
  // first material of the list.
  EXPECT_EQ(change->materialValue(), -1);
  EXPECT_EQ(renderer->sharedMaterials[1]->name, "a");

  struct Step {
    void (ChangeMaterial::*step)(bool);
    bool loop;
    int expected;
  };
  // The steps run on one component, each from where the last one ended: -1 to 0, held at 0, looped
  // back to 2, held at 2, looped on to 0.
  for (const Step& step : {Step{&ChangeMaterial::Next, false, 0}, Step{&ChangeMaterial::Previous, false, 0},
                           Step{&ChangeMaterial::Previous, true, 2}, Step{&ChangeMaterial::Next, false, 2},
                           Step{&ChangeMaterial::Next, true, 0}}) {
    (change.Get()->*step.step)(step.loop);
    EXPECT_EQ(change->materialValue(), step.expected);
  }
  // Five steps give three reports: the two that were held at an end changed nothing and stay
  // silent.
  EXPECT_THAT(names, testing::ElementsAre("A", "C", "A"));
  EXPECT_EQ(renderer->sharedMaterials[1]->name, "a");
  // The chosen slot holds the listed material itself, without a suffix, while the untouched slot
  // now holds an instance of its first material.
  EXPECT_EQ(renderer->sharedMaterials[0]->name, first->name + " (Instance)");
  // An index outside the list is ignored and not clamped: the choice stays 0 instead of going to
  // 2.
  change->SetmaterialValue(7);
  EXPECT_EQ(change->materialValue(), 0);

  // A listener that turns one choice into another has the last word, in the material and the reported index.
  change->onMaterialChange.Add(change.Get(), [&](const std::string& name) {
    if (name == "B") change->SetmaterialValue(2);
  });
  std::vector<int> indexes;
  change->onMaterialChangeID.Add(change.Get(), [&](int index) { indexes.push_back(index); });
  // Choosing 1 reports B, and the listener chooses 2 from inside that report. The inner call
  // applies c and reports index 2; the outer call must then not report its own 1. This also needs
  // the name to be reported before the index.
  change->SetmaterialValue(1);
  EXPECT_EQ(change->materialValue(), 2);
  EXPECT_EQ(renderer->sharedMaterials[1]->name, "c");
  EXPECT_THAT(indexes, testing::ElementsAre(2));
}

TEST(MaterialChoices, TheEmissionOfASlotOrOnlyTheLightShedChanges) {
  TestApp app;
  // The key with #2 adds a second component of the same type, since the keys of a JSON object must
  // differ. GetAll returns the two in the order written.
  app.Load(R"([{"name": "Lamp", "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {"material": {}},
                 "ChangeEmissive": {"emissiveList": [["Off", "#000000"], ["On", "#FFCC00"]]},
                 "ChangeEmissive#2": {"updateDynamicGiEmissive": true, "emissiveList": [["On", "#FF0000"]]}}}])");
  const Ref<MeshRenderer> lamp = app.Find<MeshRenderer>("Lamp");
  const auto emissives = app.Find("Lamp")->GetAll<ChangeEmissive>();
  // One step from the start lands on the second entry, so counting begins at Off. CC is 204 of
  // 255, hence 0.8 for green.
  emissives[0]->NextLoop();
  EXPECT_EQ(lamp->SharedMaterial()->GetColor("_EmissionColor"), Color(1, 0.8f, 0));
  // The second component writes the renderer's dynamic emission, so the material keeps the colour
  // set by the first.
  emissives[1]->SetCurrentValue(0);
  EXPECT_EQ(lamp->dynamicEmission, Color(1, 0, 0));
  EXPECT_EQ(lamp->SharedMaterial()->GetColor("_EmissionColor"), Color(1, 0.8f, 0));
}

TEST(MaterialChoices, AMissingRendererOrSlotIsSaidOnceForChoicesAndSetsAndAtEveryEnableForEmissions) {
  TestApp app;
  // Three objects have no renderer at all. Slot has one, but with a single material, so materialId
  // 1 points past its end.
  app.Load(R"([{"name": "Plain", "components": {"ChangeMaterial": {"setDefaultMaterial": 0}}},
               {"name": "Lamp", "components": {"ChangeEmissive": {}}},
               {"name": "Set", "components": {"MaterialSetSwitcher": {"autoSetFromRenderer": true}}},
               {"name": "Slot", "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {"material": {}},
                 "MaterialSetSwitcher": {"autoSetFromRenderer": true, "materialId": 1}}}])");
  EXPECT_EQ(
      app.log.TakeErrors(),
      "[Plain] Renderer component not found\n[Lamp] Renderer component not found\n"
      "[MaterialSetSwitcher] : not renderer set for : Set\n[MaterialSetSwitcher] : wrong material ID for : Slot\n");
  // The errors so far have been taken, so what is read after this loop comes from the second
  // enabling alone.
  for (const char* name : {"Plain", "Lamp", "Set", "Slot"}) {
    app.Find(name)->SetActive(false);
    app.Find(name)->SetActive(true);
  }
  EXPECT_EQ(app.log.TakeErrors(), "[Lamp] Renderer component not found\n");
}

TEST(MaterialSets, TheLookIsClampedToTheSetFollowsItsVariableAndComesBackWhenDisabled) {
  TestApp app;
  // The switcher changes the paint asset itself, and object A uses that asset, so the effect is
  // read through A's renderer. The value is bound to the look variable.
  app.Load(R"({"assets": {"paint": {"type": "Material", "color": "#808080"}, "look": {"type": "IntVariable"},
                          "looks": {"type": "MaterialSet", "Items": [{"color": "#FF0000"}, {"color": "#00FF00"},
                                                                     {"color": "#0000FF"}, {"color": "#FFFFFF"}]}},
               "objects": [
                 {"name": "A", "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {"material": "@#paint"}}},
                 {"name": "Switch", "components": {"MaterialSetSwitcher": {"mTargetMaterial": "@#paint",
                   "mValue": {"bind": "@#look"}, "materialSet": "@#looks"}}}]})");
  const Ref<MaterialSetSwitcher> switcher = app.Find<MaterialSetSwitcher>("Switch");
  const Ref<Material> paint = app.Find<MeshRenderer>("A")->SharedMaterial();
  // Four looks allow 0 to 3. 7 becomes 3, and the clamped number is what the variable receives; -2
  // becomes 0, and the step after it leads to 1.
  switcher->SetValue(7);
  EXPECT_EQ(switcher->mValue.Variable->Value(), 3);
  EXPECT_EQ(paint->MainColor(), kWhite);
  switcher->SetValue(-2);
  EXPECT_EQ(paint->MainColor(), Color(1, 0, 0));
  switcher->Next();
  EXPECT_EQ(paint->MainColor(), Color(0, 1, 0));
  switcher->SetEnabled(false);
  // The asset was changed in place, so its first colour has to be put back. 80 is 128 of 255,
  // about 0.502, hence the tolerance.
  EXPECT_TRUE(Looks(paint->MainColor(), Color(0.5f, 0.5f, 0.5f), 0.01f));
}

TEST(MaterialSets, StepsFromAValueFarBeyondEitherEndStopAtThatEnd) {
  TestApp app;
  // The starting value is the largest int, so adding 1 before limiting it would overflow. Limited
  // first, it is 1, the last look, and the step stays there.
  app.Load(R"({"assets": {"paint": {"type": "Material"},
                          "looks": {"type": "MaterialSet", "Items": [{"color": "#FF0000"}, {"color": "#0000FF"}]}},
               "objects": [{"name": "Switch", "components": {"MaterialSetSwitcher": {"mTargetMaterial": "@#paint",
                 "mValue": 2147483647, "materialSet": "@#looks"}}}]})");
  const Ref<MaterialSetSwitcher> switcher = app.Find<MaterialSetSwitcher>("Switch");
  switcher->Next();
  EXPECT_EQ(switcher->Value(), 1);
  EXPECT_EQ(switcher->mTargetMaterial->MainColor(), Color(0, 0, 1));
  // Written straight to the value and not through the switcher's SetValue, which would clamp it.
  // The step back from the smallest int has to end at 0.
  switcher->mValue.SetValue(std::numeric_limits<int>::min());
  switcher->Previous();
  EXPECT_EQ(switcher->Value(), 0);
  EXPECT_EQ(switcher->mTargetMaterial->MainColor(), Color(1, 0, 0));
}

TEST(MaterialSwaps, PrefixesSwapWhileEnabledAndQueuesMoveBack) {
  TestApp app;
  // The swapped material's name also begins with the prefix glass, so the prefix alone does not
  // tell the normal material from the swapped one.
  app.Load(R"({"assets": {"glass": {"type": "Material"}, "glassFrosted": {"type": "Material"},
                          "steel": {"type": "Material", "renderQueue": 3000}},
               "objects": [{"name": "Root", "components": {"SwapMaterial": {"target": ".", "swapList": [
                             {"startName": "glass", "normalMaterial": "@#glass", "swappedMaterial": "@#glassFrosted"}]}},
                 "children": [{"name": "Pane", "components": {"MeshFilter": "@builtin/Quad",
                   "MeshRenderer": {"materials": ["@#glass", "@#steel"]}, "OffsetRenderQueue": {"offset": 10}}}]}]})");
  const Ref<MeshRenderer> pane = app.Find<MeshRenderer>("Root/Pane");
  EXPECT_THAT(pane->sharedMaterials[0]->name, testing::StartsWith("glassFrosted"));
  EXPECT_EQ(pane->sharedMaterials[1]->RenderQueue(), 3010);
  // The swap is undone while the queue offset is still on: slot 0 gets the glass asset back, and
  // slot 1 keeps the instance that carries the offset.
  app.Find<SwapMaterial>("Root")->SetEnabled(false);
  EXPECT_EQ(pane->sharedMaterials[0]->name, "glass");
  EXPECT_EQ(pane->sharedMaterials[1]->name, "steel (Instance)");
  app.Find<OffsetRenderQueue>("Root/Pane")->SetEnabled(false);
  EXPECT_EQ(pane->sharedMaterials[1]->RenderQueue(), 3000);
}

TEST(MaterialSwaps, AQueueOffsetBeyondTheIntegersStopsAtTheirEndAndMovesBack) {
  TestApp app;
  app.Load(R"({"assets": {"steel": {"type": "Material", "renderQueue": 3000}},
               "objects": [{"name": "Pane", "components": {"MeshFilter": "@builtin/Quad",
                 "MeshRenderer": {"materials": ["@#steel"]}, "OffsetRenderQueue": {"offset": 2147483647}}}]})");
  const Ref<Material> steel = app.Find<MeshRenderer>("Pane")->sharedMaterials[0];
  // 3000 plus the largest int is held at the largest int. Subtracting the offset from that would
  // give 0, so moving back to 3000 needs the earlier queue to be remembered.
  EXPECT_EQ(steel->RenderQueue(), std::numeric_limits<int>::max());
  app.Find<OffsetRenderQueue>("Pane")->SetEnabled(false);
  EXPECT_EQ(steel->RenderQueue(), 3000);
}

TEST(MaterialSwaps, GlossinessIsAdjustedOnAndroidOnly) {
  TestApp app;
  // The raw string has its own delimiter because the shader name contains a closing bracket
  // followed by a quote, which would end a plain one.
  constexpr std::string_view scene = R"json(
      {"assets": {"shiny": {"type": "Material", "floats": {"_Metallic": 1, "_Glossiness": 0.8}},
                  "specular": {"type": "Material", "shader": "Standard (Cross section)",
                               "floats": {"_Metallic": 1, "_Glossiness": 0.8}}},
       "objects": [{"name": "Part", "components": {"MeshFilter": "@builtin/Cube",
                      "MeshRenderer": {"materials": ["@#shiny", "@#specular"]},
                      "AndroidAdjustShader": {"target": ".", "adjustCurve": {"keys": [[0, 1], [1, 0.5]]}}}}]})json";
  app.Load(scene);
  // This is a copy of the list, so the later checks look at the same two materials whatever the
  // slots hold by then.
  const auto materials = app.Find<MeshRenderer>("Part")->sharedMaterials;
  EXPECT_EQ(materials[0]->GetFloat("_Glossiness"), 0.8f);
  EXPECT_EQ(app.log.Count("[AndroidAdjustShader] Not a runtime android platform"), 1);

  // Switched after loading, so the component from the scene has already taken its non-Android
  // path. A second one is added to run on Android.
  UseTestDevice().platform = Platform::Android;
  const Ref<SceneObject> part = app.Find("Part");
  part->Add<AndroidAdjustShader>([&](AndroidAdjustShader& adjust) {
    adjust.target = part;
    adjust.adjustCurve = Curve::Linear(0, 1, 1, 0.5f);
  });
  // The curve falls from 1 to 0.5 and is read at the metallic value 1, giving 0.5, and 0.8 * 0.5 =
  // 0.4. The cross-section material is counted among the two found but keeps its 0.8.
  EXPECT_NEAR(materials[0]->GetFloat("_Glossiness"), 0.4f, 1e-5f);
  EXPECT_EQ(materials[1]->GetFloat("_Glossiness"), 0.8f);
  EXPECT_TRUE(app.log.Contains("[AndroidAdjustShader] done, find materials : 2"));
  app.Find("Part")->GetAll<AndroidAdjustShader>().back()->SetEnabled(false);
  EXPECT_EQ(materials[0]->GetFloat("_Glossiness"), 0.8f);
}

TEST(ShaderKeyRemaps, StandardNamesBecomeThoseOfTheNamedPipelinesShaders) {
  // The shader name selects the names to use: Unlit renames the colour, while a shader outside the
  // pipeline leaves the key as it is. The Lit and Unlit variants take no shader name. A key with
  // the same name on both sides, such as _Metallic, comes back unchanged.
  EXPECT_EQ(HighEndShaderKeyRemap::RemapStd2HighEnd("_Color", "HighEnd/Unlit"), "_UnlitColor");
  EXPECT_EQ(HighEndShaderKeyRemap::RemapStd2HighEnd("_Color", "Standard"), "_Color");
  EXPECT_EQ(HighEndShaderKeyRemap::RemapStd2HighEndLit("_MainTex"), "_BaseColorMap");
  EXPECT_EQ(PortableShaderKeyRemap::RemapStd2Portable("_MainTex", "Portable/Unlit"), "_UnlitColorMap");
  EXPECT_EQ(PortableShaderKeyRemap::RemapStd2Portable("_Metallic", "Portable/Lit"), "_Metallic");
  EXPECT_EQ(PortableShaderKeyRemap::RemapStd2PortableUnlit("_EmissionColor"), "_EmissiveColor");
}

}  // namespace
}  // namespace veltora
