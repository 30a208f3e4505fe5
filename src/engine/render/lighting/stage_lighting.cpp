/*
 * Turns a stage's lights, fog, lightmaps, probes and reflection zones into shader defines and
 * uniforms. The constructor does the work that all items share: it sorts its own copy of the
 * lights, picks the key light, updates the shadow map and sets up fog. `Of` then adds what differs
 * for one item, without changing the shared state. `key_` and `shadowed_` point into `lights_`, so
 * that list must not change once `ChooseLights` has run.
 */
#include "engine/render/lighting/stage_lighting.h"

#include "engine/render/lighting/quality.h"
#include "engine/render/lighting/shadow_map.h"

namespace veltora {
namespace {

float Brightness(const LightSource& light) { return light.color.r + light.color.g + light.color.b; }

bool Reaches(const LightSource& light, const DrawItem& item, bool lightmapped) {
  // Masking the layer with 31 keeps the shift within 32 bits; layer 5 tests bit 5, for example. A
  // baked light is left out only on lightmapped items, so an item without a lightmap still gets it
  // in real time.
  return (light.cullingMask >> (item.layer & 31) & 1) != 0 && !(light.baked && lightmapped);
}

/// About how bright the light is where it comes nearest; 0 out of range.
float Influence(const LightSource& light, const Bounds& bounds) {
  if (light.type == LightType::Directional) return Brightness(light);
  // The gap runs to the nearest point of the box, so it is 0 for a light inside.
  const float gap = glm::distance(light.position, glm::min(glm::max(light.position, bounds.Min()), bounds.Max()));
  // At half the range the divisor is 1 + 25 / 4 = 7.25; just inside the range it nears 26, and
  // from there on the result is 0.
  return gap < light.range ? Brightness(light) / (1 + 25 * gap * gap / (light.range * light.range)) : 0;
}

/// The three rows of "uLights" in lighting.glsl.
void AppendRows(std::vector<float>& rows, const LightSource& light, bool shadowed) {
  const Vec4 place = light.type == LightType::Directional ? Vec4(-light.direction, 0)
                                                          : Vec4(light.position, 1 / (light.range * light.range));
  // The cosine of the angle from the axis, times `slope` plus `offset`, gives the cone's strength.
  // These defaults make it 1 at every angle for lights that are not spots.
  float slope = 0, offset = 1;
  if (light.type == LightType::Spot) {
    const float half = Clamp(light.spotAngle, 1.0f, 179.0f) * kDegreesToRadians / 2;
    // A negative inner angle stands for 70% of the outer one. Otherwise it is held below the
    // outer, or the division that follows would be by zero. A 60 degree spot has a half of 30 and
    // an inner of 21 degrees: slope is about 14.8 and offset about -12.8, giving 1 at 21 degrees
    // and 0 at 30.
    const float inner = light.innerSpotAngle < 0
                            ? half * 0.7f
                            : Clamp(light.innerSpotAngle * kDegreesToRadians / 2, 0.0f, half * 0.99f);
    slope = 1 / (std::cos(inner) - std::cos(half));
    offset = -std::cos(half) * slope;
  }
  // The last number holds whether the shadow map is this light's, plus 2 for a light that falls with the square.
  const float kind = (shadowed ? 1.0f : 0.0f) + (light.inverseSquare && light.type != LightType::Directional ? 2 : 0);
  for (const Vec4& row : {place, Vec4(light.color, offset), Vec4(-light.direction * slope, kind)}) {
    rows.insert(rows.end(), {row.x, row.y, row.z, row.w});
  }
}

/// Whether every point of `bounds` is nearer the eye than `distance`, where linear fog does nothing.
bool WithinClearAir(const View& view, const Bounds& bounds, float distance) {
  // Also true for NaN. Fog that is not linear leaves the distance at 0, so no item counts as clear
  // of it.
  if (!(distance > 0)) return false;
  const Vec3 eye = glm::inverse(view.view)[3];
  // Taking the farther face on each axis gives the offset to the farthest corner, whether the eye
  // is inside the box or outside.
  const Vec3 farthest = glm::max(glm::abs(eye - bounds.Min()), glm::abs(eye - bounds.Max()));
  // A little inside, so that rounding cannot take away fog that would show.
  return IsFinite(farthest) && glm::length(farthest) < distance * 0.9999f;
}

std::vector<float> Flattened(const Irradiance& irradiance, float intensity) {
  std::vector<float> floats;
  for (const Vec3& term : irradiance) {
    floats.insert(floats.end(), {term.r * intensity, term.g * intensity, term.b * intensity});
  }
  return floats;
}

void SetEnvironment(ShaderValues& values, const Ref<Texture>& cube, float white) {
  values["uEnvironment"] = cube;
  // The roughest reflection reads faces of 4 x 4.
  values["uEnvironmentRange"] = Vec4(white, std::max(std::log2(static_cast<float>(cube->Width())) - 2, 0.0f), 0, 0);
}

}  // namespace

StageLighting::StageLighting(const Stage& stage, const View& view, bool anyItemIsSeen)
    : stage_(stage), view_(view), lighting_(Slot<Lighting>()), lights_(stage.lights) {
  // Comes first because `AddShadow` needs the sorted lights and `key_`. It runs even when no item
  // is seen, while the environment and shadow work is then skipped.
  ChooseLights();
  if (!anyItemIsSeen) return;
  const Environment& environment = CurrentEnvironment();
  shared_["uExposure"] = view.exposure;
  shared_["uAmbient"] = Flattened(environment.irradiance, lighting_.ambientIntensity);
  SetEnvironment(shared_, environment.cube,
                 environment.white * lighting_.ambientIntensity * lighting_.reflectionIntensity);
  if (Slot<Quality>().Current().basicShading) defines_ += "#define BASIC_SHADING\n";
  AddShadow(view);
  AddFog();
}

void StageLighting::ChooseLights() {
  if (lights_.empty() && lighting_.ambientSource == AmbientSource::Studio && lighting_.lightmaps.empty()) {
    lights_.push_back({.direction = Normalized(Vec3(0.45f, -0.8f, 0.45f)), .color = Vec3(0.7f)});
  }
  // The negated test drops NaN as well, which would leave the sort below without a valid order.
  std::erase_if(lights_, [](const LightSource& light) { return !(Brightness(light) > 0); });
  // Being stable, it keeps equally bright lights in stage order, so the choice of key light does
  // not waver between them.
  std::ranges::stable_sort(lights_, std::greater{}, Brightness);
  const auto key = std::ranges::find(lights_, LightType::Directional, &LightSource::type);
  if (key != lights_.end()) key_ = &*key;
  // Without a key light the colour is black, so the direction only has to be a valid one.
  shared_["uKeyDirection"] = Vec4(key_ ? -key_->direction : kUp, 0);
  shared_["uKeyColor"] = Vec4(key_ ? key_->color : Vec3(0), 0);
}

void StageLighting::AddShadow(const View& view) {
  const auto casts = [](const LightSource& light) {
    return light.shadows != LightShadows::None && light.type != LightType::Point;
  };
  const auto brightest = std::ranges::find_if(lights_, casts);
  if (brightest == lights_.end()) return;
  // The key light wins the shadow map even over a brighter spot; only when it casts none does the
  // brightest caster get it.
  const LightSource& light = key_ && casts(*key_) ? *key_ : *brightest;
  const std::optional<int> drawn = Slot<ShadowMap>().Update(light, stage_.items, view, shared_);
  // `shadowed_` stays null here, which keeps the shadow defines off every item.
  if (!drawn) return;
  shadowCastersDrawn_ = *drawn;
  shadowed_ = &light;
  shared_["uKeyIsShadowed"] = shadowed_ == key_ ? 1.0f : 0.0f;
  const int taps = light.shadows == LightShadows::Soft ? Slot<Quality>().Current().softShadowTaps : 1;
  shadowDefines_ =
      light.type == LightType::Directional ? "#define SHADOWS\n#define PARALLEL_SHADOW\n" : "#define SHADOWS\n";
  // One tap needs no further define, 2 to 4 taps are soft, and 5 or more are fine.
  if (taps > 1) shadowDefines_ += taps > 4 ? "#define FINE_SHADOWS\n" : "#define SOFT_SHADOWS\n";
}

void StageLighting::AddFog() {
  if (!lighting_.fog) return;
  // The floor keeps the divisions below finite when the fog ends at or before its start.
  const float length = std::max(lighting_.fogEnd - lighting_.fogStart, 1e-4f), density = lighting_.fogDensity;
  fogDefines_ = lighting_.fogMode == FogMode::Linear ? "#define FOG\n#define LINEAR_FOG\n" : "#define FOG\n";
  // Where the lowest quality lights at the vertices, fog or none decides that too, so there it stays everywhere.
  if (lighting_.fogMode == FogMode::Linear && !Slot<Quality>().Current().basicShading) {
    clearWithin_ = lighting_.fogEnd - length;
  }
  shared_["uFogColor"] = lighting_.fogColor.ToVector();
  // Linear fog is a line over distance: from 10 to 50 it is -0.025 and 1.25, which gives 1 at 10
  // and 0 at 50. The other modes hold that line at 1 and put their density in the third or fourth
  // number.
  shared_["uFog"] = lighting_.fogMode == FogMode::Linear        ? Vec4(-1 / length, lighting_.fogEnd / length, 0, 0)
                    : lighting_.fogMode == FogMode::Exponential ? Vec4(0, 1, density, 0)
                                                                : Vec4(0, 1, 0, density);
}

StageLighting::ForItem StageLighting::Of(const DrawItem& item) const {
  ForItem result{defines_ + std::string(item.mesh->Defines())};
  // Settled first, since it decides whether probes replace the ambient light and whether baked
  // lights are left out.
  const bool lightmapped = AddLightmap(item, result);
  if (!lightmapped && !lighting_.lightProbes.empty()) {
    result.values["uAmbient"] = Flattened(InterpolateProbes(lighting_.lightProbes, item.bounds.center), 1);
  }
  if (!fogDefines_.empty() && !WithinClearAir(view_, item.bounds, clearWithin_)) result.defines += fogDefines_;
  if (shadowed_ && item.receiveShadows && Reaches(*shadowed_, item, lightmapped) &&
      WithinShadowReach(view_, item.bounds)) {
    result.defines += shadowDefines_;
  }
  // Black overrides the shared key colour for this item alone.
  if (key_ && !Reaches(*key_, item, lightmapped)) result.values["uKeyColor"] = Vec4(0);
  AddExtraLights(item, lightmapped, result);
  AddReflection(item, result);
  return result;
}

bool StageLighting::AddLightmap(const DrawItem& item, ForItem& result) const {
  // Each failed check returns before `result` is touched, so the item goes on as one without a
  // lightmap.
  if (item.lightmapIndex < 0 || item.lightmapIndex >= std::ssize(lighting_.lightmaps)) return false;
  const Lightmap& lightmap = lighting_.lightmaps[item.lightmapIndex];
  if (!lightmap.color) return false;
  result.defines += "#define LIGHTMAP\n";
  result.values["uLightmap"] = lightmap.color;
  result.values["uLightmapIntensity"] = std::max(lighting_.lightmapIntensity, 0.0f);
  result.values["uLightmapTiling"] = item.lightmapScaleOffset;
  if (lightmap.direction && lighting_.lightmapsMode == LightmapsMode::CombinedDirectional) {
    result.defines += "#define LIGHTMAP_DIRECTION\n";
    result.values["uLightmapDirection"] = lightmap.direction;
  }
  if (lightmap.shadowMask) {
    result.defines += "#define SHADOW_MASK\n";
    result.values["uShadowMask"] = lightmap.shadowMask;
  }
  return true;
}

void StageLighting::AddExtraLights(const DrawItem& item, bool lightmapped, ForItem& result) const {
  std::vector<std::pair<float, const LightSource*>> near;
  for (const LightSource& light : lights_) {
    // The key light is left out because it has uniforms of its own, and counting it here would
    // light the item twice.
    const float influence = &light != key_ && Reaches(light, item, lightmapped) ? Influence(light, item.bounds) : 0;
    if (influence > 0) near.emplace_back(influence, &light);
  }
  if (near.empty()) return;
  // Strongest first, so that the cut to the quality's limit drops the weakest. Equal influences
  // are ordered by address, which puts the later light in `lights_` first.
  std::ranges::sort(near, std::greater{});
  near.resize(std::min<std::size_t>(near.size(), Slot<Quality>().Current().extraLights));
  std::vector<float> rows;
  // Each light adds 12 floats, so 4 lights make 48.
  for (const auto& [influence, light] : near) AppendRows(rows, *light, light == shadowed_);
  result.defines += "#define EXTRA_LIGHTS\n";
  result.values["uLights"] = std::move(rows);
  result.values["uLightCount"] = static_cast<float>(near.size());
}

void StageLighting::AddReflection(const DrawItem& item, ForItem& result) const {
  const ReflectionZone* smallest = nullptr;
  for (const ReflectionZone& zone : stage_.reflections) {
    if (!zone.cube || !zone.bounds.Contains(item.bounds.center)) continue;
    // Size is the box's diagonal, so a 4 x 4 x 4 room (about 6.9) wins over the 20 x 5 x 20 hall
    // around it (about 28.7). On a tie the earlier zone stays.
    if (!smallest || glm::length(zone.bounds.size) < glm::length(smallest->bounds.size)) smallest = &zone;
  }
  // Outside every zone nothing is set, and the shared environment from the constructor applies.
  if (smallest) SetEnvironment(result.values, smallest->cube, smallest->intensity * lighting_.reflectionIntensity);
}

}  // namespace veltora
