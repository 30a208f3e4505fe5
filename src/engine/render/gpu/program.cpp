#include "engine/render/gpu/program.h"

#include <GLES3/gl3.h>

#include "engine/core/log.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/texture.h"
#include "engine/render/shaders/prelude.glsl.h"

namespace veltora {
namespace {

constexpr int kLogSize = 2048;
constexpr GLuint kJointsBinding = 0;

void AttachStage(GLuint program, GLenum stage, const std::string& defines, const std::string& source) {
  // See the prelude: a skinned vertex is posed before the shader's own main, and a point is given its size after it.
  constexpr const char* kPosedMain =
      "\n#if defined(SKINNED) || defined(POINTS)\n#undef main\nvoid main() {\n#ifdef SKINNED\n  Pose();\n#endif\n"
      "  PosedMain();\n#ifdef POINTS\n  gl_PointSize = 1.0;\n#endif\n}\n#endif\n";
  const bool isVertex = stage == GL_VERTEX_SHADER;
  const char* texts[] = {"#version 300 es\n", isVertex ? "#define VERTEX\n" : "", defines.c_str(), kPreludeGlsl,
                         source.c_str(),      isVertex ? kPosedMain : ""};
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, std::size(texts), texts, nullptr);
  glCompileShader(shader);
  glAttachShader(program, shader);
  glDeleteShader(shader);  // It lives on with the program.
  GLint compiled = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled) return;
  char message[kLogSize] = "";
  glGetShaderInfoLog(shader, kLogSize, nullptr, message);
  throw Error("{}", message);
}

bool IsSampler(GLenum type) { return type == GL_SAMPLER_2D || type == GL_SAMPLER_CUBE || type == GL_SAMPLER_2D_SHADOW; }

template <class T>
const T* As(const ShaderValue* value) {
  return std::get_if<T>(value);
}

Vec4 AsVector(const ShaderValue* value, bool linearColors) {
  if (const auto* number = As<float>(value)) return Vec4(*number);
  if (const auto* vector = As<Vec4>(value)) return *vector;
  if (const auto* color = As<Color>(value)) return linearColors ? color->ToLinear() : color->ToVector();
  return Vec4(0);
}

/// Keeps normals upright under uneven and mirroring scales, and unlike an inverse it exists for a flat scale too.
Mat3 NormalMatrix(const Mat4& model) {
  const Vec3 x(model[0]), y(model[1]), z(model[2]);
  const Mat3 cofactors(glm::cross(y, z), glm::cross(z, x), glm::cross(x, y));
  const float size = glm::length(cofactors[0]) + glm::length(cofactors[1]) + glm::length(cofactors[2]);
  return size > 0 ? cofactors * (Sign(glm::dot(cofactors[0], x)) * 3 / size) : Mat3(1);
}

}  // namespace

Program::Program(const std::string& defines, const std::string& source) {
  const GLuint program = program_.Create(GpuHandle::Kind::Program);
  AttachStage(program, GL_VERTEX_SHADER, defines, source);
  AttachStage(program, GL_FRAGMENT_SHADER, defines, source);
  glLinkProgram(program);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    char message[kLogSize] = "";
    glGetProgramInfoLog(program, kLogSize, nullptr, message);
    throw Error("{}", message);
  }
  FindUniforms();
}

void Program::FindUniforms() {
  const GLuint program = program_.Name();
  glUseProgram(program);
  model_ = glGetUniformLocation(program, "uModel");
  normalMatrix_ = glGetUniformLocation(program, "uNormalMatrix");
  modelViewProjection_ = glGetUniformLocation(program, "uModelViewProjection");
  shadowModel_ = glGetUniformLocation(program, "uShadowModel");
  modelFromEye_ = glGetUniformLocation(program, "uModelFromEye");
  if (const GLuint block = glGetUniformBlockIndex(program, "Joints"); block != GL_INVALID_INDEX) {
    glUniformBlockBinding(program, block, kJointsBinding);
    joints_.Create(GpuHandle::Kind::Buffer);
    hasJoints_ = true;
  }

  GLint count = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  int nextUnit = 0;
  for (int index = 0; index < count; ++index) {
    Uniform uniform;
    char name[128] = "";
    glGetActiveUniform(program, index, sizeof name, nullptr, &uniform.count, &uniform.type, name);
    uniform.location = glGetUniformLocation(program, name);
    if (uniform.location < 0 || uniform.location == model_ || uniform.location == normalMatrix_ ||
        uniform.location == modelViewProjection_ || uniform.location == shadowModel_ ||
        uniform.location == modelFromEye_) {
      continue;
    }
    uniform.name = name;
    uniform.name = uniform.name.substr(0, uniform.name.find('['));
    if (IsSampler(uniform.type)) {
      uniform.textureUnit = nextUnit++;
      glUniform1i(uniform.location, uniform.textureUnit);
    }
    uniforms_.push_back(std::move(uniform));
  }
  textureUnits_ = nextUnit;
}

void Program::Use(std::initializer_list<const ShaderValues*> sources, bool linearColors) const {
  glUseProgram(program_.Name());
  // The first source that holds a value wins.
  const auto valueOf = [&](std::string_view name) -> const ShaderValue* {
    for (const ShaderValues* source : sources) {
      if (!source) continue;
      if (const auto found = source->find(name); found != source->end()) return &found->second;
    }
    return nullptr;
  };
  for (const Uniform& uniform : uniforms_) Upload(uniform, valueOf(uniform.name), linearColors);
  // What the model's own values are worked out from at each draw.
  if (shadowModel_ >= 0) {
    const auto* matrix = As<Mat4>(valueOf(kShadowViewProjection));
    shadowViewProjection_ = matrix ? *matrix : Mat4(0);
  }
  if (modelFromEye_ >= 0) {
    const auto* eye = As<Vec4>(valueOf("uEyePosition"));
    eyePosition_ = eye ? Vec3(*eye) : Vec3(0);
  }
}

void Program::Upload(const Uniform& uniform, const ShaderValue* value, bool linearColors) {
  if (IsSampler(uniform.type)) {
    glActiveTexture(GL_TEXTURE0 + uniform.textureUnit);
    const auto* texture = As<Ref<Texture>>(value);
    if (texture && *texture) {
      (*texture)->NoteRead();
      return (*texture)->Bind();
    }
    return uniform.type == GL_SAMPLER_CUBE ? glBindTexture(GL_TEXTURE_CUBE_MAP, 0) : Texture::White()->Bind();
  }
  if (const auto* list = As<std::vector<float>>(value)) {
    const int size = static_cast<int>(list->size());
    if (uniform.type == GL_FLOAT_VEC3) glUniform3fv(uniform.location, std::min(size / 3, uniform.count), list->data());
    if (uniform.type == GL_FLOAT_VEC4) glUniform4fv(uniform.location, std::min(size / 4, uniform.count), list->data());
    return;
  }
  if (uniform.type == GL_FLOAT_MAT4) {
    const Mat4 matrix = As<Mat4>(value) ? *As<Mat4>(value) : Mat4(1);
    return glUniformMatrix4fv(uniform.location, 1, GL_FALSE, &matrix[0].x);
  }
  const Vec4 vector = !value && uniform.name.ends_with("_ST") ? Vec4(1, 1, 0, 0) : AsVector(value, linearColors);
  switch (uniform.type) {
    case GL_INT:
      return glUniform1i(uniform.location, ToInt(vector.x));
    case GL_FLOAT:
      return glUniform1f(uniform.location, vector.x);
    case GL_FLOAT_VEC2:
      return glUniform2f(uniform.location, vector.x, vector.y);
    case GL_FLOAT_VEC3:
      return glUniform3f(uniform.location, vector.x, vector.y, vector.z);
    case GL_FLOAT_VEC4:
      return glUniform4f(uniform.location, vector.x, vector.y, vector.z, vector.w);
    default:
      return;
  }
}

void Program::SetModel(const Mat4& model, const Mat4& viewProjection, std::span<const Mat4> joints) const {
  if (hasJoints_) {
    constexpr auto kMost = static_cast<std::size_t>(MeshData::kMaxJoints);
    std::array<Vec4, kMost * 3> rows;
    // Without joints, the mesh stands as it was bound, whichever joints its vertices name.
    const std::size_t count = joints.empty() ? kMost : std::min(joints.size(), kMost);
    for (std::size_t i = 0; i < count; ++i) {
      const Mat4 rowsOf = glm::transpose(joints.empty() ? Mat4(1) : joints[i]);
      for (std::size_t row = 0; row < 3; ++row) rows[i * 3 + row] = rowsOf[static_cast<int>(row)];
    }
    // The whole block, so that a vertex that names a joint past the last, at no weight, reads nothing rather than
    // whatever the new storage held, which may not even be a number.
    std::fill(rows.begin() + static_cast<std::ptrdiff_t>(count * 3), rows.end(), Vec4(0));
    glBindBuffer(GL_UNIFORM_BUFFER, joints_.Name());
    glBufferData(GL_UNIFORM_BUFFER, sizeof rows, rows.data(), GL_STREAM_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, kJointsBinding, joints_.Name());
  }
  // A model far from the origin stands at a large offset that the view takes away again. Single precision keeps too
  // few digits of either to leave the model's own few metres steady, so the two meet in double precision here, and
  // the graphics card is given only what is left.
  const glm::dmat4 place(model);
  const Mat4 combined(glm::dmat4(viewProjection) * place);
  glUniformMatrix4fv(modelViewProjection_, 1, GL_FALSE, &combined[0].x);
  if (shadowModel_ >= 0) {
    // Where the shadow map stores the model's depth, worked out as its own drawing there did, so that the surface
    // finds itself at the depth it wrote rather than a few centimetres off, which would shade it in stripes.
    const Mat4 inMap(glm::dmat4(Compose(Vec3(0.5f), {}, Vec3(0.5f))) * glm::dmat4(shadowViewProjection_) * place);
    glUniformMatrix4fv(shadowModel_, 1, GL_FALSE, &inMap[0].x);
  }
  if (modelFromEye_ >= 0) {
    // Both may lie far out; what is left between them is small, and single precision keeps it whole.
    const Vec3 fromEye(glm::dvec3(Vec3(model[3])) - glm::dvec3(eyePosition_));
    glUniform3f(modelFromEye_, fromEye.x, fromEye.y, fromEye.z);
  }
  glUniformMatrix4fv(model_, 1, GL_FALSE, &model[0].x);
  if (normalMatrix_ < 0) return;
  const Mat3 normals = NormalMatrix(model);
  glUniformMatrix3fv(normalMatrix_, 1, GL_FALSE, &normals[0].x);
}

}  // namespace veltora
