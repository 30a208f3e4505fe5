/*
 * Tests a ray against the opaque surfaces of the enabled renderers. The surfaces are listed in a
 * shared slot, together with the frame and the change count they were read at, and serve later
 * questions until both have moved on. A question passes through cheap tests on layers and world
 * boxes before the ray is carried into a mesh's own space and given to its triangle tree.
 */
#include "engine/render/components/drawn_surfaces.h"

#include "engine/core/clock.h"
#include "engine/render/components/enabled_set.h"
#include "engine/render/components/renderer.h"
#include "engine/render/components/scene_stage.h"

namespace veltora {
namespace {

int Setting(const Material& material, std::string_view name, int otherwise) {
  return material.HasProperty(name) ? ToInt(material.GetFloat(name)) : otherwise;
}

// A material lacking these properties counts as writing depth without blending, so it hides what
// is behind when its queue is opaque.
bool HidesWhatIsBehind(const Material& material) {
  return material.RenderQueue() <= kLastOpaqueQueue && Setting(material, "_ZWrite", 1) != 0 &&
         Setting(material, "_DstBlend", 0) == 0 && !material.HasKeyword("_ALPHATEST_ON");
}

/// One part of a mesh as it was last drawn. The mesh is not kept alive for it: one that is gone hides nothing.
struct Surface {
  // Guards the bare pointer below, which may be followed only while this locks and its object is
  // set.
  std::weak_ptr<Lifeline> lifeline;
  const Mesh* mesh = nullptr;
  int subMesh = 0;
  Mat4 toMesh;  ///< From the world into the mesh's own space.
  Bounds bounds;
  int layer = 0;
};

struct DrawnSurfaces {
  std::int64_t frame = -1;
  std::uint64_t changes = 0;
  std::vector<Surface> surfaces;
};

const std::vector<Surface>& CurrentSurfaces() {
  DrawnSurfaces& drawn = Slot<DrawnSurfaces>();
  const std::int64_t frame = Clock().Frame();
  const std::uint64_t changes = PictureChangeCount();
  // Either match keeps the list. Read in frame 10 at count 7, it still serves frame 11 at count 7;
  // once the count is 8, the next question in frame 11 reads anew. The stored frame stays at 10
  // until then, so that such a change is noticed.
  if (frame == drawn.frame || changes == drawn.changes) return drawn.surfaces;
  drawn.frame = frame;
  drawn.changes = changes;
  drawn.surfaces.clear();
  std::vector<DrawItem> items;
  for (const Ref<Renderer>& renderer : Slot<EnabledSet<Renderer>>()) {
    items.clear();
    renderer->AddItems(items);
    for (const DrawItem& item : items) {
      if (item.castShadows == ShadowCasting::ShadowsOnly || !item.joints.empty() || !HidesWhatIsBehind(*item.material))
        continue;
      // One flattened to no thickness has no way back into its own space, and is left out.
      const Mat4 toMesh = glm::inverse(item.model);
      if (!std::ranges::all_of(std::array{toMesh[0], toMesh[1], toMesh[2], toMesh[3]},
                               [](const Vec4& column) { return IsFinite(Vec3(column)) && std::isfinite(column.w); })) {
        continue;
      }
      drawn.surfaces.push_back({item.mesh->GetLifeline(), item.mesh, item.subMesh, toMesh, item.bounds, item.layer});
    }
  }
  return drawn.surfaces;
}

}  // namespace

bool RayMeetsDrawnSurface(const Ray& ray, float maxDistance, int cullingMask) {
  if (!(maxDistance > 0) || !IsFinite(ray.origin) || !IsFinite(ray.direction)) return false;
  for (const Surface& surface : CurrentSurfaces()) {
    if (!HasLayer(cullingMask, surface.layer) || surface.bounds.Contains(ray.origin) ||
        !RayCrossesBox(ray.origin, ray.direction, surface.bounds.Min(), surface.bounds.Max(), maxDistance)) {
      continue;
    }
    const std::shared_ptr<Lifeline> alive = surface.lifeline.lock();
    if (!alive || !alive->object) continue;
    const Vec3 origin = TransformPoint(surface.toMesh, ray.origin);
    // Not normalized again, so maxDistance keeps its meaning: under a scale of 2, a unit direction
    // becomes 0.5 long and a wall 6 away lies at 3, which is again 6 lengths.
    const Vec3 direction = TransformVector(surface.toMesh, ray.direction);
    if (surface.mesh->TrianglesOf(surface.subMesh).Meets(origin, direction, maxDistance)) return true;
  }
  return false;
}

}  // namespace veltora
