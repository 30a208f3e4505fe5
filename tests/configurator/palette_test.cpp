/*
 * Runs a colour legend end to end: JSON assets are written, a scene whose renderers share two
 * materials is loaded, and the tests compare the legend rows, the toggles and the colours on the
 * renderers. The binding puts copies of the authored materials on the renderers, so most checks
 * read a part's current material and compare it with the palette or with the loaded asset. Each
 * test has to call Load with its own entries before it uses the binding, which is looked up there.
 * Clicks go through the simulated user, while refreshes, authoring commands and palette copies are
 * called directly.
 */
#include <gmock/gmock.h>

#include "configurator/palette/palette_highlights.h"
#include "engine/content/resources.h"
#include "engine/render/components/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/label.h"
#include "support/test_app.h"
#include "support/test_user.h"

namespace veltora {
namespace {

using testing::ElementsAre;

// The icon colour expected for an entry whose id the palette does not hold.
constexpr Color kMagenta{1, 0, 1, 1};

/// Three parts: two share the material "wood", one is "iron"; a palette of "oak" (red) and "elm" (blue).
class PaletteTest : public testing::Test {
 protected:
  // Writes the assets and leaves the scene to Load, because the entries differ from test to test.
  // The files have to exist first: the scene refers to them as @m, @p and @item.
  PaletteTest() {
    app.Write("m.asset.json",
              R"({"type": "Material", "assets": {"wood": {"color": "#808080"}, "iron": {"color": "#404040"}}})");
    // The words of each term follow the order of "languages", so "Oak" reads "Oak" in en and
    // "Chêne" in fr.
    app.Write("terms.asset.json", R"({"type": "TermSource", "languages": ["en", "fr"],
      "terms": {"Oak": ["Oak", "Chêne"], "Elm": ["Elm", "Orme"]}})");
    app.Write("p.asset.json", R"({"type": "PaletteHighlightSO", "sourceLocation": "@terms", "palette": [
      {"id": "oak", "colorUI": "#FF0000", "colorMaterial": "#FF0000", "keyLocation": "Oak"},
      {"id": "elm", "colorUI": "#0000FF", "colorMaterial": "#0000FF", "keyLocation": "Elm"}]})");
    app.Write("item.template.json",
              R"({"name": "Item", "components": {"Rectangle": {"size": [0, 30]}, "LayoutElement": {"minHeight": 30},
      "Image": {}, "Toggle": {}, "PaletteHighlightItemUi": {"icon": "./Icon", "label": "./Text"}},
      "children": [{"name": "Icon", "components": {"Image": {}}}, {"name": "Text", "components": {"Label": {}}}]})");
  }

  // Puts entries inside the paletteHighlights array and fields right after it, so a non-empty
  // fields must begin with a comma. Doubled braces are fmt's escape for literal ones; the
  // arguments are inserted as they are and use single braces. "Left" is reached twice, by its own
  // path and through "/Model".
  void Load(std::string_view entries, std::string_view fields = "") {
    app.Load(fmt::format(R"([
      {{"name": "Model", "children": [
        {{"name": "Left", "components": {{"MeshFilter": "@builtin/Cube", "MeshRenderer": {{"material": "@m#wood"}}}}}},
        {{"name": "Right", "components": {{"MeshFilter": "@builtin/Cube", "MeshRenderer": {{"material": "@m#wood"}}}}}},
        {{"name": "Frame", "components": {{"MeshFilter": "@builtin/Cube", "MeshRenderer": {{"material": "@m#iron"}}}}}}]}},
      {{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
        {{"name": "Legend", "components": {{"Rectangle": {{}}, "ColumnGroup": {{}}, "PaletteHighlightBinding": {{
          "paletteHighlightSO": "@p", "highlightUiParent": ".", "targets": ["/Model", "/Model/Left"],
          "highlightBasePrefab": "@item", "paletteHighlights": [{}] {}}}}}}}]}}])",
                         entries, fields));
    app.Step(2);  // laid out
    binding = app.Find<PaletteHighlightBinding>("Legend");
  }
  // Reads the colour with its alpha, which tells the state: a marked oak part gives (1, 0, 0, 1),
  // and once toggled off (1, 0, 0, 0).
  Color Shown(std::string_view part) const { return app.Find<Renderer>(part)->sharedMaterials.at(0)->MainColor(); }
  // Lists the labels of the active rows. Legend() keeps the hidden rows too, so the two can differ
  // in length.
  std::vector<std::string> Items() const {
    std::vector<std::string> items;
    for (const Ref<PaletteHighlightItemUi>& item : binding->Legend()) {
      if (item->Owner().IsActiveSelf()) items.push_back(item->label->Text());
    }
    return items;
  }

  TestApp app;
  // Built from app, so it has to be declared after it: members are initialised in the order of
  // declaration.
  TestUser user{app};
  Ref<PaletteHighlightBinding> binding;
};

// Three entries make two rows: oak and elm share group 3 and take the first one's name, while
// "ash" has no group and gets its own.
TEST_F(PaletteTest, AGroupHasOneEntryWhoseToggleMarksAllItsParts) {
  Load(R"({"id": "oak", "group": 3, "material": "@m#wood"}, {"id": "elm", "group": 3, "material": "@m#iron"},
          {"id": "ash"})");
  EXPECT_EQ(binding->Legend().size(), 2u);
  EXPECT_EQ(binding->Legend()[0]->label->Text(), "Oak");
  EXPECT_EQ(binding->Legend()[1]->label->Text(), "UNKNOWN");
  EXPECT_EQ(binding->Legend()[1]->icon->GetColor(), kMagenta);
  EXPECT_THAT(Items(), ElementsAre("Oak"));  // "ash" names no material in use
  EXPECT_EQ(Shown("Left"), Color(1, 0, 0));  // marked from the start
  // Compares the references, not the colours: two parts with one material must also share one
  // copy.
  EXPECT_EQ(app.Find<Renderer>("Left")->sharedMaterials[0], app.Find<Renderer>("Right")->sharedMaterials[0]);
  EXPECT_EQ(app.Find<Renderer>("Left")->sharedMaterials[0]->name, "COPY_wood");
  // Unmarked, a copy still shows the material's own colour.
  EXPECT_TRUE(app.Find<Renderer>("Left")->sharedMaterials[0]->HasKeyword("COLOR_MARKING"));
  EXPECT_EQ(app.Find<Renderer>("Left")->sharedMaterials[0]->GetColor("_UnmarkedColor"), ParseHtmlColor("#808080"));

  // One click switches both members of the group, yet each keeps its own palette colour: wood red,
  // iron blue.
  user.Click(Ref<SceneObject>(binding->Legend()[0]->Owner()));
  EXPECT_EQ(Shown("Right"), Color(1, 0, 0, 0));  // the palette's colour, faded out
  EXPECT_EQ(Shown("Frame"), Color(0, 0, 1, 0));

  Localization().SetCurrentLanguage("fr");
  EXPECT_EQ(binding->Legend()[0]->label->Text(), "Chêne");

  // Switching the binding off puts the authored material itself back, with no step in between.
  app.Find("Legend")->SetActive(false);
  EXPECT_EQ(app.Find<Renderer>("Left")->sharedMaterials[0], LoadContent<Material>("@m#wood"));
}

TEST_F(PaletteTest, TheLegendHidesWhatNoActiveRendererShowsAndCanForceItsToggles) {
  Load(R"({"id": "oak", "material": "@m#wood"}, {"id": "elm", "material": "@m#iron"})",
       R"(, "highlightDefaultState": false, "highlightStateAfterLayerChange": "OFF")");
  // The default state of false starts the parts unmarked, with alpha 0 from the outset.
  EXPECT_EQ(Shown("Left"), Color(1, 0, 0, 0));
  EXPECT_FALSE(binding->Legend()[0]->GetToggle()->IsOn());
  user.Click(Ref<SceneObject>(binding->Legend()[1]->Owner()));
  EXPECT_EQ(Shown("Frame"), Color(0, 0, 1));

  // "Frame" is the one part made of iron, so without it elm has nothing to show, while wood is
  // still in view.
  app.Find("Frame")->SetActive(false);
  binding->RefreshHighlight();
  EXPECT_THAT(Items(), ElementsAre("Oak"));
  // No refresh follows this, so the alpha of 0 was set while the part was hidden; the click above
  // had left it at 1.
  app.Find("Frame")->SetActive(true);
  EXPECT_EQ(Shown("Frame"), Color(0, 0, 1, 0));  // forced off by the refresh
}

TEST_F(PaletteTest, AModelShownNowhereHidesTheWholeLegendAndLeavesItsTogglesAsTheyAre) {
  Load(R"({"id": "oak", "material": "@m#wood"}, {"id": "elm", "material": "@m#iron"})",
       R"(, "highlightStateAfterLayerChange": "OFF")");
  EXPECT_FALSE(binding->Legend()[0]->GetToggle()->IsOn());  // forced off by the first refresh
  // Turns oak on, so that a refresh still forcing OFF would show up as a change below.
  user.Click(Ref<SceneObject>(binding->Legend()[0]->Owner()));
  ASSERT_EQ(Shown("Left"), Color(1, 0, 0));
  app.Find("Model")->SetActive(false);
  binding->RefreshHighlight();
  EXPECT_THAT(Items(), ElementsAre());
  EXPECT_TRUE(binding->Legend()[0]->GetToggle()->IsOn());
  EXPECT_EQ(Shown("Left"), Color(1, 0, 0));
}

TEST_F(PaletteTest, ColoursCopyBetweenAnEntrysTwoReferencesAndAnIndexOutsideThePaletteIsRefused) {
  Load(R"({"id": "oak", "material": "@m#wood"})");
  PaletteHighlightSO& palette = *binding->paletteHighlightSO;
  palette.CopyColorUiToMaterial(1, 0.5f);  // elm: blue with the alpha given
  EXPECT_EQ(palette.ColorMaterial("elm"), Color(0, 0, 1, 0.5f));
  // The alpha kept is the 0.5 written to the material colour just before, so the UI colour goes
  // from alpha 1 to 0.5.
  palette.CopyColorMaterialToUi(1, -1);  // a negative alpha keeps the source's own
  EXPECT_EQ(palette.ColorUi("elm"), Color(0, 0, 1, 0.5f));
  // The palette has entries 0 and 1, so 2 is the first index past the end. The two colours
  // compared at the end show that the refused calls changed nothing there.
  for (const int outside : {-1, 2, std::numeric_limits<int>::max()}) {
    palette.CopyColorUiToMaterial(outside, 1);
    palette.CopyColorMaterialToUi(outside, 1);
  }
  EXPECT_TRUE(binding->ValidID(0));
  // Refused although the palette has an entry 1: the binding was loaded with a single entry.
  EXPECT_FALSE(binding->ValidID(1));
  EXPECT_FALSE(binding->ValidID(-1));
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("has no entry 2"));
  EXPECT_EQ(palette.ColorUi("oak"), Color(1, 0, 0));
  EXPECT_EQ(palette.ColorMaterial("elm"), Color(0, 0, 1, 0.5f));
}

TEST_F(PaletteTest, AuthoringCommandsMatchTheEntriesToThePaletteAndCopyColoursEitherWay) {
  Load(R"({"id": "ash"}, {"id": "elm", "group": 2, "material": "@m#wood"})");
  const Ref<Material> wood = LoadContent<Material>("@m#wood");
  const Ref<Material> iron = LoadContent<Material>("@m#iron");
  // The model's own materials: the copies on the renderers are not counted.
  EXPECT_THAT(binding->GetUnusedMaterials(), ElementsAre(iron));
  // Copies from the palette to the authored materials: elm is paired with wood, so wood turns
  // blue.
  binding->ApplyColorsOnMaterials();
  EXPECT_EQ(wood->MainColor(), Color(0, 0, 1));
  wood->SetMainColor(Color(0, 1, 0, 0.5f));
  // The other way round, both of elm's colours take wood's colour, alpha included. Oak has no
  // entry here and stays red.
  binding->ApplyColorsOnPalette();
  EXPECT_EQ(binding->paletteHighlightSO->ColorUi("elm"), Color(0, 1, 0, 0.5f));
  EXPECT_EQ(binding->paletteHighlightSO->ColorMaterial("elm"), Color(0, 1, 0, 0.5f));
  EXPECT_EQ(binding->paletteHighlightSO->ColorUi("oak"), Color(1, 0, 0));

  binding->CreatePaletteID();  // "ash" is no palette id; "oak" is added after the entries kept
  std::vector<std::string> entries;
  for (const auto& entry : binding->paletteHighlights) {
    // Writes an entry as id, group and material name. The kept elm holds on to group 2 and wood,
    // while the added oak has group -1 and no material, shown as a dash.
    entries.push_back(fmt::format("{} {} {}", entry.id, entry.group, entry.material ? entry.material->name : "-"));
  }
  EXPECT_THAT(entries, ElementsAre("elm 2 wood", "oak -1 -"));
}

TEST_F(PaletteTest, SwitchedOffAndOnTheBindingScansTheModelAgainWithNewCopiesAndANewLegend) {
  Load(R"({"id": "oak", "material": "@m#wood"})");
  const Ref<Material> firstCopy = app.Find<Renderer>("Left")->sharedMaterials.at(0);
  const Ref<PaletteHighlightItemUi> firstItem = binding->Legend().at(0);
  // Moves the toggle away from its starting state, so that finding it on later proves the new
  // legend starts afresh.
  user.Click(Ref<SceneObject>(firstItem->Owner()));
  EXPECT_EQ(Shown("Left"), Color(1, 0, 0, 0));
  app.Find("Legend")->SetActive(false);
  app.Step();
  EXPECT_TRUE(binding->Legend().empty());
  // A Ref to a destroyed component tests false, so the old row is really gone and not just dropped
  // from the list.
  EXPECT_FALSE(firstItem);
  // The legend object is its own highlightUiParent, so its children are the rows.
  EXPECT_EQ(app.Find("Legend")->Children().size(), 0u);
  app.Find("Legend")->SetActive(true);
  app.Step();
  ASSERT_EQ(binding->Legend().size(), 1u);
  EXPECT_TRUE(binding->Legend()[0]->GetToggle()->IsOn());
  EXPECT_NE(app.Find<Renderer>("Left")->sharedMaterials.at(0), firstCopy);
  EXPECT_EQ(Shown("Left"), Color(1, 0, 0));  // marked again, as at the start
  EXPECT_EQ(app.Find<Renderer>("Left")->sharedMaterials.at(0), app.Find<Renderer>("Right")->sharedMaterials.at(0));
}

}  // namespace
}  // namespace veltora
