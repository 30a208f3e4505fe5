#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/assets/shader_values.h"
#include "engine/render/gpu/gpu_handle.h"

namespace veltora {

/// The value that holds the shadow map's view and projection, from which a program that reads `uShadowModel` is
/// given where each model lies in the map.
inline constexpr std::string_view kShadowViewProjection = "uShadowViewProjection";

/// One compiled variant of a shader.
class Program {
 public:
  /// Throws with the compiler's message.
  Program(const std::string& defines, const std::string& source);

  /// Makes it current. Each uniform takes its value from the first of `sources` that has one; they may be null.
  void Use(std::initializer_list<const ShaderValues*> sources, bool linearColors) const;
  /// `joints` bend a skinned mesh, from its place as it was bound to its place in the model; without them it stands as
  /// it was bound.
  void SetModel(const Mat4& model, const Mat4& viewProjection, std::span<const Mat4> joints = {}) const;
  /// How many textures it reads at once, one unit each.
  int TextureUnits() const { return textureUnits_; }

 private:
  struct Uniform {
    std::string name;
    int location = 0;
    unsigned type = 0;
    int count = 1;
    int textureUnit = 0;
  };

  void FindUniforms();
  static void Upload(const Uniform& uniform, const ShaderValue* value, bool linearColors);

  GpuHandle program_;
  std::vector<Uniform> uniforms_;
  int model_ = -1;
  int normalMatrix_ = -1;
  int modelViewProjection_ = -1;
  int shadowModel_ = -1;
  int modelFromEye_ = -1;
  mutable Vec3 eyePosition_{0};
  /// The shadow map's own view and projection, which the model's place in the map is worked out from.
  mutable Mat4 shadowViewProjection_{0};
  int textureUnits_ = 0;
  bool hasJoints_ = false;
  GpuHandle joints_;  ///< The block of joint matrices that a skinned variant reads.
};

}  // namespace veltora
