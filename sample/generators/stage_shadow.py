"""The soft shadow that the product stage lays under any model: darkest under the middle of its footprint."""
import numpy as np
from PIL import Image

import theme

TEXELS = 256


def generate(folder):
    # The quad is stretched to the footprint and a margin round it: a rounded box that fades out towards its edges.
    across = np.linspace(-1, 1, TEXELS)
    x, z = np.meshgrid(across, across)
    box = (np.abs(x) ** 4 + np.abs(z) ** 4) ** 0.25
    edge = np.clip((1 - box) / 0.7, 0, 1)
    fade = edge * edge * (3 - 2 * edge)
    core = np.clip(1 - np.hypot(x, z) / 1.1, 0, 1)
    shade = fade ** 1.4 * (0.5 + 0.5 * core)
    shadow = Image.new("RGBA", (TEXELS, TEXELS), "#101C22")
    shadow.putalpha(Image.fromarray((shade * 130).astype(np.uint8)))
    theme.save(shadow, folder / "installation/viewer/stage_shadow.png")
