// One flat colour, swollen by _Width pixels along the normals and moved by _Shift pixels.
#ifdef VERTEX
uniform float _Width;
uniform vec4 _Shift;

void main() {
  gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
  vec2 outwards = (mat3(uView) * (uNormalMatrix * aNormal)).xy;
  vec2 pixels = _Shift.xy + outwards * inversesqrt(max(dot(outwards, outwards), 1e-20)) * _Width;
  gl_Position.xy += pixels * 2.0 / uViewportSize * gl_Position.w;
}
#else
uniform vec4 _Color;

void main() { fragColor = _Color; }
#endif
