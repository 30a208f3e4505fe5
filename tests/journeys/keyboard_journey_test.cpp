#include <gmock/gmock.h>

#include "engine/ui/events/selection.h"
#include "engine/ui/text/label.h"
#include "journeys/catalogue_journey.h"

namespace veltora {
namespace {

/// Whether it is `name`, or a control that reads so.
bool Names(const SceneObject& object, const std::string& name) {
  if (object.name == name || object.ObjectPath().ends_with("/" + name)) return true;
  return std::ranges::any_of(object.GetAllInChildren<LabelBase>(), [&](const Ref<LabelBase>& label) {
    return label->IsActiveAndEnabled() && label->Text() == name;
  });
}

/// Someone at a desk with a keyboard and no mouse.
class KeyboardJourney : public CatalogueJourney {
 protected:
  static std::string SelectedName() {
    const Ref<SceneObject>& selected = Selection().Selected();
    return selected ? selected->ObjectPath() : "nothing";
  }
  /// Presses Tab until `name` has the keyboard, which no control out of reach has on the way.
  void TabTo(const std::string& name) {
    user.WaitUntil([&] { return user.CanReach(name) && CardsTakeClicks(); });
    for (int i = 0; i < 40; ++i) {
      user.Press(Key::Tab);
      const Ref<SceneObject>& selected = Selection().Selected();
      ASSERT_TRUE(selected) << "Tab chose nothing on the way to " << name;
      EXPECT_TRUE(IsWithinReach(*selected)) << SelectedName() << " has the keyboard out of reach";
      if (Names(*selected, name)) return;
    }
    FAIL() << "Tab never reaches " << name;
  }
  void Press(Key key) {
    user.Press(key);
    app.StepSeconds(0.6);
  }
  /// The keyboard is on `name` again, and shows it.
  void ExpectKeyboardOn(const std::string& name, const std::string& after) {
    const Ref<SceneObject>& selected = Selection().Selected();
    EXPECT_TRUE(selected && Names(*selected, name)) << SelectedName() << " has the keyboard after " << after;
    EXPECT_TRUE(Selection().WasMadeByKeyboard()) << after;
  }
};

TEST_F(KeyboardJourney, EachDialogOfTheCatalogueGivesTheKeyboardBackToTheControlThatOpenedIt) {
  StartApplication();
  user.WaitUntil([&] { return user.CanReach("Password"); });
  user.Type("demo");
  user.Press(Key::Tab);
  user.Type("veltora");
  user.Press(Key::Enter);
  WaitForScene("catalogue");
  user.WaitUntil([&] { return user.CanReach("Close"); });
  // Once the loading panel, which takes the keys while it fades, has gone.
  app.StepSeconds(1);
  Press(Key::Escape);

  const std::pair<const char*, const char*> dialogs[] = {
      {"Settings", "SettingsDialog"}, {"Downloads", "DownloadManager/Dialog"}, {"Drive unit", "ProductDialog/Dialog"}};
  for (const auto& [button, dialog] : dialogs) {
    if (std::string_view(button) == "Drive unit") {
      for (const char* level : {"Machines", "Drives"}) {
        TabTo(level);
        Press(Key::Enter);
      }
    }
    TabTo(button);
    Press(Key::Enter);
    ASSERT_TRUE(Shows(dialog)) << button;
    user.Press(Key::Tab);
    EXPECT_TRUE(Selection().Selected() && Selection().Selected()->IsWithin(*app.Find(dialog)))
        << SelectedName() << " has the keyboard over " << dialog;
    Press(Key::Escape);
    ASSERT_FALSE(Shows(dialog)) << button;
    ExpectKeyboardOn(button, fmt::format("{} closed", dialog));
  }
}

}  // namespace
}  // namespace veltora
