#pragma once

#include <cstdint>
#include <string>

#include "engine/core/maths.h"

// The running application's random numbers. Main thread only, and not for secrets.
namespace veltora {

/// Makes the numbers that follow repeatable. Without it each run differs.
void SeedRandom(std::uint32_t seed);

/// In [0, 1).
float RandomValue();
/// Between the two, in either order.
float RandomRange(float from, float to);
/// From `from` up to but not including `to`; `from` when the range is empty.
int RandomInt(int from, int to);
Vec2 RandomInUnitCircle();
Vec3 RandomInUnitSphere();
Vec3 RandomDirection();

/// "1b4e28ba-2fa1-41d2-883f-0016d3cca427". It ignores the seed, so it is always new; any thread may call it.
std::string NewGuid();

/// Smooth noise in 0..1 that depends only on the point, with features about one unit wide. 0.5 at whole coordinates.
/// It repeats every 289 units along each axis, so a coordinate as large as the seconds of a month's run keeps its
/// detail.
float PerlinNoise(double x, double y);

}  // namespace veltora
