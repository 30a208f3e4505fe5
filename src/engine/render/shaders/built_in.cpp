/*
 * Registers shaders by name, with their GLSL source and, where given, default values, a queue and
 * defines. Several names share one source and differ in the rest, so `With` and `Blended` derive
 * one set of defaults from another. `RegisterBuiltInShaders` is the way in: it runs the three
 * groups, then adds the shaders whose source goes through `BlitShaderSource`.
 */
#include "engine/render/shaders/built_in.h"

#include "engine/render/assets/shader.h"
#include "engine/render/assets/texture.h"
#include "engine/render/shaders/blur.glsl.h"
#include "engine/render/shaders/copy.glsl.h"
#include "engine/render/shaders/depth.glsl.h"
#include "engine/render/shaders/grading.glsl.h"
#include "engine/render/shaders/lighting.glsl.h"
#include "engine/render/shaders/outline.glsl.h"
#include "engine/render/shaders/shadow_receiver.glsl.h"
#include "engine/render/shaders/sky.glsl.h"
#include "engine/render/shaders/standard.glsl.h"
#include "engine/render/shaders/unlit.glsl.h"

namespace veltora {
namespace {

/// Where both have a value, `changes` wins.
ShaderValues With(ShaderValues base, ShaderValues changes) {
  // `merge` moves over just the keys that `changes` lacks, so its own entries stay: a base of
  // `_ZWrite` 1 and `_Cull` 0 with a change of `_ZWrite` 0 gives `_ZWrite` 0 and `_Cull` 0.
  changes.merge(base);
  return changes;
}

ShaderValues Blended(ShaderValues base) {
  // These three are the changes, so they replace the same keys in `base`; a caller that wants
  // another value for one must apply it afterwards.
  return With(std::move(base), {{"_SrcBlend", 5.0f}, {"_DstBlend", 10.0f}, {"_ZWrite", 0.0f}});
}

void RegisterStandard() {
  ShaderValues defaults{{"_Color", kWhite},    {"_Metallic", 0.0f},
                        {"_Glossiness", 0.5f}, {"_GlossMapScale", 1.0f},
                        {"_BumpScale", 1.0f},  {"_DetailNormalMapScale", 1.0f},
                        {"_Cutoff", 0.5f},     {"_OcclusionStrength", 1.0f},
                        {"_UVSec", 0.0f},      {"_EmissionColor", kBlack},
                        {"_Mode", 0.0f},       {"_OcclusionUV", 0.0f},
                        {"_SrcBlend", 1.0f},   {"_DstBlend", 0.0f},
                        {"_ZWrite", 1.0f},     {"_UnmarkedColor", kWhite}};
  // Each map starts as an empty reference, so its key is in the defaults, with a texture as its
  // type, before one is set.
  for (const char* map : {"_MainTex",         "_MetallicGlossMap",      "_MetallicRoughnessMap",
                          "_BumpMap",         "_OcclusionMap",          "_EmissionMap",
                          "_DetailAlbedoMap", "_DetailNormalMap",       "_DetailMask",
                          "_ClearcoatMap",    "_ClearcoatRoughnessMap", "_ClearcoatNormalMap",
                          "_SheenColorMap",   "_SheenRoughnessMap",     "_TransmissionMap",
                          "_ThicknessMap",    "_SpecularMap",           "_SpecularColorMap",
                          "_AnisotropyMap",   "_IridescenceMap",        "_IridescenceThicknessMap"}) {
    defaults[map] = Ref<Texture>();
  }
  // GLSL needs names declared before they are used, so the lighting code stands in front of the
  // code that builds on it.
  const std::string source = std::string(kLightingGlsl) + kStandardGlsl;
  RegisterShader({.name = "Standard", .source = source, .defaults = defaults, .linearColors = true});
  const ShaderValues section{{"_CrossSection", Vec4(0)}, {"_SectionColor", Color(0.9f, 0.3f, 0.15f)}};
  // Source and defaults are those of "Standard", so a change to either reaches this shader too;
  // just the two section values are added.
  RegisterShader({.name = "Standard (Cross section)",
                  .source = source,
                  .defaults = With(defaults, section),
                  .linearColors = true});
  RegisterShader({"Hidden/Depth", kDepthGlsl, {{"_Cull", 0.0f}, {"_ColorWrite", 0.0f}}});
  RegisterShader({"Shadow receiver", std::string(kLightingGlsl) + kShadowReceiverGlsl,
                  Blended({{"_Color", Color(0.06f, 0.11f, 0.13f, 0.5f)}, {"_EdgeFade", 0.2f}, {"_Softness", 0.03f}}),
                  kTransparentQueue});
}

void RegisterUnlit() {
  const ShaderValues plain{{"_Color", kWhite}, {"_MainTex", Ref<Texture>()}, {"_Cutoff", 0.5f}};
  // The line break ends the directive. Without it the second define in "Particles" would become
  // part of the first.
  const std::string blending = "#define _ALPHABLEND_ON\n";
  RegisterShader({"Unlit", kUnlitGlsl, plain});
  RegisterShader({"Unlit/Transparent", kUnlitGlsl, Blended(plain), kTransparentQueue, blending});
  RegisterShader({"Particles", kUnlitGlsl, With(Blended(plain), {{"_Cull", 0.0f}}), kTransparentQueue,
                  blending + "#define BILLBOARD\n"});
  RegisterShader({"Sky",
                  kSkyGlsl,
                  {{"_MainTex", Ref<Texture>()},
                   {"_SkyColor", Color(0.36f, 0.56f, 0.86f)},
                   {"_HorizonColor", Color(0.84f, 0.89f, 0.94f)},
                   {"_GroundColor", Color(0.5f, 0.5f, 0.48f)},
                   {"_Exposure", 1.0f},
                   {"_SunSize", 0.04f},
                   {"_Rotation", 0.0f},
                   {"_ZWrite", 0.0f},
                   {"_Cull", 0.0f}}});
}

void RegisterOutlines() {
  // Both outline shaders start from these six values, three given here and three from `Blended`,
  // so their stencil value stays the same.
  const ShaderValues shared =
      Blended({{"_Color", Color(1, 0.6f, 0.1f)}, {"_StencilValue", 128.0f}, {"_StencilWrite", 1.0f}});
  RegisterShader(
      {"Outline/Mask", kOutlineGlsl, With(shared, {{"_ColorWrite", 0.0f}, {"_ZTest", 0.0f}}), kTransparentQueue + 500});
  RegisterShader({"Outline/Line", kOutlineGlsl,
                  With(shared, {{"_Width", 3.0f}, {"_StencilTest", 2.0f}, {"_Cull", 0.0f}}), kTransparentQueue + 501});
}

}  // namespace

void RegisterBuiltInShaders() {
  RegisterStandard();
  RegisterUnlit();
  RegisterOutlines();
  RegisterShader({"Hidden/Copy", BlitShaderSource(kCopyGlsl)});
  RegisterShader({"Hidden/Blur", BlitShaderSource(kBlurGlsl)});
  RegisterShader({"Hidden/Grading", BlitShaderSource(kGradingGlsl)});
}

}  // namespace veltora
