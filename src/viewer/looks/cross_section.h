#pragma once

#include "engine/render/components/particle_system.h"
#include "engine/render/components/renderer.h"

namespace veltora {

/// Cuts its targets with the plane of its own transform: every frame it writes the plane (n, n . p) into
/// "_CrossSection" of the target materials that have it, and the shader "Standard (Cross section)" drops the side
/// that the plane's forward direction points to. Each target renderer gets its own materials. Disabling it makes the
/// targets whole again.
class CrossSectionPlaneBehaviour final : public Component {
 public:
  std::vector<Ref<SceneObject>> targets;

  void BuildList();
  void MoveX(float v);
  void MoveY(float v);
  void MoveZ(float v);
  void RotateX(float v);
  void RotateY(float v);
  void RotateZ(float v);

  Vec4 Plane() const;
  const std::vector<Ref<Renderer>>& Renderers() const { return mRenderersList_; }

  static void Describe(TypeBuilder<CrossSectionPlaneBehaviour>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnLateFrame() override;
  void DoSection(Renderer& renderer, Vec4 plane) const;
  void Move(int axis, float v);
  void Rotate(int axis, float v);

  std::vector<Ref<Renderer>> mRenderersList_;
};

/// A path that particles follow over their lifetime, t from 0 to 1.
class IParticleShapeModule {
 public:
  virtual ~IParticleShapeModule() = default;
  virtual void Init() = 0;
  virtual Vec3 GetPoint(float t) const = 0;
  virtual Vec3 GetVelocity(float t) const = 0;
};

/// A spiral about z whose radius goes evenly from `startRadius` to `endRadius` in `loopCount` turns.
struct SpiralParticleShapeModule final : IParticleShapeModule {
  float startRadius = 0;
  float endRadius = 1;
  float height = 1;
  int loopCount = 1;

  void Init() override {}
  Vec3 GetPoint(float t) const override;
  /// The derivative of `GetPoint`.
  Vec3 GetVelocity(float t) const override;

  static void Describe(TypeBuilder<SpiralParticleShapeModule>& type);
};

/// Makes the particles of the system on its object travel along a spiral, through their velocity over lifetime.
class ParticleShape final : public Component {
 public:
  SpiralParticleShapeModule spiralModule;

  void Refresh();
  /// `sampleCount` + 1 keys for each axis.
  void CalculateVelocity(const IParticleShapeModule& module, int sampleCount);

  static void Describe(TypeBuilder<ParticleShape>& type);

 private:
  void OnEnabled() override { Refresh(); }
  void Init();

  Ref<ParticleSystem> mParticleSystem_;
  bool isInit_ = false;
};

/// Shows the bounds of `target`'s renderers as a cube, made anew at each enable.
class BoxFadeBehaviour final : public Component {
 public:
  Ref<SceneObject> target;

  Bounds CalculateBounds() const;
  const Ref<SceneObject>& Cube() const { return cube_; }

  static void Describe(TypeBuilder<BoxFadeBehaviour>& type);

 private:
  void OnEnabled() override { Test(); }
  void Test();

  Ref<SceneObject> cube_;
};

}  // namespace veltora
