#include "engine/ui/text/text_layout.h"

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "engine/core/slots.h"
#include "engine/text/installed_fonts.h"
#include "support/captured_log.h"
#include "support/web_font.h"

namespace veltora {
namespace {

using testing::ElementsAreArray;

/// Every character of this font is 1233/2048 of an em wide, and its lines are 2384/2048 high.
constexpr float kCell = 1233.0f / 2048 * 10;
constexpr float kLine = 2384.0f / 2048 * 10;

class TextLayoutTest : public testing::Test {
 protected:
  ShapedText Shape(std::string_view text, const char* font = "DejaVuSansMono") {
    return ShapeText(ParseMarkup(text, true), {.name = font, .styles = {InstalledTypeface(font)}});
  }
  std::vector<std::string> Lines(const std::string& text, const TextLayout& layout) {
    std::vector<std::string> lines;
    lines.reserve(layout.lines.size());
    for (const auto& line : layout.lines) lines.push_back(text.substr(line.begin, line.end - line.begin));
    return lines;
  }

  SlotStore slots;
};

TEST_F(TextLayoutTest, BreaksLinesBetweenWordsAndOnlyThenInsideThem) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
      {"", {""}},
      {"one two three", {"one two ", "three"}},
      {"abcdefg   h", {"abcdefg   ", "h"}},
      {"well-known", {"well-", "known"}},
      {"a abcdefghij", {"a ", "abcdefg", "hij"}},
      {"a\n\nb\n", {"a\n", "\n", "b\n", ""}},
  };
  for (const auto& [text, lines] : cases) {
    EXPECT_THAT(Lines(text, LayOutText(Shape(text), {.size = 10}, {0, 0, 7 * kCell, 100})), ElementsAreArray(lines));
  }
  const Vec2 size = MeasureText(Shape("one two three"), {.size = 10}, 7 * kCell);
  EXPECT_NEAR(size.x, 7 * kCell, 0.01);
  EXPECT_NEAR(size.y, 2 * kLine, 0.01);
}

TEST_F(TextLayoutTest, AlignsInTheBoxWithoutCountingClosingSpaces) {
  const Rect line =
      LayOutText(Shape("ab  "), {.size = 10, .alignment = Alignment::LowerRight}, {10, 20, 100, 50}).lines[0].box;
  EXPECT_NEAR(line.x, 110 - 2 * kCell, 0.01);
  EXPECT_NEAR(line.y, 20, 0.01);
}

TEST_F(TextLayoutTest, EndsTheLastLineThatFitsWithAnEllipsis) {
  const std::string text = "one two three four five";
  const ShapedText shaped = Shape(text);
  TextLayout layout =
      LayOutText(shaped, {.size = 10, .overflow = TextOverflow::Ellipsis}, {0, 0, 7 * kCell, 2.5f * kLine});
  EXPECT_THAT(Lines(text, layout), ElementsAreArray({"one two ", "three"}));
  EXPECT_EQ(layout.glyphs.back().id, shaped.ellipsis.id);

  layout = LayOutText(shaped, {.size = 10, .wrap = false, .overflow = TextOverflow::Ellipsis}, {0, 0, 7 * kCell, 1});
  EXPECT_THAT(Lines(text, layout), ElementsAreArray({"one tw"}));
  EXPECT_TRUE(layout.truncated);
}

TEST_F(TextLayoutTest, BestFitKeepsWordsWhole) {
  EXPECT_NEAR(BestFitSize(Shape("abcde fg"), {.size = 40}, {5 * kCell, 1000}, 4), 10, 0.3);
  EXPECT_EQ(BestFitSize(Shape("a"), {.size = 40}, {1000, 1000}, 4), 40);
  EXPECT_EQ(BestFitSize(Shape("abc"), {.size = 40}, {1, 1}, 4), 4);
}

TEST_F(TextLayoutTest, ALineTooLongAtTheSmallestSizeBreaksBetweenWordsWhereThePlaceIsTallEnough) {
  struct Case {
    const char* text;
    float height;  ///< In lines at size 10.
    float size;
    bool wraps;
  };
  for (const Case& c : {Case{"abc", 2.5f, 5.0f / 3 * 10, false}, Case{"abcde fg", 2.5f, 10, true},
                        Case{"abcde fg", 1.5f, 10, false}, Case{"abcdefgh", 2.5f, 10, false}}) {
    const TextFormat format = FitText(Shape(c.text), {.size = 20, .wrap = false}, {5 * kCell, c.height * kLine}, 10);
    EXPECT_NEAR(format.size, c.size, 0.3) << c.text << " in " << c.height;
    EXPECT_EQ(format.wrap, c.wraps) << c.text << " in " << c.height;
  }
  // A text that wraps anyway only shrinks.
  const TextFormat wraps = FitText(Shape("abc de fg"), {.size = 20}, {3 * kCell, 10 * kLine}, 4);
  EXPECT_TRUE(wraps.wrap);
  EXPECT_NEAR(wraps.size, 10, 0.3);
}

TEST_F(TextLayoutTest, RunsHebrewFromRightToLeftInAFallbackFont) {
  const ShapedText shaped = Shape("ab אבג", "Roboto-Regular");
  const TextLayout layout = LayOutText(shaped, {}, {0, 0, 500, 50});
  EXPECT_LT(layout.characters[0].left, layout.characters[1].left);
  EXPECT_LT(layout.characters[1].left, layout.characters[5].left);
  EXPECT_LT(layout.characters[5].left, layout.characters[3].left);
  EXPECT_NE(shaped.characters[3].face, shaped.characters[0].face);
  for (const auto& glyph : layout.glyphs) EXPECT_NE(glyph.id, 0u);
}

TEST_F(TextLayoutTest, TakesEachScriptFromAnInstalledFaceThatHasItAndTellsOnceOfACharacterNoneHas) {
  const CapturedLog log;
  // Chinese and Devanagari are in none of the program's own fonts: the machine's fonts have them.
  const ShapedText shaped = Shape("Zo\u00E9 \u5F20\u4F1F \u0936\u0930\u094D\u092E\u093E", "Roboto-Regular");
  for (const auto& glyph : shaped.glyphs) EXPECT_NE(glyph.id, 0u);
  EXPECT_NE(shaped.characters[4].face, shaped.characters[0].face);
  EXPECT_NE(shaped.characters[7].face, shaped.characters[4].face);
  EXPECT_EQ(log.Text(), "");
  // A character that no installed face has is a box, told once for the font and its block of characters.
  for (const char* text : {"a\U0010FFFD", "\U0010FFFC b \U0010FFFD"}) {
    const ShapedText missing = Shape(text, "Roboto-Regular");
    EXPECT_EQ(missing.glyphs.back().id, 0u);
  }
  EXPECT_EQ(log.Count("No installed font has U+10FFFD (Supplementary Private Use Area B)"), 1) << log.Text();
  EXPECT_EQ(log.Count("No installed font has"), 1) << log.Text();
  Shape("\U0010FFFD", "DejaVuSans");
  EXPECT_EQ(log.Count("No installed font has"), 2) << log.Text();
}

TEST_F(TextLayoutTest, DrawsEmojiFromAColourFaceAndEachSequenceAsOneGlyph) {
  const CapturedLog log;
  // A skin tone, a family joined by zero-width joiners, a flag of two regional indicators, a keycap, a heart that a
  // variation selector asks in colour; and marks that the program's fonts have in outline, which stay there.
  const std::vector<std::pair<std::string, bool>> cases{
      {"\U0001F525", true},
      {"\U0001F44D\U0001F3FD", true},
      {"\U0001F468\u200D\U0001F469\u200D\U0001F467", true},
      {"\U0001F1EB\U0001F1F7", true},
      {"1\uFE0F\u20E3", true},
      {"\u2764\uFE0F", true},
      {"\u2714", false},
      {"\u2605", false},
      {"\u2665", false},
  };
  for (const auto& [emoji, coloured] : cases) {
    const ShapedText shaped = Shape("a" + emoji, "Roboto-Regular");
    ASSERT_NE(shaped.characters.at(1).face, nullptr) << emoji;
    EXPECT_EQ(shaped.characters[1].face->IsColoured(), coloured) << emoji;
    ASSERT_EQ(shaped.glyphs.size(), 2u) << emoji;
    EXPECT_NE(shaped.glyphs[1].id, 0u) << emoji;
    EXPECT_EQ(shaped.characters[1].glyphCount, 1) << emoji;
  }
  EXPECT_EQ(log.Text(), "");
}

TEST_F(TextLayoutTest, AFontFileCutShortIsNotReadSinceItsOutlinesWouldNotLoad) {
  // A font whose outlines come after the tables that the font library reads first, and a collection of fonts.
  for (const char* name : {"NotoSansDevanagari-Regular", "wqy-microhei"}) {
    std::ostringstream file;
    file << std::ifstream(InstalledFontFile(name).value(), std::ios::binary).rdbuf();
    const std::string bytes = std::move(file).str();
    EXPECT_NE(Typeface::FromBytes(bytes), nullptr) << name;
    for (const std::size_t cut : {std::size_t{14}, std::size_t{30000}, bytes.size() / 2}) {
      EXPECT_EQ(Typeface::FromBytes(bytes.substr(0, cut)), nullptr) << name << " cut at " << cut;
    }
  }
}

// The font library reads a web font or a Type 1 font, but text is shaped from TrueType or OpenType tables alone: such
// a font would find none of its characters and leave all of them to fallback faces without a word.
TEST_F(TextLayoutTest, AFontInAnotherFormatIsRefusedInWordsThatSayWhatToBring) {
  std::ostringstream file;
  file << std::ifstream(InstalledFontFile("Roboto-Regular").value(), std::ios::binary).rdbuf();
  const std::string font = std::move(file).str();
  const std::pair<std::string, std::string_view> cases[] = {
      {AsWebFont(font), "web font"},
      {std::string("\x80\x01\x10\0\0\0%!PS-AdobeFont-1.0: Sample", 32), "Type 1"},
      {"%!PS-AdobeFont-1.0: Sample 001.000\n", "Type 1"},
      {"GIF89a", "not a TrueType or OpenType font"},
  };
  for (const auto& [bytes, words] : cases) {
    EXPECT_EQ(Typeface::FromBytes(bytes), nullptr) << words;
    EXPECT_THAT(Typeface::Refusal(bytes), testing::AllOf(testing::HasSubstr(words), testing::HasSubstr(".otf")));
  }
  EXPECT_THAT(Typeface::Refusal(font.substr(0, 30000)), testing::HasSubstr("cut short"));
}

TEST_F(TextLayoutTest, JoinsArabicLetters) {
  EXPECT_NE(Shape("ببب", "Roboto-Regular").glyphs.at(1).id, Shape("ب", "Roboto-Regular").glyphs.at(0).id);
}

TEST_F(TextLayoutTest, PlacesCaretsBetweenGraphemesAndInsideLigatures) {
  const TextLayout mono = LayOutText(Shape("ab\ne\u0301x"), {.size = 10}, {0, 0, 100, 100});
  EXPECT_NEAR(mono.CaretAt(2).x, 2 * kCell, 0.01);
  EXPECT_NEAR(mono.CaretAt(3).y, 100 - 2 * kLine, 0.01);
  EXPECT_EQ(mono.CaretNear({99, 99}), 2);
  EXPECT_EQ(mono.CaretNear({kCell, 0}), 5);
  EXPECT_EQ(mono.CaretNear({99, 0}), 6);
  EXPECT_EQ(mono.BoxesOf(6, 1).size(), 2u);

  const TextLayout ligature = LayOutText(Shape("fi", "Roboto-Regular"), {}, {0, 0, 100, 100});
  ASSERT_EQ(ligature.glyphs.size(), 1u);
  EXPECT_NEAR(ligature.CaretAt(1).x, ligature.CaretAt(2).x / 2, 0.01);
}

TEST(MarkupTest, KeepsWhatIsNotATagAndReplacesBadBytes) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"<b>a<i>b</b>c</i></i>", "abc"},
      {"1 < 2 <b> 3 > 2", "1 < 2  3 > 2"},
      {"<size=big>a<unknown><color=nope><b", "<size=big>a<unknown><color=nope><b"},
      {"a<br>b<noparse><b></noparse>", "a\nb<b>"},
      {"a\xff\xc3", "a\uFFFD\uFFFD"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(StripMarkup(text), shown);
}

TEST(MarkupTest, StylesNestAndCross) {
  const StyledText text = ParseMarkup(
      "<b>a<color=#F00><size=+4>b</b><size=50%><link=\"x y\">c</link></size></color>d<size=9>e</size><size=0.8e>f",
      true);
  const auto style = [&](int index) { return text.styles.at(text.styleOf.at(index)); };
  const auto sizeAt20 = [&](int index) { return 20 * style(index).sizeFactor + style(index).sizeOffset; };
  EXPECT_EQ(style(1).font, FontStyle::Bold);
  EXPECT_EQ(style(2).font, FontStyle::Normal);
  EXPECT_EQ(style(2).color, Color(1, 0, 0));
  EXPECT_FALSE(style(3).color);
  EXPECT_EQ(text.links.at(style(2).link), "x y");
  EXPECT_THAT((std::array{sizeAt20(0), sizeAt20(1), sizeAt20(2), sizeAt20(3), sizeAt20(4), sizeAt20(5)}),
              testing::ElementsAre(20, 24, 10, 24, 9, 16));
}

}  // namespace
}  // namespace veltora
