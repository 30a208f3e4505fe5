/*
 * Ties labels, images, fields, sliders, toggles and dropdowns to data variables, then moves one
 * side and reads the other. A change of the variable refreshes the control, and a change of the
 * control writes the variable. Several tests record the variable's change events, to show that a
 * mere refresh is not written back as if the user had moved the control. Toggle tests often step
 * the application before they look, which gives anything put off to a later frame the time to run.
 */
#include <gmock/gmock.h>

#include "binding_fixture.h"
#include "data/bindings/display_enum_flag.h"
#include "data/bindings/slider_binding.h"
#include "data/bindings/toggle_bindings.h"
#include "engine/scene/localization_parameters.h"
#include "engine/text/culture.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/label.h"
#include "support/test_user.h"

namespace veltora {
namespace {

using ControlBindings = BindingFixture;
using testing::ElementsAre;

std::vector<std::string> Captions(const DropdownBase& dropdown) {
  std::vector<std::string> captions;
  for (const DropdownOption& option : dropdown.Options()) captions.push_back(option.text);
  return captions;
}

TEST_F(ControlBindings, LabelsShowScaledFormattedAndTranslatedValues) {
  SetCurrentCulture("de-DE");
  // With number at 0.5 and count at 3, the numeric cases give 0.5 * 100 = 50, 0.5 + 1 = 1.5, 0.50
  // and 3 * 0.5 = 1.5. Under de-DE the float binding without a culture still writes a point, while
  // the int binding writes a comma.
  const std::pair<const char*, const char*> kCases[] = {
      {R"("TextUiBindingFloat": {"data": "@v#number", "scale": 100, "format": "F0", "suffix": "%"})", "50%"},
      {R"("TextUiBindingFloat": {"data": "@v#number", "offset": 1})", "1.5"},
      {R"("TextUiBindingFloat": {"data": "@v#number", "format": "F2", "culture": "fr-FR"})", "0,50"},
      {R"("TextUiBindingInt": {"data": "@v#count", "scale": 0.5, "prefix": "x"})", "x1,5"},
      {R"("TextUiBindingString": {"data": "@v#key", "prefix": "A", "useLocalisationPrefix": true, "suffix": "C"})",
       "FrêneBC"},
      // The last: a value that names another of its texts.
      {R"("TextUiBindingString": {"data": "@v#key", "useLocalisation": true, "termFormat": "{value}/Wood"})",
       "Bois de hêtre"},
  };
  std::vector<Ref<LabelBase>> labels;
  for (const auto& [binding, text] : kCases) {
    // The size is the index of the case being built, so even cases get a plain label and odd ones
    // a rich label.
    labels.push_back(
        Active(fmt::format(R"("{}": {{}}, {})", labels.size() % 2 ? "RichLabel" : "Label", binding))->Get<LabelBase>());
  }
  const auto gauge =
      Active(R"("Image": {}, "ImageFilledUiBindingFloat": {"data": "@v#number", "scale": 0.5, "offset": 0.5})")
          ->Get<Image>();
  // Values and language change only after the labels are active, so the texts below come from
  // refreshes and not from the first reading.
  number->SetValue(0.5f);
  count->SetValue(3);
  Localization().SetCurrentLanguage("fr");
  // In the first string case only the prefix is translated: A becomes Frêne, while the value B and
  // the suffix C stay. The last case puts the value into the format and looks up the term B/Wood.
  for (std::size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i]->Text(), kCases[i].second);
  // Scale comes before offset: 0.5 * 0.5 + 0.5 = 0.75, where the other order would give 0.5.
  EXPECT_EQ(gauge->FillAmount(), 0.75);
  key->SetValue("");
  EXPECT_EQ(labels.back()->Text(), "") << "No value, no term";
}

TEST_F(ControlBindings, AnUntranslatedTextLabelIgnoresALanguageChange) {
  const auto label = Active(R"("Label": {}, "TextUiBindingString": {"data": "@v#key", "prefix": "A"})")->Get<Label>();
  EXPECT_EQ(label->Text(), "AB");
  // The X is a marker that a refresh would overwrite with "AB". It has to outlive the language
  // change, but not the next change of the key.
  label->SetText("X");
  Localization().SetCurrentLanguage("fr");
  EXPECT_EQ(label->Text(), "X");
  key->SetValue("C");
  EXPECT_EQ(label->Text(), "AC");
}

TEST_F(ControlBindings, AFieldWritesItsWholeTextOnceWhenTheEditEnds) {
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [{"name": "Field", "components": {
    "Rectangle": {"pin": "MiddleCenter", "size": [300, 60]}, "Image": {}, "InputField": {"textLabel": "./Text"},
    "InputUiBindingString": "@v#key"}, "children": [{"name": "Text", "components": {"Label": {}}}]}]}])");
  const Ref<InputField> field = app.Find<InputField>("Field");
  EXPECT_EQ(field->Text(), "B");
  int writes = 0;
  key->onChanged.Add(field.Get(), [&] { ++writes; });
  TestUser user{app};
  user.Fill("Field", "Ada");
  EXPECT_EQ(key->Value(), "B") << "Typing alone writes nothing";
  user.Press(Key::Enter);
  EXPECT_EQ(key->Value(), "Ada");
  // Three typed letters and one Enter make a single change event, so listeners never see "A" or
  // "Ad".
  EXPECT_EQ(writes, 1);
  key->SetValue("C");
  EXPECT_EQ(field->Text(), "C");
}

TEST_F(ControlBindings, ASliderWritesTheUsersMovesButNotItsOwnRefreshes) {
  const Ref<SceneObject> object = Active(R"("Slider": {}, "SliderOperation": {}, "SliderBinding": {"onChangedEvent": {},
    "sliderDataFloat": {"maxValue": "@v#limit", "currentValue": "@v#number"}})");
  const Ref<Slider> slider = object->Get<Slider>();
  int announced = 0;
  object->Get<SliderBinding>()->onChangedEvent->OnEventRaised.Add(object.Get(), [&] { ++announced; });
  slider->SetValue(4);
  EXPECT_EQ(number->Value(), 4);
  // Lowering the limit from 10 to 2 pushes the slider down to 2. This is a refresh and not a
  // user's move, so the number keeps its 4.
  limit->SetValue(2);
  EXPECT_EQ(slider->Value(), 2);
  EXPECT_EQ(number->Value(), 4);
  // The slider already stands at its maximum, so Next moves nothing. The one announcement is that
  // of the move to 4; the changed limit added none.
  object->Get<SliderOperation>()->Next();
  EXPECT_EQ(announced, 1);
  object->Get<SliderOperation>()->Previous();
  // The step starts from the slider's 2 and not from the variable's 4: 2 - 0.1 = 1.9.
  EXPECT_FLOAT_EQ(number->Value(), 1.9f);
}

TEST_F(ControlBindings, AWholeNumberSliderStepsByOneAndIsRefreshedByItsEventOnlyWhileEnabled) {
  const Ref<SceneObject> object = Active(R"("Slider": {"wholeNumbers": true}, "SliderOperation": {},
    "SliderBinding": {"refreshEvent": {}, "sliderDataInt": {"maxValue": 2, "currentValue": "@v#count"}})");
  const Ref<SliderBinding> binding = object->Get<SliderBinding>();
  // The count goes from 0 to 1 and 2, and the third step is held at the maximum of 2.
  for (const int expected : {1, 2, 2}) {
    object->Get<SliderOperation>()->Next();
    EXPECT_EQ(count->Value(), expected);
  }
  // The maximum is a constant here and no variable, so the event is raised to make the slider read
  // it again.
  const auto maximumAfterRefresh = [&](int maximum) {
    binding->sliderDataInt->maxValue.SetValue(maximum);
    binding->refreshEvent->Raise();
    return object->Get<Slider>()->MaxValue();
  };
  EXPECT_EQ(maximumAfterRefresh(5), 5);
  binding->SetEnabled(false);
  // With the binding disabled the event goes unheard, and the slider keeps 5 although the data now
  // holds 7.
  EXPECT_EQ(maximumAfterRefresh(7), 5);
}

TEST_F(ControlBindings, AnIntegerSliderRoundsHalvesToEvenAndSnaps) {
  const auto slider =
      Active(R"("Slider": {}, "SliderBinding": {"sliderDataInt": {"maxValue": 9, "currentValue": "@v#count"}})")
          ->Get<Slider>();
  // A half goes to its even neighbour: 2.5 gives 2, where rounding up would give 3, and 3.5 gives
  // 4. The slider is not set to whole numbers, so the snap of its handle comes from the binding.
  for (const auto& [position, rounded] : {std::pair{2.5f, 2}, {3.5f, 4}}) {
    slider->SetValue(position);
    EXPECT_EQ(count->Value(), rounded);
    EXPECT_EQ(slider->Value(), rounded);
  }
}

TEST_F(ControlBindings, RemapCurvesApplyBothWaysEvenWhereThePositionEqualsTheOldValue) {
  number->SetValue(0.25f);
  const auto slider =
      Active(R"("Slider": {}, "SliderBinding": {"sliderDataFloat": {"maxValue": 1, "currentValue": "@v#number"},
    "useRemapCurve": true, "var2sliderRemapCurve": {"keys": [[0, 0, 2, 2], [1, 2, 2, 2]]},
    "slider2varRemapCurve": {"keys": [[0, 0, 0.5, 0.5], [2, 1, 0.5, 0.5]]}})")
          ->Get<Slider>();
  // The first curve runs straight from 0 to 2 while its input runs from 0 to 1, so it doubles the
  // variable's 0.25 to 0.5.
  EXPECT_FLOAT_EQ(slider->Value(), 0.5f);
  // The new position equals the value the variable already holds. A check for change made before
  // the remap would drop this move; the second curve halves it to 0.125, which is a real change.
  slider->SetValue(0.25f);
  EXPECT_FLOAT_EQ(number->Value(), 0.125f);
}

TEST_F(ControlBindings, ABooleanToggleFollowsItsVariableWhileEnabledAndWritesItAlways) {
  flag->SetOn();
  const auto toggle = Active(R"("Toggle": {}, "ToggleBooleanBinding": "@v#flag")")->Get<Toggle>();
  EXPECT_TRUE(toggle->IsOn());
  flag->SetOff();
  EXPECT_FALSE(toggle->IsOn());
  toggle->SetIsOn(true);
  EXPECT_TRUE(flag->Value());

  const auto binding = toggle->Get<ToggleBooleanBinding>();
  binding->SetEnabled(false);
  flag->SetOff();
  EXPECT_TRUE(toggle->IsOn());
  // The toggle is still on, so it is turned off first to make the next call a real change that the
  // binding can hear.
  toggle->SetIsOn(false);
  toggle->SetIsOn(true);
  EXPECT_TRUE(flag->Value()) << "The toggle is listened to for the life of the binding";
  flag->SetOff();
  // Enabling reads the variable again, so the off that was missed in the meantime arrives now.
  binding->SetEnabled(true);
  EXPECT_FALSE(toggle->IsOn());
}

TEST_F(ControlBindings, ARadioToggleComesBackOnUnlessItMayClearTheChoice) {
  const auto radio = [&](std::string_view value, bool allowOff) {
    return Active(
               fmt::format(R"("Toggle": {{}}, "ToggleEnumBinding": {{"data": ["@v#keys", "{}"], "bindedValue": "@v#key",
      "allowOff": {}, "compareAsPath": true}})",
                           value, allowOff))
        ->Get<Toggle>();
  };
  keys->Add("dir/file");
  const Ref<Toggle> firm = radio("B", false), loose = radio("dir/file", true);
  // The key is B, so this toggle is on. Since it may not clear the choice, turning it off is
  // undone rather than written.
  firm->SetIsOn(false);
  app.Step();
  EXPECT_TRUE(firm->IsOn());
  // Turning this toggle on writes its own key, and the other toggle goes off because the key is no
  // longer B.
  loose->SetIsOn(true);
  app.Step();
  EXPECT_FALSE(firm->IsOn());
  // The loose toggle loses its key here. It must not take that for a user clearing the choice, or
  // the key would end up empty instead of B.
  key->SetValue("B");
  EXPECT_EQ(key->Value(), "B");
  // The backslash still matches "dir/file" because the binding compares keys as paths.
  key->SetValue("dir\\file");
  EXPECT_TRUE(loose->IsOn());
  loose->SetIsOn(false);
  EXPECT_EQ(key->Value(), "");
  EXPECT_TRUE(app.log.Contains("[ToggleEnumBinding] binded value is not valid : Subject => "));
}

TEST_F(ControlBindings, AToggleThatMayClearTheChoiceClearsOnlyItsOwnKey) {
  const auto loose = [&](std::string_view value) {
    return Active(
               fmt::format(R"("Toggle": {{}}, "ToggleEnumBinding": {{"data": ["@v#keys", "{}"], "bindedValue": "@v#key",
      "allowOff": true}})",
                           value))
        ->Get<Toggle>();
  };
  const Ref<Toggle> b = loose("B"), c = loose("C");
  app.Step();
  std::string written;
  key->onChanged.Add(key.Get(), [&] { written += "[" + key->Value() + "]"; });
  c->SetIsOn(true);
  // The steps leave time for a late write. An extra "[]" after "[C]" would mean that the toggle of
  // B had cleared a key that was no longer its own.
  app.Step(2);
  EXPECT_FALSE(b->IsOn());
  EXPECT_EQ(written, "[C]") << "The toggle of B went off because the key is no longer B";
  c->SetIsOn(false);
  EXPECT_EQ(written, "[C][]");
}

TEST_F(ControlBindings, ARadioGroupWritesOnlyTheChosenKey) {
  app.Load(R"([{"name": "Group", "components": {"ToggleGroup": {}}},
    {"name": "A", "components": {"Toggle": {"group": "#Group"}, "ToggleEnumBinding": {"data": ["@v#keys", "A"], "bindedValue": "@v#key"}}},
    {"name": "B", "components": {"Toggle": {"group": "#Group"}, "ToggleEnumBinding": {"data": ["@v#keys", "B"], "bindedValue": "@v#key"}}},
    {"name": "C", "components": {"Toggle": {"group": "#Group"}, "ToggleEnumBinding": {"data": ["@v#keys", "C"], "bindedValue": "@v#key"}}}])");
  // Gives one place to each toggle, its name when on and a dash when off, so "-B-" means that B
  // alone is on.
  const auto shown = [&] {
    std::string on;
    for (const char* name : {"A", "B", "C"}) on += app.Find<Toggle>(name)->IsOn() ? name : "-";
    return on;
  };
  app.Step();
  EXPECT_EQ(shown(), "-B-");
  std::string written;
  key->onChanged.Add(key.Get(), [&] { written += key->Value(); });
  app.Find<Toggle>("C")->SetIsOn(true);
  key->SetValue("A");
  // A group member that may not clear the choice comes back on and writes nothing. The record
  // therefore ends as "CA": C from the toggle and A from the direct call, with nothing from the
  // toggles that went off.
  app.Find<Toggle>("A")->SetIsOn(false);
  app.Step(2);
  EXPECT_EQ(shown(), "A--");
  EXPECT_EQ(written, "CA");
}

TEST_F(ControlBindings, ABindingThatCodeFillsInLaterFollowsItsVariable) {
  const auto binding = Active(R"("Toggle": {}, "ToggleEnumBinding": {})")->Get<ToggleEnumBinding>();
  binding->data = {keys, "B"};
  binding->bindedValue = key;
  // The component was made without data, and this call makes it take up the fields assigned above.
  // From then on it follows the key by itself, as the change to A shows.
  binding->ForceRefresh();
  EXPECT_TRUE(binding->Get<Toggle>()->IsOn());
  key->SetValue("A");
  EXPECT_FALSE(binding->Get<Toggle>()->IsOn());
}

TEST_F(ControlBindings, IntegerTogglesLeaveAValueThatWasSetElsewhere) {
  count->SetValue(1);
  const auto one =
      Active(R"("Toggle": {}, "ToggleIntBinding": {"bindedValue": "@v#count", "reference": 1, "allowOff": true})")
          ->Get<Toggle>();
  const auto two =
      Active(
          R"("Toggle": {}, "ToggleIntBinding": {"bindedValue": "@v#count", "reference": 2, "allowOff": true, "offValue": -1})")
          ->Get<Toggle>();
  // The first toggle goes off because the count left its reference of 1. It may write an off
  // value, but must not do so here, or the 2 would be lost.
  count->SetValue(2);
  app.Step();
  EXPECT_TRUE(!one->IsOn() && two->IsOn());
  EXPECT_EQ(count->Value(), 2);
  // This time the toggle that matches the count is turned off directly, so its offValue of -1 is
  // written.
  two->SetIsOn(false);
  EXPECT_EQ(count->Value(), -1);
}

TEST_F(ControlBindings, FlagRowsRewriteTheSelectionAndGoWholeOnARebuild) {
  app.Write("row.template.json",
            R"({"active": false, "children": [{"components": {"Toggle": {}}}, {"components": {"Label": {}}}]})");
  const auto display = Active(R"("DisplayEnumFlag": {"itemModel": "@row"})")->Get<DisplayEnumFlag>();
  int changes = 0;
  display->onChange = [&] { ++changes; };
  display->SetFlag(std::make_shared<EnumFlag>(EnumFlag{keys, {"c"}}));
  // There is one row for each key, in the order of the keys, so index 2 is the row of C.
  EXPECT_EQ(display->Owner().GetAllInChildren<Label>().at(2)->Text(), "C");
  display->Owner().GetInChildren<Toggle>()->SetIsOn(true);
  // The selection is rewritten from the keys in their own order and spelling, so the "c" given
  // above comes back as "C", after A. Building the rows does not count as a change; only the
  // switch does.
  EXPECT_THAT(display->Flag()->selected, ElementsAre("A", "C"));
  EXPECT_EQ(changes, 1);
  // Setting a flag again has to replace the rows at once: with the old ones still attached there
  // would be six.
  display->SetFlag(display->Flag());
  EXPECT_EQ(display->Owner().ChildCount(), 3);
  display->SetFlag(std::make_shared<EnumFlag>(EnumFlag{keys}));
  app.Step();
  EXPECT_EQ(display->Owner().ChildCount(), 3);
}

TEST_F(ControlBindings, FlagRowsWithoutALabelOrAToggleAreStillMadeForEveryKey) {
  app.Write("unlabelled.template.json", R"({"components": {"Toggle": {}}})");
  app.Write("untoggled.template.json", R"({"components": {"Label": {}}})");
  for (const char* row : {"@unlabelled", "@untoggled"}) {
    const auto display =
        Active(fmt::format(R"("DisplayEnumFlag": {{"itemModel": "{}"}})", row))->Get<DisplayEnumFlag>();
    display->SetFlag(std::make_shared<EnumFlag>(EnumFlag{keys, {"b"}}));
    EXPECT_EQ(display->Owner().ChildCount(), 3) << row;
    const std::vector<Ref<Toggle>> toggles = display->Owner().GetAllInChildren<Toggle>();
    // Rows without a toggle are made all the same, but there is nothing in them to switch.
    if (toggles.empty()) continue;
    toggles.at(2)->SetIsOn(true);
    EXPECT_THAT(display->Flag()->selected, ElementsAre("B", "C"));
  }
}

TEST_F(ControlBindings, WithNoKeyOfferedTheChoiceFallsBackToTheFirstKey) {
  key->SetValue("C");
  const Ref<SceneObject> object = Active(R"("Dropdown": {}, "LocalizationParameters": {},
    "DropdownEnumBinding": {"data": "@v#keys", "bindedValue": "@v#key", "items": {"enumKey": "B", "active": false}},
    "LocalizeParameterEnumBinding": {"data": "@v#keys", "bindedValue": "@v#key", "paramKey": "wood",
                                     "ignoreMissing": false, "useLocalization": false})");
  // B is the only listed item and it is inactive, so no option is left. The key still moves from C
  // to A, the first key of the enumeration, although the dropdown does not offer it.
  EXPECT_TRUE(object->Get<Dropdown>()->Options().empty());
  EXPECT_EQ(key->Value(), "A");
  EXPECT_EQ(object->Get<LocalizationParameters>()->parameters["wood"], "A");
}

TEST_F(ControlBindings, ChoicesKeepTheirKeyWhileOthersAreOfferedAndWithdrawn) {
  key->SetValue("C");
  const Ref<SceneObject> object =
      Active(R"("Dropdown": {}, "RichDropdown": {}, "Slider": {}, "LocalizationParameters": {},
    "DropdownEnumBinding": {"data": "@v#keys", "bindedValue": "@v#key", "ignoreMissing": false,
                            "items": {"enumKey": "B", "text": "B", "active": "@v#flag"}},
    "SliderEnumBinding": {"data": "@v#keys", "bindedValue": "@v#key", "items": ["A", {"enumKey": "B", "active": "@v#flag"}, "C"]},
    "LocalizeParameterEnumBinding": {"data": "@v#keys", "bindedValue": "@v#key", "paramKey": "wood", "items": {"enumKey": "C", "text": "C"}})");
  const auto plain = object->Get<Dropdown>();
  const auto rich = object->Get<RichDropdown>();
  const auto slider = object->Get<Slider>();
  auto& parameters = object->Get<LocalizationParameters>()->parameters;
  // With ignoreMissing off, keys that have no item are offered too, so A and C show while B waits
  // for the flag.
  EXPECT_THAT(Captions(*plain), ElementsAre("Ash", "Cedar"));
  std::string written;
  key->onChanged.Add(object.Get(), [&] { written += key->Value(); });

  flag->SetOn();
  Localization().SetCurrentLanguage("fr");
  // Only B has an item with a text, and that text is translated; A and C show their bare keys in
  // this dropdown.
  EXPECT_THAT(Captions(*rich), ElementsAre("A", "Hêtre", "C"));
  EXPECT_EQ(parameters["wood"], "Cèdre");
  EXPECT_EQ(slider->Value(), 2);
  // Each switch of the flag moves C between places 1 and 2 of the lists. The position changes but
  // the chosen key does not, so nothing may be written.
  flag->SetOff();
  flag->SetOn();
  EXPECT_EQ(written, "");

  rich->SetValue(1);
  EXPECT_EQ(plain->Value(), 1);
  // Withdrawing the chosen B drops the key to the first one, A. The parameter binding lists an
  // item for C alone, so A gives "No Text".
  flag->SetOff();
  EXPECT_EQ(parameters["wood"], "No Text");
  // With B gone the slider's places are A and C, so position 1 now stands for C.
  slider->SetValue(1);
  EXPECT_EQ(written, "BAC");
  // Without any keys there is no first one to fall back to, so the options go but the key stays as
  // it was.
  keys->Clear();
  EXPECT_TRUE(plain->Options().empty());
  EXPECT_EQ(key->Value(), "C");
}

}  // namespace
}  // namespace veltora
