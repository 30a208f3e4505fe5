"""Furniture and plants, as lists of (material, mesh). Each stands on the origin and faces +z."""
import itertools

import numpy as np

from finishes import ACCENT, BARK, BOOKS, CEDAR, FOLIAGE, FRAME, LAMP, LINEN, MUSTARD, OAK, PLASTER
from solids import Mesh, box, cylinder, lathe, panel, rod, unit


def slab(width, ys, depth, bevel=0):
    return box((-width / 2, width / 2), ys, (-depth / 2, depth / 2), bevel)


def disc(radius, bottom, top, bevel=0, segments=20):
    return cylinder(radius, bottom, top, bevel, segments=segments).along("y")


def legs(width, depth, height, thickness=0.04):
    return [(FRAME, slab(thickness, (0, height), thickness).moved(x, 0, z))
            for x in (-width / 2, width / 2) for z in (-depth / 2, depth / 2)]


def sofa(seats, fabric=LINEN):
    half = seats * 0.38
    pieces = legs(2 * half, 0.7, 0.14) + [(fabric, slab(2 * half, (0.14, 0.3), 0.84, 0.02))]
    pieces.append((fabric, box((-half - 0.05, half + 0.05), (0.14, 0.7), (-0.48, -0.38), 0.015)))
    for side in -1, 1:
        pieces.append((fabric, box((side * half, side * (half + 0.15)), (0.14, 0.6), (-0.44, 0.44), 0.025)))
        if seats > 1:
            cushion = slab(0.42, (0, 0.38), 0.13, 0.05).turned("x", -20).moved(side * (half - 0.28), 0.45, -0.08)
            pieces.append((ACCENT if side < 0 else MUSTARD, cushion))
    for x in np.arange(seats) * 0.76 - half:
        pieces += [(fabric, box((x, x + 0.76), (0.3, 0.46), (-0.25, 0.46), 0.025)),
                   (fabric, box((x, x + 0.76), (0.3, 0.82), (-0.4, -0.2), 0.035))]
    return pieces


def chair(fabric):
    back = slab(0.44, (0, 0.38), 0.04, 0.015).turned("x", -9).moved(0, 0.47, -0.21)
    return legs(0.38, 0.38, 0.43, 0.025) + [(fabric, slab(0.46, (0.43, 0.48), 0.46, 0.02)), (fabric, back)]


def arranged(pieces, x, z, yaw=0, y=0):
    return [(material, mesh.turned("y", yaw).moved(x, y, z)) for material, mesh in pieces]


def round_table(radius, height):
    return [(OAK, disc(radius, height - 0.04, height, 0.012, 28)), (FRAME, disc(0.035, 0, height - 0.04, segments=8)),
            (FRAME, disc(radius * 0.5, 0, 0.035, segments=16))]


def cafe_set(fabric):
    seat = arranged(chair(fabric), 0, -0.62)
    return round_table(0.45, 0.74) + [piece for yaw in (30, 150, 270) for piece in arranged(seat, 0, 0, yaw)]


def meeting_table():
    pieces = legs(2.7, 0.9, 0.71, 0.06) + [(PLASTER, slab(3, (0.71, 0.76), 1.15, 0.015))]
    for x in -0.95, 0, 0.95:
        pieces += arranged(chair(ACCENT), x, -0.72) + arranged(chair(ACCENT), x, 0.72, 180)
    return pieces


def counter(length):
    return [(CEDAR, slab(length - 0.1, (0.08, 1), 0.62)), (PLASTER, slab(length, (1, 1.06), 0.76, 0.015)),
            (FRAME, slab(length - 0.2, (0, 0.08), 0.5))]


def bookcase(width):
    pieces = [(OAK, slab(0.04, (0, 2.14), 0.36).moved(x)) for x in np.linspace(-width / 2, width / 2, 4)]
    for row in range(6):
        y = 0.06 + row * 0.4
        pieces.append((OAK, slab(width, (y, y + 0.04), 0.34)))
        for bay in range(3):
            if row < 5 and (row + 2 * bay) % 4:
                left, run = width * (bay / 3 - 0.5) + 0.03, width / 3 * (0.9 - 0.2 * ((row + bay) % 3))
                pieces += [(LINEN, box((left, left + run), (y + 0.04, y + 0.31), (-0.15, 0.1))),
                           (BOOKS, panel((left + run, y + 0.04, 0.105), (-run, 0, 0), (0, 0.27, 0)))]
    return pieces


def framed(material, width, height, centre_height):
    bottom = centre_height - height / 2
    return [(FRAME, box((-width / 2 - 0.03, width / 2 + 0.03), (bottom - 0.03, bottom + height + 0.03), (0, 0.04))),
            (material, panel((width / 2, bottom, 0.05), (-width, 0, 0), (0, height, 0)))]


def floor_lamp():
    shade = lathe([(1.35, 0), (1.35, 0.23), (1.68, 0.17), (1.68, 0)], 16).along("y")
    return [(FRAME, disc(0.16, 0, 0.03, segments=12)), (FRAME, disc(0.015, 0, 1.35, segments=6)), (LAMP, shade)]


def bench():
    return legs(1.5, 0.34, 0.38, 0.06) + [(CEDAR, slab(1.9, (0.38, 0.45), 0.5, 0.015))]


def lounger():
    back = slab(0.66, (0, 0.75), 0.09, 0.03).turned("x", -52).moved(0, 0.31, -0.35)
    return legs(0.6, 1.6, 0.2) + [(CEDAR, slab(0.72, (0.2, 0.26), 1.9)), (LINEN, back),
                                  (LINEN, box((-0.33, 0.33), (0.26, 0.35), (-0.35, 0.93), 0.03))]


def bollard():
    return [(FRAME, slab(0.1, (0, 0.68), 0.1)), (LAMP, slab(0.09, (0.68, 0.8), 0.09)), (FRAME, slab(0.12, (0.8, 0.83), 0.12))]


def icosphere():
    golden = (1 + 5 ** 0.5) / 2
    corners = [np.roll((0, a, b), shift) for a in (-1, 1) for b in (-golden, golden) for shift in range(3)]
    triangles = []
    for a, b, c in itertools.combinations(corners, 3):
        if max(np.linalg.norm(edge) for edge in (a - b, b - c, c - a)) < 2.1:
            if np.cross(b - a, c - a) @ a < 0:
                b, c = c, b
            triangles += [(a, a + b, a + c), (b, b + c, a + b), (c, a + c, b + c), (a + b, b + c, a + c)]
    return unit(triangles)


ICOSPHERE = icosphere()


def clump(random, centre, radii):
    lumps = 1 + 0.07 * np.sin(ICOSPHERE @ random.uniform(-5, 5, (3, 3)) + random.uniform(0, 6, 3)).sum(-1, keepdims=True)
    return Mesh(ICOSPHERE * lumps, ICOSPHERE).scaled(radii).moved(*centre)


def tree(random, height, foliage, clumps=7):
    fork, crown = height * 0.36, height * 0.25
    pieces = [(BARK, lathe([(-0.2, 0), (-0.2, height * 0.028), (height * 0.6, height * 0.013), (height * 0.6, 0)], 7).along("y")),
              (foliage, clump(random, (0, height - crown, 0), crown))]
    for index in range(1, clumps):
        angle, reach = index * 2.4 + random.rand(), crown * random.uniform(0.7, 1.05)
        centre = (reach * np.cos(angle), height * random.uniform(0.5, 0.72), reach * np.sin(angle))
        pieces.append((foliage, clump(random, centre, crown * random.uniform(0.55, 0.78) * np.array([1, 0.85, 1]))))
        if index < 4:
            pieces.append((BARK, rod((0, fork - 0.2 * index, 0), centre, height * 0.008, 4)))
    return pieces


def distant_tree(random, height, foliage):
    return [(foliage, clump(random, (0, height * 0.47, 0), height * np.array([0.4, 0.55, 0.4])))]


def shrub(random, radius, foliage):
    return [(foliage, clump(random, (0, radius * 0.45, 0), radius * np.array([1, 0.8, 1])))]


def potted_plant(random):
    pieces = [(PLASTER, lathe([(0, 0), (0, 0.17), (0.5, 0.25), (0.5, 0)], 14).along("y")), (BARK, disc(0.018, 0.5, 1.2, segments=5))]
    for x, y, z, radius in (0, 1.42, 0, 0.3), (0.15, 1.15, 0.08, 0.22), (-0.15, 1.2, -0.06, 0.2):
        pieces.append((FOLIAGE[1], clump(random, (x, y, z), radius)))
    return pieces
