// The vertex stage of a shader that `Blit` draws with.
VARYING vec2 vUv;

#ifdef VERTEX
void main() {
  gl_Position = vec4(aPosition.xy * 2.0, 0.0, 1.0);
  vUv = aUv;
}
#endif
