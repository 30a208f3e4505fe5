#include "engine/render/lighting/shadow_map.h"

#include <GLES3/gl3.h>

#include <glm/ext/matrix_clip_space.hpp>

#include "engine/core/log.h"
#include "engine/render/drawing/painter.h"
#include "engine/render/gpu/gpu_handle.h"
#include "engine/render/gpu/program.h"
#include "engine/render/lighting/environment.h"
#include "engine/render/lighting/quality.h"

namespace veltora {
namespace {

struct LightView {
  Mat4 view, projection;
  float width = 0;  ///< Of the map in the world; for a spot light, at distance 1.
};

Quat Facing(Vec3 direction) { return LookRotation(direction, std::abs(direction.y) > 0.99f ? kForward : kUp); }

/// The size that the quality asks for, or the largest depth picture that the device draws when that is smaller.
int FinestSize(int wanted) {
  const int most = std::min(GpuLimit(GL_MAX_TEXTURE_SIZE), GpuLimit(GL_MAX_RENDERBUFFER_SIZE));
  if (wanted <= most || most < 1) return wanted;
  static int told = 0;  // Once for each size given up.
  if (std::exchange(told, wanted) != wanted) {
    LogInfo("Shadows are drawn in a map of {0} x {0} pixels, the largest this device draws, not {1} x {1}", most,
            wanted);
  }
  return most;
}

LightView SpotView(const LightSource& light) {
  const float angle = Clamp(light.spotAngle + 2, 1.0f, 160.0f);
  return {ViewMatrix(light.position, Facing(light.direction)),
          PerspectiveMatrix(angle, 1, light.range * 0.02f, light.range), 2 * std::tan(angle * kDegreesToRadians / 2)};
}

/// Covers all casters, or as many as are within reach of the eye. That area moves in whole steps, so edges keep still.
LightView DirectionalView(const LightSource& light, const std::vector<const DrawItem*>& casters, Vec3 eye,
                          float reach) {
  const Mat4 view = ViewMatrix({}, Facing(light.direction));
  Bounds all = casters.front()->bounds.Transformed(view);
  for (const DrawItem* caster : casters) all.Include(caster->bounds.Transformed(view));
  const float widest = std::max({all.size.x, all.size.y, 1e-3f}) * 1.03f;
  const float width = std::min(widest, reach * 2), step = width / 16;
  const Vec2 center = width < widest ? glm::round(Vec2(TransformPoint(view, eye)) / step) * step : Vec2(all.center);
  const Vec2 min = center - width / 2, max = center + width / 2;
  const float margin = all.size.z * 0.02f + 1e-3f;
  return {view, glm::orthoRH_NO(min.x, max.x, min.y, max.y, -all.Max().z - margin, -all.Min().z + margin), width};
}

template <class... Values>
void AppendBytes(std::string& bytes, const Values&... values) {
  (bytes.append(reinterpret_cast<const char*>(&values), sizeof values), ...);
}

bool Casts(const DrawItem& item, const LightSource& light) {
  if (item.castShadows == ShadowCasting::Off || (light.cullingMask >> (item.layer & 31) & 1) == 0) return false;
  return item.material->RenderQueue() <= kLastOpaqueQueue && IsFinite(item.bounds.Min());
}

}  // namespace

bool WithinShadowReach(const View& view, const Bounds& bounds) {
  if (view.projection[2][3] == 0) return true;
  const Vec3 eye = glm::inverse(view.view)[3];
  const Vec3 gap = eye - glm::clamp(eye, bounds.Min(), bounds.Max());
  // A little beyond, so that rounding cannot take away a shadow that would show.
  const float reach = Slot<Quality>().shadowDistance * 1.01f;
  return !IsFinite(gap) || glm::dot(gap, gap) < reach * reach;
}

std::optional<int> ShadowMap::Update(const LightSource& light, const std::vector<DrawItem>& items, const View& view,
                                     ShaderValues& values) {
  const Quality& quality = Slot<Quality>();
  const float reach = quality.shadowDistance;
  std::vector<const DrawItem*> casters;
  for (const DrawItem& item : items) {
    if (Casts(item, light)) casters.push_back(&item);
  }
  if (quality.Current().shadowMapSize == 0 || !(reach > 0) || casters.empty()) return {};
  const auto receives = [&](const DrawItem& item) {
    return item.receiveShadows && WithinShadowReach(view, item.bounds);
  };
  if (std::ranges::none_of(items, receives)) return {};

  const Vec3 eye = glm::inverse(view.view)[3];
  const LightView from = light.type == LightType::Spot ? SpotView(light) : DirectionalView(light, casters, eye, reach);
  // A map that hugs one product is so fine that its edges would look hard; a coarser one spreads them.
  const bool hugging = light.type == LightType::Directional && from.width < reach / 4;
  const int finest = FinestSize(quality.Current().shadowMapSize);
  const int size = hugging && light.shadows == LightShadows::Soft ? std::min(finest, 384) : finest;
  std::string state;
  state.reserve(drawn_.size());
  AppendBytes(state, size, from.view, from.projection);
  // Casters come in runs of one material, which is looked up once for each run.
  const Material* last = nullptr;
  Vec4 section;
  int queue = 0;
  bool cutOut = false;
  for (const DrawItem* caster : casters) {
    const Material& material = *caster->material;
    if (&material != last) {
      last = &material;
      section = material.GetVector("_CrossSection");
      queue = material.RenderQueue();
      cutOut = material.HasKeyword("_ALPHATEST_ON");
    }
    AppendBytes(state, caster->mesh->Id(), caster->mesh->Revision(), caster->subMesh, caster->model, material.Id(),
                section, queue, caster->joints.size());
    // What a cut-out caster cuts away, which its pixels, tiling and opacity change in place, and how its picture is
    // read.
    if (cutOut) {
      const Ref<Texture> picture = material.MainTexture();
      // A kept shadow map depends on the picture as much as one drawn now.
      if (picture) picture->NoteRead();
      AppendBytes(state, material.GetFloat("_Cutoff"), picture.Id(), picture ? picture->PixelRevision() : 0,
                  material.GetVector("_MainTex_ST"), material.GetFloat("_MainUV"), material.MainColor().a);
      if (picture) {
        AppendBytes(state, picture->filterMode.Get(), picture->filterModeLarger.Get().value_or(picture->filterMode),
                    picture->wrapMode.Get(), picture->wrapModeV.Get().value_or(picture->wrapMode),
                    picture->mipmaps.Get());
      }
    }
    // A skinned caster bends in place: its pose moves the shadow while its object stands still.
    state.append(reinterpret_cast<const char*>(caster->joints.data()), caster->joints.size_bytes());
  }
  const bool stale = state != drawn_;
  if (stale) {
    if (!map_) map_ = MakeAsset<RenderTexture>();
    map_->size = Int2(size);
    map_->depthOnly = true;
    Draw(casters, from.view, from.projection);
    drawn_ = std::move(state);
  }

  const float texel = 1 / static_cast<float>(size);
  const float spread = light.shadows != LightShadows::Soft ? 0 : quality.Current().softShadowTaps > 4 ? 1.4f : 1.1f;
  values["uShadowMap"] = Ref<Texture>(map_);
  values["uShadowMatrix"] = Compose(Vec3(0.5f), {}, Vec3(0.5f)) * from.projection * from.view;
  // As the casters were drawn into the map.
  values[std::string(kShadowViewProjection)] = from.projection * from.view;
  values["uShadow"] = Vec4(Clamp01(light.shadowStrength), spread * texel, (1 + spread * 1.4f) * texel * from.width,
                           1 / (reach * reach));
  return stale ? static_cast<int>(casters.size()) : 0;
}

void ShadowMap::Draw(const std::vector<const DrawItem*>& casters, const Mat4& view, const Mat4& projection) {
  const Material depth("Hidden/Depth");
  Painter painter(*map_);
  painter.SetView(view, projection);
  painter.Clear({});
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 4);
  const Material* current = nullptr;
  std::string_view defines;
  for (const DrawItem* caster : casters) {
    // Skinned meshes cast the shadow of their pose.
    if (caster->material != current || caster->mesh->Defines() != defines) {
      current = caster->material;
      defines = caster->mesh->Defines();
      painter.Use(*current, {.defines = defines, .instead = &depth});
    }
    painter.DrawMesh(*caster->mesh, caster->model, caster->subMesh, caster->joints);
  }
}

}  // namespace veltora
