"""Bakes the Pavilion's lightmaps by drawing it unwrapped under many shadow-casting lights."""
import numpy as np

import atlas
import building
import finishes
import gles
import staging
import theme

RANGE = 2  # A lightmap holds light / RANGE, sRGB-encoded.
WARM = np.array([1, 0.8, 0.57], "f4")

BAKE_SHADER = staging.SURFACE + staging.LIGHTS + """
uniform int quantity;
void main() {
  vec3 n = normalize(normal);
  if (quantity > 0) {
    result = vec4(quantity == 1 ? position + n * 0.03 : n, 1.0);
    return;
  }
  result = vec4(0.0);
  for (int light = 0; light < lightCount; ++light) {
    vec3 towards = lightPlace[light].xyz - position * lightPlace[light].w;
    float falloff = 1.0 / mix(1.0, dot(towards, towards) + 0.3, lightPlace[light].w);
    towards = normalize(towards);
    falloff *= mix(1.0, smoothstep(0.27, 0.8, towards.y), lightPlace[light].w);
    float share = lightColour[light].g * falloff * max(dot(n, towards), 0.0);
    result.xy += share * vec2(reaches(light, n, towards), 1.0);
  }
}
"""
POSITION, NORMAL = 1, 2


def unwrapped(drawables, **uniforms):
    shader = staging.program(BAKE_SHADER)

    def draw():
        gles.switch(depth=False, blend=False, cull=False)
        shader.use(unwrapped=1, **uniforms)
        for drawable in drawables:
            drawable.draw(shader)
            drawable.draw(shader, transparent=True)

    return gles.capture(atlas.SIZE, draw, floats=True)


def neighbourhood_sum(values):
    for axis in 0, 1:
        values = 2 * values + np.roll(values, 1, axis) + np.roll(values, -1, axis)
    return values


class Baker:
    """Works on the texels that some surface covers, as flat lists."""

    def __init__(self, drawables):
        self.drawables = drawables
        positions = unwrapped(drawables, quantity=POSITION)
        self.covered = positions[..., 3] > 0
        self.positions = positions[self.covered][:, :3]
        self.upness = unwrapped(drawables, quantity=NORMAL)[self.covered][:, 1:2]

    def gather(self, casters, lights, side, bias, receivers=None, softness=1):
        """The light that arrives, and the light that would arrive with nothing in the way."""
        sums = unwrapped(receivers or self.drawables, quantity=0, **casters.cast_shadows(lights, side, bias))
        arrived, mask = np.ascontiguousarray(sums[..., 0]), self.covered.astype("f4")
        weights = mask / np.maximum(neighbourhood_sum(mask), 1)
        for _ in range(softness):
            arrived = neighbourhood_sum(arrived) * weights
        return arrived[self.covered][:, None], sums[..., 1][self.covered][:, None]

    def inside(self, room):
        return ((self.positions > room[0]) & (self.positions < room[1])).all(axis=1, keepdims=True)

    def encode(self, light):
        """The lightmap, with every chart grown into its margin and a middling light everywhere else."""
        texels = np.zeros((*self.covered.shape, 4), "f4")
        texels[self.covered] = np.column_stack([np.clip(light / RANGE, 0.004, 1) ** (1 / 2.4) * 1.055 - 0.055, np.ones(len(light))])
        for _ in range(atlas.MARGIN):
            sums = neighbourhood_sum(texels)
            texels = np.where(texels[..., 3:] > 0, texels, sums / np.maximum(sums[..., 3:], 1e-6))
        return theme.to_image(np.where(texels[..., 3:] > 0, texels[..., :3], texels[self.covered][:, :3].mean(axis=0)))


def sky_lights(count, centre, radius):
    return [staging.distant_light(direction, 2 / count, centre, radius) for direction in staging.dome(count)]


def bake(pavilion):
    """The lightmaps by name: "day", "sky" (the day without its sun) and "night"."""
    site, ground, upper, roof, extension = (staging.Drawable(node.all_pieces()) for node in pavilion.model.children)
    casters = staging.Drawable(pavilion.model.all_pieces(hidden={"Horizon", "Extension", "SolarPanels"}))
    baker = Baker([site, ground, upper, roof, extension])

    sky, _ = baker.gather(casters, sky_lights(40, (0, 0, 0), 36), 768, 0.09, softness=4)
    sun, _ = baker.gather(casters, [staging.distant_light(staging.heading(*finishes.SUN), 1, (0, 0, 0), 38)], 3072, 0.04)
    lamps = [staging.downlight(*lamp) for level in pavilion.levels for lamp in level.lamps]
    lamplight, _ = baker.gather(casters, lamps, 384, 0.06, softness=2)

    # Light that has bounced around a room is imitated by lifting its ceiling off and letting the sky in.
    indoors = np.zeros_like(sky)
    storeys = (ground, building.GROUND_ROOM, building.CEILING), (upper, building.UPPER_ROOM, building.UPPER_CEILING)
    for storey, room, ceiling in storeys:
        arrived, possible = baker.gather(storey, sky_lights(28, np.mean(room, axis=0), 12), 512, 0.05, [storey], softness=3)
        openness = np.select([baker.positions[:, 1:2] > ceiling - 0.05, baker.upness < -0.5], [0.9, 0.4],
                             np.minimum((arrived + 0.01) / (possible + 0.01) * 1.25, 1))
        indoors += baker.inside(room) * (0.22 + 0.78 * openness)

    from_ground = (indoors == 0) * (0.09 + 0.15 * (1 - baker.upness))
    sunless = sky * (0.44, 0.51, 0.62) + from_ground * (1, 0.98, 0.86) + indoors * (0.86, 0.83, 0.78) + lamplight * WARM * 0.2
    spill = np.exp(-np.linalg.norm(np.maximum(np.abs(baker.positions - (0, 2, 0)) - (9, 2, 5), 0), axis=1, keepdims=True) / 3)
    night = (sky + from_ground) * (0.035, 0.055, 0.115) + (indoors * 0.66 + lamplight * 1.1 + spill * from_ground * 0.7) * WARM
    return {"day": baker.encode(sunless + sun * (1.05, 0.93, 0.74)), "sky": baker.encode(sunless), "night": baker.encode(night)}
