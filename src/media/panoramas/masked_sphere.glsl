// An equirectangular picture seen from inside its sphere. A screen mask (red and green the screen's u and v, blue
// and alpha its coverage) lays _Screen01 over the picture; a tint mask colours four kinds of surface, one a channel.
VARYING vec2 vUv;

#ifdef VERTEX
void main() {
  gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
  vUv = aUv;
}
#else
uniform sampler2D _MainTex, _MaskScreenUV, _Screen01, _MaskTint;
uniform vec4 _Color, _ColorTint01, _ColorTint02, _ColorTint03, _ColorTint04;

void main() {
  vec4 color = _Color;
#ifdef HAS_MainTex
  color *= texture(_MainTex, vUv);
#endif
#if defined(HAS_MaskScreenUV) && defined(HAS_Screen01)
  vec4 screen = texture(_MaskScreenUV, vUv);
  color.rgb = mix(color.rgb, texture(_Screen01, screen.rg).rgb, screen.b * screen.a);
#endif
#ifdef HAS_MaskTint
  vec4 tint = texture(_MaskTint, vUv);
  color.rgb *= mix(vec3(1.0), _ColorTint01.rgb, tint.r) * mix(vec3(1.0), _ColorTint02.rgb, tint.g) *
               mix(vec3(1.0), _ColorTint03.rgb, tint.b) * mix(vec3(1.0), _ColorTint04.rgb, tint.a);
#endif
  fragColor = color;
}
#endif
