// The extensions of the surface, each a keyword, cost nothing where they are off: _CLEARCOAT, _SHEEN,
// _TRANSMISSION, _VOLUME, _SPECULAR (index of refraction and dielectric reflectance), _ANISOTROPY, _IRIDESCENCE (a
// thin film). The lighting before this defines SURFACE_EXTENSIONS when any is on.
#if defined(HAS_MainTex) || defined(HAS_BumpMap) || defined(HAS_MetallicGlossMap) || defined(HAS_EmissionMap) || \
    defined(HAS_MetallicRoughnessMap) || defined(HAS_DetailMask) || defined(SURFACE_EXTENSIONS)
#define MAIN_UV
VARYING vec2 vUv;
#endif
// A texture whose coordinates are not the base colour's works them out itself, from both sets.
#if defined(OWN_UV_MainTex) || defined(OWN_UV_MetallicRoughnessMap) || defined(OWN_UV_BumpMap) || \
    defined(OWN_UV_EmissionMap) || defined(OWN_UV_OcclusionMap) || defined(OWN_UV_ClearcoatMap) || \
    defined(OWN_UV_ClearcoatRoughnessMap) || defined(OWN_UV_ClearcoatNormalMap) || defined(OWN_UV_SheenColorMap) || \
    defined(OWN_UV_SheenRoughnessMap) || defined(OWN_UV_TransmissionMap) || defined(OWN_UV_ThicknessMap) || \
    defined(OWN_UV_SpecularMap) || defined(OWN_UV_SpecularColorMap) || defined(OWN_UV_AnisotropyMap) || \
    defined(OWN_UV_IridescenceMap) || defined(OWN_UV_IridescenceThicknessMap)
#define OWN_UVS
VARYING vec4 vUvSets;
#ifdef MORE_UV_SETS
VARYING vec4 vMoreUvSets;
#endif
#endif
#if defined(HAS_DetailAlbedoMap) || defined(HAS_DetailNormalMap)
#define DETAIL_UV
VARYING vec2 vDetailUv;
#endif
#ifdef HAS_OcclusionMap
VARYING vec2 vOcclusionUv;
#endif
#ifdef LIGHTMAP
VARYING vec2 vLightmapUv;
#endif
#if defined(HAS_BumpMap) || defined(HAS_DetailNormalMap) || defined(_ANISOTROPY) || \
    (defined(_CLEARCOAT) && defined(HAS_ClearcoatNormalMap))
#define BUMPED
#ifdef TANGENTS
VARYING vec4 vTangent;
#endif
#endif
// At the lowest quality a surface that needs nothing pixel by pixel (no maps, cut, alpha test, fog or layers, and no
// light but the key light) is lit at its vertices, and its pixels take the finished colours between them.
#if defined(BASIC_SHADING) && !defined(MAIN_UV) && !defined(OWN_UVS) && !defined(DETAIL_UV) && \
    !defined(HAS_OcclusionMap) && !defined(LIGHTMAP) && !defined(SHADOW_MASK) && !defined(BUMPED) && \
    !defined(SHADOWS) && !defined(EXTRA_LIGHTS) && !defined(FOG) && !defined(CROSS_SECTION) && \
    !defined(_ALPHATEST_ON) && !defined(_TRANSMISSION) && !defined(SURFACE_EXTENSIONS)
#define VERTEX_LIT
VARYING vec4 vLit;  // In display values, with the alpha.
#ifdef TWO_SIDED
VARYING vec4 vLitBack;  // The same for the back, which pixels of back faces take.
#endif
#ifdef VERTEX_COLORS
#define SURFACE_COLOR vec4(ToLinear(aColor.rgb), aColor.a)
#endif
#else
#ifdef VERTEX_COLORS
VARYING vec4 vColor;
#define SURFACE_COLOR vColor
#endif
VARYING vec3 vPosition;
VARYING vec3 vFromEye;  // vPosition less the camera's position, kept fine however far both stand from the origin.
VARYING vec3 vNormal;
#ifdef SHADOWS
// Both are linear in the position and the normal, so they are worked out at the vertices, and the pixels take them
// as they would have made them. A map seen along parallel rays has a w of 1 everywhere, which they then leave out.
#ifdef PARALLEL_SHADOW
VARYING vec3 vShadowPlace;
VARYING vec3 vShadowNormal;
#else
VARYING vec4 vShadowPlace;   // Where the point lies in the shadow map, before the division by w.
VARYING vec4 vShadowNormal;  // The normal as the shadow map sees it, not normalized.
#endif
#endif
#ifdef LIGHT_AT_VERTICES
// The ambient light's parts for the front's normal: the even one of the unit normal, the odd one, like the cosine
// towards the key light, of vNormal as it is, so that the pixels take exactly what they would have made of it
// normalized.
VARYING vec3 vEvenAmbient, vOddAmbient;
VARYING float vKeyCosine;
#endif
#endif

#ifdef VERTEX

uniform vec4 _MainTex_ST;
uniform float _MainUV;
uniform vec4 _DetailAlbedoMap_ST;
uniform vec4 _OcclusionMap_ST;
uniform float _UVSec;
uniform float _OcclusionUV;
uniform vec4 uLightmapTiling;
#if defined(SHADOWS) && !defined(BASIC_SHADING)
uniform mat4 uShadowMatrix;
uniform mat4 uShadowModel;  // From the model's own space into the shadow map, as its casters were drawn there.
#endif
uniform vec3 uModelFromEye;  // The model's origin less the camera's position.

#ifndef VERTEX_LIT
void main() {
  gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
  vPosition = (uModel * vec4(aPosition, 1.0)).xyz;
  vFromEye = mat3(uModel) * aPosition + uModelFromEye;
  vNormal = uNormalMatrix * aNormal;
#if defined(SHADOWS) && defined(PARALLEL_SHADOW)
  vShadowPlace = (uShadowModel * vec4(aPosition, 1.0)).xyz;
  vShadowNormal = (uShadowMatrix * vec4(vNormal, 0.0)).xyz;
#elif defined(SHADOWS)
  vShadowPlace = uShadowModel * vec4(aPosition, 1.0);
  vShadowNormal = uShadowMatrix * vec4(vNormal, 0.0);
#endif
#ifdef LIGHT_AT_VERTICES
  vEvenAmbient = EvenAmbient(normalize(vNormal));
  vOddAmbient = OddAmbient(vNormal);
  vKeyCosine = dot(vNormal, uKeyDirection);
#endif
#ifdef MAIN_UV
  vUv = Tiled(mix(aUv, aUv2, _MainUV), _MainTex_ST);
#endif
#ifdef OWN_UVS
  vUvSets = vec4(aUv, aUv2);
#ifdef MORE_UV_SETS
  vMoreUvSets = vec4(aUv3, aUv4);
#endif
#endif
#ifdef DETAIL_UV
  vDetailUv = Tiled(mix(aUv, aUv2, _UVSec), _DetailAlbedoMap_ST);
#endif
#ifdef HAS_OcclusionMap
  vOcclusionUv = Tiled(mix(aUv, aUv2, _OcclusionUV), _OcclusionMap_ST);
#endif
#ifdef LIGHTMAP
  vLightmapUv = Tiled(aUv2, uLightmapTiling);
#endif
#if defined(BUMPED) && defined(TANGENTS)
  vTangent = vec4(mat3(uModel) * aTangent.xyz, aTangent.w * sign(determinant(mat3(uModel))));
#endif
#ifdef VERTEX_COLORS
  vColor = vec4(ToLinear(aColor.rgb), aColor.a);
#endif
}
#endif

#endif

// The surface is shaded in the fragment stage, or at the lowest quality perhaps in the vertex stage.
#if defined(VERTEX) == defined(VERTEX_LIT)

uniform vec4 _Color, _EmissionColor, _CrossSection, _SectionColor, _UnmarkedColor;
uniform float _Cutoff, _Metallic, _Glossiness, _GlossMapScale, _BumpScale, _DetailNormalMapScale, _OcclusionStrength;
uniform sampler2D _MainTex, _MetallicGlossMap, _MetallicRoughnessMap, _BumpMap, _OcclusionMap, _EmissionMap;
uniform sampler2D _DetailAlbedoMap, _DetailNormalMap, _DetailMask;
uniform sampler2D uLightmap, uLightmapDirection, uShadowMask;
uniform float uLightmapIntensity;
uniform float uKeyIsShadowed;

#ifdef OWN_UVS
// Any set, mapped by a scale and offset and by the two other entries of a turn.
vec2 OwnUv(vec4 tiling, vec4 turn, float set) {
#ifdef MORE_UV_SETS
  vec4 pair = set < 1.5 ? vUvSets : vMoreUvSets;
  vec2 uv = mix(pair.xy, pair.zw, set - 2.0 * step(1.5, set));
#else
  vec2 uv = mix(vUvSets.xy, vUvSets.zw, min(set, 1.0));
#endif
  return Tiled(uv, tiling) + uv.yx * turn.xy;
}
#endif
#ifdef OWN_UV_MainTex
uniform vec4 _MainTex_Transform, _MainTex_Turn;
uniform float _MainTex_UV;
#define UV_MainTex OwnUv(_MainTex_Transform, _MainTex_Turn, _MainTex_UV)
#else
#define UV_MainTex vUv
#endif
#ifdef OWN_UV_MetallicRoughnessMap
uniform vec4 _MetallicRoughnessMap_Transform, _MetallicRoughnessMap_Turn;
uniform float _MetallicRoughnessMap_UV;
#define UV_MetallicRoughnessMap OwnUv(_MetallicRoughnessMap_Transform, _MetallicRoughnessMap_Turn, _MetallicRoughnessMap_UV)
#else
#define UV_MetallicRoughnessMap vUv
#endif
#ifdef OWN_UV_BumpMap
uniform vec4 _BumpMap_Transform, _BumpMap_Turn;
uniform float _BumpMap_UV;
#define UV_BumpMap OwnUv(_BumpMap_Transform, _BumpMap_Turn, _BumpMap_UV)
#else
#define UV_BumpMap vUv
#endif
#ifdef OWN_UV_EmissionMap
uniform vec4 _EmissionMap_Transform, _EmissionMap_Turn;
uniform float _EmissionMap_UV;
#define UV_EmissionMap OwnUv(_EmissionMap_Transform, _EmissionMap_Turn, _EmissionMap_UV)
#else
#define UV_EmissionMap vUv
#endif
#ifdef OWN_UV_OcclusionMap
uniform vec4 _OcclusionMap_Transform, _OcclusionMap_Turn;
uniform float _OcclusionMap_UV;
#define UV_OcclusionMap OwnUv(_OcclusionMap_Transform, _OcclusionMap_Turn, _OcclusionMap_UV)
#else
#define UV_OcclusionMap vOcclusionUv
#endif
#ifdef OWN_UV_ClearcoatMap
uniform vec4 _ClearcoatMap_Transform, _ClearcoatMap_Turn;
uniform float _ClearcoatMap_UV;
#define UV_ClearcoatMap OwnUv(_ClearcoatMap_Transform, _ClearcoatMap_Turn, _ClearcoatMap_UV)
#else
#define UV_ClearcoatMap vUv
#endif
#ifdef OWN_UV_ClearcoatRoughnessMap
uniform vec4 _ClearcoatRoughnessMap_Transform, _ClearcoatRoughnessMap_Turn;
uniform float _ClearcoatRoughnessMap_UV;
#define UV_ClearcoatRoughnessMap OwnUv(_ClearcoatRoughnessMap_Transform, _ClearcoatRoughnessMap_Turn, _ClearcoatRoughnessMap_UV)
#else
#define UV_ClearcoatRoughnessMap vUv
#endif
#ifdef OWN_UV_ClearcoatNormalMap
uniform vec4 _ClearcoatNormalMap_Transform, _ClearcoatNormalMap_Turn;
uniform float _ClearcoatNormalMap_UV;
#define UV_ClearcoatNormalMap OwnUv(_ClearcoatNormalMap_Transform, _ClearcoatNormalMap_Turn, _ClearcoatNormalMap_UV)
#else
#define UV_ClearcoatNormalMap vUv
#endif
#ifdef OWN_UV_SheenColorMap
uniform vec4 _SheenColorMap_Transform, _SheenColorMap_Turn;
uniform float _SheenColorMap_UV;
#define UV_SheenColorMap OwnUv(_SheenColorMap_Transform, _SheenColorMap_Turn, _SheenColorMap_UV)
#else
#define UV_SheenColorMap vUv
#endif
#ifdef OWN_UV_SheenRoughnessMap
uniform vec4 _SheenRoughnessMap_Transform, _SheenRoughnessMap_Turn;
uniform float _SheenRoughnessMap_UV;
#define UV_SheenRoughnessMap OwnUv(_SheenRoughnessMap_Transform, _SheenRoughnessMap_Turn, _SheenRoughnessMap_UV)
#else
#define UV_SheenRoughnessMap vUv
#endif
#ifdef OWN_UV_TransmissionMap
uniform vec4 _TransmissionMap_Transform, _TransmissionMap_Turn;
uniform float _TransmissionMap_UV;
#define UV_TransmissionMap OwnUv(_TransmissionMap_Transform, _TransmissionMap_Turn, _TransmissionMap_UV)
#else
#define UV_TransmissionMap vUv
#endif
#ifdef OWN_UV_ThicknessMap
uniform vec4 _ThicknessMap_Transform, _ThicknessMap_Turn;
uniform float _ThicknessMap_UV;
#define UV_ThicknessMap OwnUv(_ThicknessMap_Transform, _ThicknessMap_Turn, _ThicknessMap_UV)
#else
#define UV_ThicknessMap vUv
#endif
#ifdef OWN_UV_SpecularMap
uniform vec4 _SpecularMap_Transform, _SpecularMap_Turn;
uniform float _SpecularMap_UV;
#define UV_SpecularMap OwnUv(_SpecularMap_Transform, _SpecularMap_Turn, _SpecularMap_UV)
#else
#define UV_SpecularMap vUv
#endif
#ifdef OWN_UV_SpecularColorMap
uniform vec4 _SpecularColorMap_Transform, _SpecularColorMap_Turn;
uniform float _SpecularColorMap_UV;
#define UV_SpecularColorMap OwnUv(_SpecularColorMap_Transform, _SpecularColorMap_Turn, _SpecularColorMap_UV)
#else
#define UV_SpecularColorMap vUv
#endif
#ifdef OWN_UV_AnisotropyMap
uniform vec4 _AnisotropyMap_Transform, _AnisotropyMap_Turn;
uniform float _AnisotropyMap_UV;
#define UV_AnisotropyMap OwnUv(_AnisotropyMap_Transform, _AnisotropyMap_Turn, _AnisotropyMap_UV)
#else
#define UV_AnisotropyMap vUv
#endif
#ifdef _IRIDESCENCE
#ifdef OWN_UV_IridescenceMap
uniform vec4 _IridescenceMap_Transform, _IridescenceMap_Turn;
uniform float _IridescenceMap_UV;
#define UV_IridescenceMap OwnUv(_IridescenceMap_Transform, _IridescenceMap_Turn, _IridescenceMap_UV)
#else
#define UV_IridescenceMap vUv
#endif
#ifdef OWN_UV_IridescenceThicknessMap
uniform vec4 _IridescenceThicknessMap_Transform, _IridescenceThicknessMap_Turn;
uniform float _IridescenceThicknessMap_UV;
#define UV_IridescenceThicknessMap \
  OwnUv(_IridescenceThicknessMap_Transform, _IridescenceThicknessMap_Turn, _IridescenceThicknessMap_UV)
#else
#define UV_IridescenceThicknessMap vUv
#endif
#endif
#ifdef _CLEARCOAT
uniform float _Clearcoat, _ClearcoatRoughness, _ClearcoatNormalScale;
uniform sampler2D _ClearcoatMap, _ClearcoatRoughnessMap, _ClearcoatNormalMap;
#endif
#ifdef _SHEEN
uniform vec4 _SheenColor;
uniform float _SheenRoughness;
uniform sampler2D _SheenColorMap, _SheenRoughnessMap;
#endif
#ifdef _TRANSMISSION
uniform float _Transmission;
uniform sampler2D _TransmissionMap;
uniform sampler2D uSceneBehind;  // What the target held before the transparent surfaces, pixel for pixel.
#ifdef _VOLUME
uniform vec4 _AttenuationColor;
uniform float _Thickness, _AttenuationDistance;
uniform sampler2D _ThicknessMap;
#endif
#endif
#ifdef _SPECULAR
uniform vec4 _SpecularColor;
uniform float _Ior, _Specular;
uniform sampler2D _SpecularMap, _SpecularColorMap;
#endif
#ifdef _ANISOTROPY
uniform float _AnisotropyStrength, _AnisotropyRotation;
uniform sampler2D _AnisotropyMap;
#endif
#ifdef _IRIDESCENCE
uniform float _Iridescence, _IridescenceIor, _IridescenceThicknessMinimum, _IridescenceThicknessMaximum;
uniform sampler2D _IridescenceMap, _IridescenceThicknessMap;
#endif

float DetailWeight() {
#ifdef HAS_DetailMask
  return texture(_DetailMask, vUv).a;
#else
  return 1.0;
#endif
}

vec4 BaseColor() {
#ifdef COLOR_MARKING
  // A marking colour that covers the surface's own as far as its alpha says.
  vec4 base = vec4(mix(_UnmarkedColor.rgb, _Color.rgb, _Color.a), _UnmarkedColor.a);
#else
  vec4 base = _Color;
#endif
#ifdef HAS_MainTex
  vec4 texel = texture(_MainTex, UV_MainTex);
  base *= vec4(ToLinear(texel.rgb), texel.a);
#endif
#ifdef VERTEX_COLORS
  base *= SURFACE_COLOR;
#endif
#ifdef HAS_DetailAlbedoMap
  // Middle grey changes nothing.
  base.rgb *= mix(vec3(1.0), ToLinear(texture(_DetailAlbedoMap, vDetailUv).rgb) * 4.63, DetailWeight());
#endif
  return base;
}

#ifdef BUMPED
vec3 frameTangent, frameBitangent;  // Of the surface, without its bumps.

vec3 Bumped(vec3 normal) {
  vec3 bump = vec3(0.0, 0.0, 1.0);
#ifdef HAS_BumpMap
  vec2 uv = UV_BumpMap;
  bump = (texture(_BumpMap, uv).xyz * 2.0 - 1.0) * vec3(_BumpScale, _BumpScale, 1.0);
#elif defined(DETAIL_UV)
  vec2 uv = vDetailUv;
#else
  vec2 uv = vUv;
#endif
#ifdef HAS_DetailNormalMap
  bump.xy += (texture(_DetailNormalMap, vDetailUv).xy * 2.0 - 1.0) * (_DetailNormalMapScale * DetailWeight());
#endif
  // The back of a two-sided surface is the front seen from behind: its whole frame turns round with its normal, so
  // that what stands out of the front sinks into the back.
  float face = gl_FrontFacing ? 1.0 : -1.0;
#if defined(TANGENTS) && !defined(TANGENTS_IN_PART)
  vec3 tangent = normalize(vTangent.xyz);
  vec3 bitangent = cross(normal, tangent) * vTangent.w;
  tangent *= face;
#else
  // Without tangents of its own the frame follows the coordinates across the surface. A mesh whose other parts have
  // tangents gives those of this part none: a w of 0.
  vec3 dx = dFdx(vFromEye), dy = dFdy(vFromEye);
  vec2 du = dFdx(uv), dv = dFdy(uv);
  float side = sign(du.x * dv.y - du.y * dv.x);
  vec3 tangent = (dx * dv.y - dy * du.y) * side;
  vec3 bitangent = (dy * du.x - dx * dv.x) * side;
  tangent *= face * inversesqrt(max(dot(tangent, tangent), 1e-30));
  bitangent *= face * inversesqrt(max(dot(bitangent, bitangent), 1e-30));
#ifdef TANGENTS
  if (abs(vTangent.w) > 0.5) {
    tangent = normalize(vTangent.xyz) * face;
    bitangent = cross(normal, tangent) * (vTangent.w * face);
  }
#endif
#endif
  frameTangent = tangent;
  frameBitangent = bitangent;
  return normalize(tangent * bump.x + bitangent * bump.y + normal * bump.z);
}
#endif

vec2 MetallicAndRoughness() {
#if defined(HAS_MetallicGlossMap)
  vec4 texel = texture(_MetallicGlossMap, vUv);
  return vec2(texel.r, 1.0 - texel.a * _GlossMapScale);
#elif defined(HAS_MetallicRoughnessMap)
  return texture(_MetallicRoughnessMap, UV_MetallicRoughnessMap).bg * vec2(_Metallic, 1.0 - _Glossiness);
#else
  return vec2(_Metallic, 1.0 - _Glossiness);
#endif
}

vec3 IndirectLight(Surface s) {
  Surface mirror = s;
#ifdef _ANISOTROPY
  mirror.normal = s.bentNormal;
#endif
#ifdef LIGHTMAP
  vec3 light = ToLinear(texture(uLightmap, vLightmapUv).rgb) * (2.0 * uLightmapIntensity);
#ifdef LIGHTMAP_DIRECTION
  vec4 dominant = texture(uLightmapDirection, vLightmapUv);
  light *= (dot(s.normal, dominant.xyz - 0.5) + 0.5) / max(dominant.w, 1e-4);
#endif
  // Where the bake is darker than the open sky, so are the reflections.
  float openness = min(dot(light, vec3(1.0)) / max(dot(SurfaceAmbient(s), vec3(1.0)), 1e-3), 1.0);
  light = light * s.diffuse + Reflection(mirror) * openness;
#else
  vec3 light = SurfaceAmbient(s) * s.diffuse + Reflection(mirror);
#endif
#ifdef _SHEEN
  light += SurfaceAmbient(s) * s.sheen * (0.25 + 0.25 * s.sheenRoughness);
#endif
#ifdef _CLEARCOAT
  Surface coat = s;
  coat.normal = s.coatNormal;
  coat.specular = vec3(0.04);
  coat.roughness = s.coatRoughness;
  float coatAway = 1.0 - clamp(dot(s.coatNormal, s.toEye), 0.0, 1.0);
  float coatFresnel = 0.04 + 0.96 * coatAway * coatAway * coatAway * coatAway * coatAway;
  light = light * (1.0 - s.coat * coatFresnel) + s.coat * Reflection(coat);
#endif
#ifdef HAS_OcclusionMap
  light *= mix(1.0, texture(_OcclusionMap, UV_OcclusionMap).r, _OcclusionStrength);
#endif
  return light;
}

#ifdef _SPECULAR
// What a dielectric reflects head-on, from its index of refraction and its own specular colour and strength.
vec3 DielectricReflectance() {
  float strength = _Specular;
  vec3 tint = _SpecularColor.rgb;
#ifdef HAS_SpecularMap
  strength *= texture(_SpecularMap, UV_SpecularMap).a;
#endif
#ifdef HAS_SpecularColorMap
  tint *= ToLinear(texture(_SpecularColorMap, UV_SpecularColorMap).rgb);
#endif
  float f = (_Ior - 1.0) / (_Ior + 1.0);
  return min(vec3(f * f) * tint, vec3(1.0)) * strength;
}
#endif

#ifdef _IRIDESCENCE
// The colour that the eye sees in light reflected twice, once off the film and once off what lies under it, whose
// paths differ by `path` nanometres and whose phases by `shift`: the interference integrated over the spectrum
// against Gaussians fitted to the eye's three sensitivities, turned from XYZ into linear sRGB.
vec3 Interference(float path, vec3 shift) {
  vec3 xyz = vec3(0.84659, 1.00022, 1.00112) * cos(vec3(0.0105620, 0.0112802, 0.0138758) * path + shift) *
             exp(-vec3(1.70855e-7, 3.67331e-7, 2.61035e-7) * (path * path));
  xyz.x += 0.153868 * cos(0.0140737 * path + shift.x) * exp(-1.78766e-7 * (path * path));
  return mat3(3.2404542, -0.9692660, 0.0556434, -1.5371385, 1.8760108, -0.2040259, -0.4985314, 0.0415560, 1.0572252) *
         xyz;
}

float Schlick(float headOn, float cosine) {
  float away = 1.0 - cosine;
  float away2 = away * away;
  return headOn + (1.0 - headOn) * away2 * away2 * away;
}

vec3 Schlick(vec3 headOn, float cosine) {
  float away = 1.0 - cosine;
  float away2 = away * away;
  return headOn + (1.0 - headOn) * (away2 * away2 * away);
}

// How much a film of the given index of refraction and thickness (in nanometres), lying in air on a surface that
// reflects `under` head-on, reflects at an angle of the given cosine from the eye: the two reflections, off the film
// and off the surface beneath it, and those that bounce inside the film, add up or cancel out by wavelength.
vec3 FilmReflectance(float cosine, vec3 under, float filmIor, float thickness) {
  float outer = (filmIor - 1.0) / (filmIor + 1.0);
  float top = Schlick(outer * outer, cosine);
  float through = 1.0 - top;
  // The surface beneath, as a dielectric of the index of refraction that reflects as much head-on.
  vec3 root = sqrt(clamp(under, 0.0, 0.9999));
  vec3 underIor = (1.0 + root) / (1.0 - root);
  vec3 inner = (underIor - filmIor) / (underIor + filmIor);
  // Inside the film the light travels closer to the normal; a film of index 1 or more bends it no further than that.
  float sine2 = (1.0 - cosine * cosine) / (filmIor * filmIor);
  float inside = sqrt(max(1.0 - sine2, 0.0));
  vec3 bottom = Schlick(inner * inner, inside);
  float path = 2.0 * filmIor * thickness * inside;
  // A reflection off a denser medium turns the phase by half a wave; so does the way back out of the film.
  vec3 shift = vec3(3.14159265) + 3.14159265 * step(underIor, vec3(filmIor));
  vec3 both = clamp(top * bottom, 1e-5, 0.9999);
  vec3 bounced = through * through * bottom / (1.0 - both);
  vec3 reflected = top + bounced;
  vec3 term = bounced - through;
  for (int m = 1; m <= 2; ++m) {
    term *= sqrt(both);
    reflected += term * 2.0 * Interference(float(m) * path, float(m) * shift);
  }
  return max(reflected, 0.0);
}
#endif

#ifdef SURFACE_EXTENSIONS
void AddLayers(inout Surface s, vec3 facing) {
#ifdef _CLEARCOAT
  s.coat = _Clearcoat;
  s.coatRoughness = _ClearcoatRoughness;
#ifdef HAS_ClearcoatMap
  s.coat *= texture(_ClearcoatMap, UV_ClearcoatMap).r;
#endif
#ifdef HAS_ClearcoatRoughnessMap
  s.coatRoughness *= texture(_ClearcoatRoughnessMap, UV_ClearcoatRoughnessMap).g;
#endif
  s.coatRoughness = clamp(s.coatRoughness, 0.06, 1.0);
#ifdef HAS_ClearcoatNormalMap
  vec3 coatBump = (texture(_ClearcoatNormalMap, UV_ClearcoatNormalMap).xyz * 2.0 - 1.0) *
                  vec3(_ClearcoatNormalScale, _ClearcoatNormalScale, 1.0);
  s.coatNormal = normalize(frameTangent * coatBump.x + frameBitangent * coatBump.y + facing * coatBump.z);
#else
  s.coatNormal = facing;
#endif
#endif
#ifdef _SHEEN
  s.sheen = _SheenColor.rgb;
  s.sheenRoughness = _SheenRoughness;
#ifdef HAS_SheenColorMap
  s.sheen *= ToLinear(texture(_SheenColorMap, UV_SheenColorMap).rgb);
#endif
#ifdef HAS_SheenRoughnessMap
  s.sheenRoughness *= texture(_SheenRoughnessMap, UV_SheenRoughnessMap).a;
#endif
  // The fibres take their light from what would have reached the layer below.
  s.diffuse *= 1.0 - 0.157 * max(max(s.sheen.r, s.sheen.g), s.sheen.b);
#endif
#ifdef _ANISOTROPY
  vec3 direction = vec3(1.0, 0.0, 1.0);
#ifdef HAS_AnisotropyMap
  direction = texture(_AnisotropyMap, UV_AnisotropyMap).rgb * vec3(2.0, 2.0, 1.0) - vec3(1.0, 1.0, 0.0);
#endif
  float c = cos(_AnisotropyRotation), sn = sin(_AnisotropyRotation);
  vec2 turned = vec2(c * direction.x - sn * direction.y, sn * direction.x + c * direction.y);
  vec3 along = frameTangent * turned.x + frameBitangent * turned.y;
  along -= s.normal * dot(along, s.normal);
  along *= inversesqrt(max(dot(along, along), 1e-12));
  s.anisotropy = clamp(_AnisotropyStrength * direction.z, 0.0, 1.0);
  s.anisotropicTangent = along;
  s.anisotropicBitangent = cross(s.normal, along);
  // Reflections stretch along the tangent as highlights do: the normal bends towards the eye's side of the plane
  // that holds the tangent, across which the roughness stays as it was.
  vec3 across = cross(cross(s.anisotropicBitangent, s.toEye), s.anisotropicBitangent);
  float bend = 1.0 - s.anisotropy * (1.0 - s.roughness);
  bend *= bend;
  s.bentNormal = normalize(mix(across, s.normal, bend * bend));
#endif
#ifdef _IRIDESCENCE
  // A thin film over the surface, whose reflection replaces the surface's own as far as the film covers it. It is
  // worked out once, for the eye's angle, for what the surface reflects head-on; the lights and the surroundings then
  // take it as a head-on reflectance that rises to white at grazing angles, as the film's does.
  float film = clamp(_Iridescence, 0.0, 1.0);
#ifdef HAS_IridescenceMap
  film *= texture(_IridescenceMap, UV_IridescenceMap).r;
#endif
  float thickness = _IridescenceThicknessMaximum;
#ifdef HAS_IridescenceThicknessMap
  thickness = mix(_IridescenceThicknessMinimum, _IridescenceThicknessMaximum,
                  texture(_IridescenceThicknessMap, UV_IridescenceThicknessMap).g);
#endif
  float nv = clamp(dot(s.normal, s.toEye), 0.0, 1.0);
  vec3 filmed = FilmReflectance(nv, s.specular, max(_IridescenceIor, 1.0), max(thickness, 0.0));
  float rise = Schlick(0.0, nv);
  vec3 headOn = clamp((filmed - rise) / max(1.0 - rise, 1e-3), 0.0, 1.0);
  // What the film reflects more than the surface did is taken from the light that the paint beneath scatters.
  float before = max(max(s.specular.r, s.specular.g), s.specular.b);
  float after = max(max(headOn.r, headOn.g), headOn.b);
  s.diffuse *= mix(1.0, min((1.0 - after) / max(1.0 - before, 1e-4), 1.0), film);
  s.specular = mix(s.specular, headOn, film);
#endif
}
#endif

#ifdef _TRANSMISSION
// How much of the light that reaches the surface enters it rather than being scattered back.
float EnteringShare(float metallic) {
  float transmission = _Transmission;
#ifdef HAS_TransmissionMap
  transmission *= texture(_TransmissionMap, UV_TransmissionMap).r;
#endif
  return transmission * (1.0 - metallic);
}

// How much of what lies behind shows through, colour by colour: the light that enters the surface is tinted by its base
// colour and, through its thickness, by the colour of its volume.
vec3 SeenThrough(vec3 base, float entering, vec3 toEye) {
  vec3 tint = base;
#ifdef _VOLUME
  float thickness = _Thickness;
#ifdef HAS_ThicknessMap
  thickness *= texture(_ThicknessMap, UV_ThicknessMap).g;
#endif
  // The thickness is measured in the mesh's own units, the attenuation distance in the world's: along the eye's line a
  // unit of the mesh is as long as the object's matrix makes it, the inverse of the length that the inverse matrix
  // gives that line. Worked out from the cofactors, a flattened object has no thickness rather than an undefined one.
  vec3 x = uModel[0].xyz, y = uModel[1].xyz, z = uModel[2].xyz;
  vec3 inMesh = vec3(dot(cross(y, z), toEye), dot(cross(z, x), toEye), dot(cross(x, y), toEye));
  thickness *= abs(dot(x, cross(y, z))) / max(length(inMesh), 1e-12);
  if (_AttenuationDistance > 0.0) tint *= pow(max(_AttenuationColor.rgb, 1e-4), vec3(thickness / _AttenuationDistance));
#endif
  return entering * tint;
}
#endif

// What the surface scatters and reflects, from its base colour and its metallic and roughness values.
void SetFinish(inout Surface s, vec4 base, vec2 finish) {
#ifdef _SPECULAR
  vec3 dielectric = DielectricReflectance();
  s.diffuse = base.rgb * (1.0 - finish.x) * (1.0 - max(max(dielectric.r, dielectric.g), dielectric.b));
  s.specular = mix(dielectric, base.rgb, finish.x);
#elif defined(PURE_METAL) && !defined(SURFACE_EXTENSIONS)
  s.diffuse = vec3(0.0);
  s.specular = base.rgb;
#elif defined(DIELECTRIC) && !defined(SURFACE_EXTENSIONS)
  s.diffuse = base.rgb * 0.96;
  s.specular = vec3(0.04);
#else
  s.diffuse = base.rgb * (0.96 - 0.96 * finish.x);
  s.specular = mix(vec3(0.04), base.rgb, finish.x);
#endif
#if defined(ROUGHEST) && !defined(SURFACE_EXTENSIONS)
  s.roughness = 1.0;  // Folds the highlight and the reflection to their simplest.
#else
  s.roughness = clamp(finish.y, 0.06, 1.0);
#endif
}

// The alpha that the surface is drawn with.
float Opacity(inout Surface s, vec4 base, float metallic) {
#if defined(_ALPHAPREMULTIPLY_ON)
  s.diffuse *= base.a * base.a;  // Twice, because blending happens after the display curve.
  return mix(base.a, 1.0, metallic);
#elif defined(_ALPHABLEND_ON)
  return base.a;
#else
  return 1.0;
#endif
}

#endif

#if defined(VERTEX) && defined(VERTEX_LIT)

vec4 Lit(Surface s, float alpha) {
  s.bounces = MultipleBounces(s.specular, s.roughness, clamp(dot(s.normal, s.toEye), 0.0, 1.0));
  vec3 color = IndirectLight(s) + DirectLight(s, uKeyDirection) * uKeyColor + _EmissionColor.rgb;
  return vec4(ToDisplay(ToneMapped(color)), alpha);
}

void main() {
  gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
  Surface s;
  s.position = (uModel * vec4(aPosition, 1.0)).xyz;
  s.toEye = normalize(uEye.xyz - s.position * uEye.w);
  s.normal = normalize(uNormalMatrix * aNormal);
#ifdef FRONT_CULLED
  s.normal = -s.normal;  // Only the back is seen.
#endif
  vec4 base = BaseColor();
  vec2 finish = MetallicAndRoughness();
  SetFinish(s, base, finish);
  float alpha = Opacity(s, base, finish.x);
  vLit = Lit(s, alpha);
#ifdef TWO_SIDED
  s.normal = -s.normal;
  vLitBack = Lit(s, alpha);
#endif
}

#elif defined(VERTEX_LIT)

void main() {
#ifdef TWO_SIDED
  fragColor = gl_FrontFacing ? vLit : vLitBack;
#else
  fragColor = vLit;
#endif
}

#elif !defined(VERTEX)

void main() {
  vec4 base = BaseColor();
  vec2 finish = MetallicAndRoughness();
  vec3 facing = normalize(gl_FrontFacing ? vNormal : -vNormal);

  Surface s;
  s.position = vPosition;
  // Chosen rather than mixed: a mix is worked out as the camera's place plus a share of the difference, which far from
  // the origin rounds the direction to the eye in steps of centimetres.
  s.toEye = normalize(uEye.w != 0.0 ? -vFromEye : uEye.xyz);
#ifdef BUMPED
  s.normal = Bumped(facing);
#else
  s.normal = facing;
#endif
#ifdef _ALPHATEST_ON
  if (base.a < _Cutoff) discard;
#endif
#ifdef CROSS_SECTION
  if (dot(vPosition, _CrossSection.xyz) > _CrossSection.w) discard;
  // The inside of a solid shows only through the cut, so it is painted as the face that the cut leaves.
  if (!gl_FrontFacing && dot(_CrossSection.xyz, s.toEye) > 0.0) {
    vec3 light = AmbientLight(_CrossSection.xyz) + uKeyColor * max(dot(_CrossSection.xyz, uKeyDirection), 0.0);
    fragColor = vec4(ToDisplay(ToneMapped(mix(base.rgb, _SectionColor.rgb, _SectionColor.a) * light)), 1.0);
    return;
  }
#endif
  SetFinish(s, base, finish);
#ifdef SURFACE_EXTENSIONS
  AddLayers(s, facing);
#endif
#ifdef LIGHT_AT_VERTICES
  float facingLength = (gl_FrontFacing ? 1.0 : -1.0) * inversesqrt(dot(vNormal, vNormal));
  s.ambient = max(vEvenAmbient + vOddAmbient * facingLength, 0.0);
#endif
  s.bounces = MultipleBounces(s.specular, s.roughness, clamp(dot(s.normal, s.toEye), 0.0, 1.0));
  float alpha = Opacity(s, base, finish.x);
#ifdef _TRANSMISSION
  float entering = EnteringShare(finish.x);
  vec3 through = SeenThrough(base.rgb, entering, s.toEye);
  // What enters is not scattered back, whether it comes out behind or its colour takes it in on the way.
  s.diffuse *= 1.0 - entering;
#endif

  float shadow = 1.0, keyShadow = 1.0;
#ifdef SHADOWS
  // The place moved off the surface along the normal that faces the eye, as ShadowMapPlace does.
  float offset = (gl_FrontFacing ? uShadow.z : -uShadow.z) * inversesqrt(dot(vNormal, vNormal));
#ifdef PARALLEL_SHADOW
  shadow = ShadowAt(vec4(vShadowPlace + vShadowNormal * offset, 1.0), vPosition);
#else
  shadow = ShadowAt(vShadowPlace + vShadowNormal * (offset * vShadowPlace.w), vPosition);
#endif
  keyShadow = mix(1.0, shadow, uKeyIsShadowed);
#endif
#ifdef SHADOW_MASK
  keyShadow = min(keyShadow, texture(uShadowMask, vLightmapUv).r);
#endif
#ifdef LIGHT_AT_VERTICES
  vec3 keyLight = (s.diffuse + s.specular * s.bounces * RoughestHighlight(uKeyDirection, s.toEye)) *
                  max(vKeyCosine * facingLength, 0.0);
#else
  vec3 keyLight = DirectLight(s, uKeyDirection);
#endif
  vec3 color = IndirectLight(s) + keyLight * uKeyColor * keyShadow;
#ifdef EXTRA_LIGHTS
  color += ExtraLights(s, shadow);
#endif
#ifdef HAS_EmissionMap
  color += _EmissionColor.rgb * ToLinear(texture(_EmissionMap, UV_EmissionMap).rgb);
#else
  color += _EmissionColor.rgb;
#endif

  color = ToDisplay(ToneMapped(color));
#ifdef _TRANSMISSION
  vec3 behind = ToLinear(texelFetch(uSceneBehind, ivec2(gl_FragCoord.xy), 0).rgb);
  color = ToDisplay(ToLinear(color) + behind * through * alpha);
#endif
#ifdef FOG
  color = Fogged(color, vPosition);
#endif
  fragColor = vec4(color, alpha);
}

#endif
