#include <GLES3/gl3.h>
#include <dlfcn.h>

#include <climits>

#include "support/captured_log.h"
#include "support/test_stage.h"

// A graphics device that runs short of memory refuses the storage of a texture or buffer with GL_OUT_OF_MEMORY and
// leaves the object without it. These stand in front of the driver's own entry points, which they pass everything
// on to, to refuse such storage as a test asks.
namespace {

// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables): what the device is told to refuse
int refusedWiderThan = INT_MAX;       ///< Pictures wider than this, not the render targets made empty.
int emptyRefusedWiderThan = INT_MAX;  ///< Render targets, made without pixels, wider than this.
bool buffersRefused = false;
GLenum pendingError = GL_NO_ERROR;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

template <class Function>
Function* Driver(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
}

}  // namespace

GLenum GL_APIENTRY glGetError() {
  static auto* const driver = Driver<GLenum()>("glGetError");
  return pendingError != GL_NO_ERROR ? std::exchange(pendingError, GL_NO_ERROR) : driver();
}

void GL_APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                              GLint border, GLenum format, GLenum type, const void* pixels) {
  static auto* const driver = Driver<decltype(glTexImage2D)>("glTexImage2D");
  if (width > (pixels ? refusedWiderThan : emptyRefusedWiderThan)) {
    pendingError = GL_OUT_OF_MEMORY;
    return;
  }
  driver(target, level, internalFormat, width, height, border, format, type, pixels);
}

void GL_APIENTRY glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
  static auto* const driver = Driver<decltype(glBufferData)>("glBufferData");
  if (buffersRefused && size > 0) {
    pendingError = GL_OUT_OF_MEMORY;
    return;
  }
  driver(target, size, data, usage);
}

namespace veltora {
namespace {

constexpr Color kRed{1, 0, 0}, kBlue{0, 0, 1};

struct DeviceMemory : testing::Test, TestStage {
  ~DeviceMemory() override {
    refusedWiderThan = emptyRefusedWiderThan = INT_MAX;
    buffersRefused = false;
  }

  /// A quad showing a picture red on the left half and blue on the right.
  void ShowRedAndBlue(std::string name) {
    Bitmap halves(128, 128, {255, 0, 0, 255});
    halves.Paste(Bitmap(64, 128, {0, 0, 255, 255}), 64, 0);
    const Ref<Material> shown = Painted(kWhite, "Unlit");
    shown->SetMainTexture(Texture::FromFile(EncodePng(halves), std::move(name)));
    Add(Primitive::Quad, shown, {}, 2);
  }
};

TEST_F(DeviceMemory, APictureThatTheDeviceHasNoMemoryForIsDrawnAsSmallAsItTakesAndSaysSo) {
  CapturedLog log;
  refusedWiderThan = 40;
  ShowRedAndBlue("halves");
  Draw();
  EXPECT_TRUE(Looks(Seen({-0.5f, 0, 0}), kRed));
  EXPECT_TRUE(Looks(Seen({0.5f, 0, 0}), kBlue));
  EXPECT_TRUE(
      log.Contains("halves: the graphics device has no memory for a picture of 128 x 128, so it is drawn at "
                   "32 x 32"))
      << log.Text();

  // One that it has no room for at all is drawn white, as one that cannot be read is, never black.
  refusedWiderThan = 1;
  stage.items.clear();
  ShowRedAndBlue("tight");
  Draw();
  EXPECT_TRUE(Looks(Seen({-0.5f, 0, 0}), kWhite));
  EXPECT_TRUE(Looks(Seen({0.5f, 0, 0}), kWhite));
  EXPECT_THAT(log.TakeErrors(), testing::HasSubstr("tight: the graphics device has no memory for a picture of 128 x "
                                                   "128, so it is drawn white"));
}

TEST_F(DeviceMemory, AMeshThatTheDeviceHasNoMemoryForIsLeftOutAndDrawnOnceItChanges) {
  CapturedLog log;
  const Ref<Mesh> square = PrimitiveMesh(Primitive::Quad);
  square->name = "square";
  Add(square, Painted(kRed, "Unlit"), Compose({}, {}, Vec3(2)));
  buffersRefused = true;
  Draw();
  EXPECT_FALSE(Looks(Seen({}), kRed));
  EXPECT_THAT(log.TakeErrors(),
              testing::HasSubstr("square: the graphics device has no memory for a mesh of 4 vertices, so it is not "
                                 "drawn"));

  buffersRefused = false;
  Draw();
  EXPECT_FALSE(Looks(Seen({}), kRed)) << "tried again only when it changes";
  MeshData same = square->Data();
  square->SetData(std::move(same));
  Draw();
  EXPECT_TRUE(Looks(Seen({}), kRed));
}

TEST_F(DeviceMemory, ARenderTextureThatTheDeviceHasNoMemoryForIsDrawnIntoSmallerAndSaysSo) {
  CapturedLog log;
  emptyRefusedWiderThan = 200;
  const Ref<RenderTexture> screen = MakeAsset<RenderTexture>(Int2(256));
  screen->name = "screen";
  Add(Primitive::Quad, Painted(kRed, "Unlit"), {}, 20);
  DrawStage(stage, view, *screen);
  EXPECT_EQ(screen->Size(), Int2(128));
  EXPECT_TRUE(
      log.Contains("screen: the graphics device has no memory for a render texture of 256 x 256, so it is "
                   "drawn at 128 x 128"))
      << log.Text();

  // Shown, it is what was drawn into it, never black.
  stage.items.clear();
  const Ref<Material> shown = Painted(kWhite, "Unlit");
  shown->SetMainTexture(screen);
  Add(Primitive::Quad, shown, {}, 2);
  Draw();
  EXPECT_TRUE(Looks(Seen({}), kRed));
}

TEST_F(DeviceMemory, TheLightAllAroundThatTheDeviceHasNoMemoryForIsTakenFromASmallerCubeAndSaysSo) {
  CapturedLog log;
  refusedWiderThan = 16;
  // A mirror shows nothing but the light all around.
  const Ref<Material> mirror = Painted(kWhite);
  mirror->SetFloat("_Metallic", 1);
  mirror->SetFloat("_Glossiness", 1);
  Add(Primitive::Sphere, mirror, {}, 2);
  Draw();
  EXPECT_GT(Brightness(Seen({})), 0.2f);
  EXPECT_TRUE(
      log.Contains("The light all around: the graphics device has no memory for a cube of 64 x 64, so it is "
                   "drawn at 16 x 16"))
      << log.Text();
}

}  // namespace
}  // namespace veltora
