/*
 * Checks the assets that hold gradients and those that spread theme colours over colour variables.
 * Gradients are taken through text and snapshots and compared with what went in, including input
 * that is loose, partial or refused. Themes are run both ways: Apply pushes the theme's colours
 * into the variables, and SetColors pulls the variables' colours back into the theme.
 */
#include "data/variables/color_assets.h"

#include <gtest/gtest.h>

#include "engine/core/calls.h"
#include "engine/text/culture.h"
#include "support/test_app.h"

namespace veltora {
namespace {

TEST(GradientVariableTest, ReadsLooseTextAndItsOwn) {
  const SlotStore slots;
  const auto first = MakeAsset<GradientVariable>(), second = MakeAsset<GradientVariable>();
  ASSERT_TRUE(first->ConvertFromString(
      R"({"colorKeys": [{"color": [1, 0, 0]}, {"color": {"b": 1}, "time": "0.5"}], "alphaKeys": [{"alpha": 0.1}]})"));
  EXPECT_FALSE(first->ConvertFromString(R"({"colorKeys": []})"));
  EXPECT_FALSE(first->ConvertFromString("{"));
  ASSERT_TRUE(second->ConvertFromString(first->ConvertToString()));
  // What the text leaves out reads as zero, alpha and time included: {"b": 1} at "0.5" becomes the
  // colour (0, 0, 1, 0) at 0.5. The two refused texts changed nothing, as the first reading still
  // comes through the round trip.
  EXPECT_EQ(second->Value(), (Gradient{{{{1, 0, 0, 0}, 0}, {{0, 0, 1, 0}, 0.5f}}, {{0.1f, 0}}}));
  // Whatever the user's culture, a gradient's numbers are written with a point.
  SetCurrentCulture("fr-FR");
  EXPECT_NE(first->ConvertToString().find("0.5"), std::string::npos) << first->ConvertToString();
  EXPECT_EQ(first->ConvertToString().find("0,5"), std::string::npos) << first->ConvertToString();

  Gradient other = second->Value();
  // IsEqual passes over the alpha of a colour key, here 1 against 0, but notices an added alpha
  // key.
  other.colorKeys[0].color.a = 1;
  EXPECT_TRUE(second->IsEqual(other, second->Value()));
  other.alphaKeys.push_back({});
  EXPECT_FALSE(second->IsEqual(other, second->Value()));

  // A boolean is not a number.
  ASSERT_TRUE(second->ConvertFromString(
      R"({"colorKeys": [{"color": [true, 1, "0.5", true], "time": true}], "alphaKeys": [{"alpha": true}]})"));
  // Each true is read as 0, while the text "0.5" beside it still counts as a number.
  EXPECT_EQ(second->Value(), (Gradient{{{{0, 1, 0.5f, 0}, 0}}, {{0, 0}}}));
}

TEST(GradientVariableTest, ComesBackWholeFromItsSnapshotWithAnEmptyListAndItsOwnMode) {
  const SlotStore slots;
  const auto stepped = MakeAsset<GradientVariable>();
  stepped->name = "stepped";
  const Gradient saved[] = {{.colorKeys = {{Color(1, 0, 0), 0.5f}}, .alphaKeys = {}, .mode = Gradient::Mode::Fixed},
                            {.colorKeys = {}, .alphaKeys = {{0.5f, 0.25f}}, .mode = Gradient::Mode::Fixed}};
  for (const Gradient& gradient : saved) {
    stepped->SetValue(gradient);
    const Json snapshot = stepped->Serialize();
    // Both lists are filled with other keys first, so the empty list of each saved gradient has to
    // come from the snapshot.
    stepped->SetValue({.colorKeys = {{Color(0, 0, 1), 0}}, .alphaKeys = {{1, 0}}, .mode = Gradient::Mode::Fixed});
    EXPECT_TRUE(stepped->Deserialize(snapshot)) << snapshot.Write();
    EXPECT_EQ(stepped->Value(), gradient) << snapshot.Write();
  }
}

TEST(ThemeColorVariableTest, RaisesOnlyTheVariablesThatChange) {
  const SlotStore slots;
  const auto theme = MakeAsset<ThemeColorVariable>();
  const auto same = MakeAsset<ColorVariable>(), other = MakeAsset<ColorVariable>();
  same->SetValue(kWhite);
  std::string raised;
  same->onChanged.Add(theme.Get(), [&] { raised += "same"; });
  other->onChanged.Add(theme.Get(), [&] { raised += "other"; });
  // One variable is white already, one entry is null and one has yet to turn white, so Apply has
  // to pass over the first two and raise for the last alone.
  theme->themeColors.push_back({"paper", ColorReference(kWhite), {same, nullptr, other}});
  theme->Apply();
  EXPECT_EQ(raised, "other");
  EXPECT_EQ(other->Value(), kWhite);
}

TEST(ThemeColorVariableTest, ReadsEachColourBackFromItsFirstVariable) {
  const TestApp app;
  const auto theme = MakeAsset<ThemeColorVariable>();
  const auto first = MakeAsset<ColorVariable>(), second = MakeAsset<ColorVariable>();
  first->SetValue({0, 0, 1});
  theme->themeColors = {{"unused", ColorReference(kWhite), {}}, {"accent", ColorReference(kWhite), {first, second}}};
  // The theme's own white gives way to the blue of the first variable, whatever the second holds.
  // An entry with no variables has nothing to read and keeps its colour.
  ASSERT_TRUE(Call(*theme, "SetColors", {}, SpareArguments::Refuse));
  EXPECT_EQ(theme->themeColors[0].color.Value(), kWhite);
  EXPECT_EQ(theme->themeColors[1].color.Value(), Color(0, 0, 1));
}

}  // namespace
}  // namespace veltora
