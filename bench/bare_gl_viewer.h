#pragma once

#include <string>
#include <vector>

#include "engine/core/maths.h"

struct SDL_Window;

namespace veltora {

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

  SDL_Window* window_;
  void* context_;
  unsigned program_;
  std::vector<Part> parts_;
};

}  // namespace veltora
