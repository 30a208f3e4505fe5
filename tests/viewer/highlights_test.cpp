/*
 * Tries four ways of making an object stand out, by flashing, glowing copies, outline copies and
 * meshes drawn for one camera, together with a list that shows outlines by toggle. Each test loads
 * a scene in which components are tied to the objects to show, switches the components or moves
 * the objects, and checks the Highlighter, the child objects or the pixels that result. Copies
 * hang under the object that highlights, so they catch up with their targets at a step and have to
 * go when a target is destroyed.
 */
#include "viewer/looks/highlights.h"

#include <gmock/gmock.h>

#include "engine/ui/controls/toggle.h"
#include "engine/ui/text/label.h"
#include "support/pixels.h"
#include "support/test_app.h"
#include "widgets/lists/ui_list_adapter.h"

namespace veltora {
namespace {

TEST(FlashingHighlights, EnablingAddsHighlightersThatStayAfterTheFlashingStops) {
  TestApp app;
  app.Load(R"([{"name": "A"}, {"name": "B"},
               {"name": "Marker", "active": false,
                "components": {"VeltoraHighLightBehaviour": {"targets": ["#A"], "seeThrought": true,
                                                             "flashColorEnd": "#FF0000"}}}])");
  const Ref<VeltoraHighLightBehaviour> marker = app.Find<VeltoraHighLightBehaviour>("Marker");
  app.Find("Marker")->SetActive(true);
  // The marker was loaded inactive, so A gets its Highlighter from the switch on and not from the
  // load.
  const Ref<Highlighter> a = app.Find("A")->Get<Highlighter>();
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->IsFlashing());
  EXPECT_TRUE(a->seeThrough);
  marker->SetEnabled(false);
  EXPECT_FALSE(a->IsFlashing());
  EXPECT_EQ(app.Find("A")->Get<Highlighter>(), a);

  // Taking a new list alone changes nothing until the next switch on; a reset switches over at once.
  marker->SetEnabled(true);
  marker->targets = {app.Find("B")};
  // Gives B a Highlighter at once, which the check below relies on, but A keeps flashing as
  // nothing is started or stopped.
  marker->SetTargetList();
  EXPECT_TRUE(a->IsFlashing());
  EXPECT_FALSE(app.Find("B")->Get<Highlighter>()->IsFlashing());
  marker->targets = {app.Find("A")};
  marker->SetTargetList();
  marker->targets = {app.Find("B")};
  // Stops the objects of the list taken last, here A, and starts those now in the field, here B.
  // What is stopped follows the taken list, as the field no longer names A.
  marker->ResetTarget();
  EXPECT_FALSE(a->IsFlashing());
  EXPECT_TRUE(app.Find("B")->Get<Highlighter>()->IsFlashing());

  marker->SetEnabled(false);
  marker->targets = {app.Find("A")};
  // On a disabled marker a reset starts nothing.
  marker->ResetTarget();
  EXPECT_FALSE(a->IsFlashing());
}

TEST(CopyHighlights, EachRendererGetsACopyDrawnAllInTheHighlightMaterialThatFollowsIt) {
  TestApp app;
  app.Load(R"([{"name": "Part", "position": [1, 0, 0], "components": {"MeshFilter": "@builtin/Cube",
                "MeshRenderer": {"materials": [{}, {}, {}]}},
                "children": [{"name": "Hidden", "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {}}}]},
               {"name": "Glow", "scale": 2, "active": false,
                "components": {"VeltoraHightSystemV2": {"targets": ["#Part"], "ignoreTargets": ["#Hidden"],
                                                        "highLightMaterial": {"shader": "Unlit", "color": "#FFFF00"}}}}])");
  app.Find("Glow")->SetActive(true);
  const Ref<SceneObject> copy = app.Find("Glow/HL_Copy_Part");
  const auto materials = copy->Get<MeshRenderer>()->sharedMaterials;
  ASSERT_EQ(materials.size(), 3u);
  EXPECT_EQ(materials[2], app.Find<VeltoraHightSystemV2>("Glow")->highLightMaterial);
  // Hidden has a renderer too, but ignoreTargets keeps it out, so two meshes give one copy.
  EXPECT_EQ(app.Find<VeltoraHightSystemV2>("Glow")->CopyCount(), 1);
  // The copy is a child of Glow, whose scale is 2, so half the size locally gives the part's world
  // size of 1.
  EXPECT_EQ(copy->LocalScale(), Vec3(0.5f));
  app.Find("Part")->SetPosition({0, 3, 0});
  app.Step();
  EXPECT_EQ(copy->Position(), Vec3(0, 3, 0));
  app.Find("Glow")->SetActive(false);
  app.Step();
  EXPECT_FALSE(app.Find("Glow")->FindChild("HL_Copy_Part"));

  // A part destroyed while it is highlighted leaves no glow behind.
  app.Find("Glow")->SetActive(true);
  ASSERT_TRUE(app.Find("Glow")->FindChild("HL_Copy_Part"));
  app.Find("Part")->Destroy();
  app.Step(2);
  EXPECT_FALSE(app.Find("Glow")->FindChild("HL_Copy_Part"));
  EXPECT_EQ(app.Find<VeltoraHightSystemV2>("Glow")->CopyCount(), 0);
}

TEST(CopyHighlights, AnObjectThatHighlightsItselfGetsOneCopyWhenSwitchedOffAndOnAtOnce) {
  TestApp app;
  app.Load(R"([{"name": "Part", "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {},
                "VeltoraHightSystemV2": {"targets": ["."], "highLightMaterial": {"shader": "Unlit"}}}}])");
  const Ref<VeltoraHightSystemV2> glow = app.Find<VeltoraHightSystemV2>("Part");
  // Both calls fall in one frame, so the old copy may still be a child of Part. As Part is also
  // what is searched for renderers, that copy must neither be copied again nor remain beside the
  // new one.
  glow->SetEnabled(false);
  glow->SetEnabled(true);
  app.Step();
  std::vector<std::string> names;
  for (const Ref<SceneObject>& child : app.Find("Part")->Children()) names.push_back(child->name);
  EXPECT_THAT(names, testing::ElementsAre("HL_Copy_Part"));
  EXPECT_EQ(glow->CopyCount(), 1);
}

TEST(Outlines, EveryMeshGetsAPrePassAndAPostPassCopyOnce) {
  TestApp app;
  app.Load(R"([{"name": "Body", "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {}},
                "children": [{"name": "Left", "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {}}},
                             {"name": "Right", "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {}}}]},
               {"name": "Empty"},
               {"name": "All", "components": {"OutlinedBehaviour": {"targets": ["#Body"]}}},
               {"name": "Own", "components": {"OutlinedBehaviour": {"targets": ["#Body"], "scanMeshFilter": false}}},
               {"name": "None", "components": {"OutlinedBehaviour": {"targets": ["#Empty"], "scanMeshFilter": false}}}])");
  std::vector<std::string> names;
  for (const Ref<SceneObject>& child : app.Find("All")->Children()) names.push_back(child->name);
  // The names begin with the digit zero, not a letter, and lookups by name depend on it. A mesh
  // comes before its children, and its pre-pass copy before its post-pass copy.
  EXPECT_THAT(names, testing::ElementsAre("0utlinedPrePass_Body", "0utlinedPostPass_Body", "0utlinedPrePass_Left",
                                          "0utlinedPostPass_Left", "0utlinedPrePass_Right", "0utlinedPostPass_Right"));
  // Without scanMeshFilter just the target's own mesh is copied, 1 x 2 copies, against 3 x 2 with
  // the scan.
  EXPECT_EQ(app.Find("Own")->ChildCount(), 2);
  EXPECT_EQ(app.Find("None")->ChildCount(), 0);

  app.Find("Body/Left")->SetPosition({2, 0, 0});
  app.Step();
  EXPECT_EQ(app.Find("All/0utlinedPrePass_Left")->Position(), Vec3(2, 0, 0));
  // The outlines follow where their meshes go, not their size.
  app.Find("Body")->SetLocalScale(Vec3(2));
  app.Step();
  EXPECT_EQ(app.Find("All/0utlinedPostPass_Body")->WorldScale(), Vec3(1));
  // Left is 2 along x inside a body now twice as large, so it stands at 4 and its outline with it.
  EXPECT_EQ(app.Find("All/0utlinedPrePass_Left")->Position(), Vec3(4, 0, 0));
  app.Find("Body")->SetLocalScale(Vec3(1));
  app.Find<OutlinedBehaviour>("All")->SetEnabled(false);
  // Disabling hides the copies but keeps them, so enabling ends with six again instead of adding
  // six more.
  EXPECT_FALSE(app.Find("All/0utlinedPrePass_Left")->IsActiveSelf());
  app.Find<OutlinedBehaviour>("All")->SetEnabled(true);
  EXPECT_EQ(app.Find("All")->ChildCount(), 6);

  // The outline of a mesh that is destroyed goes with it.
  app.Find("Body/Left")->Destroy();
  app.Step(2);
  EXPECT_EQ(app.Find("All")->ChildCount(), 4);
  EXPECT_FALSE(app.Find("All")->FindChild("0utlinedPrePass_Left"));
}

TEST(DrawnHighlights, TheMeshesAreDrawnForTheHighlightCameraAlone) {
  TestApp app;
  // The cube lies straight ahead of both cameras, so the middle pixel tells them apart. Its own
  // renderer is disabled, and the yellow has to come from the HighLightSystemObject. Eye shows its
  // blue background there, a colour that Glow takes over from it.
  app.Load(R"([{"name": "Eye", "position": [0, 0, -4], "components": {"Camera": {"backgroundColor": "#0000FF"},
                 "HighLightSystemCamera": {"objectMask": 8, "mCamera": "#Glow:Camera"}}},
               {"name": "Glow", "position": [0, 0, -4], "components": {"Camera": {"enabled": false}}},
               {"name": "Part", "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {"enabled": false},
                 "HighLightSystemObject": {"mat": {"shader": "Unlit", "color": "#FFFF00"}}}}])");
  app.Step();
  const Ref<Camera> glow = app.Find<Camera>("Glow");
  EXPECT_EQ(glow->backgroundColor, Color(0, 0, 1));
  EXPECT_TRUE(Looks(ColorAt(glow->RenderToBitmap({32, 32}), {16, 16}), {1, 1, 0}));
  EXPECT_TRUE(Looks(ColorAt(app.Find<Camera>("Eye")->RenderToBitmap({32, 32}), {16, 16}), {0, 0, 1}));
}

TEST(OutlineLists, ARowForEachOutlineWhoseToggleShowsItOneAtATimeInAGroup) {
  TestApp app;
  // A row is switched on as it is made, before it is given its outline.
  app.Write("outline_row.template.json", R"({"name": "Row",
    "components": {"Toggle": {"onValueChanged": {"call": "SetVisible"}}, "OutlinedUiItem": {"mText": "./Text"}},
    "children": [{"name": "Text", "components": {"Label": {}}}]})");
  // The template is written before the scene that names it as @outline_row. With allowSwitchOff
  // the group may stand with no toggle on, which the later clicks rely on.
  app.Load(R"([
    {"name": "Outlines", "children": [
      {"name": "Gears", "components": {"OutlinedBehaviour": {"outlinedName": "Gears"}}},
      {"name": "Rotor", "components": {"OutlinedBehaviour": {"outlinedName": "Rotor"}}},
      {"name": "Fan", "active": false, "components": {"OutlinedBehaviour": {"outlinedName": "Fan"}}}]},
    {"name": "Canvas", "components": {"Canvas": {}}, "children": [
      {"name": "Rows", "components": {"ToggleGroup": {"allowSwitchOff": true}}},
      {"name": "List", "components": {"ScrollView": {},
        "UiListAdapter": {"scroll": ".:ScrollView", "parentLayout": "#Rows", "prefabs": "@outline_row", "useCoroutine": false, "showNotification": false},
        "ListOutlined": {"target": "#Outlines", "adapter": ".:UiListAdapter"}}}]}])");
  app.Step();
  const auto& rows = app.Find<UiListAdapter>("List")->Rows();
  // Fan is inactive in the scene and is listed all the same.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2]->Get<OutlinedUiItem>()->Outlined()->outlinedName, "Fan");
  EXPECT_EQ(rows[0]->FindChild("Text")->Get<Label>()->Text(), "Gears");
  EXPECT_EQ(rows[1]->FindChild("Text")->Get<Label>()->Text(), "Rotor");
  EXPECT_TRUE(rows[0]->IsActiveSelf());
  // The rows were switched on before they had their outlines: nothing was shown or hidden yet.
  EXPECT_TRUE(app.Find("Outlines/Gears")->IsActiveSelf() && app.Find("Outlines/Rotor")->IsActiveSelf());
  EXPECT_FALSE(app.Find("Outlines/Fan")->IsActiveSelf());
  app.Find<ListOutlined>("List")->SetEnabled(false);
  app.Find<ListOutlined>("List")->SetEnabled(true);
  // Enabling the list again must not double its rows.
  EXPECT_EQ(app.Find<UiListAdapter>("List")->Rows().size(), 3u);

  rows[0]->Get<Toggle>()->SetIsOn(true);
  EXPECT_TRUE(app.Find("Outlines/Gears")->IsActiveSelf());
  // The group turns the first toggle off, whose onValueChanged then hides Gears through
  // SetVisible.
  rows[2]->Get<Toggle>()->SetIsOn(true);
  EXPECT_FALSE(app.Find("Outlines/Gears")->IsActiveSelf());
  EXPECT_TRUE(app.Find("Outlines/Fan")->IsActiveSelf());
  rows[2]->Get<Toggle>()->SetIsOn(false);
  EXPECT_FALSE(app.Find("Outlines/Fan")->IsActiveSelf());
  // A row switched on again takes its toggle's state.
  rows[1]->SetActive(false);
  // The second toggle was never turned on here, so the returning row hides Rotor without a click.
  rows[1]->SetActive(true);
  EXPECT_FALSE(app.Find("Outlines/Rotor")->IsActiveSelf());
}

}  // namespace
}  // namespace veltora
