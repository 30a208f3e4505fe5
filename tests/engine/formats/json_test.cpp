/*
 * Pins down what callers may rely on when a Json is parsed, looked into, edited and written back.
 * The tests parse short texts, or build an object with Set and Remove, and compare the values, the
 * written text, the positions or the JsonError with what is expected. Looking up is lenient: a
 * missing member or a text that is no number reads as empty or zero. Parsing is strict and throws
 * with a line and column, both counted from 1, and takes comments and trailing commas only when
 * the options allow them.
 */
#include "engine/formats/json.h"

namespace veltora {
namespace {

TEST(Json, KeepsMemberOrderAndExactIntegers) {
  // 9007199254740993 is 2^53 + 1, which a double would round to ...992, and the two in the list
  // are the ends of the signed and unsigned 64-bit ranges. "z" stands before "a" so that sorting
  // the members would show.
  const std::string text = R"({"z":9007199254740993,"a":[-9223372036854775808,18446744073709551615,0.5],"é":"\n"})";
  const Json json = Json::Parse(text);
  EXPECT_EQ(json["z"].AsInt64(), 9007199254740993);
  EXPECT_EQ(json.Write(), text);
  // Widened to a double, 0.1f would print as 0.10000000149011612; the writer has to give the
  // shortest text that suits a float.
  EXPECT_EQ(Json::Object({{"f", 0.1f}}).Write(1), "{\n \"f\": 0.1\n}");
}

TEST(Json, ReadsWhatIsMissingAsEmptyAndConvertsTextAndNumbers) {
  const Json json =
      Json::Parse(R"({"id":" 9007199254740993","n":2.5,"big":1e30,"word":"12x","yes":"True","huge":[1e300,-1e300]})");
  EXPECT_EQ(json["no"][3]["such"].AsString(), "");
  EXPECT_EQ(json["id"].AsInt64(), 9007199254740993);
  EXPECT_EQ(json["n"].AsString(), "2.5");
  // A number beyond the target type stops at its limit: 1e30 becomes INT_MAX, and ±1e300, which a
  // double still holds, becomes ±FLT_MAX.
  EXPECT_EQ(json["big"].AsInt(), INT_MAX);
  EXPECT_EQ(json["huge"][0].AsFloat(), FLT_MAX);
  EXPECT_EQ(json["huge"][1].AsFloat(), -FLT_MAX);
  // The whole text must be a number: "12x" gives 0, not the 12 it begins with.
  EXPECT_EQ(json["word"].AsInt(), 0);
  EXPECT_TRUE(json["yes"].AsBool());
}

TEST(Json, ValuesRememberWhereTheyStood) {
  const Json json = Json::Parse("\xEF\xBB\xBF{ // \"note\"\n \"é\\\"\": [1,/* ] */true],\n\"b\":{}}", {true});
  // The byte order mark takes no column, so the brace after it is at column 1.
  EXPECT_EQ(json.Position(), (TextPosition{1, 1}));
  EXPECT_EQ(json.Members()[0].position, (TextPosition{2, 2}));
  // Columns count characters, not bytes: é is two bytes but one column, which puts "true" at 19
  // and not 20.
  EXPECT_EQ(json["é\""][1].Position(), (TextPosition{2, 19}));
  EXPECT_EQ(json["b"].Position(), (TextPosition{3, 5}));
  // A NUL ends a line's comment, as a line's end does.
  const Json afterNul = Json::Parse(std::string_view("// a\0 [1]", 9), {true});
  EXPECT_EQ(afterNul.Position(), (TextPosition{1, 7}));
  EXPECT_EQ(afterNul[0].AsInt(), 1);
}

TEST(Json, ErrorsNameThePlace) {
  // The last case opens 9999 lists and fails at the 257th bracket, so 256 levels may be nested and
  // deep input ends in an error.
  const std::pair<std::string, TextPosition> cases[] = {{"", {1, 1}},
                                                        {"{\n  \"a\": ?}", {2, 8}},
                                                        {"[1] 2", {1, 5}},
                                                        {"// no\n1", {1, 1}},
                                                        {std::string(9999, '['), {1, 257}}};
  for (const auto& [text, position] : cases) {
    EXPECT_THAT([&] { Json::Parse(text); }, testing::Throws<JsonError>(testing::Field(&JsonError::position, position)))
        << text.substr(0, 20);
  }
}

TEST(Json, TextSavedAsUtf16IsRefusedSayingSo) {
  // Puts a zero byte before or after each character, so "{" becomes 00 7B or 7B 00. This is right
  // for ASCII text only.
  const auto utf16 = [](std::string_view text, bool bigEnd, bool marked) {
    std::string wide = marked ? (bigEnd ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (const char c : text) wide += bigEnd ? std::string{'\0', c} : std::string{c, '\0'};
    return wide;
  };
  for (const bool bigEnd : {false, true}) {
    for (const bool marked : {false, true}) {
      // Lenient options must not change the reason given, whatever the parser could otherwise make
      // of the zero bytes.
      for (const JsonOptions options :
           {JsonOptions{}, JsonOptions{.allowComments = true, .allowTrailingCommas = true}}) {
        EXPECT_THAT(
            [&] { Json::Parse(utf16(R"({"a": 1})", bigEnd, marked), options); },
            testing::Throws<JsonError>(testing::Field(&JsonError::reason, "saved as UTF-16; JSON files must be UTF-8")))
            << bigEnd << marked;
      }
    }
  }
  EXPECT_EQ(Json::Parse("\xEF\xBB\xBF[\"\xC3\xA9\"]")[0].Text(), "\xC3\xA9") << "UTF-8 marked as such is read";
}

TEST(Json, TrailingCommasArePassedOverOnlyWhenAllowed) {
  const JsonOptions lenient{.allowComments = true, .allowTrailingCommas = true};
  // Commas inside texts and comments are no trailing ones, and every value keeps its place.
  const Json json = Json::Parse("{\"a\": [1, 2,],\n \"b\": \",}\", // ,}\n \"c\": {\"d\": 3 , /* , */ },\n}", lenient);
  EXPECT_EQ(json.Write(), R"({"a":[1,2],"b":",}","c":{"d":3}})");
  EXPECT_EQ(json["c"].Position(), (TextPosition{3, 7}));
  // An escaped quote or backslash does not end a text, and lists within lists lose theirs too.
  EXPECT_EQ(Json::Parse(R"([["a\",]", "b\\", [1, [2,],],],])", lenient).Write(), R"([["a\",]","b\\",[1,[2]]]])");
  // A line comment ends at a null character as at the end of a line.
  for (const std::string& text :
       {std::string("[1,]"), std::string("{\"a\":1,}"), std::string("[1, // ,\n]"), std::string("[1, // ,\0]", 10)}) {
    // Allowing comments alone does not allow trailing commas; the two options are independent.
    EXPECT_THROW(Json::Parse(text, {.allowComments = true}), JsonError) << text;
    EXPECT_NO_THROW(Json::Parse(text, lenient)) << text;
  }
  // A comma with nothing before it is still a fault, and so is a second one.
  for (const char* text : {"[,]", "[1,,]", "{,}"}) EXPECT_THROW(Json::Parse(text, lenient), JsonError) << text;
}

TEST(Json, BigObjectsFindTheirMembersAfterEdits) {
  Json json;
  for (int i = 0; i < 40; ++i) json.Set(std::to_string(i), i);
  for (int i = 0; i < 30; ++i) json.Remove(std::to_string(i));
  json.Set("35", "changed");
  json.Set("new", 1);
  EXPECT_FALSE(json.Has("7"));
  // Removing "0" to "29" moves "39" from place 39 to place 9, so a lookup that relied on old
  // places would miss it.
  EXPECT_EQ(json["39"].AsInt(), 39);
  EXPECT_EQ(json["new"].AsInt(), 1);
  // "30" now stands first, which puts "35" at index 5: setting an existing name replaces its value
  // where it stands.
  EXPECT_EQ(json.Members()[5].value.Text(), "changed");
}

TEST(Json, ANameGivenTwiceKeepsItsFirstPlaceAndItsLastValue) {
  // The same repetition in an object of 21 different names, so that small and big objects are held
  // to one rule.
  std::string big = R"({"twice":1)";
  for (int i = 0; i < 20; ++i) big += fmt::format(R"(,"{}":{})", i, i);
  big += R"(,"twice":[2]})";
  for (const std::string& text : {std::string(R"({"twice":1,"other":{"a":1,"a":2},"twice":[2]})"), big}) {
    const Json json = Json::Parse(text);
    EXPECT_EQ(json.Members()[0].name, "twice");
    EXPECT_EQ(json.Members()[0].value, Json::Array({2}));
    // Both texts are one line of ASCII ending in "[2]}", whose bracket is at column size - 3: the
    // position kept is that of the last value, not of the first.
    EXPECT_EQ(json.Members()[0].value.Position().column, text.size() - 3);
    EXPECT_EQ(std::ranges::count(json.Members(), "twice", &JsonMember::name), 1);
    const Json copy = json;
    EXPECT_EQ(copy, json);
    EXPECT_EQ(copy["twice"][0].AsInt(), 2);
  }
  EXPECT_EQ(Json::Parse(R"({"other":{"a":1,"a":2}})")["other"].Write(), R"({"a":2})");
}

}  // namespace
}  // namespace veltora
