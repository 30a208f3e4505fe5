#ifndef VERTEX
uniform sampler2D _MainTex, _Bloom;
uniform vec4 _Tint;
uniform float _BloomIntensity, _Contrast, _Saturation, _Vignette;

void main() {
  vec4 source = texture(_MainTex, vUv);
  vec3 color = source.rgb;
#ifdef HAS_Bloom
  color += (1.0 - color) * texture(_Bloom, vUv).rgb * _BloomIntensity;
#endif
  color = mix(vec3(dot(color, vec3(0.2126, 0.7152, 0.0722))), color, _Saturation);
  color = ((color - 0.5) * _Contrast + 0.5) * _Tint.rgb;
  vec2 fromMiddle = vUv - 0.5;
  fragColor = vec4(color * (1.0 - _Vignette * smoothstep(0.05, 0.6, dot(fromMiddle, fromMiddle))), source.a);
}
#endif
