#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/geometry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/render_texture.h"

namespace veltora {

class Program;

/// What a draw adds to its material.
struct DrawExtras {
  std::string_view defines;              ///< Lines of "#define NAME\n".
  const ShaderValues* values = nullptr;  ///< These win over the material's.
  const Material* instead = nullptr;     ///< Lends its shader and its render state, as for a shadow pass.
};

/// Draws meshes into one rectangle of one target. Only one painter draws at a time: finish with it before making the
/// next. It starts with positions in pixels from the rectangle's lower left corner.
class Painter {
 public:
  /// `face` chooses the face of a cube target.
  explicit Painter(RenderTexture& target, std::optional<Rect> viewport = {}, int face = 0);

  /// Given to every shader that this painter draws with.
  ShaderValues values;

  Vec2 Size() const { return viewport_.Size(); }
  const Mat4& View() const { return view_; }
  const Mat4& ViewProjection() const { return viewProjection_; }
  void SetView(const Mat4& view, const Mat4& projection);

  /// Clears depth and stencil, and the colour when one is given.
  void Clear(std::optional<Color> color);
  void ClearStencil();
  /// In pixels from the viewport's corner; nothing lifts the limit.
  void SetScissor(std::optional<Rect> area);

  void Draw(const Mesh& mesh, const Material& material, const Mat4& model = Mat4(1), int subMesh = 0);
  /// Draws `source` over the whole viewport, within the scissor: a plain copy, or through `material`, whose shader
  /// starts with screen_quad.glsl and sees the source as "_MainTex".
  void Fill(const Ref<Texture>& source, const Material* material = nullptr);
  /// The two halves of `Draw`, for many meshes with one material and the same `Mesh::Defines`.
  void Use(const Material& material, const DrawExtras& extras = {});
  /// `joints` bend a skinned mesh; see `Program::SetModel`.
  void DrawMesh(const Mesh& mesh, const Mat4& model, int subMesh, std::span<const Mat4> joints = {});

 private:
  Rect viewport_;
  bool upsideDown_;
  Mat4 view_;
  Mat4 viewProjection_;
  bool mirrored_ = false;
  const Program* program_ = nullptr;
};

/// A metallic value or a roughness that a material gives as a number, not by a map, is known to its program, which
/// then leaves out what that value makes nothing of: the diffuse light of a metal, the colour of a dielectric's
/// reflection, the blend of a glossy reflection with the ambient light, or the lookup of the surroundings by a surface
/// as rough as can be, which sees them as the ambient light holds them and, unless bumps turn its normal pixel by
/// pixel, has that light worked out at its vertices. Returns lines of "#define NAME\n".
std::string FinishDefines(const Material& material);

/// Draws `source` over the whole of `destination`, or over `area` of it, as `Painter::Fill` does.
void Blit(const Ref<Texture>& source, RenderTexture& destination, const Material* material = nullptr,
          std::optional<Rect> area = {});

}  // namespace veltora
