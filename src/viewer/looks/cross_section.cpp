#include "viewer/looks/cross_section.h"

#include <numbers>

#include "engine/core/type_builder.h"

namespace veltora {

constexpr const char* kCrossSection = "_CrossSection";

void CrossSectionPlaneBehaviour::Describe(TypeBuilder<CrossSectionPlaneBehaviour>& type) {
  type.Fields(FIELD(targets));
  type.Operations(OPERATION(BuildList), OPERATION(MoveX), OPERATION(MoveY), OPERATION(MoveZ), OPERATION(RotateX),
                  OPERATION(RotateY), OPERATION(RotateZ));
}

void CrossSectionPlaneBehaviour::OnEnabled() { BuildList(); }

void CrossSectionPlaneBehaviour::BuildList() {
  mRenderersList_.clear();
  if (targets.empty()) {
    LogError("No targets set");
    return SetEnabled(false);
  }
  for (const Ref<SceneObject>& target : targets) {
    if (!target) continue;
    for (const Ref<Renderer>& renderer : target->GetAllInChildren<Renderer>(Search::WithInactive)) {
      // Asking for the renderer's own materials is what the cut needs anyway: the plane must not reach other users of
      // a shared material. Renderers without a cut keep their shared ones.
      const bool cuts = std::ranges::any_of(renderer->sharedMaterials, [](const Ref<Material>& material) {
        return material && material->HasProperty(kCrossSection);
      });
      if (cuts && std::ranges::find(mRenderersList_, renderer) == mRenderersList_.end()) {
        mRenderersList_.push_back(renderer);
      }
    }
  }
}

Vec4 CrossSectionPlaneBehaviour::Plane() const {
  const Vec3 n = Owner().Forward(), p = Owner().Position();
  return {n, glm::dot(n, p)};
}

void CrossSectionPlaneBehaviour::DoSection(Renderer& renderer, Vec4 plane) const {
  for (const Ref<Material>& material : renderer.OwnMaterials()) {
    if (material && material->HasProperty(kCrossSection)) material->SetVector(kCrossSection, plane);
  }
}

void CrossSectionPlaneBehaviour::OnLateFrame() {
  if (mRenderersList_.empty()) BuildList();
  for (const Ref<Renderer>& renderer : mRenderersList_) {
    if (renderer) DoSection(*renderer, Plane());
  }
}

void CrossSectionPlaneBehaviour::OnDisabled() {
  // A plane of zeros cuts nothing.
  for (const Ref<Renderer>& renderer : mRenderersList_) {
    if (renderer) DoSection(*renderer, Vec4(0));
  }
}

void CrossSectionPlaneBehaviour::Move(int axis, float v) {
  Vec3 position = Owner().Position();
  position[axis] = v;
  Owner().SetPosition(position);
}

void CrossSectionPlaneBehaviour::Rotate(int axis, float v) {
  Vec3 euler = Owner().Euler();
  euler[axis] = v;
  Owner().SetEuler(euler);
}

void CrossSectionPlaneBehaviour::MoveX(float v) { Move(0, v); }
void CrossSectionPlaneBehaviour::MoveY(float v) { Move(1, v); }
void CrossSectionPlaneBehaviour::MoveZ(float v) { Move(2, v); }
void CrossSectionPlaneBehaviour::RotateX(float v) { Rotate(0, v); }
void CrossSectionPlaneBehaviour::RotateY(float v) { Rotate(1, v); }
void CrossSectionPlaneBehaviour::RotateZ(float v) { Rotate(2, v); }

// ---------------------------------------------------------------------------------------------------------------------

void SpiralParticleShapeModule::Describe(TypeBuilder<SpiralParticleShapeModule>& type) {
  type.Fields(FIELD(startRadius), FIELD(endRadius), FIELD(height), FIELD(loopCount));
}

Vec3 SpiralParticleShapeModule::GetPoint(float t) const {
  const float omega = 2 * std::numbers::pi_v<float> * static_cast<float>(loopCount);
  const float r = (1 - t) * startRadius + t * endRadius;
  return {r * std::cos(omega * t), r * std::sin(omega * t), height * t};
}

Vec3 SpiralParticleShapeModule::GetVelocity(float t) const {
  const float omega = 2 * std::numbers::pi_v<float> * static_cast<float>(loopCount);
  const float r = (1 - t) * startRadius + t * endRadius;
  const float dr = endRadius - startRadius;
  const float c = std::cos(omega * t), s = std::sin(omega * t);
  return {dr * c - omega * r * s, dr * s + omega * r * c, height};
}

void ParticleShape::Describe(TypeBuilder<ParticleShape>& type) {
  type.Fields(FIELD(spiralModule));
  type.Operations(OPERATION(Refresh));
}

void ParticleShape::Init() {
  if (std::exchange(isInit_, true)) return;
  mParticleSystem_ = Get<ParticleSystem>();
  if (!mParticleSystem_) LogError("[ParticleShape] {} has no particle system", ObjectPath());
}

void ParticleShape::Refresh() {
  Init();
  CalculateVelocity(spiralModule, 100);
}

void ParticleShape::CalculateVelocity(const IParticleShapeModule& module, int sampleCount) {
  if (!mParticleSystem_ || sampleCount < 1) return;
  Curve x, y, z;
  for (int i = 0; i <= sampleCount; ++i) {
    const float t = static_cast<float>(i) * (1.0f / static_cast<float>(sampleCount));
    const Vec3 velocity = module.GetVelocity(t);
    x.keys.push_back({t, velocity.x});
    y.keys.push_back({t, velocity.y});
    z.keys.push_back({t, velocity.z});
  }
  mParticleSystem_->velocityX = std::move(x);
  mParticleSystem_->velocityY = std::move(y);
  mParticleSystem_->velocityZ = std::move(z);
  mParticleSystem_->Clear();
}

// ---------------------------------------------------------------------------------------------------------------------

void BoxFadeBehaviour::Describe(TypeBuilder<BoxFadeBehaviour>& type) { type.Fields(FIELD(target)); }

Bounds BoxFadeBehaviour::CalculateBounds() const {
  const std::optional<Bounds> all = target ? WorldBoundsOf(*target) : std::nullopt;
  return all.value_or(Bounds{{}, Vec3(0)});
}

void BoxFadeBehaviour::Test() {
  if (cube_) cube_->DestroyNow();
  const Bounds bounds = CalculateBounds();
  SceneObject& cube = CreatePrimitive(Primitive::Cube);
  cube.SetPosition(bounds.center);
  cube.SetLocalScale(bounds.size);
  cube.SetParent(&Owner(), Keep::WorldPose);
  cube_ = &cube;
}

}  // namespace veltora
