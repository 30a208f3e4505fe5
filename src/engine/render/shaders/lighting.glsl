// Metallic-roughness shading in linear light. BASIC_SHADING, the lowest quality, reflects no environment map, and may
// light a surface at its vertices, so there it serves both stages.
// Layers that change the surface, which the shortcuts for plain finishes must leave be, here and in the shaders after.
#if defined(_CLEARCOAT) || defined(_SHEEN) || defined(_TRANSMISSION) || defined(_SPECULAR) || defined(_ANISOTROPY) || \
    defined(_IRIDESCENCE)
#define SURFACE_EXTENSIONS
#endif
// A surface as rough as can be, with no bumps or layers, takes the light of its surroundings from all round its normal,
// which changes slowly across a triangle. BROAD_LIGHT has that light worked out at the vertices, with the cosine
// towards the key light, whose highlight then depends on the eye alone; the pixels keep the maps and the shadow.
#if defined(BROAD_LIGHT) && defined(ROUGHEST) && !defined(BASIC_SHADING) && !defined(SURFACE_EXTENSIONS)
#define LIGHT_AT_VERTICES
#endif
#if !defined(VERTEX) || defined(BASIC_SHADING) || defined(LIGHT_AT_VERTICES)

uniform vec3 uKeyDirection;  // Towards the brightest directional light.
uniform vec3 uAmbient[9];  // Irradiance as a quadratic in the normal.

// The ambient light's terms that are the same for a normal and its opposite, and those that change sign with it.
vec3 EvenAmbient(vec3 n) {
  vec3 light = uAmbient[0];
#ifndef BASIC_SHADING
  light += uAmbient[4] * (n.x * n.y) + uAmbient[5] * (n.y * n.z) + uAmbient[6] * (3.0 * n.z * n.z - 1.0) +
           uAmbient[7] * (n.x * n.z) + uAmbient[8] * (n.x * n.x - n.y * n.y);
#endif
  return light;
}

vec3 OddAmbient(vec3 n) { return uAmbient[1] * n.y + uAmbient[2] * n.z + uAmbient[3] * n.x; }

vec3 AmbientLight(vec3 n) { return max(EvenAmbient(n) + OddAmbient(n), 0.0); }
#endif

#if !defined(VERTEX) || defined(BASIC_SHADING)

uniform vec3 uKeyColor;
uniform float uExposure;

struct Surface {
  vec3 position;
  vec3 normal;
  vec3 toEye;
  vec3 diffuse;
  vec3 specular;
  float roughness;
  vec3 bounces;  // What a light's highlight gains from light that bounces more than once between the facets.
#ifdef LIGHT_AT_VERTICES
  vec3 ambient;  // AmbientLight of the normal, from the vertices.
#endif
#ifdef _CLEARCOAT
  float coat;  // How much of a clear layer lies on top, with its own normal and roughness.
  float coatRoughness;
  vec3 coatNormal;
#endif
#ifdef _SHEEN
  vec3 sheen;  // The colour of the fibres' back-scatter at grazing angles.
  float sheenRoughness;
#endif
#ifdef _ANISOTROPY
  float anisotropy;  // 0 to 1: how far highlights stretch along the tangent.
  vec3 anisotropicTangent;
  vec3 anisotropicBitangent;
  vec3 bentNormal;  // Reflects the environment as the stretched highlight would.
#endif
};

// The ambient light that reaches the surface round its normal.
vec3 SurfaceAmbient(Surface s) {
#ifdef LIGHT_AT_VERTICES
  return s.ambient;
#else
  return AmbientLight(s.normal);
#endif
}

// GGX, with visibility and Fresnel folded into one term of the half angle.
float Highlight(float nh, float lh, float alpha) {
  float d = nh * nh * (alpha * alpha - 1.0) + 1.00001;
  return alpha * alpha / (d * d * max(0.1, lh * lh) * (alpha * 4.0 + 2.0));
}

// Highlight for a roughness of 1, where it depends on the half angle alone, whose cosine squared is (1 + l.v) / 2.
float RoughestHighlight(vec3 toLight, vec3 toEye) {
  float d = 1.00001;
  return 1.0 / (d * d * max(0.1, 0.5 + 0.5 * dot(toLight, toEye)) * 6.0);
}

vec3 DirectLight(Surface s, vec3 toLight) {
  float alpha = s.roughness * s.roughness;
#if defined(BASIC_SHADING) && !defined(_ANISOTROPY) && !defined(_SHEEN) && !defined(_CLEARCOAT)
  // The same highlight from the unnormalized half vector h = l + v, which spares a square root and a division a pixel:
  // (n.h')^2 = (n.h)^2 / h.h and (l.h')^2 = h.h / 4 for the normalized h'. Its denominator d stands here times h.h.
  vec3 sum = toLight + s.toEye;
  float hh = max(dot(sum, sum), 1e-8);
  float nsum = max(dot(s.normal, sum), 0.0);
  float d = nsum * nsum * (alpha * alpha - 1.0) + 1.00001 * hh;
  float highlight = alpha * alpha * hh * hh / (d * d * max(0.1, hh * 0.25) * (alpha * 4.0 + 2.0));
#else
  vec3 halfway = normalize(toLight + s.toEye);
  float nh = max(dot(s.normal, halfway), 0.0);
  float lh = dot(toLight, halfway);
#endif
#ifdef _ANISOTROPY
  // GGX stretched along the tangent.
  float along = mix(alpha, 1.0, s.anisotropy * s.anisotropy);
  vec3 stretched = vec3(alpha * dot(s.anisotropicTangent, halfway), along * dot(s.anisotropicBitangent, halfway),
                        along * alpha * nh);
  float area = along * alpha;
  float w = area / max(dot(stretched, stretched), 1e-12);
  float highlight = area * w * w / (max(0.1, lh * lh) * (alpha * 4.0 + 2.0));
#elif !defined(BASIC_SHADING) || defined(_SHEEN) || defined(_CLEARCOAT)
  float highlight = Highlight(nh, lh, alpha);
#endif
  float nl = max(dot(s.normal, toLight), 0.0);
  vec3 light = (s.diffuse + s.specular * s.bounces * highlight) * nl;
#ifdef _SHEEN
  // Charlie's distribution, with the visibility of Neubelt and Pettineo.
  float sheenAlpha = max(s.sheenRoughness * s.sheenRoughness, 0.07);
  float nv = max(dot(s.normal, s.toEye), 1e-4);
  float fibres = (2.0 + 1.0 / sheenAlpha) * pow(max(1.0 - nh * nh, 0.0078125), 0.5 / sheenAlpha) * 0.5;
  light += s.sheen * (fibres * nl / (4.0 * (nl + nv - nl * nv)));
#endif
#ifdef _CLEARCOAT
  float coatAway = 1.0 - clamp(lh, 0.0, 1.0);
  float coatFresnel = 0.04 + 0.96 * coatAway * coatAway * coatAway * coatAway * coatAway;
  float coatHighlight = Highlight(max(dot(s.coatNormal, halfway), 0.0), lh, s.coatRoughness * s.coatRoughness);
  light = light * (1.0 - s.coat * coatFresnel) +
          vec3(s.coat * coatFresnel * coatHighlight * max(dot(s.coatNormal, toLight), 0.0));
#endif
  return light;
}

uniform mediump samplerCube uEnvironment;
uniform vec2 uEnvironmentRange;  // What white stands for, and the level of the roughest reflection.

#ifndef BASIC_SHADING
// The GGX reflection integrated over the hemisphere, by roughness and view angle, as a scale of the head-on
// reflectance and a bias (a fit of the usual table).
vec2 ReflectanceScaleAndBias(float roughness, float nv) {
  vec4 r = roughness * vec4(-1.0, -0.0275, -0.572, 0.022) + vec4(1.0, 0.0425, 1.04, -0.04);
  float grazing = min(r.x * r.x, exp2(-9.28 * nv)) * r.x + r.y;
  return vec2(-1.04, 1.04) * grazing + r.zw;
}

// How much of its surroundings a surface reflects, by its head-on reflectance, roughness and view angle: what one
// bounce reflects, plus what bounces more than once between the facets, which a single bounce leaves out and which
// makes rough metals grey.
vec3 EnvironmentReflectance(vec3 f0, float roughness, float nv) {
  vec2 scaleAndBias = ReflectanceScaleAndBias(roughness, nv);
  vec3 once = f0 * scaleAndBias.x + scaleAndBias.y;
  float lost = max(1.0 - scaleAndBias.x - scaleAndBias.y, 0.0);
  vec3 average = f0 + (1.0 - f0) * (1.0 / 21.0);
  return once + once * average * lost / (1.0 - lost * average);
}
#endif

// The same gain for a light's highlight: without it, a rough metal takes far less from a light than a paint of its
// colour does.
vec3 MultipleBounces(vec3 f0, float roughness, float nv) {
#ifdef BASIC_SHADING
  return vec3(1.0);
#else
  vec2 scaleAndBias = ReflectanceScaleAndBias(roughness, nv);
  return 1.0 + f0 * (1.0 / max(scaleAndBias.x + scaleAndBias.y, 0.05) - 1.0);
#endif
}

vec3 Reflection(Surface s) {
#ifdef BASIC_SHADING
  return (uAmbient[0] + uAmbient[1] * s.normal.y) * s.specular;
#elif defined(ROUGHEST) && !defined(SURFACE_EXTENSIONS)
  // What the rest comes to for a roughness of 1: the light from all round the normal.
  return SurfaceAmbient(s) * EnvironmentReflectance(s.specular, 1.0, clamp(dot(s.normal, s.toEye), 0.0, 1.0));
#else
  // A rough surface's reflection gathers most light from nearer its normal than the mirror direction; a surface
  // that rough sees its surroundings round the normal, as a paint does.
  float alpha = s.roughness * s.roughness;
  float mirrored = (1.0 - alpha) * (sqrt(1.0 - alpha) + alpha);
  vec3 direction = mix(s.normal, reflect(-s.toEye, s.normal), mirrored);
  direction *= inversesqrt(max(dot(direction, direction), 1e-8));
  vec3 root = textureLod(uEnvironment, direction, s.roughness * (2.0 - s.roughness) * uEnvironmentRange.y).rgb;
  vec3 seen = root * root * uEnvironmentRange.x;
  // The roughest levels hold a few texels a face, which show as bands on a rough metal; such a surface sees the light
  // from all round the reflected direction, which is what the ambient light holds, without bands.
#if !defined(GLOSSY) || defined(SURFACE_EXTENSIONS)
  seen = mix(seen, AmbientLight(direction), smoothstep(0.5, 1.0, s.roughness));
#endif
  return seen * EnvironmentReflectance(s.specular, s.roughness, clamp(dot(s.normal, s.toEye), 0.0, 1.0));
#endif
}

#ifdef SHADOWS
uniform highp sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform vec4 uShadow;  // Strength, spread of the taps, offset along the normal, 1 / reach squared.

float ShadowTap(vec3 p, float x, float y) { return texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadow.y, p.z)); }

// Where a point that lies at `projected` in the shadow map, before the division by w, is looked up there: moved off
// its surface against acne.
vec4 ShadowMapPlace(vec4 projected, vec3 normal) {
  return projected + uShadowMatrix * vec4(normal * (uShadow.z * projected.w), 0.0);
}

// 1 in the light, 0 in full shadow, from the share of a point's taps that the light reaches; outside the map and
// beyond the shadows' reach, 1.
float Shadowed(float lit, vec3 p, vec3 position) {
  vec2 fromMiddle = abs(p.xy - 0.5);
  float inside = step(max(fromMiddle.x, fromMiddle.y), 0.5);
  vec3 fromEye = (position - uEye.xyz) * uEye.w;
  float near = clamp(4.0 - 4.0 * dot(fromEye, fromEye) * uShadow.w, 0.0, 1.0);
  return 1.0 - (1.0 - lit) * uShadow.x * inside * near;
}

// 1 in the light, 0 in full shadow, from where the point lies in the shadow map before the division by w.
float ShadowAt(vec4 projected, vec3 position) {
  vec3 p = projected.xyz / projected.w;
  p.z = min(p.z, 0.99999);
#if defined(FINE_SHADOWS)
  float lit = (ShadowTap(p, 0.0, 0.0) + ShadowTap(p, 1.0, 0.3) + ShadowTap(p, -0.3, 1.0) + ShadowTap(p, -1.0, -0.3) +
               ShadowTap(p, 0.3, -1.0) + ShadowTap(p, 0.7, 1.3) + ShadowTap(p, -1.3, 0.7) + ShadowTap(p, -0.7, -1.3) +
               ShadowTap(p, 1.3, -0.7)) / 9.0;
#elif defined(SOFT_SHADOWS)
  float lit = (ShadowTap(p, 0.7, 0.35) + ShadowTap(p, -0.35, 0.7) + ShadowTap(p, -0.7, -0.35) +
               ShadowTap(p, 0.35, -0.7)) * 0.25;
#else
  float lit = ShadowTap(p, 0.0, 0.0);
#endif
  return Shadowed(lit, p, position);
}
#endif

#ifdef EXTRA_LIGHTS
uniform int uLightCount;
// Three rows a light: position (a direction when w is 0) and 1 / range squared; colour and the cone's offset;
// the cone's scaled axis, and 1 when the shadow map is this light's, plus 2 when the light falls with the square of
// the distance rather than smoothly.
uniform vec4 uLights[24];

vec3 ExtraLights(Surface s, float shadow) {
  vec3 sum = vec3(0.0);
  for (int i = 0; i < uLightCount; ++i) {
    vec4 place = uLights[i * 3];
    vec4 color = uLights[i * 3 + 1];
    vec4 cone = uLights[i * 3 + 2];
    vec3 toLight = place.xyz - s.position * sign(place.w);
    float squared = max(dot(toLight, toLight), 1e-8);
    toLight *= inversesqrt(squared);
    float reach = squared * place.w;
    float squareLaw = step(1.5, cone.w);
    float falloff = clamp(1.0 - reach * reach, 0.0, 1.0) / mix(1.0 + 25.0 * reach, squared, squareLaw);
    float spot = clamp(dot(cone.xyz, toLight) + color.w, 0.0, 1.0);
    sum += DirectLight(s, toLight) * color.rgb * (falloff * spot * spot * mix(1.0, shadow, cone.w - 2.0 * squareLaw));
  }
  return sum;
}
#endif

// Leaves colours up to three quarters of white as authored, which matters for paint, and rolls brighter ones off.
vec3 ToneMapped(vec3 color) {
  color *= uExposure;
  float peak = max(max(color.r, color.g), max(color.b, 0.76));
#ifdef BASIC_SHADING
  // As below, (1 - 0.0576 / (peak - 0.52)) / peak, with one division.
  return color * ((peak - 0.5776) / ((peak - 0.52) * peak));
#else
  float mapped = 1.0 - 0.0576 / (peak - 0.52);
  return mix(vec3(mapped), color * (mapped / peak), 1.0 / (0.15 * (peak - mapped) + 1.0));
#endif
}

#ifdef FOG
uniform vec3 uFogColor;
uniform vec3 uEyePosition;  // Where the camera stands, parallel or not.
// Slope and offset of linear fog, density of exponential fog, density of squared fog. LINEAR_FOG has no density.
uniform vec4 uFog;

vec3 Fogged(vec3 display, vec3 position) {
  // The view only turns and moves, so the distance in it is the distance from the eye, without a matrix a pixel.
  float depth = distance(position, uEyePosition);
  float clarity = clamp(depth * uFog.x + uFog.y, 0.0, 1.0);
#ifndef LINEAR_FOG
  float squared = depth * uFog.w;
  clarity *= exp(-depth * uFog.z - squared * squared);
#endif
  return mix(uFogColor, display, clarity);
}
#endif

#endif
