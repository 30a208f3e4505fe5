"""Writes a model as binary glTF."""
import io
import json
import struct

import numpy as np

import theme
from model import vertices_by_material

# glTF is right-handed. The engine's importer undoes this mirroring, so models come back in the space they were made in.
MIRROR = np.array([1, 1, -1], "f4")
COMPONENT_TYPES = {"float32": 5126, "uint16": 5123, "uint32": 5125}
VERTEX_BUFFER, INDEX_BUFFER = 34962, 34963


class Writer:
    def __init__(self, shader):
        self.shader = shader
        self.document = {"asset": {"version": "2.0", "generator": "Veltora sample"}, "scene": 0}
        self.binary = bytearray()
        self.material_indices = {}
        self.placements = {}  # Node name -> (index, position in its parent).

    def append(self, kind, entry):
        self.document.setdefault(kind, []).append(entry)
        return len(self.document[kind]) - 1

    def view(self, data, target=None):
        entry = {"buffer": 0, "byteOffset": len(self.binary), "byteLength": len(data)}
        self.binary += data + bytes(-len(data) % 4)
        return self.append("bufferViews", entry | ({"target": target} if target else {}))

    def accessor(self, rows, target=None):
        return self.append("accessors", {
            "bufferView": self.view(rows.tobytes(), target), "componentType": COMPONENT_TYPES[rows.dtype.name],
            "count": len(rows), "type": ["SCALAR", "VEC2", "VEC3"][rows.shape[1] - 1],
            "min": rows.min(axis=0).tolist(), "max": rows.max(axis=0).tolist()})

    def texture(self, material):
        encoded = io.BytesIO()
        material.texture.convert("RGB").save(encoded, "JPEG", quality=92)
        image = self.append("images", {"name": material.name, "mimeType": "image/jpeg",
                                       "bufferView": self.view(encoded.getvalue())})
        self.document["samplers"] = [{"magFilter": 9729, "minFilter": 9987}]
        return {"index": self.append("textures", {"source": image, "sampler": 0})}

    def material(self, material):
        if material not in self.material_indices:
            colour = theme.linear(material.colour)
            surface = {"baseColorFactor": [*colour, material.opacity], "metallicFactor": material.metallic,
                       "roughnessFactor": material.roughness}
            entry = {"name": material.name, "pbrMetallicRoughness": surface}
            if material.texture:
                surface["baseColorTexture"] = self.texture(material)
            if material.glow:
                entry["emissiveFactor"] = list(colour * material.glow)
                if material.texture:
                    entry["emissiveTexture"] = surface["baseColorTexture"]
            if self.shader:
                entry["extras"] = {"shader": self.shader}
            if material.opacity < 1:
                entry["alphaMode"] = "BLEND"
            self.material_indices[material] = self.append("materials", entry)
        return self.material_indices[material]

    def primitive(self, material, corners, origin):
        vertices, indices = np.unique(corners.round(6) + 0, axis=0, return_inverse=True)
        columns = {"POSITION": (vertices[:, :3] - origin.astype("f4")) * MIRROR, "NORMAL": vertices[:, 3:6] * MIRROR}
        if vertices[:, 6:].any():
            columns["TEXCOORD_0"] = vertices[:, 6:8]
        if vertices[:, 8:].any():
            columns["TEXCOORD_1"] = vertices[:, 8:]
        indices = indices.reshape(-1, 3)[:, ::-1].reshape(-1, 1).astype("u2" if len(vertices) < 65535 else "u4")
        return {"attributes": {name: self.accessor(rows, VERTEX_BUFFER) for name, rows in columns.items()},
                "indices": self.accessor(indices, INDEX_BUFFER), "material": self.material(material)}

    def node(self, node, parent_origin):
        if node.name in self.placements:
            raise ValueError(f"two nodes are named {node.name}")
        origin = node.origin()
        entry = {"name": node.name, "translation": list((origin - parent_origin) * MIRROR)}
        index = self.append("nodes", entry)
        self.placements[node.name] = index, origin - parent_origin
        if node.pieces:
            primitives = [self.primitive(material, corners, origin)
                          for material, corners in vertices_by_material(node.pieces).items()]
            entry["mesh"] = self.append("meshes", {"name": node.name, "primitives": primitives})
        if node.children:
            entry["children"] = [self.node(child, origin) for child in node.children]
        return index

    def clip(self, name, seconds, offsets):
        progress = np.linspace(0, 1, 25)[:, None]
        times = self.accessor((progress * seconds).astype("f4"))
        clip = {"name": name, "samplers": [], "channels": []}
        for sampler, (node, offset) in enumerate(offsets.items()):
            index, rest = self.placements[node]
            path = (rest + progress ** 2 * (3 - 2 * progress) * offset) * MIRROR
            clip["samplers"].append({"input": times, "output": self.accessor(path.astype("f4"))})
            clip["channels"].append({"sampler": sampler, "target": {"node": index, "path": "translation"}})
        self.append("animations", clip)


def write(root, path, clips=(), shader=None):
    """The root's children become the file's top nodes. A clip is (name, seconds, {node name: final offset})."""
    writer = Writer(shader)
    writer.append("scenes", {"name": root.name, "nodes": [writer.node(node, np.zeros(3)) for node in root.children]})
    for clip in clips:
        writer.clip(*clip)
    writer.append("buffers", {"byteLength": len(writer.binary)})
    text = json.dumps(writer.document, separators=(",", ":")).encode()
    text += b" " * (-len(text) % 4)
    chunks = struct.pack("<I4s", len(text), b"JSON") + text + struct.pack("<I4s", len(writer.binary), b"BIN") + writer.binary
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(struct.pack("<4sII", b"glTF", 2, 12 + len(chunks)) + chunks)
