#include "engine/render/drawing/occlusion.h"

#include <GLES3/gl3.h>

#include <map>
#include <tuple>

#include "engine/core/slots.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/drawing/painter.h"

namespace veltora {
namespace {

/// Boxes are this much larger than the bounds, so that an item's own faces never hide its box.
constexpr float kBoxMargin = 0.02f;
/// A drawn item's box is tested once in this many frames.
constexpr int kTurns = 4;
/// Views whose tests are kept; another view's are dropped, the one drawn longest ago first.
constexpr std::size_t kViewsKept = 8;

/// A corner of the unit cube round the origin.
Vec4 CubeCorner(int corner) {
  return {corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f, 1};
}

/// How far a corner of a left-out item's box may move on the screen from one frame to the next, in halves of its
/// width or height, before the item is drawn again: last frame's answers do not hold for a view that jumped or swung.
constexpr float kMostShift = 0.2f;

/// Whether any corner of a box moved further than a smooth step would take it, or lay behind the eye in either frame.
bool Jumped(const Mat4& lastBoxToClip, const Mat4& boxToClip) {
  for (int corner = 0; corner < 8; ++corner) {
    const Vec4 last = lastBoxToClip * CubeCorner(corner), now = boxToClip * CubeCorner(corner);
    if (!(last.w > 0) || !(now.w > 0)) return true;
    const Vec2 shift = Vec2(now) / now.w - Vec2(last) / last.w;
    if (!(std::max(std::abs(shift.x), std::abs(shift.y)) <= kMostShift)) return true;
  }
  return false;
}

/// Whether a box reaches in front of the near plane, or round the eye, where its faces would be cut off.
bool ReachesTheEye(const Mat4& boxToClip) {
  for (int corner = 0; corner < 8; ++corner) {
    const Vec4 clip = boxToClip * CubeCorner(corner);
    if (!(clip.w > 0) || !(clip.z >= -clip.w)) return true;
  }
  return false;
}

/// An item of no more triangles than this whose box spans no more than `kMostSpanUntested` of the view, across and
/// up, is drawn rather than tested: a test costs the driver a note on every tile of the target, which is as much as
/// drawing so small an item, and leaving out its few pixels gains nothing. Parts of machines come in thousands so.
constexpr std::size_t kMostTrianglesUntested = 128;
constexpr float kMostSpanUntested = 1.0f / 32;

/// Whether an item is too small and too simple to be worth testing; `boxToClip` must not reach the eye.
bool IsCheaperThanItsTest(const DrawItem& item, const Mat4& boxToClip) {
  if (item.subMesh < 0 || item.subMesh >= item.mesh->SubMeshCount() ||
      item.mesh->Data().subMeshes[item.subMesh].size() > kMostTrianglesUntested * 3) {
    return false;
  }
  Vec2 least(kInfinity), most(-kInfinity);
  for (int corner = 0; corner < 8; ++corner) {
    const Vec4 clip = boxToClip * CubeCorner(corner);
    least = glm::min(least, Vec2(clip) / clip.w);
    most = glm::max(most, Vec2(clip) / clip.w);
  }
  // In normalized device units, where the view is 2 across.
  const Vec2 span = (most - least) / 2.0f;
  return span.x <= kMostSpanUntested && span.y <= kMostSpanUntested;
}

/// The unit cube round the bounds of an item's sub-mesh where the item places it; a skinned mesh's are the world
/// bounds of its pose.
Mat4 BoxAround(const DrawItem& item) {
  const bool isPosed = !item.joints.empty();
  const Bounds& bounds = isPosed ? item.bounds : item.mesh->SubMeshBounds(item.subMesh);
  const Vec3 size = bounds.size * (1 + kBoxMargin) + glm::length(bounds.size) * 1e-3f;
  return (isPosed ? Mat4(1) : item.model) * Compose(bounds.center, {}, size);
}

struct Occlusions {
  using Key = std::tuple<std::uint64_t, std::uint64_t, int>;  ///< Viewer, target and face.
  std::map<Key, std::pair<Occlusion, std::uint64_t>> views;   ///< With when each was last drawn.
  std::uint64_t drawings = 0;
};

}  // namespace

std::optional<bool> Occlusion::Answer(const Record& record) {
  if (!record.asked || !record.query) return std::nullopt;
  GLuint available = GL_FALSE;
  glGetQueryObjectuiv(record.query.Name(), GL_QUERY_RESULT_AVAILABLE, &available);
  if (!available) return std::nullopt;
  GLuint passed = 0;
  glGetQueryObjectuiv(record.query.Name(), GL_QUERY_RESULT, &passed);
  return passed != 0;
}

bool Occlusion::IsDue(const Record& record) const {
  if (record.isUntested) return false;
  return record.isLeftOut || static_cast<int>(frames_ % kTurns) == record.turn;
}

void Occlusion::Start(std::span<const DrawItem* const> items, std::span<const DrawItem> all, const View& view) {
  frame_.clear();
  ++frames_;
  // Kept by the item's place, so that thousands of items cost no lookups; one of another mesh or part at that place
  // starts afresh, as a new item.
  records_.resize(all.size());
  std::size_t known = kept_;
  const Mat4 viewProjection = view.projection * view.view;
  for (const DrawItem* item : items) {
    const auto place = static_cast<std::size_t>(item - all.data());
    if (place >= records_.size()) continue;
    Record& record = records_[place];
    const std::uint64_t mesh = item->mesh ? item->mesh->Id() : 0;
    if (record.frame == 0 || record.mesh != mesh || record.subMesh != item->subMesh) {
      record = {.mesh = mesh, .subMesh = item->subMesh, .turn = static_cast<int>(++known % kTurns)};
    }
    record.frame = frames_;
    const std::optional<bool> passed = Answer(record);
    // A test that has not answered counts as in sight; one that did not run leaves the item as it was.
    bool inSight = passed.value_or(record.asked || !record.isLeftOut);
    record.asked = false;
    const Mat4 lastBox = record.box;
    record.box = item->mesh ? BoxAround(*item) : Mat4(1);
    const Mat4 boxToClip = viewProjection * record.box;
    inSight = inSight || (record.isLeftOut && Jumped(lastViewProjection_ * lastBox, boxToClip));
    const bool testable = item->mesh && IsFinite(Vec3(record.box[3])) && !ReachesTheEye(boxToClip);
    record.isUntested = testable && IsCheaperThanItsTest(*item, boxToClip);
    record.isLeftOut = !inSight && testable && !record.isUntested;
    frame_.push_back(&record);
  }
  for (Record& record : records_) {
    if (record.frame != frames_ && record.frame != 0) record = {};
  }
  kept_ = frame_.size();
  lastViewProjection_ = viewProjection;
}

bool Occlusion::IsLeftOut(std::size_t index) const { return index < frame_.size() && frame_[index]->isLeftOut; }

int Occlusion::TestBoxes(Painter& painter) {
  // The first test costs the driver the making of its state, which a view's first frame, often the program's first
  // picture, should not wait for: the tests start with the frame after it.
  if (frames_ < 2 || std::ranges::none_of(frame_, [&](const Record* record) { return IsDue(*record); })) return 0;
  Material tester("Hidden/Depth");
  tester.SetFloat("_ZWrite", 0);
  // A box that reaches the eye is never tested, so each pixel of a tested one has a front face nearer than the back:
  // the front faces alone give the same answer, for half the pixels.
  tester.SetFloat("_Cull", static_cast<float>(CullMode::Back));
  painter.Use(tester);
  const Ref<Mesh> cube = PrimitiveMesh(Primitive::Cube);
  int tested = 0;
  for (Record* record : frame_) {
    if (!IsDue(*record)) continue;
    if (!record->query) record->query.Create(GpuHandle::Kind::Query);
    glBeginQuery(GL_ANY_SAMPLES_PASSED_CONSERVATIVE, record->query.Name());
    painter.DrawMesh(*cube, record->box, 0);
    glEndQuery(GL_ANY_SAMPLES_PASSED_CONSERVATIVE);
    record->asked = true;
    ++tested;
  }
  return tested;
}

bool Occlusion::HasRevealed() const {
  return std::ranges::any_of(frame_,
                             [](const Record* record) { return record->isLeftOut && Answer(*record).value_or(false); });
}

Occlusion* OcclusionOf(const View& view, const RenderTexture& target) {
  if (view.viewer == 0) return nullptr;
  Occlusions& occlusions = Slot<Occlusions>();
  auto& [occlusion, drawn] = occlusions.views[{view.viewer, target.Id(), view.face}];
  drawn = ++occlusions.drawings;
  if (occlusions.views.size() > kViewsKept) {
    occlusions.views.erase(
        std::ranges::min_element(occlusions.views, {}, [](const auto& entry) { return entry.second.second; }));
  }
  return &occlusion;
}

bool AnyLeftOutItemRevealed() {
  return std::ranges::any_of(Slot<Occlusions>().views,
                             [](const auto& entry) { return entry.second.first.HasRevealed(); });
}

void ForgetOcclusion() { Slot<Occlusions>() = {}; }

void ForgetOcclusionOf(std::uint64_t viewer) {
  Occlusions* occlusions = FindSlot<Occlusions>();
  if (!occlusions || viewer == 0) return;
  std::erase_if(occlusions->views, [&](const auto& entry) { return std::get<0>(entry.first) == viewer; });
}

}  // namespace veltora
