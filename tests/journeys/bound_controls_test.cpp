/*
 * One form ties several controls to the same few variables, and the test works it as a person
 * would. The variables, terms and templates are written as assets before the scene is loaded,
 * because the form refers to them by name. Whatever one control changes has to reach the others
 * through the variable, never from control to control. The language change must alter words but no
 * value, and the scene load must bring back the values that were set.
 */
#include <gtest/gtest.h>

#include "engine/text/localization/localization.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/label.h"
#include "support/test_user.h"

namespace veltora {
namespace {

// The level of 20 is the test's starting signal: "20 %" on the screen shows that the bindings have
// filled the form.
constexpr char kState[] = R"({"assets": {
  "level": {"type": "FloatVariable", "defaultValue": 20}, "customer": {"type": "StringVariable"},
  "woods": {"type": "EnumVariable", "values": ["ash", "oak"]}, "wood": {"type": "StringVariable", "defaultValue": "ash"},
  "oiled": {"type": "BooleanVariable"}}})";

// Words stand in the order of the languages, so "ash" gives "Ash" in English and "Frêne" in
// French. The keys are the enum's own values.
constexpr char kTerms[] = R"({"type": "TermSource", "languages": [["English", "en"], ["Français", "fr"]],
  "terms": {"ash": ["Ash", "Frêne"], "oak": ["Oak", "Chêne"]}})";

constexpr char kWoodChoice[] = R"({"template": "@ui/dropdown", "components": {"DropdownEnumBinding": {
  "data": "@state#woods", "bindedValue": "@state#wood", "items": [["ash", "ash"], ["oak", "oak"]]}}})";

// The scale of 0.01 turns a level of 0 to 100 into a fill of 0 to 1. Both wood toggles name their
// parent's group, and "Rich" replaces the template's dropdown by setting it to null.
constexpr char kForm[] = R"([{"template": "@ui/screen", "children": [{"template": "@ui/parts/backing"},
 {"components": {"Rectangle": {"pin": "MiddleCenter", "size": [400, 600]}, "ColumnGroup": {"spacing": 12},
                 "ToggleGroup": {}},
  "children": [
   {"name": "Level", "template": "@ui/slider",
    "components": {"SliderBinding": {"sliderDataFloat": {"maxValue": 100, "currentValue": "@state#level"}}}},
   {"template": "@ui/body", "components": {"TextUiBindingFloat": {"data": "@state#level", "format": "F0", "suffix": " %"}}},
   {"name": "Gauge", "components": {"Image": {"fill": "Horizontal", "color": "#0F766E"}, "LayoutElement": {"size": [-1, 8]},
                                    "ImageFilledUiBindingFloat": {"data": "@state#level", "scale": 0.01}}},
   {"name": "Customer", "template": "@ui/field", "components": {"InputUiBindingString": "@state#customer"}},
   {"template": "@ui/body", "components": {"TextUiBindingString": {"data": "@state#customer", "prefix": "For "}}},
   {"name": "Oiled", "template": "@ui/toggle", "components": {"ToggleBooleanBinding": "@state#oiled"}},
   {"name": "AshChoice", "template": "@ui/toggle", "components": {"Toggle": {"group": ".."},
    "ToggleEnumBinding": {"data": ["@state#woods", "ash"], "bindedValue": "@state#wood"}}},
   {"name": "OakChoice", "template": "@ui/toggle", "components": {"Toggle": {"group": ".."},
    "ToggleEnumBinding": {"data": ["@state#woods", "oak"], "bindedValue": "@state#wood"}}},
   {"name": "Plain", "template": "@wood_choice"},
   {"name": "Rich", "template": "@wood_choice",
    "components": {"Dropdown": null, "RichDropdown": {"captionText": "./Caption", "listTemplate": "./List"}}}]}]}])";

// The caption is passed apart from the choice because it depends on the language as well.
void ExpectWood(const TestApp& app, bool isOak, std::string_view caption) {
  EXPECT_EQ(app.Find<Toggle>("OakChoice")->IsOn(), isOak);
  EXPECT_EQ(app.Find<Toggle>("AshChoice")->IsOn(), !isOak);
  for (const char* label : {"Plain/Caption", "Rich/Caption"}) EXPECT_EQ(app.Find<LabelBase>(label)->Text(), caption);
}

TEST(BindingsJourney, ControlsOnSharedVariablesStayInStepThroughALanguageChangeAndASceneLoad) {
  TestApp app;
  TestUser user(app);
  app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
  app.Write("state.asset.json", kState);
  app.Write("resources/woods.asset.json", kTerms);
  app.Write("wood_choice.template.json", kWoodChoice);
  app.Write("form.scene.json", kForm);
  Localization().SetCurrentLanguage("en");
  Scenes().Load("form");
  user.WaitToSee("20 %");

  // The click lands halfway along the slider and takes the level from 20 to 50.
  user.Click("Level");
  user.Fill("Customer", "Ada");
  // Text still being typed has not reached the variable; the label follows once the next click
  // leaves the field.
  EXPECT_FALSE(user.Sees("For Ada"));
  user.Click("Oiled");
  user.Choose("Plain", "Oak");
  ExpectWood(app, true, "Oak");
  user.Click("AshChoice");
  ExpectWood(app, false, "Ash");
  Localization().SetCurrentLanguage("fr");
  // No frame is stepped after the language change, so the captions must already have followed.
  ExpectWood(app, false, "Frêne");
  user.Choose("Rich", "Chêne");

  // The first pass checks the controls that were worked, the second those built anew by the load
  // at the end of the first.
  for (const char* when : {"before the load", "after the load"}) {
    SCOPED_TRACE(when);
    ExpectWood(app, true, "Chêne");
    EXPECT_TRUE(user.Sees("50 %"));
    EXPECT_NEAR(app.Find<Slider>("Level")->Value(), 50, 0.5);
    // The tolerance matches the slider's: 0.5 of a level, times 0.01, is 0.005 of the fill.
    EXPECT_NEAR(app.Find<Image>("Gauge")->FillAmount(), 0.5, 0.005);
    EXPECT_TRUE(user.Sees("For Ada"));
    EXPECT_EQ(app.Find<InputField>("Customer")->Text(), "Ada");
    EXPECT_TRUE(app.Find<Toggle>("Oiled")->IsOn());
    Scenes().Load("form");
    app.Step(2);
  }
  user.Screenshot("bound_controls");
}

}  // namespace
}  // namespace veltora
