/*
 * Builds a walkable polygon mesh from the solid colliders below an object and moves agents along
 * paths on it. `Build` gathers the triangles, has Recast trace the walkable polygons and hands
 * them to Detour, whose mesh and query live in `data_`; until that has succeeded, searches give
 * nothing. An agent looks up a mesh near its feet when it settles or gets a destination, and keeps
 * the path as plain points in `corners_`. Each frame then walks along those points without asking
 * the mesh again, so a later `Build` does not change a path already found.
 */
#include "engine/physics/navigation.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include "engine/core/clock.h"
#include "engine/core/type_builder.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/colliders.h"

namespace veltora {
namespace {

constexpr int kMostPolygons = 512;
constexpr int kMostNodes = 4096;
constexpr float kArrived = 1e-3f;

// Recast and Detour objects must go back through their own free functions. Naming the function in
// the type lets `unique_ptr` call it without storing a pointer to it.
template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* pointer) const { Free(pointer); }
};
template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, Freer<T, Free>>;

/// The triangles, three points each, of the solid colliders below `root` on the layers of `layerMask`.
std::vector<Vec3> SolidTriangles(SceneObject& root, std::int64_t layerMask) {
  std::vector<Vec3> points;
  for (const Ref<Collider>& collider : root.GetAllInChildren<Collider>()) {
    if (!collider->IsActiveAndEnabled() || collider->isTrigger || dynamic_cast<CharacterController*>(collider.Get()) ||
        !(collider->Owner().LayerBit() & static_cast<std::uint32_t>(layerMask)))
      continue;
    collider->AddTriangles(points);
  }
  return points;
}

/// The voxel grid over `points` for an agent of the mesh's size.
rcConfig GridFor(const NavigationMesh& mesh, const std::vector<Vec3>& points) {
  rcConfig config{};
  config.cs = mesh.cellSize;
  config.ch = mesh.cellHeight;
  config.walkableSlopeAngle = Clamp(mesh.agentSlope, 0.0f, 89.0f);
  // Height and radius round up and climb rounds down, so the grid does not promise more than the
  // agent can do: with cells 0.3 high, a height of 2 becomes 7 cells and a climb of 0.4 becomes 1.
  config.walkableHeight = CeilToInt(mesh.agentHeight / mesh.cellHeight);
  config.walkableClimb = FloorToInt(mesh.agentClimb / mesh.cellHeight);
  config.walkableRadius = CeilToInt(mesh.agentRadius / mesh.cellSize);
  config.maxEdgeLen = ToInt<int>(12 / mesh.cellSize);
  config.maxSimplificationError = 1.3f;
  config.minRegionArea = 8 * 8;
  config.mergeRegionArea = 20 * 20;
  config.maxVertsPerPoly = 6;
  config.detailSampleDist = 6 * mesh.cellSize;
  config.detailSampleMaxError = mesh.cellHeight;
  // `points` must not be empty, which `Build` checks first. They are read as one run of floats,
  // three for each point.
  rcCalcBounds(&points.front().x, static_cast<int>(points.size()), config.bmin, config.bmax);
  rcCalcGridSize(config.bmin, config.bmax, config.cs, &config.width, &config.height);
  return config;
}

struct WalkablePolygons {
  Owned<rcPolyMesh, rcFreePolyMesh> polygons{rcAllocPolyMesh()};
  Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> detail{rcAllocPolyMeshDetail()};
};

/// Rasterises the triangles into the grid and traces the walkable polygons; false when any stage fails.
bool TraceWalkable(const rcConfig& config, const std::vector<Vec3>& points, WalkablePolygons& out) {
  const int vertexCount = static_cast<int>(points.size());
  const int triangleCount = vertexCount / 3;
  std::vector<int> triangles(points.size());
  for (int i = 0; i < vertexCount; ++i) triangles[i] = i;
  const float* vertices = &points.front().x;

  rcContext context(false);
  const Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
  const Owned<rcCompactHeightfield, rcFreeCompactHeightfield> compact(rcAllocCompactHeightfield());
  const Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
  // Zero is Recast's unwalkable area. `rcMarkWalkableTriangles` then marks the triangles flat
  // enough for the slope, and rasterising carries the marks into the grid.
  std::vector<unsigned char> areas(triangleCount, 0);
  if (!solid || !compact || !contours || !out.polygons || !out.detail ||
      !rcCreateHeightfield(&context, *solid, config.width, config.height, config.bmin, config.bmax, config.cs,
                           config.ch))
    return false;
  rcMarkWalkableTriangles(&context, config.walkableSlopeAngle, vertices, vertexCount, triangles.data(), triangleCount,
                          areas.data());
  if (!rcRasterizeTriangles(&context, vertices, vertexCount, triangles.data(), areas.data(), triangleCount, *solid,
                            config.walkableClimb))
    return false;
  // Corrects the marks of single triangles: low obstacles that can be stepped onto become
  // walkable, then edges above a drop and places with too little headroom are ruled out. This must
  // come before the grid is compacted, which takes over the marks.
  rcFilterLowHangingWalkableObstacles(&context, config.walkableClimb, *solid);
  rcFilterLedgeSpans(&context, config.walkableHeight, config.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&context, config.walkableHeight, *solid);
  // Each stage needs the results of those before it, and `&&` stops at the first failure. Eroding
  // by the agent's radius comes before the regions, so that paths can treat the agent as a point.
  return rcBuildCompactHeightfield(&context, config.walkableHeight, config.walkableClimb, *solid, *compact) &&
         rcErodeWalkableArea(&context, config.walkableRadius, *compact) && rcBuildDistanceField(&context, *compact) &&
         rcBuildRegions(&context, *compact, 0, config.minRegionArea, config.mergeRegionArea) &&
         rcBuildContours(&context, *compact, config.maxSimplificationError, config.maxEdgeLen, *contours) &&
         rcBuildPolyMesh(&context, *contours, config.maxVertsPerPoly, *out.polygons) &&
         rcBuildPolyMeshDetail(&context, *out.polygons, *compact, config.detailSampleDist, config.detailSampleMaxError,
                               *out.detail);
}

}  // namespace

// The query points into the mesh, so it is declared after it and thereby destroyed first.
struct NavigationMesh::Data {
  Owned<dtNavMesh, dtFreeNavMesh> mesh;
  Owned<dtNavMeshQuery, dtFreeNavMeshQuery> query;
  dtQueryFilter filter;
};

NavigationMesh::NavigationMesh() = default;
NavigationMesh::~NavigationMesh() = default;

void NavigationMesh::Describe(TypeBuilder<NavigationMesh>& type) {
  type.Fields(FIELD(agentRadius), FIELD(agentHeight), FIELD(agentClimb), FIELD(agentSlope), FIELD(cellSize),
              FIELD(cellHeight), FIELD(layerMask));
  type.Operations(OPERATION_AS("Build", [](NavigationMesh& self) { self.Build(); }));
}

bool NavigationMesh::Build() {
  // The old mesh goes first, so a failed build leaves none and searches give nothing.
  data_.reset();
  if (!(cellSize > 0) || !(cellHeight > 0) || !(agentHeight > 0) || agentRadius < 0 || agentClimb < 0) {
    LogError("A navigation mesh needs positive cell sizes and agent height");
    return false;
  }
  const std::vector<Vec3> points = SolidTriangles(Owner(), layerMask);
  if (points.empty()) {
    LogError("A navigation mesh found no solid collider to walk on below {}", Owner().ObjectPath());
    return false;
  }
  const rcConfig config = GridFor(*this, points);
  WalkablePolygons walkable;
  const bool built = TraceWalkable(config, points, walkable);
  const rcPolyMesh* polygons = walkable.polygons.get();
  const rcPolyMeshDetail* detail = walkable.detail.get();
  if (!built || polygons->npolys == 0) {
    LogError("A navigation mesh found nothing walkable below {}", Owner().ObjectPath());
    return false;
  }
  // The flag has to share a bit with the filter's include flags, set to 1 below, or searches pass
  // the polygon over.
  for (int i = 0; i < polygons->npolys; ++i) polygons->flags[i] = polygons->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

  dtNavMeshCreateParams params{};
  params.verts = polygons->verts;
  params.vertCount = polygons->nverts;
  params.polys = polygons->polys;
  params.polyAreas = polygons->areas;
  params.polyFlags = polygons->flags;
  params.polyCount = polygons->npolys;
  params.nvp = polygons->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  params.walkableHeight = agentHeight;
  params.walkableRadius = agentRadius;
  params.walkableClimb = agentClimb;
  rcVcopy(params.bmin, polygons->bmin);
  rcVcopy(params.bmax, polygons->bmax);
  params.cs = config.cs;
  params.ch = config.ch;
  params.buildBvTree = true;
  unsigned char* navigationData = nullptr;
  int navigationSize = 0;
  if (!dtCreateNavMeshData(&params, &navigationData, &navigationSize)) {
    LogError("A navigation mesh below {} is too large", Owner().ObjectPath());
    return false;
  }
  auto data = std::make_unique<Data>();
  data->mesh.reset(dtAllocNavMesh());
  data->query.reset(dtAllocNavMeshQuery());
  // With `DT_TILE_FREE_DATA` the mesh frees the block once `init` has succeeded; until then it has
  // to be freed here.
  if (!data->mesh || dtStatusFailed(data->mesh->init(navigationData, navigationSize, DT_TILE_FREE_DATA))) {
    dtFree(navigationData);
    LogError("A navigation mesh could not be made below {}", Owner().ObjectPath());
    return false;
  }
  if (!data->query || dtStatusFailed(data->query->init(data->mesh.get(), kMostNodes))) {
    LogError("A navigation mesh could not be searched below {}", Owner().ObjectPath());
    return false;
  }
  data->filter.setIncludeFlags(1);
  data_ = std::move(data);
  return true;
}

std::optional<Vec3> NavigationMesh::NearestPoint(Vec3 point, float reach) const {
  if (!data_) return std::nullopt;
  const Vec3 extents(reach, 2 * reach, reach);
  dtPolyRef polygon = 0;
  Vec3 nearest;
  // An empty search box is no failure for Detour: it succeeds with a polygon of 0, so both are
  // tested.
  if (dtStatusFailed(data_->query->findNearestPoly(&point.x, &extents.x, &data_->filter, &polygon, &nearest.x)) ||
      polygon == 0)
    return std::nullopt;
  return nearest;
}

std::optional<std::vector<Vec3>> NavigationMesh::FindPath(Vec3 from, Vec3 to) const {
  if (!data_) return std::nullopt;
  const Vec3 extents(2, 4, 2);
  dtPolyRef start = 0, end = 0;
  Vec3 startPoint, endPoint;
  dtNavMeshQuery& query = *data_->query;
  if (dtStatusFailed(query.findNearestPoly(&from.x, &extents.x, &data_->filter, &start, &startPoint.x)) || !start ||
      dtStatusFailed(query.findNearestPoly(&to.x, &extents.x, &data_->filter, &end, &endPoint.x)) || !end)
    return std::nullopt;
  std::vector<dtPolyRef> path(kMostPolygons);
  int length = 0;
  // A goal that cannot be reached still counts as success, with the polygons up to the nearest one
  // found; a way of over 512 polygons is likewise cut short.
  if (dtStatusFailed(query.findPath(start, end, &startPoint.x, &endPoint.x, &data_->filter, path.data(), &length,
                                    kMostPolygons)) ||
      length == 0)
    return std::nullopt;
  if (path[length - 1] != end) {
    // Partial: head for the nearest point of the last polygon reached.
    query.closestPointOnPoly(path[length - 1], &endPoint.x, &endPoint.x, nullptr);
  }
  std::vector<Vec3> corners(kMostPolygons);
  int count = 0;
  // Pulls the row of polygons tight into the points where the way bends, beginning with the start
  // point itself.
  if (dtStatusFailed(query.findStraightPath(&startPoint.x, &endPoint.x, path.data(), length, &corners.front().x,
                                            nullptr, nullptr, &count, kMostPolygons)) ||
      count == 0)
    return std::nullopt;
  corners.resize(count);
  return corners;
}

Ref<NavigationMesh> NavigationMesh::Near(Vec3 point) {
  for (const Ref<NavigationMesh>& mesh : FindAll<NavigationMesh>()) {
    if (mesh->IsActiveAndEnabled() && mesh->NearestPoint(point)) return mesh;
  }
  return nullptr;
}

void NavigationAgent::Describe(TypeBuilder<NavigationAgent>& type) {
  type.Fields(FIELD(speed), FIELD(angularSpeed), FIELD(stoppingDistance), FIELD(baseOffset), FIELD(updatePosition),
              FIELD(updateRotation));
  type.Properties(PROPERTY(UpdatePosition), PROPERTY(UpdateRotation));
  type.Operations(OPERATION_AS("SetDestination", [](NavigationAgent& self, Vec3 to) { self.SetDestination(to); }),
                  OPERATION_AS("Warp", [](NavigationAgent& self, Vec3 to) { self.Warp(to); }), OPERATION(ResetPath));
}

void NavigationAgent::OnEnabled() { Settle(Owner().Position()); }

// Lowers the object's position by `baseOffset` to the feet and puts these on a mesh nearby: with
// an offset of 1, an object at height 1.1 has its feet at 0.1 and settles on a floor at 0. With no
// mesh in reach the feet stay where they are and the result is false.
bool NavigationAgent::Settle(Vec3 position) {
  const Vec3 feet = position - kUp * baseOffset;
  const Ref<NavigationMesh> mesh = NavigationMesh::Near(feet);
  const std::optional<Vec3> onSurface = mesh ? mesh->NearestPoint(feet) : std::nullopt;
  position_ = onSurface.value_or(feet);
  return onSurface.has_value();
}

bool NavigationAgent::Warp(Vec3 position) {
  ResetPath();
  const bool onSurface = Settle(position);
  if (updatePosition) Owner().SetPosition(position_ + kUp * baseOffset);
  return onSurface;
}

void NavigationAgent::ResetPath() {
  corners_.clear();
  velocity_ = {};
}

bool NavigationAgent::SetDestination(Vec3 destination) {
  if (!IsFinite(destination)) {
    LogError("An agent cannot walk to a point that is not finite");
    return false;
  }
  // Cleared before the search, so an agent whose goal cannot be found stands still.
  ResetPath();
  destination_ = destination;
  const Ref<NavigationMesh> mesh = NavigationMesh::Near(position_);
  std::optional<std::vector<Vec3>> corners = mesh ? mesh->FindPath(position_, destination) : std::nullopt;
  if (!corners) return false;
  corners_ = std::move(*corners);
  destination_ = corners_.back();
  return true;
}

// Measured along the corners: from (0, 0, 0) by (3, 0, 0) to (3, 0, 4) it is 7, not the 5 of the
// straight line.
float NavigationAgent::RemainingDistance() const {
  float distance = 0;
  Vec3 from = position_;
  for (const Vec3& corner : corners_) {
    distance += glm::distance(from, corner);
    from = corner;
  }
  return distance;
}

void NavigationAgent::OnFrame() {
  const float delta = Clock().Delta();
  if (corners_.empty() || !(delta > 0)) return;
  if (RemainingDistance() <= std::max(stoppingDistance, kArrived)) {
    velocity_ = {};
    // With a larger stopping distance the path is kept, so `RemainingDistance` goes on telling
    // what is left.
    if (stoppingDistance <= kArrived) corners_.clear();
    return;
  }
  const Vec3 start = position_;
  float budget = std::max(speed, 0.0f) * delta;
  // One frame may pass several corners: at speed 3.5 and 0.1 seconds the budget is 0.35, of which
  // a corner 0.1 away takes 0.1 and leaves 0.25 for the next stretch.
  while (budget > 0 && !corners_.empty()) {
    const float gap = glm::distance(position_, corners_.front());
    if (gap <= budget) {
      position_ = corners_.front();
      budget -= gap;
      if (corners_.size() > 1) {
        corners_.erase(corners_.begin());
      } else {
        // The last corner stays in the list, and unless the budget ends here its gap of 0 would
        // keep the loop running forever. The next frame finds nothing left to walk and stops.
        budget = 0;
      }
    } else {
      position_ += (corners_.front() - position_) / gap * budget;
      budget = 0;
    }
  }
  velocity_ = (position_ - start) / delta;
  if (updatePosition) Owner().SetPosition(position_ + kUp * baseOffset);
  const Vec3 heading(velocity_.x, 0, velocity_.z);
  if (updateRotation && glm::length(heading) > kArrived) {
    const Quat wanted = LookRotation(Normalized(heading));
    const float angle = Angle(Owner().Rotation(), wanted);
    const float turn = std::max(angularSpeed, 0.0f) * delta;
    // Turns by at most `turn` in a frame: an `angularSpeed` of 120 over 0.1 seconds allows 12, so
    // an angle of 90 closes by 12/90 of the way. The division is reached only with `angle` above
    // `turn`, so it is not by zero.
    Owner().SetRotation(angle <= turn ? wanted : Slerp(Owner().Rotation(), wanted, turn / angle));
  }
}

}  // namespace veltora
