/*
 * Checks the text helpers on literal input: cutting and replacing, Unicode decoding and
 * comparison, culture rules, patterns and URLs. The tests stand alone, apart from the culture
 * test, which sets the current culture while a SlotStore of its own is alive. Offsets and lengths
 * in the expected results count UTF-8 bytes, not characters.
 */
#include "engine/text/strings.h"

#include "engine/core/log.h"
#include "engine/core/slots.h"
#include "engine/text/culture.h"
#include "engine/text/pattern.h"
#include "engine/text/unicode.h"
#include "engine/text/url.h"

namespace veltora {
namespace {

using testing::ElementsAre;

TEST(Strings, TrimSplitAndReplace) {
  EXPECT_EQ(Trim("\u00A0 é a\t\n"), "é a");
  EXPECT_EQ(Trim("///", "/"), "");
  EXPECT_TRUE(IsBlank(" \u3000"));
  // Four separators make five pieces, the empty ones at both ends included.
  EXPECT_THAT(Split(",a,,b,", ','), ElementsAre("", "a", "", "b", ""));
  EXPECT_THAT(SplitAtAny(";a, b", ",; ", EmptyPieces::Drop), ElementsAre("a", "b"));
  // A carriage return with its line feed is one line end, and the end after the last line opens no
  // further line.
  EXPECT_THAT(SplitLines("a\r\n\nb\rc\n"), ElementsAre("a", "", "b", "c"));
  EXPECT_EQ(ReplaceAll("aXa", "a", "aa"), "aaXaa");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  // One pass: a value holding a key stays, the first listed key wins where two start at one place.
  EXPECT_EQ(ReplaceKeys("[A]-[B]-[AB]", {{"[A]", "[B]"}, {"[B]", "b"}, {"", "x"}, {"[AB]", "ab"}}), "[B]-b-ab");
  // The order of the list decides, not the length of the key: x matches twice before xx gets a
  // turn.
  EXPECT_EQ(ReplaceKeys("xx", {{"x", "1"}, {"xx", "2"}}), "11");
  EXPECT_EQ(ReplaceKeys("", {{"a", "b"}}), "");
  // Doubled braces give literal ones, the value {1} put in for {0} is not filled again, and {2},
  // which has no value, stays as it is.
  EXPECT_EQ(FillPlaces("{1} {{0}} {0} {2} {", {"{1}", "b"}), "b {0} {1} {2} {");
  EXPECT_TRUE(EqualsIgnoreCase("Été", "éTÉ"));
  EXPECT_FALSE(EqualsIgnoreCase("Été", "ete"));
}

TEST(Unicode, InvalidBytesReadAsReplacementCharacters) {
  // The cut-off sequence E2 82 gives one replacement character, not one for each byte.
  EXPECT_EQ(DecodeUtf8("a\xFF\xE2\x82z\xF0"), U"a\uFFFD\uFFFDz\uFFFD");
  EXPECT_EQ(EncodeUtf8(char32_t{0xD800}), "\uFFFD");
  EXPECT_EQ(DecodeText("\xEF\xBB\xBFé"), "é");
  // The first two bytes mark little-endian UTF-16. The explicit length keeps the zero byte, at
  // which a plain literal would end.
  EXPECT_EQ(DecodeText(std::string("\xFF\xFE\xE9\0", 4)), "é");
}

TEST(Unicode, FindsCharactersLinesAndDirections) {
  // The letter with its accent takes 1 + 2 bytes and the flag 2 × 4, hence 3 and 11.
  EXPECT_THAT(GraphemeBoundaries("e\u0301🇫🇷x"), ElementsAre(0, 3, 11, 12));
  // A line may break after the space at 3, but not at the no-break space; 7 is the end.
  EXPECT_THAT(LineBreakOpportunities("ab c\u00A0d"), ElementsAre(3, 7));
  // Runs come in the order they are seen from left to right. The Hebrew opens the text, so the
  // paragraph runs right to left and the Latin run stands leftmost.
  EXPECT_THAT(BidiRuns("אב ab"), ElementsAre(BidiRun{5, 2, false}, BidiRun{0, 5, true}));
  EXPECT_EQ(DomainToAscii("Bücher.example"), "xn--bcher-kva.example");
  EXPECT_EQ(DomainToAscii("a..b"), std::nullopt);
}

TEST(Unicode, TextsThatDifferOnlyByCaseOrByHowTheirAccentsAreWrittenAreEqualIgnoringCase) {
  const std::pair<std::string, std::string> same[] = {{"Straße", "STRASSE"},         {"\u00C9lodie", "e\u0301lodie"},
                                                      {"Zo\u00EB", "ZOE\u0308"},     {"ǅemal", "ǆEMAL"},
                                                      {"ΣΊΣΥΦΟΣ", "σίσυφος"},        {"Ḟ", "f\u0307"},
                                                      {"ŁUKASIEWICZ", "łukasiewicz"}};
  for (const auto& [a, b] : same) {
    EXPECT_TRUE(EqualsIgnoreCase(a, b)) << a << " " << b;
    // The ending may differ in byte length from the one searched: É is two bytes, e with a
    // separate accent three.
    EXPECT_TRUE(EndsWithIgnoreCase("Herr " + a, b)) << a << " " << b;
  }
  EXPECT_FALSE(EqualsIgnoreCase("Straße", "Strase"));
  EXPECT_FALSE(EqualsIgnoreCase("e", "\u00E9"));
  EXPECT_EQ(FoldCase("Caf\xE9"), "caf\uFFFD");
}

TEST(Culture, SortsAndChangesCaseAsItsReadersDo) {
  SlotStore slots;
  SetCurrentCulture("FR-fr");
  EXPECT_EQ(CurrentCulture().Name(), "fr-FR");
  std::vector<std::string> names{"Zèbre", "f", "C", "école", "b"};
  std::ranges::sort(names, CultureLess());
  // By bytes the order would be C, Zèbre, b, f, école.
  EXPECT_THAT(names, ElementsAre("b", "C", "école", "f", "Zèbre"));
  EXPECT_THAT(Culture::Named("tr"),
              testing::Optional(testing::ResultOf([](const Culture& turkish) { return turkish.ToUpper("i"); }, "İ")));
  EXPECT_FALSE(Culture::Named("qq-ZZ"));
  EXPECT_FALSE(Culture::Named("not a name"));
}

TEST(Pattern, FindsAndReplaces) {
  const Pattern pattern(R"((?<word>\w+)_(\d+)(x)?)");
  // The invalid byte does not stop the search, and the optional group that took no part reads as
  // empty.
  EXPECT_THAT(pattern.Find("\xFF été_12"),
              testing::Optional(testing::Field(&PatternMatch::groups, ElementsAre("été_12", "été", "12", ""))));
  // $$ writes one dollar sign, and $9, which names no group, stays as written, so the two together
  // leave $$9.
  EXPECT_EQ(pattern.Replace("a_1 b_2", "$2${word}$$$9[$&]"), "1a$$9[a_1] 2b$$9[b_2]");
  // Empty matches count too: before é, after the x that was itself replaced, and at the end.
  // Stepping past one has to skip a whole character, or é would be cut in two.
  EXPECT_EQ(Pattern("x*").Replace("éxb", "-"), "-é--b-");
  EXPECT_TRUE(Pattern("").IsMatch({}));
  EXPECT_TRUE(Pattern("^É$", PatternCase::Ignore).IsMatch("é"));
}

TEST(Pattern, AWordCharacterTakesTheMarksOfItsLetter) {
  // Written apart and joined to the letter before: an accent typed after its letter, the vowel signs and the virama
  // of Devanagari, Arabic vowels, a Thai vowel above.
  for (const std::string name : {"Ze\u0301bre", "\u0915\u093F\u0930\u0923", "\u0928\u092E\u0938\u094D\u0924\u0947",
                                 "\u0645\u064F\u062D\u064E\u0645\u0651\u064E\u062F", "\u0E01\u0E34\u0E19"}) {
    EXPECT_TRUE(Pattern(R"(^\w+$)").IsMatch(name)) << name;
    EXPECT_TRUE(Pattern(R"(^[\w.]+$)").IsMatch(name)) << name;
    EXPECT_FALSE(Pattern(R"(\W)").IsMatch(name)) << name;
  }
  // Only where the pattern means a word character.
  EXPECT_FALSE(Pattern(R"(^[a-z]+$)").IsMatch("e\u0301"));
  // Here the pattern is an escaped backslash followed by a plain w, so it must not be read as a
  // word character.
  EXPECT_FALSE(Pattern(R"(^\\w$)").IsMatch("w\u0301"));
  EXPECT_TRUE(Pattern(R"(^\\w$)").IsMatch("\\w"));
  EXPECT_TRUE(Pattern(R"(^\Q\w\E$)").IsMatch("\\w"));
  // The bracket that closes [:alpha:] does not end the set, nor does one that stands first in it,
  // as in the next pattern.
  EXPECT_TRUE(Pattern(R"(^[[:alpha:]\w]+$)").IsMatch("e\u0301"));
  EXPECT_TRUE(Pattern(R"(^[]\w]+$)").IsMatch("]e\u0301"));
  EXPECT_TRUE(Pattern(R"(^\W+$)").IsMatch(" -\u00A0"));
}

TEST(Pattern, ReportsBadSyntaxAndRunawayBacktracking) {
  EXPECT_THROW(Pattern("("), Error);
  // Sixty letters can be shared out among the nested repeats in 2^59 ways, so the search has to
  // give up with an error.
  EXPECT_THROW(Pattern("^(a+)+$").IsMatch(std::string(60, 'a') + "!"), Error);
}

TEST(Url, EscapesAndSplits) {
  EXPECT_EQ(EscapeUrlComponent("a b&é~%20"), "a%20b%26%C3%A9~%2520");
  // Unlike EscapeUrlComponent, this keeps the separators and an escape already there, and escapes
  // only the percent sign that starts none.
  EXPECT_EQ(EscapeUrl("http://h/a b%20é?x=100%#f"), "http://h/a%20b%20%C3%A9?x=100%25#f");
  // A plus stays a plus, and a percent sign without two hex digits after it stays too.
  EXPECT_EQ(UnescapeUrl("%C3%a9+%2%zz%"), "é+%2%zz%");
  EXPECT_THAT(SplitUrl("HTTP://me:pw@[::1]:81/a/b?q=/?#f?"),
              testing::Optional(testing::FieldsAre("http", "me:pw", "[::1]", 81, "/a/b", "q=/?", "f?")));
  EXPECT_THAT(SplitUrl("mailto:a@example.org"), testing::Optional(testing::Field(&UrlPieces::path, "a@example.org")));
  // In the second the colon comes after a slash, so it ends no scheme; the last port is above
  // 65535.
  for (const char* bad : {"", "a/b:c", "http://h:x/", "http://h:70000"}) EXPECT_FALSE(SplitUrl(bad)) << bad;
}

}  // namespace
}  // namespace veltora
