#include "engine/formats/pdf.h"

#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>

#include "engine/core/log.h"
#include "engine/core/slots.h"
#include "engine/formats/image.h"
#include "engine/system/files.h"
#include "engine/text/installed_fonts.h"
#include "engine/text/strings.h"
#include "support/full_disk.h"
#include "support/pixels.h"
#include "support/program.h"
#include "support/scratch_folder.h"
#include "support/web_font.h"

namespace veltora {
namespace {

constexpr Color kTeal{0.06f, 0.46f, 0.43f};
constexpr Color kAmber{0.96f, 0.62f, 0.04f};
constexpr Color kInk{0.06f, 0.09f, 0.16f};

/// The page drawn by poppler at 72 dots an inch, so that a pixel is a point; rows from the bottom as everywhere here.
Bitmap Rendered(const ScratchFolder& folder, const Path& pdf, int page = 1) {
  const std::string number = std::to_string(page);
  RunProgram({"pdftoppm", "-png", "-r", "72", "-f", number, "-l", number, "-singlefile", pdf, folder / "page"});
  return DecodeImage(ReadFile(folder / "page.png"));
}

/// Text is shaped with the application's typefaces, as on the screen.
class Pdf : public testing::Test {
 protected:
  SlotStore slots;
};

/// A document that knows the font every quote uses.
struct Sample : PdfDocument {
  Sample() : PdfDocument("Quote 1042", "Example Drives") {
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if missing
    AddFont("Roboto-Medium", InstalledFontFile("Roboto-Medium").value());
  }
};

TEST_F(Pdf, TextIsRealAndSearchableInEmbeddedSubsets) {
  const ScratchFolder folder;
  Sample document;
  const PdfPage page = document.AddPage(842, 595);
  document.Paragraph(page, "Prix unitaire : 1 250,00 € — façade vérifiée", 40, 800, document.Font("Roboto-Medium"), 14,
                     17, 500, 20, kInk, PdfAlign::Left, PdfVerticalAlign::Top);
  document.Paragraph(page, "Courier text", 40, 700, document.Font("Courier"), 12, 14, 500, 20, kInk, PdfAlign::Left,
                     PdfVerticalAlign::Top);
  document.Save(folder / "quote.pdf");

  const std::string text = RunProgram({"pdftotext", "-layout", folder / "quote.pdf", "-"});
  EXPECT_NE(text.find("Prix unitaire : 1 250,00 € — façade vérifiée"), std::string::npos) << text;
  EXPECT_NE(text.find("Courier text"), std::string::npos) << text;

  const std::string fonts = RunProgram({"pdffonts", folder / "quote.pdf"});
  EXPECT_NE(fonts.find("Roboto-Medium"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("DejaVuSansMono"), std::string::npos) << fonts;
  // Every font is embedded (emb), as a subset (sub), with a character map (uni): "yes yes yes".
  EXPECT_EQ(fonts.find(" no "), std::string::npos) << fonts;

  const std::string info = RunProgram({"pdfinfo", folder / "quote.pdf"});
  EXPECT_NE(info.find("Quote 1042"), std::string::npos) << info;
  EXPECT_NE(info.find("Example Drives"), std::string::npos) << info;
  EXPECT_NE(info.find("595 x 842 pts"), std::string::npos) << info;
  EXPECT_LT(FileSize(folder / "quote.pdf").value_or(0), 60'000u);
}

TEST_F(Pdf, ADocumentWithoutATitleOrAuthorNamesNeither) {
  // A reader shows the title in its window, or the file's name when there is none: never an empty one.
  const ScratchFolder folder;
  PdfDocument document("", "");
  document.AddPage(842, 595);
  document.Save(folder / "untitled.pdf");
  const std::string info = RunProgram({"pdfinfo", folder / "untitled.pdf"});
  EXPECT_THAT(info, testing::Not(testing::ContainsRegex("(^|\n)(Title|Author):"))) << info;
  EXPECT_THAT(info, testing::HasSubstr("Creator:         Veltora")) << info;
}

// A salesperson mails quote after quote all day, each written with a fresh copy of the same font: the documents share
// its face, and the fonts that the drawing library keeps for them stay as many as after the first.
TEST_F(Pdf, QuoteAfterQuoteLoadsEachFontFileOnce) {
  const ScratchFolder folder;
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if missing
  const Path font = InstalledFontFile("Roboto-Medium").value();
  const auto quote = [&](int number) {
    CopyFile(font, folder / "Roboto-Medium.ttf");
    PdfDocument document(fmt::format("Quote {}", number), "Example Drives");
    document.AddFont("Roboto-Medium", folder / "Roboto-Medium.ttf");
    const PdfPage page = document.AddPage(842, 595);
    double top = 800;
    for (const char* name : {"Roboto-Medium", "Helvetica"}) {
      for (const int size : {10, 14}) {
        document.Paragraph(page, fmt::format("Quote {} in {} at {}", number, name, size), 40, top, document.Font(name),
                           size, size + 2, 500, 20, kInk, PdfAlign::Left, PdfVerticalAlign::Top);
        top -= 40;
      }
    }
    document.Save(folder / "quote.pdf");
  };
  quote(1);
  const int afterOne = PdfDocument::LoadedFontFiles();
  EXPECT_GE(afterOne, 2);
  for (int number = 2; number <= 20; ++number) quote(number);
  EXPECT_LE(PdfDocument::LoadedFontFiles(), afterOne);
  const std::string text = RunProgram({"pdftotext", folder / "quote.pdf", "-"});
  EXPECT_NE(text.find("Quote 20 in Roboto-Medium at 14"), std::string::npos) << text;
  EXPECT_NE(text.find("Quote 20 in Helvetica at 10"), std::string::npos) << text;
}

/// A square page of the sample, and its font.
struct SquarePage {
  ScratchFolder folder;
  Sample document;
  PdfPage page = document.AddPage(400, 400);
  PdfFont font = document.Font("Roboto-Medium");

  /// Three words that cannot share a 75-point line, in a box 100 points high whose top is at 300, in teal.
  void ThreeWords(double left, PdfAlign align, PdfVerticalAlign vertical) {
    document.Paragraph(page, "Alpha Bravo Charlie", left, 300, font, 20, 24, 75, 100, kTeal, align, vertical);
  }
  /// The text of the page saved under `name`.
  std::string SavedText(const std::string& name) {
    document.Save(folder / name);
    return RunProgram({"pdftotext", folder / name, "-"});
  }
  /// Each text on a line of its own from the top of the page, in ink at 14 points, read back from the page saved
  /// under `name` without the marks with which the reader opens and closes a stretch from right to left.
  std::string ReadBack(const std::vector<std::string>& texts, const std::string& name) {
    double top = 380;
    for (const std::string& text : texts) {
      document.Paragraph(page, text, 20, top, font, 14, 17, 300, 20, kInk, PdfAlign::Left, PdfVerticalAlign::Top);
      top -= 40;
    }
    std::string read = SavedText(name);
    for (const std::string_view mark : {"\u202A", "\u202B", "\u202C"}) read = ReplaceAll(read, mark, "");
    return read;
  }
};

TEST_F(Pdf, ParagraphsWrapInsideTheirBoxAndAlign) {
  SquarePage sample;
  sample.ThreeWords(100, PdfAlign::Right, PdfVerticalAlign::Bottom);
  const std::string text = sample.SavedText("wrap.pdf");
  EXPECT_NE(text.find("Alpha\nBravo\nCharlie"), std::string::npos) << text;
  const Bitmap picture = Rendered(sample.folder, sample.folder / "wrap.pdf");
  // The lines fill the lowest 72 points of the box (200..272), flush with its right edge at 175.
  EXPECT_GT(Coverage(picture, {145, 200, 30, 72}, kTeal, 0.3f), 0.05f);
  EXPECT_EQ(Coverage(picture, {100, 275, 75, 25}, kTeal, 0.3f), 0);
  EXPECT_EQ(Coverage(picture, {177, 190, 60, 110}, kTeal, 0.3f), 0);
}

TEST_F(Pdf, AWordWiderThanItsBoxBreaksBetweenItsLettersAndNothingRunsPast) {
  // An address, a long name, letters with their accents written apart, and a word between slashes: each one a line
  // too wide for the box on its own.
  // (Without hyphens, which the reader of the text drops at the end of a line.)
  for (const std::string word :
       {"https://example.com/quotes/2024/lukasiewicz_and_sons/drive_unit", "ΑλέξανδροςΑλέξανδροςΑλέξανδρος",
        "Zoe\u0308Zoe\u0308Zoe\u0308Zoe\u0308Zoe\u0308Zoe\u0308Zoe\u0308Zoe\u0308",
        "C:\\path\\..\\x\\Dmitri\\Quote_2024_0001_final_final"}) {
    SquarePage sample;
    sample.document.Paragraph(sample.page, "Ann " + word, 100, 380, sample.font, 14, 17, 120, 300, kTeal,
                              PdfAlign::Left, PdfVerticalAlign::Top);
    const std::string text = sample.SavedText("long.pdf");
    const Bitmap picture = Rendered(sample.folder, sample.folder / "long.pdf");
    EXPECT_EQ(Coverage(picture, {222, 0, 178, 400}, kTeal, 0.3f), 0) << word;
    EXPECT_GT(Coverage(picture, {100, 0, 120, 400}, kTeal, 0.3f), 0) << word;
    // Every letter is there once, in order, on lines of their own.
    std::string joined = text.substr(0, text.find('\f'));
    EXPECT_GE(std::ranges::count(joined, '\n'), 3) << text;
    std::erase(joined, '\n');
    EXPECT_THAT(joined, testing::AnyOf("Ann" + word, "Ann " + word)) << text;
  }
}

TEST_F(Pdf, ACodeInABoxMadeToItsKernedMeasureStaysOnOneLine) {
  SquarePage sample;
  sample.document.Paragraph(sample.page, "DU-L-BH-6024/BR/EN", 20, 380, sample.font, 10, 12, 97, 20, kInk,
                            PdfAlign::Left, PdfVerticalAlign::Top);
  EXPECT_THAT(sample.SavedText("code.pdf"), testing::HasSubstr("DU-L-BH-6024/BR/EN\n"));
}

TEST_F(Pdf, RightToLeftWordsAreLaidFromTheRightAndReadBackInTheirOrder) {
  SquarePage sample;
  const std::vector<std::string> texts = {"\u0645\u062D\u0645\u062F \u0639\u0644\u064A", "\u05E9\u05DC\u05D5\u05DD abc",
                                          "Ann 12"};
  const std::string read = sample.ReadBack(texts, "rtl.pdf");
  for (const std::string& text : texts) EXPECT_THAT(read, testing::HasSubstr(text)) << read;
}

TEST_F(Pdf, ACustomersNameInAnyScriptIsDrawnFromAFallbackFaceThatIsEmbedded) {
  // Roboto has none of the Arabic, Hebrew, Chinese or Devanagari letters: each comes from an installed face that has
  // them, embedded as a subset beside Roboto's, and reads back as it was typed.
  SquarePage sample;
  const std::vector<std::string> names = {"Ann \u0645\u062D\u0645\u062F", "\u5F20\u4F1F Ltd",
                                          "\u0936\u0930\u094D\u092E\u093E", "\u05E9\u05DC\u05D5\u05DD"};
  const std::string read = sample.ReadBack(names, "names.pdf");
  for (const std::string& name : names) EXPECT_THAT(read, testing::HasSubstr(name)) << read;
  const std::string fonts = RunProgram({"pdffonts", sample.folder / "names.pdf"});
  EXPECT_THAT(fonts, testing::HasSubstr("Roboto-Medium"));
  EXPECT_GE(std::ranges::count(fonts, '\n'), 2 + 3) << fonts;
  EXPECT_EQ(fonts.find(" no "), std::string::npos) << fonts;
}

TEST_F(Pdf, AnEmojiIsAPictureInItsOwnColoursAndCopiesOutWithTheText) {
  // The flag is blue, white and red; text in ink is none of these.
  SquarePage sample;
  sample.document.Paragraph(sample.page, "Merci ! \U0001F389\U0001F1EB\U0001F1F7", 20, 380, sample.font, 40, 48, 360,
                            60, kInk, PdfAlign::Left, PdfVerticalAlign::Top);
  const std::string text = sample.SavedText("emoji.pdf");
  EXPECT_THAT(text, testing::HasSubstr("Merci ! \U0001F389\U0001F1EB\U0001F1F7")) << text;
  const std::string images = RunProgram({"pdfimages", "-list", sample.folder / "emoji.pdf"});
  EXPECT_EQ(std::ranges::count(images, '\n'), 2 + 2 * 2) << images;  // A picture and its mask for each.

  const Bitmap page = Rendered(sample.folder, sample.folder / "emoji.pdf");
  int blue = 0, red = 0;
  for (const Pixel& pixel : page.Pixels()) {
    blue += pixel.b > 150 && pixel.r < 80;
    red += pixel.r > 200 && pixel.g < 80 && pixel.b < 80;
  }
  EXPECT_GT(blue, 50);
  EXPECT_GT(red, 50);
}

TEST_F(Pdf, AnEmojiInAnEnormousTextIsAPictureAsSharpAsAtAnyLargeSize) {
  // Its picture is as many pixels across as its size allows, up to a most; a size too large to count the pixels of in
  // a whole number still gives that most, not a single pixel.
  SquarePage sample;
  sample.document.Paragraph(sample.page, "\U0001F389", 20, 380, sample.font, std::numeric_limits<int>::max(), 48, 360,
                            60, kInk, PdfAlign::Left, PdfVerticalAlign::Top);
  sample.document.Save(sample.folder / "enormous.pdf");
  const std::string images = RunProgram({"pdfimages", "-list", sample.folder / "enormous.pdf"});
  const std::vector<std::string> lines = SplitLines(images);
  ASSERT_GE(lines.size(), 3u) << images;
  const std::vector<std::string> columns = Split(lines[2], ' ', EmptyPieces::Drop);
  ASSERT_GE(columns.size(), 5u) << images;
  EXPECT_GT(std::stoi(columns[3]), 100) << images;
}

TEST_F(Pdf, ArabicLettersAreJoinedAsOnTheScreen) {
  // A letter alone has its full form; in the middle of a word it is joined on both sides, and much narrower, so that
  // three of them joined take far less room than three drawn alone.
  SquarePage sample;
  sample.document.Paragraph(sample.page, "\u0628\u0628\u0628", 20, 380, sample.font, 40, 48, 300, 50, kInk,
                            PdfAlign::Left, PdfVerticalAlign::Top);
  sample.document.Paragraph(sample.page, "\u0628", 20, 300, sample.font, 40, 48, 300, 50, kInk, PdfAlign::Left,
                            PdfVerticalAlign::Top);
  sample.SavedText("joined.pdf");
  const Bitmap picture = Rendered(sample.folder, sample.folder / "joined.pdf");
  const auto inkWidth = [&](int bottom) {
    int first = 400, last = -1;
    for (int y = bottom; y < bottom + 50; ++y) {
      for (int x = 0; x < 400; ++x) {
        if (!Looks(ColorAt(picture, {x, y}), kInk, 0.3f)) continue;
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
    return last - first;
  };
  const int alone = inkWidth(250);
  ASSERT_GT(alone, 0);
  EXPECT_LT(inkWidth(330), 3 * alone * 0.8) << alone;
}

TEST_F(Pdf, BracketsInAStretchFromRightToLeftFaceTheWayItReads) {
  // "Aleph(": read from the right, the bracket opens to the left of the letter, so the glyph at the far left is the
  // one drawn for ")" in a left-to-right line. The text copied keeps the bracket that was written.
  SquarePage sample;
  sample.document.Paragraph(sample.page, "\u05D0(", 20, 380, sample.font, 20, 24, 300, 30, kInk, PdfAlign::Left,
                            PdfVerticalAlign::Top);
  sample.document.Paragraph(sample.page, ")", 20, 330, sample.font, 20, 24, 300, 30, kInk, PdfAlign::Left,
                            PdfVerticalAlign::Top);
  sample.document.Paragraph(sample.page, "(", 20, 280, sample.font, 20, 24, 300, 30, kInk, PdfAlign::Left,
                            PdfVerticalAlign::Top);
  EXPECT_THAT(sample.SavedText("brackets.pdf"), testing::HasSubstr("\u05D0("));
  const Bitmap picture = Rendered(sample.folder, sample.folder / "brackets.pdf");
  const auto differences = [&](int rowsBelow) {
    int differing = 0;
    for (int y = 345; y < 385; ++y) {
      for (int x = 14; x < 26; ++x) differing += picture.At(x, y) == picture.At(x, y - rowsBelow) ? 0 : 1;
    }
    return differing;
  };
  ASSERT_GT(Coverage(picture, {14, 345, 12, 40}, kInk, 0.3f), 0);
  EXPECT_EQ(differences(50), 0) << "drawn as \")\"";
  EXPECT_GT(differences(100), 0) << "not as \"(\"";
}

TEST_F(Pdf, CharactersThatOnlyJoinOrBreakOthersAreNotDrawn) {
  // A joiner inside an emoji or a Persian word, a soft hyphen from a web page, a word joiner, a byte order mark, a
  // direction mark: the page shows the letters round them as if they were not there.
  SquarePage sample;
  const std::vector<std::string> texts = {"xx", "x\u200Dx", "x\u200Cx", "x\u00ADx", "x\u2060x", "x\uFEFFx", "x\u200Fx"};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    sample.document.Paragraph(sample.page, texts[i], 20, 380 - 40 * static_cast<double>(i), sample.font, 20, 24, 300,
                              30, kInk, PdfAlign::Left, PdfVerticalAlign::Top);
  }
  std::string text = sample.SavedText("ignorable.pdf");
  // (The reader puts a direction mark between marks of its own.)
  for (const std::string_view mark : {"\u202B", "\u202C"}) text = ReplaceAll(text, mark, "");
  const Bitmap picture = Rendered(sample.folder, sample.folder / "ignorable.pdf");
  const float plain = Coverage(picture, {15, 340, 100, 40}, kInk, 0.3f);
  ASSERT_GT(plain, 0);
  for (std::size_t i = 1; i < texts.size(); ++i) {
    EXPECT_EQ(Coverage(picture, {15, 340 - 40 * static_cast<float>(i), 100, 40}, kInk, 0.3f), plain) << i;
  }
  // They are still in the text that a reader copies.
  for (const std::string& copied : texts) EXPECT_THAT(text, testing::HasSubstr(copied + "\n"));
}

TEST_F(Pdf, ABadByteInATextCostsThatCharacterAndNotTheDocument) {
  SquarePage sample;
  // A byte that begins no character, and a character cut short at the end, as text read in another encoding gives.
  sample.document.Paragraph(sample.page, "Caf\xE9 cr\xC3", 20, 380, sample.font, 14, 17, 300, 20, kInk, PdfAlign::Left,
                            PdfVerticalAlign::Top);
  // A NUL, as a field pasted from a binary file may hold, which the drawing library takes for the end of a text.
  sample.document.Paragraph(sample.page, std::string_view("Total\0 42\0", 10), 20, 350, sample.font, 14, 17, 300, 20,
                            kInk, PdfAlign::Left, PdfVerticalAlign::Top);
  // Characters that Unicode keeps for programs' own use, which the drawing library refuses.
  sample.document.Paragraph(sample.page, "Net\uFFFF 9\U0008FFFF\uFDD0", 20, 320, sample.font, 14, 17, 300, 20, kInk,
                            PdfAlign::Left, PdfVerticalAlign::Top);
  // Laid out after the bad text, and still broken into its lines.
  sample.ThreeWords(20, PdfAlign::Left, PdfVerticalAlign::Top);
  const std::string text = sample.SavedText("bytes.pdf");
  EXPECT_NE(text.find("Caf"), std::string::npos) << text;
  EXPECT_NE(text.find("Total 42"), std::string::npos) << text;
  EXPECT_NE(text.find("Net"), std::string::npos) << text;
  EXPECT_NE(text.find("Alpha\nBravo\nCharlie"), std::string::npos) << text;
}

TEST_F(Pdf, ShapesAndPicturesLandWherePointsSay) {
  const ScratchFolder folder;
  Sample document;
  const PdfPage page = document.AddPage(200, 300);
  document.Rectangle(page, 10, 10, 60, 40, kInk, kAmber, 0);
  document.Circle(page, 100, 100, 30, -1, kInk, kTeal);   // A disc.
  document.Circle(page, 200, 100, 30, 6, kAmber, kTeal);  // A ring, hollow.
  document.RoundedRectangle(page, 240, 20, 290, 80, -1, {20, 0, 0, 0}, kInk, kTeal);
  std::vector<std::uint8_t> rgb;
  std::vector<std::uint8_t> alpha;
  for (int row = 0; row < 16; ++row) {
    for (int column = 0; column < 16; ++column) {
      // Red on the top half, blue below; the right half is see-through.
      const bool top = row < 8;
      rgb.insert(rgb.end(), {static_cast<std::uint8_t>(top ? 255 : 0), 0, static_cast<std::uint8_t>(top ? 0 : 255)});
      alpha.push_back(column < 8 ? 255 : 0);
    }
  }
  document.AddImage("flag", 16, 16, rgb, alpha);
  EXPECT_TRUE(document.HasImage("flag"));
  document.PlaceImage(page, "flag", 10, 120, 60, 60);
  document.Save(folder / "shapes.pdf");

  const Bitmap picture = Rendered(folder, folder / "shapes.pdf");
  ASSERT_EQ(picture.Size(), Int2(300, 200));
  EXPECT_TRUE(Looks(ColorAt(picture, {35, 25}), kAmber));
  EXPECT_TRUE(Looks(ColorAt(picture, {70, 25}), kWhite));
  EXPECT_TRUE(Looks(ColorAt(picture, {100, 100}), kTeal));
  EXPECT_TRUE(Looks(ColorAt(picture, {200, 100}), kWhite));
  EXPECT_TRUE(Looks(ColorAt(picture, {200, 127}), kAmber));
  EXPECT_TRUE(Looks(ColorAt(picture, {243, 77}), kWhite));  // The rounded upper left corner.
  EXPECT_TRUE(Looks(ColorAt(picture, {287, 77}), kTeal));   // The square upper right one.
  EXPECT_TRUE(Looks(ColorAt(picture, {22, 168}), {1, 0, 0}, 0.15f));
  EXPECT_TRUE(Looks(ColorAt(picture, {22, 132}), {0, 0, 1}, 0.15f));
  EXPECT_TRUE(Looks(ColorAt(picture, {58, 150}), kWhite));
}

TEST_F(Pdf, APictureShownTwiceOnAPageMakesAValidFile) {
  const ScratchFolder folder;
  Sample document;
  const PdfPage page = document.AddPage(100, 100);
  std::vector<std::uint8_t> red;
  for (int at = 0; at < 16; ++at) red.insert(red.end(), {255, 0, 0});
  document.AddImage("dot", 4, 4, red);
  document.PlaceImage(page, "dot", 10, 10, 20, 20);
  document.PlaceImage(page, "dot", 60, 60, 20, 20);
  document.Save(folder / "dots.pdf");

  EXPECT_NO_THROW(RunProgram({"qpdf", "--check", folder / "dots.pdf"}));
  const Bitmap picture = Rendered(folder, folder / "dots.pdf");
  EXPECT_TRUE(Looks(ColorAt(picture, {20, 20}), {1, 0, 0}, 0.1f));
  EXPECT_TRUE(Looks(ColorAt(picture, {70, 70}), {1, 0, 0}, 0.1f));
}

TEST_F(Pdf, ATranslucentPictureKeepsItsColoursExactlyAndItsAlphaAsAMask) {
  const ScratchFolder folder;
  Sample document;
  const PdfPage page = document.AddPage(100, 100);
  constexpr int kSide = 16;
  std::vector<std::uint8_t> rgb;
  std::vector<std::uint8_t> alpha;
  for (int at = 0; at < kSide * kSide; ++at) {
    // Every colour value, each under an alpha that a premultiplied store would round it through.
    rgb.insert(rgb.end(), {static_cast<std::uint8_t>(at), static_cast<std::uint8_t>(255 - at), 50});
    alpha.push_back(static_cast<std::uint8_t>(at % 3 == 0 ? 201 : 1 + (at * 37) % 254));
  }
  document.AddImage("glass", kSide, kSide, rgb, alpha);
  document.PlaceImage(page, "glass", 10, 10, 80, 80);
  document.Save(folder / "glass.pdf");

  RunProgram({"pdfimages", "-png", folder / "glass.pdf", folder / "image"});
  // The file's rows run from the top, like the buffer's; a bitmap's from the bottom.
  const auto rowsFromTheTop = [&](const Bitmap& picture, auto channels) {
    std::vector<std::uint8_t> bytes;
    for (int row = kSide - 1; row >= 0; --row) {
      for (const Pixel& pixel : picture.Row(row)) channels(bytes, pixel);
    }
    return bytes;
  };
  bool colours = false;
  bool mask = false;
  for (const Path& file : ListFiles(folder.Root())) {
    if (!file.filename().string().starts_with("image")) continue;
    const Bitmap picture = DecodeImage(ReadFile(file));
    if (picture.Size() != Int2(kSide, kSide)) continue;
    colours |= rowsFromTheTop(picture, [](auto& bytes, Pixel p) { bytes.insert(bytes.end(), {p.r, p.g, p.b}); }) == rgb;
    mask |= rowsFromTheTop(picture, [](auto& bytes, Pixel p) { bytes.push_back(p.r); }) == alpha;
  }
  EXPECT_TRUE(colours) << "the colours went in changed";
  EXPECT_TRUE(mask) << "the alpha went in changed";
}

TEST_F(Pdf, RefusesWhatItCannotWriteAndKeepsTheOldFile) {
  const ScratchFolder folder;
  Sample document;
  EXPECT_THROW(document.Font("Comic"), Error);
  EXPECT_THROW(document.AddFont("Broken", folder / "missing.ttf"), Error);
  EXPECT_THROW(document.Save(folder / "empty.pdf"), Error);
  EXPECT_THROW(document.AddPage(0, 10), Error);
  const PdfPage page = document.AddPage(100, 100);
  EXPECT_THROW(document.Rectangle(PdfPage{3}, 0, 0, 1, 1, kInk, kInk, 0), Error);
  EXPECT_THROW(document.PlaceImage(page, "none", 0, 0, 1, 1), Error);
  EXPECT_THROW(document.AddImage("short", 2, 2, std::vector<std::uint8_t>(5)), Error);

  WriteFile(folder / "kept.pdf", "old");
  EXPECT_THROW(document.Save(folder / "no folder" / "kept.pdf"), Error);
  {
    const FullDisk full(64);
    EXPECT_THROW(document.Save(folder / "kept.pdf"), Error);
  }
  EXPECT_EQ(ReadFile(folder / "kept.pdf"), "old");
  EXPECT_FALSE(std::filesystem::exists(folder / ".veltora-draft-kept.pdf.part"));
  document.Save(folder / "kept.pdf");
  EXPECT_EQ(ReadFile(folder / "kept.pdf").substr(0, 5), "%PDF-");
  EXPECT_FALSE(std::filesystem::exists(folder / ".veltora-draft-kept.pdf.part"));
}

// A web font's glyphs would be drawn, but none of its characters found: the whole text would come out in fallback
// faces. A missing or empty file is no font at all, and emoji come from the installed font of them.
TEST_F(Pdf, AFontThatCannotBeUsedIsRefusedInWordsThatSayWhy) {
  const ScratchFolder folder;
  Sample document;
  WriteFile(folder / "Brand.woff", AsWebFont(ReadFile(InstalledFontFile("Roboto-Regular").value())));
  WriteFile(folder / "Empty.ttf", "");
  CopyFile(VELTORA_SOURCE_DIR "/tests/fuzz/corpus/typeface/colour_pictures_one_strike.ttf", folder / "Emoji.ttf");
  const std::pair<std::string, std::string_view> cases[] = {{"Brand.woff", ".ttf"},
                                                            {"Empty.ttf", "empty"},
                                                            {"Missing.ttf", "cannot be read"},
                                                            {"Emoji.ttf", "colour pictures"}};
  for (const auto& [file, words] : cases) {
    try {
      document.AddFont(file, folder / file);
      ADD_FAILURE() << file << " was taken";
    } catch (const Error& refused) {
      EXPECT_THAT(refused.what(), testing::AllOf(testing::HasSubstr(file), testing::HasSubstr(words)));
    }
    EXPECT_THROW(document.Font(file), Error);
  }
}

TEST_F(Pdf, TheRestOfARunKilledWhileWritingIsHiddenAndGoesAtTheNextStart) {
  const ScratchFolder folder;
  Sample document;
  document.AddPage(100, 100);
  WriteFile(folder / "kept.pdf", "old");
  const pid_t child = fork();
  if (child == 0) {
    // The system ends a process that writes past its limit: a kill in the middle of the document.
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    document.Save(folder / "kept.pdf");
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(ReadFile(folder / "kept.pdf"), "old");
  EXPECT_EQ(ListFiles(folder.Root()), std::vector{folder / "kept.pdf"});
  EXPECT_TRUE(std::filesystem::exists(folder / ".veltora-draft-kept.pdf.part"));
  RemoveAbandonedDrafts(folder.Root(), Depth::Top);
  EXPECT_EQ(std::ranges::distance(std::filesystem::directory_iterator(folder.Root())), 1);
}

}  // namespace
}  // namespace veltora
