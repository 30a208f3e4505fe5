#include "engine/ui/controls/input_field.h"

#include "engine/input/devices/window_input.h"
#include "engine/text/unicode.h"
#include "engine/ui/control_scene.h"

namespace veltora {
namespace {

class InputFieldTest : public ControlScene {
 protected:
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
  user.Press(Key::Tab);
  user.Type("abc");
  user.Press(Key::Enter);
  EXPECT_EQ(Journal(), "name=Zoé submit=abc ");
  user.Press({Key::LeftShift, Key::Tab});
  user.Type("X");
  EXPECT_EQ(TextOf("Name"), "X");
  user.Press(Key::Escape);
  EXPECT_EQ(TextOf("Name"), "Zoé");
}

TEST_F(InputFieldTest, APasswordIsNeitherShownNorCopied) {
  user.Fill("Name", "gear motor");
  user.Press({Key::LeftControl, Key::LeftShift, Key::LeftArrow});
  user.Press({Key::LeftControl, Key::X});
  user.Fill("Secret", "é");
  user.Press({Key::LeftControl, Key::V});
  user.Press({Key::LeftControl, Key::A});
  user.Press({Key::LeftControl, Key::C});
  EXPECT_EQ(TextOf("Name"), "gear ");
  EXPECT_EQ(TextOf("Secret"), "émotor");
  EXPECT_EQ(ClipboardText(), "motor");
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
  user.DoubleClick(Vec2(108, 670));
  user.Type("drive");
  EXPECT_EQ(TextOf("Name"), "drive motor");
}

TEST_F(InputFieldTest, ComposedCharactersShowBeforeTheyCount) {
  user.Fill("Name", "caf");
  user.Send(TextComposed{"´"});
  EXPECT_TRUE(user.Sees("caf´"));
  EXPECT_EQ(TextOf("Name"), "caf");
  user.Type("é");
  EXPECT_TRUE(user.Sees("café"));
}

TEST_F(InputFieldTest, TheContentTypeOrTheLastValidatorFiltersCharacters) {
  user.Fill("Price", "-1a2.5.-0");
  EXPECT_EQ(TextOf("Price"), "-12.50");
  InputField& name = *app.Find<InputField>("Name");
  name.AddValidator(name, [](const std::u32string&, int, char32_t) { return U'\0'; });
  name.AddValidator(name, [](const std::u32string&, int, char32_t c) { return ToUpper(c); });
  user.Fill("Name", "été");
  EXPECT_EQ(name.Text(), "ÉTÉ");
}

}  // namespace
}  // namespace veltora
