#include "engine/core/log.h"
#include "engine/formats/base64.h"
#include "engine/formats/csv.h"
#include "engine/formats/deflate.h"
#include "engine/formats/xml.h"

namespace veltora {
namespace {

TEST(Xml, KnowsAbsentFromEmptyAndSurvivesWriting) {
  const XmlElement root = ParseXml(R"(<A e="" n=" 7" q="&quot;&#10;é"><T>a &lt; <![CDATA[<b>]]></T><T> </T></A>)", "A");
  EXPECT_EQ(root.Attribute("e"), "");
  EXPECT_EQ(root.Attribute("missing"), std::nullopt);
  EXPECT_EQ(root.IntAttribute("n"), 7);
  EXPECT_THROW(root.IntAttribute("e"), Error);
  EXPECT_EQ(root.ChildText("T"), "a < <b>");
  EXPECT_EQ(root.Children("T").at(1)->text, " ");
  EXPECT_EQ(ParseXml(WriteXml(root)), root);
}

TEST(Xml, ReadsBackWhatItWroteWhateverTheAttributesAndTextsHold) {
  // Whitespace in an attribute is written as references, which alone keep it from being read as plain spaces; so is a
  // carriage return in a text, which would be read as a line end.
  const std::vector<std::string> values{"a\nb",
                                        "\ttabbed\t",
                                        "cr\r\nlf",
                                        " spaced  out ",
                                        "\"q\" 'a' & <t>",
                                        "\x01\x1F",
                                        "caf&eacute;&nbsp;",
                                        "&#10;&amp;",
                                        "&",
                                        "\u00E9\U0001F600"};
  for (const XmlLayout layout : {XmlLayout::Indented, XmlLayout::AttributePerLine, XmlLayout::Compact}) {
    XmlElement root{"List"};
    for (const std::string& value : values) root.AddChild("Item", value).attributes.emplace_back("v", value);
    const XmlElement read = ParseXml(WriteXml(root, layout), "List");
    ASSERT_EQ(read.children.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      EXPECT_EQ(read.children[i].Attribute("v"), values[i]) << i;
      EXPECT_EQ(read.children[i].text, values[i]) << i;
    }
    EXPECT_EQ(WriteXml(read, layout), WriteXml(root, layout));
  }
}

TEST(Xml, RefusesBadDocuments) {
  std::string deep;
  for (int i = 0; i < 300; ++i) deep = "<A>" + std::move(deep) + "</A>";
  for (const std::string& text : std::vector<std::string>{"", "<A>", "<B/>", "<A/><A/>", deep}) {
    EXPECT_THROW(ParseXml(text, "A"), Error) << text;
  }
}

TEST(Xml, ReadsDocumentsAsOtherWritersWriteThem) {
  // A serializer's own manners: a byte-order mark, line ends of two characters, schema namespaces, a nil element,
  // references to characters, comments and instructions between elements.
  const std::string written =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!-- made elsewhere -->\r\n<A "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" n=\" 3 \">\r\n  <?tool keep?>\r\n"
      "  <T>it&#x2019;s&#xD;\r\nnext<![CDATA[ &amp; ]]></T>\r\n  <N xsi:nil=\"true\" />\r\n  <E></E>\r\n</A>\r\n";
  const XmlElement root = ParseXml(written, "A");
  EXPECT_EQ(root.IntAttribute("n"), 3);
  EXPECT_EQ(root.ChildText("T"), "it\u2019s\r\nnext &amp; ");
  EXPECT_EQ(root.ChildText("N"), "");
  EXPECT_EQ(root.ChildText("E"), "");

  std::string wide = "\xFF\xFE";
  for (const char c : std::string_view(R"(<?xml version="1.0" encoding="utf-16"?><A><T>wide</T></A>)")) {
    wide += {c, '\0'};
  }
  EXPECT_EQ(ParseXml(wide, "A").ChildText("T"), "wide");
  EXPECT_EQ(ParseXml("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><A>caf\xE9</A>").text, "caf\u00E9");
}

TEST(Xml, ReadsTheEncodingThatTheDeclarationNames) {
  const std::vector<std::pair<std::string, std::string>> read{
      // Windows' own Latin, with its quotation marks and euro sign where Latin-1 has controls.
      {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><A v=\"\x80\">\x93"
       "caf\xE9\x94</A>",
       "\u201Ccaf\u00E9\u201D"},
      {"\r\n<?xml version='1.0' encoding='CP1252' standalone='yes'?>\r\n<A>\x8A\x9F</A>", "\u0160\u0178"},
      // Latin-1 after blank lines, where the parser no longer looks for the declaration.
      {"\n<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<A>caf\xE9</A>", "caf\u00E9"},
      // One saved again as UTF-8 by an editor that kept the declaration.
      {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><A>caf\xC3\xA9</A>", "caf\u00E9"},
      // A document in plain ASCII reads the same whatever it names.
      {"<?xml version=\"1.0\" encoding=\"iso-8859-2\"?><A>plain</A>", "plain"},
  };
  for (const auto& [text, expected] : read) EXPECT_EQ(ParseXml(text, "A").text, expected) << text;
  EXPECT_EQ(ParseXml("<?xml version=\"1.0\" encoding=\"windows-1252\"?><A v=\"\x80\"/>").Attribute("v"), "\u20AC");
  try {
    ParseXml("<?xml version=\"1.0\" encoding=\"koi8-r\"?><A>\xC4\xC1</A>", "A");
    ADD_FAILURE() << "A document in an encoding that is not read was taken";
  } catch (const Error& error) {
    EXPECT_THAT(error.what(), testing::HasSubstr("koi8-r"));
  }
  // The word outside the declaration's own pseudo-attribute names nothing: in another instruction, or after a
  // declaration left open, which is malformed and said to be.
  EXPECT_NO_THROW(ParseXml("<?xml-stylesheet href=\"encoding.xsl\" type=\"text/xsl\"?><A>caf\xE9</A>", "A"));
  try {
    ParseXml("<?xml version=\"1.0\" <A encoding=\"koi8-r\">\xC4\xC1</A>", "A");
    ADD_FAILURE() << "A declaration without its end was taken";
  } catch (const Error& error) {
    EXPECT_THAT(error.what(), testing::HasSubstr("malformed"));
  }
}

TEST(Xml, ExpandsItsOwnEntitiesAndNoOthers) {
  const XmlElement root = ParseXml(
      R"(<!DOCTYPE A [<!-- <!ENTITY c "no"> --><!ENTITY b "Bren&#109;ar"><!ENTITY t "&b; &amp; co"><!ENTITY b "x">)"
      R"(<!ENTITY % p SYSTEM "http://127.0.0.1:9/p.dtd">]><A v="&t;">&t;&lt;</A>)");
  EXPECT_EQ(root.text, "Brenmar & co<");
  EXPECT_EQ(root.Attribute("v"), "Brenmar & co");
  // A control character is written as a reference by this program's own files.
  EXPECT_EQ(ParseXml("<A>&#1;&#x1F600;&</A>").text, "\x01\U0001F600&");
  // A reference that nothing declares is kept as written, and so read as it always was.
  EXPECT_EQ(ParseXml("<A v=\"&eacute;\">caf&eacute;&nbsp;</A>").text, "caf&eacute;&nbsp;");
  EXPECT_EQ(ParseXml("<A v=\"&eacute;\"/>").Attribute("v"), "&eacute;");

  const auto repeated = [](std::string_view text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
  };
  std::string growing = "<!ENTITY e0 \"lol\">";
  for (int i = 1; i < 10; ++i) {
    growing += fmt::format("<!ENTITY e{} \"{}\">", i, repeated(fmt::format("&e{};", i - 1), 10));
  }
  // Within the number of references, but each used in the next, as deep as the reader's calls could go.
  std::string chain;
  for (int i = 0; i < 9990; ++i) chain += fmt::format("<!ENTITY c{} \"&c{};\">", i, i + 1);
  const std::vector<std::pair<std::string, std::string>> refused{
      {R"(<!DOCTYPE A [<!ENTITY x SYSTEM "file:///etc/passwd">]><A>&x;</A>)", "outside"},
      {R"(<!DOCTYPE A [<!ENTITY x PUBLIC "-//x" "http://127.0.0.1:9/x">]><A v="&x;"/>)", "outside"},
      {R"(<!DOCTYPE A [<!ENTITY a "1&b;"><!ENTITY b "2&a;">]><A>&a;</A>)", "itself"},
      {"<!DOCTYPE A [" + growing + "]><A>&e9;</A>", "times"},
      {"<!DOCTYPE A [<!ENTITY big \"" + std::string(1000, 'x') + "\">]><A>" + repeated("&big;", 2000) + "</A>",
       "bytes"},
      {"<!DOCTYPE A [" + chain + "<!ENTITY c9990 \"end\">]><A>&c0;</A>", "deep"},
      {"<A>&#0;</A>", "no character"},
      {R"(<!DOCTYPE A [<!ENTITY m "<B/>">]><A>&m;</A>)", "markup"},
  };
  for (const auto& [text, reason] : refused) {
    try {
      ParseXml(text, "A");
      ADD_FAILURE() << text.substr(0, 80);
    } catch (const Error& error) {
      EXPECT_THAT(error.what(), testing::HasSubstr(reason)) << text.substr(0, 80);
    }
  }
}

TEST(Csv, ReadsAndWritesQuotedCells) {
  EXPECT_EQ(ParseCsv("\xEF\xBB\xBF,b c ,\"x,\"\"y\"\"\nz\"\r\n\nlast,"),
            (std::vector<CsvRow>{{"", "b c ", "x,\"y\"\nz"}, {"last", ""}}));
  EXPECT_EQ(WriteCsvRow({"", "a\"b"}, ";"), "\"\";\"a\"\"b\"\n");
}

TEST(Base64, FollowsTheStandardAndRefusesTheRest) {
  for (const auto& [bytes, text] : {std::pair{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foobar", "Zm9vYmFy"}}) {
    EXPECT_EQ(ToBase64(bytes), text);
    EXPECT_EQ(FromBase64(std::string(text) + "\n"), bytes);
  }
  for (const char* text : {"Zg", "=", "Z===", "Zg==Zg==", "Zm9*", "Zm9v----"}) EXPECT_THROW(FromBase64(text), Error);
}

TEST(Deflate, IsRawAndBounded) {
  EXPECT_EQ(Inflate(FromBase64("y0jNyckHAA==")), "hello");
  const std::string large(300000, 'x');
  const std::string packed = Deflate(large);
  EXPECT_TRUE(Inflate(packed) == large);
  EXPECT_THROW(Inflate(packed, 1000), Error);
  EXPECT_THROW(Inflate(packed.substr(0, packed.size() / 2)), Error);
}

}  // namespace
}  // namespace veltora
