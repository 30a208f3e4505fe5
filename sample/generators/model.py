"""A model: named nodes that hold meshes, each with a material."""
from dataclasses import dataclass

import numpy as np
from PIL import Image

from solids import Mesh


@dataclass(eq=False)
class Material:
    name: str
    colour: str = "#FFFFFF"
    roughness: float = 0.7
    metallic: float = 0.0
    opacity: float = 1.0
    glow: float = 0.0  # How much of its own colour and texture it emits.
    texture: Image.Image = None
    tile: float = None  # Metres covered by one repeat of the texture; None where meshes bring their own UVs.
    lightmap_density: float = 1.0  # Relative to the model's.


class Node:
    """Meshes and the pivot are given in the model's space. Without a pivot, a node sits at its meshes' centre."""

    def __init__(self, name, pivot=None):
        self.name = name
        self.pivot = pivot
        self.children = []
        self.pieces = []

    def child(self, name, pivot=None):
        self.children.append(Node(name, pivot))
        return self.children[-1]

    def add(self, material, *meshes):
        for mesh in meshes:
            uvs = mesh.box_projection()[1] / material.tile if material.tile else mesh.uvs
            self.pieces.append((material, Mesh(mesh.positions, mesh.normals, uvs)))
        return self

    def walk(self, hidden=()):
        if self.name not in hidden:
            yield self
            for child in self.children:
                yield from child.walk(hidden)

    def find(self, name):
        return next(node for node in self.walk() if node.name == name)

    def all_pieces(self, hidden=()):
        return [piece for node in self.walk(hidden) for piece in node.pieces]

    def origin(self):
        if self.pivot is not None:
            return np.array(self.pivot, float)
        if not self.pieces:
            return np.zeros(3)
        points = points_of(self.pieces)
        return (points.min(axis=0) + points.max(axis=0)) / 2

    def reshape(self, change):
        """Replaces every mesh from here down by change(mesh)."""
        for node in self.walk():
            node.pieces = [(material, change(mesh)) for material, mesh in node.pieces]


def points_of(pieces):
    return np.concatenate([mesh.positions.reshape(-1, 3) for _, mesh in pieces])


def vertices_by_material(pieces):
    """For each material, a row per triangle corner: position, normal, UV and lightmap UV."""
    rows = {}
    for material, mesh in pieces:
        blank = np.zeros((len(mesh.positions), 3, 2))
        columns = [blank if values is None else values
                   for values in (mesh.positions, mesh.normals, mesh.uvs, mesh.lightmap_uvs)]
        rows.setdefault(material, []).append(np.concatenate(columns, axis=2).reshape(-1, 10))
    return {material: np.concatenate(parts).astype("f4") for material, parts in rows.items()}
