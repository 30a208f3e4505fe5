#include "engine/ui/drawing/canvas_batches.h"

#include <array>
#include <bit>
#include <ranges>
#include <unordered_set>

#include "engine/core/picture_changes.h"
#include "engine/render/components/enabled_set.h"
#include "engine/render/components/light.h"
#include "engine/render/components/renderer.h"
#include "engine/render/drawing/canvas_source.h"
#include "engine/render/drawing/painter.h"
#include "engine/ui/drawing/interface.glsl.h"
#include "engine/ui/drawing/interface_work.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/layout.h"
#include "engine/ui/text/glyph_atlas.h"
#include "engine/ui/text/label.h"

namespace veltora {
namespace {

using Role = PlacedGraphic::Role;

constexpr char kShaderName[] = "Interface";
constexpr float kWorldCanvasDensity = 2;
// Looking further back for a batch to join costs more than the draw call that it might save.
constexpr int kMostBatchesPassed = 24;

struct GlyphTexture {
  Ref<Texture> texture = MakeAsset<Texture>(Bitmap(1, 1), false);
};

void UploadNewGlyphs() {
  GlyphAtlas& atlas = Slot<GlyphAtlas>();
  Texture& texture = *Slot<GlyphTexture>().texture;
  Int2 rows = atlas.TakeChangedRows();
  const bool hasGrown = texture.Height() != atlas.Height();
  if (hasGrown) rows = {0, atlas.Height()};
  if (rows.x >= rows.y) return;
  Bitmap part(GlyphAtlas::kWidth, rows.y - rows.x);
  const auto first = static_cast<std::ptrdiff_t>(rows.x) * GlyphAtlas::kWidth;
  const std::uint8_t* distances = atlas.Texels().data() + first;
  for (std::size_t i = 0; i < part.Pixels().size(); ++i) part.Pixels()[i].a = distances[i];
  if (!atlas.Colours().empty()) {
    const std::uint8_t* colours = atlas.Colours().data() + first * 3;
    for (std::size_t i = 0; i < part.Pixels().size(); ++i) {
      Pixel& pixel = part.Pixels()[i];
      std::tie(pixel.r, pixel.g, pixel.b) = std::tuple(colours[3 * i], colours[3 * i + 1], colours[3 * i + 2]);
    }
  }
  hasGrown ? texture.SetPixels(std::move(part)) : texture.Paste(part, 0, rows.x);
}

void EmptyFullAtlas() {
  if (!Slot<GlyphAtlas>().IsFull()) return;
  Slot<GlyphAtlas>().Clear();
  for (const Ref<LabelBase>& label : FindAll<LabelBase>(Search::WithInactive)) label->MarkMeshDirty();
}

/// Grows whenever a graphic's texture, or one of its material's, is given other pixels. The glyphs' texture is left
/// out: a glyph stays where it is in it while a mesh shows it.
std::uint64_t TexturesRevision(const Ref<Texture>& main, const Ref<Material>& material) {
  std::uint64_t revision = main ? main->PixelRevision() : 0;
  if (!material) return revision;
  for (const auto& [name, value] : material->Properties()) {
    const auto* texture = std::get_if<Ref<Texture>>(&value);
    if (texture && *texture) revision += (*texture)->PixelRevision();
  }
  return revision;
}

void ClipTo(GraphicMesh& mesh, Rect clip) {
  const Rect box = mesh.Extent();
  if (!box.Overlaps(clip)) return mesh.Clear();
  if (box.x < clip.x) mesh.Clip({1, 0, 0, -clip.x});
  if (box.y < clip.y) mesh.Clip({0, 1, 0, -clip.y});
  if (box.Max().x > clip.Max().x) mesh.Clip({-1, 0, 0, clip.Max().x});
  if (box.Max().y > clip.Max().y) mesh.Clip({0, -1, 0, clip.Max().y});
}

void CollectForCamera(Camera& camera, std::vector<CameraDrawing>& drawings) {
  UpdateLayout();
  for (const Ref<Canvas>& canvas : Canvas::AllSorted()) {
    const Canvas::Mode mode = canvas->ActualMode();
    const SceneObject& root = canvas->Root().Owner();
    if (mode == Canvas::Mode::Overlay || (mode == Canvas::Mode::Camera && canvas->Root().camera != &camera)) continue;
    if ((camera.cullingMask & root.LayerBit()) == 0) continue;
    canvas->Batches().Update(*canvas);
    drawings.push_back({kTransparentQueue, canvas->sortingOrder, root.Position(),
                        [canvas, toWorld = root.LocalToWorld()](Painter& painter) {
                          if (canvas) canvas->Batches().Draw(painter, toWorld, true);
                        }});
  }
}

float PixelsPerUnit(Canvas& canvas) { return canvas.ActualMode() == Canvas::Mode::World ? 0 : canvas.ScaleFactor(); }

/// From an overlay's root to the screen's pixels. An overlay has no depth: what is turned out of the screen's plane
/// is flattened onto it.
Mat4 OverlayToScreen(Canvas& canvas) { return Compose({}, {}, {1, 1, 0}) * canvas.Root().Owner().LocalToWorld(); }

void DrawOverlays(Painter& painter) {
  UpdateLayout();
  EmptyFullAtlas();
  std::vector<Ref<Canvas>> overlays;
  for (const Ref<Canvas>& canvas : Canvas::AllSorted()) {
    if (canvas->ActualMode() != Canvas::Mode::Overlay) continue;
    canvas->Batches().Update(*canvas);
    overlays.push_back(canvas);
  }
  // What lies under a panel that fills the screen with a solid colour, such as a film's black surround, would cost
  // its drawing in every frame and show nothing.
  const Rect screen = Rect::FromCorners({}, Vec2(painter.Size()));
  const auto hidesAll = [&](const Ref<Canvas>& canvas) {
    return canvas->Batches().HidesAll(OverlayToScreen(*canvas), screen);
  };
  const auto top = std::find_if(overlays.rbegin(), overlays.rend(), hidesAll);
  const auto first = top == overlays.rend() ? overlays.begin() : std::prev(top.base());
  for (auto canvas = first; canvas != overlays.end(); ++canvas) {
    (*canvas)->Batches().Draw(painter, OverlayToScreen(**canvas), false);
  }
}

/// The canvas on `object` itself, if any.
Canvas* CanvasOn(const SceneObject& object) {
  const TypeInfo& type = TypeOf<Canvas>();
  for (const auto& component : object.Components()) {
    if (&component->Type() == &type) return static_cast<Canvas*>(component.get());
  }
  return nullptr;
}

/// Whether `object` or one above it holds a canvas drawn over the screen.
bool IsOnOverlay(const SceneObject* object) {
  for (; object; object = object->ParentOrNull()) {
    if (Canvas* canvas = CanvasOn(*object)) return canvas->ActualMode() == Canvas::Mode::Overlay;
  }
  return false;
}

/// An element below the root of an overlay canvas shows on that canvas alone, unless something there is drawn by the
/// cameras, which `CamerasDrawOnOverlays` finds before the overlays alone are drawn again.
bool ShowsOnlyOnOverlays(const SceneObject& object) {
  return Rectangle::Of(object) && IsOnOverlay(object.ParentOrNull());
}

/// Whether something below an overlay canvas is drawn by the cameras, or lights or shows what they draw: then what
/// moves the elements there moves that too.
bool CamerasDrawOnOverlays() {
  const auto onOverlay = [](const auto& enabled) {
    return std::ranges::any_of(enabled, [](const auto& component) { return IsOnOverlay(&component->Owner()); });
  };
  return onOverlay(Slot<EnabledSet<Renderer>>()) || onOverlay(Slot<EnabledSet<Light>>()) ||
         onOverlay(Slot<EnabledSet<Camera>>()) || onOverlay(Slot<EnabledSet<ReflectionProbe>>());
}

std::optional<Rect> ChangedOverlayArea() {
  const std::uint64_t changes = PictureChangeCount();
  UpdateLayout();
  EmptyFullAtlas();
  // Whatever the layout moved may show anywhere.
  if (PictureChangeCount() != changes || CamerasDrawOnOverlays()) return std::nullopt;
  Rect area;
  for (const Ref<Canvas>& canvas : Canvas::AllSorted()) {
    if (canvas->ActualMode() != Canvas::Mode::Overlay) {
      if (!canvas->Batches().IsCurrent(*canvas)) return std::nullopt;
      continue;
    }
    const Rect changed = canvas->Batches().Update(*canvas);
    if (changed.HasArea()) area = area.Union(BoxAfter(OverlayToScreen(*canvas), changed));
  }
  if (!area.HasArea()) return area;
  // Out to whole pixels, and a pixel beyond for the smoothing of edges.
  return Rect::FromCorners(glm::floor(area.Min()) - 1.0f, glm::ceil(area.Max()) + 1.0f);
}

void AddCanvasLooks(PictureFingerprint& look) {
  for (const Ref<Canvas>& canvas : Slot<EnabledSet<Canvas>>()) {
    look.Add(canvas.Id(), canvas->mode, canvas->camera.Id(), canvas->planeDistance, canvas->sortingOrder,
             canvas->overrideSorting);
  }
  // Text that found no room in the atlas is drawn whole in a frame after it is emptied; it may fill up, or be emptied,
  // after a camera has drawn its canvases.
  const GlyphAtlas& atlas = Slot<GlyphAtlas>();
  look.Add(atlas.IsFull(), atlas.Clears());
}

void ForgetInterfaceDrawing() {
  // With every mesh built anew, every batch is made anew. The glyph atlas stays: a glyph's field is the same whenever
  // it is made, and where the field lies in the atlas changes the ink that is read from it only by rounding.
  for (const Ref<Graphic>& graphic : FindAll<Graphic>(Search::WithInactive)) graphic->MarkMeshDirty();
  for (const Ref<LayoutController>& controller : FindAll<LayoutController>()) {
    if (controller->IsActiveAndEnabled()) controller->MarkDirty();
  }
}

}  // namespace

Rect CanvasBatches::Update(Canvas& canvas) {
  const float pixelsPerUnit = PixelsPerUnit(canvas);
  const Rect rootRect = canvas.Root().GetRectangle().LocalRect();
  const bool isRefitted = pixelsPerUnit != pixelsPerUnit_ || rootRect != rootRect_;
  if (isRefitted) items_.clear();
  if (pixelsPerUnit != pixelsPerUnit_ && pixelsPerUnit_ > 0) {
    // Meshes put up with small changes of scale, but text is crisp only when made for the exact one.
    for (const Ref<LabelBase>& label : canvas.Owner().GetAllInChildren<LabelBase>(Search::WithInactive))
      label->MarkMeshDirty();
  }
  pixelsPerUnit_ = pixelsPerUnit;
  rootRect_ = rootRect;
  std::vector<Item> items = VisibleItems(canvas, pixelsPerUnit_);
  if (items == items_ && !isRefitted) return {};

  ++Slot<InterfaceWork>().canvasesBatched;
  Pieces pieces = PiecesFor(items);
  const Rect changed = Difference(pieces_, pieces);
  pieces_ = std::move(pieces);
  items_ = std::move(items);
  const std::vector<Batch> before = std::exchange(batches_, {});
  for (std::size_t i = 0; i < items_.size(); ++i) AddToBatch(items_[i].look, pieces_[i]);
  for (Batch& batch : batches_) {
    const auto same = std::ranges::find(before, batch.pieces, &Batch::pieces);
    if (same == before.end()) {
      Finish(batch);
    } else {
      batch = *same;
    }
  }
  UploadNewGlyphs();
  return changed;
}

bool CanvasBatches::IsCurrent(Canvas& canvas) const {
  const float pixelsPerUnit = PixelsPerUnit(canvas);
  return pixelsPerUnit == pixelsPerUnit_ && canvas.Root().GetRectangle().LocalRect() == rootRect_ &&
         VisibleItems(canvas, pixelsPerUnit) == items_;
}

Rect CanvasBatches::Difference(const Pieces& before, const Pieces& after) {
  const auto identities = [](const Pieces& pieces) {
    std::unordered_set<const Piece*> set;
    for (const auto& piece : pieces) set.insert(piece.get());
    return set;
  };
  const std::unordered_set<const Piece*> old = identities(before);
  const std::unordered_set<const Piece*> kept = identities(after);
  Rect changed;
  for (const auto& piece : before) {
    if (!kept.contains(piece.get())) changed = changed.Union(piece->extent);
  }
  for (const auto& piece : after) {
    if (!old.contains(piece.get())) changed = changed.Union(piece->extent);
  }
  // Pieces that stayed but were drawn in another order may cover each other otherwise.
  const auto stayed = [&](const auto& piece) { return old.contains(piece.get()) && kept.contains(piece.get()); };
  if (!std::ranges::equal(before | std::views::filter(stayed), after | std::views::filter(stayed))) {
    for (const auto& piece : after) changed = changed.Union(piece->extent);
    for (const auto& piece : before) changed = changed.Union(piece->extent);
  }
  return changed;
}

std::vector<CanvasBatches::Item> CanvasBatches::VisibleItems(Canvas& canvas, float pixelsPerUnit) const {
  const float density = pixelsPerUnit > 0 ? pixelsPerUnit : kWorldCanvasDensity;
  std::vector<Item> items;
  items.reserve(items_.size());
  for (const PlacedGraphic& placed : ContentsOf(canvas)) {
    Graphic& graphic = *placed.graphic;
    const Color tint = graphic.Tint().WithAlpha(graphic.Tint().a * placed.opacity);
    if (placed.role == Role::Draw && (placed.isHidden || tint.a <= 0 || graphic.GetColor().a <= 0)) continue;
    const float scale = glm::length(Vec3(placed.toRoot[1])) * density;
    const GraphicMesh& mesh = graphic.CurrentMesh(1 / Clamp(scale, 0.05f, 50));
    const Look look{graphic.MainTexture(), graphic.material, graphic.IsText(),
                    placed.role,           placed.maskDepth, placed.rounding};
    items.push_back({placed, look, placed.role == Role::Draw ? tint : kWhite, graphic.MeshRevision(),
                     TexturesRevision(look.texture, look.material), &mesh});
  }
  return items;
}

CanvasBatches::Pieces CanvasBatches::PiecesFor(const std::vector<Item>& items) const {
  // A mask's graphic gives more than one item, all with its mesh.
  std::unordered_multimap<std::uint64_t, std::size_t> oldPlaces;
  for (std::size_t i = 0; i < items_.size(); ++i) oldPlaces.emplace(items_[i].meshRevision, i);
  Pieces pieces;
  for (const Item& item : items) {
    const auto [first, last] = oldPlaces.equal_range(item.meshRevision);
    const auto old = std::find_if(first, last, [&](const auto& place) { return items_[place.second] == item; });
    pieces.push_back(old != last ? pieces_[old->second] : Place(item));
  }
  return pieces;
}

Vec2 CanvasBatches::OnPixels(Vec2 point) const {
  if (pixelsPerUnit_ <= 0) return point;
  // Not to the even neighbour: equal rectangles must keep equal sizes wherever they are.
  return rootRect_.Min() + glm::floor((point - rootRect_.Min()) * pixelsPerUnit_ + 0.501f) / pixelsPerUnit_;
}

Mat4 CanvasBatches::OnPixels(const Item& item) const {
  Mat4 toRoot = item.placed.toRoot;
  if (pixelsPerUnit_ <= 0 || Mat3(toRoot) != Mat3()) return toRoot;
  const Vec2 origin(toRoot[3]);
  // Baselines lie whole pixels from the label's origin, so they are crisp when that is on a pixel.
  if (item.look.isText) toRoot[3].y = OnPixels(origin).y;
  const Rect rect = item.placed.graphic->GetRectangle().LocalRect();
  // Pictures fill their rectangle exactly, so lying on whole pixels keeps their pixels on the screen's.
  const bool isPicture = dynamic_cast<Image*>(item.placed.graphic) || dynamic_cast<RawImage*>(item.placed.graphic);
  if (!isPicture || rect.width <= 0 || rect.height <= 0) return toRoot;
  const Vec2 low = OnPixels(origin + rect.Min());
  const Vec2 stretch = glm::max(OnPixels(origin + rect.Max()) - low, 1 / pixelsPerUnit_) / rect.Size();
  return Compose({low - rect.Min() * stretch, toRoot[3].z}, {}, {stretch, 1});
}

std::shared_ptr<const CanvasBatches::Piece> CanvasBatches::Place(const Item& item) const {
  const Mat4 toRoot = OnPixels(item);
  const std::optional<Rect>& clip = item.placed.clip;
  if (clip && !BoxAfter(toRoot, item.mesh->Extent()).Overlaps(*clip)) return std::make_shared<Piece>();
  GraphicMesh mesh = *item.mesh;
  for (GraphicVertex& vertex : mesh.vertices) {
    vertex.position = TransformPoint(toRoot, vertex.position);
    vertex.color = item.look.role == Role::Draw ? vertex.color * item.tint : kWhite;
  }
  if (clip) ClipTo(mesh, *clip);
  const Rect extent = mesh.Extent();
  return std::make_shared<Piece>(std::move(mesh), extent);
}

void CanvasBatches::AddToBatch(const Look& look, const std::shared_ptr<const Piece>& piece) {
  if (piece->mesh.indices.empty()) return;
  // A graphic may be drawn earlier than its turn as long as it overlaps nothing that it passes.
  const Rect box = piece->extent;
  const auto overlaps = [&](const auto& other) { return box.Overlaps(other->extent); };
  int passed = 0;
  for (auto batch = batches_.rbegin(); batch != batches_.rend() && look.role == Role::Draw; ++batch) {
    if (batch->look == look) {
      batch->pieces.push_back(piece);
      batch->extent =
          Rect::FromCorners(glm::min(box.Min(), batch->extent.Min()), glm::max(box.Max(), batch->extent.Max()));
      return;
    }
    if (batch->look.role != Role::Draw || ++passed > kMostBatchesPassed) break;
    if (overlaps(batch) && std::any_of(batch->pieces.rbegin(), batch->pieces.rend(), overlaps)) break;
  }
  batches_.push_back({.look = look, .pieces = {piece}, .extent = box});
}

void CanvasBatches::Finish(Batch& batch) const {
  ++Slot<InterfaceWork>().batchesMerged;
  MeshData data;
  auto& indices = data.subMeshes.emplace_back();
  bool hasEdges = false;
  for (const auto& piece : batch.pieces) {
    for (const int index : piece->mesh.indices) indices.push_back(data.positions.size() + index);
    for (const GraphicVertex& vertex : piece->mesh.vertices) {
      data.positions.push_back(vertex.position);
      data.normals.push_back(vertex.edges);
      data.uv.push_back(vertex.uv);
      data.colors.push_back(vertex.color);
      hasEdges |= vertex.edges != Vec3(GraphicVertex::kInside);
    }
  }
  batch.mesh = MakeAsset<Mesh>(std::move(data));

  const Look& look = batch.look;
  batch.material = MakeAsset<Material>(kShaderName);
  Material& material = *batch.material;
  material.SetMainTexture(look.isText ? Slot<GlyphTexture>().texture : look.texture);
  material.SetKeyword("GLYPHS", look.isText);
  material.SetKeyword("EDGES", hasEdges);
  material.SetKeyword("SHAPES_MASK", look.role != Role::Draw);
  material.SetFloat("_ColorWrite", look.role == Role::Draw);
  material.SetFloat("_StencilWrite", look.role == Role::BeginMask ? 2 : look.role == Role::EndMask ? 3 : 0);
  if (look.rounding) RoundOff(material, *look.rounding);
}

void CanvasBatches::RoundOff(Material& material, const RoundedClip& clip) const {
  const Rect box = Rect::FromCorners(OnPixels(clip.box.Min()), OnPixels(clip.box.Max()));
  material.SetKeyword("ROUNDED", true);
  material.SetVector("_Box", {box.Center(), box.Size() / 2.0f});
  material.SetVector("_Radii", glm::min(clip.radii, std::min(box.width, box.height) / 2));
}

void CanvasBatches::Draw(Painter& painter, const Mat4& rootToWorld, bool testsDepth) const {
  if (std::ranges::count(batches_, Role::BeginMask, [](const Batch& batch) { return batch.look.role; }))
    painter.ClearStencil();
  for (const Batch& batch : batches_) {
    const Look& look = batch.look;
    // A graphic's own material is copied for each draw, since it may be shared and may change at any time.
    const bool isOwn = look.material && look.role == Role::Draw && !look.isText;
    const Ref<Material> material = isOwn ? look.material->Copy() : batch.material;
    if (isOwn && look.texture) material->SetMainTexture(look.texture);
    material->SetFloat("_ZTest", testsDepth);
    material->SetFloat("_Cull", static_cast<float>(CullMode::Off));
    material->SetFloat("_StencilTest", look.maskDepth > 0 || look.role != Role::Draw);
    material->SetFloat("_StencilValue", static_cast<float>(look.maskDepth));
    painter.Draw(*batch.mesh, *material, rootToWorld);
    ++Slot<InterfaceWork>().drawCalls;
  }
}

bool CanvasBatches::HidesAll(const Mat4& toScreen, Rect area) const {
  const auto hides = [&](const Batch& batch, const Piece& piece) {
    const Look& look = batch.look;
    if (look.role != Role::Draw || look.texture || look.material || look.isText || look.maskDepth > 0 || look.rounding)
      return false;
    const std::vector<GraphicVertex>& vertices = piece.mesh.vertices;
    if (vertices.size() != 4 || piece.mesh.indices.size() != 6) return false;
    const bool solid = std::ranges::all_of(vertices, [&](const GraphicVertex& vertex) {
      return vertex.color.a >= 1 && vertex.edges == Vec3(GraphicVertex::kInside);
    });
    if (!solid) return false;
    // Its corners must be those of the rectangle round it, each once, for it to fill that rectangle.
    std::array<Vec2, 4> corners;
    for (std::size_t i = 0; i < corners.size(); ++i) corners[i] = Vec2(TransformPoint(toScreen, vertices[i].position));
    Vec2 low = corners[0];
    Vec2 high = corners[0];
    for (const Vec2& corner : corners) {
      low = glm::min(low, corner);
      high = glm::max(high, corner);
    }
    std::array<int, 4> place{};
    int seen = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const Vec2 corner = corners[i];
      if ((corner.x != low.x && corner.x != high.x) || (corner.y != low.y && corner.y != high.y)) return false;
      place[i] = (corner.x == high.x ? 1 : 0) + (corner.y == high.y ? 2 : 0);
      seen |= 1 << place[i];
    }
    if (seen != 15) return false;
    // Two triangles fill it when each leaves out one corner, and those are opposite corners.
    std::array<int, 2> leftOut{};
    for (std::size_t triangle = 0; triangle < 2; ++triangle) {
      int used = 0;
      for (std::size_t k = 0; k < 3; ++k) {
        const int index = piece.mesh.indices[triangle * 3 + k];
        if (index < 0 || index > 3) return false;
        used |= 1 << place[static_cast<std::size_t>(index)];
      }
      if (std::popcount(static_cast<unsigned>(used)) != 3) return false;
      leftOut[triangle] = std::countr_zero(static_cast<unsigned>(~used & 15));
    }
    return (leftOut[0] ^ leftOut[1]) == 3 && low.x <= area.Min().x && low.y <= area.Min().y && high.x >= area.Max().x &&
           high.y >= area.Max().y;
  };
  return std::ranges::any_of(batches_, [&](const Batch& batch) {
    return std::ranges::any_of(batch.pieces, [&](const auto& piece) { return hides(batch, *piece); });
  });
}

void RegisterCanvasDrawing() {
  RegisterShader({kShaderName,
                  std::string(kInterfaceGlsl),
                  {{"_SrcBlend", 5.0f}, {"_DstBlend", 10.0f}, {"_ZWrite", 0.0f}},
                  kTransparentQueue});
  Slot<CanvasSource>() = {CollectForCamera, DrawOverlays, ChangedOverlayArea, AddCanvasLooks, ForgetInterfaceDrawing};
  SetOverlayOnlyTest(ShowsOnlyOnOverlays);
}

}  // namespace veltora
