#include <gmock/gmock.h>

#include <regex>

#include "engine/system/files.h"
#include "engine/text/localization/localization.h"
#include "media/documents/ui_pdf_converter.h"
#include "shop/database/shop_manager.h"
#include "shop/printing/pdf_printer.h"
#include "support/program.h"
#include "support/test_app.h"

namespace veltora {
namespace {

struct Word {
  int page;
  double x, top, bottom;
  std::string text;
};

/// Every word of the document with its page and its box, measured from the page's top.
std::vector<Word> WordsOf(const std::string& pdf) {
  const std::string boxes = RunProgram({"pdftotext", "-bbox", pdf, "-"});
  std::vector<Word> words;
  int page = 0;
  const std::regex item(
      R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">([^<]*)<)re");
  for (auto at = std::sregex_iterator(boxes.begin(), boxes.end(), item); at != std::sregex_iterator(); ++at) {
    if ((*at)[1].length() == 0) {
      ++page;
    } else {
      words.push_back({page, std::stod((*at)[1]), std::stod((*at)[2]), std::stod((*at)[3]), (*at)[4]});
    }
  }
  return words;
}

/// The sample's quote, printed from baskets of every size.
class QuoteDocument : public testing::Test {
 protected:
  QuoteDocument() {
    app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR
                                "/sample/generated/installation:" VELTORA_SOURCE_DIR
                                "/sample/products/drive_unit:" VELTORA_BUILD_DIR "/sample/generated/drive_unit");
    app.Load(R"([{"template": "@ui/services"}, {"template": "@ui/screen", "children": [
      {"name": "Printer", "components": {"Rectangle": {}, "VeltoraPdfPrinter": {"pdfTemplate": "@quote_page",
        "pdfName": "Quote.pdf", "showWaitingPopup": false}}}]}])");
    app.Step();
  }
  std::vector<Word> Print() {
    const Ref<VeltoraPdfPrinter> printer = app.Find<VeltoraPdfPrinter>("Printer");
    printer->Generate();
    EXPECT_TRUE(app.StepUntil([&] { return !printer->IsGenerating(); }));
    return WordsOf(printer->pdfTemplate->Get<ScenixUiPdfConverter>()->currentPdfPath);
  }

  TestApp app;
};

TEST_F(QuoteDocument, EveryLineOfAnyBasketIsPrintedOnceWholeAndClearOfTheOthers) {
  ShopBasket& basket = ShopManager::GetBasket();
  // A configured unit's designation has a line per option, and options with long names wrap.
  const std::vector<std::string> designations = {
      "Couleur : Rouge signalisation RAL 3020, vernis de protection anti-UV renforcé pour usage extérieur\n"
      "Montage : B3\nFlasque : bride FF165 avec trous taraudés\nFrein : à manque de courant, 24 V",
      "Farbe: Verkehrsrot", ""};
  // Measured from the top of each page: the first page's lines lie between the columns' heading under the unit's
  // picture and the lines' lower edge, further pages' between the heading at their top and the footer.
  struct Room {
    double top, bottom;
  };
  const Room first{438, 740}, further{96, 760};
  constexpr double kFooter = 768;
  for (const char* language : {"en", "fr"}) {
    ASSERT_TRUE(Localization().SetCurrentLanguage(language));
    const std::string heading = language == std::string("en") ? "Quotation" : "Devis";
    const std::string intro = language == std::string("en") ? "Thank" : "Merci";
    for (const int lines : {0, 1, 7, 12, 30, 200}) {
      const std::string quote = fmt::format("{} lines in {}", lines, language);
      basket.Clear();
      for (int line = 0; line < lines; ++line) {
        basket.AddItem(fmt::format("DU-{:03}", line), line == 0 ? 2147483647 : line, designations[line % 3]);
      }
      const std::vector<Word> words = Print();
      std::vector<const Word*> codes;
      for (const Word& word : words) {
        if (word.text.starts_with("DU-")) codes.push_back(&word);
      }
      ASSERT_EQ(codes.size(), static_cast<std::size_t>(lines)) << quote;
      for (int line = 0; line < lines; ++line) EXPECT_EQ(codes[line]->text, fmt::format("DU-{:03}", line)) << quote;
      if (lines > 0) EXPECT_EQ(std::ranges::count(words, "2147483647", &Word::text), 1) << quote;

      // The first page holds three of these lines under the unit's picture; each further page, without the picture,
      // as many as its height holds: eight.
      std::vector<int> perPage = {std::min(lines, 3)};
      for (int left = lines - perPage[0]; left > 0; left -= 8) perPage.push_back(std::min(left, 8));
      const int pages = words.empty() ? 0 : words.back().page;
      ASSERT_EQ(pages, static_cast<int>(perPage.size())) << quote;
      for (int page = 1; page <= pages; ++page) {
        std::string text;
        for (const Word& word : words) {
          if (word.page == page) text += word.text + " ";
        }
        EXPECT_EQ(std::ranges::count(codes, page, &Word::page), perPage[page - 1]) << quote << ", page " << page;
        // Every page names the quote and its date and ends with the footer; only the first introduces it.
        EXPECT_THAT(text, testing::HasSubstr(heading + " ")) << quote << ", page " << page;
        EXPECT_THAT(text, testing::ContainsRegex("[0-9]{2}/[0-9]{2}/[0-9]{4}")) << quote << ", page " << page;
        EXPECT_THAT(text, testing::HasSubstr("Veltora Drives")) << quote << ", page " << page;
        EXPECT_EQ(text.find(intro) != std::string::npos, page == 1) << quote << ", page " << page;
      }
      // Each word of a line's description and quantity lies below its code and above the next line's, on the page of
      // its code, and no line reaches the footer.
      for (const Word& word : words) {
        const Room& room = word.page == 1 ? first : further;
        if (word.x < 150 || word.top < room.top || word.top >= kFooter) continue;
        const auto owner = std::ranges::find_if(codes.rbegin(), codes.rend(), [&](const Word* code) {
          return code->page == word.page && code->top <= word.top + 1;
        });
        ASSERT_NE(owner, codes.rend()) << quote << ": " << word.text << " on page " << word.page;
        const auto next = owner.base();
        if (next != codes.end() && (*next)->page == word.page) EXPECT_LT(word.bottom, (*next)->top) << word.text;
        EXPECT_LT(word.bottom, room.bottom) << quote << ": " << word.text << " on page " << word.page;
      }
    }
  }
}

}  // namespace
}  // namespace veltora
