#pragma once

#include <array>
#include <functional>
#include <memory>

#include "engine/core/geometry.h"
#include "engine/formats/image.h"
#include "engine/formats/pdf.h"
#include "engine/scene/component.h"

namespace veltora {

class Circle;
class Graphic;
class Image;
class LabelBase;
class RawImage;
class Rectangle;
class RenderTexture;
class RoundedImage;
class Texture;

/// Turns pages laid out with the interface's own graphics into a PDF file in the temporary folder.
///
/// Each page is a rectangle; every visible label, image, raw image, circle and rounded image below it becomes one PDF
/// primitive, placed by the laid-out rectangles and scaled by `scenixToDot` into points. A conversion runs over
/// several frames, one page a frame, so that each page is laid out when it is read. `currentPdfPath` names the last
/// file written, for the printers and the quote form. A conversion that fails (a font that cannot be had, a text label
/// that cannot be written) logs why and writes nothing.
class ScenixUiPdfConverter final : public Component {
 public:
  Ref<Rectangle> rootPdf;
  /// Print the active children of `rootPdf`, one page each, in order; those added while it prints are printed too.
  bool printActiveRootChild = false;
  std::vector<Ref<Rectangle>> targets;  ///< Further pages, each active while it is printed.
  bool useTargetPageAsRoot = false;     ///< Measure each page in its own space.
  float scenixToDot = 1;                ///< Points per layout unit.
  std::string documentName;
  std::string documentAuthor;
  std::vector<std::string> fontList;  ///< TrueType files in the data folder; each is known by its file name.
  std::string currentPdfPath;         ///< The last file written; empty before the first.

  const std::string& CurrentPdfFile() const { return currentPdfPath; }

  /// Writes `temporary folder/pdfName` and then calls `done` with its path. Start it on a component; it ends when
  /// the file is written or the conversion fails.
  Routine Convert(std::string pdfName, std::function<void(const std::string& path)> done = {});
  /// Starts `Convert` on this component, for hooks.
  void StartConvert(const std::string& pdfName);

  void AddPageToPdf(const Ref<Rectangle>& page);
  void AddGraphicToPdfPage(PdfPage page, Graphic& graphic);
  void AddTextToPdfPage(PdfPage page, LabelBase& label);
  void AddImageToPdfPage(PdfPage page, Graphic& image);
  void AddCircleToPdfPage(PdfPage page, Circle& circle);
  void AddRoundRectangleToPdfPage(PdfPage page, RoundedImage& shape);

  /// The element's box in the world: its lower left corner and its size.
  static Rect GetScreenCoordinates(const Graphic& element);
  /// That box in the space of the current `rootPdf`.
  Rect GetLocalRect(const Graphic& element) const;
  static Rect ScaleRect(Rect rect, float factor);
  /// A new texture holding the render texture's pixels, owned by the caller.
  static Ref<Texture> GetRTPixels(const RenderTexture& texture);
  /// Upper left, upper right, lower right, lower left, each within the room its neighbours leave.
  static std::array<float, 4> GetUIRoundImageSetting(const RoundedImage& shape);

  static void Describe(TypeBuilder<ScenixUiPdfConverter>& type);

 private:
  /// A column of rows whose rows run past the column's lower edge, as a long basket does, and its rows sheet by sheet;
  /// otherwise no column and one sheet.
  struct RowFlow {
    struct Sheet {
      float shift = 0;  ///< How far up the sheet's rows move, in layout units.
      std::vector<const SceneObject*> rows;
    };
    const SceneObject* column = nullptr;
    std::vector<Sheet> sheets;
  };
  RowFlow FlowOfRows(const Rectangle& page) const;
  /// The child of `column` that holds `object`, or none.
  static const SceneObject* RowOf(const SceneObject& object, const SceneObject& column);
  static Rect WorldBox(const Rectangle& rectangle);
  Rect LocalBox(const Rectangle& rectangle) const;
  Rect InRootSpace(Rect world) const;
  void AddTexture(PdfPage page, const std::string& name, const Texture& texture, Color tint, Rect place);
  /// The document under way; throws outside a conversion.
  PdfDocument& Document();

  std::unique_ptr<PdfDocument> document_;
  PdfFont currentFont_;
  float sheetShift_ = 0;  ///< Added to the heights of the elements of the rows being written.
};

/// What the PDF writer is given of a texture: bytes in the order that PDF pictures take.
namespace PdfTextureHelper {

/// Whether the texture has pixels that are not fully opaque. Ours are all RGBA, so that is what matters.
bool HasAlphaFormat(const Texture& texture);
std::vector<std::uint8_t> RawRgbBuffer(const Texture& texture, Color tint, bool invX, bool invY);
std::vector<std::uint8_t> RawAlphaBuffer(const Texture& texture, float alphaFactor, bool invX, bool invY);
void RawRgbAndAlphaBuffer(const Texture& texture, Color tint, std::vector<std::uint8_t>& rgb,
                          std::vector<std::uint8_t>& alpha, bool invX, bool invY);

int remap_X_Y(int x, int y, int w, int h);
int remap_InvX_Y(int x, int y, int w, int h);
int remap_X_InvY(int x, int y, int w, int h);
int remap_InvX_InvY(int x, int y, int w, int h);

}  // namespace PdfTextureHelper

/// Deflate and pixel-array helpers kept beside the converter.
class Decode final : public Component {
 public:
  struct Color24 {
    std::uint8_t r = 0, g = 0, b = 0;
  };

  /// Nothing, after logging why, when the data is not a raw deflate stream.
  static std::optional<std::string> Decompress(const std::string& data);
  /// Drops a two-byte header and inflates the rest; throws on bad data.
  static std::string Decompress2(const std::string& input);
  /// A two-byte header (0x78 0x49) and the raw deflate stream, with no checksum after it.
  static std::string Compress(const std::string& data);
  static std::optional<std::vector<std::uint8_t>> Color32ArrayToByteArray_One(const std::vector<Pixel>& colors);
  static std::optional<std::vector<Color24>> Color32ArrayToByteArray_Three(const std::vector<Pixel>& colors);
  static std::optional<std::vector<std::uint8_t>> Color32ArrayToByteArray_Four(const std::vector<Pixel>& colors);
};

/// Paper sizes in centimetres to points.
namespace PdfSizeConverter {

inline constexpr float CM_TO_INCH = 2.54f;
inline constexpr float PDF_DPI = 72;
float CmToInch(float centimetres);
int InchToDot(float inches);
int CmToDot(float centimetres);

}  // namespace PdfSizeConverter

}  // namespace veltora
