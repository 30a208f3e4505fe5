#if defined(HAS_MainTex) || defined(HAS_BumpMap) || defined(HAS_MetallicGlossMap) || defined(HAS_EmissionMap) || \
    defined(HAS_MetallicRoughnessMap) || defined(HAS_DetailMask)
#define MAIN_UV
VARYING vec2 vUv;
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
#if defined(HAS_BumpMap) || defined(HAS_DetailNormalMap)
#define BUMPED
#ifdef TANGENTS
VARYING vec4 vTangent;
#endif
#endif
#ifdef VERTEX_COLORS
VARYING vec4 vColor;
#endif
VARYING vec3 vPosition;
VARYING vec3 vNormal;

#ifdef VERTEX

uniform vec4 _MainTex_ST;
uniform float _MainUV;
uniform vec4 _DetailAlbedoMap_ST;
uniform vec4 _OcclusionMap_ST;
uniform float _UVSec;
uniform float _OcclusionUV;
uniform vec4 uLightmapTiling;

void main() {
  gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
  vPosition = (uModel * vec4(aPosition, 1.0)).xyz;
  vNormal = uNormalMatrix * aNormal;
#ifdef MAIN_UV
  vUv = Tiled(mix(aUv, aUv2, _MainUV), _MainTex_ST);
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

#else

uniform vec4 _Color, _EmissionColor, _CrossSection, _SectionColor, _UnmarkedColor;
uniform float _Cutoff, _Metallic, _Glossiness, _GlossMapScale, _BumpScale, _DetailNormalMapScale, _OcclusionStrength;
uniform sampler2D _MainTex, _MetallicGlossMap, _MetallicRoughnessMap, _BumpMap, _OcclusionMap, _EmissionMap;
uniform sampler2D _DetailAlbedoMap, _DetailNormalMap, _DetailMask;
uniform sampler2D uLightmap, uLightmapDirection, uShadowMask;
uniform float uKeyIsShadowed;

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
  vec4 texel = texture(_MainTex, vUv);
  base *= vec4(ToLinear(texel.rgb), texel.a);
#endif
#ifdef VERTEX_COLORS
  base *= vColor;
#endif
#ifdef HAS_DetailAlbedoMap
  // Middle grey changes nothing.
  base.rgb *= mix(vec3(1.0), ToLinear(texture(_DetailAlbedoMap, vDetailUv).rgb) * 4.63, DetailWeight());
#endif
  return base;
}

#ifdef BUMPED
vec3 Bumped(vec3 normal) {
  vec3 bump = vec3(0.0, 0.0, 1.0);
#ifdef HAS_BumpMap
  vec2 uv = vUv;
  bump = (texture(_BumpMap, vUv).xyz * 2.0 - 1.0) * vec3(_BumpScale, _BumpScale, 1.0);
#else
  vec2 uv = vDetailUv;
#endif
#ifdef HAS_DetailNormalMap
  bump.xy += (texture(_DetailNormalMap, vDetailUv).xy * 2.0 - 1.0) * (_DetailNormalMapScale * DetailWeight());
#endif
#ifdef TANGENTS
  vec3 tangent = normalize(vTangent.xyz);
  vec3 bitangent = cross(normal, tangent) * vTangent.w;
#else
  vec3 dx = dFdx(vPosition), dy = dFdy(vPosition);
  vec2 du = dFdx(uv), dv = dFdy(uv);
  float side = sign(du.x * dv.y - du.y * dv.x);
  vec3 tangent = (dx * dv.y - dy * du.y) * side;
  vec3 bitangent = (dy * du.x - dx * dv.x) * side;
  tangent *= inversesqrt(max(dot(tangent, tangent), 1e-30));
  bitangent *= inversesqrt(max(dot(bitangent, bitangent), 1e-30));
#endif
  return normalize(tangent * bump.x + bitangent * bump.y + normal * bump.z);
}
#endif

vec2 MetallicAndRoughness() {
#if defined(HAS_MetallicGlossMap)
  vec4 texel = texture(_MetallicGlossMap, vUv);
  return vec2(texel.r, 1.0 - texel.a * _GlossMapScale);
#elif defined(HAS_MetallicRoughnessMap)
  return texture(_MetallicRoughnessMap, vUv).bg * vec2(_Metallic, 1.0 - _Glossiness);
#else
  return vec2(_Metallic, 1.0 - _Glossiness);
#endif
}

vec3 IndirectLight(Surface s) {
#ifdef LIGHTMAP
  vec3 light = ToLinear(texture(uLightmap, vLightmapUv).rgb) * 2.0;
#ifdef LIGHTMAP_DIRECTION
  vec4 dominant = texture(uLightmapDirection, vLightmapUv);
  light *= (dot(s.normal, dominant.xyz - 0.5) + 0.5) / max(dominant.w, 1e-4);
#endif
  // Where the bake is darker than the open sky, so are the reflections.
  float openness = min(dot(light, vec3(1.0)) / max(dot(AmbientLight(s.normal), vec3(1.0)), 1e-3), 1.0);
  light = light * s.diffuse + Reflection(s) * openness;
#else
  vec3 light = AmbientLight(s.normal) * s.diffuse + Reflection(s);
#endif
#ifdef HAS_OcclusionMap
  light *= mix(1.0, texture(_OcclusionMap, vOcclusionUv).r, _OcclusionStrength);
#endif
  return light;
}

void main() {
  vec4 base = BaseColor();
  vec2 finish = MetallicAndRoughness();
  vec3 facing = normalize(gl_FrontFacing ? vNormal : -vNormal);

  Surface s;
  s.position = vPosition;
  s.toEye = normalize(uEye.xyz - vPosition * uEye.w);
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
  s.diffuse = base.rgb * (0.96 - 0.96 * finish.x);
  s.specular = mix(vec3(0.04), base.rgb, finish.x);
  s.roughness = clamp(finish.y, 0.06, 1.0);

#if defined(_ALPHAPREMULTIPLY_ON)
  float alpha = mix(base.a, 1.0, finish.x);
  s.diffuse *= base.a * base.a;  // Twice, because blending happens after the display curve.
#elif defined(_ALPHABLEND_ON)
  float alpha = base.a;
#else
  float alpha = 1.0;
#endif

  float shadow = 1.0, keyShadow = 1.0;
#ifdef SHADOWS
  shadow = Shadow(vPosition, facing);
  keyShadow = mix(1.0, shadow, uKeyIsShadowed);
#endif
#ifdef SHADOW_MASK
  keyShadow = min(keyShadow, texture(uShadowMask, vLightmapUv).r);
#endif
  vec3 color = IndirectLight(s) + DirectLight(s, uKeyDirection) * uKeyColor * keyShadow;
#ifdef EXTRA_LIGHTS
  color += ExtraLights(s, shadow);
#endif
#ifdef HAS_EmissionMap
  color += _EmissionColor.rgb * ToLinear(texture(_EmissionMap, vUv).rgb);
#else
  color += _EmissionColor.rgb;
#endif

  color = ToDisplay(ToneMapped(color));
#ifdef FOG
  color = Fogged(color, vPosition);
#endif
  fragColor = vec4(color, alpha);
}

#endif
