"""The game's textures, drawn by code and written to assets/textures/NAME.png (8-bit RGBA, sRGB).

Each picture tiles seamlessly and repeats exactly: the noise is a hash of the pixel's lattice
cell, not a random generator, and the PNG is written with fixed settings. A texture multiplies
its material's colour, so most are pale with the detail in their shading; `average()` gives the
colour a window without the picture fills with. In an opaque material's texture the alpha marks
what glows (0: lit windows at night); in a painted decal it is the paint's cover.
"""
import math
import os
import struct
import zlib

TEXTURE_DIR = "textures"


def _hash(x, y, seed):
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFFFF) / float(0x1000000)


def _smooth(t):
    return t * t * (3 - 2 * t)


def noise(u, v, period, seed):
    """Value noise in [0, 1) over a lattice of `period` cells that wraps round the unit square."""
    x, y = u * period, v * period
    x0, y0 = int(math.floor(x)), int(math.floor(y))
    fx, fy = _smooth(x - x0), _smooth(y - y0)
    a = _hash(x0 % period, y0 % period, seed)
    b = _hash((x0 + 1) % period, y0 % period, seed)
    c = _hash(x0 % period, (y0 + 1) % period, seed)
    d = _hash((x0 + 1) % period, (y0 + 1) % period, seed)
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy


def fractal(u, v, period, seed, octaves=4):
    total, weight, w = 0.0, 0.0, 1.0
    for k in range(octaves):
        total += noise(u, v, period << k, seed + k) * w
        weight += w
        w *= 0.5
    return total / weight


class Picture:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [(0, 0, 0, 0)] * (width * height)

    def fill(self, shade):
        """Sets every pixel to shade(u, v) -> (r, g, b, a) in 0..1, u and v at pixel centres."""
        w, h = self.width, self.height
        out = []
        for y in range(h):
            v = (y + 0.5) / h
            for x in range(w):
                out.append(tuple(max(0, min(255, int(round(c * 255)))) for c in shade((x + 0.5) / w, v)))
        self.pixels = out

    def average(self):
        n = len(self.pixels)
        return [round(sum(p[k] for p in self.pixels) / n / 255.0, 3) for k in range(3)]

    def png(self):
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)
            for p in self.pixels[y * self.width:(y + 1) * self.width]:
                raw.extend(p)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")


def _mix(a, b, t):
    return tuple(a[k] + (b[k] - a[k]) * t for k in range(len(a)))


def asphalt():
    p = Picture(256, 256)

    def shade(u, v):
        grain = fractal(u, v, 32, 11, 3)
        stones = noise(u, v, 128, 5)
        patch = fractal(u, v, 4, 3, 2)
        k = 0.78 + 0.22 * grain + (0.12 if stones > 0.93 else 0.0) - (0.1 if stones < 0.05 else 0.0) + 0.08 * (patch - 0.5)
        return (k, k, k * 1.02, 1.0)

    p.fill(shade)
    return p


def grass():
    p = Picture(256, 256)

    def shade(u, v):
        blades = noise(u, v, 128, 21)
        clumps = fractal(u, v, 8, 23, 3)
        k = 0.72 + 0.3 * clumps + 0.12 * (blades - 0.5)
        return (k * 0.92, k, k * 0.8, 1.0)

    p.fill(shade)
    return p


def concrete(seed, slabs, joint=0.012):
    p = Picture(256, 256)

    def shade(u, v):
        k = 0.86 + 0.1 * fractal(u, v, 16, seed, 3) + 0.04 * (noise(u, v, 128, seed + 9) - 0.5)
        fu, fv = (u * slabs) % 1.0, (v * slabs) % 1.0
        if min(fu, 1 - fu) < joint * slabs or min(fv, 1 - fv) < joint * slabs:
            k *= 0.72
        # Each slab its own tone.
        k *= 0.95 + 0.1 * _hash(int(u * slabs), int(v * slabs), seed + 3)
        return (k, k, k, 1.0)

    p.fill(shade)
    return p


def kerb():
    """Kerb stones 0.5 m long, one metre of them, their top edge pale."""
    p = Picture(128, 64)

    def shade(u, v):
        k = 0.8 + 0.12 * fractal(u, v, 8, 31, 2)
        if (u * 2) % 1.0 < 0.03:
            k *= 0.6
        if v < 0.18:
            k *= 1.12
        return (k, k, k * 0.98, 1.0)

    p.fill(shade)
    return p


def facade(night):
    """Six metres of wall, two storeys of two windows; at night some windows are lit (they glow)."""
    p = Picture(256, 256)
    seed = 41

    def shade(u, v):
        cx, cy = int(u * 2), int(v * 2)
        fu, fv = (u * 2) % 1.0, (v * 2) % 1.0
        wall = 0.92 + 0.08 * fractal(u, v, 16, seed, 2)
        if night:
            wall *= 0.55
        in_frame = 0.18 < fu < 0.82 and 0.2 < fv < 0.78
        in_glass = 0.22 < fu < 0.78 and 0.24 < fv < 0.74
        if 0.16 < fu < 0.84 and 0.76 < fv < 0.82:
            return (wall * 0.8, wall * 0.8, wall * 0.8, 1.0)  # the sill
        if in_glass:
            lit = night and _hash(cx, cy, seed) < 0.55
            if lit:
                warm = 0.85 + 0.15 * noise(u, v, 8, seed + 2)
                return (1.0 * warm, 0.86 * warm, 0.55 * warm, 0.0)
            # Day: the sky reflected, lighter at the top of each pane.
            k = 0.25 + 0.3 * (1 - (fv - 0.24) / 0.5)
            if night:
                k *= 0.35
            bar = abs(fu - 0.5) < 0.015
            if bar:
                return (0.9 * wall, 0.9 * wall, 0.9 * wall, 1.0)
            return (k * 0.8, k * 0.9, k * 1.15, 1.0)
        if in_frame:
            return (0.95, 0.95, 0.93, 1.0) if not night else (0.5, 0.5, 0.5, 1.0)
        return (wall, wall * 0.98, wall * 0.95, 1.0)

    p.fill(shade)
    return p


def bay_lines():
    """A parking bay painted on the road, seen from above, its closed end at the top: white lines
    down both sides and across the end, and an arrow pointing into the bay. Transparent
    elsewhere; the picture is stretched once over the bay."""
    p = Picture(128, 256)
    line_u, line_v = 0.05, 0.022

    def shade(u, v):
        paint = 0.0
        if u < line_u or u > 1 - line_u or v < line_v:
            paint = 1.0
        # The arrow: a shaft and a head, pointing up.
        du = abs(u - 0.5)
        if 0.48 < v < 0.78 and du < 0.07:
            paint = 1.0
        if 0.3 < v <= 0.48 and du < (v - 0.3) / 0.18 * 0.22:
            paint = 1.0
        wear = 0.85 + 0.15 * noise(u, v, 32, 51)
        return (0.96 * wear, 0.96 * wear, 0.92 * wear, paint * (0.9 if wear > 0.88 else 0.75))

    p.fill(shade)
    return p


def road_arrow():
    """An arrow painted on the road pointing up the picture, transparent round it."""
    p = Picture(64, 128)

    def shade(u, v):
        du = abs(u - 0.5)
        paint = 0.0
        if 0.4 < v < 0.95 and du < 0.1:
            paint = 1.0
        if 0.05 < v <= 0.4 and du < (v - 0.05) / 0.35 * 0.42:
            paint = 1.0
        wear = 0.85 + 0.15 * noise(u, v, 16, 61)
        return (0.96 * wear, 0.96 * wear, 0.92 * wear, paint * 0.85)

    p.fill(shade)
    return p


def chevrons():
    """Warning chevrons for the stunt ramps, two metres a repeat."""
    p = Picture(128, 128)

    def shade(u, v):
        s = (v + abs(u - 0.5)) * 2 % 1.0
        k = 1.0 if s < 0.5 else 0.18
        k *= 0.92 + 0.08 * noise(u, v, 16, 71)
        return (k, k, k, 1.0)

    p.fill(shade)
    return p


def floor_tiles():
    """The showroom's polished floor: tiles half a metre square, two metres a repeat."""
    p = Picture(256, 256)

    def shade(u, v):
        fu, fv = (u * 4) % 1.0, (v * 4) % 1.0
        k = 0.9 + 0.06 * fractal(u, v, 16, 81, 2)
        if min(fu, 1 - fu) < 0.02 or min(fv, 1 - fv) < 0.02:
            k *= 0.6
        k *= 0.96 + 0.08 * _hash(int(u * 4), int(v * 4), 83)
        return (k, k, k * 1.02, 1.0)

    p.fill(shade)
    return p


# name: (picture, metres a repeat or 0 for once over the shape)
TEXTURES = {
    "asphalt": asphalt,
    "grass": grass,
    "pavement": lambda: concrete(91, 4),
    "concrete": lambda: concrete(93, 2, 0.006),
    "kerb": kerb,
    "building_day": lambda: facade(False),
    "building_night": lambda: facade(True),
    "bay_lines": bay_lines,
    "road_arrow": road_arrow,
    "chevrons": chevrons,
    "floor_tiles": floor_tiles,
}

_cache = {}


def picture(name):
    if name not in _cache:
        _cache[name] = TEXTURES[name]()
    return _cache[name]


def average(name):
    return picture(name).average()


def write_all(assets):
    folder = os.path.join(assets, TEXTURE_DIR)
    os.makedirs(folder, exist_ok=True)
    for name in TEXTURES:
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(picture(name).png())
