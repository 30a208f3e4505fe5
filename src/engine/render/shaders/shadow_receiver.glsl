// A surface that shows nothing but the shadow that falls on it, in _Color, as dark as _Color's alpha where the
// shadow is full. It fades out towards the edges of its texture coordinates, so that a quad laid under a model never
// shows where it ends.
VARYING vec3 vPosition;
VARYING vec3 vNormal;
VARYING vec2 vUv;

#ifdef VERTEX
void main() {
  gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
  vPosition = (uModel * vec4(aPosition, 1.0)).xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
}
#else
uniform vec4 _Color;
uniform float _EdgeFade;  // The share of each side over which the shadow fades out.

void main() {
  float shade = 0.0;
#ifdef SHADOWS
  shade = 1.0 - Shadow(vPosition, normalize(vNormal));
#endif
  vec2 fromEdge = min(vUv, 1.0 - vUv) / max(_EdgeFade, 1e-4);
  float inside = clamp(min(fromEdge.x, fromEdge.y), 0.0, 1.0);
  fragColor = vec4(_Color.rgb, _Color.a * shade * inside * inside * (3.0 - 2.0 * inside));
}
#endif
