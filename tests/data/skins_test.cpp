/*
 * Checks components that carry style variables over to graphics, rectangles, layout elements,
 * labels and materials, directly or by the state of a toggle. A test builds the object from JSON,
 * changes a variable or the toggle, steps time where a fade is due, and reads the result from the
 * styled object. Toggle fades take 0.2 seconds, so the expected values follow from the time
 * stepped. Tests that look for a fade step some frames first, because a toggle skin settles for a
 * few frames after enabling.
 */
#include "binding_fixture.h"
#include "data/skins/data_skins.h"
#include "data/skins/toggle_skins.h"
#include "engine/ui/controls/toggle.h"

namespace veltora {
namespace {

using Skins = BindingFixture;

TEST_F(Skins, AGraphicFollowsItsVariableAndTakesAnotherWithItsNextChange) {
  const Ref<SceneObject> object =
      Active(R"("Image": {}, "SkinUiGraphics": {"mBindingData": "@v#tint", "overrideAlpha": true, "alpha": 0.5})");
  const Ref<Image> image = object->Get<Image>();
  EXPECT_EQ(image->GetColor(), Color(1, 0, 0, 0.5f));
  // Binding another variable paints nothing by itself, but `tint` is let go at once: its change to
  // white is ignored, and blue arrives when `other` changes.
  object->Get<SkinUiGraphics>()->SetBindingData(other);
  tint->SetValue(kWhite);
  EXPECT_EQ(image->GetColor(), Color(1, 0, 0, 0.5f));
  other->SetValue({0, 0, 1});
  EXPECT_EQ(image->GetColor(), Color(0, 0, 1, 0.5f));
}

TEST_F(Skins, AHookGivesAColourVariableAnImagesColourOrAWrittenOne) {
  // Enabling alone raises the hook, with no change to `count`. "#Subject" names the object itself,
  // so its image's blue is what `tint` receives.
  Active(R"("Image": {"color": "#00f"}, "IntValueEvent": {"mValue": "@v#count", "onChangeEvent": [
    {"target": "@v#tint", "call": "SetColor", "with": "#Subject"}, {"target": "@v#other", "call": "SetColor", "with": "#00ff00"}]})");
  EXPECT_EQ(tint->Value(), Color(0, 0, 1));
  EXPECT_EQ(other->Value(), Color(0, 1, 0));
}

TEST_F(Skins, OnlyALineTakesAThickness) {
  const auto line =
      Active(R"("Rectangle": {"anchorMax": [0, 1]}, "SkinUiLineThickness": "@v#limit")")->Get<Rectangle>();
  const auto rule =
      Active(R"("Rectangle": {"anchorMax": [1, 0], "sizeDelta": [0, 9]}, "SkinUiLineThickness": "@v#limit")")
          ->Get<Rectangle>();
  const auto box =
      Active(R"("Rectangle": {"anchorMax": [0, 0], "sizeDelta": [7, 7]}, "SkinUiLineThickness": "@v#limit")")
          ->Get<Rectangle>();
  limit->SetValue(3);
  // The width is overwritten after the variable was applied, so it takes the layout rebuild to
  // bring back 3.
  line->SetSizeAlong(0, 50);
  RebuildLayout(line->Owner());
  EXPECT_EQ(line->Size().x, 3);
  EXPECT_EQ(rule->Size().y, 3);
  EXPECT_EQ(box->Size(), Vec2(7));
  EXPECT_TRUE(app.log.Contains("Thickness cannot be set for Gameobject : (bad anchor)Subject"));
}

TEST_F(Skins, ToggleColoursFadeInRealTimeAndAChangeAtOnceEndsTheFade) {
  const Ref<SceneObject> object = Active(R"("Image": {}, "Toggle": {},
    "ToggleSkinUiGraphics": {"graphicList": [{}, {"graphic": ".", "On": "@v#tint"}]})");
  const Ref<Image> image = object->Get<Image>();
  const Ref<Toggle> toggle = object->Get<Toggle>();
  EXPECT_EQ(image->GetColor(), kBlack);
  app.Step(10);
  Clock().timeScale = 0;
  toggle->SetIsOn(true);
  app.StepSeconds(0.1);
  EXPECT_NEAR(image->GetColor().r, 0.5, 1e-3);
  // The way back starts from the colour shown, 0.5, and takes the full 0.2 seconds again, so 0.1
  // gives 0.25.
  toggle->SetIsOn(false);
  app.StepSeconds(0.1);
  EXPECT_NEAR(image->GetColor().r, 0.25, 1e-3);

  toggle->SetIsOn(true);
  // The variable's change paints at once and must also end the running fade, or later frames would
  // paint over the white.
  tint->SetValue(kWhite);
  EXPECT_EQ(image->GetColor(), kWhite);
  app.StepSeconds(0.3);
  EXPECT_EQ(image->GetColor(), kWhite);
  object->SetActive(false);
  toggle->SetIsOn(false);
  EXPECT_EQ(image->GetColor(), kBlack);
}

TEST_F(Skins, AToggleColourFadeCutShortEndsOnceEnablingHasSettled) {
  const Ref<SceneObject> object = Active(
      R"("Image": {}, "Toggle": {}, "ToggleSkinUiGraphics": {"graphicList": {"graphic": ".", "On": "@v#tint"}})");
  const Ref<Image> image = object->Get<Image>();
  app.Step(10);
  object->Get<Toggle>()->SetIsOn(true);
  app.StepSeconds(0.1);
  object->SetActive(false);
  object->SetActive(true);
  // The cut colour stays for four frames after enabling, and the fifth puts in the toggle's colour
  // with no fade. The ten frames above let the first enabling get past this.
  app.Step(4);
  EXPECT_NEAR(image->GetColor().r, 0.5, 1e-3) << "The bindings beside it may still be settling the toggle";
  app.Step();
  EXPECT_EQ(image->GetColor(), kRed);
}

TEST_F(Skins, SizesPicturesAndMaterialsFollowTheToggle) {
  const Ref<SceneObject> object = Active(R"("Image": {}, "Toggle": {}, "LayoutElement": {}, "LayoutElement#2": {},
    "ToggleSkinUiLayout": {"layoutList": [
      {"layout": ".", "On": {"defaultValue": {"m_MinWidth": 100, "m_IgnoreLayout": true}}, "Off": {"defaultValue": {"m_MinWidth": 20}}},
      {"layout": ".:LayoutElement#2", "On": {"defaultValue": {"m_FlexibleHeight": 2}}}]},
    "ToggleSkinUiSprite": {"graphicList": {"img": ".", "On": {}}},
    "ToggleMaterialColor": {"graphicList": {"material": {}, "On": "@v#tint"}})");
  const auto elements = object->GetAll<LayoutElement>();
  const Ref<Material> material = object->Get<ToggleMaterialColor>()->graphicList[0].material;
  app.Step();
  // This entry gives no Off size, and its On size is in place while the toggle is off.
  EXPECT_EQ(UiLayoutElementDataItem(*elements[1]).m_FlexibleHeight, 2);
  EXPECT_EQ(material->MainColor(), kBlack);

  object->Get<Toggle>()->SetIsOn(true);
  EXPECT_TRUE(object->Get<Image>()->GetSprite());
  // A quarter of the 0.2 seconds gives 20 + 80 * 0.25 = 40. A flag cannot be blended, so it keeps
  // its Off value until the second half.
  app.StepSeconds(0.05);
  EXPECT_NEAR(UiLayoutElementDataItem(*elements[0]).m_MinWidth, 40, 0.01);
  EXPECT_FALSE(elements[0]->IgnoreLayout());
  app.StepSeconds(0.2);
  EXPECT_EQ(UiLayoutElementDataItem(*elements[0]).m_MinWidth, 100);
  EXPECT_TRUE(elements[0]->IgnoreLayout());
  EXPECT_EQ(material->MainColor(), kRed);
  object->SetActive(false);
  EXPECT_EQ(material->MainColor(), kWhite);

  // Enabled again, the material follows the toggle and the variable at once, and is given back at every disable.
  object->SetActive(true);
  EXPECT_EQ(material->MainColor(), kRed);
  tint->SetValue(Color(0, 0, 1));
  EXPECT_EQ(material->MainColor(), Color(0, 0, 1));
  object->SetActive(false);
  EXPECT_EQ(material->MainColor(), kWhite);
}

TEST_F(Skins, ABlendOfSizesClampsItsFactorAndTakesTheFlagFromHalfWay) {
  LayoutElement& element = *Active(R"("LayoutElement": {})")->Get<LayoutElement>();
  UiLayoutElementDataItem from, to;
  from.m_MinWidth = 0;
  to.m_MinWidth = 10;
  to.m_IgnoreLayout = true;
  // The factor is held to 0..1: -2 gives the start and 1.5 the end. NaN fails every comparison, so
  // the clamp must send it to the end on purpose. The height, unset on both sides, has to stay -1
  // and not be blended.
  const std::tuple<float, float, bool> kCases[] = {
      {-2, 0, false}, {0.49f, 4.9f, false}, {0.5f, 5, true}, {1.5f, 10, true}, {NAN, 10, true}};
  for (const auto& [t, width, ignored] : kCases) {
    UiLayoutElementDataItem::LerpLayout(element, from, to, t);
    const UiLayoutElementDataItem blend(element);
    EXPECT_NEAR(blend.m_MinWidth, width, 1e-5) << t;
    EXPECT_EQ(blend.m_IgnoreLayout, ignored) << t;
    EXPECT_EQ(blend.m_FlexibleHeight, -1) << t;
  }
}

TEST_F(Skins, StyleVariablesReadTheirOwnTextBackAndApplyWhatIsSet) {
  const Ref<SceneObject> object = Active(R"("Label": {}, "LayoutElement": {}, "SkinUiLayout": {"mBindingData": {}})");
  const Ref<uiLayoutElementData> sizes = object->Get<SkinUiLayout>()->BindingData();
  for (const char* text : {"wide", R"({"m_MinWidth": "x"})", R"({"m_IgnoreLayout": 1})"})
    EXPECT_FALSE(sizes->ConvertFromString(text)) << text;
  ASSERT_TRUE(sizes->ConvertFromString(R"({"m_PreferredHeight": 12.5})"));
  EXPECT_EQ(object->Get<LayoutElement>()->AskedSizes(1).preferred, 12.5);
  const auto copy = MakeAsset<uiLayoutElementData>();
  EXPECT_TRUE(copy->ConvertFromString(sizes->ConvertToString()) && copy->Value() == sizes->Value());

  const auto style = MakeAsset<TextSettingsData>();
  const Ref<Font> bold = LoadContent<Font>("@builtin/Roboto-Bold");
  style->SetValue({.font = bold});
  const std::string written = style->ConvertToString();
  style->SetValue({.size = 14});
  style->ApplyLayout(object->Get<Label>());
  // Numbers must be refused before they are narrowed: -4294967296 is -2^32, which cut to 32 bits
  // would pass as style 0, and 18446744073709551615 is 2^64 - 1, which would wrap to -1. A refused
  // text leaves the old value whole, size 14 included.
  for (const std::string text : {R"({"size": "big"})", R"({"style": 1.5})", R"({"size": 99999999999})",
                                 R"({"style": -4294967296})", R"({"alignment": 18446744073709551615})"}) {
    EXPECT_FALSE(style->ConvertFromString(text)) << text;
    EXPECT_EQ(style->Value().size, 14) << text;
  }
  // The text was written with a font and no size, so applying it changes the label's font and
  // leaves its size at 14.
  ASSERT_TRUE(style->ConvertFromString(written));
  style->ApplyLayout(object->Get<Label>());
  EXPECT_EQ(object->Get<Label>()->FontSize(), 14);
  EXPECT_EQ(object->Get<Label>()->GetFont(), bold);
  // A font that this run never wrote reads as none, and the rest still reads.
  ASSERT_TRUE(style->ConvertFromString(R"({"font": 987654321, "size": 20, "style": 0, "alignment": 1})"));
  EXPECT_FALSE(style->Value().font);
  EXPECT_EQ(style->Value().size, 20);
}

}  // namespace
}  // namespace veltora
