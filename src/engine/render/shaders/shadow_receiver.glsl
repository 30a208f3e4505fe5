// A surface that shows nothing but the shadow that falls on it, in _Color, as dark as _Color's alpha where the
// shadow is full. The shadow is blurred over _Softness of the surface's size, as a soft light under a product throws
// it, and it fades out over _EdgeFade of each side, so that a quad laid under a model never shows where it ends.
VARYING vec3 vPosition;
VARYING vec3 vNormal;
VARYING vec2 vUv;
#ifdef SHADOWS
VARYING vec4 vShadowPlace;  // Where the point lies in the shadow map, before the division by w.
#endif

#ifdef VERTEX
#ifdef SHADOWS
uniform mat4 uShadowModel;
#endif

void main() {
  gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
  vPosition = (uModel * vec4(aPosition, 1.0)).xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
#ifdef SHADOWS
  vShadowPlace = uShadowModel * vec4(aPosition, 1.0);
#endif
}
#else
uniform vec4 _Color;
uniform float _EdgeFade, _Softness;

#ifdef SHADOWS
// Twelve taps on two rings as wide as the softness across the surface's own two sides, turned by a different angle at
// each pixel, so that the taps' copies of the shadow blend into a fine grain rather than showing as steps.
float BlurredShadow() {
  vec4 place = ShadowMapPlace(vShadowPlace, normalize(vNormal));
  float turn = 6.2831853 * fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
  vec2 c = vec2(cos(turn), sin(turn)) * _Softness;
  vec4 across = uShadowMatrix * vec4(uModel[0].xyz * c.x + uModel[1].xyz * c.y, 0.0);
  vec4 along = uShadowMatrix * vec4(uModel[1].xyz * c.x - uModel[0].xyz * c.y, 0.0);
  const vec2 kTaps[12] = vec2[12](vec2(0.3, 0.0), vec2(-0.15, 0.26), vec2(-0.15, -0.26), vec2(0.64, 0.17),
                                  vec2(-0.17, 0.64), vec2(-0.47, -0.47), vec2(0.94, -0.34), vec2(0.34, 0.94),
                                  vec2(-0.94, 0.34), vec2(-0.34, -0.94), vec2(0.5, -0.75), vec2(-0.75, -0.05));
  float lit = 0.0;
  for (int i = 0; i < 12; ++i) {
    vec4 tap = place + across * kTaps[i].x + along * kTaps[i].y;
    vec3 p = tap.xyz / tap.w;
    lit += texture(uShadowMap, vec3(p.xy, min(p.z, 0.99999)));
  }
  return Shadowed(lit / 12.0, place.xyz / place.w, vPosition);
}
#endif

void main() {
  float shade = 0.0;
#ifdef SHADOWS
  shade = 1.0 - BlurredShadow();
#endif
  vec2 fromEdge = min(vUv, 1.0 - vUv) / max(_EdgeFade, 1e-4);
  float inside = clamp(min(fromEdge.x, fromEdge.y), 0.0, 1.0);
  fragColor = vec4(_Color.rgb, _Color.a * shade * inside * inside * (3.0 - 2.0 * inside));
}
#endif
