// Text written on a PDF page: what a customer types into the quote form and the names the shop's database gives,
// broken into the lines of a box, laid from the right where it is Arabic or Hebrew, and saved. The first byte picks
// the box's width and alignment, so that narrow boxes, which break words between their letters, are met too.
#include "engine/core/slots.h"
#include "engine/formats/pdf.h"
#include "engine/text/installed_fonts.h"
#include "fuzz_support.h"

using namespace veltora;

VELTORA_FUZZ_TARGET(pdf_text) {
  if (text.empty()) return;
  const auto choice = static_cast<unsigned char>(text.front());
  text.remove_prefix(1);
  const double width = 4.0 + (choice & 0x3f) * 8.0;
  const auto align = static_cast<PdfAlign>((choice >> 6) % 3);

  // The typefaces that shape the text, kept from one input to the next as a running program keeps them.
  static const SlotStore slots;
  PdfDocument document("Quote", "Shop");
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): a machine without the font is no place to fuzz
  document.AddFont("Roboto-Medium", InstalledFontFile("Roboto-Medium").value());
  const PdfPage page = document.AddPage(842, 595);
  document.Paragraph(page, text, 40, 800, document.Font("Roboto-Medium"), 12, 14, width, 60, Color{0, 0, 0}, align,
                     PdfVerticalAlign::Middle);
  document.Save(fuzz::InputFile("quote.pdf", {}));
}
