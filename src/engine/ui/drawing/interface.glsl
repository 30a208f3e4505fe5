// Draws canvases. aNormal holds the vertex's distances to its shape's edges; with GLYPHS, aUv is in atlas texels.
VARYING vec2 vUv;
VARYING vec4 vColor;
VARYING vec3 vEdges;

#ifdef VERTEX
void main() {
  gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
  vUv = aUv;
  vColor = aColor;
  vEdges = aNormal;
}
#else
uniform sampler2D _MainTex;

void main() {
  vec4 color = vColor;
#ifdef GLYPHS
  const float kFieldRange = 12.0;
  float field = textureLod(_MainTex, vUv / vec2(textureSize(_MainTex, 0)), 0.0).a;
  float texelsPerPixel = max(length(vec4(dFdx(vUv), dFdy(vUv))) * 0.7071, 1e-4);
  color.a *= clamp((field - 0.5 + vEdges.x) * max(1.0, kFieldRange / texelsPerPixel) + 0.55, 0.0, 1.0);
#else
#ifdef HAS_MainTex
  color *= texture(_MainTex, vUv, -0.5);
#endif
#ifdef EDGES
  vec3 inside = clamp(vEdges / max(fwidth(vEdges), 1e-6) + 0.5, 0.0, 1.0);
  color.a *= inside.x * inside.y * inside.z;
#endif
#endif
#ifdef SHAPES_MASK
  if (color.a < 0.5) discard;
#endif
  fragColor = color;
}
#endif
