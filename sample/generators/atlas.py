"""Lays every surface of a model out in one lightmap."""
import numpy as np

SIZE = (2048, 1280)
TEXELS_PER_METRE = 15
MARGIN = 2


def charts_of(material, mesh):
    """Yields (size in texels, mesh, which triangles, their corners within the chart), for each side of a convex mesh."""
    sides, flat = mesh.box_projection()
    for side in np.unique(sides):
        chosen = sides == side
        corners = flat[chosen] - flat[chosen].min(axis=(0, 1))
        extent = np.maximum(corners.max(axis=(0, 1)), 1e-6)
        if extent[1] > extent[0]:
            corners, extent = corners[..., ::-1], extent[::-1]
        size = np.maximum(np.ceil(extent * TEXELS_PER_METRE * material.lightmap_density), 2)
        yield size, mesh, chosen, corners / extent * size


def unwrap(model):
    """Gives every mesh its lightmap UVs, packing the charts on shelves from the tallest down."""
    charts = []
    for material, mesh in model.all_pieces():
        mesh.lightmap_uvs = np.zeros((len(mesh.positions), 3, 2))
        charts += charts_of(material, mesh)
    x = y = shelf = 0
    for size, mesh, chosen, corners in sorted(charts, key=lambda chart: -chart[0][1]):
        width, height = size + 2 * MARGIN
        if x + width > SIZE[0]:
            x, y, shelf = 0, y + shelf, 0
        mesh.lightmap_uvs[chosen] = (corners + (x + MARGIN, y + MARGIN)) / SIZE
        x, shelf = x + width, max(shelf, height)
    if y + shelf > SIZE[1]:
        raise ValueError(f"the lightmap needs {y + shelf:.0f} rows: lower TEXELS_PER_METRE")
