#include "engine/core/random.h"

#include <fmt/format.h>

#include <glm/gtc/noise.hpp>
#include <random>

#include "engine/core/slots.h"

namespace veltora {
namespace {

struct RandomSource {
  std::mt19937 generator{std::random_device()()};
};

std::mt19937& Generator() { return Slot<RandomSource>().generator; }

template <class Vector>
Vector InsideUnitBall() {
  Vector point;
  do {
    for (int axis = 0; axis < Vector::length(); ++axis) point[axis] = RandomRange(-1, 1);
  } while (glm::dot(point, point) > 1);
  return point;
}

}  // namespace

void SeedRandom(std::uint32_t seed) { Generator().seed(seed); }

float RandomValue() { return static_cast<float>(Generator()() >> 8) * 0x1p-24f; }

float RandomRange(float from, float to) { return LerpUnclamped(from, to, RandomValue()); }

int RandomInt(int from, int to) { return to <= from ? from : std::uniform_int_distribution(from, to - 1)(Generator()); }

Vec2 RandomInUnitCircle() { return InsideUnitBall<Vec2>(); }
Vec3 RandomInUnitSphere() { return InsideUnitBall<Vec3>(); }

Vec3 RandomDirection() {
  const float height = RandomRange(-1, 1);
  const float angle = RandomRange(0, 2 * kPi);
  const float radius = std::sqrt(1 - height * height);
  return {radius * std::cos(angle), height, radius * std::sin(angle)};
}

std::string NewGuid() {
  std::random_device device;
  return fmt::format("{:08x}-{:04x}-4{:03x}-{:04x}-{:04x}{:08x}", device(), device() & 0xFFFF, device() & 0xFFF,
                     0x8000 | (device() & 0x3FFF), device() & 0xFFFF, device());
}

float PerlinNoise(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  // The noise's lattice repeats every 289 units. Brought into one period while still in double precision, a large
  // coordinate keeps the fraction that a float of it would round away: the seconds of a month's run, held in a float,
  // move on in quarters of a second.
  constexpr double kPeriod = 289;
  const Vec2 point(static_cast<float>(std::fmod(x, kPeriod)), static_cast<float>(std::fmod(y, kPeriod)));
  return Clamp01(0.5f + 0.5f * glm::perlin(point));
}

}  // namespace veltora
