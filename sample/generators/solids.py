"""Closed triangle meshes in the engine's space: x right, y up, z forward. Round things are made along z."""
from dataclasses import dataclass

import numpy as np

CREASE = np.cos(np.radians(50))


def unit(vectors):
    vectors = np.asarray(vectors, float)
    return vectors / np.maximum(np.linalg.norm(vectors, axis=-1, keepdims=True), 1e-12)


def rotation(axis, degrees):
    first, second = {"x": (1, 2), "y": (2, 0), "z": (0, 1)}[axis]
    cosine, sine = np.cos(np.radians(degrees)), np.sin(np.radians(degrees))
    matrix = np.eye(3)
    matrix[[first, second], [first, second]] = cosine
    matrix[second, first], matrix[first, second] = sine, -sine
    return matrix


@dataclass
class Mesh:
    """Separate triangles: every array is indexed by triangle, then by corner. Texture rows start at the top."""
    positions: np.ndarray
    normals: np.ndarray
    uvs: np.ndarray = None
    lightmap_uvs: np.ndarray = None

    def transformed(self, matrix):
        corners = [0, 1, 2] if np.linalg.det(matrix) > 0 else [0, 2, 1]
        return Mesh((self.positions @ matrix.T)[:, corners], unit(self.normals @ np.linalg.inv(matrix))[:, corners],
                    None if self.uvs is None else self.uvs[:, corners])

    def moved(self, x=0, y=0, z=0):
        return Mesh(self.positions + (x, y, z), self.normals, self.uvs)

    def turned(self, axis, degrees):
        return self.transformed(rotation(axis, degrees))

    def scaled(self, factors):
        return self.transformed(np.eye(3) * factors)

    def along(self, axis):
        """Swaps z with the given axis."""
        return self.transformed(np.eye(3)[{"x": [2, 1, 0], "y": [0, 2, 1]}[axis]])

    def face_normals(self):
        a, b, c = self.positions.transpose(1, 0, 2)
        return unit(np.cross(b - a, c - a))

    def faceted(self):
        return Mesh(self.positions, np.repeat(self.face_normals()[:, None], 3, axis=1))

    def box_projection(self):
        """For each triangle: which of the six sides of a box it faces most, and its corners as seen from there."""
        normals = self.face_normals()
        axis = np.abs(normals * (1, 1.001, 0.999)).argmax(axis=1)
        kept = np.array([[2, 1], [0, 2], [0, 1]])[axis]
        side = axis * 2 + (normals[np.arange(len(axis)), axis] > 0)
        return side, np.take_along_axis(self.positions, kept[:, None, :], axis=2)


def skin(rings):
    """The solid whose surface runs through closed rings of points.

    Normals are weighted by area and stop at creases, which makes a single chamfer look like a rounded edge.
    """
    rings = np.asarray(rings, float)
    following = np.roll(rings, -1, axis=1)
    quads = np.stack([rings[:-1], following[:-1], following[1:], rings[1:]], axis=2)
    areas = np.cross(quads[:, :, 2] - quads[:, :, 0], quads[:, :, 3] - quads[:, :, 1])
    padded = np.pad(areas, ((1, 1), (0, 0), (0, 0)))
    normals = np.zeros_like(quads)
    for corner, (row, column) in enumerate([(-1, -1), (-1, 1), (1, 1), (1, -1)]):
        for down, across in (0, 0), (row, 0), (0, column), (row, column):
            neighbour = np.roll(padded[1 + down:len(padded) - 1 + down], -across, axis=1)
            normals[:, :, corner] += neighbour * ((unit(neighbour) * unit(areas)).sum(-1, keepdims=True) > CREASE)
    halves = np.array([[0, 1, 2], [0, 2, 3]])
    if (areas * quads.mean(axis=2)).sum() < 0:
        halves, normals = halves[:, ::-1], -normals
    positions, normals = quads[:, :, halves].reshape(-1, 3, 3), unit(normals[:, :, halves].reshape(-1, 3, 3))
    kept = np.linalg.norm(np.cross(positions[:, 1] - positions[:, 0], positions[:, 2] - positions[:, 0]), axis=1) > 1e-10
    return Mesh(positions[kept], normals[kept])


def ring(outline, z):
    return np.column_stack([outline, np.full(len(outline), z)])


def circle(radius, segments):
    angles = np.arange(segments) * 2 * np.pi / segments
    return np.column_stack([np.cos(angles), np.sin(angles)]) * radius


def rounded_outline(width, height, radius, steps=4):
    points = []
    for quarter, signs in enumerate([(1, 1), (-1, 1), (-1, -1), (1, -1)]):
        centre = np.multiply(signs, (width / 2 - radius, height / 2 - radius))
        angles = (quarter + np.linspace(0, 1, steps + 1)) * np.pi / 2
        points += [centre + radius * np.array([np.cos(angle), np.sin(angle)]) for angle in angles]
    return np.array(points)


def lathe(profile, segments=32):
    """Turns a profile of (z, radius) points, which either closes on itself or starts and ends on the axis."""
    return skin([ring(circle(radius, segments), z) for z, radius in profile])


def extrude(outline, start, end, bevel=0, hole=None):
    """A prism over an outline that surrounds the origin. `hole` is a radius, or an outline of as many points."""
    outline = np.asarray(outline, float)
    inner = outline * 0 if hole is None else unit(outline) * hole if np.isscalar(hole) else hole
    inset = outline * (1 - bevel / np.abs(outline).max(axis=0))
    steps = [(inner, start), (inset, start), (outline, start + bevel), (outline, end - bevel), (inset, end),
             (inner, end), (inner, start)]
    return skin([ring(points, z) for index, (points, z) in enumerate(steps) if bevel or index not in (1, 4)])


def cylinder(radius, start, end, bevel=0, hole=None, segments=32):
    return extrude(circle(radius, segments), start, end, bevel, hole)


def panel(corner, right, up):
    """A one-sided rectangle that carries a whole picture, seen with `right` to the right and `up` upwards."""
    steps = np.array([[(0, 0), (0, 1), (1, 1)], [(0, 0), (1, 1), (1, 0)]], float)
    positions = np.array(corner) + steps @ np.array([right, up], float)
    return Mesh(positions, np.broadcast_to(unit(np.cross(up, right)), positions.shape), steps * (1, -1) + (0, 1))


def box(xs, ys, zs, bevel=0):
    """The box that spans three (from, to) ranges."""
    low, high = np.sort([xs, ys, zs], axis=1).T
    size = high - low
    if bevel:
        outline = rounded_outline(size[0], size[1], bevel, steps=1)
        return extrude(outline, -size[2] / 2, size[2] / 2, bevel).moved(*(low + high) / 2)
    x, y, z = np.diag(size)
    sides = [panel(low, x, y), panel(low, y, z), panel(low, z, x), panel(high, -y, -x), panel(high, -z, -y),
             panel(high, -x, -z)]
    return Mesh(np.concatenate([side.positions for side in sides]), np.concatenate([side.normals for side in sides]))


def sphere(radius, segments=12):
    angles = np.linspace(0, np.pi, segments // 2 + 1)
    return lathe(list(zip(radius * np.cos(angles), radius * np.sin(angles))), segments)


def torus(radius, thickness, segments=24):
    angles = np.linspace(0, 2 * np.pi, 11) + np.pi
    return lathe(list(zip(thickness * np.sin(angles), radius + thickness * np.cos(angles))), segments)


def rod(start, end, radius, segments=8):
    forward = unit(np.subtract(end, start))
    side = unit(np.cross((0, 1, 0) if abs(forward[1]) < 0.9 else (1, 0, 0), forward))
    shaft = cylinder(radius, 0, np.linalg.norm(np.subtract(end, start)), segments=segments)
    return shaft.transformed(np.column_stack([side, np.cross(forward, side), forward])).moved(*start)


def around(mesh, count, axis="z", phase=0):
    return [mesh.turned(axis, phase + 360 * index / count) for index in range(count)]
