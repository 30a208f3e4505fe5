// Draws a shadow caster, leaving out what its own material cuts away.
#if defined(_ALPHATEST_ON) && defined(HAS_MainTex)
#define CUT_OUT
VARYING vec2 vUv;
#endif
#ifdef CROSS_SECTION
VARYING float vBeyondCut;
#endif

#ifdef VERTEX
uniform vec4 _MainTex_ST, _CrossSection;
uniform float _MainUV;

void main() {
  gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
#ifdef CUT_OUT
  vUv = Tiled(mix(aUv, aUv2, _MainUV), _MainTex_ST);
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
  if (texture(_MainTex, vUv).a * _Color.a < _Cutoff) discard;
#endif
#ifdef CROSS_SECTION
  if (vBeyondCut > 0.0) discard;
#endif
}
#endif
