#include "engine/formats/pdf.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <ft2build.h>
#include <sys/file.h>
#include <unistd.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/boundary.h"
#include "engine/core/log.h"
#include "engine/core/shared_library.h"
#include "engine/text/installed_fonts.h"
#include "engine/text/shaped_text.h"
#include "engine/text/unicode.h"

namespace veltora {
namespace {

namespace fs = std::filesystem;

/// The entry points of the drawing library and of the font library below it, loaded when the first document is
/// made: linking them, and what they depend on, would slow every start.
struct CairoLibrary {
#define VELTORA_CAIRO_FUNCTIONS(X)         \
  X(cairo_arc)                             \
  X(cairo_close_path)                      \
  X(cairo_create)                          \
  X(cairo_destroy)                         \
  X(cairo_fill)                            \
  X(cairo_fill_preserve)                   \
  X(cairo_font_face_destroy)               \
  X(cairo_font_face_set_user_data)         \
  X(cairo_ft_font_face_create_for_ft_face) \
  X(cairo_get_source)                      \
  X(cairo_image_surface_create)            \
  X(cairo_image_surface_get_data)          \
  X(cairo_image_surface_get_format)        \
  X(cairo_image_surface_get_width)         \
  X(cairo_image_surface_get_height)        \
  X(cairo_image_surface_get_stride)        \
  X(cairo_mask)                            \
  X(cairo_new_sub_path)                    \
  X(cairo_paint)                           \
  X(cairo_pattern_create_for_surface)      \
  X(cairo_pattern_destroy)                 \
  X(cairo_pattern_set_filter)              \
  X(cairo_pdf_surface_create_for_stream)   \
  X(cairo_pdf_surface_set_metadata)        \
  X(cairo_pdf_surface_set_size)            \
  X(cairo_rectangle)                       \
  X(cairo_restore)                         \
  X(cairo_save)                            \
  X(cairo_scale)                           \
  X(cairo_set_font_face)                   \
  X(cairo_set_font_size)                   \
  X(cairo_set_line_width)                  \
  X(cairo_set_operator)                    \
  X(cairo_set_source_rgb)                  \
  X(cairo_set_source_surface)              \
  X(cairo_show_page)                       \
  X(cairo_show_text_glyphs)                \
  X(cairo_status)                          \
  X(cairo_status_to_string)                \
  X(cairo_stroke)                          \
  X(cairo_surface_destroy)                 \
  X(cairo_surface_finish)                  \
  X(cairo_surface_flush)                   \
  X(cairo_surface_mark_dirty)              \
  X(cairo_surface_status)                  \
  X(cairo_translate)                       \
  X(FT_Done_Face)                          \
  X(FT_Init_FreeType)                      \
  X(FT_New_Memory_Face)
  VELTORA_CAIRO_FUNCTIONS(VELTORA_LIBRARY_POINTER)
};

const CairoLibrary& Cairo() {
  static const LibraryFunctions<CairoLibrary> cairo(
      "Documents cannot be made", {"libcairo.so.2", "libfreetype.so.6"},
      [](const SharedLibrary& library, CairoLibrary& functions) { VELTORA_CAIRO_FUNCTIONS(VELTORA_LIBRARY_FIND) });
  return cairo.Get();
}

/// Where a document's bytes go: a file whose every write is checked, since the drawing library would otherwise take
/// a full disk for success and leave a cut document.
struct PdfFileSink {
  int descriptor = -1;
  int error = 0;

  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
    auto& sink = *static_cast<PdfFileSink*>(closure);
    while (length > 0 && sink.error == 0) {
      const ssize_t count = ::write(sink.descriptor, data, length);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) {
        sink.error = count < 0 ? errno : ENOSPC;
        break;
      }
      data += count;
      length -= static_cast<unsigned int>(count);
    }
    return sink.error == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
  }
};

/// The standard PDF names, each with the installed fonts that stand for it, the first found winning.
const std::map<std::string, std::vector<std::string>, std::less<>> kStandardFonts{
    {"Helvetica", {"Roboto-Regular", "DejaVuSans"}},
    {"Helvetica-Bold", {"Roboto-Bold", "DejaVuSans-Bold"}},
    {"Helvetica-Oblique", {"Roboto-Italic", "DejaVuSans-Oblique"}},
    {"Helvetica-BoldOblique", {"Roboto-BoldItalic", "DejaVuSans-BoldOblique"}},
    {"Times-Roman", {"DejaVuSerif"}},
    {"Times-Bold", {"DejaVuSerif-Bold", "DejaVuSerif"}},
    {"Times-Italic", {"DejaVuSerif-Italic", "DejaVuSerif"}},
    {"Times-BoldItalic", {"DejaVuSerif-BoldItalic", "DejaVuSerif-Bold", "DejaVuSerif"}},
    {"Courier", {"DejaVuSansMono"}},
    {"Courier-Bold", {"DejaVuSansMono-Bold", "DejaVuSansMono"}},
    {"Courier-Oblique", {"DejaVuSansMono-Oblique", "DejaVuSansMono"}},
    {"Courier-BoldOblique", {"DejaVuSansMono-BoldOblique", "DejaVuSansMono"}},
    {"Symbol", {"DejaVuSans"}},
    {"ZapfDingbats", {"DejaVuSans"}},
};

/// FreeType wants its faces made and freed one at a time per library; cairo may free a face on any thread.
std::mutex& FreeTypeLock() {
  static std::mutex lock;
  return lock;
}

FT_Library FreeType() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    if (Cairo().FT_Init_FreeType(&made) != 0) throw Error("the font library does not start");
    return made;
  }();
  return library;
}

const cairo_user_data_key_t kFaceKey{};

/// A FreeType face and the file's bytes that it reads, which must outlive it.
struct FontFile {
  std::shared_ptr<const std::string> bytes;
  FT_Face face = nullptr;
};

std::atomic<int> loadedFontFiles = 0;

void FreeFace(void* data) {
  const std::unique_ptr<FontFile> file(static_cast<FontFile*>(data));
  {
    const std::scoped_lock lock(FreeTypeLock());
    if (file->face) Cairo().FT_Done_Face(file->face);
  }
  --loadedFontFiles;
}

std::string ReadFontFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) throw Error("the font {} cannot be read", file.filename().string());
  if (bytes.empty()) throw Error("the font {} is an empty file", file.filename().string());
  return bytes;
}

/// A cairo font face that owns its FreeType face and the bytes below it.
std::shared_ptr<cairo_font_face_t> MakeFace(std::shared_ptr<const std::string> bytes, const fs::path& file) {
  auto owned = std::make_unique<FontFile>(FontFile{std::move(bytes)});
  {
    const std::scoped_lock lock(FreeTypeLock());
    const auto* data = reinterpret_cast<const FT_Byte*>(owned->bytes->data());
    const auto size = static_cast<FT_Long>(owned->bytes->size());
    if (Cairo().FT_New_Memory_Face(FreeType(), data, size, 0, &owned->face) != 0 || !FT_IS_SCALABLE(owned->face)) {
      if (owned->face) Cairo().FT_Done_Face(owned->face);
      throw Error("{} is not a scalable font", file.filename().string());
    }
  }
  ++loadedFontFiles;
  cairo_font_face_t* made = Cairo().cairo_ft_font_face_create_for_ft_face(owned->face, 0);
  FontFile* const given = owned.release();
  if (Cairo().cairo_font_face_set_user_data(made, &kFaceKey, given, FreeFace) != CAIRO_STATUS_SUCCESS) {
    Cairo().cairo_font_face_destroy(made);
    FreeFace(given);
    throw Error("the font {} cannot be used", file.filename().string());
  }
  return {made, Cairo().cairo_font_face_destroy};
}

/// The faces of the last font files that documents used, the latest last. Cairo keeps the sizes of a face that it
/// drew, glyphs and all, for a while after the face is let go, so a new face for each document of a run would leave a
/// few hundred kilobytes behind with every quote; documents that use the same file share its face instead. A file is
/// known by its bytes, since the same font is often copied afresh before each document.
constexpr std::size_t kKeptFontFiles = 8;

struct KeptFace {
  std::shared_ptr<const std::string> bytes;
  std::shared_ptr<cairo_font_face_t> face;
};

std::mutex& KeptFacesLock() {
  static std::mutex lock;
  return lock;
}

/// Never destroyed: letting the faces go at exit would call into the drawing library and lock FreeType after either
/// may be gone.
std::vector<KeptFace>& KeptFaces() {
  static auto* const kept = new std::vector<KeptFace>;
  return *kept;
}

std::shared_ptr<cairo_font_face_t> LoadFace(std::shared_ptr<const std::string> bytes, const fs::path& file) {
  const std::scoped_lock lock(KeptFacesLock());
  std::vector<KeptFace>& kept = KeptFaces();
  const auto known =
      std::ranges::find_if(kept, [&](const KeptFace& each) { return each.bytes == bytes || *each.bytes == *bytes; });
  if (known != kept.end()) {
    std::rotate(known, known + 1, kept.end());
    return kept.back().face;
  }
  std::shared_ptr<cairo_font_face_t> face = MakeFace(bytes, file);
  if (kept.size() >= kKeptFontFiles) kept.erase(kept.begin());
  kept.push_back({std::move(bytes), face});
  return face;
}

void SetColor(cairo_t* cairo, Color color) { Cairo().cairo_set_source_rgb(cairo, color.r, color.g, color.b); }

/// Corners from the upper left, clockwise, in cairo's space with y downward.
void RoundedPath(cairo_t* cairo, double left, double top, double width, double height, std::array<double, 4> radii) {
  constexpr double kQuarter = std::numbers::pi / 2;
  for (double& radius : radii) radius = std::clamp(radius, 0.0, std::min(width, height) / 2);
  const double right = left + width;
  const double bottom = top + height;
  Cairo().cairo_new_sub_path(cairo);
  Cairo().cairo_arc(cairo, right - radii[1], top + radii[1], radii[1], -kQuarter, 0);
  Cairo().cairo_arc(cairo, right - radii[2], bottom - radii[2], radii[2], 0, kQuarter);
  Cairo().cairo_arc(cairo, left + radii[3], bottom - radii[3], radii[3], kQuarter, 2 * kQuarter);
  Cairo().cairo_arc(cairo, left + radii[0], top + radii[0], radii[0], 2 * kQuarter, 3 * kQuarter);
  Cairo().cairo_close_path(cairo);
}

/// Draws a shape filled, or as a band of `thickness` inside its outline, which `path` makes at an inset.
void FillOrRing(cairo_t* cairo, double thickness, Color stroke, Color fill,
                const std::function<void(double inset)>& path) {
  if (thickness < 0) {
    path(0);
    SetColor(cairo, fill);
    Cairo().cairo_fill(cairo);
  } else if (thickness > 0) {
    path(thickness / 2);
    SetColor(cairo, stroke);
    Cairo().cairo_set_line_width(cairo, thickness);
    Cairo().cairo_stroke(cairo);
  }
}

constexpr double kUnkernedSlack = 0.02;

/// A stretch of text shaped as the screen shapes it: each character in the first of the font's face and the
/// fallback faces that has it, each stretch of Arabic or Hebrew from right to left with its letters joined.
ShapedText ShapeLine(std::string_view text, const FontFamily& family) {
  return ShapeText(ParseMarkup(text, false), family);
}

double WidthOf(const ShapedText& shaped, int size) {
  double width = 0;
  for (const ShapedText::Character& character : shaped.characters) width += character.advance;
  return width * size;
}

/// The lines of a text in a box `width` wide: each paragraph is broken where its script allows a new line (between
/// words, after a hyphen or a slash, between Chinese or Japanese characters), and a word wider than the box between
/// two of its characters, so that nothing runs past the box and no letter is cut in two.
std::vector<std::string> BreakLines(const std::function<double(std::string_view)>& advance, std::string_view text,
                                    double width) {
  const auto withoutClosingSpaces = [](std::string_view run) {
    return run.substr(0, std::min(run.size(), run.find_last_not_of(' ') + 1));
  };
  // A line may run past the box by the spaces at its end, which are not drawn, and by the little that rounding on
  // the screen may have taken from it, when the box was made to the text's measure there.
  const double room = width + std::abs(width) * kUnkernedSlack;
  const auto fits = [&](std::string_view run) { return advance(withoutClosingSpaces(run)) <= room; };
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view paragraph = text.substr(start, end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    std::size_t lineStart = 0;
    std::size_t lineEnd = 0;
    for (const std::size_t next : LineBreakOpportunities(paragraph)) {
      if (next <= lineStart) continue;
      if (fits(paragraph.substr(lineStart, next - lineStart))) {
        lineEnd = next;
        continue;
      }
      if (lineEnd > lineStart) {
        lines.emplace_back(withoutClosingSpaces(paragraph.substr(lineStart, lineEnd - lineStart)));
        lineStart = lineEnd;
      }
      // A word that is wider than the box by itself: as many of its characters as fit on each line, one at least.
      // Each line's count is found by doubling and then halving it, so that a long word in a narrow box costs about
      // its own length in measures and not its square.
      if (lineStart < next && !fits(paragraph.substr(lineStart, next - lineStart))) {
        const std::string_view word = paragraph.substr(lineStart, next - lineStart);
        const std::vector<std::size_t> characters = GraphemeBoundaries(word);
        const std::size_t last = characters.size() - 1;
        const auto run = [&](std::size_t from, std::size_t to) {
          return word.substr(characters[from], characters[to] - characters[from]);
        };
        std::size_t first = 0;
        while (first < last) {
          std::size_t low = 0;              // Characters known to fit.
          std::size_t high = last - first;  // Characters that may fit.
          for (std::size_t probe = 1; low < high; probe = std::min(probe * 2, last - first)) {
            if (!fits(run(first, first + probe))) {
              high = probe - 1;
              break;
            }
            low = probe;
          }
          if (low == last - first) break;  // The rest of the word fits, and begins the next line.
          while (low < high) {
            const std::size_t middle = (low + high + 1) / 2;
            fits(run(first, first + middle)) ? low = middle : high = middle - 1;
          }
          const std::size_t count = std::max<std::size_t>(low, 1);
          lines.emplace_back(run(first, first + count));
          first += count;
        }
        lineStart += characters[first];
      }
      lineEnd = next;
    }
    lines.emplace_back(paragraph.substr(lineStart));
    start = end + 1;
  }
  return lines;
}

/// The glyphs of one face in a stretch of one direction, placed on the page, with the text that a reader copies from
/// them: each cluster of glyphs carries its characters, those without a look of their own among them.
struct GlyphRun {
  const Typeface* face = nullptr;
  std::string text;
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  bool rightToLeft = false;
};

/// The runs of a shaped line whose left end is at `x` and whose baseline is `baseline` below the page's top. A
/// character that no face draws, such as a tab, goes with the cluster before it, or else the first one after it. So
/// do the characters of glyphs in colour, such as emoji, which are drawn as pictures: the runs of those go to
/// `pictures`, and their text is copied out with the text next to them.
std::vector<GlyphRun> PlaceGlyphs(const ShapedText& shaped, double x, double baseline, int size,
                                  std::vector<GlyphRun>& pictures) {
  const int count = static_cast<int>(shaped.characters.size());
  std::vector<double> left(shaped.characters.size());
  double pen = x;
  for (const int index : VisualOrder(shaped, 0, count)) {
    left[index] = pen;
    pen += shaped.characters[index].advance * size;
  }
  std::vector<GlyphRun> runs;
  std::string undrawn;  // Before the first cluster.
  for (int begin = 0, end = 0; begin < count; begin = end) {
    end = EndOfRun(shaped, begin);
    const ShapedText::Character& first = shaped.characters[begin];
    if (!first.face) {
      std::string& text = runs.empty() ? undrawn : runs.back().text;
      const std::size_t before = text.size();
      for (int i = begin; i < end; ++i) AppendUtf8(text, shaped.styled.characters[i]);
      if (!runs.empty()) runs.back().clusters.back().num_bytes += static_cast<int>(text.size() - before);
      continue;
    }
    GlyphRun run{.face = first.face, .text = std::exchange(undrawn, {}), .rightToLeft = (first.level & 1) != 0};
    int firstGlyph = std::numeric_limits<int>::max();
    for (int i = begin; i < end; ++i) {
      if (shaped.characters[i].glyphCount > 0) firstGlyph = std::min(firstGlyph, shaped.characters[i].firstGlyph);
    }
    int glyphCount = 0;
    for (int i = begin; i < end;) {
      const ShapedText::Character& character = shaped.characters[i];
      const int last = std::min(i + std::max(character.clusterLength, 1), end) - 1;
      const std::size_t bytes = run.clusters.empty() ? 0 : run.text.size();
      for (int each = i; each <= last; ++each) AppendUtf8(run.text, shaped.styled.characters[each]);
      run.clusters.push_back({static_cast<int>(run.text.size() - bytes), character.glyphCount});
      glyphCount += character.glyphCount;
      // A cluster's glyphs are placed from the left end of its characters.
      const double origin = std::min(left[i], left[last]);
      for (int glyph = character.firstGlyph; glyph < character.firstGlyph + character.glyphCount; ++glyph) {
        run.glyphs.resize(std::max<std::size_t>(run.glyphs.size(), glyph - firstGlyph + 1));
        const ShapedText::Glyph& shapedGlyph = shaped.glyphs[glyph];
        run.glyphs[glyph - firstGlyph] = {shapedGlyph.id, origin + shapedGlyph.offset.x * size,
                                          baseline - shapedGlyph.offset.y * size};
      }
      i = last + 1;
    }
    const bool placed = glyphCount == static_cast<int>(run.glyphs.size()) && glyphCount > 0;
    if (placed && run.face->IsColoured()) {
      pictures.push_back({.face = run.face, .glyphs = std::exchange(run.glyphs, {})});
    }
    if (placed && !run.face->IsColoured()) {
      runs.push_back(std::move(run));
    } else if (runs.empty()) {
      undrawn = std::move(run.text);
    } else {
      runs.back().text += run.text;
      runs.back().clusters.back().num_bytes += static_cast<int>(run.text.size());
    }
  }
  return runs;
}

std::shared_ptr<cairo_surface_t> CopyOf(const std::shared_ptr<cairo_surface_t>& surface) {
  std::shared_ptr<cairo_surface_t> copy(
      Cairo().cairo_image_surface_create(Cairo().cairo_image_surface_get_format(surface.get()),
                                         Cairo().cairo_image_surface_get_width(surface.get()),
                                         Cairo().cairo_image_surface_get_height(surface.get())),
      Cairo().cairo_surface_destroy);
  if (Cairo().cairo_surface_status(copy.get()) != CAIRO_STATUS_SUCCESS)
    throw Error("no memory for a copy of a picture");
  cairo_t* cairo = Cairo().cairo_create(copy.get());
  Cairo().cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
  Cairo().cairo_set_source_surface(cairo, surface.get(), 0, 0);
  Cairo().cairo_paint(cairo);
  Cairo().cairo_destroy(cairo);
  return copy;
}

}  // namespace

struct PdfDocument::State {
  using Drawing = std::function<void(cairo_t*, double pageHeight)>;
  struct Page {
    int width;
    int height;
    std::vector<Drawing> drawings;
    std::set<std::string, std::less<>> placedImages;
  };
  /// The colours as given, and the alpha, when there is one, as a mask of their own: a surface with alpha would
  /// keep the colours multiplied by it and round them on the way out.
  struct Image {
    std::shared_ptr<cairo_surface_t> colours;
    std::shared_ptr<cairo_surface_t> mask;
    int width;
    int height;
  };

  /// A face that the document draws text in, as the drawing library has it.
  struct DrawnFace {
    std::shared_ptr<Typeface> typeface;
    std::shared_ptr<cairo_font_face_t> face;
  };

  std::string title;
  std::string author;
  mutable std::map<std::string, FontFamily, std::less<>> fonts;
  mutable std::map<const Typeface*, DrawnFace> faces;
  std::map<std::string, Image, std::less<>> images;
  /// The size and the place from the pen of each picture of a colour glyph, by the name of its picture.
  std::map<std::string, std::pair<Int2, Int2>, std::less<>> glyphPictures;
  std::vector<Page> pages;
  std::shared_ptr<cairo_surface_t> scratch{Cairo().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1),
                                           Cairo().cairo_surface_destroy};
  std::shared_ptr<cairo_t> measure{Cairo().cairo_create(scratch.get()), Cairo().cairo_destroy};

  Page& At(PdfPage page) {
    if (page.index < 0 || page.index >= static_cast<int>(pages.size()))
      throw Error("page {} is not in this document", page.index);
    return pages[static_cast<std::size_t>(page.index)];
  }

  const FontFamily& FamilyOf(const PdfFont& font) const {
    const auto found = fonts.find(font.name);
    if (found == fonts.end()) throw Error("the font \"{}\" is not in this document", font.name);
    return found->second;
  }

  void Add(const std::string& name, const fs::path& file) const {
    const auto bytes = std::make_shared<const std::string>(ReadFontFile(file));
    std::shared_ptr<Typeface> typeface = Typeface::FromBytes(bytes);
    if (!typeface) throw Error("the font {} cannot be used: {}", file.filename().string(), Typeface::Refusal(*bytes));
    // Emoji come from the installed font of colour pictures, whatever the font of their text.
    if (typeface->IsColoured()) {
      throw Error(
          "the font {} cannot be used: its glyphs are colour pictures, which documents take from the "
          "installed emoji font: bring a TrueType (.ttf) or OpenType (.otf) font with outlines",
          file.filename().string());
    }
    std::shared_ptr<cairo_font_face_t> face = LoadFace(bytes, file);
    faces.emplace(typeface.get(), DrawnFace{typeface, std::move(face)});
    fonts.emplace(name, FontFamily{.name = name, .styles = {std::move(typeface)}});
  }

  /// Draws the glyphs of a face in colour as pictures, each made once for each size.
  void PlaceGlyphPictures(PdfDocument& document, PdfPage page, const GlyphRun& run, int size);

  /// The face that draws the glyphs of `typeface`, which a fallback of the text may have brought.
  std::shared_ptr<cairo_font_face_t> Drawn(const Typeface* typeface, const ShapedText& text) const {
    if (const auto known = faces.find(typeface); known != faces.end()) return known->second.face;
    const auto kept = std::ranges::find(text.faces, typeface, &std::shared_ptr<Typeface>::get);
    if (kept == text.faces.end()) throw Error("a text names a face that it does not keep");
    std::shared_ptr<cairo_font_face_t> face = LoadFace((*kept)->Bytes(), "fallback font");
    faces.emplace(typeface, DrawnFace{*kept, face});
    return face;
  }
};

PdfDocument::PdfDocument(std::string title, std::string author) : state_(std::make_unique<State>()) {
  state_->title = std::move(title);
  state_->author = std::move(author);
}

PdfDocument::~PdfDocument() = default;

int PdfDocument::LoadedFontFiles() { return loadedFontFiles; }

void PdfDocument::AddFont(const std::string& name, const fs::path& file) {
  if (state_->fonts.contains(name)) return;
  state_->Add(name, file);
}

PdfFont PdfDocument::Font(std::string_view name) const {
  if (state_->fonts.contains(name)) return {std::string(name)};
  const auto standard = kStandardFonts.find(name);
  if (standard == kStandardFonts.end()) throw Error("there is no font \"{}\"", name);
  for (const std::string& installed : standard->second) {
    if (const auto file = InstalledFontFile(installed)) {
      state_->Add(std::string(name), *file);
      return {std::string(name)};
    }
  }
  throw Error("no installed font stands for \"{}\"", name);
}

PdfPage PdfDocument::AddPage(int height, int width) {
  if (width < 1 || height < 1) throw Error("a page of {} x {} points is empty", width, height);
  state_->pages.push_back({width, height, {}});
  return {static_cast<int>(state_->pages.size()) - 1};
}

int PdfDocument::PageCount() const { return static_cast<int>(state_->pages.size()); }

void PdfDocument::Paragraph(PdfPage page, std::string_view text, double left, double top, const PdfFont& font, int size,
                            double lineHeight, double width, double height, Color color, PdfAlign align,
                            PdfVerticalAlign verticalAlign) {
  State::Page& target = state_->At(page);
  const FontFamily& family = state_->FamilyOf(font);
  if (size <= 0) return;
  // A stray byte (from a file in another encoding, say) shows as the replacement character, as it does on screen; a
  // NUL, which has no look of its own and which the drawing library takes for the end of a text, is left out. A
  // character that Unicode keeps for programs' own use shows as the replacement character too, since the drawing
  // library refuses it as it would a stray byte, and the whole document with it.
  std::u32string codePoints = DecodeUtf8(text);
  std::erase(codePoints, U'\0');
  std::ranges::replace_if(
      codePoints, [](char32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; },
      kReplacementCharacter);
  const std::string valid = EncodeUtf8(codePoints);
  text = valid;
  const std::shared_ptr<Typeface> regular = family.Face(false, false);
  const Typeface::Metrics metrics = regular ? regular->GetMetrics() : Typeface::Metrics{};

  const std::vector<std::string> broken =
      BreakLines([&](std::string_view run) { return WidthOf(ShapeLine(run, family), size); }, text, width);
  const double block = static_cast<double>(broken.size()) * lineHeight;
  double offset = 0;
  if (verticalAlign == PdfVerticalAlign::Middle) offset = (height - block) / 2;
  if (verticalAlign == PdfVerticalAlign::Bottom) offset = height - block;
  const double pageTop = target.height - top + offset;
  std::vector<GlyphRun> runs;
  std::vector<std::shared_ptr<cairo_font_face_t>> faces;  // Of each run.
  for (std::size_t i = 0; i < broken.size(); ++i) {
    const ShapedText shaped = ShapeLine(broken[i], family);
    const double advance = WidthOf(shaped, size);
    double x = left;
    if (align == PdfAlign::Centre) x += (width - advance) / 2;
    if (align == PdfAlign::Right) x += width - advance;
    // The font's own box sits in the middle of its line.
    const double lineTop = pageTop + static_cast<double>(i) * lineHeight;
    const double baseline = lineTop + lineHeight / 2 + (metrics.ascent - metrics.descent) * size / 2;
    std::vector<GlyphRun> pictures;
    for (GlyphRun& run : PlaceGlyphs(shaped, x, baseline, size, pictures)) {
      faces.push_back(state_->Drawn(run.face, shaped));
      runs.push_back(std::move(run));
    }
    for (const GlyphRun& run : pictures) state_->PlaceGlyphPictures(*this, page, run, size);
  }
  target.drawings.push_back([faces = std::move(faces), runs = std::move(runs), size, color](cairo_t* cairo, double) {
    SetColor(cairo, color);
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const GlyphRun& run = runs[i];
      Cairo().cairo_set_font_face(cairo, faces[i].get());
      Cairo().cairo_set_font_size(cairo, size);
      // Glyphs from right to left stand in the order opposite to their characters'.
      Cairo().cairo_show_text_glyphs(cairo, run.text.data(), static_cast<int>(run.text.size()), run.glyphs.data(),
                                     static_cast<int>(run.glyphs.size()), run.clusters.data(),
                                     static_cast<int>(run.clusters.size()),
                                     run.rightToLeft ? CAIRO_TEXT_CLUSTER_FLAG_BACKWARD : cairo_text_cluster_flags_t{});
    }
  });
}

void PdfDocument::State::PlaceGlyphPictures(PdfDocument& document, PdfPage page, const GlyphRun& run, int size) {
  // As sharp on paper as the picture sizes of colour fonts allow.
  constexpr double kPrintedPixelsPerPoint = 300.0 / 72;
  constexpr int kLargestPicture = 256;
  const int pixels = std::clamp(CeilToInt(size * kPrintedPixelsPerPoint), 1, kLargestPicture);
  const double pageHeight = At(page).height;
  for (const cairo_glyph_t& glyph : run.glyphs) {
    const auto id = static_cast<std::uint32_t>(glyph.index);
    const std::string name = fmt::format("glyph {} {} {}", run.face->Id(), id, pixels);
    if (!document.HasImage(name)) {
      const GlyphPicture picture = run.face->Picture(id, pixels);
      if (picture.colours.empty()) continue;
      // The picture's colours are multiplied by its alpha; a document's are not.
      const std::size_t count = picture.colours.size() / 4;
      std::vector<std::uint8_t> rgb(3 * count), alpha(count);
      for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* rgba = &picture.colours[4 * i];
        alpha[i] = rgba[3];
        for (int channel = 0; channel < 3; ++channel) {
          rgb[3 * i + channel] = rgba[3] ? static_cast<std::uint8_t>(std::min(255, rgba[channel] * 255 / rgba[3])) : 0;
        }
      }
      document.AddImage(name, picture.size.x, picture.size.y, rgb, alpha);
      glyphPictures[name] = {picture.size, picture.topLeft};
    }
    const auto [pictureSize, topLeft] = glyphPictures.at(name);
    const double scale = static_cast<double>(size) / pixels;
    const double top = glyph.y - topLeft.y * scale;
    document.PlaceImage(page, name, glyph.x + topLeft.x * scale, pageHeight - top - pictureSize.y * scale,
                        pictureSize.y * scale, pictureSize.x * scale);
  }
}

void PdfDocument::Rectangle(PdfPage page, double x, double y, double x1, double y1, Color stroke, Color fill,
                            double borderWidth) {
  state_->At(page).drawings.push_back([=](cairo_t* cairo, double pageHeight) {
    Cairo().cairo_rectangle(cairo, std::min(x, x1), pageHeight - std::max(y, y1), std::abs(x1 - x), std::abs(y1 - y));
    SetColor(cairo, fill);
    if (borderWidth <= 0) {
      Cairo().cairo_fill(cairo);
      return;
    }
    Cairo().cairo_fill_preserve(cairo);
    SetColor(cairo, stroke);
    Cairo().cairo_set_line_width(cairo, borderWidth);
    Cairo().cairo_stroke(cairo);
  });
}

void PdfDocument::Circle(PdfPage page, double centreX, double centreY, double radius, double thickness, Color stroke,
                         Color fill) {
  state_->At(page).drawings.push_back([=](cairo_t* cairo, double pageHeight) {
    FillOrRing(cairo, thickness, stroke, fill, [&](double inset) {
      Cairo().cairo_new_sub_path(cairo);
      Cairo().cairo_arc(cairo, centreX, pageHeight - centreY, std::max(0.0, radius - inset), 0, 2 * std::numbers::pi);
    });
  });
}

void PdfDocument::RoundedRectangle(PdfPage page, double x, double y, double x1, double y1, double thickness,
                                   std::array<double, 4> radii, Color stroke, Color fill) {
  state_->At(page).drawings.push_back([=](cairo_t* cairo, double pageHeight) {
    FillOrRing(cairo, thickness, stroke, fill, [&](double inset) {
      const double width = std::max(0.0, std::abs(x1 - x) - 2 * inset);
      const double height = std::max(0.0, std::abs(y1 - y) - 2 * inset);
      std::array<double, 4> inner = radii;
      for (double& radius : inner) radius = std::max(0.0, radius - inset);
      RoundedPath(cairo, std::min(x, x1) + inset, pageHeight - std::max(y, y1) + inset, width, height, inner);
    });
  });
}

bool PdfDocument::HasImage(std::string_view name) const { return state_->images.contains(name); }

void PdfDocument::AddImage(const std::string& name, int width, int height, std::span<const std::uint8_t> rgb,
                           std::span<const std::uint8_t> alpha) {
  if (HasImage(name)) return;
  if (width < 1 || height < 1 || width > 16384 || height > 16384)
    throw Error("a picture of {} x {} is refused", width, height);
  const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (rgb.size() != 3 * count) throw Error("the picture {} has {} bytes for {} pixels", name, rgb.size(), count);
  if (!alpha.empty() && alpha.size() != count)
    throw Error("the mask of {} has {} bytes for {} pixels", name, alpha.size(), count);

  // Each row of either surface is filled from the pixel at its start.
  const auto make = [&](cairo_format_t format, auto fillRow) {
    std::shared_ptr<cairo_surface_t> surface(Cairo().cairo_image_surface_create(format, width, height),
                                             Cairo().cairo_surface_destroy);
    if (Cairo().cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
      throw Error("no memory for the picture {}", name);
    Cairo().cairo_surface_flush(surface.get());
    unsigned char* data = Cairo().cairo_image_surface_get_data(surface.get());
    const int stride = Cairo().cairo_image_surface_get_stride(surface.get());
    for (int row = 0; row < height; ++row) {
      fillRow(data + static_cast<std::ptrdiff_t>(row) * stride,
              static_cast<std::size_t>(row) * static_cast<std::size_t>(width));
    }
    Cairo().cairo_surface_mark_dirty(surface.get());
    return surface;
  };
  const auto columns = static_cast<std::size_t>(width);
  State::Image image{make(CAIRO_FORMAT_RGB24,
                          [&](unsigned char* out, std::size_t first) {
                            auto* pixels = reinterpret_cast<std::uint32_t*>(out);
                            for (std::size_t column = 0; column < columns; ++column) {
                              const std::uint8_t* in = &rgb[3 * (first + column)];
                              pixels[column] = (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) | in[2];
                            }
                          }),
                     nullptr, width, height};
  if (!alpha.empty()) {
    image.mask = make(CAIRO_FORMAT_A8, [&](unsigned char* out, std::size_t first) {
      std::copy_n(alpha.begin() + static_cast<std::ptrdiff_t>(first), columns, out);
    });
  }
  state_->images.emplace(name, std::move(image));
}

void PdfDocument::PlaceImage(PdfPage page, std::string_view name, double x, double y, double height, double width) {
  const auto found = state_->images.find(name);
  if (found == state_->images.end()) throw Error("there is no picture \"{}\"", name);
  State::Image image = found->second;
  // Cairo names a picture twice in a page's resources when the same surface is painted on it twice, which makes the
  // file invalid; a picture shown again on a page is drawn from a copy of its own.
  State::Page& drawn = state_->At(page);
  if (!drawn.placedImages.emplace(name).second) {
    image.colours = CopyOf(image.colours);
    if (image.mask) image.mask = CopyOf(image.mask);
  }
  drawn.drawings.push_back([=](cairo_t* cairo, double pageHeight) {
    if (width == 0 || height == 0) return;
    Cairo().cairo_save(cairo);
    Cairo().cairo_translate(cairo, x, pageHeight - y - height);
    Cairo().cairo_scale(cairo, width / image.width, height / image.height);
    Cairo().cairo_set_source_surface(cairo, image.colours.get(), 0, 0);
    Cairo().cairo_pattern_set_filter(Cairo().cairo_get_source(cairo), CAIRO_FILTER_GOOD);
    if (image.mask) {
      const std::shared_ptr<cairo_pattern_t> mask(Cairo().cairo_pattern_create_for_surface(image.mask.get()),
                                                  Cairo().cairo_pattern_destroy);
      Cairo().cairo_pattern_set_filter(mask.get(), CAIRO_FILTER_GOOD);
      Cairo().cairo_mask(cairo, mask.get());
    } else {
      Cairo().cairo_paint(cairo);
    }
    Cairo().cairo_restore(cairo);
  });
}

void PdfDocument::Save(const fs::path& path) const {
  if (state_->pages.empty()) throw Error("a document needs a page");
  // Named and locked as the drafts of kept files are, so that a run killed while it writes leaves one that the next
  // start knows to remove, and that no listing of the folder shows meanwhile.
  const fs::path part = path.parent_path() / (".veltora-draft-" + path.filename().string() + ".part");
  bool inPlace = false;
  // However the writing stops, no cut document is left beside the one kept from before. Declared before the surface,
  // which writes the rest of the file when it goes, so that this comes after.
  const OnExit removePart([&] {
    std::error_code ignored;
    if (!inPlace) fs::remove(part, ignored);
  });
  PdfFileSink sink;
  sink.descriptor = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (sink.descriptor < 0) {
    throw Error("{} could not be written: {}", path.filename().string(), std::generic_category().message(errno));
  }
  ::flock(sink.descriptor, LOCK_EX | LOCK_NB);
  const OnExit closePart([&] {
    if (sink.descriptor >= 0) ::close(sink.descriptor);
  });
  const State::Page& first = state_->pages.front();
  std::shared_ptr<cairo_surface_t> surface(
      Cairo().cairo_pdf_surface_create_for_stream(PdfFileSink::Write, &sink, first.width, first.height),
      Cairo().cairo_surface_destroy);
  // An empty title would stand in a reader's window where the file's name belongs, so a document without one says
  // nothing of it; the same goes for the author.
  if (!state_->title.empty())
    Cairo().cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, state_->title.c_str());
  if (!state_->author.empty())
    Cairo().cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_AUTHOR, state_->author.c_str());
  Cairo().cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Veltora");
  {
    const std::shared_ptr<cairo_t> cairo(Cairo().cairo_create(surface.get()), Cairo().cairo_destroy);
    for (const State::Page& page : state_->pages) {
      Cairo().cairo_pdf_surface_set_size(surface.get(), page.width, page.height);
      for (const State::Drawing& drawing : page.drawings) {
        Cairo().cairo_save(cairo.get());
        drawing(cairo.get(), page.height);
        Cairo().cairo_restore(cairo.get());
      }
      Cairo().cairo_show_page(cairo.get());
    }
    if (const cairo_status_t status = Cairo().cairo_status(cairo.get()); status != CAIRO_STATUS_SUCCESS) {
      throw Error("the document could not be drawn: {}", Cairo().cairo_status_to_string(status));
    }
  }
  Cairo().cairo_surface_finish(surface.get());
  const auto fail = [&](int error) {
    throw Error("{} could not be written: {}", path.filename().string(), std::generic_category().message(error));
  };
  if (sink.error != 0) fail(sink.error);
  if (const cairo_status_t status = Cairo().cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS) {
    throw Error("{} could not be written: {}", path.filename().string(), Cairo().cairo_status_to_string(status));
  }
  // A disk that runs out of room as the file is put down says so here, and the old file stays.
  if (::fsync(sink.descriptor) != 0 || ::close(std::exchange(sink.descriptor, -1)) != 0) fail(errno);
  std::error_code error;
  fs::rename(part, path, error);
  if (error) throw Error("{} could not be written: {}", path.filename().string(), error.message());
  inPlace = true;
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  if (const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); descriptor >= 0) {
    ::fsync(descriptor);
    ::close(descriptor);
  }
}

}  // namespace veltora
