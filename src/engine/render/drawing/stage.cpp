#include "engine/render/drawing/stage.h"

#include "engine/core/boundary.h"
#include "engine/core/picture_changes.h"
#include "engine/render/drawing/occlusion.h"
#include "engine/render/drawing/painter.h"
#include "engine/render/lighting/stage_lighting.h"

namespace veltora {
namespace {

class Frustum {
 public:
  explicit Frustum(const Mat4& viewProjection) {
    const Mat4 rows = glm::transpose(viewProjection);
    for (std::size_t axis = 0; axis < 3; ++axis) {
      planes_[axis * 2] = rows[3] + rows[axis];
      planes_[axis * 2 + 1] = rows[3] - rows[axis];
    }
  }

  bool Touches(const Bounds& bounds) const {
    return std::ranges::all_of(planes_, [&](const Vec4& plane) {
      return glm::dot(plane, Vec4(bounds.center, 1)) + glm::dot(glm::abs(Vec3(plane)), bounds.Extents()) >= 0;
    });
  }

 private:
  std::array<Vec4, 6> planes_;
};

/// Materials that draw alike, as a model from a design tool brings hundreds of, are drawn as one: the first of each
/// kind stands for the others, so that their items are drawn together, with one change of state. Materials are sorted
/// into kinds by everything that decides how they draw, so that hundreds of different ones of one colour (textured
/// parts keep their factor white) are not held against each other in every frame.
class Looks {
 public:
  const Material* Of(const Material* material) {
    const auto [known, isNew] = chosen_.try_emplace(material, material);
    if (!isNew) return known->second;
    std::vector<const Material*>& alike = byKind_[KindOf(*material)];
    const auto same = std::ranges::find_if(alike, [&](const Material* other) { return other->DrawsAlike(*material); });
    if (same != alike.end()) return known->second = *same;
    alike.push_back(material);
    return material;
  }

 private:
  /// Equal for materials that draw alike; rarely equal for others, which `DrawsAlike` then tells apart.
  static std::uint64_t KindOf(const Material& material) {
    PictureFingerprint kind;
    kind.Add(reinterpret_cast<std::uintptr_t>(material.GetShader().get()), material.RenderQueue());
    for (const std::string& keyword : material.Keywords()) kind.Add(std::hash<std::string>()(keyword));
    for (const auto& [name, value] : material.Properties()) {
      kind.Add(std::hash<std::string>()(name), value.index());
      std::visit(
          [&](const auto& held) {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, Ref<Texture>>) {
              kind.Add(held.Id());
            } else if constexpr (std::is_same_v<Held, std::vector<float>>) {
              for (const float number : held) kind.Add(number);
            } else {
              kind.Add(held);
            }
          },
          value);
    }
    return kind.Value();
  }

  std::unordered_map<const Material*, const Material*> chosen_;
  std::unordered_map<std::uint64_t, std::vector<const Material*>> byKind_;
};

/// An item or a drawing, with its place in the order.
struct Entry {
  std::tuple<int, int, float, float, std::uint64_t, float, float> order;
  const DrawItem* item = nullptr;
  const CameraDrawing* drawing = nullptr;
  const Material* look = nullptr;  ///< The item's material, or one that draws alike.

  int Queue() const { return std::get<0>(order); }
};

/// Opaque items go by material, materials that draw alike counting as one, and both the materials and each one's items
/// from near to far, by the nearest point of their bounds. Transparent ones go from far to near, the larger first.
std::vector<Entry> SortedEntries(const Stage& stage, const View& view) {
  const Frustum frustum(view.projection * view.view);
  const bool parallel = view.projection[2][3] == 0;
  const Mat4 toWorld = glm::inverse(view.view);
  const Vec3 eye(toWorld[3]), ahead = -Vec3(toWorld[2]);
  const auto distanceTo = [&](Vec3 point) {
    const Vec3 seen = TransformPoint(view.view, point);
    return !IsFinite(seen) ? 0 : parallel ? -seen.z : glm::length(seen);
  };
  const auto gapTo = [&](const Bounds& bounds) {
    const float gap = parallel ? distanceTo(bounds.center) - glm::dot(glm::abs(ahead), bounds.Extents())
                               : glm::distance(eye, glm::clamp(eye, bounds.Min(), bounds.Max()));
    return std::isfinite(gap) ? gap : 0;
  };
  // What is near hides what is behind it, and what is hidden already is not shaded. A housing is nearer than what is
  // in it; where the eye is inside several, the bulkiest goes first.
  struct Seen {
    const DrawItem* item;
    float gap;
    const Material* look;
  };
  std::vector<Seen> seen;
  Looks looks;
  std::unordered_map<const Material*, std::pair<float, float>> nearestAndBulk;
  for (const DrawItem& item : stage.items) {
    if (item.castShadows == ShadowCasting::ShadowsOnly || !frustum.Touches(item.bounds)) continue;
    const Seen& added = seen.emplace_back(&item, gapTo(item.bounds), looks.Of(item.material));
    const Vec3 size = item.bounds.size;
    auto& [nearest, bulk] = nearestAndBulk.try_emplace(added.look, kInfinity, 0.0f).first->second;
    nearest = std::min(nearest, added.gap);
    bulk = std::max(bulk, size.x * size.y * size.z);
  }
  std::vector<Entry> entries;
  for (const auto& [item, gap, look] : seen) {
    const int queue = item->material->RenderQueue();
    const float distance = distanceTo(item->bounds.center);
    if (queue <= kLastOpaqueQueue) {
      const auto [nearest, bulk] = nearestAndBulk[look];
      entries.push_back({{queue, item->sortingOrder, nearest, -bulk, look->Id(), gap, distance}, item, nullptr, look});
    } else {
      // Centres that differ only by rounding count as one.
      const float rounded = Round(distance * 1024) / 1024;
      entries.push_back(
          {{queue, item->sortingOrder, 0, 0, 0, -rounded, -glm::length(item->bounds.size)}, item, nullptr, look});
    }
  }
  for (const CameraDrawing& drawing : stage.drawings) {
    entries.push_back(
        {{drawing.queue, drawing.sortingOrder, 0, 0, 0, -distanceTo(drawing.center), 0}, nullptr, &drawing});
  }
  std::ranges::stable_sort(entries, {}, &Entry::order);
  return entries;
}

/// The copy that surfaces that let light through see, kept from frame to frame.
struct SceneBehind {
  Ref<RenderTexture> picture;
};

void DrawEntries(Painter& painter, std::span<const Entry> entries, const StageLighting& lighting, DrawCounts& counts,
                 Occlusion* occlusion = nullptr) {
  const Material* look = nullptr;
  StageLighting::ForItem lit;
  std::size_t itemIndex = 0;
  for (const Entry& entry : entries) {
    if (entry.drawing) {
      Guarded(nullptr, [&] { entry.drawing->draw(painter); });
      painter.SetScissor({});
      look = nullptr;
      continue;
    }
    const DrawItem& item = *entry.item;
    const std::size_t index = itemIndex++;
    if (occlusion && occlusion->IsLeftOut(index)) continue;
    StageLighting::ForItem next = lighting.Of(item);
    if (entry.look != look || next != lit) {
      look = entry.look;
      lit = std::move(next);
      painter.Use(*item.material, {lit.defines, &lit.values});
      ++counts.materialChanges;
    }
    painter.DrawMesh(*item.mesh, item.model, item.subMesh, item.joints);
    ++counts.items;
  }
}

/// Marks the silhouette in the stencil, then draws it shifted all round wherever it is not marked. Unlike swelling
/// along the normals, that leaves no gaps at hard edges.
void DrawOutline(Painter& painter, const Outline& outline) {
  constexpr int kShifts = 8;
  const auto drawAll = [&](const Material& material) {
    for (const DrawItem& item : outline.items) {
      painter.Use(material, {.defines = item.mesh->Defines()});
      painter.DrawMesh(*item.mesh, item.model, item.subMesh, item.joints);
    }
  };
  painter.ClearStencil();
  drawAll(Material("Outline/Mask"));
  Material line("Outline/Line");
  line.SetMainColor(outline.color);
  line.SetFloat("_Width", 0);
  line.SetFloat("_ZTest", outline.seeThrough ? 0 : 1);
  const float width = std::max(painter.Size().y / 240, 2.0f);
  for (int i = 0; i < kShifts; ++i) {
    const float angle = 2 * kPi * static_cast<float>(i) / kShifts;
    line.SetVector("_Shift", Vec4(std::cos(angle), std::sin(angle), 0, 0) * width);
    drawAll(line);
  }
}

}  // namespace

DrawCounts DrawStage(const Stage& stage, const View& view, RenderTexture& target) {
  const std::vector<Entry> entries = SortedEntries(stage, view);
  const StageLighting lighting(stage, view, std::ranges::any_of(entries, &Entry::item));
  DrawCounts counts{.shadowCasters = lighting.ShadowCastersDrawn()};

  Painter painter(target, view.viewport, view.face);
  painter.SetView(view.view, view.projection);
  painter.values.insert(lighting.Shared().begin(), lighting.Shared().end());
  if (view.clearMode == ClearMode::Depth) {
    painter.Clear({});
  } else if (view.clearMode != ClearMode::Nothing) {
    painter.Clear(view.background);
  }

  const auto firstTransparent = std::ranges::upper_bound(entries, kLastOpaqueQueue, {}, &Entry::Queue);
  Occlusion* occlusion = OcclusionOf(view, target);
  if (occlusion) {
    std::vector<const DrawItem*> opaque;
    for (auto entry = entries.begin(); entry != firstTransparent; ++entry) {
      if (entry->item) opaque.push_back(entry->item);
    }
    occlusion->Start(opaque, stage.items, view);
  }
  DrawEntries(painter, {entries.begin(), firstTransparent}, lighting, counts, occlusion);
  if (occlusion) counts.boxesTested = occlusion->TestBoxes(painter);
  if (const Ref<Material>& sky = Slot<Lighting>().sky; sky && view.clearMode == ClearMode::Sky) DrawSky(painter, *sky);
  const auto isSeenThrough = [](const Entry& entry) {
    return entry.item && entry.item->material->HasKeyword("_TRANSMISSION");
  };
  if (std::any_of(firstTransparent, entries.end(), isSeenThrough)) {
    // A surface that lets light through shows what was drawn behind it, tinted, in place of a fainter copy of it.
    Ref<RenderTexture>& behind = Slot<SceneBehind>().picture;
    if (!behind) behind = MakeAsset<RenderTexture>();
    target.CopyTo(*behind, view.face);
    painter.values["uSceneBehind"] = Ref<Texture>(behind);
  }
  DrawEntries(painter, {firstTransparent, entries.end()}, lighting, counts);
  for (const Outline& outline : stage.outlines) DrawOutline(painter, outline);
  return counts;
}

}  // namespace veltora
