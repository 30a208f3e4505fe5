// Draws a shadow caster, leaving out what its own material cuts away: where its picture, read as the surface reads
// it, and its vertex colours leave less alpha than the cut-off.
#if defined(_ALPHATEST_ON) && (defined(HAS_MainTex) || defined(VERTEX_COLORS))
#define CUT_OUT
#ifdef HAS_MainTex
VARYING vec2 vUv;
#endif
#ifdef VERTEX_COLORS
VARYING float vAlpha;
#endif
#endif
#ifdef CROSS_SECTION
VARYING float vBeyondCut;
#endif

#ifdef VERTEX
uniform vec4 _MainTex_ST, _CrossSection;
uniform float _MainUV;
#ifdef OWN_UV_MainTex
uniform vec4 _MainTex_Transform, _MainTex_Turn;
uniform float _MainTex_UV;
#endif

void main() {
  gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
#if defined(CUT_OUT) && defined(HAS_MainTex)
#ifdef OWN_UV_MainTex
  vUv = VertexOwnUv(_MainTex_UV, _MainTex_Transform, _MainTex_Turn);
#else
  vUv = Tiled(mix(aUv, aUv2, _MainUV), _MainTex_ST);
#endif
#endif
#if defined(CUT_OUT) && defined(VERTEX_COLORS)
  vAlpha = aColor.a;
#endif
#ifdef CROSS_SECTION
  vBeyondCut = dot((uModel * vec4(aPosition, 1.0)).xyz, _CrossSection.xyz) - _CrossSection.w;
#endif
}
#else
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Cutoff;

void main() {
#ifdef CUT_OUT
  float alpha = _Color.a;
#ifdef HAS_MainTex
  alpha *= texture(_MainTex, vUv).a;
#endif
#ifdef VERTEX_COLORS
  alpha *= vAlpha;
#endif
  if (alpha < _Cutoff) discard;
#endif
#ifdef CROSS_SECTION
  if (vBeyondCut > 0.0) discard;
#endif
}
#endif
