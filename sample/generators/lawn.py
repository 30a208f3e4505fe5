"""The Pavilion's lawn as ground of its own: a height picture, its turf, and where it lies in the baked lightmap.

The lawn stays in the model, flat, for the baking and the pictures; the scene draws it as a height field instead.
"""
import numpy as np
from PIL import Image

import building
import finishes
import theme

PIXELS_PER_METRE = 2
RISE = 0.8  # Metres from black to white in the height picture.
# Low mounds in the open lawn beyond the garden's hedges: (x, z, radius, height), in metres.
MOUNDS = [(-29, -21, 6, 0.55), (28, -21, 7, 0.5), (-29, 21, 6.5, 0.45), (29, 20, 5.5, 0.5), (-2, 24, 9, 0.35),
          (-27, 0, 4.5, 0.3), (29, -3, 4, 0.3)]


def lawn_piece(model):
    site = model.find("SiteStructure")
    return site, next(piece for piece in site.pieces if piece[0] is finishes.LAWN)


def heights(xs, zs):
    """The lawn's height above its level on a grid, flat inside the garden and at the lawn's edges."""
    x, z = np.meshgrid(np.linspace(*xs, round((xs[1] - xs[0]) * PIXELS_PER_METRE) + 1),
                       np.linspace(*zs, round((zs[1] - zs[0]) * PIXELS_PER_METRE) + 1))
    height = np.zeros_like(x)
    for centre_x, centre_z, radius, rise in MOUNDS:
        distance = np.hypot(x - centre_x, z - centre_z) / radius
        height += rise * np.where(distance < 1, (np.cos(np.minimum(distance, 1) * np.pi) + 1) / 2, 0)
    (west, east), (south, north) = building.GARDEN
    outside = np.maximum.reduce([west - 1.5 - x, x - east - 1.5, south - 1.5 - z, z - north - 1.5])
    from_edge = np.minimum.reduce([x - xs[0], xs[1] - x, z - zs[0], zs[1] - z])
    return height * np.clip(outside / 2, 0, 1) * np.clip(from_edge / 2, 0, 1)


def lightmap_scale_offset(mesh, corner, size):
    """The scale and offset that take the height field's texture coordinates to the lawn's chart in the lightmap.

    The engine reads a model's lightmap coordinates upside down, as it does every texture coordinate of a model.
    """
    at = (mesh.positions[..., [0, 2]].reshape(-1, 2) - (corner[0], corner[2])) / (size[0], size[2])
    lightmap = mesh.lightmap_uvs.reshape(-1, 2) * (1, -1) + (0, 1)
    fit, residual, *_ = np.linalg.lstsq(np.column_stack([at, np.ones(len(at))]), lightmap, rcond=None)
    if abs(fit[1, 0]) > 1e-6 or abs(fit[0, 1]) > 1e-6 or (residual > 1e-9).any():
        raise ValueError("the lawn's chart is turned in the lightmap")
    return [round(float(value), 6) for value in (fit[0, 0], fit[1, 1], fit[2, 0], fit[2, 1])]


def write(model, folder):
    """Takes the lawn out of the model and writes the scene's template for it, "lawn", beside the model."""
    node, (material, mesh) = lawn_piece(model)
    node.pieces = [piece for piece in node.pieces if piece[1] is not mesh]
    points = mesh.positions.reshape(-1, 3)
    low, high = points.min(axis=0), points.max(axis=0)
    size = [float(high[0] - low[0]), RISE, float(high[2] - low[2])]
    field = heights((low[0], high[0]), (low[2], high[2]))
    # Rows of a picture run from the top; the height field's from its south edge.
    theme.save(Image.fromarray((np.clip(field[::-1] / RISE, 0, 1) * 255 + 0.5).astype(np.uint8)),
               folder / "pavilion/lawn_height.png")
    theme.save(material.texture, folder / "pavilion/lawn_turf.jpg")
    theme.save_json({
        "name": "Lawn", "position": [float(low[0]), float(low[1]), float(low[2])],
        "components": {"Terrain": {
            "heightmap": "@lawn_height", "size": size,
            "material": {"shader": "Standard", "mainTexture": "@lawn_turf", "color": material.colour,
                         "floats": {"_Metallic": material.metallic, "_Glossiness": 1 - material.roughness},
                         "vectors": {"_MainTex_ST": [size[0] / material.tile, size[2] / material.tile, 0, 0]}},
            "lightmapIndex": 0, "lightmapScaleOffset": lightmap_scale_offset(mesh, low, size)}}},
        folder / "pavilion/lawn.template.json")
