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

TEST(Xml, RefusesBadDocumentsAndLoadsNoEntity) {
  std::string deep;
  for (int i = 0; i < 300; ++i) deep = "<A>" + std::move(deep) + "</A>";
  for (const std::string& text : std::vector<std::string>{"", "<A>", "<B/>", "<A/><A/>", deep}) {
    EXPECT_THROW(ParseXml(text, "A"), Error) << text;
  }
  EXPECT_EQ(ParseXml(R"(<!DOCTYPE A [<!ENTITY x SYSTEM "file:///etc/passwd">]><A>&x;</A>)").text, "&x;");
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
