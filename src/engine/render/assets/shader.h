#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/assets/shader_values.h"

namespace veltora {

class Program;

inline constexpr int kOpaqueQueue = 2000;
inline constexpr int kCutoutQueue = 2450;
inline constexpr int kLastOpaqueQueue = 2500;  ///< Later queues draw after the sky, from far to near.
inline constexpr int kTransparentQueue = 3000;

/// The values of "_Cull".
enum class CullMode { Off, Front, Back };

/// Besides its uniforms, these properties of a material decide how it is drawn:
///
///     _SrcBlend, _DstBlend   0 zero, 1 one, 2 destination colour, 3 source colour, 4 one minus destination colour,
///                            5 source alpha, 6 one minus source colour, 7 destination alpha, 8 one minus that,
///                            9 saturated source alpha, 10 one minus source alpha. Defaults 1 and 0.
///     _ZWrite, _ZTest, _ColorWrite   0 or 1; default 1
///     _Cull                  a `CullMode`; default Back
///     _StencilTest           0 none, 1 equal, 2 not equal to _StencilValue
///     _StencilWrite          0 keep, 1 replace, 2 add one, 3 take one off
struct ShaderDefinition {
  std::string name;
  std::string source;     ///< See shaders/prelude.glsl.
  ShaderValues defaults;  ///< The properties that its materials have.
  int queue = kOpaqueQueue;
  std::string defines;        ///< Lines of "#define NAME\n" that hold for all its materials, in every pass.
  bool linearColors = false;  ///< Colours are converted to linear light on their way in.
};

class Shader {
 public:
  explicit Shader(ShaderDefinition definition);
  ~Shader();

  const std::string& Name() const { return definition_.name; }
  const ShaderDefinition& Definition() const { return definition_; }
  /// Compiled on first use; defines that the source never mentions make no new variant.
  /// Null, after one log line, when it does not compile. A variant that would read more textures at once than the
  /// device can leaves out the maps that a surface can best do without, and says which.
  const Program* Variant(const std::string& defines);

 private:
  std::shared_ptr<Program> Compile(const std::string& defines) const;

  ShaderDefinition definition_;
  std::unordered_map<std::string, std::shared_ptr<Program>> variants_;
};

/// Makes a shader known by its name; a layer does this when it registers its types. Throws when the name is taken.
void RegisterShader(ShaderDefinition definition);
/// Throws for an unknown name.
std::shared_ptr<Shader> FindShader(std::string_view name);
/// The source of a shader for `Blit`: `fragment` reads `vUv`, and stands between "#ifndef VERTEX" and "#endif".
std::string BlitShaderSource(std::string_view fragment);

}  // namespace veltora
