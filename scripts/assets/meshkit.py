"""Procedural geometry for the game's meshes, in the engine's axes: x right, y up, z forward
(left-handed), metres. A model is a list of parts, each drawn with one material: the part named
"main" takes the renderer's own material, every other part the catalog's material of its name.

Every face is wound so that the cross product (b - a) x (c - a) of its corners points out of the
solid; gltf.py turns that into glTF's right-handed, counter-clockwise convention. Texture
coordinates are metres across the face (a material's "tile" says how many metres one repeat of
its texture covers), with v growing downwards on walls so that pictures stand upright.
"""
import math

WHITE = (1.0, 1.0, 1.0, 1.0)


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, k):
    return (a[0] * k, a[1] * k, a[2] * k)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    length = math.sqrt(dot(a, a))
    return (0.0, 1.0, 0.0) if length < 1e-12 else (a[0] / length, a[1] / length, a[2] / length)


def face_uv(p, n):
    """Metres across a face: the ground plane from above, walls with u to the viewer's right."""
    if abs(n[1]) > 0.7:
        return (p[0], -p[2] if n[1] > 0 else p[2])
    right = norm(cross(n, (0.0, 1.0, 0.0)))
    return (dot(p, right), -p[1])


class Part:
    def __init__(self, name):
        self.name = name
        self.positions = []
        self.normals = []
        self.uvs = []
        self.colors = []
        self.indices = []

    def vertex(self, p, n, uv=None, color=WHITE):
        self.positions.append(tuple(float(x) for x in p))
        self.normals.append(norm(n))
        self.uvs.append(tuple(float(x) for x in (uv if uv is not None else face_uv(p, n))))
        self.colors.append(tuple(float(x) for x in color))
        return len(self.positions) - 1

    def triangle(self, a, b, c):
        self.indices += [a, b, c]


class Model:
    def __init__(self, name):
        self.name = name
        self.parts = {}

    def part(self, name):
        if name not in self.parts:
            self.parts[name] = Part(name)
        return self.parts[name]

    def bounds(self):
        lo = [math.inf] * 3
        hi = [-math.inf] * 3
        for part in self.parts.values():
            for p in part.positions:
                for k in range(3):
                    lo[k] = min(lo[k], p[k])
                    hi[k] = max(hi[k], p[k])
        return lo, hi


def polygon(part, points, outward=None, color=WHITE, uv=None):
    """A flat convex polygon, fanned from its first corner. With `outward`, the corners are put
    in the order that faces that way; `uv` maps a corner to its texture coordinates."""
    pts = [tuple(map(float, p)) for p in points]
    # Newell's normal of the corners as given.
    n = [0.0, 0.0, 0.0]
    for i, a in enumerate(pts):
        b = pts[(i + 1) % len(pts)]
        n[0] += (a[1] - b[1]) * (a[2] + b[2])
        n[1] += (a[2] - b[2]) * (a[0] + b[0])
        n[2] += (a[0] - b[0]) * (a[1] + b[1])
    # Newell's sum is the direction of the corners' cross product.
    n = norm(n)
    if outward is not None and dot(n, outward) < 0:
        pts.reverse()
        n = mul(n, -1.0)
    ids = [part.vertex(p, n, uv(p) if uv else None, color) for p in pts]
    for i in range(1, len(ids) - 1):
        part.triangle(ids[0], ids[i], ids[i + 1])
    return n


def quad(part, a, b, c, d, outward=None, color=WHITE):
    return polygon(part, [a, b, c, d], outward, color)


def box(part, lo, hi, color=WHITE, faces="xXyYzZ"):
    """An axis-aligned box from corner `lo` to corner `hi`; `faces` lists the sides drawn
    (x: -x, X: +x, and so on)."""
    x0, y0, z0 = lo
    x1, y1, z1 = hi
    if "x" in faces:
        quad(part, (x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0), (-1, 0, 0), color)
    if "X" in faces:
        quad(part, (x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1), (1, 0, 0), color)
    if "y" in faces:
        quad(part, (x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1), (0, -1, 0), color)
    if "Y" in faces:
        quad(part, (x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (0, 1, 0), color)
    if "z" in faces:
        quad(part, (x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (x1, y0, z0), (0, 0, -1), color)
    if "Z" in faces:
        quad(part, (x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1), (0, 0, 1), color)


def centred_box(part, centre, size, color=WHITE, faces="xXyYzZ"):
    h = [s / 2.0 for s in size]
    box(part, [centre[k] - h[k] for k in range(3)], [centre[k] + h[k] for k in range(3)], color, faces)


def _smooth_normals(face_normals, closed, crease_degrees):
    """Per profile corner, the normals of the faces on either side: one shared normal where the
    corner is smooth, the two faces' own where it is a crease."""
    limit = math.cos(math.radians(crease_degrees))
    count = len(face_normals) + (0 if closed else 1)
    corners = []
    for j in range(count):
        before = face_normals[j - 1] if (j > 0 or closed) else None
        after = face_normals[j] if j < len(face_normals) else (face_normals[0] if closed else None)
        if before is None:
            corners.append((after, after))
        elif after is None:
            corners.append((before, before))
        elif dot(before, after) >= limit:
            shared = norm(add(before, after))
            corners.append((shared, shared))
        else:
            corners.append((before, after))
    return corners


def loft(part, profile, rings, caps=(True, True), crease=50.0, color=WHITE):
    """A closed profile (x, y points, counter-clockwise seen from +z) swept along z through
    `rings` of (z, scale x, scale y, offset x, offset y). Smooth round the profile where corners
    turn by less than `crease` degrees; each span between rings has its own normals."""
    m = len(profile)
    for k in range(len(rings) - 1):
        r0, r1 = rings[k], rings[k + 1]

        def at(r, j):
            px, py = profile[j % m]
            return (r[3] + r[1] * px, r[4] + r[2] * py, r[0])

        faces = []
        for j in range(m):
            a, b, c = at(r0, j), at(r0, j + 1), at(r1, j + 1)
            # Outward for a counter-clockwise profile: the edge direction turned to the right.
            n = norm(cross(sub(c, b), sub(b, a)))
            edge = sub(b, a)
            out = (edge[1], -edge[0], 0.0)
            if dot(n, out) < 0:
                n = mul(n, -1.0)
            faces.append(n)
        corners = _smooth_normals(faces, True, crease)
        for j in range(m):
            a, b = at(r0, j), at(r0, j + 1)
            c, d = at(r1, j + 1), at(r1, j)
            na, nb = corners[j][1], corners[(j + 1) % m][0]
            u0 = sum(math.dist(profile[i], profile[(i + 1) % m]) for i in range(j))
            u1 = u0 + math.dist(profile[j], profile[(j + 1) % m])
            ids = [part.vertex(a, na, (u0, -r0[0]), color), part.vertex(b, nb, (u1, -r0[0]), color),
                   part.vertex(c, nb, (u1, -r1[0]), color), part.vertex(d, na, (u0, -r1[0]), color)]
            # Wind each quad to face its normal.
            if dot(cross(sub(part.positions[ids[1]], part.positions[ids[0]]),
                         sub(part.positions[ids[2]], part.positions[ids[0]])), faces[j]) < 0:
                ids = [ids[0], ids[3], ids[2], ids[1]]
            part.triangle(ids[0], ids[1], ids[2])
            part.triangle(ids[0], ids[2], ids[3])
    for which, r, out in ((0, rings[0], (0, 0, -1)), (1, rings[-1], (0, 0, 1))):
        if caps[which]:
            polygon(part, [(r[3] + r[1] * px, r[4] + r[2] * py, r[0]) for px, py in profile], out, color)


def lathe(part, profile, segments, axis="y", centre=(0.0, 0.0, 0.0), crease=50.0, color=WHITE, phase=0.0):
    """The outline `profile` of (radius, height) points swept round an axis through `centre`:
    "y" stands it up, "x" lays it along x (wheels). The outline starts at its low end and runs
    outside the solid to its high end (out from the axis, up, back in), so that its faces look
    outwards."""
    def frame(a):
        c, s = math.cos(a), math.sin(a)
        if axis == "y":
            return (c, 0.0, s), (0.0, 1.0, 0.0)
        return (0.0, c, s), (1.0, 0.0, 0.0)

    def place(r, h, a):
        out, up = frame(a)
        return add(centre, add(mul(out, r), mul(up, h)))

    def direction(a, nr, nh):
        out, up = frame(a)
        return add(mul(out, nr), mul(up, nh))

    edges = []
    for j in range(len(profile) - 1):
        (r0, h0), (r1, h1) = profile[j], profile[j + 1]
        length = math.hypot(r1 - r0, h1 - h0) or 1.0
        edges.append(((h1 - h0) / length, -(r1 - r0) / length, 0.0))
    corners = _smooth_normals(edges, False, crease)
    for i in range(segments):
        a0 = phase + 2 * math.pi * i / segments
        a1 = phase + 2 * math.pi * (i + 1) / segments
        for j in range(len(profile) - 1):
            (r0, h0), (r1, h1) = profile[j], profile[j + 1]
            if r0 < 1e-9 and r1 < 1e-9:
                continue
            n0, n1 = corners[j][1], corners[j + 1][0]
            p00, p01 = place(r0, h0, a0), place(r0, h0, a1)
            p11, p10 = place(r1, h1, a1), place(r1, h1, a0)
            face = direction((a0 + a1) / 2, edges[j][0], edges[j][1])
            v00 = part.vertex(p00, direction(a0, n0[0], n0[1]), None, color)
            v01 = part.vertex(p01, direction(a1, n0[0], n0[1]), None, color)
            v11 = part.vertex(p11, direction(a1, n1[0], n1[1]), None, color)
            v10 = part.vertex(p10, direction(a0, n1[0], n1[1]), None, color)
            if r0 < 1e-9:
                tris = [(v00, v11, v10)]
            elif r1 < 1e-9:
                tris = [(v00, v01, v11)]
            else:
                tris = [(v00, v01, v11), (v00, v11, v10)]
            for (a, b, c) in tris:
                pa, pb, pc = part.positions[a], part.positions[b], part.positions[c]
                if dot(cross(sub(pb, pa), sub(pc, pa)), face) < 0:
                    b, c = c, b
                part.triangle(a, b, c)


def disc(part, centre, radius, segments, axis="x", facing=1, color=WHITE, phase=0.0):
    """A flat round face across an axis, facing along +axis (facing 1) or -axis (-1)."""
    pts = []
    for i in range(segments):
        a = phase + 2 * math.pi * i / segments
        c, s = math.cos(a) * radius, math.sin(a) * radius
        if axis == "x":
            pts.append((centre[0], centre[1] + c, centre[2] + s))
        elif axis == "y":
            pts.append((centre[0] + c, centre[1], centre[2] + s))
        else:
            pts.append((centre[0] + c, centre[1] + s, centre[2]))
    out = {"x": (facing, 0, 0), "y": (0, facing, 0), "z": (0, 0, facing)}[axis]
    polygon(part, pts, out, color)


def rounded_rect(width, height, radius, steps=4, bottom_radius=None, cx=0.0, cy=0.0):
    """A rounded rectangle's outline, counter-clockwise seen from +z, starting bottom right."""
    rb = radius if bottom_radius is None else bottom_radius
    hw, hh = width / 2.0, height / 2.0
    pts = []
    corners = [(hw - rb, -hh + rb, rb, -90), (hw - radius, hh - radius, radius, 0), (-hw + radius, hh - radius, radius, 90),
               (-hw + rb, -hh + rb, rb, 180)]
    for (x, y, r, start) in corners:
        if r <= 1e-9:
            pts.append((cx + x, cy + y))
            continue
        for s in range(steps + 1):
            a = math.radians(start + 90.0 * s / steps)
            pts.append((cx + x + r * math.cos(a), cy + y + r * math.sin(a)))
    return pts
