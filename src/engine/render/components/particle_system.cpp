/*
 * Moves particles on the processor and turns them into a mesh of one quad each for the base
 * renderer to draw. Each frame the living ones move and age, finished ones go, and new ones are
 * emitted from a running debt. The mesh is built afresh from the particles whenever it is asked
 * for.
 */
#include "engine/render/components/particle_system.h"

#include "engine/core/clock.h"
#include "engine/core/picture_changes.h"
#include "engine/core/random.h"
#include "engine/core/type_builder.h"
#include "engine/scene/scene_object.h"

namespace veltora {

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& type) {
  type.Base<Renderer>();
  type.Fields(FIELD(playOnEnable), FIELD(rate), FIELD(maxParticles), FIELD(lifetime), FIELD(speed), FIELD(spread),
              FIELD(size), FIELD(colorOverLifetime), FIELD(velocityX), FIELD(velocityY), FIELD(velocityZ));
  type.Operations(OPERATION(Play), OPERATION(Stop), OPERATION(Clear));
}

void ParticleSystem::OnEnabled() {
  Renderer::OnEnabled();
  if (!SharedMaterial()) SetSharedMaterial(MakeAsset<Material>("Particles"));
  Clear();
  // A system set playing before it was enabled goes on playing, whatever `playOnEnable` says.
  playing_ = playing_ || playOnEnable;
}

void ParticleSystem::SetPlaying(bool playing) {
  playing_ = playing;
  for (const Ref<ParticleSystem>& system : Owner().GetAllInChildren<ParticleSystem>()) system->playing_ = playing;
}

void ParticleSystem::OnFrame() {
  const float step = Clock().Delta(), ageing = step / std::max(lifetime, 1e-4f);
  const std::size_t had = particles_.size();
  for (Particle& particle : particles_) {
    // The curves are read at the middle of the step: with a lifetime of 5 and a step of 0.1, a new
    // particle reads them at 0.01.
    const float age = particle.age + ageing / 2;
    const Vec3 steered(velocityX.Evaluate(age), velocityY.Evaluate(age), velocityZ.Evaluate(age));
    particle.position += (particle.velocity + steered) * step;
    particle.age += ageing;
  }
  // Goes before emission, so that finished particles make room under the limit in the same frame.
  std::erase_if(particles_, [](const Particle& particle) { return particle.age >= 1; });
  // Fractions carry over: a rate of 10 and steps of 0.016 owe 0.16 a frame, which emits one
  // particle on the seventh frame and leaves 0.12.
  if (playing_) owed_ += std::max(rate, 0.0f) * step;
  for (; owed_ >= 1 && ParticleCount() < std::min(maxParticles, 100'000); --owed_) {
    particles_.push_back({{}, kForward * speed + RandomInUnitSphere() * spread});
  }
  // Drops the whole particles that the limit held back, which would otherwise pile up and burst
  // out once there was room.
  owed_ = Repeat(owed_, 1);
  // While time stands still the particles neither move nor age, and nothing needs drawing again.
  if ((step > 0 && (had > 0 || !particles_.empty())) || particles_.size() != had) MarkPictureChanged();
}

const Mesh* ParticleSystem::CurrentMesh() {
  MeshData data{.subMeshes = {{}}};
  for (const Particle& particle : particles_) {
    const auto first = static_cast<std::uint32_t>(data.positions.size());
    data.subMeshes[0].insert(data.subMeshes[0].end(), {first, first + 2, first + 1, first + 2, first + 3, first + 1});
    // All four corners sit at the particle's centre; their offsets travel in `uv2`, from -0.05 to
    // 0.05 for a size of 0.1.
    data.positions.insert(data.positions.end(), 4, particle.position);
    data.colors.insert(data.colors.end(), 4, colorOverLifetime.Evaluate(particle.age));
    for (const Vec2& corner : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)}) {
      data.uv.push_back(corner);
      data.uv2.push_back((corner - 0.5f) * size);
    }
  }
  mesh_.SetData(std::move(data));
  return &mesh_;
}

Bounds ParticleSystem::LocalBounds(const Mesh& mesh) const {
  // The mesh's box holds only the centres. This adds 0.75 of the size on each side, enough for
  // half a quad's diagonal, about 0.71, however it is turned.
  return {mesh.LocalBounds().center, mesh.LocalBounds().size + std::abs(size) * 1.5f};
}

}  // namespace veltora
