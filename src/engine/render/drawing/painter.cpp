/*
 * Makes the GL calls that draw meshes and whole pictures into a render texture. Constructing a
 * painter binds its target and sets the viewport, the scissor and a view in pixels; `Use` then
 * picks a shader variant and sets the render state, and `DrawMesh` draws with them as often as
 * wanted. The target is bound only in the constructor and GL's state is shared, so once a second
 * painter is made, drawing through the first no longer goes to its own target.
 */
#include "engine/render/drawing/painter.h"

#include <GLES3/gl3.h>

#include <glm/ext/matrix_clip_space.hpp>

#include "engine/core/picture_changes.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/gpu/program.h"
#include "engine/render/lighting/quality.h"

namespace veltora {
namespace {

// Each in the order of its enumeration.
constexpr GLenum kBlendFactors[] = {GL_ZERO,
                                    GL_ONE,
                                    GL_DST_COLOR,
                                    GL_SRC_COLOR,
                                    GL_ONE_MINUS_DST_COLOR,
                                    GL_SRC_ALPHA,
                                    GL_ONE_MINUS_SRC_COLOR,
                                    GL_DST_ALPHA,
                                    GL_ONE_MINUS_DST_ALPHA,
                                    GL_SRC_ALPHA_SATURATE,
                                    GL_ONE_MINUS_SRC_ALPHA};
constexpr GLenum kStencilTests[] = {GL_ALWAYS, GL_EQUAL, GL_NOTEQUAL};
constexpr GLenum kStencilWrites[] = {GL_KEEP, GL_REPLACE, GL_INCR, GL_DECR};

int Setting(const Material& material, std::string_view name, int otherwise) {
  return material.HasProperty(name) ? ToInt(material.GetFloat(name)) : otherwise;
}

CullMode CullingOf(const Material& material) { return static_cast<CullMode>(Setting(material, "_Cull", 2)); }

// An index outside the table takes the nearest entry, so a material's odd number never reads past
// the end: 12 among the eleven blend factors gives the last.
GLenum Choice(std::span<const GLenum> table, int index) {
  return table[Clamp(index, 0, static_cast<int>(table.size()) - 1)];
}

void Switch(GLenum capability, bool on) { on ? glEnable(capability) : glDisable(capability); }

// Sets every state anew from the material, so nothing carries over from the one before. A material
// with none of these properties draws opaque: no blending, depth tested and written, back faces
// culled, no stencil.
void ApplyRenderState(const Material& material) {
  const GLenum source = Choice(kBlendFactors, Setting(material, "_SrcBlend", 1));
  const GLenum destination = Choice(kBlendFactors, Setting(material, "_DstBlend", 0));
  Switch(GL_BLEND, source != GL_ONE || destination != GL_ZERO);
  // Alpha has factors of its own, so that the target gathers coverage whatever the colours do: 0.5
  // drawn over 0.5 leaves 0.5 + 0.5 * 0.5 = 0.75.
  glBlendFuncSeparate(source, destination, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  // Only on or off is chosen here; the comparison is the one set in the constructor. With the test
  // off GL writes no depth either, whatever `_ZWrite` says.
  Switch(GL_DEPTH_TEST, Setting(material, "_ZTest", 1) != 0);
  glDepthMask(Setting(material, "_ZWrite", 1) != 0);
  const bool writesColor = Setting(material, "_ColorWrite", 1) != 0;
  glColorMask(writesColor, writesColor, writesColor, writesColor);

  const CullMode cull = CullingOf(material);
  Switch(GL_CULL_FACE, cull != CullMode::Off);
  glCullFace(cull == CullMode::Front ? GL_FRONT : GL_BACK);

  const GLenum test = Choice(kStencilTests, Setting(material, "_StencilTest", 0));
  const GLenum write = Choice(kStencilWrites, Setting(material, "_StencilWrite", 0));
  // GL writes no stencil while the test is disabled, so a material that only writes needs it on
  // too.
  Switch(GL_STENCIL_TEST, test != GL_ALWAYS || write != GL_KEEP);
  glStencilFunc(test, Setting(material, "_StencilValue", 0), 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, write);
}

// A negative determinant means an odd number of flipped axes, which turns the winding of triangles
// round: a scale of (-1, 1, 1) mirrors, (-1, -1, 1) does not.
bool Mirrors(const Mat4& matrix) { return glm::determinant(Mat3(matrix)) < 0; }

}  // namespace

// Defines for a finish that is the same all over the surface; with a map it varies by pixel, so
// there are none. Glossiness 0.5 with metallic 0.3 gives `GLOSSY` alone, while 0 for both, without
// bumps, gives `ROUGHEST`, `DIELECTRIC` and `BROAD_LIGHT`.
std::string FinishDefines(const Material& material) {
  if (!material.HasProperty("_Glossiness") || material.GetTexture("_MetallicGlossMap") ||
      material.GetTexture("_MetallicRoughnessMap")) {
    return {};
  }
  std::string defines;
  const float glossiness = material.GetFloat("_Glossiness"), metallic = material.GetFloat("_Metallic");
  if (glossiness <= 0) defines += "#define ROUGHEST\n";
  if (glossiness >= 0.5f) defines += "#define GLOSSY\n";
  if (metallic >= 1) defines += "#define PURE_METAL\n";
  if (metallic <= 0) defines += "#define DIELECTRIC\n";
  // Without bumps, the light of the surroundings round such a surface's normal changes slowly enough across a triangle
  // to be worked out at its vertices.
  if (glossiness <= 0 && !material.GetTexture("_BumpMap") && !material.GetTexture("_DetailNormalMap")) {
    defines += "#define BROAD_LIGHT\n";
  }
  return defines;
}

Painter::Painter(RenderTexture& target, std::optional<Rect> viewport, int face) : upsideDown_(target.IsCube()) {
  // Whatever shows the target shows something new.
  MarkPictureChanged();
  // Binding makes its storage, which may be smaller than asked for where the device is short of memory.
  target.BindForDrawing(face);
  viewport_ = viewport.value_or(Rect::FromCorners({}, target.Size()));
  glViewport(RoundToInt(viewport_.x), RoundToInt(viewport_.y), std::max(RoundToInt(viewport_.width), 0),
             std::max(RoundToInt(viewport_.height), 0));
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_POLYGON_OFFSET_FILL);
  SetScissor({});
  values["uViewportSize"] = Vec4(Size(), 0, 0);
  constexpr float kDepthRange = 1e4f;
  // Until `SetView` is called, positions are pixels from the viewport's lower left corner.
  // Flipping z makes larger values lie farther away: 100 becomes a depth of 0.01, and anything
  // beyond 10000 either way is cut off.
  SetView(Compose({}, {}, {1, 1, -1}), glm::orthoRH_NO(0.0f, Size().x, 0.0f, Size().y, -kDepthRange, kDepthRange));
}

void Painter::SetView(const Mat4& view, const Mat4& projection) {
  view_ = view;
  // The faces of a cube map store their top row first.
  const Mat4 oriented = upsideDown_ ? Compose({}, {}, {1, -1, 1}) * projection : projection;
  viewProjection_ = oriented * view;
  // The flip for cube faces also reverses the winding on the screen, which `DrawMesh` has to make
  // up for.
  mirrored_ = oriented[0][0] * oriented[1][1] < 0;
  const Mat4 toWorld = glm::inverse(view);
  // A perspective projection takes w from z, a parallel one does not. `uEye` is then a direction
  // towards the viewer with w 0, otherwise the eye's position with w 1.
  const bool parallel = projection[2][3] == 0;
  values["uView"] = view;
  values["uViewProjection"] = viewProjection_;
  values["uEye"] = parallel ? toWorld[2] : toWorld[3];
  values["uEyePosition"] = toWorld[3];
}

void Painter::Clear(std::optional<Color> color) {
  // `glClear` obeys the write masks, which the last material may have turned off. It obeys the
  // scissor as well, so only the area set there is cleared.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (color) glClearColor(color->r, color->g, color->b, color->a);
  glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | (color ? GL_COLOR_BUFFER_BIT : 0));
}

void Painter::ClearStencil() { glClear(GL_STENCIL_BUFFER_BIT); }

// `area` is in pixels from the viewport's lower left corner and is cut to the viewport; none means
// the whole viewport. The test stays enabled even then, because the viewport alone does not
// confine a clear.
void Painter::SetScissor(std::optional<Rect> area) {
  const Rect box =
      area ? viewport_.Intersection({viewport_.x + area->x, viewport_.y + area->y, area->width, area->height})
           : viewport_;
  glEnable(GL_SCISSOR_TEST);
  // The edges are rounded, not the width, so that areas that touch still do: 0.4 to 1.6 covers
  // pixels 0 up to 2, and a neighbour that begins at 1.6 begins at 2.
  glScissor(RoundToInt(box.x), RoundToInt(box.y), std::max(RoundToInt(Round(box.Max().x) - Round(box.x)), 0),
            std::max(RoundToInt(Round(box.Max().y) - Round(box.y)), 0));
}

void Painter::Draw(const Mesh& mesh, const Material& material, const Mat4& model, int subMesh) {
  Use(material, {.defines = mesh.Defines()});
  DrawMesh(mesh, model, subMesh);
}

// With `extras.instead`, the shader, its culling and the render state come from that material,
// while the keywords, the properties and the cut still come from `material`. Without a program the
// render state is left alone, and `DrawMesh` draws nothing until a later `Use` finds one.
void Painter::Use(const Material& material, const DrawExtras& extras) {
  const Material& look = extras.instead ? *extras.instead : material;
  Shader& shader = *look.GetShader();
  // Until there is a cut, a cuttable material is spared the discarding and the inner faces, which cost much.
  const bool cut = material.HasProperty("_CrossSection") && material.GetVector("_CrossSection") != Vec4(0);
  // At the lowest quality a shader may light at its vertices, and must then know which sides are drawn, which
  // otherwise only the pixels know; at the others the sides would only split a program into copies of itself.
  const CullMode cull = Slot<Quality>().Current().basicShading ? CullingOf(look) : CullMode::Back;
  const char* sides = cull == CullMode::Off     ? "#define TWO_SIDED\n"
                      : cull == CullMode::Front ? "#define FRONT_CULLED\n"
                                                : "";
  program_ = shader.Variant(material.Defines()
                                .append(extras.defines)
                                .append(cut ? "#define CROSS_SECTION\n" : "")
                                .append(sides)
                                .append(FinishDefines(material)));
  if (!program_) return;
  program_->Use({extras.values, &material.Properties(), &material.GetShader()->Definition().defaults, &values,
                 &GlobalShaderValues()},
                shader.Definition().linearColors);
  ApplyRenderState(look);
  // Must follow `ApplyRenderState`, which sets culling from the material: a cut opens the surface,
  // and its inner faces show through.
  if (cut) glDisable(GL_CULL_FACE);
}

void Painter::DrawMesh(const Mesh& mesh, const Mat4& model, int subMesh, std::span<const Mat4> joints) {
  if (!program_) return;
  program_->SetModel(model, viewProjection_, joints);
  // Clockwise triangles face front for a plain model and view. A mirrored model or a flipped
  // projection swaps that, and both together cancel out.
  glFrontFace(Mirrors(model) != mirrored_ ? GL_CCW : GL_CW);
  mesh.Submit(subMesh);
}

void Painter::Fill(const Ref<Texture>& source, const Material* material) {
  const Material copy("Hidden/Copy");
  const ShaderValues sourceValues{{"_MainTex", source}};
  Use(material ? *material : copy, {.values = &sourceValues});
  // After `Use`, which would set both again from the material. The fill thus covers what is there
  // whatever its depth, and leaves the depth as it was; blending and the colour mask remain the
  // material's.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  DrawMesh(*PrimitiveMesh(Primitive::Quad), Mat4(1), 0);
}

void Blit(const Ref<Texture>& source, RenderTexture& destination, const Material* material, std::optional<Rect> area) {
  Painter(destination, area).Fill(source, material);
}

}  // namespace veltora
