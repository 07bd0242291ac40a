#!/usr/bin/python3
"""Builds the 3D models of the book camera as binary glTF 2.0 files under assets/Modelos/.

The doctor avatar carries 16 morph targets in the order its blend shapes are numbered (0 opens
the jaw, 2 widens the lips, 8 rounds them, 15 closes the eyelids; the rest are small expressions).
The cartoon has a face quad whose material is named "face": the renderer puts the character's
current face picture on it. Figures stand on y = 0, signs are centred on their origin; all face
+z, in metres.

Usage: /usr/bin/python3 tools/make-meshes.py [assets-dir]   (needs numpy)
"""

import json
import pathlib
import struct
import subprocess
import sys

# numpy is a Debian package, installed when missing.
subprocess.run([pathlib.Path(__file__).resolve().parent.parent / "scripts" / "setup", "--generators"],
               check=True)

import numpy as np  # noqa: E402

MORPH_TARGETS = 16


class Part:
    """Triangles with normals, a colour per vertex and texture coordinates."""

    def __init__(self, positions, normals, indices, color, uvs=None):
        self.positions = np.asarray(positions, np.float32)
        self.normals = np.asarray(normals, np.float32)
        self.indices = np.asarray(indices, np.uint32)
        count = len(self.positions)
        self.colors = np.tile(np.asarray(color, np.float32), (count, 1))
        self.uvs = np.zeros((count, 2), np.float32) if uvs is None else np.asarray(uvs, np.float32)

    def moved(self, offset, scale=(1, 1, 1)):
        scale = np.asarray(scale, np.float32)
        normals = self.normals / scale
        normals /= np.maximum(np.linalg.norm(normals, axis=1, keepdims=True), 1e-9)
        part = Part(self.positions * scale + np.asarray(offset, np.float32), normals,
                    self.indices, self.colors[0], self.uvs)
        return part


def sphere(radius, rings=16, segments=24, color=(1, 1, 1, 1), bumps=None):
    theta = np.linspace(0, np.pi, rings + 1)
    phi = np.linspace(0, 2 * np.pi, segments + 1)
    t, p = np.meshgrid(theta, phi, indexing="ij")
    n = np.stack([np.sin(t) * np.sin(p), np.cos(t), np.sin(t) * np.cos(p)], axis=-1).reshape(-1, 3)
    r = radius if bumps is None else radius * bumps(n)[:, None]
    positions = n * r
    uvs = np.stack([p / (2 * np.pi), t / np.pi], axis=-1).reshape(-1, 2)
    indices = []
    row = segments + 1
    for i in range(rings):
        for j in range(segments):
            a, b = i * row + j, (i + 1) * row + j
            # The triangles that would meet in a pole have no area: left out.
            if i > 0:
                indices += [a, b, a + 1]
            if i < rings - 1:
                indices += [a + 1, b, b + 1]
    normals = n if bumps is None else bumped_normals(positions, indices)
    return Part(positions, normals, indices, color, uvs)


def bumped_normals(positions, indices):
    normals = np.zeros_like(positions)
    tris = np.asarray(indices).reshape(-1, 3)
    a, b, c = (positions[tris[:, k]] for k in range(3))
    face = np.cross(b - a, c - a)
    for k in range(3):
        np.add.at(normals, tris[:, k], face)
    length = np.linalg.norm(normals, axis=1, keepdims=True)
    # The poles' triangles are degenerate: there the direction from the centre serves.
    outward = positions / np.maximum(np.linalg.norm(positions, axis=1, keepdims=True), 1e-9)
    return np.where(length > 1e-9, normals / np.maximum(length, 1e-9), outward)


def cylinder(radius, bottom, top, segments=24, color=(1, 1, 1, 1), top_radius=None):
    top_radius = radius if top_radius is None else top_radius
    angles = np.linspace(0, 2 * np.pi, segments + 1)
    positions, normals, indices = [], [], []
    slope = (radius - top_radius) / (top - bottom)
    for a in angles:
        n = np.array([np.sin(a), slope, np.cos(a)])
        n /= np.linalg.norm(n)
        positions += [[radius * np.sin(a), bottom, radius * np.cos(a)],
                      [top_radius * np.sin(a), top, top_radius * np.cos(a)]]
        normals += [n, n]
    for j in range(segments):
        a = 2 * j
        indices += [a, a + 2, a + 1, a + 1, a + 2, a + 3]
    base = len(positions)
    positions.append([0, top, 0])
    normals.append([0, 1, 0])
    for j, a in enumerate(angles):
        positions.append([top_radius * np.sin(a), top, top_radius * np.cos(a)])
        normals.append([0, 1, 0])
    for j in range(segments):
        indices += [base, base + 1 + j, base + 2 + j]
    return Part(positions, normals, indices, color)


def quad(width, height, color=(1, 1, 1, 1)):
    w, h = width / 2, height / 2
    positions = [[-w, -h, 0], [w, -h, 0], [w, h, 0], [-w, h, 0]]
    uvs = [[0, 1], [1, 1], [1, 0], [0, 0]]
    return Part(positions, [[0, 0, 1]] * 4, [0, 1, 2, 0, 2, 3], color, uvs)


def box(size, color=(1, 1, 1, 1)):
    sx, sy, sz = (s / 2 for s in size)
    positions, normals, indices = [], [], []
    for axis in range(3):
        for sign in (-1, 1):
            n = np.zeros(3)
            n[axis] = sign
            u = np.zeros(3)
            u[(axis + 1) % 3] = 1
            v = np.cross(n, u)
            base = len(positions)
            for du, dv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = n + du * u + dv * v
                positions.append(p * [sx, sy, sz])
                normals.append(n)
            indices += [base, base + 1, base + 2, base, base + 2, base + 3]
    return Part(positions, normals, indices, color)


def without_hidden(part, centre, radii):
    """The part without the triangles that lie wholly inside the ellipsoid (they never show,
    and the software rasteriser pays for every triangle)."""
    inside = (((part.positions - centre) / radii) ** 2).sum(axis=1) < 0.98
    triangles = part.indices.reshape(-1, 3)
    part.indices = triangles[~inside[triangles].all(axis=1)].reshape(-1)
    return part


def merge(parts):
    offset = 0
    chunks = {"positions": [], "normals": [], "colors": [], "uvs": [], "indices": []}
    for part in parts:
        for name in ("positions", "normals", "colors", "uvs"):
            chunks[name].append(getattr(part, name))
        chunks["indices"].append(part.indices + offset)
        offset += len(part.positions)
    return {name: np.concatenate(values) for name, values in chunks.items()}


class GlbWriter:
    def __init__(self):
        self.binary = bytearray()
        self.gltf = {"asset": {"version": "2.0", "generator": "tools/make-meshes.py"},
                     "scene": 0, "scenes": [{"nodes": []}], "nodes": [], "meshes": [],
                     "materials": [], "accessors": [], "bufferViews": [], "buffers": []}

    def accessor(self, array, kind, target=None):
        array = np.ascontiguousarray(array)
        while len(self.binary) % 4:
            self.binary.append(0)
        view = {"buffer": 0, "byteOffset": len(self.binary), "byteLength": array.nbytes}
        if target:
            view["target"] = target
        self.binary += array.tobytes()
        self.gltf["bufferViews"].append(view)
        component = 5125 if array.dtype == np.uint32 else 5126
        accessor = {"bufferView": len(self.gltf["bufferViews"]) - 1, "componentType": component,
                    "count": int(array.shape[0]), "type": kind}
        if kind == "VEC3" and array.dtype == np.float32:
            accessor["min"] = array.min(axis=0).tolist()
            accessor["max"] = array.max(axis=0).tolist()
        self.gltf["accessors"].append(accessor)
        return len(self.gltf["accessors"]) - 1

    def material(self, name, color=(1, 1, 1, 1), roughness=0.7):
        self.gltf["materials"].append({"name": name, "pbrMetallicRoughness": {
            "baseColorFactor": list(color), "metallicFactor": 0.0, "roughnessFactor": roughness}})
        return len(self.gltf["materials"]) - 1

    def primitive(self, geometry, material, targets=None):
        attributes = {
            "POSITION": self.accessor(geometry["positions"], "VEC3", 34962),
            "NORMAL": self.accessor(geometry["normals"], "VEC3", 34962),
            "COLOR_0": self.accessor(geometry["colors"], "VEC4", 34962),
            "TEXCOORD_0": self.accessor(geometry["uvs"], "VEC2", 34962),
        }
        primitive = {"attributes": attributes,
                     "indices": self.accessor(geometry["indices"], "SCALAR", 34963),
                     "material": material}
        if targets is not None:
            primitive["targets"] = [{"POSITION": self.accessor(t.astype(np.float32), "VEC3")}
                                    for t in targets]
        return primitive

    def mesh(self, name, primitives, target_names=None):
        mesh = {"name": name, "primitives": primitives}
        if target_names:
            mesh["weights"] = [0.0] * len(target_names)
            mesh["extras"] = {"targetNames": target_names}
        self.gltf["meshes"].append(mesh)
        self.gltf["nodes"].append({"name": name, "mesh": len(self.gltf["meshes"]) - 1})
        self.gltf["scenes"][0]["nodes"].append(len(self.gltf["nodes"]) - 1)

    def write(self, path):
        while len(self.binary) % 4:
            self.binary.append(0)
        self.gltf["buffers"] = [{"byteLength": len(self.binary)}]
        text = json.dumps(self.gltf, separators=(",", ":")).encode()
        text += b" " * (-len(text) % 4)
        body = struct.pack("<II", len(text), 0x4E4F534A) + text
        body += struct.pack("<II", len(self.binary), 0x004E4942) + bytes(self.binary)
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(struct.pack("<III", 0x46546C67, 2, 12 + len(body)) + body)


SKIN = (0.93, 0.76, 0.62, 1)
COAT = (0.96, 0.97, 0.98, 1)
SHIRT = (0.16, 0.45, 0.62, 1)
HAIR = (0.25, 0.18, 0.13, 1)
LIPS = (0.62, 0.22, 0.24, 1)
DARK = (0.08, 0.08, 0.1, 1)
WHITE = (1, 1, 1, 1)


def avatar():
    """The doctor from the chest up: coat, head, hair, eyes with lids, and a mouth that moves."""
    head_y = 1.72
    parts = {
        "coat": cylinder(0.46, 0.0, 1.22, color=COAT, top_radius=0.34),
        "shirt": cylinder(0.2, 1.0, 1.3, color=SHIRT, top_radius=0.14).moved((0, 0, 0.2)),
        "neck": cylinder(0.12, 1.2, 1.42, color=SKIN),
        "head": sphere(0.34, color=SKIN).moved((0, head_y, 0), (1, 1.12, 1)),
        "hair": sphere(0.355, color=HAIR).moved((0, head_y + 0.08, -0.03), (1, 1.0, 1)),
        "badge": box((0.12, 0.12, 0.02), (0.85, 0.12, 0.15, 1)).moved((0.22, 1.0, 0.38)),
    }
    # The hair covers the back and the top only.
    hair = parts["hair"]
    keep = (hair.positions[:, 2] < 0.12) | (hair.positions[:, 1] > head_y + 0.25)
    hair.positions[~keep] = hair.positions[~keep] * [0.9, 1, 0.9] + [0, 0.02, -0.05]
    head = (np.array([0, head_y, 0], np.float32), np.array([0.34, 0.34 * 1.12, 0.34], np.float32))
    without_hidden(hair, *head)
    eyes, lids, mouth = [], [], []
    for side in (-1, 1):
        eyes.append(without_hidden(
            sphere(0.055, 8, 12, WHITE).moved((side * 0.12, head_y + 0.06, 0.29)), *head))
        eyes.append(sphere(0.028, 6, 10, DARK).moved((side * 0.12, head_y + 0.06, 0.335)))
        lids.append(sphere(0.062, 8, 12, SKIN).moved((side * 0.12, head_y + 0.125, 0.29),
                                                     (1, 0.35, 1)))
    mouth.append(sphere(0.08, 8, 16, LIPS).moved((0, head_y - 0.14, 0.305), (1, 0.28, 0.4)))
    order = list(parts.values()) + eyes + lids + mouth
    geometry = merge(order)
    counts = [len(p.positions) for p in order]
    starts = np.cumsum([0] + counts)
    lid_range = range(starts[len(parts) + len(eyes)], starts[len(parts) + len(eyes) + len(lids)])
    mouth_range = range(starts[-2], starts[-1])
    base = geometry["positions"]
    mouth_centre = np.array([0, head_y - 0.14, 0.305], np.float32)

    def mouth_shape(scale, shift=(0, 0, 0)):
        delta = np.zeros_like(base)
        m = base[mouth_range.start:mouth_range.stop] - mouth_centre
        delta[mouth_range.start:mouth_range.stop] = m * (np.asarray(scale) - 1) + shift
        return delta

    def lids_closed(amount):
        delta = np.zeros_like(base)
        for side in (-1, 1):
            centre = np.array([side * 0.12, head_y + 0.125, 0.29], np.float32)
            span = slice(lid_range.start, lid_range.stop)
            p = base[span] - centre
            mask = np.abs(p[:, 0]) < 0.08
            closed = p * [1, 2.6, 1] + [0, -0.065, 0.004]
            delta[span][mask] = ((closed - p) * amount)[mask]
        return delta

    targets = [np.zeros_like(base) for _ in range(MORPH_TARGETS)]
    names = [f"shape{i}" for i in range(MORPH_TARGETS)]
    shapes = {
        # The speech shapes open far enough to read on a head a hundred pixels high.
        0: ("jawOpen", mouth_shape((1.05, 5.5, 1.2), (0, -0.03, 0))),
        1: ("smile", mouth_shape((1.25, 0.9, 1.0), (0, 0.005, 0))),
        2: ("lipsWide", mouth_shape((1.6, 2.6, 1.0), (0, -0.01, 0))),
        3: ("lipsNarrow", mouth_shape((0.8, 1.0, 1.0))),
        4: ("lipsPressed", mouth_shape((1.05, 0.5, 1.0))),
        5: ("mouthLeft", mouth_shape((1, 1, 1), (-0.02, 0, 0))),
        6: ("mouthRight", mouth_shape((1, 1, 1), (0.02, 0, 0))),
        7: ("mouthUp", mouth_shape((1, 1, 1), (0, 0.012, 0))),
        8: ("lipsRound", mouth_shape((0.7, 4.2, 1.3), (0, -0.02, 0))),
        9: ("mouthDown", mouth_shape((1, 1, 1), (0, -0.012, 0))),
        10: ("lipsForward", mouth_shape((0.9, 1.1, 1.8))),
        11: ("mouthHalfOpen", mouth_shape((1.0, 1.8, 1.0))),
        12: ("squintHalf", lids_closed(0.3)),
        13: ("squint", lids_closed(0.5)),
        14: ("eyesHalfClosed", lids_closed(0.7)),
        15: ("eyesClosed", lids_closed(1.0)),
    }
    for index, (name, delta) in shapes.items():
        names[index] = name
        targets[index] = delta
    writer = GlbWriter()
    material = writer.material("Doutor")
    writer.mesh("Avatar", [writer.primitive(geometry, material, targets)], names)
    return writer


def virus():
    """A capsid: a sphere covered with knobs."""
    directions = []
    golden = (1 + 5 ** 0.5) / 2
    for i in range(72):
        z = 1 - 2 * (i + 0.5) / 72
        r = (1 - z * z) ** 0.5
        a = 2 * np.pi * i / golden
        directions.append([r * np.cos(a), z, r * np.sin(a)])
    directions = np.asarray(directions)

    def bumps(n):
        nearest = (n @ directions.T).max(axis=1)
        return 1 + 0.14 * np.clip((nearest - 0.93) / 0.07, 0, 1) ** 2

    part = sphere(0.45, 40, 60, (0.62, 0.36, 0.78, 1), bumps).moved((0, 0.5, 0))
    writer = GlbWriter()
    writer.mesh("Virus", [writer.primitive(merge([part]), writer.material("Capsideo", roughness=0.5))])
    return writer


def warts():
    """A cluster of small rough bumps on a patch of skin."""
    rng = np.random.default_rng(7)
    parts = [cylinder(0.42, -0.04, 0.0, 32, (0.86, 0.66, 0.56, 1))]
    for _ in range(9):
        x, z = rng.uniform(-0.28, 0.28, 2)
        r = rng.uniform(0.05, 0.11)
        rough = lambda n, s=rng.uniform(0, 6): 1 + 0.08 * np.sin(9 * n[:, 0] + s) * np.cos(7 * n[:, 2])
        parts.append(sphere(r, 10, 16, (0.78, 0.6, 0.52, 1), rough).moved((x, r * 0.4, z),
                                                                          (1, 0.8, 1)))
    writer = GlbWriter()
    writer.mesh("Verrugas", [writer.primitive(merge(parts), writer.material("Pele"))])
    return writer


def anatomy():
    """A neutral anatomical teaching model: a rounded column on a stand."""
    skin = (0.9, 0.7, 0.6, 1)
    parts = [cylinder(0.3, 0.0, 0.06, 32, (0.55, 0.58, 0.62, 1)),
             cylinder(0.12, 0.06, 0.72, 24, skin),
             sphere(0.125, 12, 24, skin).moved((0, 0.72, 0), (1, 0.9, 1))]
    writer = GlbWriter()
    writer.mesh("Modelo", [writer.primitive(merge(parts), writer.material("Modelo"))])
    return writer


def cartoon():
    """A round friendly character: body, arms, feet, head, and a face quad for its pictures."""
    body = (0.28, 0.66, 0.45, 1)
    parts = [sphere(0.42, 16, 24, body).moved((0, 0.8, 0), (1, 1.1, 0.9)),
             sphere(0.12, 8, 12, (0.2, 0.3, 0.55, 1)).moved((-0.2, 0.12, 0.05), (1, 0.6, 1.3)),
             sphere(0.12, 8, 12, (0.2, 0.3, 0.55, 1)).moved((0.2, 0.12, 0.05), (1, 0.6, 1.3)),
             sphere(0.1, 8, 12, body).moved((-0.5, 0.9, 0), (1, 2.2, 1)),
             sphere(0.1, 8, 12, body).moved((0.5, 0.9, 0), (1, 2.2, 1)),
             sphere(0.36, 16, 24, (0.98, 0.84, 0.68, 1)).moved((0, 1.55, 0))]
    face = quad(0.5, 0.5).moved((0, 1.55, 0.37))
    writer = GlbWriter()
    writer.mesh("Personagem", [writer.primitive(merge(parts), writer.material("Corpo")),
                               writer.primitive(merge([face]), writer.material("face", roughness=1))])
    return writer


def voice_waves():
    """Three rounded bars of rising height, the sign that the avatar speaks."""
    parts = []
    for i, height in enumerate((0.25, 0.45, 0.3)):
        parts.append(box((0.1, height, 0.06), (0.0, 0.4, 0.353, 1)).moved((-0.16 + 0.16 * i, 0, 0)))
    writer = GlbWriter()
    writer.mesh("OndasDeVoz", [writer.primitive(merge(parts), writer.material("Ondas"))])
    return writer


def balloon():
    """A speech balloon: a flat rounded disc with a tail."""
    disc = sphere(0.5, 12, 32, WHITE).moved((0, 0, 0), (1, 0.7, 0.08))
    tail = cylinder(0.09, -0.55, -0.2, 12, WHITE, top_radius=0.01).moved((-0.28, 0.1, 0),
                                                                        (1, -1, 0.4))
    writer = GlbWriter()
    writer.mesh("Balao", [writer.primitive(merge([disc, tail]), writer.material("Balao"))])
    return writer


def main():
    assets = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                          pathlib.Path(__file__).resolve().parent.parent / "assets")
    models = {"Avatar": avatar, "Virus": virus, "Verrugas": warts, "ModeloAnatomico": anatomy,
              "Personagem": cartoon, "OndasDeVoz": voice_waves, "BalaoDeFala": balloon}
    for name, build in models.items():
        build().write(assets / "Modelos" / f"{name}.glb")
        print(f"wrote {assets / 'Modelos' / (name + '.glb')}")


if __name__ == "__main__":
    main()
