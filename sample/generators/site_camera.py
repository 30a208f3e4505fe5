"""Pictures of the baked Pavilion: views, plans, cube faces and equirectangular panoramas."""
import numpy as np
from PIL import Image

import baking
import finishes
import gles
import staging
from model import Material
from solids import panel

SKY = """
uniform sampler2D sky;
vec3 skyAt(vec3 ray) { return textureLod(sky, vec2(atan(ray.x, ray.z) / 6.283185 + 0.5, acos(ray.y) / 3.141593), 0.0).rgb; }
"""

SCENE_SHADER = staging.SURFACE + SKY + f"const float range = {baking.RANGE:.1f};" + """
uniform sampler2D lightmap;
uniform vec3 haze;
void main() {
  vec3 baked = texture(lightmap, lightmapUv).rgb, ray = normalize(position - eye), n = normalize(normal);
  vec3 light = baked * baked * (0.75 + 0.25 * baked) * range;
  vec3 shown = display(albedo() * (light * (1.0 - 0.7 * glow) + glow * 1.3));
  result = vec4(mix(shown, haze, clamp((length(position.xz) - 35.0) / 190.0, 0.0, 1.0)), 1.0) * opacity;
  if (roughness < 0.25) {
    float fresnel = 0.04 + 0.6 * pow(1.0 - abs(dot(n, ray)), 3.0);
    vec3 ripple = opacity * 0.012 * sin(position.zyx * 9.0 + 2.0 * sin(position * 4.0));
    result = mix(result, vec4(skyAt(normalize(reflect(ray, n + ripple))), 1.0), fresnel);
  }
}
"""

SKY_SHADER = staging.SURFACE + SKY + """
uniform mat4 rayMatrix;
void main() { result = vec4(skyAt(normalize((rayMatrix * vec4(position.xy, 1.0, 0.0)).xyz)), 1.0); }
"""

MASK_SHADER = staging.SURFACE + """
uniform vec4 mask;
uniform float showsUv;
void main() { result = mask + showsUv * vec4(uv.x, 1.0 - uv.y, 0.0, 0.0); }
"""

UNFOLD_SHADER = staging.SURFACE + """
uniform sampler2D faces;
uniform mat4 faceMatrix[6];
void main() {
  vec2 angle = position.xy * vec2(3.141593, 1.570796);
  vec4 ray = vec4(sin(angle.x) * cos(angle.y), sin(angle.y), cos(angle.x) * cos(angle.y), 0.0);
  float edge = 0.5 / float(textureSize(faces, 0).x);
  vec3 best = vec3(0.0);
  float row = 0.0;
  for (int face = 0; face < 6; ++face) {
    vec3 seen = (faceMatrix[face] * ray).xyz;
    if (seen.z > best.z) best = seen, row = float(face);
  }
  vec2 at = clamp(best.xy / best.z * vec2(0.5, -0.5) + 0.5, edge, 1.0 - edge);
  result = texture(faces, vec2(at.x, (at.y + row) / 6.0));
}
"""

# Face name -> the direction it looks in, and which way is up in its picture.
FACES = {"front": ((0, 0, 1), (0, 1, 0)), "back": ((0, 0, -1), (0, 1, 0)), "left": ((-1, 0, 0), (0, 1, 0)),
         "right": ((1, 0, 0), (0, 1, 0)), "top": ((0, 1, 0), (0, 0, -1)), "bottom": ((0, -1, 0), (0, 0, 1))}


def picture(size, draw, samples=0):
    return Image.fromarray(gles.capture(size, draw, samples=samples)[::-1])


class SiteCamera:
    def __init__(self, pavilion, lightmaps, skies):
        parts = {node.name: node.all_pieces(hidden={"SolarPanels"}) for node in pavilion.model.children}
        parts["SolarPanels"] = pavilion.model.find("SolarPanels").pieces
        self.parts = {name: staging.Drawable(pieces) for name, pieces in parts.items()}
        self.screen = staging.Drawable([(Material("Screen"), panel((-1, -1, 0.99999), (2, 0, 0), (0, 2, 0)))])
        self.lighting = {}
        for name, lightmap in lightmaps.items():
            sky = skies["night" if name == "night" else "day"]
            self.lighting[name] = {"lightmap": gles.Texture(2).fill(lightmap, mipmaps=False),
                                   "sky": gles.Texture(3).fill(sky, mipmaps=False),
                                   "haze": np.array(sky.getpixel((0, sky.height // 2))) / 255}

    def shown(self, hidden):
        return [part for name, part in self.parts.items() if name not in hidden]

    def shoot(self, size, eye, view, lens, lighting, hidden=("Extension", "SolarPanels")):
        scene, sky = staging.program(SCENE_SHADER), staging.program(SKY_SHADER)

        def draw():
            gles.switch(depth=True, blend=False, cull=True)
            scene.use(viewMatrix=lens @ view, eye=eye, **self.lighting[lighting])
            for part in reversed(self.shown(hidden)):
                part.draw(scene)
            rays = np.linalg.inv(view) @ np.diag([1 / lens[0, 0], 1 / lens[1, 1], 1, 1])
            sky.use(viewMatrix=np.eye(4), rayMatrix=rays, **self.lighting[lighting])
            self.screen.draw(sky)
            gles.switch(blend=True)
            for part in self.shown(hidden):
                part.draw(scene, transparent=True)

        return picture(size, draw, samples=4).convert("RGB")

    def view(self, size, eye, target, degrees, lighting="day", **options):
        lens = staging.perspective(degrees, size[0] / size[1], 0.3, 400)
        return self.shoot(size, eye, staging.look(eye, target), lens, lighting, **options)

    def plan(self, size, xs, zs, hidden):
        eye = (np.mean(xs), 60, np.mean(zs))
        lens = np.diag([2 / np.ptp(xs), 2 / np.ptp(zs), 1 / 100, 1])
        return self.shoot(size, eye, staging.look(eye, (eye[0], 0, eye[2])), lens, "sky", hidden)

    def cube(self, side, eye, lighting):
        lens = staging.perspective(90, 1, 0.3, 400)
        return {name: self.shoot((side, side), eye, staging.look(eye, np.add(eye, forward), up), lens, lighting)
                for name, (forward, up) in FACES.items()}

    def mask_cube(self, side, eye, masks):
        """Faces that hold masks[material] where that material is seen, and the screen's own coordinates on the screen."""
        shader, lens = staging.program(MASK_SHADER), staging.perspective(90, 1, 0.3, 400)

        def draw(forward, up):
            gles.switch(depth=True, blend=False, cull=True)
            shader.use(viewMatrix=lens @ staging.look(eye, np.add(eye, forward), up))
            for material, triangles in self.parts["GroundFloor"].batches.items():
                shader.use(mask=masks.get(material, (0, 0, 0, 0)), showsUv=float(material is finishes.SCREEN and material in masks))
                triangles.draw()

        return {name: picture((side, side), lambda: draw(*axes)) for name, axes in FACES.items()}

    def unfold(self, faces, size):
        """The equirectangular form of six faces, with +z in the middle."""
        strip = Image.fromarray(np.concatenate([np.asarray(faces[name]) for name in FACES]))
        shader = staging.program(UNFOLD_SHADER)
        gles.switch(depth=False, blend=False)
        shader.use(viewMatrix=np.eye(4), faces=gles.Texture(2).fill(strip, mipmaps=False),
                   faceMatrix=[staging.look((0, 0, 0), *axes) for axes in FACES.values()])
        return picture(size, lambda: self.screen.draw(shader))
