"""The soft shadow that the standard Drive unit leaves on the floor of a studio."""
import numpy as np
from PIL import Image, ImageFilter

import gear_motor
import staging
import theme
from drive_unit_pictures import configured

SIDE = 2.0  # Metres, round the origin.
TEXELS = 384
DIRECTIONS = 320


def surface_points(pieces, count):
    triangles = np.concatenate([mesh.positions for _, mesh in pieces])
    areas = np.linalg.norm(np.cross(triangles[:, 1] - triangles[:, 0], triangles[:, 2] - triangles[:, 0]), axis=1)
    random = np.random.default_rng(1)
    chosen = triangles[random.choice(len(triangles), count, p=areas / areas.sum())]
    return np.einsum("nc,ncx->nx", random.dirichlet(np.ones(3), count), chosen)


def silhouette(points, direction):
    """Where light from `direction` does not reach the floor; north is up."""
    landed = points[:, [0, 2]] - np.outer(points[:, 1], direction[[0, 2]] / direction[1])
    column, row = np.clip((landed / SIDE * (1, -1) + 0.5) * TEXELS, 0, TEXELS - 1).astype(int).T
    covered = np.zeros((TEXELS, TEXELS))
    covered[row, column] = 1
    return covered


def generate(folder):
    points = surface_points(configured(gear_motor.build()), 150_000)
    key, directions = staging.heading(215, 62), staging.dome(DIRECTIONS, lowest=0.25)
    weights = [direction[1] * (1 + 4 * max(direction @ key, 0) ** 12) for direction in directions]
    shade = sum(weight * silhouette(points, direction) for weight, direction in zip(weights, directions)) / sum(weights)
    across = np.linspace(-1, 1, TEXELS)
    fade = np.clip((1 - np.hypot(*np.meshgrid(across, across))) / 0.5, 0, 1)
    shadow = Image.new("RGBA", (TEXELS, TEXELS), "#101C22")
    shadow.putalpha(Image.fromarray((shade ** 1.25 * fade * 225).astype(np.uint8)).filter(ImageFilter.GaussianBlur(2)))
    theme.save(shadow, folder / "drive_unit/floor_shadow.png")
