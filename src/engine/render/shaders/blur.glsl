// Averages four bilinear taps _Spread texels away, keeping only what is brighter than _Threshold.
#ifndef VERTEX
uniform sampler2D _MainTex;
uniform float _Spread, _Threshold;

void main() {
  vec2 d = _Spread / vec2(textureSize(_MainTex, 0));
  vec3 sum = texture(_MainTex, vUv + d).rgb + texture(_MainTex, vUv - d).rgb +
             texture(_MainTex, vUv + vec2(d.x, -d.y)).rgb + texture(_MainTex, vUv + vec2(-d.x, d.y)).rgb;
  fragColor = vec4(max(sum * 0.25 - _Threshold, 0.0) / max(1.0 - _Threshold, 1e-3), 1.0);
}
#endif
