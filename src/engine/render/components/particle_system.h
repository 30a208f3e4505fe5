#pragma once

#include "engine/core/curve.h"
#include "engine/core/gradient.h"
#include "engine/render/components/renderer.h"

namespace veltora {

/// Emits sprites that face the camera and move in its object's space. Without a material they are soft dots.
class ParticleSystem final : public Renderer {
 public:
  bool playOnEnable = true;
  float rate = 10;  ///< Particles a second.
  int maxParticles = 1000;
  float lifetime = 5;
  float speed = 1;   ///< Along z.
  float spread = 0;  ///< Random speed in any direction.
  float size = 0.1f;
  Gradient colorOverLifetime;
  /// Added to each particle's own velocity, by its age from 0 to 1.
  Curve velocityX, velocityY, velocityZ;

  /// Both reach the systems below this one too. Stopping lets living particles finish.
  void Play() { SetPlaying(true); }
  void Stop() { SetPlaying(false); }
  void Clear() { particles_.clear(); }
  bool IsPlaying() const { return playing_; }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }

  static void Describe(TypeBuilder<ParticleSystem>& type);

 private:
  struct Particle {
    Vec3 position, velocity;
    float age = 0;
  };

  void OnEnabled() override;
  void OnFrame() override;
  void SetPlaying(bool playing);
  const Mesh* CurrentMesh() override;
  Bounds LocalBounds(const Mesh& mesh) const override;

  std::vector<Particle> particles_;
  Mesh mesh_;
  float owed_ = 0;
  bool playing_ = false;
};

}  // namespace veltora
