"""Writes a meshkit Model as a glTF 2.0 binary (.glb): one mesh of one primitive per part, each
part with a material of its name, positions, normals, texture coordinates (metres) and vertex
colours. The output depends on the model alone, byte for byte, so that regenerating the assets
changes nothing that did not change.

glTF is right-handed and the engine left-handed: x is mirrored on the way out (and back by the
window as it reads the file), and the corners of every triangle are put in glTF's
counter-clockwise order.
"""
import json
import struct

# The colours a glTF viewer shows for the parts; the game itself takes them from its catalog.
VIEWER_COLOURS = {"main": (0.95, 0.72, 0.12, 1.0)}

FLOAT, USHORT, UINT = 5126, 5123, 5125
ARRAY_BUFFER, ELEMENT_ARRAY_BUFFER = 34962, 34963


def _f32(x):
    """A float as the float32 the file holds, rounded first so that tiny differences in the
    arithmetic of another machine do not reach the bytes."""
    return struct.unpack("<f", struct.pack("<f", round(float(x), 5)))[0]


def glb_bytes(model, viewer_colours=None):
    colours = dict(VIEWER_COLOURS)
    colours.update(viewer_colours or {})
    binary = bytearray()
    views, accessors, primitives, materials = [], [], [], []

    def view(data, target):
        while len(binary) % 4:
            binary.append(0)
        views.append({"buffer": 0, "byteOffset": len(binary), "byteLength": len(data), "target": target})
        binary.extend(data)
        return len(views) - 1

    def accessor(values, kind, width):
        flat = [_f32(x) for v in values for x in v]
        data = struct.pack("<%df" % len(flat), *flat)
        a = {"bufferView": view(data, ARRAY_BUFFER), "componentType": FLOAT, "count": len(values), "type": kind}
        if kind == "VEC3" and width == 3:
            cols = [flat[k::3] for k in range(3)]
            a["min"] = [min(c) for c in cols]
            a["max"] = [max(c) for c in cols]
        accessors.append(a)
        return len(accessors) - 1

    for part in model.parts.values():
        if not part.indices:
            continue
        positions = [(-p[0], p[1], p[2]) for p in part.positions]
        normals = [(-n[0], n[1], n[2]) for n in part.normals]
        attributes = {
            "POSITION": accessor(positions, "VEC3", 3),
            "NORMAL": accessor(normals, "VEC3", 3),
            "TEXCOORD_0": accessor(part.uvs, "VEC2", 2),
            "COLOR_0": accessor(part.colors, "VEC4", 4),
        }
        order = []
        for t in range(0, len(part.indices), 3):
            a, b, c = part.indices[t:t + 3]
            order += [a, c, b]
        big = len(part.positions) > 65535
        data = struct.pack("<%d%s" % (len(order), "I" if big else "H"), *order)
        accessors.append({"bufferView": view(data, ELEMENT_ARRAY_BUFFER), "componentType": UINT if big else USHORT,
                          "count": len(order), "type": "SCALAR"})
        materials.append({"name": part.name, "pbrMetallicRoughness": {
            "baseColorFactor": list(colours.get(part.name, (0.8, 0.8, 0.8, 1.0))), "metallicFactor": 0.0,
            "roughnessFactor": 0.7}})
        primitives.append({"attributes": attributes, "indices": len(accessors) - 1, "material": len(materials) - 1})
    while len(binary) % 4:
        binary.append(0)
    doc = {
        "asset": {"version": "2.0", "generator": "busgame asset generator"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"name": model.name, "mesh": 0}],
        "meshes": [{"name": model.name, "primitives": primitives}],
        "materials": materials,
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(binary)}],
    }
    text = json.dumps(doc, separators=(",", ":")).encode("utf-8")
    while len(text) % 4:
        text += b" "
    total = 12 + 8 + len(text) + 8 + len(binary)
    out = bytearray(struct.pack("<III", 0x46546C67, 2, total))
    out += struct.pack("<II", len(text), 0x4E4F534A) + text
    out += struct.pack("<II", len(binary), 0x004E4942) + bytes(binary)
    return bytes(out)


def write_glb(path, model, viewer_colours=None):
    data = glb_bytes(model, viewer_colours)
    with open(path, "wb") as f:
        f.write(data)
    return len(data)
