"""Product photographs: soft lights, a contact shadow and a transparent background."""
import numpy as np
from PIL import Image, ImageFilter

import gles
import staging
import theme
from model import Material, points_of
from solids import panel

PRODUCT_SHADER = staging.SURFACE + staging.LIGHTS + """
uniform bool isFloor;
uniform vec4 floorDisc;
vec3 room(vec3 ray, float blur) {
  float boxes = 2.6 * smoothstep(0.86 - blur, 0.9 + blur * 0.3, dot(ray, normalize(vec3(-0.4, 0.8, -0.45))))
              + 1.5 * smoothstep(0.88 - blur, 0.93 + blur * 0.3, dot(ray, normalize(vec3(0.8, 0.35, 0.3))))
              + 1.0 * smoothstep(0.9 - blur, 0.95 + blur * 0.3, dot(ray, normalize(vec3(-0.7, 0.1, 0.6))));
  return vec3(0.97, 0.99, 1.03) * (mix(0.2, 0.62, smoothstep(-0.25 - blur, 0.3 + blur, ray.y)) + boxes);
}
void main() {
  vec3 n = normalize(normal), view = normalize(eye - position), lit = vec3(0.0), unshaded = vec3(1e-4);
  for (int light = 0; light < lightCount; ++light) {
    vec3 share = lightColour[light] * max(dot(n, lightPlace[light].xyz), 0.0);
    lit += share * reaches(light, n, lightPlace[light].xyz);
    unshaded += share;
  }
  float open = (lit.g + 0.08) / (unshaded.g + 0.08);
  if (isFloor) {
    float fade = smoothstep(1.0, 0.45, length((position.xz - floorDisc.xy) / floorDisc.zw));
    result = vec4(0.0, 0.0, 0.0, 1.0) * pow(max(1.0 - open, 0.0), 1.2) * 0.8 * fade;
    return;
  }
  vec3 base = albedo();
  vec3 mirror = mix(mix(vec3(0.04), base, metallic), vec3(1.0), 0.5 * pow(1.0 - max(dot(n, view), 0.0), 5.0));
  vec3 diffuse = base * (1.0 - metallic) * (lit + 0.2 * (0.3 + open));
  result = vec4(display(diffuse + mirror * room(reflect(-view, n), roughness * 0.5) * (0.25 + 0.75 * open)), 1.0);
}
"""


class Studio:
    """Lights a set of pieces once, for any number of photographs. Only the latest studio can take them."""

    def __init__(self, pieces, lights=18):
        self.points = points_of(pieces)
        low, high = self.points.min(axis=0), self.points.max(axis=0)
        self.centre, self.radius = (low + high) / 2, np.linalg.norm(high - low) / 2
        self.product = staging.Drawable(pieces)
        reach = (high - low)[[0, 2]] / 2 + self.radius * 0.55
        self.disc = (*self.centre[[0, 2]], *reach)
        corner = (self.centre[0] - reach[0], low[1], self.centre[2] - reach[1])
        self.floor = staging.Drawable([(Material("Floor"), panel(corner, (2 * reach[0], 0, 0), (0, 0, 2 * reach[1])))])
        key = staging.heading(215, 50)
        rig = [staging.distant_light(direction, (1.1 + 5.5 * max(direction @ key, 0) ** 3) / lights, self.centre, self.radius)
               for direction in staging.dome(lights)]
        self.lights = self.product.cast_shadows(rig, 512, self.radius * 0.008)

    def framing(self, eye, aspect, fill):
        """A view from `eye` that is zoomed and shifted until the product takes up `fill` of the picture."""
        matrix = staging.perspective(25, aspect, self.radius, self.radius * 9) @ staging.look(eye, self.centre)
        clip = self.points @ matrix[:, :3].T + matrix[:, 3]
        seen = clip[:, :2] / clip[:, 3:]
        low, high = seen.min(axis=0), seen.max(axis=0)
        crop = np.eye(4)
        crop[0, 0] = crop[1, 1] = 2 * fill / (high - low).max()
        crop[:2, 3] = -(low + high) / 2 * crop[0, 0] + (0, 0.04)
        return crop @ matrix

    def photograph(self, size, azimuth=222, elevation=20, fill=0.8, shadow=True):
        eye = self.centre + staging.heading(azimuth, elevation) * self.radius * 4.5
        shader = staging.program(PRODUCT_SHADER)
        gles.switch(depth=True, blend=False, cull=True)
        shader.use(viewMatrix=self.framing(eye, size[0] / size[1], fill), eye=eye, floorDisc=self.disc, **self.lights)

        def layer(drawable, layer_size, samples):
            shader.use(isFloor=int(drawable is self.floor))
            pixels = gles.capture(layer_size, lambda: drawable.draw(shader), samples=samples)
            return Image.frombytes("RGBa", layer_size, pixels[::-1].tobytes()).convert("RGBA")

        product = layer(self.product, size, samples=4)
        if not shadow:
            return product
        darkness = layer(self.floor, (size[0] // 4, size[1] // 4), samples=0).getchannel("A")
        floor = Image.new("RGBA", size, theme.INK)
        floor.putalpha(darkness.filter(ImageFilter.GaussianBlur(size[0] / 280)).resize(size))
        return Image.alpha_composite(floor, product)


def on_paper(photograph):
    return Image.alpha_composite(theme.gradient(photograph.size, theme.PAPER, "#D9E7E7").convert("RGBA"), photograph)
