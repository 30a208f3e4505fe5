/*
 * Loads a binary glTF file and draws it with one small program, on a context that is made
 * offscreen through SDL. The file's first buffer goes to the GPU whole and unchanged, and serves
 * as vertex and index buffer at once, so the offsets in the file are also the offsets in GL. The
 * constructor flattens the node tree into a list of parts with finished matrices, and Draw merely
 * walks that list. BuildBareProgram and BareContext serve other renderers too.
 */
#include "bare_gl_viewer.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <tiny_gltf.h>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"

namespace veltora {
namespace {

constexpr char kVertexShader[] = R"(#version 300 es
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 toClip, model;
out vec3 worldNormal;
void main() { gl_Position = toClip * vec4(position, 1.0); worldNormal = mat3(model) * normal; })";

// The light vector has a length of about 1.001, so it's used without normalising. A normal along x
// gives 0.3 + 0.4 = 0.7 of the colour, and one that faces away keeps the 0.3.
constexpr char kFragmentShader[] = R"(#version 300 es
precision highp float;
uniform vec3 color;
in vec3 worldNormal;
out vec4 result;
void main() { result = vec4(color * (0.3 + max(dot(normalize(worldNormal), vec3(0.4, 0.8, 0.45)), 0.0)), 1.0); })";

// An accessor counts from the start of its view, and the view from the start of the buffer. Byte
// 96 of a view at 1,200 is byte 1,296.
std::size_t OffsetOf(const tinygltf::Model& model, int accessor) {
  return model.accessors[accessor].byteOffset + model.bufferViews[model.accessors[accessor].bufferView].byteOffset;
}

// The caller must have bound the same buffer to GL_ARRAY_BUFFER, since only the element binding is
// made here. That one has to follow glBindVertexArray, which is what records it.
GLuint MakeVertexArray(const tinygltf::Model& model, const tinygltf::Primitive& primitive, GLuint buffer) {
  GLuint array = 0, location = 0;
  glGenVertexArrays(1, &array);
  glBindVertexArray(array);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
  // The order matters: it gives positions location 0 and normals location 1, as the shader
  // declares. A primitive that lacks either makes at() throw.
  for (const char* name : {"POSITION", "NORMAL"}) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location++, 3, GL_FLOAT, GL_FALSE, 0,
                          // NOLINTNEXTLINE(performance-no-int-to-ptr): the buffer offset, passed as a pointer
                          reinterpret_cast<void*>(OffsetOf(model, primitive.attributes.at(name))));
  }
  return array;
}

}  // namespace

unsigned BuildBareProgram(const char* vertexShader, const char* fragmentShader) {
  const GLuint program = glCreateProgram();
  for (const auto& [stage, text] :
       {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vertexShader}, {GL_FRAGMENT_SHADER, fragmentShader}}) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    glAttachShader(program, shader);
  }
  glLinkProgram(program);
  return program;
}

BareContext::BareContext(Int2 size) {
  // The override priority wins over the environment's choice of driver, so no display is needed.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  // SDL reads these attributes when it makes the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  window_ = SDL_CreateWindow("", 0, 0, size.x, size.y, SDL_WINDOW_OPENGL);
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) throw Error("{}", SDL_GetError());
}

BareContext::~BareContext() {
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

BareGlViewer::BareGlViewer(const std::string& glbFile, Int2 size) : context_(size) {
  tinygltf::Model model;
  std::string problem, warning;
  if (!tinygltf::TinyGLTF().LoadBinaryFromFile(&model, &problem, &warning, glbFile)) throw Error("{}", problem);
  program_ = BuildBareProgram(kVertexShader, kFragmentShader);
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, model.buffers[0].data.size(), model.buffers[0].data.data(), GL_STATIC_DRAW);

  // Goes through the tree depth first. The matrix is passed by value, so what one child multiplies
  // in doesn't reach its siblings.
  const std::function<void(int, Mat4)> place = [&](int index, Mat4 matrix) {
    const tinygltf::Node& node = model.nodes[index];
    if (node.matrix.size() == 16) matrix *= Mat4(glm::make_mat4(node.matrix.data()));
    for (const int child : node.children) place(child, matrix);
    // Comes after the children, because a node without a mesh may still have descendants that have
    // one.
    if (node.mesh < 0) return;
    for (const tinygltf::Primitive& primitive : model.meshes[node.mesh].primitives) {
      // The factor holds four numbers, and make_vec3 takes the first three, leaving out alpha.
      const auto& color = model.materials[primitive.material].pbrMetallicRoughness.baseColorFactor;
      parts_.push_back({MakeVertexArray(model, primitive, buffer),
                        static_cast<int>(model.accessors[primitive.indices].count), OffsetOf(model, primitive.indices),
                        matrix, glm::make_vec3(color.data())});
    }
  };
  for (const int root : model.scenes[0].nodes) place(root, Mat4(1));
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
}

// The buffer, program and vertex arrays belong to the context and go when the member context_
// deletes it.
BareGlViewer::~BareGlViewer() = default;

void BareGlViewer::Draw(const Mat4& viewProjection) const {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glUseProgram(program_);
  for (const Part& part : parts_) {
    glUniformMatrix4fv(glGetUniformLocation(program_, "toClip"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection * part.model));
    glUniformMatrix4fv(glGetUniformLocation(program_, "model"), 1, GL_FALSE, glm::value_ptr(part.model));
    glUniform3fv(glGetUniformLocation(program_, "color"), 1, glm::value_ptr(part.color));
    glBindVertexArray(part.vertexArray);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the buffer offset, passed as a pointer
    glDrawElements(GL_TRIANGLES, part.indexCount, GL_UNSIGNED_SHORT, reinterpret_cast<void*>(part.indexOffset));
  }
  // Waits for the GPU, so that the picture is complete on return.
  glFinish();
}

}  // namespace veltora
