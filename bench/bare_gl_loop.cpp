/*
 * Renders a lit, shadowed scene with plain GL calls into targets of its own, so that the window's
 * own framebuffer is never drawn to. The constructor does the work that doesn't depend on the
 * camera: it compiles two programs, uploads the meshes, fits the light's view around them and
 * makes three framebuffers. Draw then goes from one framebuffer to the next: depth from the light,
 * the shaded picture in several samples, and the resolved picture. The light's matrix links the
 * passes, since the shader must look up the shadow map through the same matrix that filled it.
 */
#include "bare_gl_loop.h"

#include <GLES3/gl3.h>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/lighting/environment.h"

namespace veltora {
namespace {

constexpr char kDepthVertex[] = R"(#version 300 es
layout(location = 0) in vec3 position;
uniform mat4 toClip;
void main() { gl_Position = toClip * vec4(position, 1.0); })";

// Writes no colour, because the shadow framebuffer has only a depth attachment and the rasteriser
// stores the depth by itself.
constexpr char kDepthFragment[] = R"(#version 300 es
precision mediump float;
void main() {})";

constexpr char kLitVertex[] = R"(#version 300 es
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 toClip, model, toLight;
out vec3 worldNormal;
out vec4 lightPosition;
void main() {
  vec4 world = model * vec4(position, 1.0);
  gl_Position = toClip * vec4(position, 1.0);
  worldNormal = mat3(model) * normal;
  lightPosition = toLight * world;
})";

// Clip coordinates from -1 to 1 become texture coordinates and a depth from 0 to 1. Each of the
// nine taps returns the share of light that passes its comparison, so their sum is divided by 9.
// With white colour and light, ambient 0.3, facing 0.5 and a sum of 4, the linear value is 0.3 +
// 0.5 * 4 / 9 = 0.52, which the 1 / 2.2 power turns into about 0.74. The 0.002 taken from the
// depth keeps a surface from shadowing itself.
constexpr char kLitFragment[] = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
uniform vec3 color, toLightDirection, lightColor, ambient;
uniform vec2 texel;
uniform sampler2DShadow shadowMap;
in vec3 worldNormal;
in vec4 lightPosition;
out vec4 result;
void main() {
  vec3 place = lightPosition.xyz / lightPosition.w * 0.5 + 0.5;
  float lit = 0.0;
  for (int y = -1; y <= 1; ++y) {
    for (int x = -1; x <= 1; ++x) lit += texture(shadowMap, vec3(place.xy + vec2(x, y) * texel * 1.4, place.z - 0.002));
  }
  float facing = max(dot(normalize(worldNormal), toLightDirection), 0.0);
  vec3 linear = color * (ambient + lightColor * facing * lit / 9.0);
  result = vec4(pow(linear, vec3(1.0 / 2.2)), 1.0);
})";

// Gives -1 for a name that the linked program doesn't use, and GL ignores a uniform set at -1.
int Uniform(unsigned program, const char* name) { return glGetUniformLocation(program, name); }

}  // namespace

// The context is made in the initialiser list, before the first GL call in the body. The scene is
// copied, so the caller's may go away afterwards.
BareGlLoop::BareGlLoop(const BareScene& scene) : context_(scene.size), scene_(scene) {
  depthProgram_ = BuildBareProgram(kDepthVertex, kDepthFragment);
  litProgram_ = BuildBareProgram(kLitVertex, kLitFragment);

  // An inside-out box, so that the first position replaces both corners.
  Vec3 low(kInfinity), high(-kInfinity);
  for (const BarePart& part : scene.parts) {
    GLuint array = 0;
    glGenVertexArrays(1, &array);
    glBindVertexArray(array);
    // Leaves the new buffer bound, which the code after each call relies on: glVertexAttribPointer
    // takes whichever array buffer is bound at that moment, and the vertex array records the
    // element buffer.
    const auto upload = [&](GLenum target, std::size_t bytes, const void* data) {
      GLuint buffer = 0;
      glGenBuffers(1, &buffer);
      glBindBuffer(target, buffer);
      glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
      buffers_.push_back(buffer);
    };
    upload(GL_ARRAY_BUFFER, part.positions.size() * sizeof(Vec3), part.positions.data());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    upload(GL_ARRAY_BUFFER, part.normals.size() * sizeof(Vec3), part.normals.data());
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    upload(GL_ELEMENT_ARRAY_BUFFER, part.indices.size() * sizeof(std::uint32_t), part.indices.data());
    // A negative determinant means that the model mirrors, as a scale of (1, 1, -1) does, and so
    // turns the winding of its triangles round.
    parts_.push_back(
        {array, static_cast<int>(part.indices.size()), part.model, part.color, glm::determinant(Mat3(part.model)) < 0});
    for (const Vec3& position : part.positions) {
      const Vec3 world = TransformPoint(part.model, position);
      low = glm::min(low, world), high = glm::max(high, world);
    }
  }
  // Unbinds the last vertex array, so that later buffer bindings can't change the element buffer
  // it recorded.
  glBindVertexArray(0);
  // Without a single position the box is still inside out, and its infinities would spoil the
  // light's matrix. It shrinks to a point instead.
  if (!(low.x <= high.x)) low = high = Vec3();

  // The light's view holds everything.
  const Vec3 centre = (low + high) / 2.0f;
  // Half the box's diagonal, so the sphere around the box fits whichever way the light points. A
  // box of 6 by 8 by 0 has a diagonal of 10 and a radius of 5; the light's eye then stands 5
  // before the centre and sees depths from 0 to 10. The lower bound keeps the projection from
  // dividing by zero when the box is a point.
  const float radius = std::max(glm::length(high - low) / 2, 1e-3f);
  const Vec3 direction = Normalized(scene.lightDirection);
  lightViewProjection_ = glm::orthoRH_NO(-radius, radius, -radius, radius, 0.0f, 2 * radius) *
                         ViewMatrix(centre - direction * radius, LookRotation(direction));

  glGenTextures(1, &shadowMap_);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, scene.shadowMapSize, scene.shadowMapSize);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // A sampler2DShadow needs the comparison mode. With linear filtering, a tap can then blend the
  // results of neighbouring texels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glGenFramebuffers(1, &shadowFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);

  glGenRenderbuffers(1, &sampledColor_);
  glBindRenderbuffer(GL_RENDERBUFFER, sampledColor_);
  // Format and size must equal those of the resolved texture, because ES 3.0 refuses to resolve
  // between differing formats or rectangles.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, scene.samples, GL_RGBA8, scene.size.x, scene.size.y);
  glGenRenderbuffers(1, &sampledDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, sampledDepth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, scene.samples, GL_DEPTH24_STENCIL8, scene.size.x, scene.size.y);
  glGenFramebuffers(1, &sampledFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, sampledFramebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sampledColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sampledDepth_);

  glGenTextures(1, &resolved_);
  glBindTexture(GL_TEXTURE_2D, resolved_);
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, scene.size.x, scene.size.y);
  glGenFramebuffers(1, &resolvedFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolvedFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolved_, 0);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
}

// The body runs before the members are destroyed, so the context still exists while its objects
// are deleted.
BareGlLoop::~BareGlLoop() {
  for (const Part& part : parts_) glDeleteVertexArrays(1, &part.vertexArray);
  glDeleteBuffers(static_cast<GLsizei>(buffers_.size()), buffers_.data());
  const GLuint framebuffers[] = {shadowFramebuffer_, sampledFramebuffer_, resolvedFramebuffer_};
  glDeleteFramebuffers(3, framebuffers);
  const GLuint renderbuffers[] = {sampledColor_, sampledDepth_};
  glDeleteRenderbuffers(2, renderbuffers);
  const GLuint textures[] = {shadowMap_, resolved_};
  glDeleteTextures(2, textures);
  glDeleteProgram(litProgram_);
  glDeleteProgram(depthProgram_);
}

void BareGlLoop::Draw(const Mat4& view, const Mat4& projection) const {
  // The light and the parts are still, so the shadow map is drawn once, as a careful loop would.
  if (!std::exchange(shadowDrawn_, true)) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, scene_.shadowMapSize, scene_.shadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light, more so on slopes, which together with the
    // shader's 0.002 keeps lit surfaces free of false shadow.
    glPolygonOffset(1.5f, 4);
    glUseProgram(depthProgram_);
    for (const Part& part : parts_) {
      glUniformMatrix4fv(Uniform(depthProgram_, "toClip"), 1, GL_FALSE,
                         glm::value_ptr(lightViewProjection_ * part.model));
      // A mirrored part shows its front faces in the opposite winding. Without the switch, culling
      // would drop its front and keep its back.
      glFrontFace(part.mirrored ? GL_CCW : GL_CW);
      glBindVertexArray(part.vertexArray);
      glDrawElements(GL_TRIANGLES, part.indexCount, GL_UNSIGNED_INT, nullptr);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, sampledFramebuffer_);
  // The shadow pass leaves the viewport at the map's size, so it's set again for the picture.
  glViewport(0, 0, scene_.size.x, scene_.size.y);
  glClearColor(0.92f, 0.93f, 0.95f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glUseProgram(litProgram_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glUniform1i(Uniform(litProgram_, "shadowMap"), 0);
  glUniformMatrix4fv(Uniform(litProgram_, "toLight"), 1, GL_FALSE, glm::value_ptr(lightViewProjection_));
  // The scene's direction runs from the light, while the shader wants the way towards it. The
  // default (0, -1, 0) becomes (0, 1, 0), which lights an upward normal fully.
  glUniform3fv(Uniform(litProgram_, "toLightDirection"), 1, glm::value_ptr(-Normalized(scene_.lightDirection)));
  glUniform3fv(Uniform(litProgram_, "lightColor"), 1, glm::value_ptr(scene_.lightColor));
  glUniform3fv(Uniform(litProgram_, "ambient"), 1, glm::value_ptr(scene_.ambient));
  glUniform2f(Uniform(litProgram_, "texel"), 1.0f / static_cast<float>(scene_.shadowMapSize),
              1.0f / static_cast<float>(scene_.shadowMapSize));
  const Mat4 viewProjection = projection * view;
  for (const Part& part : parts_) {
    glUniformMatrix4fv(Uniform(litProgram_, "toClip"), 1, GL_FALSE, glm::value_ptr(viewProjection * part.model));
    glUniformMatrix4fv(Uniform(litProgram_, "model"), 1, GL_FALSE, glm::value_ptr(part.model));
    glUniform3fv(Uniform(litProgram_, "color"), 1, glm::value_ptr(part.color));
    glFrontFace(part.mirrored ? GL_CCW : GL_CW);
    glBindVertexArray(part.vertexArray);
    glDrawElements(GL_TRIANGLES, part.indexCount, GL_UNSIGNED_INT, nullptr);
  }

  // Resolves the samples into the plain texture. Only colour is copied, as the target has no
  // depth.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, sampledFramebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolvedFramebuffer_);
  glBlitFramebuffer(0, 0, scene_.size.x, scene_.size.y, 0, 0, scene_.size.x, scene_.size.y, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  // Blocks until the GPU is done, so that a caller's timing covers the drawing and not merely the
  // queuing of commands.
  glFinish();
}

}  // namespace veltora
