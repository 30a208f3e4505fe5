/*
 * Draws laid-out interface pages into a PDF document, one primitive per graphic, and saves it in
 * the temporary folder. `Convert` is a routine that creates the document, loads the fonts, waits a
 * frame before each page and then calls `AddPageToPdf`, which may split a page with an overlong
 * column into several sheets. Each graphic is dispatched by its type; its world box is moved into
 * the space of `rootPdf`, shifted by `sheetShift_`, and scaled by `scenixToDot`. The drawing
 * methods share `document_`, which exists only while a conversion runs, so calling them at another
 * time throws. The rest is helpers: texture pixels turned into byte buffers, deflate wrappers, and
 * paper sizes turned into points.
 */
#include "media/documents/ui_pdf_converter.h"

#include "engine/core/boundary.h"
#include "engine/core/type_builder.h"
#include "engine/formats/deflate.h"
#include "engine/net/fetch.h"
#include "engine/render/assets/render_texture.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene_object.h"
#include "engine/system/files.h"
#include "engine/system/folders.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/graphics/shapes.h"
#include "engine/ui/layout/groups.h"
#include "engine/ui/text/label.h"

namespace veltora {
namespace {

constexpr std::string_view kMainFont = "Roboto-Medium";

// Anything that is neither centred nor right, the left alignments included, falls to the default.
PdfAlign HorizontalOf(Alignment alignment) {
  switch (alignment) {
    case Alignment::UpperCenter:
    case Alignment::MiddleCenter:
    case Alignment::LowerCenter:
      return PdfAlign::Centre;
    case Alignment::UpperRight:
    case Alignment::MiddleRight:
    case Alignment::LowerRight:
      return PdfAlign::Right;
    default:
      return PdfAlign::Left;
  }
}

PdfVerticalAlign VerticalOf(Alignment alignment) {
  switch (alignment) {
    case Alignment::MiddleLeft:
    case Alignment::MiddleCenter:
    case Alignment::MiddleRight:
      return PdfVerticalAlign::Middle;
    case Alignment::LowerLeft:
    case Alignment::LowerCenter:
    case Alignment::LowerRight:
      return PdfVerticalAlign::Bottom;
    default:
      return PdfVerticalAlign::Top;
  }
}

std::string FontNameOf(const LabelBase& label) {
  return label.GetFont() ? label.GetFont()->name : std::string(kDefaultFontName);
}

// The search resumes where the last piece was cut out, so repeats that follow directly are removed
// too. `part` must not be empty: an empty one is found at once every time and the loop would not
// end.
void RemoveAll(std::string& text, std::string_view part) {
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

/// "#RRGGBBAA" less its mark.
std::string HexOf(Color color) { return ToHtml(color).substr(1); }

/// The part of `box` that `part` is of `whole`.
Rect PartOf(Rect box, Rect whole, Rect part) {
  // An empty `whole` has no proportions to carry over and would divide by zero. Otherwise, with
  // `box` {0, 0, 200, 100}, `whole` {-50, -50, 100, 100} and `part` {-50, -25, 100, 50}, the
  // factors are 2 and 1 and the answer is {0, 25, 200, 50}.
  if (whole.width <= 0 || whole.height <= 0) return box;
  const float across = box.width / whole.width;
  const float up = box.height / whole.height;
  return {box.x + (part.x - whole.x) * across, box.y + (part.y - whole.y) * up, part.width * across, part.height * up};
}

using Remap = int (*)(int, int, int, int);

Remap RemapFor(bool invX, bool invY) {
  using namespace PdfTextureHelper;
  if (invX) return invY ? remap_InvX_InvY : remap_InvX_Y;
  return invY ? remap_X_InvY : remap_X_Y;
}

std::uint8_t Times(float factor, std::uint8_t channel) {
  // The clamp comes before the narrowing: a factor of 2 on 200 gives 400, which ends as 255, where
  // the bare cast would wrap to 144.
  return static_cast<std::uint8_t>(Clamp(ToInt(factor * static_cast<float>(channel)), 0, 255));
}

/// Walks the pixels in output order and hands each source pixel over.
template <class Each>
void ForEachPixel(const Texture& texture, bool invX, bool invY, Each each) {
  const Bitmap pixels = texture.ReadPixels();
  const int w = pixels.Width();
  const int h = pixels.Height();
  const std::span<const Pixel> source = pixels.Pixels();
  // The direction is chosen once for the whole picture; the loop then counts output pixels and the
  // remap says which source pixel belongs there.
  const Remap remap = RemapFor(invX, invY);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) each(source[static_cast<std::size_t>(remap(x, y, w, h))]);
  }
}

}  // namespace

void ScenixUiPdfConverter::Describe(TypeBuilder<ScenixUiPdfConverter>& type) {
  type.Fields(FIELD(rootPdf), FIELD(printActiveRootChild), FIELD(targets), FIELD(useTargetPageAsRoot),
              FIELD(scenixToDot), FIELD(documentName), FIELD(documentAuthor), FIELD(fontList), FIELD(currentPdfPath));
  // The name `Convert` is bound to `StartConvert`, because the routine that `Convert` returns does
  // nothing useful for a hook until it is started on a component.
  type.Operations(OPERATION_AS("Convert", &ScenixUiPdfConverter::StartConvert), OPERATION(AddPageToPdf));
}

void ScenixUiPdfConverter::StartConvert(const std::string& pdfName) { Start(Convert(pdfName)); }

// Every drawing method reaches the document through here, so `AddPageToPdf`, which hooks can call
// too, throws when no conversion is running instead of using a null pointer.
PdfDocument& ScenixUiPdfConverter::Document() {
  if (!document_) throw Error("No conversion is under way");
  return *document_;
}

// `pdfName` and `done` are taken by value because the routine outlives the call that made it;
// references could dangle after the first wait.
Routine ScenixUiPdfConverter::Convert(std::string pdfName, std::function<void(const std::string& path)> done) {
  // The document under way is this component's: a second conversion would write its pages into it and take it away.
  // Failing, rather than ending quietly, tells whoever waits for this one that no file came of it.
  if (document_) throw Error("{} is still writing a document: {} is not written", Owner().name, pdfName);
  document_ = std::make_unique<PdfDocument>(documentName, documentAuthor);
  const Ref<Rectangle> savedRoot = rootPdf;
  // Set up after the check above, so a refused second conversion does not take away the document
  // of the first. It runs on success, on an exception and when the suspended routine is destroyed.
  const OnExit cleanUp([this, savedRoot] {
    document_.reset();
    currentFont_ = {};
    rootPdf = savedRoot;
  });

  for (const std::string& entry : fontList) {
    const std::string source = InDataFolder(entry).string();
    const Path copy = TemporaryFile(entry);
    // An entry may name a subfolder, which must exist in the temporary folder before the file is
    // written there.
    CreateFolder(copy.parent_path());
    // "fonts/Roboto-Medium.ttf" is registered as "Roboto-Medium"; labels must carry that name to
    // find the font.
    const std::string name = Path(entry).stem().string();
    // On some platforms the data folder is a URL rather than a directory, and its files have to be
    // fetched instead of copied.
    if (source.find("://") != std::string::npos) {
      const HttpResponse answer = co_await Fetch(source);
      if (answer.error.empty()) {
        WriteFile(copy, answer.body);
      } else {
        LogError("Font Error : {}", answer.error);
      }
    } else {
      LogInfo("Try Copy \n{}\n{}", source, copy.string());
      CopyFile(source, copy);
    }
    document_->AddFont(name, copy);
    LogInfo("Loading Font : {} --- {}", copy.string(), name);
  }
  currentFont_ = document_->Font(kMainFont);

  if (printActiveRootChild && savedRoot) {
    // Counted afresh at each page: a page whose lines run over makes the next one while the first are printed.
    for (int index = 0; savedRoot && index < savedRoot->Owner().ChildCount(); ++index) {
      // Walks `savedRoot`, not `rootPdf`, since the latter may be pointed at the current page
      // below. The loop tests `savedRoot` again on each turn because the root can be destroyed
      // during the wait.
      const Ref<SceneObject> child = &savedRoot->Owner().Child(index);
      if (!child->IsActiveInHierarchy()) continue;
      const Ref<Rectangle> page = child->Get<Rectangle>();
      if (!page) continue;
      if (useTargetPageAsRoot) rootPdf = page;
      // The new root is set and the frame awaited before anything is measured, so layout has had
      // its turn when the boxes are read.
      co_await NextFrame();
      AddPageToPdf(page);
    }
  }
  // Iterates over a copy: the loop is suspended between pages, and a change to `targets` meanwhile
  // would invalidate its iterators.
  for (const Ref<Rectangle>& page : std::vector(targets)) {
    if (!page) continue;
    const Ref<SceneObject> object = &page->Owner();
    const bool wasActive = object->IsActiveSelf();
    // However this page ends, a failure or a stop included, it gets its own state back.
    const OnExit restore([object, wasActive] {
      if (object) object->SetActive(wasActive);
    });
    // Activated before the wait, so that a page that was hidden gets a frame to lay itself out.
    object->SetActive(true);
    if (useTargetPageAsRoot) rootPdf = page;
    co_await NextFrame();
    AddPageToPdf(page);
  }

  // Restored before the callback, so `done` sees the caller's root and not the last page.
  rootPdf = savedRoot;
  const Path path = TemporaryFile(pdfName);
  // A name may put the document in a folder of its own.
  CreateFolder(path.parent_path());
  document_->Save(path);
  NoteHandedOnDocument(path);
  LogInfo("Create PDf at : {}", path.string());
  // Set only once `Save` has returned; a failed conversion leaves the path of the previous file.
  currentPdfPath = path.string();
  // The document is still held at this point, so a `Convert` that runs from inside `done` finds
  // one under way and throws.
  if (done) done(currentPdfPath);
}

// Prints one sheet per entry of the row flow. Graphics outside the flowing column, such as a
// heading, are repeated in place on each sheet, while a row's graphics go only to the sheet that
// lists the row.
void ScenixUiPdfConverter::AddPageToPdf(const Ref<Rectangle>& page) {
  const Vec2 size = page->Size();
  const std::vector<Ref<Graphic>> graphics = page->Owner().GetAllInChildren<Graphic>();
  const RowFlow flow = FlowOfRows(*page);
  // Clears the shift however the method is left; a leftover would move the elements of the next
  // page.
  const OnExit unshifted([this] { sheetShift_ = 0; });
  for (const RowFlow::Sheet& sheet : flow.sheets) {
    // `AddPage` takes the height first. Both are rounded down to whole points.
    const PdfPage added = Document().AddPage(FloorToInt(size.y * scenixToDot), FloorToInt(size.x * scenixToDot));
    for (const Ref<Graphic>& graphic : graphics) {
      // Skips graphics that have been destroyed and the page's own graphic, so a background on the
      // page object itself is not printed.
      if (!graphic || &graphic->Owner() == &page->Owner()) continue;
      // The column's own graphic has no row, as the search starts at the column and climbs away
      // from it; it therefore appears on each sheet.
      const SceneObject* row = flow.column ? RowOf(graphic->Owner(), *flow.column) : nullptr;
      if (row && std::ranges::find(sheet.rows, row) == sheet.rows.end()) continue;
      sheetShift_ = row ? sheet.shift : 0;
      AddGraphicToPdfPage(added, *graphic);
    }
  }
}

const SceneObject* ScenixUiPdfConverter::RowOf(const SceneObject& object, const SceneObject& column) {
  // Climbs from the object itself, so a graphic sitting directly on a row finds that row. The
  // comparison is by identity, and the result is a direct child of `column`.
  for (const SceneObject* at = &object; at; at = at->Parent().Get()) {
    const Ref<SceneObject> parent = at->Parent();
    if (parent && parent.Get() == &column) return at;
  }
  return nullptr;
}

// Handles the first column that overflows and ignores later ones. Boxes are in layout units in the
// space of `rootPdf`, with y growing upwards, so `rootPdf` must already be the one used for
// drawing.
ScenixUiPdfConverter::RowFlow ScenixUiPdfConverter::FlowOfRows(const Rectangle& page) const {
  // Half a unit of slack, so that rounding in the layout does not start a sheet for nothing.
  constexpr float kSlack = 0.5f;
  for (const Ref<ColumnGroup>& column : page.Owner().GetAllInChildren<ColumnGroup>()) {
    const Ref<Rectangle> columnBox = column ? column->Owner().Get<Rectangle>() : nullptr;
    if (!columnBox) continue;
    const float bottom = LocalBox(*columnBox).y;
    std::vector<std::pair<const SceneObject*, Rect>> rows;
    for (const Ref<SceneObject>& child : column->Owner().Children()) {
      const Ref<Rectangle> box = child && child->IsActiveInHierarchy() ? child->Get<Rectangle>() : nullptr;
      if (box) rows.emplace_back(child.Get(), LocalBox(*box));
    }
    // An empty column passes this test as well, which is what makes `rows.front()` below valid.
    if (std::ranges::all_of(rows, [&](const auto& row) { return row.second.y >= bottom - kSlack; })) continue;
    // Top first, and each row whole on one sheet: those below the column's lower edge go on to the next sheet, which
    // starts them where the first row starts.
    std::ranges::stable_sort(rows, std::greater{}, [](const auto& row) { return row.second.y + row.second.height; });
    const float start = rows.front().second.y + rows.front().second.height;
    RowFlow flow{.column = &column->Owner(), .sheets = {{}}};
    for (const auto& [row, box] : rows) {
      // With the column's bottom at 0 and rows 40 high whose tops are at 100, 60 and 20, the third
      // row reaches -20 and opens a second sheet with shift 100 - 20 = 80, which puts its lower
      // edge at 60. The test for an empty sheet keeps a row taller than the column from opening a
      // blank sheet ahead of itself; it simply runs over.
      if (box.y + flow.sheets.back().shift < bottom - kSlack && !flow.sheets.back().rows.empty()) {
        flow.sheets.push_back({.shift = start - (box.y + box.height)});
      }
      flow.sheets.back().rows.push_back(row);
    }
    return flow;
  }
  // One sheet with no column: `AddPageToPdf` then prints every graphic unshifted and never looks
  // at the row list.
  return {.column = nullptr, .sheets = {{}}};
}

void ScenixUiPdfConverter::AddGraphicToPdfPage(PdfPage page, Graphic& graphic) {
  // The order of the tests matters: a rounded image is tried before `Image`, so one that is also
  // an `Image` is drawn as its shape. Graphics of other types are left out of the document.
  if (auto* label = dynamic_cast<LabelBase*>(&graphic)) {
    AddTextToPdfPage(page, *label);
  } else if (auto* rounded = dynamic_cast<RoundedImage*>(&graphic)) {
    // A rounded image is drawn as its shape; with a picture in it, it has nothing a document can draw.
    if (!rounded->GetSprite()) AddRoundRectangleToPdfPage(page, *rounded);
  } else if (dynamic_cast<Image*>(&graphic) || dynamic_cast<RawImage*>(&graphic)) {
    AddImageToPdfPage(page, graphic);
  } else if (auto* circle = dynamic_cast<Circle*>(&graphic)) {
    AddCircleToPdfPage(page, *circle);
  }
}

void ScenixUiPdfConverter::AddTextToPdfPage(PdfPage page, LabelBase& label) {
  const Rect box = ScaleRect(GetLocalRect(label), scenixToDot);
  const Alignment alignment = label.GetAlignment();
  if (!dynamic_cast<RichLabel*>(&label)) {
    // A plain label fails the whole document when its font cannot be had.
    const int size = ToInt(label.FontSize());
    Document().Paragraph(page, label.Text(), box.x, box.y + box.height, Document().Font(FontNameOf(label)), size,
                         RoundToInt(size * 1.2), box.width, box.height, label.GetColor(), HorizontalOf(alignment),
                         VerticalOf(alignment));
    return;
  }
  std::string font = FontNameOf(label);
  // The form with the space goes first; removing "SDF" first would turn "Roboto-Medium SDF" into a
  // name with a trailing space, which matches no font file's stem.
  RemoveAll(font, " SDF");
  RemoveAll(font, "SDF");
  try {
    // Our line spacing is a factor of the normal line, which is 1.2 times the size in a document.
    const float lineHeight = label.FontSize() * (label.LineSpacing() - 1 + 1.2f);
    Document().Paragraph(page, label.Text(), box.x, box.y + box.height, Document().Font(font),
                         RoundToInt(label.FontSize()), RoundToInt(lineHeight), box.width, box.height, label.GetColor(),
                         HorizontalOf(alignment), VerticalOf(alignment));
  } catch (const std::exception& failure) {
    // A rich label that cannot be written is logged and dropped, and the rest of the page goes on.
    LogError("Error adding text : [{}] -> {} / {} \n Error : {}", label.Owner().name, font, label.Text(),
             failure.what());
  }
}

void ScenixUiPdfConverter::AddImageToPdfPage(PdfPage page, Graphic& image) {
  const Rect box = ScaleRect(GetLocalRect(image), scenixToDot);
  const Color color = image.GetColor();
  if (auto* picture = dynamic_cast<Image*>(&image)) {
    const Ref<Sprite>& sprite = picture->GetSprite();
    if (!sprite) {
      // An image without a sprite is a plain coloured box, given by two opposite corners.
      Document().Rectangle(page, box.x, box.y, box.x + box.width, box.y + box.height, color, color, 0);
      return;
    }
    if (!sprite->texture) return;
    // The tint is part of the name because it is baked into the stored bytes: one sprite in two
    // colours makes two pictures. The id separates sprites that share a name.
    const std::string name = sprite->name + HexOf(color) + std::to_string(sprite->Id());
    // A picture that keeps its proportions on the screen keeps them here: it goes where the image draws it.
    const Rect drawn = PartOf(box, picture->GetRectangle().LocalRect(), picture->PictureRect());
    // Cuts towards zero, so 12.8 becomes 12 and -3.7 becomes -3.
    const Rect whole{std::trunc(drawn.x), std::trunc(drawn.y), std::trunc(drawn.width), std::trunc(drawn.height)};
    AddTexture(page, name, *sprite->texture, color, whole);
    return;
  }
  // The cast is unchecked: a caller must pass an `Image` or a `RawImage`, as `AddGraphicToPdfPage`
  // does.
  const Ref<Texture> texture = static_cast<RawImage&>(image).MainTexture();
  if (!texture) return;
  if (const auto* target = dynamic_cast<const RenderTexture*>(texture.Get())) {
    if (target->IsCube()) return;
    const Ref<Texture> copy = GetRTPixels(*target);
    // `copy` holds the pixels until `AddTexture` returns, while the name comes from the render
    // texture, so its later uses find the same picture.
    AddTexture(page, target->name + HexOf(color) + std::to_string(target->Id()), *copy, color, box);
  } else if (const Texture& plain = *texture; typeid(plain) == typeid(Texture)) {
    AddTexture(page, texture->name + HexOf(color) + std::to_string(texture->Id()), *texture, color, box);
  }
}

void ScenixUiPdfConverter::AddTexture(PdfPage page, const std::string& name, const Texture& texture, Color tint,
                                      Rect place) {
  PdfDocument& document = Document();
  // Pixels are read and stored once per name; later uses place the stored picture again, even if
  // the texture has changed since.
  if (!document.HasImage(name)) {
    const Int2 size = texture.Size();
    // The tint is tested first because `HasAlphaFormat` reads back the whole texture. Opaque
    // pictures are stored without an alpha plane.
    if (tint.a < 1 || PdfTextureHelper::HasAlphaFormat(texture)) {
      std::vector<std::uint8_t> rgb;
      std::vector<std::uint8_t> alpha;
      // Flipped vertically: the first row written is the last row of the source, since PDF
      // pictures run from the top down.
      PdfTextureHelper::RawRgbAndAlphaBuffer(texture, tint, rgb, alpha, false, true);
      document.AddImage(name, size.x, size.y, rgb, alpha);
    } else {
      document.AddImage(name, size.x, size.y, PdfTextureHelper::RawRgbBuffer(texture, tint, false, true));
    }
  }
  // Height comes before width in this call.
  document.PlaceImage(page, name, place.x, place.y, place.height, place.width);
}

void ScenixUiPdfConverter::AddCircleToPdfPage(PdfPage page, Circle& circle) {
  const Rect box = ScaleRect(GetLocalRect(circle), scenixToDot);
  // The radius follows the width alone; the height only helps find the centre. A box {10, 20, 40,
  // 40} gives centre (30, 40) and radius 20.
  const float radius = box.width / 2;
  // Our circle is a disc when it has no thickness.
  const float thickness = circle.Thickness() <= 0 ? -1 : circle.Thickness();
  Document().Circle(page, box.x + radius, box.y + box.height / 2, radius, thickness, circle.GetColor(),
                    circle.GetColor());
}

void ScenixUiPdfConverter::AddRoundRectangleToPdfPage(PdfPage page, RoundedImage& shape) {
  const Rect box = ScaleRect(GetLocalRect(shape), scenixToDot);
  const std::array<float, 4> radii = GetUIRoundImageSetting(shape);
  const float thickness = shape.Thickness() <= 0 ? -1 : shape.Thickness();
  Document().RoundedRectangle(page, box.x, box.y, box.x + box.width, box.y + box.height, thickness,
                              {radii[0], radii[1], radii[2], radii[3]}, shape.GetColor(), shape.GetColor());
}

Rect ScenixUiPdfConverter::GetScreenCoordinates(const Graphic& element) { return WorldBox(element.GetRectangle()); }

Rect ScenixUiPdfConverter::WorldBox(const Rectangle& rectangle) {
  const std::array<Vec3, 4> corners = rectangle.WorldCorners();
  // Built from two opposite corners, so it fits rectangles whose sides run along the world axes.
  return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

Rect ScenixUiPdfConverter::GetLocalRect(const Graphic& element) const {
  Rect box = InRootSpace(GetScreenCoordinates(element));
  // The shift is added in layout units, before any scaling. `LocalBox` leaves it out, so the row
  // flow is measured from unshifted positions.
  box.y += sheetShift_;
  return box;
}

Rect ScenixUiPdfConverter::LocalBox(const Rectangle& rectangle) const { return InRootSpace(WorldBox(rectangle)); }

Rect ScenixUiPdfConverter::InRootSpace(Rect world) const {
  if (!rootPdf) return world;
  const SceneObject& root = rootPdf->Owner();
  const Vec3 corner = root.PointToLocal({world.x, world.y, 0});
  // The size is transformed with w = 0, as a direction, so the root's position does not enter into
  // it. For an unrotated root at (100, 50) with scale 2, the world box {140, 70, 60, 20} becomes
  // {20, 10, 30, 10}.
  const Vec4 size = root.WorldToLocal() * Vec4(world.width, world.height, 0, 0);
  return {corner.x, corner.y, size.x, size.y};
}

Rect ScenixUiPdfConverter::ScaleRect(Rect rect, float factor) {
  return {rect.x * factor, rect.y * factor, rect.width * factor, rect.height * factor};
}

Ref<Texture> ScenixUiPdfConverter::GetRTPixels(const RenderTexture& texture) {
  return MakeAsset<Texture>(texture.ReadPixels());
}

std::array<float, 4> ScenixUiPdfConverter::GetUIRoundImageSetting(const RoundedImage& shape) {
  const Vec2 size = shape.GetRectangle().Size();
  const float w = size.x;
  const float h = size.y;
  if (std::min(w, h) <= 0) return {0, 0, 0, 0};
  // Our rounded image gives each corner its own radius.
  const Vec4 authored = shape.Radii();
  const float upperLeft = authored[0], upperRight = authored[1], lowerRight = authored[2], lowerLeft = authored[3];
  // Negative radii become 0, and so does a corner whose neighbour already takes up more than the
  // side, where the limit is negative.
  const auto room = [](float radius, float limit) {
    return radius < 0 ? 0.0f : std::max(0.0f, std::min(radius, limit));
  };
  // Limits use the authored radii, not those already cut, so the result does not depend on the
  // order of the corners. With w = 100, h = 40 and 30 at each corner, the side leaves 40 - 30 =
  // 10, and each radius becomes 10.
  return {room(upperLeft, std::min(w - upperRight, h - lowerLeft)),
          room(upperRight, std::min(w - upperLeft, h - lowerRight)),
          room(lowerRight, std::min(w - lowerLeft, h - upperRight)),
          room(lowerLeft, std::min(w - lowerRight, h - upperLeft))};
}

namespace PdfTextureHelper {

// Looks at the pixels themselves, so each call reads the texture back.
bool HasAlphaFormat(const Texture& texture) { return !texture.ReadPixels().IsOpaque(); }

// Gives three bytes a pixel, tinted; the pixel's own alpha is dropped and not multiplied in.
std::vector<std::uint8_t> RawRgbBuffer(const Texture& texture, Color tint, bool invX, bool invY) {
  std::vector<std::uint8_t> rgb;
  ForEachPixel(texture, invX, invY, [&](Pixel pixel) {
    rgb.insert(rgb.end(), {Times(tint.r, pixel.r), Times(tint.g, pixel.g), Times(tint.b, pixel.b)});
  });
  return rgb;
}

std::vector<std::uint8_t> RawAlphaBuffer(const Texture& texture, float alphaFactor, bool invX, bool invY) {
  std::vector<std::uint8_t> alpha;
  ForEachPixel(texture, invX, invY, [&](Pixel pixel) { alpha.push_back(Times(alphaFactor, pixel.a)); });
  return alpha;
}

void RawRgbAndAlphaBuffer(const Texture& texture, Color tint, std::vector<std::uint8_t>& rgb,
                          std::vector<std::uint8_t>& alpha, bool invX, bool invY) {
  // Whatever the caller's buffers held is discarded. Both are filled in a single walk, so entry i
  // of `alpha` belongs to the three bytes at 3 * i in `rgb`.
  rgb.clear();
  alpha.clear();
  ForEachPixel(texture, invX, invY, [&](Pixel pixel) {
    rgb.insert(rgb.end(), {Times(tint.r, pixel.r), Times(tint.g, pixel.g), Times(tint.b, pixel.b)});
    alpha.push_back(Times(tint.a, pixel.a));
  });
}

// These map an output position to a source index and expect x in 0..w-1 and y in 0..h-1. For w = 4
// and h = 3, output (0, 0) reads index 0 here, 3 with x inverted, 8 with y inverted and 11 with
// both.
int remap_X_Y(int x, int y, int w, int /*h*/) { return x + y * w; }
int remap_InvX_Y(int x, int y, int w, int /*h*/) { return (w - 1 - x) + y * w; }
int remap_X_InvY(int x, int y, int w, int h) { return x + (h - 1 - y) * w; }
int remap_InvX_InvY(int x, int y, int w, int h) { return (w - 1 - x) + (h - 1 - y) * w; }

}  // namespace PdfTextureHelper

std::optional<std::string> Decode::Decompress(const std::string& data) {
  LogInfo("Decompress {}", data.size());
  try {
    return Inflate(data);
  } catch (const std::exception& failure) {
    LogError("{}", failure.what());
    return std::nullopt;
  }
}

std::string Decode::Decompress2(const std::string& input) {
  // Exactly two bytes pass this check and hand `Inflate` an empty stream. The header's values are
  // not looked at.
  if (input.size() < 2) throw Error("{} bytes hold no deflate stream", input.size());
  return Inflate(std::string_view(input).substr(2));
}

// Read the result back with `Decompress2`; `Decompress` would take the two header bytes for
// deflate data.
std::string Decode::Compress(const std::string& data) { return std::string("\x78\x49") + Deflate(data); }

std::optional<std::vector<std::uint8_t>> Decode::Color32ArrayToByteArray_One(const std::vector<Pixel>& colors) {
  // Empty input gives no value rather than an empty array, so callers must test the result before
  // using it; the two variants below do the same.
  if (colors.empty()) {
    LogInfo("Color32ArrayToByteArray_One is null");
    return std::nullopt;
  }
  LogInfo("Color32ArrayToByteArray_One START - {}", colors.size());
  std::vector<std::uint8_t> bytes;
  bytes.reserve(colors.size());
  // Keeps the alpha channel alone, one byte a pixel.
  for (const Pixel pixel : colors) bytes.push_back(pixel.a);
  return bytes;
}

std::optional<std::vector<Decode::Color24>> Decode::Color32ArrayToByteArray_Three(const std::vector<Pixel>& colors) {
  if (colors.empty()) {
    LogInfo("Color32ArrayToByteArray_Three is null");
    return std::nullopt;
  }
  LogInfo("Color32ArrayToByteArray_Three START - {}", colors.size());
  std::vector<Color24> bytes;
  bytes.reserve(colors.size());
  for (const Pixel pixel : colors) bytes.push_back({pixel.r, pixel.g, pixel.b});
  // Logs bytes, not elements: 10 pixels are reported as 30.
  LogInfo("Color32ArrayToByteArray_Three END - {}", bytes.size() * 3);
  return bytes;
}

std::optional<std::vector<std::uint8_t>> Decode::Color32ArrayToByteArray_Four(const std::vector<Pixel>& colors) {
  if (colors.empty()) {
    LogInfo("Color32ArrayToByteArray_Four is null");
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(colors.size() * 4);
  // The order is red, green, blue, alpha, so pixel i starts at byte 4 * i.
  for (const Pixel pixel : colors) bytes.insert(bytes.end(), {pixel.r, pixel.g, pixel.b, pixel.a});
  LogInfo("Color32ArrayToByteArray_Four END - {}", bytes.size());
  return bytes;
}

namespace PdfSizeConverter {

float CmToInch(float centimetres) { return centimetres / CM_TO_INCH; }
int InchToDot(float inches) { return RoundToInt(inches * PDF_DPI); }
// Rounded once, at the end: 21 cm is about 8.268 inches, or 595.28 points, and gives 595; 29.7 cm
// gives 842.
int CmToDot(float centimetres) { return InchToDot(CmToInch(centimetres)); }

}  // namespace PdfSizeConverter

}  // namespace veltora
