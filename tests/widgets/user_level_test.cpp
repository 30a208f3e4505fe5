/*
 * Checks how a stored experience level and a shared scale variable reach the components that
 * depend on them. The level tests put a level into Preferences or leave it out, load a scene and
 * compare the stored text with the variables, the toggles and the objects shown. Restart followed
 * by Load stands for the next start and keeps the preferences. The scale tests change one
 * FloatVariable and check that layouts, elements and labels follow at once, each computed from its
 * authored size.
 */
#include <gtest/gtest.h>

#include "engine/system/preferences.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/layout/groups.h"
#include "engine/ui/layout/layout_element.h"
#include "engine/ui/text/label.h"
#include "support/test_app.h"
#include "widgets/scale/layout_scale.h"
#include "widgets/scale/user_experience.h"

namespace veltora {
namespace {

class UserLevelTest : public testing::Test {
 protected:
  // Tests call this themselves, since some must store a level before the scene starts, and some
  // load a second time after a restart. It also renews the reference in level, which would
  // otherwise still name the component of the earlier scene.
  void Load() {
    app.Load(R"({"assets": {"expert": {"type": "BooleanVariable"}, "beginner": {"type": "BooleanVariable"},
                            "level": {"type": "StringVariable"}},
      "objects": [{"name": "Interface", "active": false}, {"name": "Ask", "active": false},
        {"name": "Again", "components": {"Toggle": {"isOn": true}}},
        {"name": "Expert", "components": {"Toggle": {}, "UserLevelToggleBinding": {"key": "EXPERT", "currentUserLevel": "@#level"}}},
        {"name": "Level", "components": {"UserExperience": {"userIsExpertVariable": "@#expert",
          "userIsBeginnerVariable": "@#beginner", "userExpPlayerPref": "userExp", "currentUserLevel": "@#level",
          "dispatchUserExperienceGo": "#Interface", "askUserGo": "#Ask", "askUserToggle": "#Again"}}}]})");
    app.Step();
    level = app.Find<UserExperience>("Level");
  }

  bool Shows(std::string_view name) { return app.Find(name)->IsActiveSelf(); }

  // Members are destroyed in reverse order, so the reference below is released before the app.
  TestApp app;
  Ref<UserExperience> level;
};

// "Again" is authored as on, yet asking switches it off, so remembering the choice takes a
// deliberate click. With it off, the choice sets the variables and swaps the two objects but
// leaves Preferences without an entry.
TEST_F(UserLevelTest, WithoutAStoredLevelItAsksAndAChoiceWithTheToggleOffHoldsForThisRunOnly) {
  Load();
  EXPECT_TRUE(Shows("Ask"));
  EXPECT_FALSE(Shows("Interface"));
  EXPECT_FALSE(app.Find<Toggle>("Again")->IsOn());
  EXPECT_FALSE(Preferences::Has("userExp"));
  level->UserIsExpert();
  EXPECT_TRUE(level->userIsExpertVariable->Value() && !level->userIsBeginnerVariable->Value());
  EXPECT_TRUE(Shows("Interface") && !Shows("Ask"));
  EXPECT_FALSE(Preferences::Has("userExp"));
}

TEST_F(UserLevelTest, AChoiceWithTheToggleOnIsAppliedAtTheNextStart) {
  Load();
  // Switching it on already stores the wish to be asked. The choice that follows has to replace
  // that text with the level, or the next start would ask again.
  app.Find<Toggle>("Again")->SetIsOn(true);
  EXPECT_EQ(Preferences::GetString("userExp"), "ASK_EVERYTIME");
  level->UserIsBeginner();
  app.Restart();
  Load();
  EXPECT_FALSE(Shows("Ask"));
  EXPECT_TRUE(Shows("Interface"));
  EXPECT_TRUE(level->userIsBeginnerVariable->Value());
  EXPECT_EQ(level->currentUserLevel->Value(), "BEGINNER");
  // The binding compares the level with its own key, and BEGINNER is not EXPERT.
  EXPECT_FALSE(app.Find<Toggle>("Expert")->IsOn());
}

TEST_F(UserLevelTest, ALevelToggleShowsAndStoresItsLevel) {
  Preferences::SetString("userExp", "EXPERT");
  Load();
  EXPECT_TRUE(app.Find<Toggle>("Expert")->IsOn());
  EXPECT_TRUE(level->userIsExpertVariable->Value());
  // Writes the preference behind the toggle's back. The toggle is on at this point, so it has to
  // go off first for the second call to be a change that stores EXPERT again.
  Preferences::SetString("userExp", "BEGINNER");
  app.Find<Toggle>("Expert")->SetIsOn(false);
  app.Find<Toggle>("Expert")->SetIsOn(true);
  EXPECT_EQ(Preferences::GetString("userExp"), "EXPERT");
}

TEST_F(UserLevelTest, AnUnknownStoredLevelAsksAndTheToggleIsHeardAfterAStoredLevelIsApplied) {
  Preferences::SetString("userExp", "xyz");
  Load();
  // An unknown text is copied into the variable as it stands and left in Preferences. It only
  // fails to count as a level, so the question is shown.
  EXPECT_EQ(level->currentUserLevel->Value(), "xyz");
  EXPECT_TRUE(Shows("Ask"));
  EXPECT_EQ(Preferences::GetString("userExp"), "xyz");

  app.Restart();
  Preferences::SetString("userExp", "EXPERT");
  Load();
  const Ref<Toggle> again = app.Find<Toggle>("Again");
  EXPECT_TRUE(again->IsOn()) << "It keeps its authored state";
  // Switching the toggle off leaves the stored level alone, and only switching it on overwrites
  // that level. Both calls show that the component listens to the toggle even when it had nothing
  // to ask at the start.
  again->SetIsOn(false);
  EXPECT_EQ(Preferences::GetString("userExp"), "EXPERT");
  again->SetIsOn(true);
  EXPECT_EQ(Preferences::GetString("userExp"), "ASK_EVERYTIME");
}

TEST_F(UserLevelTest, ADisabledLevelToggleStoresNothingAndIsSwitchedOffWhenItsLevelIsNotStored) {
  Load();
  const Ref<UserLevelToggleBinding> binding = app.Find<UserLevelToggleBinding>("Expert");
  // While the binding is disabled, a change of the toggle reaches neither Preferences nor the
  // variable.
  binding->SetEnabled(false);
  app.Find<Toggle>("Expert")->SetIsOn(true);
  EXPECT_FALSE(Preferences::Has("userExp"));
  EXPECT_EQ(level->currentUserLevel->Value(), "ASK_EVERYTIME");
  // Enabling makes the binding compare again. The variable holds ASK_EVERYTIME, so the toggle that
  // was switched on in the meantime goes off.
  binding->SetEnabled(true);
  EXPECT_FALSE(app.Find<Toggle>("Expert")->IsOn());
}

// Unlike UserExperience, which leaves Preferences untouched while it asks, this component writes
// ASK_EVERYTIME when no level is stored. It reads the preference again each time it is enabled, so
// the change to EXPERT shows after switching it off and on. A reset removes the entry instead of
// storing a default.
TEST(UserLevelPreference, CopiesTheStoredLevelOrStoresAskingAndForgetsItOnReset) {
  TestApp app;
  const auto load = [&] {
    app.Load(R"({"assets": {"level": {"type": "StringVariable"}},
      "objects": [{"name": "Pref", "components": {"UserExperiencePlayerPref": {"currentUserLevel": "@#level"}}}]})");
    return app.Find<UserExperiencePlayerPref>("Pref");
  };
  Ref<UserExperiencePlayerPref> pref = load();
  EXPECT_EQ(pref->currentUserLevel->Value(), "ASK_EVERYTIME");
  EXPECT_EQ(Preferences::GetString("userExp"), "ASK_EVERYTIME");
  Preferences::SetString("userExp", "EXPERT");
  pref->SetEnabled(false);
  pref->SetEnabled(true);
  EXPECT_EQ(pref->currentUserLevel->Value(), "EXPERT");
  pref->ResetUserExperience();
  EXPECT_FALSE(Preferences::Has("userExp"));
}

TEST(LayoutScaleTest, AGridScalesItsCellsAndSpacingAndAnElementItsSizes) {
  TestApp app;
  app.Load(R"({"assets": {"scale": {"type": "FloatVariable", "defaultValue": 1.5}},
    "objects": [{"name": "Screen", "components": {"Canvas": {}}, "children": [
      {"name": "Grid", "components": {"GridGroup": {"padding": 3, "spacing": [4, 6], "cellSize": [100, 50]},
                                      "VeltoraGridLayoutScale": {"scale": "@#scale"}},
       "children": [{"name": "Cell", "components": {"LayoutElement": {"minWidth": 10, "preferredHeight": 20},
                                                    "VeltoraLayoutElementScale": {"scale": "@#scale"}}}]}]}]})");
  app.Step();
  const auto grid = app.Find<GridGroup>("Screen/Grid");
  // Paddings are whole units, so 3 * 1.5 = 4.5 is cut to 4. Spacing and cell size keep their
  // fractions.
  EXPECT_EQ(grid->padding.left, 4);
  EXPECT_EQ(grid->spacing, Vec2(6, 9));
  EXPECT_EQ(grid->cellSize, Vec2(150, 75));
  const auto cell = app.Find<LayoutElement>("Screen/Grid/Cell");
  EXPECT_FLOAT_EQ(cell->AskedSizes(kHorizontal).minimum, 15);
  EXPECT_FLOAT_EQ(cell->AskedSizes(kVertical).preferred, 30);
}

// With 1.3 the padding of 5 becomes 6.5 and is cut to 6, while spacing and font size are exact
// products. "Fixed" names no scale variable and keeps its authored 5.
TEST(LayoutScaleTest, MultipliesAuthoredSizesAndCutsPaddingsToWholeUnits) {
  TestApp app;
  app.Load(R"({"assets": {"scale": {"type": "FloatVariable", "defaultValue": 1.3}},
    "objects": [{"name": "Screen", "components": {"Canvas": {}}, "children": [
      {"name": "Row", "components": {"RowGroup": {"padding": 5, "spacing": 10}, "VeltoraHorizontalLayoutScale": {"scale": "@#scale"}},
       "children": [{"name": "Text", "components": {"Label": {"fontSize": 20}, "VeltoraLabelScale": {"scale": "@#scale"}}},
                    {"name": "Fixed", "components": {"RowGroup": {"padding": 5}, "VeltoraHorizontalLayoutScale": {}}}]}]}]})");
  app.Step();
  const auto row = app.Find<RowGroup>("Row");
  EXPECT_EQ(row->padding.left, 6);
  EXPECT_FLOAT_EQ(row->spacing, 13);
  EXPECT_FLOAT_EQ(app.Find<Label>("Row/Text")->FontSize(), 26);
  // The label and the row share one variable, so setting it through the label also changes the
  // row, without a frame in between. The font size becomes 20 * 0.8 = 16. Scaling the present 26
  // again would give 20.8.
  app.Find<VeltoraLabelScale>("Row/Text")->scale->SetValue(0.8f);
  EXPECT_EQ(row->padding.left, 4);
  EXPECT_FLOAT_EQ(app.Find<Label>("Row/Text")->FontSize(), 16);
  EXPECT_EQ(app.Find<RowGroup>("Row/Fixed")->padding.left, 5);
}

TEST(LayoutScaleTest, ASecondInitKeepsTheAuthoredSizesAndHearsTheScaleOnce) {
  TestApp app;
  app.Load(R"({"assets": {"scale": {"type": "FloatVariable", "defaultValue": 1.3}},
    "objects": [{"name": "Screen", "components": {"Canvas": {}}, "children": [
      {"name": "Row", "components": {"RowGroup": {"padding": 5, "spacing": 10}, "VeltoraHorizontalLayoutScale": {"scale": "@#scale"}}},
      {"name": "Grid", "components": {"GridGroup": {"padding": 5, "cellSize": [100, 50]}, "VeltoraGridLayoutScale": {"scale": "@#scale"}}},
      {"name": "Cell", "components": {"LayoutElement": {"minWidth": 10}, "VeltoraLayoutElementScale": {"scale": "@#scale"}}},
      {"name": "Text", "components": {"Label": {"fontSize": 20}, "VeltoraLabelScale": {"scale": "@#scale"}}}]}]})");
  app.Step();
  const Ref<FloatVariable> scale = app.Find<VeltoraLabelScale>("Screen/Text")->scale;
  // Taken after the first Init has run, so an equal count later means that none of the four
  // components registered twice.
  const std::size_t listeners = scale->onChanged.ListenerCount();
  for (const char* name : {"Screen/Row", "Screen/Grid", "Screen/Cell", "Screen/Text"}) {
    app.Find(name)->Get<LayoutScale>()->Init();
  }
  EXPECT_EQ(scale->onChanged.ListenerCount(), listeners);
  // One padding value serves for both the row and the grid, because both are authored with 5.
  const auto check = [&](float padding, float spacing, float cell, float width, float font) {
    EXPECT_EQ(app.Find<RowGroup>("Screen/Row")->padding.left, padding);
    EXPECT_FLOAT_EQ(app.Find<RowGroup>("Screen/Row")->spacing, spacing);
    EXPECT_EQ(app.Find<GridGroup>("Screen/Grid")->padding.top, padding);
    EXPECT_FLOAT_EQ(app.Find<GridGroup>("Screen/Grid")->cellSize.x, cell);
    EXPECT_FLOAT_EQ(app.Find<LayoutElement>("Screen/Cell")->AskedSizes(kHorizontal).minimum, width);
    EXPECT_FLOAT_EQ(app.Find<Label>("Screen/Text")->FontSize(), font);
  };
  // Had the second Init taken the scaled sizes for the authored ones, the font size would now be
  // 26 * 1.3 = 33.8 and the padding 7.
  check(6, 13, 130, 13, 26);
  scale->SetValue(2);
  check(10, 20, 200, 20, 40);
}

TEST(LayoutScaleTest, CutsNegativePaddingsTowardZeroAndOverwritesOtherChangesUntilDestroyed) {
  TestApp app;
  app.Load(R"({"assets": {"scale": {"type": "FloatVariable", "defaultValue": 1.3}},
    "objects": [{"name": "Screen", "components": {"Canvas": {}}, "children": [
      {"name": "Column", "components": {"ColumnGroup": {"padding": -5, "spacing": 10},
                                        "VeltoraVerticalLayoutScale": {"scale": "@#scale"}}},
      {"name": "Flow", "components": {"FlowGroup": {"padding": 5, "spacing": [2, 4]},
                                      "VeltoraFlowLayoutScale": {"scale": "@#scale"}}}]}]})");
  app.Step();
  const auto column = app.Find<ColumnGroup>("Screen/Column");
  // -5 * 1.3 = -6.5 is cut towards zero to -6. Rounding down would give -7.
  EXPECT_EQ(column->padding.left, -6);
  EXPECT_FLOAT_EQ(column->spacing, 13);
  const auto flow = app.Find<FlowGroup>("Screen/Flow");
  EXPECT_EQ(flow->padding.top, 6);
  EXPECT_FLOAT_EQ(flow->spacing.x, 2.6f);
  EXPECT_FLOAT_EQ(flow->spacing.y, 5.2f);

  // A padding set from elsewhere lasts only until the next change of scale, which computes it from
  // the authored -5 again.
  column->padding.left = 50;
  // Keeps its own reference to the variable, so the test can go on changing it after the component
  // is destroyed.
  const Ref<FloatVariable> scale = app.Find<VeltoraVerticalLayoutScale>("Screen/Column")->scale;
  scale->SetValue(2);
  EXPECT_EQ(column->padding.left, -10);
  app.Find<VeltoraVerticalLayoutScale>("Screen/Column")->Destroy();
  app.Step();
  scale->SetValue(3);
  // The destroyed component no longer hears the variable, so the column keeps its last size, while
  // the flow still follows to 5 * 3 = 15.
  EXPECT_EQ(column->padding.left, -10);
  EXPECT_EQ(flow->padding.top, 15);
}

}  // namespace
}  // namespace veltora
