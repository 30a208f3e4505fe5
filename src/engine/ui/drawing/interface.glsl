// Draws canvases. aNormal holds the vertex's distances to its shape's edges; with GLYPHS, aUv is in atlas texels,
// and a second edge below zero marks a glyph that the atlas holds in colour.
VARYING vec2 vUv;
VARYING vec4 vColor;
VARYING vec3 vEdges;
#ifdef ROUNDED
VARYING vec2 vPosition;
#endif

#ifdef VERTEX
void main() {
  gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
  vUv = aUv;
  vColor = aColor;
  vEdges = aNormal;
#ifdef ROUNDED
  vPosition = aPosition.xy;
#endif
}
#else
uniform sampler2D _MainTex;

#ifdef ROUNDED
uniform vec4 _Box;    // Centre and half size of the mask.
uniform vec4 _Radii;  // Clockwise from the upper left.

float InsideMask() {
  vec2 point = vPosition - _Box.xy;
  vec2 pair = point.y > 0.0 ? _Radii.xy : _Radii.wz;
  float radius = max(point.x > 0.0 ? pair.y : pair.x, 0.0);
  vec2 beyond = abs(point) - _Box.zw + radius;
  float outside = length(max(beyond, 0.0)) + min(max(beyond.x, beyond.y), 0.0) - radius;
  return clamp(0.5 - outside / max(length(dFdx(vPosition)), 1e-6), 0.0, 1.0);
}
#endif

void main() {
  vec4 color = vColor;
#ifdef GLYPHS
  const float kFieldRange = 12.0;
  vec4 texel = textureLod(_MainTex, vUv / vec2(textureSize(_MainTex, 0)), 0.0);
  // Outside the branch below, where derivatives are defined whichever way neighbouring pixels go.
  float texelsPerPixel = max(length(vec4(dFdx(vUv), dFdy(vUv))) * 0.7071, 1e-4);
  if (vEdges.y < 0.0) {
    // A glyph in its own colours, kept multiplied by its alpha so that texels between them mix rightly.
    color *= vec4(texel.rgb / max(texel.a, 1e-4), texel.a);
  } else {
    color.a *= clamp((texel.a - 0.5 + vEdges.x) * max(1.0, kFieldRange / texelsPerPixel) + 0.55, 0.0, 1.0);
  }
#else
#ifdef HAS_MainTex
  color *= texture(_MainTex, vUv, -0.5);
#endif
#ifdef EDGES
  vec3 inside = clamp(vEdges / max(fwidth(vEdges), 1e-6) + 0.5, 0.0, 1.0);
  color.a *= inside.x * inside.y * inside.z;
#endif
#endif
#if defined(SHAPES_MASK) && defined(ROUNDED)
  // The pixels on the outline stay in the mask; what is drawn through it fades there.
  if (color.a < 0.01) discard;
#elif defined(SHAPES_MASK)
  if (color.a < 0.5) discard;
#elif defined(ROUNDED)
  color.a *= InsideMask();
#endif
  fragColor = color;
}
#endif
