#include <gmock/gmock.h>

#include <set>

#include "data/variables/variables.h"
#include "engine/content/resources.h"
#include "engine/ui/canvas/masks.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/events/selection.h"
#include "engine/ui/text/label.h"
#include "journeys/catalogue_journey.h"
#include "journeys/toolkit_journey.h"
#include "support/pixels.h"
#include "widgets/lists/ui_list_adapter.h"

namespace veltora {
namespace {

/// Whether it is `name`, or a control that reads so.
bool Names(const SceneObject& object, const std::string& name) {
  if (object.name == name || object.ObjectPath().ends_with("/" + name)) return true;
  return std::ranges::any_of(object.GetAllInChildren<LabelBase>(), [&](const Ref<LabelBase>& label) {
    return label->IsActiveAndEnabled() && label->Text() == name;
  });
}

std::string SelectedPath() {
  const Ref<SceneObject>& selected = Selection().Selected();
  return selected ? selected->ObjectPath() : "nothing";
}

/// Someone at a desk with a keyboard and no mouse.
class KeyboardJourney : public CatalogueJourney {
 protected:
  static std::string SelectedName() { return SelectedPath(); }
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

  // Each opens with the keyboard on the first control that the eye meets in it.
  const std::tuple<const char*, const char*, const char*> dialogs[] = {
      {"Settings", "SettingsDialog", "English"},
      {"Downloads", "DownloadManager/Dialog", "ToDownload"},
      {"Drive unit", "ProductDialog/Dialog", "Close"}};
  for (const auto& [button, dialog, first] : dialogs) {
    if (std::string_view(button) == "Drive unit") {
      for (const char* level : {"Machines", "Drives"}) {
        TabTo(level);
        Press(Key::Enter);
      }
    }
    TabTo(button);
    Press(Key::Enter);
    ASSERT_TRUE(Shows(dialog)) << button;
    // On its first control, shown, and on nothing behind its veil.
    EXPECT_TRUE(Selection().Selected() && Selection().Selected()->IsWithin(*app.Find(dialog)) &&
                Selection().WasMadeByKeyboard())
        << SelectedName() << " has the keyboard as " << dialog << " opens";
    EXPECT_TRUE(SelectedName().ends_with(first)) << SelectedName() << " has the keyboard in place of " << first;
    for (int i = 0; i < 3; ++i) user.Press(Key::Tab);
    EXPECT_TRUE(Selection().Selected() && Selection().Selected()->IsWithin(*app.Find(dialog)))
        << SelectedName() << " has the keyboard over " << dialog;
    user.Screenshot(fmt::format("keyboard_in_{}", button));
    Press(Key::Escape);
    ASSERT_FALSE(Shows(dialog)) << button;
    ExpectKeyboardOn(button, fmt::format("{} closed", dialog));
  }
  // Back up by the arrow, then by Escape: each level that comes has the keyboard on its first card, shown.
  TabTo("Up");
  for (const Key back : {Key::Enter, Key::Escape}) {
    Press(back);
    const std::vector<Ref<SceneObject>>& cards = app.Find<UiListAdapter>("Items")->Rows();
    ASSERT_FALSE(cards.empty());
    EXPECT_TRUE(Selection().Selected() && cards[0] && Selection().Selected()->IsWithin(*cards[0]) &&
                Selection().WasMadeByKeyboard())
        << SelectedName() << " has the keyboard a level up";
  }
}

/// The contrast of two colours as the eye judges it, from 1 (the same) to 21 (black and white).
float Contrast(Pixel p, Pixel q) {
  const auto luminance = [](Pixel pixel) {
    const auto linear = [](int channel) {
      const float c = static_cast<float>(channel) / 255;
      return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(pixel.r) + 0.7152f * linear(pixel.g) + 0.0722f * linear(pixel.b);
  };
  // Values, not references to the temporaries that the two-argument form would return.
  const auto [dark, light] = std::minmax({luminance(p), luminance(q)});
  return (light + 0.05f) / (dark + 0.05f);
}

/// How many pixels of `area` stand out between two pictures of the screen by 3 to 1 at least, as a mark of the
/// keyboard must to be seen.
int ChangedPixels(const Bitmap& a, const Bitmap& b, Rect area) {
  const auto part = [&](const Bitmap& picture) {
    return picture.Cropped(RoundToInt(area.x), RoundToInt(area.y), std::max(RoundToInt(area.width), 1),
                           std::max(RoundToInt(area.height), 1));
  };
  const Bitmap one = part(a), other = part(b);
  int changed = 0;
  for (std::size_t i = 0; i < one.Pixels().size(); ++i) {
    if (Contrast(one.Pixels()[i], other.Pixels()[i]) >= 3) ++changed;
  }
  return changed;
}

/// How many pixels in and round a control that has the keyboard change clearly once it has not.
/// Presses Tab and lets the ring settle: what then has the keyboard, or null.
Ref<SceneObject> TabOnce(TestUser& user, TestApp& app) {
  user.Press(Key::Tab);
  app.StepSeconds(0.3);
  return Selection().Selected();
}

int ShownChange(TestApp& app, Ref<SceneObject> control) {
  const Bitmap focused = Screenshot();
  Selection().Select(nullptr);
  app.StepSeconds(0.3);
  const Bitmap plain = Screenshot();
  Selection().Select(control, true);
  app.StepSeconds(0.3);
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
  const Rect box = *ScreenBoxOf(*control);
  return ChangedPixels(focused, plain,
                       Rect::FromCorners(box.Min() - 6.0f, box.Max() + 6.0f)
                           .Intersection(Rect::FromCorners({}, Vec2(Slot<Screen>().Size()))));
}

/// The ring that shows the keyboard on `control` lies whole inside every mask above it, which would cut it.
void ExpectFocusFrameWhole(const SceneObject& control) {
  const Ref<Selectable> selectable = control.Get<Selectable>();
  if (!selectable || !selectable->focusFrame) return;
  const std::optional<Rect> frame = ScreenBoxOf(*selectable->focusFrame);
  ASSERT_TRUE(frame) << control.ObjectPath();
  for (Ref<SceneObject> at = control.Parent(); at; at = at->Parent()) {
    if (!at->Get<RectMask>() && !at->Get<Mask>()) continue;
    const std::optional<Rect> mask = ScreenBoxOf(*at);
    ASSERT_TRUE(mask) << at->ObjectPath();
    EXPECT_EQ(mask->Intersection(*frame).Size(), frame->Size())
        << "The ring of " << control.ObjectPath() << " is cut by " << at->ObjectPath();
  }
}

TEST_F(KeyboardJourney, TabShowsClearlyWhichControlOfTheCatalogueHasTheKeyboard) {
  StartApplication();
  SignIn();
  user.WaitUntil([&] { return user.CanReach("Close"); });
  app.StepSeconds(1);
  for (const char* opener : {"", "Settings", "Downloads"}) {
    if (*opener) {
      TabTo(opener);
      Press(Key::Enter);
    }
    // The downloads, which open by themselves at first, then the settings, then the downloads again.
    std::set<std::string> seen;
    for (int i = 0; i < 14; ++i) {
      const Ref<SceneObject> selected = TabOnce(user, app);
      ASSERT_TRUE(selected);
      const int changed = ShownChange(app, selected);
      if (seen.insert(selected->ObjectPath()).second) {
        EXPECT_GT(changed, 150) << "The keyboard on " << selected->ObjectPath() << " hardly shows";
        ExpectFocusFrameWhole(*selected);
      }
    }
    user.Screenshot(fmt::format("keyboard_ring_{}", *opener ? opener : "welcome"));
    Press(Key::Escape);
  }
}

TEST_F(KeyboardJourney, TabReadsTheCatalogueFromItsBarDownAndTheCardsShowWhereItIsAtEitherSize) {
  StartApplication();
  SignIn();
  user.WaitUntil([&] { return user.CanReach("Close"); });
  app.StepSeconds(1);
  Press(Key::Escape);
  TabTo("Machines");
  Press(Key::Enter);
  const std::vector<Ref<SceneObject>>& cards = app.Find<UiListAdapter>("Items")->Rows();
  ASSERT_FALSE(cards.empty());
  // The bar first, though it is drawn over the cards that scroll below it, then the arrow above the cards.
  Selection().Select(nullptr);
  for (const char* name : {"Header/Downloads", "Header/Settings", "Header/SignOut", "Breadcrumb/Up"}) {
    user.Press(Key::Tab);
    EXPECT_TRUE(SelectedName().ends_with(name)) << SelectedName() << " has the keyboard in place of " << name;
  }
  for (const Ref<SceneObject>& card : cards) {
    user.Press(Key::Tab);
    EXPECT_EQ(Selection().Selected(), card) << SelectedName() << " has the keyboard in place of a card";
  }
  for (const char* size : {"Petite", "Moyenne"}) {
    LoadContent<StringVariable>("@ui/size#chosen")->SetValue(size);
    app.StepSeconds(0.5);
    Selection().Select(cards[0], true);
    app.StepSeconds(0.3);
    EXPECT_GT(ShownChange(app, cards[0]), 150) << "The keyboard on a card hardly shows at the size " << size;
    ExpectFocusFrameWhole(*cards[0]);
    user.Screenshot(fmt::format("keyboard_card_{}", size));
  }
}

TEST(ProductKeyboard, TabShowsClearlyWhichToolOfTheRailHasTheKeyboard) {
  TestApp app;
  TestUser user{app};
  app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR
                              "/sample/generated/installation:" VELTORA_SOURCE_DIR
                              "/sample/products/drive_unit:" VELTORA_BUILD_DIR "/sample/generated/drive_unit");
  Scenes().Load("drive_unit");
  app.StepSeconds(1);
  for (const char* tool : {"Header/Back", "LayersButton", "LooksButton", "ToOrbit", "CoverSlider"}) {
    for (int i = 0; i < 40 && !(Selection().Selected() && Names(*Selection().Selected(), tool)); ++i) {
      user.Press(Key::Tab);
    }
    ASSERT_TRUE(Selection().Selected() && Names(*Selection().Selected(), tool)) << tool;
    app.StepSeconds(0.3);
    EXPECT_GT(ShownChange(app, Selection().Selected()), 150) << "The keyboard on " << tool << " hardly shows";
    user.Screenshot(fmt::format("keyboard_ring_{}", Selection().Selected()->name));
  }
}

TEST(ProductKeyboard, ACardThatTheRailOpensIsReadRightAfterTheRailBesideIt) {
  struct Case {
    const char* product;
    std::vector<const char*> clicks;  // What makes the card worth opening.
    const char* button;
    const char* card;
    const char* lastTool;
  };
  const Case cases[] = {{"drive_unit",
                         {"Large motor", "StepNext", "Flange mount", "StepNext", "Hollow shaft", "StepNext",
                          "Signal green", "StepNext", "Brake", "StepNext", "Add to basket"},
                         "BasketButton",
                         "BasketCard",
                         "ToFly"},
                        {"pavilion", {}, "ViewsButton", "ViewList", "PhasesButton"}};
  for (const Case& test : cases) {
    TestApp app;
    TestUser user{app};
    app.Open(fmt::format(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR
                                            "/sample/generated/installation:" VELTORA_SOURCE_DIR
                                            "/sample/products/{0}:" VELTORA_BUILD_DIR "/sample/generated/{0}",
                         test.product));
    Scenes().Load(test.product);
    app.StepSeconds(1);
    for (const char* click : test.clicks) {
      user.Click(click);
      app.StepSeconds(0.5);
    }
    // The scene alone has no notification service: what would have been told is only logged.
    app.log.TakeErrors();
    Selection().Select(app.Find(test.button), true);
    user.Press(Key::Space);
    app.StepSeconds(0.6);
    const Ref<SceneObject> card = app.Find(test.card);
    const auto keyboardIn = [&](const char* name) {
      return Selection().Selected() && Selection().Selected()->IsWithin(*app.Find(name));
    };
    ASSERT_TRUE(keyboardIn(test.card)) << test.card << " opens without the keyboard";
    // Before its first control comes the rail's last tool.
    user.Press({Key::LeftShift, Key::Tab});
    EXPECT_EQ(SelectedPath(), app.Find(test.lastTool)->ObjectPath()) << test.card;
    user.Press(Key::Tab);
    for (int i = 0; i < 10 && keyboardIn(test.card); ++i) user.Press(Key::Tab);
    // And after its last, what stands beside it, not the bar as if the card were apart from the rest.
    EXPECT_FALSE(keyboardIn("Tools") || keyboardIn("Frame") || keyboardIn(test.card))
        << SelectedPath() << " has the keyboard after " << test.card;
  }
}

TEST_F(ToolkitJourney, TabShowsTheArrowsOfThePageStripAtEitherSize) {
  for (const Int2& size : {Int2(1366, 768), Int2(360, 640)}) {
    Slot<Screen>().SetSize(size);
    app.StepSeconds(0.5);
    Selection().Select(nullptr);
    // Along the strip, past its last tab and the arrow beside it, onto the page below. The tabs show the keyboard by
    // their fill; an arrow's own colour is too strong for a tint to show.
    std::set<std::string> arrows;
    for (int i = 0; i < 40; ++i) {
      const Ref<SceneObject> selected = TabOnce(user, app);
      ASSERT_TRUE(selected);
      if (!selected->IsWithin(*app.Find("Tabs"))) break;
      EXPECT_TRUE(IsWithinReach(*selected)) << selected->ObjectPath() << " has the keyboard out of reach";
      if (!selected->name.starts_with("More")) continue;
      arrows.insert(selected->name);
      EXPECT_GT(ShownChange(app, selected), 60)
          << "The keyboard on " << selected->ObjectPath() << " hardly shows at " << size.x << "x" << size.y;
      ExpectFocusFrameWhole(*selected);
    }
    EXPECT_TRUE(arrows.contains("MoreRight")) << "Tab passes the arrow beside the last tab at " << size.x;
  }
}

}  // namespace
}  // namespace veltora
