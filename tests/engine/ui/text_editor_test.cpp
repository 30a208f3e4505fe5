#include "engine/ui/controls/text_editor.h"

#include "engine/core/slots.h"

namespace veltora {
namespace {

using Unit = TextEditor::Unit;

class TextEditorTest : public testing::Test {
 protected:
  SlotStore slots;
  TextEditor editor;
};

TEST_F(TextEditorTest, ALetterWithItsAccentAndAFlagAreSingleCharacters) {
  editor.Reset(U"ae\u0301\U0001F1EB\U0001F1F7");
  editor.Erase(-1, Unit::Character);
  EXPECT_EQ(editor.Text(), U"ae\u0301");
  editor.MoveTo(2);
  EXPECT_EQ(editor.Caret(), 1);
  editor.Erase(1, Unit::Character);
  EXPECT_EQ(editor.Text(), U"a");
}

TEST_F(TextEditorTest, WordsAreSelectedAndErasedWhole) {
  editor.Reset(U"été, gear motor");
  editor.SelectWordAt(1);
  EXPECT_EQ(editor.Selection(), U"été");
  editor.Move(1, Unit::Word, true);
  EXPECT_EQ(editor.Selection(), U"été, gear");
  editor.MoveTo(99);
  editor.Erase(-1, Unit::Word);
  EXPECT_EQ(editor.Text(), U"été, gear ");
}

TEST_F(TextEditorTest, AWordKeepsTheVowelSignsAndMarksOfItsScript) {
  // Devanagari with a vowel sign and a virama, Arabic with its vowels, Thai with a vowel above, Latin with an
  // accent written apart.
  for (const std::u32string word :
       {U"\u0928\u092E\u0938\u094D\u0924\u0947", U"\u0645\u064F\u062D\u064E\u0645\u0651\u064E\u062F",
        U"\u0E01\u0E34\u0E19", U"Rene\u0301e"}) {
    editor.Reset(U"Ana " + word + U" Lee");
    editor.SelectWordAt(5);
    EXPECT_EQ(editor.Selection(), word);
    editor.MoveTo(4 + static_cast<int>(word.size()));
    editor.Erase(-1, Unit::Word);
    EXPECT_EQ(editor.Text(), U"Ana  Lee");
  }
}

TEST_F(TextEditorTest, RefusedCharactersLeaveTheSelectionAndTheLimitCutsAPaste) {
  const auto digits = [](const std::u32string&, int, char32_t c) { return c >= U'0' && c <= U'9' ? c : U'\0'; };
  editor.Reset(U"12");
  editor.SelectAll();
  editor.Insert(U"x", 3, digits);
  EXPECT_EQ(editor.Selection(), U"12");
  editor.Insert(U"9-8-7-6", 3, digits);
  EXPECT_EQ(editor.Text(), U"987");
}

TEST_F(TextEditorTest, TheLimitNeverLeavesHalfALetter) {
  // What fits of a paste at the limit: whole characters only, never a letter without its accent or half a joined
  // emoji.
  const struct {
    std::u32string paste;
    int limit;
    std::u32string kept;
  } cases[] = {
      {U"e\u0301", 5, U"abcd"},
      {U"xe\u0301", 6, U"abcdx"},
      {U"e\u0301", 6, U"abcde\u0301"},
      {U"\U0001F469\u200D\U0001F527 Ana", 6, U"abcd"},
      {U"\U0001F469\u200D\U0001F527 Ana", 8, U"abcd\U0001F469\u200D\U0001F527 "},
      {U"\U0001F1EB\U0001F1F7", 5, U"abcd"},
      {U"Zo\u00EB", 6, U"abcdZo"},
  };
  for (const auto& [paste, limit, kept] : cases) {
    editor.Reset(U"abcd");
    editor.Insert(paste, limit);
    EXPECT_EQ(editor.Text(), kept) << limit;
    EXPECT_EQ(editor.Caret(), editor.Length());
  }
  // Inserted before text that follows, the cut still falls between letters.
  editor.Reset(U"abcd");
  editor.MoveTo(2);
  editor.Insert(U"e\u0301", 5);
  EXPECT_EQ(editor.Text(), U"abcd");
}

TEST_F(TextEditorTest, UndoTakesBackAWordAtATime) {
  for (const char32_t c : std::u32string(U"ab cd")) editor.Insert({&c, 1});
  editor.Undo();
  EXPECT_EQ(editor.Text(), U"ab ");
  editor.Redo();
  EXPECT_EQ(editor.Text(), U"ab cd");
}

}  // namespace
}  // namespace veltora
