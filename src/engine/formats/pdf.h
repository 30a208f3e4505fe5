#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/color.h"

namespace veltora {

enum class PdfAlign { Left, Centre, Right };
enum class PdfVerticalAlign { Top, Middle, Bottom };

/// A font that a document knows, by its name there.
struct PdfFont {
  std::string name;
};

/// One page, as a document hands it out; valid while the document lives.
struct PdfPage {
  int index = -1;
};

/// A PDF document built page by page, with real text in embedded subsets of TrueType or OpenType fonts. Text is
/// shaped as the screen shapes it: a character that its font lacks is drawn from a fallback face, which is embedded as
/// well, and Arabic and Hebrew run from right to left with their letters joined. Emoji are pictures of their glyphs in
/// their own colours, whose characters are copied out with the text beside them.
///
/// Coordinates are points from the page's lower left corner, y upward. Colours are drawn opaque: their alpha is
/// ignored. Nothing reaches the disk before `Save`. Every operation throws `Error` on bad input (an unknown font or
/// image, a page of another document, a file that is not a font); documents are made on the main thread, which shapes
/// text.
class PdfDocument {
 public:
  PdfDocument(std::string title, std::string author);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  /// Registers a font file under a name; a name given twice keeps its first file.
  void AddFont(const std::string& name, const std::filesystem::path& file);
  /// A registered name, or one of the standard PDF names ("Helvetica", "Times-Bold", "Courier-Oblique"...), which
  /// stand for fonts installed with the program. Any other name throws.
  PdfFont Font(std::string_view name) const;
  /// How many font files are loaded in the process, for tests that show that documents leave none behind. The faces
  /// of the last eight files used stay loaded for the documents that follow.
  static int LoadedFontFiles();

  /// Sizes are whole points, at least 1.
  PdfPage AddPage(int height, int width);
  int PageCount() const;

  /// Writes `text` in a box whose top left corner is (left, top): lines break at spaces and line feeds to fit `width`,
  /// and follow each other every `lineHeight` points. Lines that overflow the box are still written.
  void Paragraph(PdfPage page, std::string_view text, double left, double top, const PdfFont& font, int size,
                 double lineHeight, double width, double height, Color color, PdfAlign align,
                 PdfVerticalAlign verticalAlign);
  /// From corner (x, y) to corner (x1, y1), filled, with a border of `borderWidth` when that is above 0.
  void Rectangle(PdfPage page, double x, double y, double x1, double y1, Color stroke, Color fill, double borderWidth);
  /// A negative thickness gives a disc in the fill colour; a positive one a ring of that width inside the edge, in the
  /// stroke colour.
  void Circle(PdfPage page, double centreX, double centreY, double radius, double thickness, Color stroke, Color fill);
  /// Thickness as for circles. Radii are upper left, upper right, lower right, lower left.
  void RoundedRectangle(PdfPage page, double x, double y, double x1, double y1, double thickness,
                        std::array<double, 4> radii, Color stroke, Color fill);

  bool HasImage(std::string_view name) const;
  /// Registers a picture: `rgb` holds 3 bytes a pixel and `alpha`, when not empty, 1; rows from the top.
  /// A name given twice keeps its first picture.
  void AddImage(const std::string& name, int width, int height, std::span<const std::uint8_t> rgb,
                std::span<const std::uint8_t> alpha = {});
  /// Places a registered picture with its lower left corner at (x, y), stretched to the size given.
  void PlaceImage(PdfPage page, std::string_view name, double x, double y, double height, double width);

  /// Writes the whole document; an existing file is replaced only once the new one is complete.
  void Save(const std::filesystem::path& path) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace veltora
