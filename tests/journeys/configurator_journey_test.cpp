#include <gmock/gmock.h>

#include "configurator/customizer/dynamic_choice_controller.h"
#include "configurator/graph/configurator_behaviour.h"
#include "configurator/palette/palette_highlights.h"
#include "configurator/steps/step_customizer.h"
#include "engine/core/random.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/renderer.h"
#include "engine/render/screen/screen.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/reach.h"
#include "engine/ui/events/selection.h"
#include "engine/ui/text/label.h"
#include "shop/basket/shop_basket.h"
#include "shop/database/shop_manager.h"
#include "support/pixels.h"
#include "support/screen_shapes.h"
#include "support/test_user.h"
#include "viewer/points/poi_hubs.h"
#include "viewer/points/poi_overlay.h"

namespace veltora {
namespace {

using testing::ElementsAre;

/// The Drive unit with its configurator, as the sample ships it.
class ConfiguratorJourney : public testing::Test {
 protected:
  ConfiguratorJourney() {
    app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR
                                "/sample/generated/installation:" VELTORA_SOURCE_DIR
                                "/sample/products/drive_unit:" VELTORA_BUILD_DIR "/sample/generated/drive_unit");
    Scenes().Load("drive_unit");
    app.Step(3);
    driver = app.Find<ConfiguratorBehaviour>("Configurator");
    list = app.Find<GenericCustomizerCommandUI>("Panel");
  }

  std::string Title() const { return app.Find<Label>("Intro/Title")->Text(); }
  /// The rows as the user reads them, a "+" before those that are ticked.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (const Ref<ACustomizerCommandItemUI>& row : list->Rows()) {
      const std::string name = row->Owner().FindChild("Texts/Name")->Get<Label>()->Text();
      rows.push_back((row->Owner().FindChild("Check")->Get<Toggle>()->IsOn() ? "+" : "") + name);
    }
    return rows;
  }
  bool Shows(std::string_view part) const { return app.Find(part)->IsActiveInHierarchy(); }
  /// Which of the variants are on the model.
  std::vector<std::string> Parts() const {
    std::vector<std::string> shown;
    for (const char* part : {"MotorSmall", "MotorMedium", "MotorLarge", "MountFoot", "MountFlange", "ShaftSolid",
                             "ShaftHollow", "Brake", "Encoder"}) {
      if (Shows(part)) shown.push_back(part);
    }
    return shown;
  }
  /// The colour of the unit's paint, once it has had the time to change.
  std::string Paint() {
    app.StepSeconds(0.5);
    return ToHtml(LoadContent<Material>("@drive_unit.glb#Paint")->MainColor().WithAlpha(1));
  }
  bool CanGoBack() const { return app.Find<Button>("StepBack")->Interactable(); }
  bool CanGoOn() const { return Shows("StepNext") && app.Find<Button>("StepNext")->Interactable(); }
  /// The scene alone has no notification service: what would have been shown is only logged.
  void ExpectToldAdded() { EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("Added to the basket")); }

  TestApp app;
  TestUser user{app};
  Ref<ConfiguratorBehaviour> driver;
  Ref<GenericCustomizerCommandUI> list;
};

TEST_F(ConfiguratorJourney, StepsForwardAndBackTakingTheOtherBranch) {
  EXPECT_EQ(Title(), "Motor size");
  EXPECT_THAT(Rows(), ElementsAre("Small motor", "Medium motor", "Large motor"));
  EXPECT_THAT(Parts(), ElementsAre("MotorMedium", "MountFoot", "ShaftSolid"));  // the standard unit
  EXPECT_FALSE(CanGoBack());
  EXPECT_FALSE(CanGoOn());

  user.Click("Large motor");
  EXPECT_THAT(Rows(), ElementsAre("Small motor", "Medium motor", "+Large motor"));
  EXPECT_THAT(Parts(), ElementsAre("MotorLarge", "MountFoot", "ShaftSolid"));
  user.Click("Large motor");  // the only choice of a single-choice step stays
  EXPECT_THAT(Rows(), ElementsAre("Small motor", "Medium motor", "+Large motor"));
  EXPECT_TRUE(CanGoOn());

  user.Click("StepNext");
  EXPECT_EQ(Title(), "Mounting");
  EXPECT_THAT(Rows(), ElementsAre("Foot mount", "Flange mount"));
  EXPECT_TRUE(CanGoBack());
  EXPECT_FALSE(CanGoOn());

  user.Click("Flange mount");
  EXPECT_THAT(Parts(), ElementsAre("MotorLarge", "MountFlange", "ShaftSolid"));
  user.Click("StepNext");  // a flange takes either shaft
  EXPECT_EQ(Title(), "Output shaft");
  EXPECT_THAT(Rows(), ElementsAre("Solid shaft", "Hollow shaft"));
  user.Click("Hollow shaft");
  EXPECT_THAT(Rows(), ElementsAre("Solid shaft", "+Hollow shaft"));
  EXPECT_THAT(Parts(), ElementsAre("MotorLarge", "MountFlange", "ShaftHollow"));

  user.Click("StepBack");
  EXPECT_EQ(Title(), "Mounting");
  EXPECT_THAT(Rows(), ElementsAre("Foot mount", "+Flange mount"));
  EXPECT_THAT(Parts(), ElementsAre("MotorLarge", "MountFlange", "ShaftSolid"));
  EXPECT_TRUE(CanGoBack());

  user.Click("Foot mount");
  user.Click("StepNext");  // a foot mount has its solid shaft: straight on to the colour
  EXPECT_EQ(Title(), "Colour");
  EXPECT_THAT(Rows(), ElementsAre("Slate grey", "Signal green", "Traffic yellow"));
  EXPECT_TRUE(user.Sees("RAL 7031, the standard finish"));  // each colour says which it is, as the others' rows do
  EXPECT_THAT(Parts(), ElementsAre("MotorLarge", "MountFoot", "ShaftSolid"));
  EXPECT_TRUE(CanGoBack());
  user.Click("Signal green");
  user.Click("StepNext");
  EXPECT_EQ(Title(), "Options");
  EXPECT_THAT(Rows(), ElementsAre("No option", "Brake", "Encoder"));  // the canopy is not offered
  user.Click("Brake");
  // The check mark takes no click of its own: pressing it toggles the row once.
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
  user.Click(ScreenBoxOf(*list->Rows()[2]->Owner().FindChild("Check")).value().Center());
  EXPECT_THAT(Rows(), ElementsAre("No option", "+Brake", "+Encoder"));
  EXPECT_THAT(Parts(), ElementsAre("MotorLarge", "MountFoot", "ShaftSolid", "Brake", "Encoder"));
  app.StepSeconds(0.5);
  SavePicture(Screenshot(), "configurator_options");
  EXPECT_FALSE(Shows("Finished"));
  user.Click("StepNext");
  EXPECT_EQ(Title(), "");
  EXPECT_THAT(Rows(), ElementsAre());
  EXPECT_TRUE(user.Sees("Your drive unit is ready"));
  EXPECT_FALSE(Shows("StepNext"));  // nothing lies beyond, and a step into nothing would only empty the panel
  // The last page takes the place of the step's list, in the middle of the room between the top and the steps.
  EXPECT_FALSE(Shows("Choices"));
  {
    app.Step(2);
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
    const Rect top = ScreenBoxOf(*app.Find("Panel/Top")).value(), steps = ScreenBoxOf(*app.Find("Steps")).value();
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
    const Rect said = ScreenBoxOf(*app.Find("Finished")).value(), order = ScreenBoxOf(*app.Find("AddToBasket")).value();
    const float room = (std::min(top.Max().y, steps.Max().y) + std::max(top.y, steps.y)) / 2;
    const float page = (std::min(said.y, order.y) + std::max(said.Max().y, order.Max().y)) / 2;
    EXPECT_NEAR(page, room, 1.5f);
  }

  // Back to the start: each step comes back with the choices made there.
  struct Back {
    std::string title;
    std::vector<std::string> rows, parts;
    std::string paint;
    bool canGoBack;
  };
  const std::vector<std::string> unit{"MotorLarge", "MountFoot", "ShaftSolid"};
  const Back steps[] = {
      {"Options",
       {"No option", "+Brake", "+Encoder"},
       {"MotorLarge", "MountFoot", "ShaftSolid", "Brake", "Encoder"},
       "#2F7D4FFF",
       true},
      {"Colour", {"Slate grey", "+Signal green", "Traffic yellow"}, unit, "#2F7D4FFF", true},
      // Before the colour is chosen the unit is in its standard grey again.
      {"Mounting", {"+Foot mount", "Flange mount"}, unit, "#3E5563FF", true},
      {"Motor size", {"Small motor", "Medium motor", "+Large motor"}, unit, "#3E5563FF", false},
  };
  for (const Back& step : steps) {
    user.Click("StepBack");
    EXPECT_FALSE(Shows("Finished"));
    EXPECT_TRUE(Shows("Choices"));
    EXPECT_EQ(Title(), step.title);
    EXPECT_EQ(Rows(), step.rows) << step.title;
    EXPECT_EQ(Parts(), step.parts) << step.title;
    EXPECT_EQ(Paint(), step.paint) << step.title;
    EXPECT_EQ(CanGoBack(), step.canGoBack) << step.title;
  }
}

TEST_F(ConfiguratorJourney, WithTheKeyboardAChoiceIsTakenAsWithAClick) {
  const auto tabTo = [&](const SceneObject& control) {
    for (int i = 0; i < 40 && !(Selection().Selected() && Selection().Selected()->IsWithin(control)); ++i) {
      user.Press(Key::Tab);
    }
    ASSERT_TRUE(Selection().Selected() && Selection().Selected()->IsWithin(control)) << control.ObjectPath();
  };
  // "StepNext" or "StepBack", by Tab and Enter.
  const auto stepBy = [&](const std::string& button) {
    tabTo(*app.Find(button));
    user.Press(Key::Enter);
    app.Step(2);
  };
  tabTo(list->Rows()[2]->Owner());
  user.Press(Key::Space);
  app.Step(2);
  EXPECT_THAT(Rows(), ElementsAre("Small motor", "Medium motor", "+Large motor"));
  EXPECT_THAT(Parts(), ElementsAre("MotorLarge", "MountFoot", "ShaftSolid"));
  EXPECT_TRUE(CanGoOn());
  user.Press(Key::Space);  // the only choice of a single-choice step stays, and its mark with it
  app.Step(2);
  EXPECT_THAT(Rows(), ElementsAre("Small motor", "Medium motor", "+Large motor"));

  stepBy("StepNext");
  EXPECT_EQ(Title(), "Mounting");
  EXPECT_THAT(Rows(), ElementsAre("Foot mount", "Flange mount"));
  // Next waits for a choice of the new step, so the step's first choice takes the keyboard and shows its ring: a
  // second Enter must not land on Back.
  ASSERT_FALSE(CanGoOn());
  app.StepSeconds(0.3);
  const Ref<SceneObject> first = Selection().Selected();
  ASSERT_TRUE(first);
  const Ref<Selectable> control = first->Get<Selectable>();
  EXPECT_TRUE(first->IsWithin(list->Rows()[0]->Owner()) && control && control->IsInteractable() &&
              IsWithinReach(*first))
      << first->ObjectPath();
  EXPECT_TRUE(control && control->focusFrame && control->focusFrame->IsActiveInHierarchy()) << first->ObjectPath();
  user.Screenshot("keyboard_after_next");
  user.Press(Key::Space);
  app.Step(2);
  EXPECT_THAT(Rows(), ElementsAre("+Foot mount", "Flange mount"));
  ASSERT_TRUE(CanGoOn());
  stepBy("StepNext");
  EXPECT_EQ(Title(), "Colour");  // a foot mount has its solid shaft

  // Back by keyboard: the step shown again gives the keyboard to the choice made there, not to its first.
  tabTo(list->Rows()[1]->Owner());
  user.Press(Key::Space);
  app.Step(2);
  EXPECT_THAT(Rows(), ElementsAre("Slate grey", "+Signal green", "Traffic yellow"));
  stepBy("StepNext");
  EXPECT_EQ(Title(), "Options");
  stepBy("StepBack");
  EXPECT_EQ(Title(), "Colour");
  const Ref<SceneObject> chosen = Selection().Selected();
  EXPECT_TRUE(chosen && chosen->IsWithin(list->Rows()[1]->Owner())) << (chosen ? chosen->ObjectPath() : "none");
}

TEST_F(ConfiguratorJourney, UndoingARandomWalkRestoresEveryStepAndKeepsTheLast128) {
  SeedRandom(20261229);
  std::vector<Json> taken;  // what the history should hold, newest last
  const auto next = [&] {
    taken.push_back(driver->graph->Serialize());
    if (taken.size() > 128) taken.erase(taken.begin());
    // The end offers no next step; the driver still takes one when asked, as an authored hook could ask it.
    Shows("StepNext") ? user.Click("StepNext") : driver->MoveNext();
  };
  for (int i = 0; i < 220; ++i) {
    const float roll = RandomValue();
    const std::vector<Ref<ACustomizerCommandItemUI>> rows = list->Rows();
    if (roll < 0.45f && !rows.empty()) {
      user.Click(Ref<SceneObject>(rows[RandomInt(0, static_cast<int>(rows.size()))]->Owner()));
    } else if (roll < 0.85f && CanGoOn()) {
      next();
    } else if (CanGoBack()) {
      user.Click("StepBack");
      taken.pop_back();
    }
  }
  for (int beyond = 0; beyond < 12; beyond += taken.size() == 128 ? 1 : 0) {  // on past a full history
    if (!CanGoOn() && !list->Rows().empty()) user.Click(Ref<SceneObject>(list->Rows().front()->Owner()));
    next();
  }
  EXPECT_EQ(driver->HistoryCount(), 128);

  for (int undone = 0; undone < 128; ++undone) {
    ASSERT_TRUE(CanGoBack()) << undone;
    user.Click("StepBack");
    ASSERT_EQ(driver->graph->Serialize(), taken.back()) << undone;
    taken.pop_back();
  }
  EXPECT_FALSE(CanGoBack());
  const Json oldest = driver->graph->Serialize();
  user.Click("StepBack");  // nothing left to undo
  EXPECT_EQ(driver->graph->Serialize(), oldest);
}

TEST_F(ConfiguratorJourney, TheLegendMarksAMaterialOnTheModel) {
  const Ref<Renderer> stator = app.Find<Renderer>("Windings");
  const auto copper = [&] {
    for (const Ref<Material>& material : stator->sharedMaterials) {
      if (material->name == "COPY_Copper") return material->MainColor();
    }
    throw Error("the windings have no marked copper");
  };
  const Color authored = copper();
  user.Click("MaterialsButton");
  user.Click("Copper windings");
  EXPECT_EQ(copper(), ParseHtmlColor("#F97316"));
  user.Click("Copper windings");
  EXPECT_EQ(copper(), authored);

  Localization().SetCurrentLanguage("fr");
  app.Step();
  EXPECT_TRUE(user.Sees("Bobinages en cuivre"));
  EXPECT_EQ(Title(), "Taille du moteur");
  SavePicture(Screenshot(), "configurator_fr");
}

TEST_F(ConfiguratorJourney, WhateverTheLooksTheModelShowsTheChosenColourAndMarks) {
  // The colours, without their alpha, that the model's renderers show for a material, own copies included.
  const auto shown = [&](std::string_view material) {
    std::set<std::string> colours;
    for (const Ref<Renderer>& renderer : app.Find("DriveUnit")->GetAllInChildren<Renderer>(Search::WithInactive)) {
      for (const Ref<Material>& used : renderer->sharedMaterials) {
        if (used && used->name.find(material) != std::string::npos)
          colours.insert(ToHtml(used->MainColor().WithAlpha(1)));
      }
    }
    return colours;
  };
  const auto paint = [&](const char* colour) {
    user.Click(colour);
    app.StepSeconds(0.6);
    return shown("Paint");
  };
  user.Click("LooksButton");
  user.Click("Cutaway");
  app.StepSeconds(0.3);
  user.Click("Cutaway");
  user.Click("See-through housings");
  for (const char* step : {"Medium motor", "StepNext", "Flange mount", "StepNext", "Solid shaft", "StepNext"}) {
    user.Click(step);
  }
  EXPECT_THAT(paint("Traffic yellow"), ElementsAre("#E1A100FF"));
  user.Click("Cutaway");
  EXPECT_THAT(paint("Signal green"), ElementsAre("#2F7D4FFF"));
  SavePicture(Screenshot(), "configurator_cut_green");

  user.Click("MaterialsButton");
  user.Click("Copper windings");
  app.Step(2);
  EXPECT_THAT(shown("Copper"), ElementsAre("#F97316FF"));
  SavePicture(Screenshot(), "configurator_cut_copper");
}

TEST_F(ConfiguratorJourney, LabelsFollowThePartsShown) {
  const Ref<PointOfInterestOverlay2> key = app.Find<PointOfInterestOverlay2>("PoiKey");
  app.StepSeconds(0.5);
  EXPECT_TRUE(key->Visibility()) << "The standard unit's solid shaft has its key";
  for (const char* step : {"Medium motor", "StepNext", "Flange mount", "StepNext", "Hollow shaft"}) user.Click(step);
  app.StepSeconds(0.5);
  EXPECT_FALSE(key->Visibility()) << "A hollow shaft has none";
  SavePicture(Screenshot(), "configurator_hollow_shaft");
  // Nor does a pointer at the screen's edge say where it would be.
  const Ref<PoiHubItem> pointer = key->Owner().Get<PoiHubItem>();
  key->Owner().SetPosition(key->Owner().Position() + Vec3(0, 3, 0));
  pointer->Refresh();
  EXPECT_EQ(pointer->CurrentSreenPosition(), ScreenHubPosition::NONE);
  user.Click("Solid shaft");
  app.StepSeconds(0.5);
  pointer->Refresh();
  EXPECT_NE(pointer->CurrentSreenPosition(), ScreenHubPosition::NONE) << "Above the screen";
}

TEST_F(ConfiguratorJourney, TheStepByStepCustomizerBuildsAReferenceAndOrdersIt) {
  EXPECT_TRUE(user.CanReach("Step by step"));  // which loads this scene behind the installation's loading panel
  Scenes().Load("drive_unit_steps");
  app.Step(3);
  EXPECT_TRUE(user.Sees("Ref."));
  EXPECT_TRUE(user.Sees("DU"));
  user.Click("Large motor");
  EXPECT_TRUE(Shows("MotorLarge"));
  EXPECT_FALSE(Shows("MotorMedium"));
  user.Click("StepNext");
  EXPECT_TRUE(user.Sees("How is it mounted?"));
  user.Click("Flange mount");
  EXPECT_TRUE(Shows("MountFlange"));
  EXPECT_FALSE(Shows("MountFoot"));
  user.Click("StepNext");
  user.Click("Brake");
  EXPECT_TRUE(user.Sees("DU-L-BV/BR"));  // spelled as the configurator and the shop spell it
  EXPECT_TRUE(Shows("Brake"));
  EXPECT_TRUE(app.Find("StepDone")->IsActiveSelf());

  user.Click("StepPrevious");  // the options step is left: its choice goes
  EXPECT_TRUE(user.Sees("DU-L-BV"));
  EXPECT_FALSE(Shows("Brake"));

  // The last step orders the unit and stays where it is.
  user.Click("StepNext");
  user.Click("Brake");
  user.Click("StepDone");
  ExpectToldAdded();
  EXPECT_EQ(ShopManager::GetBasket().GetItem("DU-L-BV/BR")["designation"].AsString(),
            "L - 1500 W\n-BV - IM B5, Ø 25 k6\n/BR - 10 Nm");
  EXPECT_TRUE(user.Sees("DU-L-BV/BR"));
  EXPECT_TRUE(Shows("Brake"));
  SavePicture(Screenshot(), "configurator_steps_ordered");
  Localization().SetCurrentLanguage("fr");
  app.Step(2);
  EXPECT_TRUE(user.Sees("Réf.") && user.Sees("Sans option") && user.Sees("Ajouter au panier"));
  SavePicture(Screenshot(), "configurator_steps_ordered_fr");
}

TEST_F(ConfiguratorJourney, EachStepOpensAtTheTopOfItsList) {
  // A small upright window at the large size, where the three colours need more room than the model leaves them.
  TakeShape({{600, 700}, 1.2f});
  app.Step(2);
  for (const char* step : {"Medium motor", "StepNext", "Foot mount", "StepNext"}) user.Click(step);
  const Ref<ScrollView> scroll = app.Find<ScrollView>("Panel/Choices");
  user.Wheel("Panel/Choices", -5);
  app.StepSeconds(0.5);
  ASSERT_LT(scroll->VerticalNormalizedPosition(), 0.5f) << "The colours are scrolled down";
  user.Click("Slate grey");
  user.Click("StepNext");
  app.Step(3);
  EXPECT_EQ(Title(), "Options");
  EXPECT_GT(scroll->VerticalNormalizedPosition(), 0.99f);
  EXPECT_TRUE(user.CanReach("No option"));
}

/// Upright windows, narrow and wide, at both sizes of the interface.
constexpr ScreenShape kUpright[] = {{{800, 1280}, 1}, {{720, 1280}, 1}, {{800, 1280}, 1.2f}, {{720, 1280}, 1.2f}};

/// The rows of the step shown, in either configurator: the panel's scroll below the step's title, or the customizer's
/// list alone.
SceneObject& RowsOf(const TestApp& app) {
  const Ref<SceneObject> view = app.Find("Choices/View");
  const Ref<SceneObject> step = view->FindChild("Step");
  return *(step ? step : view)->FindChild("Rows");
}

/// Each of the panel's rows shows whole, and the panel is no taller than they need. Gives the panel's place.
Rect ExpectRowsWholeInThePanel(const TestApp& app, const std::string& where) {
  const auto box = [&](std::string_view path) {
    return ScreenBoxOf(*app.Find(path)).value();  // NOLINT(bugprone-unchecked-optional-access): throws if none
  };
  const Rect window = box("Choices/View");
  const SceneObject& rows = RowsOf(app);
  int shownRows = 0;
  float lowest = window.Max().y;
  for (int i = 0; i < rows.ChildCount(); ++i) {
    if (!rows.Child(i).IsActiveSelf()) continue;
    ++shownRows;
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
    const Rect shown = ScreenBoxOf(rows.Child(i)).value();
    EXPECT_TRUE(shown.y >= window.y - 0.5f && shown.Max().y <= window.Max().y + 0.5f)
        << "Row " << shownRows << " is cut off, " << where;
    lowest = std::min(lowest, shown.y);
  }
  EXPECT_GE(shownRows, 2) << where;
  EXPECT_NEAR(lowest, window.y, 1) << where;
  return box("Panel");
}

std::string Where(std::string_view step, const char* language, const ScreenShape& shape) {
  return fmt::format("{} at {}x{} at {} in {}", step, shape.size.x, shape.size.y, shape.interfaceSize, language);
}

TEST_F(ConfiguratorJourney, OnAnUprightScreenEachStepShowsItsRowsWholeWithTheUnitFramedRightAboveThem) {
  InEachLanguageAndShape(
      kUpright, [&] { app.StepSeconds(0.5); },
      [&](const char* language, const ScreenShape& shape) {
        // The motor, the flange, and so the shaft, the colour and the options: every step, with two rows or three.
        for (const int choice : {2, 1, 0, 1, 1}) {
          app.StepSeconds(0.5);
          const std::string where = Where(Title(), language, shape);
          const Rect panel = ExpectRowsWholeInThePanel(app, where);
          // The unit is framed just above the panel, with a fair share of the screen.
          // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
          const Rect view = ScreenBoxOf(*app.Find("LabelArea")).value();
          EXPECT_NEAR(view.y, panel.Max().y + 12, 1) << where;
          EXPECT_GT(view.height, static_cast<float>(shape.size.y) / 3) << where;
          const std::vector<Ref<ACustomizerCommandItemUI>> rows = list->Rows();
          ASSERT_FALSE(rows.empty());
          const Ref<ACustomizerCommandItemUI>& chosen = rows.at(std::min<std::size_t>(choice, rows.size() - 1));
          if (!chosen->Owner().FindChild("Check")->Get<Toggle>()->IsOn()) user.Click(Ref<SceneObject>(chosen->Owner()));
          user.Click("StepNext");
        }
        EXPECT_TRUE(Shows("Finished"));
        while (CanGoBack()) user.Click("StepBack");
      });
}

TEST_F(ConfiguratorJourney, OnAnUprightScreenEachGroupOfTheStepByStepCustomizerShowsItsRowsWholeBelowTheUnit) {
  Scenes().Load("drive_unit_steps");
  app.Step(3);
  InEachLanguageAndShape(
      kUpright, [&] { app.StepSeconds(0.5); },
      [&](const char* language, const ScreenShape& shape) {
        for (const char* step : {"StepNext", "StepNext", "StepPrevious", "StepPrevious"}) {
          const std::string where = Where(app.Find<Label>("Intro/Description")->Text(), language, shape);
          const Rect panel = ExpectRowsWholeInThePanel(app, where);
          // The unit stands in the middle of what the stage keeps above the panel.
          // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
          const Rect stage = ScreenBoxOf(*app.Find("Stage")).value();
          const Vec2 unit(Camera::Main()->WorldToScreenPoint(app.Find("Focus")->Position()));
          EXPECT_NEAR(unit.y, (panel.Max().y + 12 + stage.Max().y) / 2, 2) << where;
          // The first row of each group is chosen, which lets it go on.
          const Ref<Toggle> first = RowsOf(app).Child(0).Get<Toggle>();
          if (!first->IsOn()) user.Click(Ref<SceneObject>(first->Owner()));
          user.Click(step);
          app.StepSeconds(0.5);
        }
      });
}

TEST_F(ConfiguratorJourney, AStandardUnitCanBeOrderedFromBothConfigurators) {
  for (const char* step : {"Medium motor", "StepNext", "Foot mount", "StepNext", "Slate grey", "StepNext"}) {
    user.Click(step);
  }
  EXPECT_EQ(Title(), "Options");
  EXPECT_FALSE(CanGoOn());
  user.Click("No option");
  SavePicture(Screenshot(), "configurator_no_option");
  user.Click("StepNext");
  SavePicture(Screenshot(), "configurator_ready");
  user.Click("Add to basket");
  ExpectToldAdded();
  EXPECT_EQ(ShopManager::GetBasket().GetItem("DU-M-F")["designation"].AsString(),
            "DU-M - 750 W\nF - IM B3\n7031 - RAL 7031");
  Localization().SetCurrentLanguage("fr");
  user.Click("StepBack");
  EXPECT_TRUE(user.Sees("Sans option") && user.Sees("Le modèle standard"));
  SavePicture(Screenshot(), "configurator_no_option_fr");
  user.Click("StepNext");
  SavePicture(Screenshot(), "configurator_ready_fr");
  Localization().SetCurrentLanguage("en");

  Scenes().Load("drive_unit_steps");
  app.Step(3);
  for (const char* step : {"Medium motor", "StepNext", "Foot mount", "StepNext", "No option"}) user.Click(step);
  EXPECT_TRUE(user.Sees("DU-M-F"));
  user.Click("StepDone");
  ExpectToldAdded();
  EXPECT_EQ(ShopManager::GetBasket().GetItem("DU-M-F")["quantity"].AsString(), "2");
}

TEST_F(ConfiguratorJourney, NoOptionAndTheOptionsClearEachOtherAndTheOrderSaysWhichWasLeft) {
  // Each click of the options step, and what the rows and the model show after it.
  struct Tick {
    const char* row;
    std::vector<std::string> rows;
    bool brake, encoder;
  };
  const Tick ticks[] = {
      {"Brake", {"No option", "+Brake", "Encoder"}, true, false},
      {"Encoder", {"No option", "+Brake", "+Encoder"}, true, true},
      {"No option", {"+No option", "Brake", "Encoder"}, false, false},  // clears both options
      {"No option", {"+No option", "Brake", "Encoder"}, false, false},  // and stays, the step's only choice
      {"Encoder", {"No option", "Brake", "+Encoder"}, false, true},     // an option clears it
  };
  for (const char* step : {"Medium motor", "StepNext", "Foot mount", "StepNext", "Slate grey", "StepNext"}) {
    user.Click(step);
  }
  ASSERT_EQ(Title(), "Options");
  for (const Tick& tick : ticks) {
    user.Click(tick.row);
    EXPECT_EQ(Rows(), tick.rows) << tick.row;
    EXPECT_EQ(Shows("Brake"), tick.brake) << tick.row;
    EXPECT_EQ(Shows("Encoder"), tick.encoder) << tick.row;
  }
  // The shop code of the last page, as its segments spell it.
  const auto code = [&] {
    std::string spelled;
    for (const Ref<SceneObject>& segment : app.Find("Order/Code")->Children()) {
      if (segment->IsActiveSelf()) spelled += segment->Get<Label>()->Text();
    }
    return spelled;
  };
  user.Click("StepNext");
  EXPECT_EQ(code(), "DU-M-F/EN");
  user.Click("Add to basket");
  ExpectToldAdded();
  // Going back, the step comes back as it was left; "No option" then orders the standard unit alone.
  user.Click("StepBack");
  EXPECT_THAT(Rows(), ElementsAre("No option", "Brake", "+Encoder"));
  user.Click("Brake");
  user.Click("No option");
  EXPECT_THAT(Rows(), ElementsAre("+No option", "Brake", "Encoder"));
  user.Click("StepNext");
  EXPECT_EQ(code(), "DU-M-F");
  user.Click("Add to basket");
  ExpectToldAdded();
  const ShopBasket& basket = ShopManager::GetBasket();
  EXPECT_EQ(basket.GetItems().Size(), 2u);
  EXPECT_EQ(basket.GetItem("DU-M-F/EN")["designation"].AsString(),
            "DU-M - 750 W\nF - IM B3\n7031 - RAL 7031\nEN - 1024 ppr");
  EXPECT_EQ(basket.GetItem("DU-M-F")["designation"].AsString(), "DU-M - 750 W\nF - IM B3\n7031 - RAL 7031");

  // Step by step, the options are one choice among "No option", the brake and the encoder.
  Scenes().Load("drive_unit_steps");
  app.Step(3);
  const auto rows = [&] {
    std::vector<std::string> shown;
    for (const Ref<SceneObject>& row : RowsOf(app).Children()) {
      shown.push_back((row->Get<Toggle>()->IsOn() ? "+" : "") + row->FindChild("Texts/Name")->Get<Label>()->Text());
    }
    return shown;
  };
  for (const char* step : {"Medium motor", "StepNext", "Foot mount", "StepNext"}) user.Click(step);
  for (const Tick& tick : ticks) {
    // Both options at once are not to be had here: the encoder takes the brake's place.
    const bool both = tick.brake && tick.encoder;
    const std::vector<std::string> expected =
        both ? std::vector<std::string>{"No option", "Brake", "+Encoder"} : tick.rows;
    user.Click(tick.row);
    EXPECT_EQ(rows(), expected) << tick.row;
    EXPECT_EQ(Shows("Brake"), tick.brake && !both) << tick.row;
    EXPECT_EQ(Shows("Encoder"), tick.encoder) << tick.row;
  }
  EXPECT_TRUE(user.Sees("DU-M-F/EN"));
  user.Click("StepDone");
  ExpectToldAdded();
  EXPECT_EQ(basket.GetItem("DU-M-F/EN")["quantity"].AsString(), "2");
  EXPECT_EQ(basket.GetItems().Size(), 2u);
}

TEST_F(ConfiguratorJourney, EnterOnTheLastStepsNextLeavesTheKeyboardOnWhatComesInItsPlace) {
  for (const char* choice : {"Large motor", "StepNext", "Flange mount", "StepNext", "Hollow shaft", "StepNext",
                             "Signal green", "StepNext", "Brake"}) {
    user.Click(choice);
    app.StepSeconds(0.3);
  }
  Selection().Select(app.Find("StepNext"), true);
  user.Press(Key::Enter);
  app.StepSeconds(1);
  ASSERT_TRUE(Shows("AddToBasket"));
  EXPECT_EQ(Selection().Selected(), app.Find("AddToBasket"));
  EXPECT_TRUE(Selection().WasMadeByKeyboard());
}

TEST_F(ConfiguratorJourney, UnitsThatDifferOnlyInColourAreTwoLinesAndTheSameUnitTwiceIsOne) {
  const auto walk = [&](std::initializer_list<const char*> steps) {
    for (const char* step : steps) {
      user.Click(step);
      app.Step();
    }
  };
  walk({"Medium motor", "StepNext", "Foot mount", "StepNext", "Signal green", "StepNext", "Brake", "StepNext",
        "Add to basket"});
  ExpectToldAdded();
  // Going back past the options leaves them unanswered: the same brake is chosen again.
  walk({"StepBack", "StepBack", "Traffic yellow", "StepNext", "Brake", "StepNext", "Add to basket", "Add to basket"});
  ExpectToldAdded();
  const ShopBasket& basket = ShopManager::GetBasket();
  EXPECT_EQ(basket.GetItems().Size(), 2u);
  EXPECT_EQ(basket.GetItem("DU-M-F-6024/BR")["quantity"].AsString(), "1");
  EXPECT_EQ(basket.GetItem("DU-M-F-6024/BR")["designation"].AsString(),
            "DU-M - 750 W\nF - IM B3\n6024 - RAL 6024\nBR - 10 Nm");
  EXPECT_EQ(basket.GetItem("DU-M-F-1023/BR")["quantity"].AsString(), "2");
  EXPECT_EQ(basket.GetItem("DU-M-F-1023/BR")["designation"].AsString(),
            "DU-M - 750 W\nF - IM B3\n1023 - RAL 1023\nBR - 10 Nm");
  // The catalogue knows the unit by its motor, mount and shaft: each line still finds its description there.
  const ShopDatabase* database = ShopManager::Database();
  ASSERT_NE(database, nullptr);
  EXPECT_EQ(database->GetItemOrBase("DU-M-F-1023/BR")["description"]["en"].AsString(),
            "Drive unit 0.75 kW, foot mount, solid shaft");
}

TEST_F(ConfiguratorJourney, EitherConfiguratorsBackAndNextButtonsStandEquallyWideWhateverTheirCaptions) {
  constexpr ScreenShape kShapes[] = {{{1920, 1080}, 1}, {{1280, 720}, 1}, {{720, 1280}, 1.2f}};
  const auto expectEqual = [&](const char* first, const char* second, const std::string& where) {
    // NOLINTBEGIN(bugprone-unchecked-optional-access): throws if none
    const Rect left = ScreenBoxOf(*app.Find(first)).value(), right = ScreenBoxOf(*app.Find(second)).value();
    // NOLINTEND(bugprone-unchecked-optional-access)
    EXPECT_NEAR(left.width, right.width, 1) << first << " and " << second << " " << where;
  };
  InEachLanguageAndShape(
      kShapes, [&] { app.StepSeconds(0.5); },
      [&](const char* language, const ScreenShape& shape) {
        expectEqual("StepBack", "StepNext", Where(language, shape));
      });
  Localization().SetCurrentLanguage("en");
  TakeShape(kShapes[0]);
  Scenes().Load("drive_unit_steps");
  app.Step(3);
  for (const char* step : {"Large motor", "StepNext", "Flange mount", "StepNext", "Brake"}) user.Click(step);
  ASSERT_TRUE(Shows("StepDone"));
  InEachLanguageAndShape(
      kShapes, [&] { app.StepSeconds(0.5); },
      [&](const char* language, const ScreenShape& shape) {
        expectEqual("StepPrevious", "StepDone", Where(language, shape));
      });
}

}  // namespace
}  // namespace veltora
