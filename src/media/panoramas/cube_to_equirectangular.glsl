#ifndef VERTEX
// Unwraps a cube map: the middle of the picture looks along the rotated +x axis, which a turn of -90 degrees in
// _Rotation brings back to the camera's forward.
uniform samplerCube _WorldCube;
uniform mat4 _Rotation;

void main() {
  float longitude = (vUv.x - 0.5) * 6.2831853;
  float latitude = (vUv.y - 0.5) * 3.1415927;
  vec3 direction = vec3(cos(longitude) * cos(latitude), sin(latitude), -sin(longitude) * cos(latitude));
  fragColor = texture(_WorldCube, (_Rotation * vec4(direction, 0.0)).xyz);
}
#endif
