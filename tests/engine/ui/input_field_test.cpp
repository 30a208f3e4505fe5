/*
 * Drives text fields with simulated keys, typed text and pointer clicks, and checks what they
 * store, what they draw and when they let go of the keyboard. The first fixture stacks four
 * fields, and its tests steer them by name through `user`, so focus, caret and clipboard carry
 * over from step to step and the order of the calls matters. Stored text is read with TextOf and
 * drawn text with Sees; the two differ for passwords and for text still being composed. The last
 * test builds its own fields to measure where caret and hint stand on the screen.
 */
#include "engine/ui/controls/input_field.h"

#include "engine/input/devices/axes.h"
#include "engine/input/devices/window_input.h"
#include "engine/text/unicode.h"
#include "engine/ui/canvas/canvas.h"
#include "engine/ui/control_scene.h"
#include "engine/ui/controls/part_geometry.h"
#include "engine/ui/events/reach.h"
#include "engine/ui/text/label.h"

namespace veltora {
namespace {

class InputFieldTest : public ControlScene {
 protected:
  // `settings` lands inside the InputField object just before its closing brace, so a value that
  // isn't empty must begin with a comma.
  static std::string Field(const std::string& name, float y, const std::string& settings = "") {
    return Box(name, {100, y, 200, 80}, R"("Image": {}, "InputField": {"textLabel": "./Text")" + settings + "}",
               Box("Text", {0, 0, 200, 80}, R"("Label": {})"));
  }
  InputFieldTest() {
    Show({Field("Name", 600), Field("Secret", 500, R"(, "contentType": "Password")"),
          Field("Notes", 400, R"(, "multiLine": true)"), Field("Price", 300, R"(, "contentType": "Decimal")")});
  }
  std::string TextOf(const std::string& name) { return app.Find<InputField>(name)->Text(); }
};

TEST_F(InputFieldTest, TabMovesOnEnterSubmitsAndEscapeTakesBack) {
  Note(app.Find<InputField>("Name")->onEndEdit, "name");
  Note(app.Find<InputField>("Secret")->onSubmit, "submit");
  user.Fill("Name", "Zoé");
  // Ends the edit of Name, which writes the first journal entry, and sends the typing on to Secret
  // without a click.
  user.Press(Key::Tab);
  user.Type("abc");
  user.Press(Key::Enter);
  EXPECT_EQ(Journal(), "name=Zoé submit=abc ");
  user.Press({Key::LeftShift, Key::Tab});
  // Nothing clears the field first: coming in by Tab leaves the old text selected, so X replaces
  // "Zoé" instead of joining it.
  user.Type("X");
  EXPECT_EQ(TextOf("Name"), "X");
  // Goes back to the text from before this edit, "Zoé", not to the empty text the field was built
  // with.
  user.Press(Key::Escape);
  EXPECT_EQ(TextOf("Name"), "Zoé");
}

TEST_F(InputFieldTest, ANameInOtherScriptsIsDrawnWholeAndReadsFromTheRightWhereItShould) {
  // Latin, Arabic and Chinese in one field: every glyph comes from a face that has it, none is the box for a missing
  // one, and the Arabic name stands to the right of "Ann", its first letter rightmost.
  user.Fill("Name", "Ann \u0645\u062D\u0645\u062F \u5F20\u4F1F");
  LabelBase& label = *app.Find<InputField>("Name")->textLabel;
  const TextLayout& layout = label.Layout();
  // Three Latin, four Arabic and two Chinese letters make nine; spaces may add glyphs of their
  // own.
  ASSERT_GE(layout.glyphs.size(), 9u);
  std::set<const Typeface*> faces;
  for (const TextLayout::Glyph& glyph : layout.glyphs) {
    EXPECT_NE(glyph.id, 0u) << "character " << glyph.character;
    faces.insert(glyph.face);
  }
  EXPECT_EQ(faces.size(), 3u);
  // Characters are indexed in typing order: 0 to 2 are "Ann", 4 to 7 the Arabic word, 9 and 10 the
  // Chinese name. The word's last letter, 7, therefore stands on its left and its first, 4, on its
  // right. The 0.01 allows for rounding where joined letters touch.
  EXPECT_LT(layout.characters[2].right, layout.characters[7].left);
  EXPECT_LT(layout.characters[7].right, layout.characters[4].left + 0.01f);
  EXPECT_LT(layout.characters[4].right, layout.characters[9].left);
  // The selection of the Arabic word is one box between "Ann" and the Chinese.
  const std::vector<Rect> boxes = layout.BoxesOf(4, 8);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_GE(boxes[0].x, layout.characters[2].right - 0.01f);
}

TEST_F(InputFieldTest, APasswordIsNeitherShownNorCopied) {
  user.Fill("Name", "gear motor");
  // Selects from the caret back to the start of the word, so the cut takes "motor" and leaves
  // "gear " with its space.
  user.Press({Key::LeftControl, Key::LeftShift, Key::LeftArrow});
  user.Press({Key::LeftControl, Key::X});
  user.Fill("Secret", "é");
  user.Press({Key::LeftControl, Key::V});
  user.Press({Key::LeftControl, Key::A});
  // Must leave the clipboard alone: it still holds the "motor" cut from Name, where a copied
  // password would read "émotor".
  user.Press({Key::LeftControl, Key::C});
  EXPECT_EQ(TextOf("Name"), "gear ");
  EXPECT_EQ(TextOf("Secret"), "émotor");
  EXPECT_EQ(ClipboardText(), "motor");
  // One dot for each character, not for each byte: "é" and the five letters of "motor" give six.
  EXPECT_TRUE(user.Sees("••••••"));
  EXPECT_FALSE(user.Sees("motor"));
}

TEST_F(InputFieldTest, SeveralLinesAndThePointerPlaceTheCaret) {
  user.Fill("Notes", "one");
  user.Press(Key::Enter);
  user.Type("two");
  user.Press(Key::UpArrow);
  user.Press(Key::Home);
  user.Type(">");
  EXPECT_EQ(TextOf("Notes"), ">one\ntwo");
  user.Fill("Name", "gear motor");
  // Name covers x 100 to 300 and y 600 to 680, with y growing upwards, so this point is 8 from its
  // left edge and 10 below its top, on the first word. The double click selects "gear", which the
  // typing then replaces.
  user.DoubleClick(Vec2(108, 670));
  user.Type("drive");
  EXPECT_EQ(TextOf("Name"), "drive motor");
}

TEST_F(InputFieldTest, ComposedCharactersShowBeforeTheyCount) {
  user.Fill("Name", "caf");
  user.Send(TextComposed{"´"});
  EXPECT_TRUE(user.Sees("caf´"));
  EXPECT_EQ(TextOf("Name"), "caf");
  // The finished letter takes the place of the accent shown so far, rather than following it.
  user.Type("é");
  EXPECT_TRUE(user.Sees("café"));
  // The keys that an input method takes while it composes erase nothing, and a choice of several characters comes at
  // once, with the caret after it.
  user.Send(TextComposed{"にほん"});
  user.Press(Key::Backspace);
  EXPECT_TRUE(user.Sees("caféにほん"));
  user.Send(TextTyped{"日本"});
  user.Type("!");
  EXPECT_EQ(TextOf("Name"), "café日本!");
}

TEST_F(InputFieldTest, PastedLinesStayApartAsWordsInAOneLineField) {
  SetClipboardText("Rue de la Paix\r\n75002 Paris\tFrance 😀\n\n");
  user.Fill("Name", "");
  user.Press({Key::LeftControl, Key::V});
  // "\r\n" is one break and becomes one space, the tab stays, and the breaks at the end leave
  // nothing behind.
  EXPECT_EQ(TextOf("Name"), "Rue de la Paix 75002 Paris\tFrance 😀");
  user.Fill("Notes", "");
  user.Press({Key::LeftShift, Key::Insert});
  EXPECT_EQ(TextOf("Notes"), "Rue de la Paix\n75002 Paris\tFrance 😀\n\n");
}

TEST_F(InputFieldTest, TheKeysThatAFieldTypesSteerNoAxis) {
  user.Fill("Name", "");
  // W goes down and is not released in this test, so it is still held when Escape ends the edit,
  // and only then may it move the axis.
  user.Send(KeyChanged{Key::W, true});
  user.Press(Key::LeftArrow);
  EXPECT_EQ(InputAxis("Vertical"), 0);
  EXPECT_EQ(InputAxis("Horizontal"), 0);
  user.Press(Key::Escape);
  app.Step(2);
  EXPECT_GT(InputAxis("Vertical"), 0);
}

TEST_F(InputFieldTest, EveryWayOutOfAnEditGivesTheWalkingKeysBack) {
  const std::pair<const char*, std::function<void(InputField&)>> ways[] = {
      {"disabled", [](InputField& field) { field.SetEnabled(false); }},
      {"hidden", [](InputField& field) { field.Owner().SetActive(false); }},
      {"locked", [](InputField& field) { field.SetInteractable(false); }},
      {"begun twice",
       [&](InputField& field) {
         // Fill has already begun an edit; after this second start a single Escape must still end
         // it.
         field.BeginEdit();
         user.Press(Key::Escape);
       }},
      {"left for another",
       [&](InputField&) {
         user.Fill("Secret", "x");
         user.Press(Key::Enter);
       }},
      {"destroyed", [](InputField& field) { field.Owner().Destroy(); }},
  };
  for (const auto& [way, leave] : ways) {
    InputField& field = *app.Find<InputField>("Name");
    user.Fill("Name", "a");
    ASSERT_TRUE(Input().IsTyping()) << way;
    leave(field);
    app.Step(2);
    EXPECT_FALSE(Input().IsTyping()) << way;
    // `field` refers to a destroyed object from here on and can't be set right for another round,
    // so this way has to stay last in the table.
    if (way == std::string_view("destroyed")) break;
    field.Owner().SetActive(true);
    field.SetEnabled(true);
    field.SetInteractable(true);
  }
}

TEST_F(InputFieldTest, TheContentTypeOrTheLastValidatorFiltersCharacters) {
  // The letter, the second point and the minus that isn't in front are dropped one by one, and the
  // characters after them still go in.
  user.Fill("Price", "-1a2.5.-0");
  EXPECT_EQ(TextOf("Price"), "-12.50");
  InputField& name = *app.Find<InputField>("Name");
  // Refuses every character, so the name would stay empty if this validator were still asked after
  // the next one is added.
  name.AddValidator(name, [](const std::u32string&, int, char32_t) { return U'\0'; });
  name.AddValidator(name, [](const std::u32string&, int, char32_t c) { return ToUpper(c); });
  user.Fill("Name", "été");
  EXPECT_EQ(name.Text(), "ÉTÉ");
}

using FieldHintTest = ControlScene;

TEST_F(FieldHintTest, TheCaretStandsBeforeTheHintWithoutCoveringItAtEverySize) {
  const auto field = [](const std::string& name, float y, const std::string& hint, const char* alignment) {
    // The Label object is left open on purpose: the hint adds its text and the closing brace, the
    // text part only the brace.
    const std::string label = fmt::format(R"("Label": {{"alignment": "{}", "wrap": false)", alignment);
    return Box(name, {100, y, 300, 60},
               R"("Image": {}, "InputField": {"textLabel": "./Area/Text", "placeholder": "./Area/Hint"})",
               Box("Area", {12, 5, 276, 50}, R"("RectMask": {})",
                   List({Box("Hint", {0, 0, 276, 50}, label + fmt::format(R"(, "text": "{}"}})", hint)),
                         Box("Text", {0, 0, 276, 50}, label + "}")})));
  };
  Show({field("Ltr", 300, "Email", "MiddleLeft"), field("Rtl", 150, "דואר", "MiddleRight")});
  const Ref<CanvasScaler> scaler = app.Find("Screen")->Add<CanvasScaler>();
  for (const float scale : {1.0f, 1.5f}) {
    scaler->scaleFactor = scale;
    app.Step(2);
    for (const std::string name : {"Ltr", "Rtl"}) {
      const std::string where = fmt::format("{} at {}", name, scale);
      const Ref<Rectangle> hint = app.Find<Rectangle>(name + "/Area/Hint");
      // Measured before the click, because the hint makes room for the caret during an edit; the
      // end of the loop compares against it.
      const std::optional<Rect> rest = ScreenBoxOf(hint->Owner());
      user.Click(name);
      app.Step(2);
      const std::optional<Rect> caret = ScreenBoxOf(*app.Find(name + "/Area/Text/Caret"));
      const std::optional<Rect> area = ScreenBoxOf(*app.Find(name + "/Area"));
      ASSERT_TRUE(caret && area && rest) << where;
      EXPECT_EQ(area->Intersection(*caret), *caret) << "The caret is cut off " << where;
      // Index 0 is the first letter in reading order, so it is the leftmost one of "Email" but the
      // rightmost one of the Hebrew hint.
      const TextLayout::Character& first = hint->Get<LabelBase>()->Layout().characters.at(0);
      const Rect letter = ToScreen(*hint, {first.left, 0, first.right - first.left, 1});
      if (name == "Ltr") {
        EXPECT_LT(caret->Max().x, letter.x) << "The caret covers the hint " << where;
      } else {
        EXPECT_GT(caret->x, letter.Max().x) << "The caret covers the hint " << where;
      }
      user.Type("a");
      EXPECT_FALSE(hint->Get<LabelBase>()->IsActiveAndEnabled()) << where;
      // Empties the field again so that the hint comes back, also for the round at the next scale.
      user.Press(Key::Backspace);
      user.Press(Key::Escape);
      app.Step();
      EXPECT_EQ(ScreenBoxOf(hint->Owner()), rest) << "The hint stays aside once the field is left " << where;
    }
  }
}

}  // namespace
}  // namespace veltora
