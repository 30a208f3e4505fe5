"""Cameras, shadow-casting lights and drawable models, shared by the studio, the light baker and the site pictures."""
import functools

import numpy as np
from PIL import Image

import gles
import theme
from model import vertices_by_material
from solids import unit

VERTEX_SHADER = """
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inUv;
layout(location = 3) in vec2 inLightmapUv;
uniform mat4 viewMatrix;
uniform bool unwrapped;
centroid out vec3 position, normal;
centroid out vec2 uv, lightmapUv;
void main() {
  position = inPosition, normal = inNormal, uv = inUv, lightmapUv = inLightmapUv;
  gl_Position = unwrapped ? vec4(inLightmapUv * 2.0 - 1.0, 0.0, 1.0) : viewMatrix * vec4(inPosition, 1.0);
}
"""

SURFACE = """
centroid in vec3 position, normal;
centroid in vec2 uv, lightmapUv;
uniform vec3 eye, colour;
uniform float roughness, metallic, opacity, glow;
uniform sampler2D picture;
out vec4 result;
vec3 albedo() { vec3 texel = texture(picture, uv).rgb; return colour * texel * texel * (0.75 + 0.25 * texel); }
vec3 display(vec3 light) {
  vec3 over = max(light - 0.7, 0.0);
  return pow(min(light, 0.7) + over / (1.0 + over / 0.3), vec3(1.0 / 2.2));
}
"""

LIGHTS = """
uniform int lightCount;
uniform mat4 lightMatrix[48];
uniform vec4 lightPlace[48];  // A direction (w = 0) or a position (w = 1).
uniform vec3 lightColour[48];
uniform float shadowBias;
uniform sampler2DArrayShadow shadows;
float reaches(int light, vec3 n, vec3 towards) {
  vec4 clip = lightMatrix[light] * vec4(position + (n + 0.5 * towards) * shadowBias, 1.0);
  vec3 at = clip.xyz / clip.w * 0.5 + 0.5;
  bool outside = clip.w <= 0.0 || any(greaterThan(abs(at - 0.5), vec3(0.5)));
  return outside ? 1.0 - lightPlace[light].w : texture(shadows, vec4(at.xy, float(light), at.z));
}
"""


def look(eye, target, up=(0, 1, 0)):
    forward = unit(np.subtract(target, eye))
    right = unit(np.cross(up if abs(forward @ up) < 0.9999 else (0, 0, 1), forward))
    matrix = np.eye(4)
    matrix[:3, :3] = right, np.cross(forward, right), forward
    matrix[:3, 3] = -matrix[:3, :3] @ eye
    return matrix


def perspective(degrees, aspect, near, far):
    zoom = 1 / np.tan(np.radians(degrees) / 2)
    return np.array([[zoom / aspect, 0, 0, 0], [0, zoom, 0, 0],
                     [0, 0, (far + near) / (far - near), -2 * far * near / (far - near)], [0, 0, 1, 0]])


def heading(azimuth, elevation):
    """The direction at `azimuth` degrees clockwise from +z, seen from above, and `elevation` degrees above the horizon."""
    azimuth, elevation = np.radians([azimuth, elevation])
    return np.array([np.sin(azimuth) * np.cos(elevation), np.sin(elevation), np.cos(azimuth) * np.cos(elevation)])


def dome(count, lowest=0.08):
    """Evenly spread directions, from the zenith down to a height of `lowest`."""
    heights = 1 - (np.arange(count) + 0.5) / count * (1 - lowest)
    return [heading(index * 137.508, np.degrees(np.arcsin(height))) for index, height in enumerate(heights)]


def distant_light(direction, colour, centre, radius):
    matrix = np.diag([1 / radius, 1 / radius, 0.4 / radius, 1]) @ look(centre, np.subtract(centre, direction))
    return matrix, (*direction, 0), np.ones(3) * colour


def downlight(place, colour):
    return perspective(150, 1, 0.1, 30) @ look(place, np.subtract(place, (0, 1, 0))), (*place, 1), np.ones(3) * colour


@functools.lru_cache
def program(fragment):
    return gles.Program(VERTEX_SHADER, fragment)


@functools.lru_cache
def texture_of(material):
    return gles.Texture(0).fill(material.texture or Image.new("RGB", (1, 1), theme.WHITE))


@functools.lru_cache
def depth_layers(side, count):
    return gles.DepthLayers(1, side, count)


class Drawable:
    def __init__(self, pieces):
        self.batches = {material: gles.Triangles(corners) for material, corners in vertices_by_material(pieces).items()}

    def draw(self, shader, transparent=False):
        for material, triangles in self.batches.items():
            if (material.opacity < 1) == transparent:
                shader.use(colour=theme.linear(material.colour), roughness=float(material.roughness),
                           metallic=float(material.metallic), opacity=float(material.opacity), glow=float(material.glow),
                           picture=texture_of(material))
                triangles.draw()

    def cast_shadows(self, lights, side, bias):
        """The uniforms of LIGHTS. They hold until shadows of the same size and number are cast again."""
        layers, shader = depth_layers(side, len(lights)), program("void main() {}")
        gles.switch(depth=True, blend=False, cull=True)
        for layer, (matrix, _, _) in enumerate(lights):
            layers.begin(layer)
            shader.use(viewMatrix=matrix)
            for material, triangles in self.batches.items():
                if material.opacity == 1:
                    triangles.draw()
        matrices, places, colours = zip(*lights)
        return {"lightCount": len(lights), "lightMatrix": matrices, "lightPlace": places, "lightColour": colours,
                "shadowBias": bias, "shadows": layers}
