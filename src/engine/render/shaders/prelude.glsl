// Stands before every shader. A shader is one text, compiled once with VERTEX defined and once without.
// Uniforms that start with an underscore are material properties; HAS_Name is defined when the texture _Name is set.
// Every target holds sRGB values, so a shader that works in linear light ends with ToDisplay.
precision highp float;
precision highp int;

uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uModelViewProjection;
uniform mat4 uView;
uniform mat4 uViewProjection;
uniform vec4 uEye;  // The camera's position with w = 1, or the direction towards a parallel camera with w = 0.
uniform vec2 uViewportSize;

#ifdef VERTEX
#define VARYING out
#ifdef SKINNED
// A skinned mesh is stored as it was bound; its vertices follow the weighted mean of their joints' matrices, each given
// as the three rows of an affine matrix, in a block of their own: every device holds 16 KB in one. The shader's own
// main runs after Pose, so every shader that reads aPosition, aNormal or aTangent bends with the mesh.
layout(location = 0) in vec3 aBoundPosition;
layout(location = 1) in vec3 aBoundNormal;
layout(location = 2) in vec4 aBoundTangent;
layout(location = 6) in vec4 aJoints;
layout(location = 7) in vec4 aJointWeights;
layout(std140) uniform Joints { vec4 uJoints[768]; };
vec3 aPosition, aNormal;
vec4 aTangent;

void Pose() {
  ivec4 first = clamp(ivec4(aJoints), 0, 255) * 3;
  vec4 w = aJointWeights;
  vec4 x = uJoints[first.x] * w.x + uJoints[first.y] * w.y + uJoints[first.z] * w.z + uJoints[first.w] * w.w;
  vec4 y = uJoints[first.x + 1] * w.x + uJoints[first.y + 1] * w.y + uJoints[first.z + 1] * w.z +
           uJoints[first.w + 1] * w.w;
  vec4 z = uJoints[first.x + 2] * w.x + uJoints[first.y + 2] * w.y + uJoints[first.z + 2] * w.z +
           uJoints[first.w + 2] * w.w;
  vec4 p = vec4(aBoundPosition, 1.0);
  aPosition = vec3(dot(x, p), dot(y, p), dot(z, p));
  aNormal = vec3(dot(x.xyz, aBoundNormal), dot(y.xyz, aBoundNormal), dot(z.xyz, aBoundNormal));
  vec3 t = aBoundTangent.xyz;
  // Joints that mirror the mesh turn its tangents' frame round with it, as a mirroring object does.
  float handed = determinant(mat3(x.xyz, y.xyz, z.xyz)) < 0.0 ? -1.0 : 1.0;
  aTangent = vec4(dot(x.xyz, t), dot(y.xyz, t), dot(z.xyz, t), aBoundTangent.w * handed);
}
#else
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aTangent;
#endif
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec2 aUv2;
layout(location = 5) in vec4 aColor;  // White when the mesh has no colours.
#if defined(SKINNED) || defined(POINTS)
// The shader's own main runs inside the prelude's: after Pose for a skinned mesh, before a point is given its size of
// one pixel.
#define main PosedMain
#endif
#ifdef MORE_UV_SETS
layout(location = 8) in vec2 aUv3;
layout(location = 9) in vec2 aUv4;
#endif
#else
#define VARYING in
out vec4 fragColor;
#endif

// Polynomial fits of the sRGB curve, good to about one step in 255 and far cheaper than pow without a GPU.
vec3 ToLinear(vec3 c) { return c * (c * (c * 0.305306011 + 0.682171111) + 0.012522878); }

vec3 ToDisplay(vec3 c) {
  vec3 root = sqrt(max(c, 0.0));
#ifdef BASIC_SHADING
  return root * (1.11 - 0.11 * root);
#endif
  vec3 fourthRoot = sqrt(root);
  return max(0.82612 * root + 0.30463 * fourthRoot - 0.05298 * c - 0.07826, 0.0);
}

// Applies a texture's scale and offset, the property _Name_ST.
vec2 Tiled(vec2 uv, vec4 tiling) { return uv * tiling.xy + tiling.zw; }

#ifdef VERTEX
// A vertex's coordinates in any of its sets (0 to 3), mapped by a scale and offset and by the two other entries of a
// turn. A shader that calls it is given the extra sets whenever the mesh has them.
vec2 VertexOwnUv(float set, vec4 tiling, vec4 turn) {
#ifdef MORE_UV_SETS
  vec2 uv = set < 1.5 ? mix(aUv, aUv2, set) : mix(aUv3, aUv4, set - 2.0);
#else
  vec2 uv = mix(aUv, aUv2, min(set, 1.0));
#endif
  return Tiled(uv, tiling) + uv.yx * turn.xy;
}
#endif
