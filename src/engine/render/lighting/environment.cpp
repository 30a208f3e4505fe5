/*
 * Makes the light that arrives from all around, as a cube map and nine irradiance terms, and keeps
 * the last result. `CurrentEnvironment` gathers the settings that matter to the chosen source and,
 * when they differ from those of the kept light, goes to `Studio`, `Even` or `FromSky`. The first
 * two give a `ComputedCube`, whose pixels come from a future that `Bind` waits for; the last draws
 * six faces and reads them back. The studio's future is copied into its cube, so
 * `PrepareStudioInBackground` must run before that cube is made to have an effect on it.
 */
#include "engine/render/lighting/environment.h"

#include <GLES3/gl3.h>

#include <future>
#include <glm/ext/matrix_clip_space.hpp>
#include <system_error>

#include "engine/core/log.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/drawing/painter.h"
#include "engine/render/gpu/gpu_handle.h"

namespace veltora {
namespace {

using LightByDirection = FunctionRef<Vec3(int face, int x, int y, Vec3 direction)>;

constexpr int kCubeSize = 64;
// Studio light is divided by this to fit 8-bit texels, and `Environment::white` carries it along
// to undo that. The brightest box, about 4.2 with the wall behind it, is stored as sqrt(4.2 / 6),
// or 0.84.
constexpr float kStudioWhite = 6;

/// Not of unit length.
Vec3 TexelDirection(Quat face, int x, int y, int size) {
  // The half aims at texel centres: with size 2, x = 0 and 1 give -0.5 and 0.5. Rows run
  // downwards, so y is negated below.
  const Vec2 point = (Vec2(x, y) + 0.5f) * (2.0f / static_cast<float>(size)) - 1.0f;
  return face * Vec3(point.x, -point.y, 1);
}

// Projects the light onto the nine terms by sampling size * size directions on each face. `light`
// gets the texel as well as its unit direction, so it can read a picture or compute a value.
Irradiance Integrate(int size, LightByDirection light) {
  // Each term's normalisation squared, times what the cosine lobe keeps of its band.
  constexpr float kFactors[] = {1, 2, 2, 2, 3.75f, 3.75f, 0.3125f, 3.75f, 0.9375f};
  Irradiance sum{};
  float total = 0;
  for (int face = 0; face < 6; ++face) {
    const Quat rotation = CubeFaceRotation(face);
    for (int texel = 0; texel < size * size; ++texel) {
      const Vec3 through = TexelDirection(rotation, texel % size, texel / size, size);
      // A texel covers less of the sphere the farther it lies from the centre: the weight is about
      // 1 mid-face and 0.19 at a corner, where the distance nears 1.73. Unweighted, the corners
      // would count too much.
      const float distance = glm::length(through), weight = 1 / (distance * distance * distance);
      const Vec3 n = through / distance;
      const float terms[] = {
          1, n.y, n.z, n.x, n.x * n.y, n.y * n.z, 3 * n.z * n.z - 1, n.x * n.z, n.x * n.x - n.y * n.y};
      const Vec3 arriving = light(face, texel % size, texel / size, n) * weight;
      for (int k = 0; k < 9; ++k) sum[k] += arriving * (terms[k] * kFactors[k]);
      total += weight;
    }
  }
  // Dividing by the summed weights keeps even light exact at any size: light L everywhere gives L
  // as the first term.
  for (Vec3& term : sum) term /= total;
  return sum;
}

/// The studio as a mirror of the given blur (0..1) shows it. A blurred box is wider and dimmer, with the same power.
Vec3 StudioLight(Vec3 direction, float blur) {
  struct SoftBox {
    Vec3 direction;
    float size;  ///< 1 - cos of its angular radius.
    Vec3 light;
  };
  static const SoftBox kBoxes[] = {
      {Normalized(Vec3(-0.6f, 0.55f, -0.6f)), 0.05f, {4.0f, 3.9f, 3.7f}},
      {Normalized(Vec3(0.9f, 0.2f, -0.35f)), 0.06f, {2.0f, 2.1f, 2.3f}},
      {Normalized(Vec3(0.25f, 0.4f, 0.9f)), 0.04f, {2.6f, 2.65f, 2.8f}},
      {Normalized(Vec3(-0.85f, 0.1f, 0.5f)), 0.04f, {1.6f, 1.6f, 1.6f}},
      {kUp, 0.06f, {1.0f, 1.0f, 1.0f}},
  };
  // Half the height over which floor turns into wall: 0.08 when sharp, 0.98 at full blur.
  const float horizon = 0.08f + blur * 0.9f;
  const float wall = 0.3f - 0.16f * direction.y, floor = 0.17f - 0.1f * direction.y;
  Vec3 light(SmoothStep(floor, wall, (direction.y + horizon) / (2 * horizon)));
  for (const SoftBox& box : kBoxes) {
    const float size = box.size + blur * blur * 0.6f;
    // The rim softens until blur 0.3, where it reaches 1. A wider one would dim the box's very
    // centre, where `away` is 0.
    const float edge = std::min(0.25f + blur * 2.5f, 1.0f);
    // 0 at the box's centre and 1 at its nominal edge. At blur 1 the first box grows from 0.05 to
    // 0.65, so its light is scaled by 0.05 / 0.65, about 0.08.
    const float away = (1 - glm::dot(direction, box.direction)) / size;
    if (away < 1 + edge) light += box.light * (box.size / size * SmoothStep(0, 1, (1 + edge - away) / (2 * edge)));
  }
  return light;
}

/// A cube map's pixels, by level and then by face.
using CubeFaces = std::vector<std::array<std::vector<Pixel>, 6>>;

/// The pixels of a cube map of the given size whose levels each show the light for their own roughness.
CubeFaces ComputeFaces(int size, const std::function<Vec3(Vec3 direction, float blur)>& light) {
  // Levels past the fifth share the last blur: a cube of 64 has seven levels, and those of 4, 2
  // and 1 texels all use 1.
  constexpr float kBlurOfLevel[] = {0, 0.06f, 0.2f, 0.5f, 1};
  CubeFaces levels;
  for (int level = 0; size >> level > 0; ++level) {
    const int levelSize = size >> level;
    for (int face = 0; face < 6; ++face) {
      const Quat rotation = CubeFaceRotation(face);
      std::vector<Pixel>& pixels = (face == 0 ? levels.emplace_back() : levels.back())[face];
      pixels.resize(static_cast<std::size_t>(levelSize) * levelSize);
      for (int texel = 0; texel < levelSize * levelSize; ++texel) {
        const Vec3 direction =
            glm::normalize(TexelDirection(rotation, texel % levelSize, texel / levelSize, levelSize));
        pixels[texel] = ToPixel(Color(Vec4(glm::sqrt(light(direction, kBlurOfLevel[std::min(level, 4)])), 1)));
      }
    }
  }
  return levels;
}

/// A cube map whose pixels are computed, perhaps on another thread; drawing with it waits for them.
class ComputedCube final : public Texture {
 public:
  // The levels arrive ready made, each with its own blur, so they are not marked stale.
  ComputedCube(int size, std::shared_future<CubeFaces> faces) : size_(size), faces_(std::move(faces)) {
    wrapMode = WrapMode::Clamp;
    mipmapsStale_ = false;
  }

  Int2 Size() const override { return Int2(drawn_); }

  // The first call creates the texture, waits for the pixels, or computes them here if their
  // future is deferred, and uploads them. Later calls only bind it.
  void Bind() const override {
    const bool isNew = !texture_;
    glBindTexture(GL_TEXTURE_CUBE_MAP, isNew ? texture_.Create(GpuHandle::Kind::Texture) : texture_.Name());
    if (!isNew) return;
    const CubeFaces& levels = faces_.get();
    const int count = static_cast<int>(std::ssize(levels));
    // Where the device is short of memory, the light starts at one of its smaller levels, which is blurrier.
    int first = 0;
    // Each try picks the first level no larger than the size offered and uploads from there as
    // level 0. If 32 is tried for a cube of 64, `first` is 1 and six levels are sent.
    const std::optional<Int2> made = LargestGpuMade(Int2(size_), [&](Int2 tried) {
      first = 0;
      while (first + 1 < count && size_ >> first > tried.x) ++first;
      for (int level = first; level < count; ++level) {
        const int size = size_ >> level;
        for (int face = 0; face < 6; ++face) {
          glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, level - first, GL_RGBA8, size, size, 0, GL_RGBA,
                       GL_UNSIGNED_BYTE, levels[level][face].data());
        }
      }
    });
    if (!made) {
      LogError("The light all around: the graphics device has no memory for a cube of {} x {}, nor for one pixel",
               size_, size_);
    } else if (first > 0) {
      LogWarning(
          "The light all around: the graphics device has no memory for a cube of {} x {}, so it is drawn at "
          "{} x {}",
          size_, size_, size_ >> first, size_ >> first);
      // The levels that an earlier try left beyond these are not drawn from.
      glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, count - first - 1);
      drawn_ = size_ >> first;
    }
    ApplySampling(GL_TEXTURE_CUBE_MAP);
  }

 private:
  int size_;
  // The size `Size` reports: the full one until `Bind` has had to settle for less.
  mutable int drawn_ = size_;
  std::shared_future<CubeFaces> faces_;
};

CubeFaces StudioFaces() {
  return ComputeFaces(kCubeSize,
                      [](Vec3 direction, float blur) { return StudioLight(direction, blur) / kStudioWhite; });
}

/// The studio's pixels: being computed since the program started, or computed when first drawn.
std::shared_future<CubeFaces>& StudioPixels() {
  // Deferred work runs on whichever thread first asks for the result, so nothing is computed if
  // the studio is never drawn.
  static std::shared_future<CubeFaces> pixels = std::async(std::launch::deferred, StudioFaces).share();
  return pixels;
}

// The slight blur widens the boxes so that 8 x 8 directions a face do not step over them. The
// irradiance is the light itself, not divided by `kStudioWhite`.
Environment Studio() {
  return {MakeAsset<ComputedCube>(kCubeSize, StudioPixels()), kStudioWhite,
          Integrate(8, [](int, int, int, Vec3 direction) { return StudioLight(direction, 0.2f); })};
}

Environment Even(Color color) {
  // Negative channels would turn into NaN under the square root in `ComputeFaces`.
  const Vec3 light = glm::max(Vec3(color.ToLinear()), 0.0f);
  auto faces =
      std::async(std::launch::deferred, [light] { return ComputeFaces(1, [light](Vec3, float) { return light; }); });
  // Even light has only the first term; the other eight stay 0, and one texel a face is enough.
  return {MakeAsset<ComputedCube>(1, faces.share()), 1, {light}};
}

Environment FromSky(const Material& sky) {
  const Ref<RenderTexture> cube = MakeAsset<RenderTexture>(Int2(kCubeSize));
  cube->cube = cube->mipmaps = true;
  std::array<Bitmap, 6> faces;
  for (int face = 0; face < 6; ++face) {
    Painter painter(*cube, {}, face);
    // Ninety degrees at aspect 1 makes the six views meet edge to edge and cover every direction
    // once.
    painter.SetView(ViewMatrix({}, CubeFaceRotation(face)), PerspectiveMatrix(90, 1, 0.1f, 10));
    painter.Clear(kBlack);
    DrawSky(painter, sky);
    // Each of the 8 x 8 pixels averages a block of 8 x 8, so a small bright spot still counts in
    // the irradiance.
    faces[face] = Scaled(cube->ReadFace(face), 8, 8, ScaleFilter::Average);
  }
  return {cube, 1,
          Integrate(8, [&](int face, int x, int y, Vec3) { return Vec3(ToColor(faces[face].At(x, y)).ToLinear()); })};
}

/// What the light from all around is made from.
struct EnvironmentInputs {
  AmbientSource source = AmbientSource::Studio;
  std::string shader;  ///< And its variant.
  ShaderValues values;
  /// The pictures among the values, which may be given other pixels or be read another way.
  std::vector<std::uint64_t> pictures;

  // Fields the source does not use keep their defaults, so changing the ambient colour under the
  // studio remakes nothing. Whatever else the light comes to depend on must be a field here.
  bool operator==(const EnvironmentInputs&) const = default;
};

struct EnvironmentCache {
  std::optional<EnvironmentInputs> madeFrom;
  Environment environment;
};

}  // namespace

void PrepareStudioInBackground() {
  std::shared_future<CubeFaces>& pixels = StudioPixels();
  // Once the work has been started or done the future is no longer deferred, so further calls do
  // nothing.
  if (pixels.wait_for(std::chrono::seconds(0)) != std::future_status::deferred) return;
  try {
    // If this throws, `pixels` has not been assigned and still holds the deferred work.
    pixels = std::async(std::launch::async, StudioFaces).share();
  } catch (const std::system_error& error) {
    // Without a thread the first picture lit by the studio computes it.
    LogWarning("The studio's light is computed when first drawn: {}", error.what());
  }
}

const Environment& CurrentEnvironment() {
  const Lighting& lighting = Slot<Lighting>();
  AmbientSource source = lighting.ambientSource;
  // A sky source without a sky material falls back to the ambient colour.
  if (source == AmbientSource::Sky && !lighting.sky) source = AmbientSource::Color;
  EnvironmentInputs inputs{source};
  if (source == AmbientSource::Sky) {
    inputs.shader = lighting.sky->ShaderName() + '\n' + lighting.sky->Defines();
    inputs.values = lighting.sky->Properties();
    for (const auto& [name, value] : inputs.values) {
      const Ref<Texture>* picture = std::get_if<Ref<Texture>>(&value);
      if (!picture || !*picture) continue;
      const Texture& texture = **picture;
      // The kept light of the sky depends on the picture as much as light made now.
      texture.NoteRead();
      // An unset mode counts as the one it falls back to, so setting it to that same value is no
      // change.
      inputs.pictures.insert(inputs.pictures.end(),
                             {texture.PixelRevision(), static_cast<std::uint64_t>(texture.filterMode.Get()),
                              static_cast<std::uint64_t>(texture.filterModeLarger.Get().value_or(texture.filterMode)),
                              static_cast<std::uint64_t>(texture.wrapMode.Get()),
                              static_cast<std::uint64_t>(texture.wrapModeV.Get().value_or(texture.wrapMode)),
                              static_cast<std::uint64_t>(texture.mipmaps.Get())});
    }
  }
  if (source == AmbientSource::Color) inputs.values["color"] = lighting.ambientColor;

  EnvironmentCache& cache = Slot<EnvironmentCache>();
  if (cache.madeFrom == inputs) return cache.environment;
  // The new light is made before the cache is assigned, so if making it throws, the old entry
  // stays whole.
  cache = {inputs, source == AmbientSource::Sky     ? FromSky(*lighting.sky)
                   : source == AmbientSource::Color ? Even(lighting.ambientColor)
                                                    : Studio()};
  return cache.environment;
}

void ForgetEnvironment() { Slot<EnvironmentCache>() = {}; }

Irradiance InterpolateProbes(const std::vector<LightProbe>& probes, Vec3 position) {
  std::vector<std::pair<float, const LightProbe*>> weighted;
  for (const LightProbe& probe : probes) {
    const Vec3 apart = probe.position - position;
    // The weight is the inverse square of the distance: probes 1 and 2 away get about 1 and 0.25,
    // so 80% and 20%. The small addend keeps a probe at the very position finite, and NaN weights,
    // which would upset the sort, are kept out.
    if (IsFinite(apart)) weighted.emplace_back(1 / (glm::dot(apart, apart) + 1e-4f), &probe);
  }
  const std::size_t count = std::min<std::size_t>(weighted.size(), 4);
  std::ranges::partial_sort(weighted, weighted.begin() + count, std::greater{});
  weighted.resize(count);
  // Not quite 0, so that probes too far for their squared distance to fit a float, each of weight
  // 0, do not give 0 / 0. Without probes the blend is black.
  float total = 1e-30f;
  for (const auto& [weight, probe] : weighted) total += weight;
  Irradiance blend{};
  for (const auto& [weight, probe] : weighted) {
    for (int i = 0; i < 27 && i < std::ssize(probe->coefficients); ++i) {
      // Coefficients run channel by channel: number 10 is term 1 of green.
      blend[i % 9][i / 9] += probe->coefficients[i] * weight / total;
    }
  }
  return blend;
}

// In the order of OpenGL's cube faces, +X, -X, +Y, -Y, +Z, -Z, which `Bind` relies on when it
// counts up from the first. Other numbers take the nearest face.
Quat CubeFaceRotation(int face) {
  const Vec3 turns[] = {{0, 90, 0}, {0, -90, 0}, {-90, 0, 0}, {90, 0, 0}, {0, 0, 0}, {0, 180, 0}};
  return FromEuler(turns[Clamp(face, 0, 5)]);
}

// Cameras look along +z but OpenGL's view space looks along -z, hence the flipped axis: a point 5
// ahead gets z = -5.
Mat4 ViewMatrix(Vec3 position, Quat rotation) { return glm::inverse(Compose(position, rotation, {1, 1, -1})); }

Mat4 PerspectiveMatrix(float verticalDegrees, float aspect, float near, float far) {
  // Raised first, since the far plane is kept beyond it: near 0.1 with far 0 gives a far plane of
  // 0.1001.
  near = std::max(near, 1e-5f);
  return glm::perspectiveRH_NO(Clamp(verticalDegrees, 1e-3f, 179.0f) * kDegreesToRadians, std::max(aspect, 1e-3f), near,
                               std::max(far, near * 1.001f));
}

void DrawSky(Painter& painter, const Material& sky, const ShaderValues* sun) {
  ShaderValues values = sun ? *sun : ShaderValues();
  // Takes the view out of the product and puts back only its rotation, so the sky turns with the
  // camera but does not shift as it moves.
  values["uViewProjection"] = painter.ViewProjection() * glm::inverse(painter.View()) * Mat4(Mat3(painter.View()));
  painter.Use(sky, {.values = &values});
  painter.DrawMesh(*PrimitiveMesh(Primitive::Quad), Mat4(1), 0);
}

}  // namespace veltora
