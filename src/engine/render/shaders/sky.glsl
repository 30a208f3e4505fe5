// Drawn on a quad that fills the view, at the far plane: a panorama when there is one, else a gradient with a sun.
VARYING vec3 vDirection;

#ifdef VERTEX
uniform float _Rotation;

void main() {
  gl_Position = vec4(aPosition.xy * 2.0, 1.0, 1.0);
  vec4 seen = inverse(uViewProjection) * vec4(aPosition.xy * 2.0, 0.0, 1.0);
  vDirection = seen.xyz / seen.w;
#ifdef HAS_MainTex
  float turn = radians(_Rotation);
  vDirection.xz = mat2(cos(turn), sin(turn), -sin(turn), cos(turn)) * vDirection.xz;
#endif
}
#else
uniform sampler2D _MainTex;
uniform vec4 _SkyColor, _HorizonColor, _GroundColor;
uniform float _Exposure, _SunSize;
uniform vec3 uKeyDirection, uKeyColor;

void main() {
  vec3 direction = normalize(vDirection);
#ifdef HAS_MainTex
  vec2 uv = vec2(atan(direction.x, direction.z) * 0.1591549, asin(direction.y) * 0.3183099) + 0.5;
  vec3 color = textureLod(_MainTex, uv, 0.0).rgb;
#else
  float low = 1.0 - abs(direction.y);
  low *= low * low;
  vec3 color = direction.y > 0.0 ? mix(_SkyColor.rgb, _HorizonColor.rgb, low)
                                 : mix(_GroundColor.rgb, _HorizonColor.rgb, low * low * low);
  vec3 fromSun = direction - uKeyDirection;
  float glow = _SunSize * _SunSize / (dot(fromSun, fromSun) + 1e-5);
  color += uKeyColor * min(glow * 0.4, 2.0) * step(0.0, direction.y);
#endif
  fragColor = vec4(color * _Exposure, 1.0);
}
#endif
