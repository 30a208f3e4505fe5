#pragma once

#include "engine/render/assets/render_texture.h"
#include "engine/render/lighting/lighting.h"

namespace veltora {

/// The nine terms of `LightHarmonics`, each as a colour.
using Irradiance = std::array<Vec3, 9>;

/// Light from all around. The cube map's texels are about the square root of the light, as sRGB values are.
struct Environment {
  Ref<Texture> cube;
  float white = 1;  ///< The light that a white texel stands for.
  Irradiance irradiance{};
};

/// Starts computing the studio's light on a thread of its own, for a program to call as it starts: the first picture
/// lit by the studio then need not wait for it.
void PrepareStudioInBackground();

/// What `Slot<Lighting>()` asks for, made again only when that has changed. It may draw, so no painter may be at work.
const Environment& CurrentEnvironment();

/// Has `CurrentEnvironment` make the light again when it is next asked for.
void ForgetEnvironment();

/// A blend of the four nearest probes, by inverse distance.
Irradiance InterpolateProbes(const std::vector<LightProbe>& probes, Vec3 position);

/// How a camera turns to see one face of a cube map, and the view and projection that it then has.
Quat CubeFaceRotation(int face);
Mat4 ViewMatrix(Vec3 position, Quat rotation);
Mat4 PerspectiveMatrix(float verticalDegrees, float aspect, float near, float far);

class Painter;
/// Fills what is still empty in the painter's view.
void DrawSky(Painter& painter, const Material& sky, const ShaderValues* sun = nullptr);

}  // namespace veltora
