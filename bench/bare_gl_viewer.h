#pragma once

#include <string>
#include <vector>

#include "engine/core/maths.h"

struct SDL_Window;

namespace veltora {

/// Compiles and links, trusting the sources.
unsigned BuildBareProgram(const char* vertexShader, const char* fragmentShader);

/// An OpenGL ES 3.0 context of its own, on an offscreen window of that size, current from its making.
class BareContext {
 public:
  explicit BareContext(Int2 size);
  ~BareContext();
  BareContext(const BareContext&) = delete;
  BareContext& operator=(const BareContext&) = delete;

 private:
  SDL_Window* window_;
  void* context_;
};

/// The least that shows a model: its meshes in their base colours under one light, straight through SDL and GL.
/// It trusts the file, and expects 16-bit indexes and float positions and normals.
class BareGlViewer {
 public:
  BareGlViewer(const std::string& glbFile, Int2 size);
  ~BareGlViewer();
  BareGlViewer(const BareGlViewer&) = delete;

  /// In glTF's own axes. Returns when the picture is finished.
  void Draw(const Mat4& viewProjection) const;

 private:
  struct Part {
    unsigned vertexArray;
    int indexCount;
    std::size_t indexOffset;
    Mat4 model;
    Vec3 color;
  };

  BareContext context_;
  unsigned program_;
  std::vector<Part> parts_;
};

}  // namespace veltora
