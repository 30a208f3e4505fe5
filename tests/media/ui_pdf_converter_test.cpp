/*
 * Builds pages of UI controls, converts them to PDF in the temporary folder and reads the result
 * back with the command-line programs pdftotext, pdfinfo, pdfimages and pdftoppm, which must be
 * installed. Most tests go through Convert(), which shows the pages with a converter, steps the
 * app until the routine ends and returns the path handed to the callback, or an empty string.
 * Tests that need two runs, or a change between showing and converting, start the routine
 * themselves. Boxes and sampled pixels are measured from the bottom left corner, but word
 * positions from pdftotext are measured from the top left.
 */
#include "media/documents/ui_pdf_converter.h"

#include <gmock/gmock.h>

#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "engine/render/assets/render_texture.h"
#include "engine/system/folders.h"
#include "engine/text/installed_fonts.h"
#include "engine/ui/control_scene.h"
#include "engine/ui/graphics/image.h"
#include "support/pixels.h"
#include "support/program.h"
#include "support/scratch_folder.h"

namespace veltora {
namespace {

// The colours #F59E0B and #0F766E of the pages as fractions: 0xF5 is 245, and 245 / 255 is 0.96.
constexpr Color kAmber{0.96f, 0.62f, 0.04f};
constexpr Color kTeal{0.06f, 0.46f, 0.43f};

class PdfConverterTest : public ControlScene {
 protected:
  // Puts in place the two files that the pages and converters name: the font under the data
  // folder, where the converter copies it from, and the picture behind @flag.
  PdfConverterTest() {
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if missing
    app.Write("data/fonts/Roboto-Medium.ttf", ReadFile(InstalledFontFile("Roboto-Medium").value()));
    Bitmap flag(16, 16, {255, 0, 0, 255});
    // Rows count from the bottom, so the flag is blue in its lower half and red in its upper half.
    // Two samples, one above the other, then show whether a picture is drawn the right way up.
    for (int y = 0; y < 8; ++y) std::ranges::fill(flag.Row(y), Pixel{0, 0, 255, 255});
    app.Write("flag.png", EncodePng(flag));
  }

  /// Shows the pages and a converter of them, and converts. The path is empty when the conversion failed.
  std::string Convert(const std::vector<std::string>& pages, const std::string& converter) {
    // The converter argument is the inside of a JSON object, fields without their braces; the
    // doubled braces in the format are literal ones.
    Show(pages, fmt::format(R"({{"name": "Printer", "components": {{"ScenixUiPdfConverter": {{{}}}}}}})", converter));
    const Ref<ScenixUiPdfConverter> printer = app.Find<ScenixUiPdfConverter>("Printer");
    std::string written;
    // The callback writes to a local variable, so the routine has to end before this function
    // returns. If the conversion is abandoned the callback is not called, and the string stays
    // empty.
    const RoutineHandle run =
        printer->Start(printer->Convert("Quote.pdf", [&](const std::string& path) { written = path; }));
    EXPECT_TRUE(app.StepUntil([&] { return !run.IsRunning(); }));
    return written;
  }

  Bitmap Rendered(const std::string& pdf) {
    // At 72 dots per inch one pixel is one point, so layout coordinates can be used on the bitmap
    // as they are. With -singlefile just the first page is drawn, and .png is added to the name
    // given here.
    RunProgram({"pdftoppm", "-png", "-r", "72", "-singlefile", pdf, scratch_ / "page"});
    return DecodeImage(ReadFile(scratch_ / "page.png"));
  }

  ScratchFolder scratch_;
};

/// What a document places: how many pictures, and the objects of its pictures and of their masks.
struct Embedded {
  int placements = 0;
  // Sets of object numbers: an object drawn on two pages gives two rows but one entry.
  std::set<std::string> pictures, masks;
};

Embedded EmbeddedImages(const std::string& pdf) {
  // Each placement is a row: page, number, type (image or smask), ..., the object it draws.
  Embedded embedded;
  std::istringstream rows(RunProgram({"pdfimages", "-list", pdf}));
  for (std::string row; std::getline(rows, row);) {
    std::istringstream fields(row);
    // Splits the row at white space.
    std::vector<std::string> field{std::istream_iterator<std::string>(fields), {}};
    // Drops the heading, whose third field is the word type, and the ruled line below it, which is
    // a single field. The object number is the eleventh field, so shorter rows must go before
    // field[10] is read.
    if (field.size() < 11 || (field[2] != "image" && field[2] != "smask")) continue;
    (field[2] == "image" ? embedded.pictures : embedded.masks).insert(field[10]);
    if (field[2] == "image") ++embedded.placements;
  }
  return embedded;
}

// Fields for Convert() without a comma at the end, so what a test adds has to begin with one. The
// font's path is relative to the data folder and matches the file written by the fixture.
const std::string kFonts =
    R"("fontList": ["fonts/Roboto-Medium.ttf"], "documentName": "Quote", "documentAuthor": "Example")";

TEST_F(PdfConverterTest, WritesEachGraphicWhereTheLayoutPutsIt) {
  const std::string page =
      Box("Page", {0, 0, 400, 300}, R"("Image": {"color": "#FF00FF"})",  // On the page itself: not written.
          List({Box("Title", {20, 240, 360, 40},
                    R"("Label": {"text": "Devis n° 1042", "font": "@builtin/Roboto-Medium", "fontSize": 20,
                             "alignment": "UpperLeft", "color": "#0F172A"})"),
                Box("Block", {20, 20, 100, 50}, R"("Image": {"color": "#F59E0B"})"),
                Box("Disc", {200, 20, 80, 80}, R"("Circle": {"color": "#0F766E"})"),
                Box("Panel", {300, 150, 80, 60}, R"("RoundedImage": {"color": "#0F766E", "radius": 20})"),
                Box("Flag", {20, 100, 64, 64}, R"("Image": {"sprite": "@flag"})"),
                // A shape with a picture has no drawing of its own in a document.
                Box("Framed", {150, 150, 60, 60}, R"("RoundedImage": {"sprite": "@flag", "radius": 10})")}));
  // With the page as its own root, the document's page takes the size of the box, 400 x 300.
  const std::string path = Convert({page}, kFonts + R"(, "targets": ["#Page"], "useTargetPageAsRoot": true)");
  ASSERT_NE(path, "");
  EXPECT_EQ(path, (TemporaryFolder() / "Quote.pdf").string());
  EXPECT_EQ(app.Find<ScenixUiPdfConverter>("Printer")->CurrentPdfFile(), path);
  const std::string font = (TemporaryFolder() / "fonts/Roboto-Medium.ttf").string();
  // The font is copied from the data folder to the same relative path in the temporary folder, and
  // loaded from that copy.
  EXPECT_TRUE(app.log.Contains(fmt::format("Try Copy \n{}/fonts/Roboto-Medium.ttf\n{}", DataFolder().string(), font)));
  EXPECT_TRUE(app.log.Contains(fmt::format("Loading Font : {} --- Roboto-Medium", font)));
  EXPECT_TRUE(app.log.Contains("Create PDf at : " + path));

  // Found by pdftotext, so the title is in the document as text, with its accent-free and special
  // characters intact, and not as a picture.
  EXPECT_NE(RunProgram({"pdftotext", path, "-"}).find("Devis n° 1042"), std::string::npos);
  const std::string info = RunProgram({"pdfinfo", path});
  EXPECT_NE(info.find("400 x 300 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Example"), std::string::npos) << info;

  const Bitmap picture = Rendered(path);
  // The middle of the block: 20 + 100 / 2 across and 20 + 50 / 2 up.
  EXPECT_TRUE(Looks(ColorAt(picture, {70, 45}), kAmber));
  EXPECT_TRUE(Looks(ColorAt(picture, {240, 60}), kTeal));
  EXPECT_TRUE(Looks(ColorAt(picture, {160, 60}), kWhite));  // Between: the page's own background is left out.
  EXPECT_TRUE(Looks(ColorAt(picture, {340, 180}), kTeal));
  // Two points in from the left and from the top of the panel, whose top is at 150 + 60 = 210. The
  // corner's circle has its centre at (320, 190), and this point is about 25 from it, beyond the
  // radius of 20.
  EXPECT_TRUE(Looks(ColorAt(picture, {302, 208}), kWhite));  // A rounded corner.
  // The flag covers 100 to 164 upwards with its middle at 132, so 150 is in the red half and 114
  // in the blue one.
  EXPECT_TRUE(Looks(ColorAt(picture, {52, 150}), {1, 0, 0}, 0.1f));
  EXPECT_TRUE(Looks(ColorAt(picture, {52, 114}), {0, 0, 1}, 0.1f));
  // One sample in each half of the framed flag, as either colour would show if the picture were
  // drawn.
  EXPECT_TRUE(Looks(ColorAt(picture, {180, 190}), kWhite));
  EXPECT_TRUE(Looks(ColorAt(picture, {180, 165}), kWhite));
  // More than 3% of the upper part of the title's box is not white.
  EXPECT_GT(1 - Coverage(picture, {20, 250, 200, 30}, kWhite), 0.03f);  // The title's ink.
}

TEST_F(PdfConverterTest, RowsBeyondTheirColumnGoOnToFurtherPagesWholeUnderTheSameHeadingAndFooter) {
  const auto text = [](const std::string& words) {
    return fmt::format(R"("Label": {{"text": "{}", "font": "@builtin/Roboto-Medium", "fontSize": 10}})", words);
  };
  std::vector<std::string> rows;
  // Rows of 30 and one of 50 in a column of 100: three sheets, and no row cut at a sheet's edge.
  for (int row = 1; row <= 7; ++row) {
    // The numbered places take the row, its least height and its label. Without expandHeight the
    // rows keep that height and do not share out the column's spare room.
    rows.push_back(fmt::format(R"({{"name": "Row{0}", "components": {{"Rectangle": {{}},
        "LayoutElement": {{"minHeight": {1}}}, "ColumnGroup": {{"expandHeight": false}}}},
        "children": [{{"name": "Text", "components": {{"Rectangle": {{}}, {2}}}}}]}})",
                               row, row == 3 ? 50 : 30, text(fmt::format("Line {}", row))));
  }
  // The column lies between 50 and 150 upwards, clear of the footer, which ends at 30, and of the
  // heading, which begins at 170.
  const std::string page =
      Box("Page", {0, 0, 200, 200}, "",
          List({Box("Heading", {10, 170, 180, 20}, text("Quote")), Box("Footer", {10, 10, 180, 20}, text("Thank you")),
                Box("Lines", {0, 50, 200, 100}, R"("ColumnGroup": {"expandHeight": false})", List(rows))}));
  const std::string path = Convert({page}, kFonts + R"(, "targets": ["#Page"], "useTargetPageAsRoot": true)");
  ASSERT_NE(path, "");
  EXPECT_THAT(RunProgram({"pdfinfo", path}), testing::ContainsRegex("Pages: +3\n"));
  // Rows 1 and 2 take 60, and the 50 of row 3 would make 110, over the column's 100. Rows 3 and 4
  // take 80, and another 30 is again too much. Rows 5 to 7 take 90 and fit.
  const std::vector<std::vector<int>> sheets = {{1, 2}, {3, 4}, {5, 6, 7}};
  for (std::size_t sheet = 0; sheet < sheets.size(); ++sheet) {
    const std::string number = std::to_string(sheet + 1);
    // Reads a single sheet, so that a row found here cannot come from another one.
    const std::string words = RunProgram({"pdftotext", "-f", number, "-l", number, path, "-"});
    EXPECT_THAT(words, testing::HasSubstr("Quote")) << number;
    EXPECT_THAT(words, testing::HasSubstr("Thank you")) << number;
    // Every row is looked for on every sheet, so a row that is repeated fails the test as well as
    // one that is lost.
    for (int row = 1; row <= 7; ++row) {
      const bool here = std::ranges::find(sheets[sheet], row) != sheets[sheet].end();
      EXPECT_EQ(words.find(fmt::format("Line {}", row)) != std::string::npos, here) << number << ": " << row;
    }
  }
  // Each sheet starts its rows where the first starts: at the column's top.
  const std::string bounds = RunProgram({"pdftotext", "-bbox", "-f", "2", "-l", "2", path, "-"});
  std::smatch top;
  // The part [^>]* cannot leave the tag, so the number belongs to the word Line itself and not to
  // an earlier word. The match refers to the text in bounds, which therefore has a name of its
  // own.
  std::regex_search(bounds, top, std::regex(R"re(yMin="([0-9.]+)"[^>]*>Line)re"));
  ASSERT_FALSE(top.empty()) << bounds;
  // The column's top is at 150 from below on a page 200 high, so 50 from above. The tolerance
  // leaves room for the space between a row's top and its text.
  EXPECT_NEAR(std::stod(top[1]), 50, 4) << bounds;
}

// The box is 128 x 64, so the flag is drawn 64 x 64 with 32 left empty on each side: from 52 to
// 116 across and from 20 to 84 upwards.
TEST_F(PdfConverterTest, APictureThatKeepsItsProportionsOnScreenKeepsThemInTheDocument) {
  // The square flag in a box twice as wide as high: drawn in the square at its middle.
  const std::string page = Box("Page", {0, 0, 200, 100}, "",
                               Box("Flag", {20, 20, 128, 64}, R"("Image": {"sprite": "@flag", "keepAspect": true})"));
  const std::string path = Convert({page}, kFonts + R"(, "targets": ["#Page"], "useTargetPageAsRoot": true)");
  ASSERT_NE(path, "");
  const Bitmap picture = Rendered(path);
  // In the empty strips left and right of the square; a stretched flag would colour both.
  EXPECT_TRUE(Looks(ColorAt(picture, {30, 52}), kWhite));
  EXPECT_TRUE(Looks(ColorAt(picture, {138, 52}), kWhite));
  EXPECT_TRUE(Looks(ColorAt(picture, {84, 70}), {1, 0, 0}, 0.1f));
  EXPECT_TRUE(Looks(ColorAt(picture, {84, 34}), {0, 0, 1}, 0.1f));
  // Just inside the square's left and right edges, so the flag may not be smaller than the box's
  // height allows either.
  EXPECT_TRUE(Looks(ColorAt(picture, {56, 70}), {1, 0, 0}, 0.1f));
  EXPECT_TRUE(Looks(ColorAt(picture, {111, 34}), {0, 0, 1}, 0.1f));
}

// First covers 0 to 60, its child 30 to 60, Second 40 to 80 and the hidden box 50 to 70, in both
// directions. Each sample is a point where a different set of them overlaps.
TEST_F(PdfConverterTest, ElementsAreDrawnDepthFirstAndHiddenOnesAreLeftOut) {
  // The child of the first box comes before the second box, which is drawn over it; the second box's hidden child
  // would be drawn over both.
  const std::string page =
      Box("Page", {0, 0, 100, 100}, "",
          List({Box("First", {0, 0, 60, 60}, R"("Image": {"color": "#FF0000"})",
                    Box("Child", {30, 30, 30, 30}, R"("Image": {"color": "#00FF00"})")),
                Box("Second", {40, 40, 40, 40}, R"("Image": {"color": "#0000FF"})",
                    R"({"name": "Hidden", "active": false, "components": {"Rectangle": {"anchorMin": [0, 0],
                    "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [10, 10], "sizeDelta": [20, 20]},
                    "Image": {"color": "#FF00FF"}}})")}));
  const std::string path = Convert({page}, kFonts + R"(, "targets": ["#Page"], "useTargetPageAsRoot": true)");
  ASSERT_NE(path, "");
  const Bitmap picture = Rendered(path);
  EXPECT_TRUE(Looks(ColorAt(picture, {20, 20}), {1, 0, 0}));
  EXPECT_TRUE(Looks(ColorAt(picture, {35, 35}), {0, 1, 0}));
  // All four boxes meet here. Drawn level by level, the child would come last and leave green; the
  // hidden box would leave magenta.
  EXPECT_TRUE(Looks(ColorAt(picture, {55, 55}), {0, 0, 1}));
  EXPECT_TRUE(Looks(ColorAt(picture, {75, 75}), {0, 0, 1}));
}

// The render target is made in code and has no name that the scene's JSON could use, so it is set
// on the two raw images after the scene is shown and before the conversion starts.
TEST_F(PdfConverterTest, ARawImageShowsItsTextureAndARenderTargetOnTwoPagesIsEmbeddedOnce) {
  Show({Box("Page", {0, 0, 300, 100}, "",
            List({Box("Photo", {10, 10, 64, 64}, R"("RawImage": {"texture": "@flag"})"),
                  Box("Blank", {100, 10, 64, 64}, R"("RawImage": {})"),
                  Box("Live", {180, 10, 40, 40}, R"("RawImage": {})")})),
        Box("Annex", {0, 0, 100, 100}, "", Box("Again", {10, 10, 40, 40}, R"("RawImage": {})"))},
       R"({"name": "Printer", "components": {"ScenixUiPdfConverter": {"fontList": ["fonts/Roboto-Medium.ttf"],
           "targets": ["#Page", "#Annex"], "useTargetPageAsRoot": true}}})");
  const auto live = MakeAsset<RenderTexture>(Int2(8, 8));
  live->name = "Live";
  app.Find<RawImage>("Screen/Page/Live")->SetTexture(live);
  app.Find<RawImage>("Screen/Annex/Again")->SetTexture(live);
  const Ref<ScenixUiPdfConverter> printer = app.Find<ScenixUiPdfConverter>("Printer");
  const RoutineHandle run = printer->Start(printer->Convert("Quote.pdf"));
  ASSERT_TRUE(app.StepUntil([&] { return !run.IsRunning(); }));
  // No callback was given, so the path is read from the converter.
  const std::string path = printer->currentPdfPath;
  ASSERT_NE(path, "");

  // Shows the first page only; the picture on the second page is checked through the counts below.
  const Bitmap picture = Rendered(path);
  EXPECT_TRUE(Looks(ColorAt(picture, {42, 60}), {1, 0, 0}, 0.1f));
  EXPECT_TRUE(Looks(ColorAt(picture, {42, 20}), {0, 0, 1}, 0.1f));
  EXPECT_TRUE(Looks(ColorAt(picture, {132, 42}), kWhite));  // nothing to show, nothing drawn
  const Embedded embedded = EmbeddedImages(path);
  // Photo, Live and Again; the raw image without a texture adds none.
  EXPECT_EQ(embedded.placements, 3);
  EXPECT_EQ(embedded.pictures.size(), 2u) << "The flag, and the render target once";
}

/// A word that the document shows, in points from the page's top left corner.
struct Word {
  std::string text;
  float left, top, right, bottom;
};

// Reads the words of all pages in the order pdftotext lists them, without noting the page.
// Characters that are escaped in the markup, such as an ampersand, stay escaped in the text.
std::vector<Word> WordsOf(const std::string& pdf) {
  std::vector<Word> words;
  const std::string layout = RunProgram({"pdftotext", "-bbox", pdf, "-"});
  const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  // The iterator keeps pointers to the text and the expression, so both are named variables that
  // outlive the loop.
  for (auto found = std::sregex_iterator(layout.begin(), layout.end(), word); found != std::sregex_iterator();
       ++found) {
    const std::smatch& match = *found;
    words.push_back({match[5], std::stof(match[1]), std::stof(match[2]), std::stof(match[3]), std::stof(match[4])});
  }
  return words;
}

// Every box has a text of its own, so a word's text tells which box it came from, and a text on
// two lines gives two words in reading order.
TEST_F(PdfConverterTest, TextIsWrittenInWholePointsWithItsLinesAndAlignment) {
  const std::string page = Box("Page", {0, 0, 400, 300}, "",
                               List({Box("Reference", {10, 250, 180, 40}, R"("RichLabel": {"text": "Ab", "fontSize": 12,
                    "font": "@builtin/Roboto-Medium"})"),
                                     // 12.5 is written as 12, the even neighbour, in lines 15 apart: 1.2 times 12.5.
                                     Box("Rich", {10, 150, 180, 80},
                                         R"("RichLabel": {"text": "Cd\nCd", "fontSize": 12.5, "alignment": "UpperLeft",
                    "font": "@builtin/Roboto-Medium"})"),
                                     // A label's lines are 1.2 times its size apart, rounded: 17 for 14.
                                     Box("Plain", {200, 150, 180, 80}, R"("Label": {"text": "Ef\nEf", "fontSize": 14,
                    "font": "@builtin/Roboto-Medium"})"),
                                     Box("Right", {200, 20, 180, 60}, R"("Label": {"text": "Gh", "fontSize": 14,
                    "font": "@builtin/Roboto-Medium", "alignment": "MiddleRight"})")}));
  const std::string path = Convert({page}, kFonts + R"(, "targets": ["#Page"], "useTargetPageAsRoot": true)");
  ASSERT_NE(path, "");
  const std::vector<Word> words = WordsOf(path);
  std::map<std::string, std::vector<Word>> by;
  for (const Word& word : words) by[word.text].push_back(word);
  // Asking the map for a missing text gives an empty list, so a lost word fails here, before its
  // first entry is read.
  ASSERT_EQ(by["Ab"].size(), 1u) << RunProgram({"pdftotext", "-bbox", path, "-"});
  ASSERT_EQ(by["Cd"].size(), 2u);
  ASSERT_EQ(by["Ef"].size(), 2u);
  ASSERT_EQ(by["Gh"].size(), 1u);
  // Word heights depend on the font's metrics as well as its size, so sizes are compared as ratios
  // to the 12 point reference in the same font.
  const auto height = [](const Word& word) { return word.bottom - word.top; };
  // Written at 12.5 the ratio would be 1.04, outside the tolerance.
  EXPECT_NEAR(height(by["Cd"][0]) / height(by["Ab"][0]), 1, 0.01f);
  // Lines set from the written size of 12 would be 14.4 apart.
  EXPECT_NEAR(by["Cd"][1].top - by["Cd"][0].top, 15, 0.05f);
  EXPECT_NEAR(height(by["Ef"][0]) / height(by["Ab"][0]), 14.0f / 12, 0.01f);
  // 1.2 times 14 is 16.8, which rounds to 17.
  EXPECT_NEAR(by["Ef"][1].top - by["Ef"][0].top, 17, 0.05f);
  EXPECT_NEAR(by["Cd"][0].left, 10, 1.5f);  // top left of its box
  // The box ends at 150 + 80 = 230 from below, and words are measured from above.
  EXPECT_NEAR(by["Cd"][0].top, 300 - 230, 4);
  const Word& right = by["Gh"][0];
  // The box spans 200 to 380 across and 20 to 80 upwards, so its middle is at 50 from below, or
  // 250 from above.
  EXPECT_NEAR(right.right, 380, 1.5f);  // against the right edge, halfway down the box
  EXPECT_NEAR((right.top + right.bottom) / 2, 300 - 50, 3);
}

// With printActiveRootChild the root's active children become pages, followed by the targets:
// First, then Annex. The inactive child gives no page, and the root's own size of 600 x 850
// appears nowhere.
TEST_F(PdfConverterTest, PrintsActiveChildrenThenTargetsAndPutsTargetsBack) {
  const std::string root = Box("Root", {0, 0, 600, 850}, "",
                               List({Box("First", {0, 0, 595.3f, 841.9f}, ""),
                                     R"({"name": "Skipped", "active": false, "components": {"Rectangle": {}}})"}));
  const std::string extra = R"({"name": "Annex", "active": false, "components": {"Rectangle": {"anchorMin": [0, 0],
      "anchorMax": [0, 0], "sizeDelta": [200, 100]}}})";
  const std::string path = Convert({root, extra}, kFonts + R"(, "rootPdf": "#Root", "printActiveRootChild": true,
                                                     "targets": ["#Annex"])");
  ASSERT_NE(path, "");
  const std::string info = RunProgram({"pdfinfo", "-f", "1", "-l", "2", path});
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  // Sizes are cut to whole points: 841.9 gives 841, where rounding would give 842.
  EXPECT_NE(info.find("Page    1 size:  595 x 841 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 size:  200 x 100 pts"), std::string::npos) << info;
  // The target was inactive in the scene, was printed all the same, and is inactive again
  // afterwards.
  EXPECT_FALSE(app.Find("Annex")->IsActiveSelf());
}

// The page holds no text at all, yet the conversion still refuses to start without Roboto-Medium
// in its font list.
TEST_F(PdfConverterTest, WithoutTheMainFontNothingIsWritten) {
  const std::string page = Box("Page", {0, 0, 100, 100}, "");
  EXPECT_EQ(Convert({page}, R"("targets": ["#Page"])"), "");
  EXPECT_NE(app.log.TakeErrors().find("Roboto-Medium"), std::string::npos);
  EXPECT_EQ(app.Find<ScenixUiPdfConverter>("Printer")->currentPdfPath, "");
  EXPECT_FALSE(FileExists(TemporaryFolder() / "Quote.pdf"));
}

TEST_F(PdfConverterTest, AFontFileThatCannotBeReadAbandonsTheDocumentAndKeepsTheLastPath) {
  const std::string first = Convert({Box("Page", {0, 0, 100, 100}, "")}, kFonts + R"(, "targets": ["#Page"])");
  ASSERT_NE(first, "");
  const Ref<ScenixUiPdfConverter> printer = app.Find<ScenixUiPdfConverter>("Printer");
  // Added behind the main font, so it is the second file that fails. The earlier result has to
  // survive: the path still names the first document, and the callback is not called.
  printer->fontList.push_back("fonts/Missing.ttf");
  bool done = false;
  const RoutineHandle run = printer->Start(printer->Convert("Second.pdf", [&](const std::string&) { done = true; }));
  ASSERT_TRUE(app.StepUntil([&] { return !run.IsRunning(); }));
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("Missing.ttf"));
  EXPECT_FALSE(done);
  EXPECT_EQ(printer->currentPdfPath, first);
  EXPECT_FALSE(FileExists(TemporaryFolder() / "Second.pdf"));
}

// The label names no font and so gets Roboto-Regular, which is not in the list. A plain label then
// ends the whole conversion, unlike a rich one, which is skipped.
TEST_F(PdfConverterTest, APlainLabelInAnUnknownFontAbandonsTheDocument) {
  const std::string page = Box("Page", {0, 0, 100, 100}, "", Box("Note", {0, 0, 100, 20}, R"("Label": "Hello")"));
  EXPECT_EQ(Convert({page}, kFonts + R"(, "targets": ["#Page"])"), "");
  EXPECT_NE(app.log.TakeErrors().find("Roboto-Regular"), std::string::npos);
  EXPECT_FALSE(FileExists(TemporaryFolder() / "Quote.pdf"));
}

// The label's missing font stops the conversion while the target is being printed. By then the
// target has been made active and has taken the place of rootPdf, so both must be put back on this
// way out too.
TEST_F(PdfConverterTest, AnAbandonedTargetGetsItsStateAndTheRootBack) {
  const std::string page = R"({"name": "Annex", "active": false, "components": {"Rectangle": {}},
                               "children": [{"name": "Note", "components": {"Label": "Hello"}}]})";
  const std::string cover = R"({"name": "Cover", "components": {"Rectangle": {}}})";
  EXPECT_EQ(
      Convert({cover, page}, kFonts + R"(, "targets": ["#Annex"], "rootPdf": "#Cover", "useTargetPageAsRoot": true)"),
      "");
  app.log.TakeErrors();
  EXPECT_FALSE(app.Find("Annex")->IsActiveSelf());
  EXPECT_EQ(app.Find<ScenixUiPdfConverter>("Printer")->rootPdf, app.Find<Rectangle>("Cover"));
}

// The error names the object, the font and the text that was left out; the other label and the
// document itself are still written.
TEST_F(PdfConverterTest, ARichLabelInAnUnknownFontIsLeftOut) {
  const std::string page =
      Box("Page", {0, 0, 100, 100}, "",
          List({Box("Note", {0, 0, 100, 20}, R"("RichLabel": {"text": "Lost", "font": "@builtin/Roboto-Light"})"),
                Box("Kept", {0, 50, 100, 20}, R"("RichLabel": {"text": "Kept", "font": "@builtin/Roboto-Medium"})")}));
  const std::string path = Convert({page}, kFonts + R"(, "targets": ["#Page"])");
  ASSERT_NE(path, "");
  EXPECT_NE(app.log.TakeErrors().find("Error adding text : [Note] -> Roboto-Light / Lost"), std::string::npos);
  const std::string text = RunProgram({"pdftotext", path, "-"});
  EXPECT_NE(text.find("Kept"), std::string::npos);
  EXPECT_EQ(text.find("Lost"), std::string::npos);
}

// Appending a path that begins with a slash to a folder replaces the folder in std::filesystem, so
// such names need handling of their own, for the fonts as well as for the document.
TEST_F(PdfConverterTest, NamesWrittenFromTheRootStillMeanTheTemporaryFolder) {
  Show({Box("Page", {0, 0, 100, 100}, "")},
       R"({"name": "Printer", "components": {"ScenixUiPdfConverter": {"fontList": ["/fonts/Roboto-Medium.ttf"],
           "targets": ["#Page"]}}})");
  const Ref<ScenixUiPdfConverter> printer = app.Find<ScenixUiPdfConverter>("Printer");
  const RoutineHandle run = printer->Start(printer->Convert("/Quote.pdf"));
  ASSERT_TRUE(app.StepUntil([&] { return !run.IsRunning(); }));
  EXPECT_EQ(printer->currentPdfPath, (TemporaryFolder() / "Quote.pdf").string());
  EXPECT_TRUE(FileExists(TemporaryFolder() / "Quote.pdf"));
  EXPECT_TRUE(FileExists(TemporaryFolder() / "fonts/Roboto-Medium.ttf"));

  // The test does not make these folders; the conversion has to. The name also carries a space and
  // accented letters.
  const RoutineHandle inFolder = printer->Start(printer->Convert("Quotes/été 2024/Quote.pdf"));
  ASSERT_TRUE(app.StepUntil([&] { return !inFolder.IsRunning(); }));
  EXPECT_EQ(printer->currentPdfPath, (TemporaryFolder() / "Quotes/été 2024/Quote.pdf").string());
  EXPECT_TRUE(FileExists(TemporaryFolder() / "Quotes/été 2024/Quote.pdf"));
}

TEST_F(PdfConverterTest, ANameThatLeadsOutOfTheTemporaryFolderWritesNothing) {
  Show({Box("Page", {0, 0, 100, 100}, "")},
       R"({"name": "Printer", "components": {"ScenixUiPdfConverter": {"fontList": ["fonts/Roboto-Medium.ttf"],
           "targets": ["#Page"]}}})");
  const Ref<ScenixUiPdfConverter> printer = app.Find<ScenixUiPdfConverter>("Printer");
  const Path outside = TemporaryFolder().parent_path() / "Escaped.pdf";
  // The second form checks that a name is still refused when its leading slash has been dealt
  // with.
  for (const char* name : {"../Escaped.pdf", "/../Escaped.pdf"}) {
    const RoutineHandle run = printer->Start(printer->Convert(name));
    ASSERT_TRUE(app.StepUntil([&] { return !run.IsRunning(); }));
    EXPECT_FALSE(FileExists(outside)) << name;
    EXPECT_EQ(printer->currentPdfPath, "") << name;
    EXPECT_NE(app.log.TakeErrors().find("does not name something inside"), std::string::npos) << name;
  }
  // A font is copied under its own name, which may not lead out either.
  printer->fontList = {"fonts/Roboto-Medium.ttf", "../temporary-escaped.ttf"};
  // Lies one level above the data folder, which is where the font's name leads when it is read
  // from there. The source exists, so the failure cannot be put down to a missing font.
  app.Write("temporary-escaped.ttf", ReadFile(DataFolder() / "fonts/Roboto-Medium.ttf"));
  const RoutineHandle run = printer->Start(printer->Convert("Quote.pdf"));
  ASSERT_TRUE(app.StepUntil([&] { return !run.IsRunning(); }));
  EXPECT_FALSE(FileExists(TemporaryFolder().parent_path() / "temporary-escaped.ttf"));
  EXPECT_EQ(printer->currentPdfPath, "");
  app.log.TakeErrors();
}

// The flag itself is opaque, so transparency comes from the colour's last byte, 0x80. Used with
// that colour on both pages it is one picture with one mask, and in red it is a second picture
// without a mask.
TEST_F(PdfConverterTest, APictureIsEmbeddedOnceForEachColourWithAMaskOnlyWhereItIsSeeThrough) {
  const std::string seeThrough = R"("Image": {"sprite": "@flag", "color": "#FFFFFF80"})";
  const std::string first = Box("One", {0, 0, 400, 300}, "", Box("Flag", {10, 10, 64, 64}, seeThrough));
  const std::string second =
      Box("Two", {0, 0, 400, 300}, "",
          List({Box("Again", {10, 10, 64, 64}, seeThrough),
                Box("Red", {100, 10, 64, 64}, R"("Image": {"sprite": "@flag", "color": "#FF0000"})")}));
  const std::string path = Convert(
      {first, second}, kFonts + R"(, "targets": ["#One", "#Two"], "useTargetPageAsRoot": true, "scenixToDot": 0.5)");
  ASSERT_NE(path, "");
  // At a scenixToDot of 0.5 the 400 x 300 box becomes a page of 200 x 150 points.
  EXPECT_NE(RunProgram({"pdfinfo", "-f", "2", "-l", "2", path}).find("Page    2 size:  200 x 150 pts"),
            std::string::npos);

  const Embedded embedded = EmbeddedImages(path);
  EXPECT_EQ(embedded.placements, 3);
  EXPECT_EQ(embedded.pictures.size(), 2u) << "The see-through flag twice, the red one once";
  EXPECT_EQ(embedded.masks.size(), 1u) << "Only the see-through flag has a mask";
}

// The two pages differ in width, so the sizes read back show that the first document has both of
// its pages, in order and undisturbed.
TEST_F(PdfConverterTest, ASecondConversionWhileOneRunsWritesNothingAndLeavesTheFirstWhole) {
  Show({Box("Small", {0, 0, 100, 100}, ""), Box("Wide", {0, 0, 300, 100}, "")},
       R"({"name": "Printer", "components": {"ScenixUiPdfConverter": {"fontList": ["fonts/Roboto-Medium.ttf"],
           "targets": ["#Small", "#Wide"]}}})");
  const Ref<ScenixUiPdfConverter> printer = app.Find<ScenixUiPdfConverter>("Printer");
  std::vector<std::string> done;
  const auto note = [&](const std::string& path) { done.push_back(path); };
  const RoutineHandle first = printer->Start(printer->Convert("First.pdf", note));
  app.Step();  // The first page is in.
  const RoutineHandle second = printer->Start(printer->Convert("Second.pdf", note));
  ASSERT_TRUE(app.StepUntil([&] { return !first.IsRunning() && !second.IsRunning(); }));
  // One entry: the refused conversion ends without calling its callback.
  EXPECT_EQ(done, std::vector<std::string>{(TemporaryFolder() / "First.pdf").string()});
  EXPECT_NE(app.log.TakeErrors().find("Second.pdf is not written"), std::string::npos);
  EXPECT_FALSE(FileExists(TemporaryFolder() / "Second.pdf"));
  const std::string info = RunProgram({"pdfinfo", "-f", "1", "-l", "2", done.at(0)});
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    1 size:  100 x 100 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 size:  300 x 100 pts"), std::string::npos) << info;

  // Once it has ended, the next one is written.
  const RoutineHandle again = printer->Start(printer->Convert("Second.pdf", note));
  ASSERT_TRUE(app.StepUntil([&] { return !again.IsRunning(); }));
  // The refusal left nothing behind that would block a later conversion by the same converter.
  EXPECT_EQ(done.size(), 2u);
  EXPECT_TRUE(FileExists(TemporaryFolder() / "Second.pdf"));
}

TEST(PdfHelpers, CornersSizesRemapsAndStreams) {
  TestApp app;
  const Ref<RoundedImage> shape = SceneObject::Create("Shape")->Add<RoundedImage>();
  shape->GetRectangle().SetSizeDelta({100, 40});
  shape->SetRadii({30, 90, -5, 10});
  // The radius of -5 counts as 0.
  EXPECT_EQ(ScenixUiPdfConverter::GetUIRoundImageSetting(*shape), (std::array<float, 4>{10, 45, 0, 10}));
  shape->SetRadii({30, 150, 0, 0});
  EXPECT_EQ(ScenixUiPdfConverter::GetUIRoundImageSetting(*shape), (std::array<float, 4>{0, 40, 0, 0}));
  shape->GetRectangle().SetSizeDelta({0, 40});
  // A shape without width gets no rounding, whatever its radii are.
  EXPECT_EQ(ScenixUiPdfConverter::GetUIRoundImageSetting(*shape), (std::array<float, 4>{0, 0, 0, 0}));

  EXPECT_EQ(PdfSizeConverter::CmToDot(2.54f), 72);
  // 21 / 2.54 x 72 is 595.3.
  EXPECT_EQ(PdfSizeConverter::CmToDot(21), 595);
  // Index of a pixel in rows of 4 with the named axis reversed. Here row 0 of 3 becomes row 2, so
  // 2 x 4 + 1 = 9; with the column reversed too, 2 x 4 + 3 = 11; with the column alone, 1 x 4 + 3
  // = 7.
  EXPECT_EQ(PdfTextureHelper::remap_X_InvY(1, 0, 4, 3), 9);
  EXPECT_EQ(PdfTextureHelper::remap_InvX_InvY(0, 0, 4, 3), 11);
  EXPECT_EQ(PdfTextureHelper::remap_InvX_Y(0, 1, 4, 3), 7);

  const std::string packed = Decode::Compress("page page page page");
  EXPECT_EQ(packed.substr(0, 2), "\x78\x49");
  EXPECT_EQ(Decode::Decompress2(packed), "page page page page");
  // Input that cannot be unpacked gives a result that tests false, not an exception.
  EXPECT_FALSE(Decode::Decompress("not deflate at all"));
  app.log.TakeErrors();

  const auto texture = MakeAsset<Texture>(Bitmap(2, 1, {200, 100, 50, 128}));
  EXPECT_TRUE(PdfTextureHelper::HasAlphaFormat(*texture));
  // Three bytes for each of the two pixels, without alpha. The tint multiplies each channel, so
  // red goes from 200 to 100 and the others stay.
  EXPECT_EQ(PdfTextureHelper::RawRgbBuffer(*texture, {0.5f, 1, 1, 1}, false, true),
            (std::vector<std::uint8_t>{100, 100, 50, 100, 100, 50}));
  // One byte for each pixel: an alpha of 128 times 0.5 is 64.
  EXPECT_EQ(PdfTextureHelper::RawAlphaBuffer(*texture, 0.5f, false, false), (std::vector<std::uint8_t>{64, 64}));
}

}  // namespace
}  // namespace veltora
