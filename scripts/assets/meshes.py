"""The game's models, made from meshkit's pieces and written to assets/meshes/NAME.glb.

A renderer that names a mesh draws it to fill its own `size` box at its `center`; `fit()` gives
the box a model fills at its own size, so that the scenes can place it undistorted. Parts named
"main" take the renderer's material (a bus's paint, a car's colour, a cone's orange, which the
game swaps when a cone is hit); the others are catalog materials of their names.
"""
import math
import os

from gltf import _f32, write_glb
from meshkit import (Model, add, box, centred_box, disc, lathe, loft, mul, polygon, quad, rounded_rect)

MESH_DIR = "meshes"


# ----------------------------------------------------------------------------------------------
# Buses
# ----------------------------------------------------------------------------------------------

class BusShape:
    """A bus's measurements, in the bus object's own axes (the gameplay bus stands on y = 0)."""

    def __init__(self, length, width, floor, roof, wheel_y, wheel_r, axles, windows, belt=None, doors=True):
        self.length, self.width = length, width
        self.floor, self.roof = floor, roof      # bottom of the body, top of the roof
        self.wheel_y, self.wheel_r = wheel_y, wheel_r
        self.axles = axles                       # z of each axle
        self.windows = windows                   # (bottom, top) of each row of windows
        self.belt = belt if belt is not None else windows[0][0] - 0.55
        self.doors = doors


CITY = BusShape(11.0, 2.5, 0.36, 3.3, 0.5, 0.5, [3.5, -3.0], [(1.78, 2.95)])
SHORT = BusShape(7.6, 2.3, -1.25, 1.25, -0.975, 0.475, [2.5, -2.5], [(-0.15, 0.95)])
DOUBLE = BusShape(7.6, 2.3, -1.25, 2.3, -0.975, 0.475, [2.5, -2.5], [(-0.15, 0.75), (1.2, 2.0)])


def _arches(s):
    return [(z, s.wheel_y, s.wheel_r + 0.09) for z in s.axles]


def _side_panel(part, x, z0, z1, y0, y1, arches, outward, columns=10):
    """The lower side of the body from z0 to z1, open round each wheel."""
    cuts = sorted((zc - r, zc + r, zc, yc, r) for (zc, yc, r) in arches)
    z = z0
    for (a, b, zc, yc, r) in cuts:
        if a > z:
            quad(part, (x, y0, z), (x, y0, a), (x, y1, a), (x, y1, z), outward)
        for k in range(columns):
            za = a + (b - a) * k / columns
            zb = a + (b - a) * (k + 1) / columns
            ya = min(y1, max(y0, yc + math.sqrt(max(0.0, r * r - (za - zc) ** 2))))
            yb = min(y1, max(y0, yc + math.sqrt(max(0.0, r * r - (zb - zc) ** 2))))
            if ya < y1 - 1e-6 or yb < y1 - 1e-6:
                quad(part, (x, ya, za), (x, yb, zb), (x, y1, zb), (x, y1, za), outward)
        z = b
    if z < z1:
        quad(part, (x, y0, z), (x, y0, z1), (x, y1, z1), (x, y1, z), outward)


def _wheel_wells(part, x_out, x_in, y0, arches, columns=10):
    """Inside each wheel opening: the arch's underside and a wall, so nobody sees into the body."""
    side = 1.0 if x_out > 0 else -1.0
    for (zc, yc, r) in arches:
        pts = []
        for k in range(columns + 1):
            z = zc - r + 2 * r * k / columns
            y = max(y0, yc + math.sqrt(max(0.0, r * r - (z - zc) ** 2)))
            pts.append((z, y))
        for (za, ya), (zb, yb) in zip(pts, pts[1:]):
            mid_z, mid_y = (za + zb) / 2, (ya + yb) / 2
            quad(part, (x_out, ya, za), (x_in, ya, za), (x_in, yb, zb), (x_out, yb, zb), (0, yc - mid_y, zc - mid_z))
        top = yc + r
        quad(part, (x_in, y0, zc - r), (x_in, top, zc - r), (x_in, top, zc + r), (x_in, y0, zc + r), (side, 0, 0))


def _pane(part, x, z0, z1, y0, y1, outward):
    quad(part, (x, y0, z0), (x, y0, z1), (x, y1, z1), (x, y1, z0), outward)


def bus(s, name, origin=(0.0, 0.0, 0.0)):
    """A bus of shape `s`, in the axes of an object at `origin` of the bus (its body's)."""
    m = Model(name)
    body, trim, glass = m.part("main"), m.part("BusTrim"), m.part("BusGlass")
    L, W = s.length, s.width
    hl, hw = L / 2, W / 2
    end = 0.14          # the rounded ends' depth
    narrow = 0.955      # the ends' width as a share of the body's
    top = s.roof - s.belt
    # Upper body: a rounded roof swept from the back to the front, narrowing at both ends.
    profile = [(x, y) for (x, y) in rounded_rect(W, top, 0.34, steps=5, bottom_radius=0.0, cy=top / 2)]
    rings = [(-hl, narrow, 0.985, 0.0, s.belt), (-hl + end, 1.0, 1.0, 0.0, s.belt), (hl - end, 1.0, 1.0, 0.0, s.belt),
             (hl, narrow, 0.985, 0.0, s.belt)]
    loft(body, profile, rings, caps=(True, True), crease=40.0)
    # Lower body: sides open round the wheels, the ends bevelled as above.
    arches = _arches(s)
    for side in (-1, 1):
        x = side * hw
        _side_panel(body, x, -hl + end, hl - end, s.floor, s.belt, arches, (side, 0, 0))
        for z_edge, z_tip in ((hl - end, hl), (-hl + end, -hl)):
            quad(body, (x, s.floor, z_edge), (x * narrow, s.floor, z_tip), (x * narrow, s.belt, z_tip), (x, s.belt, z_edge),
                 (side, 0, 1 if z_tip > 0 else -1))
        _wheel_wells(trim, x, side * (hw - 0.42), s.floor, arches)
    for z, out in ((hl, 1), (-hl, -1)):
        quad(body, (-hw * narrow, s.floor, z), (hw * narrow, s.floor, z), (hw * narrow, s.belt, z), (-hw * narrow, s.belt, z),
             (0, 0, out))
    box(trim, (-hw + 0.02, s.floor, -hl + 0.1), (hw - 0.02, s.floor + 0.02, hl - 0.1), faces="y")
    # Windows down both sides, with black frames round them; doors on the right (kerb) side.
    front_door = (hl - 0.32 - 1.15, hl - 0.32)
    mid_door = (s.axles[-1] + (s.axles[0] - s.axles[-1]) * 0.55 - 0.6, s.axles[-1] + (s.axles[0] - s.axles[-1]) * 0.55 + 0.6)
    doors = [front_door, mid_door] if s.doors else []
    for side in (-1, 1):
        x = side * hw
        for row, (y0, y1) in enumerate(s.windows):
            z_from, z_to = -hl + 0.45, hl - (0.3 if row == 0 else 0.5)
            _pane(trim, x + side * 0.003, z_from - 0.05, z_to + 0.05, y0 - 0.06, y1 + 0.06, (side, 0, 0))
            spans = [(z_from, z_to)]
            if side > 0 and row == 0:
                spans = []
                z = z_from
                for (d0, d1) in sorted(doors):
                    if d0 > z:
                        spans.append((z, d0 - 0.08))
                    z = d1 + 0.08
                spans.append((z, z_to))
            for (a, b) in spans:
                count = max(1, int(round((b - a) / 1.3)))
                step = (b - a) / count
                for k in range(count):
                    _pane(glass, x + side * 0.006, a + k * step + 0.05, a + (k + 1) * step - 0.05, y0, y1, (side, 0, 0))
        # A pale stripe along the side under the windows.
        stripe = m.part("BusStripe")
        sy0, sy1 = s.belt + 0.12, s.belt + 0.24
        z = -hl + end
        cuts = sorted(doors) if side > 0 else []
        for (d0, d1) in cuts:
            _pane(stripe, x + side * 0.004, z, d0 - 0.1, sy0, sy1, (side, 0, 0))
            z = d1 + 0.1
        _pane(stripe, x + side * 0.004, z, hl - end, sy0, sy1, (side, 0, 0))
    for (d0, d1) in doors:
        x = hw + 0.003
        y_top = s.windows[0][1] + 0.06
        _pane(trim, x, d0 - 0.06, d1 + 0.06, s.floor + 0.06, y_top, (1, 0, 0))
        mid = (d0 + d1) / 2
        for (a, b) in ((d0, mid - 0.03), (mid + 0.03, d1)):
            _pane(glass, x + 0.003, a + 0.05, b - 0.05, s.floor + 0.5, s.windows[0][1], (1, 0, 0))
            _pane(glass, x + 0.003, a + 0.05, b - 0.05, s.floor + 0.12, s.floor + 0.42, (1, 0, 0))
    # The front: windscreen, the destination sign over it, lamps, grille and bumper.
    zf = hl + 0.004
    fw = hw * narrow
    screen_top = s.roof - 0.38 if len(s.windows) == 1 else s.windows[0][1] + 0.1
    polygon(trim, [(-fw + 0.05, s.windows[0][0] - 0.3, zf), (fw - 0.05, s.windows[0][0] - 0.3, zf),
                   (fw - 0.05, s.roof - 0.12, zf), (-fw + 0.05, s.roof - 0.12, zf)], (0, 0, 1))
    polygon(glass, [(-fw + 0.12, s.windows[0][0] - 0.22, zf + 0.003), (fw - 0.12, s.windows[0][0] - 0.22, zf + 0.003),
                    (fw - 0.12, screen_top, zf + 0.003), (-fw + 0.12, screen_top, zf + 0.003)], (0, 0, 1))
    sign = m.part("DestinationSign")
    polygon(sign, [(-0.75, screen_top + 0.06, zf + 0.003), (0.75, screen_top + 0.06, zf + 0.003),
                   (0.75, s.roof - 0.17, zf + 0.003), (-0.75, s.roof - 0.17, zf + 0.003)], (0, 0, 1))
    if len(s.windows) > 1:
        for (y0, y1) in s.windows[1:]:
            polygon(glass, [(-fw + 0.12, y0, zf + 0.003), (fw - 0.12, y0, zf + 0.003), (fw - 0.12, y1, zf + 0.003),
                            (-fw + 0.12, y1, zf + 0.003)], (0, 0, 1))
    lens = m.part("LampLens")
    lamp_y = s.floor + 0.42
    for side in (-1, 1):
        x0, x1 = sorted((side * (fw - 0.12), side * (fw - 0.55)))
        box(lens, (x0, lamp_y, hl - 0.02), (x1, lamp_y + 0.22, hl + 0.025), faces="Zxy" if side < 0 else "ZXy")
        ind = m.part("Indicator")
        x0, x1 = sorted((side * (fw - 0.12), side * (fw - 0.3)))
        box(ind, (x0, lamp_y + 0.26, hl - 0.02), (x1, lamp_y + 0.36, hl + 0.02), faces="Z")
    box(trim, (-0.5, lamp_y, hl - 0.02), (0.5, lamp_y + 0.22, hl + 0.01), faces="Z")
    box(trim, (-fw - 0.02, s.floor - 0.02, hl - 0.05), (fw + 0.02, s.floor + 0.3, hl + 0.09))
    plate = m.part("NumberPlate")
    box(plate, (-0.26, s.floor + 0.07, hl + 0.09), (0.26, s.floor + 0.2, hl + 0.1), faces="Z")
    # The back: a window under a route number, the engine's grille, tail lamps, bumper.
    zb = -hl - 0.004
    top = s.windows[-1][1]
    if s.doors:
        polygon(trim, [(-0.86, s.windows[0][0] + 0.14, zb + 0.001), (0.86, s.windows[0][0] + 0.14, zb + 0.001),
                       (0.86, top + 0.26, zb + 0.001), (-0.86, top + 0.26, zb + 0.001)], (0, 0, -1))
        polygon(glass, [(-0.8, s.windows[0][0] + 0.2, zb), (0.8, s.windows[0][0] + 0.2, zb), (0.8, top - 0.05, zb),
                        (-0.8, top - 0.05, zb)], (0, 0, -1))
        polygon(sign, [(-0.3, top + 0.01, zb), (0.3, top + 0.01, zb), (0.3, top + 0.2, zb), (-0.3, top + 0.2, zb)], (0, 0, -1))
        for k in range(5):
            y = s.floor + 1.08 + k * 0.1
            box(trim, (-0.62, y, -hl - 0.012), (0.62, y + 0.05, -hl + 0.01), faces="z")
    tail = m.part("TailLamp")
    for side in (-1, 1):
        x0, x1 = sorted((side * (fw - 0.1), side * (fw - 0.34)))
        box(tail, (x0, s.floor + 0.4, -hl - 0.025), (x1, s.floor + 0.95, -hl + 0.02), faces="z")
    box(trim, (-fw - 0.02, s.floor - 0.02, -hl - 0.09), (fw + 0.02, s.floor + 0.3, -hl + 0.05))
    box(plate, (-0.26, s.floor + 0.4, -hl - 0.03), (0.26, s.floor + 0.53, -hl - 0.02), faces="z")
    # Mirrors on arms at the front corners.
    for side in (-1, 1):
        x0, x1 = sorted((side * (fw - 0.05), side * (hw + 0.28)))
        y = s.windows[0][1] - 0.1
        box(trim, (x0, y, hl - 0.12), (x1, y + 0.05, hl - 0.06))
        x0, x1 = sorted((side * (hw + 0.22), side * (hw + 0.32)))
        box(trim, (x0, y - 0.45, hl - 0.16), (x1, y + 0.05, hl - 0.02))
    # On the roof: the air-conditioning unit.
    roof_kit = m.part("BusRoof")
    box(roof_kit, (-0.75, s.roof - 0.02, -hl * 0.45), (0.75, s.roof + 0.2, -hl * 0.45 + 2.0), faces="xXYzZ")
    for part in m.parts.values():
        part.positions = [(p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]) for p in part.positions]
    return m


def wheel(name="wheel"):
    """A tyre with a rim of six spokes, axis along x, 1 m across and 0.35 m wide."""
    m = Model(name)
    tyre, rim = m.part("Tyre"), m.part("Rim")
    hw, r = 0.175, 0.5
    lathe(tyre, [(0.3, -hw), (0.44, -hw), (r - 0.02, -hw + 0.03), (r, -hw + 0.08), (r, hw - 0.08), (r - 0.02, hw - 0.03),
                 (0.44, hw), (0.3, hw)], 24, axis="x", crease=35.0)
    for face in (-1, 1):
        x = face * (hw - 0.03)
        x_hub = face * (hw - 0.005)
        # The rim's well: a dark disc, then a ring, six spokes and a hub in front of it.
        disc(tyre, (x - face * 0.02, 0, 0), 0.305, 24, facing=face)
        lathe(rim, [(0.3, 0), (0.3, 0.012), (0.26, 0.012), (0.26, 0)] if face > 0 else
              [(0.26, 0), (0.26, 0.012), (0.3, 0.012), (0.3, 0)], 24, axis="x", centre=(x, 0, 0))
        for k in range(6):
            a = 2 * math.pi * k / 6
            c, s = math.cos(a), math.sin(a)
            tx, ty = -s, c
            pts = []
            for (rr, half) in ((0.08, 0.055), (0.27, 0.035)):
                pts.append((rr * c, rr * s, half))
            p = [(x_hub - face * 0.004, pts[0][0] + tx * pts[0][2], pts[0][1] + ty * pts[0][2]),
                 (x_hub - face * 0.004, pts[1][0] + tx * pts[1][2], pts[1][1] + ty * pts[1][2]),
                 (x_hub - face * 0.004, pts[1][0] - tx * pts[1][2], pts[1][1] - ty * pts[1][2]),
                 (x_hub - face * 0.004, pts[0][0] - tx * pts[0][2], pts[0][1] - ty * pts[0][2])]
            polygon(rim, p, (face, 0, 0))
        lathe(rim, [(0.0, 0.0), (0.1, 0.0), (0.1, 0.02), (0.05, 0.04), (0.0, 0.04)] if face > 0 else
              [(0.0, -0.04), (0.05, -0.04), (0.1, -0.02), (0.1, 0.0), (0.0, 0.0)], 12, axis="x", centre=(x_hub - face * 0.02, 0, 0))
    return m


def _placed_box(part, centre, axes, half):
    """A box turned to the unit `axes` (three, at right angles), `half` its half sizes along them."""
    def corner(sx, sy, sz):
        p = centre
        for axis, h, sign in zip(axes, half, (sx, sy, sz)):
            p = add(p, mul(axis, sign * h))
        return p
    for k in range(3):
        for sign in (-1, 1):
            # The four corners of the face at `sign` along axis k, round it.
            a, b = [j for j in range(3) if j != k]
            pts = []
            for (u, v) in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                s = [0, 0, 0]
                s[k], s[a], s[b] = sign, u, v
                pts.append(corner(*s))
            polygon(part, pts, mul(axes[k], sign))


# The driver's eye in the bus's axes (the vehicle camera's cab offset); the view's lower edge is
# 30 degrees below it.
CAB_EYE = (-0.6, 2.05, 4.5)


def cab(name="cab"):
    """What the in-cab view sees of the bus, in the bus's own axes: a low dashboard (under 22
    degrees below the driver's eye, so that the road ahead fills the view above it) with a lighter
    top, the instrument hood before the driver with two lit dials, the top of the steering wheel's
    rim, slim pillars either side of the windscreen and the header above it."""
    m = Model(name)
    trim, panel, lit, dark, needle = m.part("main"), m.part("CabPanel"), m.part("HeadLamp"), m.part("Tyre"), m.part("TailLampLit")
    x = CAB_EYE[0]
    box(trim, (-1.18, 1.35, 5.0), (1.18, 1.65, 5.5))
    centred_box(panel, (0.0, 1.658, 5.27), (2.36, 0.016, 0.46), faces="xXYzZ")
    centred_box(trim, (x, 1.7, 5.3), (0.44, 0.08, 0.16))
    centred_box(panel, (x, 1.742, 5.3), (0.42, 0.004, 0.14), faces="xXYzZ")
    for dx in (-0.1, 0.1):
        disc(lit, (x + dx, 1.746, 5.3), 0.055, 24, axis="y")
        disc(dark, (x + dx, 1.748, 5.3), 0.046, 24, axis="y")
        a = math.radians(30)
        tip, side = (math.sin(a) * 0.04, math.cos(a) * 0.04), (math.cos(a) * 0.004, -math.sin(a) * 0.004)
        cx, cz = x + dx, 5.3
        polygon(needle, [(cx - side[0], 1.75, cz - side[1]), (cx + side[0], 1.75, cz + side[1]),
                         (cx + tip[0] + side[0], 1.75, cz + tip[1] + side[1]), (cx + tip[0] - side[0], 1.75, cz + tip[1] - side[1])],
                (0, 1, 0))
    for side_x in (-1.2, 1.2):
        centred_box(trim, (side_x, 2.25, 5.46), (0.06, 1.6, 0.08))
    centred_box(trim, (0.0, 3.05, 5.45), (2.5, 0.25, 0.2))
    # The steering wheel, laid back 55 degrees: its plane's axes across (ax) and up the wheel (ay).
    centre, tilt, radius, thick, pieces = (x, 1.62, 4.95), math.radians(55), 0.25, 0.035, 16
    ax, ay, az = (1.0, 0.0, 0.0), (0.0, math.cos(tilt), math.sin(tilt)), (0.0, -math.sin(tilt), math.cos(tilt))
    chord = 2 * radius * math.sin(math.pi / pieces) * 1.08
    for k in range(pieces):
        a = 2 * math.pi * k / pieces
        radial = add(mul(ax, math.sin(a)), mul(ay, math.cos(a)))
        tangent = add(mul(ax, math.cos(a)), mul(ay, -math.sin(a)))
        _placed_box(dark, add(centre, mul(radial, radius)), (tangent, radial, az), (chord / 2, thick / 2, thick / 2))
    _placed_box(dark, add(centre, mul(ay, -0.02)), (ax, ay, az), (radius, 0.02, 0.01))
    _placed_box(trim, add(centre, mul(az, -0.01)), (ax, ay, az), (0.06, 0.05, 0.02))
    return m


# ----------------------------------------------------------------------------------------------
# Cars, props, street
# ----------------------------------------------------------------------------------------------

def car(name="car"):
    """A saloon car 1.9 m wide and 4.3 m long standing on y = 0, facing +z."""
    m = Model(name)
    body, glass, trim = m.part("main"), m.part("CarGlass"), m.part("CarTrim")
    hw, hl = 0.95, 2.15
    profile = rounded_rect(1.9, 0.62, 0.16, steps=3, bottom_radius=0.06, cy=0.31)
    loft(body, profile, [(-hl, 0.94, 0.9, 0, 0.32), (-hl + 0.2, 1.0, 1.0, 0, 0.3), (hl - 0.35, 1.0, 1.0, 0, 0.3),
                         (hl, 0.93, 0.82, 0, 0.3)], crease=40.0)
    # The cabin: a trapezium seen from the side, swept across the car.
    y0, y1 = 0.9, 1.45
    zr0, zr1, zf1, zf0 = -1.55, -0.95, 0.55, 1.2
    cabin = [(zr0, y0), (zf0, y0), (zf1, y1), (zr1, y1)]
    for side in (-1, 1):
        x = side * 0.8
        polygon(body, [(x, y, z) for (z, y) in cabin], (side, 0, 0))
        inset = [(zr0 + 0.22, y0 + 0.05), (zf0 - 0.28, y0 + 0.05), (zf1 - 0.05, y1 - 0.05), (zr1 + 0.08, y1 - 0.05)]
        polygon(glass, [(x + side * 0.004, y, z) for (z, y) in inset], (side, 0, 0))
        box(trim, (x + side * 0.004 - 0.01, y0 + 0.05, -0.22), (x + side * 0.004 + 0.01, y1 - 0.05, -0.14), faces="xX")
    # Round the cabin's outline (front along the bottom, up the windscreen, back over the roof,
    # down the rear window): the roof is painted, the two slopes glazed.
    for (za, ya), (zb, yb) in zip(cabin, cabin[1:] + cabin[:1]):
        if ya == y0 and yb == y0:
            continue
        part = body if ya == y1 and yb == y1 else glass
        polygon(part, [(-0.8, ya, za), (0.8, ya, za), (0.8, yb, zb), (-0.8, yb, zb)], (0.0, -(zb - za), yb - ya))
    # Wheels, lamps, bumpers.
    for z in (1.35, -1.3):
        for side in (-1, 1):
            lathe(trim, [(0.0, -0.11), (0.3, -0.11), (0.33, -0.06), (0.33, 0.06), (0.3, 0.11), (0.0, 0.11)], 14, axis="x",
                  centre=(side * 0.82, 0.33, z), crease=35.0)
            disc(m.part("Rim"), (side * 0.935, 0.33, z), 0.18, 10, facing=side)
    lens, tail = m.part("LampLens"), m.part("TailLamp")
    for side in (-1, 1):
        x0, x1 = sorted((side * 0.82, side * 0.45))
        box(lens, (x0, 0.66, hl - 0.05), (x1, 0.8, hl + 0.005), faces="Z")
        box(tail, (x0, 0.7, -hl - 0.005), (x1, 0.84, -hl + 0.05), faces="z")
    box(trim, (-0.92, 0.22, hl - 0.05), (0.92, 0.4, hl + 0.06))
    box(trim, (-0.92, 0.22, -hl - 0.06), (0.92, 0.4, -hl + 0.05))
    return m


def cone(name="cone"):
    """A traffic cone 0.45 m across its base and 0.9 m tall, with two white bands."""
    m = Model(name)
    body, stripe, base = m.part("main"), m.part("ConeStripe"), m.part("ConeBase")
    box(base, (-0.225, 0.0, -0.225), (0.225, 0.05, 0.225))
    h0, h1, r0, r1 = 0.05, 0.88, 0.19, 0.035

    def radius(h):
        return r0 + (r1 - r0) * (h - h0) / (h1 - h0)

    bands = [(h0, 0.3, body), (0.3, 0.42, stripe), (0.42, 0.56, body), (0.56, 0.66, stripe), (0.66, h1, body)]
    for (a, b, part) in bands:
        lathe(part, [(radius(a), a), (radius(b), b)], 16, crease=10.0)
    lathe(body, [(radius(h1), h1), (0.0, h1 + 0.005)], 16)
    return m


def barrier(name="barrier"):
    """A road barrier 3 m long, 1 m tall and 0.4 m deep: a striped board on two feet."""
    m = Model(name)
    board, white, feet = m.part("main"), m.part("BarrierStripe"), m.part("BarrierFoot")
    for x in (-1.2, 1.2):
        box(feet, (x - 0.1, 0.0, -0.2), (x + 0.1, 0.12, 0.2))
        box(feet, (x - 0.05, 0.12, -0.05), (x + 0.05, 0.55, 0.05))
    n = 6
    for k in range(n):
        x0 = -1.5 + 3.0 * k / n
        x1 = -1.5 + 3.0 * (k + 1) / n
        box(board if k % 2 == 0 else white, (x0, 0.55, -0.06), (x1, 1.0, 0.06), faces="yYzZ" + ("x" if k == 0 else "") +
            ("X" if k == n - 1 else ""))
    return m


def lamp_post(name="lamp_post"):
    """A street lamp 7 m tall, its arm reaching 1.6 m towards +z."""
    m = Model(name)
    pole, head = m.part("LampPole"), m.part("StreetLampGlow")
    lathe(pole, [(0.0, 0.0), (0.14, 0.0), (0.14, 0.35), (0.07, 0.5), (0.06, 7.0), (0.0, 7.05)], 10)
    box(pole, (-0.05, 6.85, 0.0), (0.05, 6.95, 1.5))
    box(pole, (-0.16, 6.78, 1.25), (0.16, 6.92, 1.9), faces="xXYzZ")
    box(head, (-0.13, 6.76, 1.28), (0.13, 6.78, 1.87), faces="y")
    return m


def tree(name="tree"):
    """A round-topped tree about 6 m tall."""
    m = Model(name)
    trunk, leaves = m.part("Bark"), m.part("Leaves")
    lathe(trunk, [(0.0, 0.0), (0.22, 0.0), (0.16, 2.6), (0.0, 2.7)], 8)
    for (cx, cy, cz, r, shade) in ((0.0, 3.6, 0.0, 1.7, 1.0), (0.6, 4.6, 0.3, 1.3, 0.9), (-0.5, 4.9, -0.4, 1.2, 1.08),
                                   (0.1, 5.6, 0.1, 0.9, 0.95)):
        steps = 6
        prof = [(r * math.sin(math.pi * k / steps), -r * math.cos(math.pi * k / steps)) for k in range(steps + 1)]
        lathe(leaves, prof, 10, centre=(cx, cy, cz), crease=80.0, color=(shade, shade, shade, 1.0), phase=0.3 * cy)
    return m


def sign_board(name="sign_board"):
    """A board 3 m wide and 1 m tall for words in the world: a panel with a pale edge, both
    faces shown."""
    m = Model(name)
    panel, edge = m.part("main"), m.part("SignEdge")
    outline = rounded_rect(3.0, 1.0, 0.22, steps=4)
    inner = rounded_rect(2.84, 0.84, 0.16, steps=4)
    for z, out in ((-0.05, -1), (0.05, 1)):
        polygon(edge, [(x, y, z) for (x, y) in outline], (0, 0, out))
        polygon(panel, [(x, y, z + out * 0.004) for (x, y) in inner], (0, 0, out))
    loft(edge, outline, [(-0.05, 1, 1, 0, 0), (0.05, 1, 1, 0, 0)], caps=(False, False), crease=30.0)
    return m


# ----------------------------------------------------------------------------------------------
# The showroom
# ----------------------------------------------------------------------------------------------

def turntable(name="turntable"):
    """The showroom's turntable: a disc 11 m across and 0.14 m thick with rings of light, its top at
    y = 0.07."""
    m = Model(name)
    deck, rim, glow = m.part("main"), m.part("TurntableRim"), m.part("TurntableGlow")
    r = 5.5
    lathe(rim, [(0.0, -0.07), (r, -0.07), (r, 0.05), (r - 0.12, 0.07)], 48)
    for (r0, r1, part) in ((r - 0.12, r - 0.22, glow), (r - 0.22, 3.2, deck), (3.2, 3.12, glow), (3.12, 0.0, deck)):
        lathe(part, [(r0, 0.07), (r1, 0.07)], 48)
    return m


def garage(name="garage"):
    """The showroom: a garage 28 m wide and deep and 8.5 m high round the turntable, its floor at
    y = 0, lit by panels in the ceiling, with a roller door behind the bus."""
    m = Model(name)
    wall, panel, floor_trim = m.part("main"), m.part("GarageWallPanel"), m.part("GarageTrim")
    lights, door, ceiling = m.part("CeilingLight"), m.part("GarageDoor"), m.part("GarageCeiling")
    hx, z0, z1, h = 14.0, -14.0, 15.5, 8.5
    # Walls facing in, so that the room is seen from inside.
    quad(wall, (-hx, 0, z1), (hx, 0, z1), (hx, h, z1), (-hx, h, z1), (0, 0, -1))
    quad(wall, (-hx, 0, z0), (-hx, h, z0), (hx, h, z0), (hx, 0, z0), (0, 0, 1))
    quad(wall, (-hx, 0, z0), (-hx, 0, z1), (-hx, h, z1), (-hx, h, z0), (1, 0, 0))
    quad(wall, (hx, 0, z0), (hx, h, z0), (hx, h, z1), (hx, 0, z1), (-1, 0, 0))
    quad(ceiling, (-hx, h, z0), (hx, h, z0), (hx, h, z1), (-hx, h, z1), (0, -1, 0))
    # Skirting and wall panels.
    for (a, b, axis, sign) in ((-hx, hx, "z", z1), (-hx, hx, "z", z0), (z0, z1, "x", -hx), (z0, z1, "x", hx)):
        inward = -1 if sign > 0 else 1
        if axis == "z":
            box(floor_trim, (a, 0, sign + inward * 0.12 - 0.0), (b, 0.3, sign), faces="zZY") if inward < 0 else \
                box(floor_trim, (a, 0, sign), (b, 0.3, sign + 0.12), faces="zZY")
        else:
            box(floor_trim, (sign, 0, a), (sign + 0.12, 0.3, b), faces="xXY") if inward > 0 else \
                box(floor_trim, (sign - 0.12, 0, a), (sign, 0.3, b), faces="xXY")
    for k in range(7):
        x = -12 + 4 * k
        if abs(x) < 5:
            continue
        quad(panel, (x - 1.6, 1.0, z1 - 0.02), (x + 1.6, 1.0, z1 - 0.02), (x + 1.6, 5.5, z1 - 0.02), (x - 1.6, 5.5, z1 - 0.02),
             (0, 0, -1))
    for k in range(7):
        z = -11 + 4 * k
        for x, out in ((-hx + 0.02, 1), (hx - 0.02, -1)):
            quad(panel, (x, 1.0, z - 1.6), (x, 1.0, z + 1.6), (x, 5.5, z + 1.6), (x, 5.5, z - 1.6), (out, 0, 0))
    # The roller door in the back wall, in slats.
    for k in range(12):
        y0 = 0.05 + k * 0.5
        quad(door, (-4.5, y0, z1 - 0.04), (4.5, y0, z1 - 0.04), (4.5, y0 + 0.46, z1 - 0.04), (-4.5, y0 + 0.46, z1 - 0.04),
             (0, 0, -1))
    box(floor_trim, (-4.8, 0, z1 - 0.2), (-4.5, 6.3, z1), faces="xXz")
    box(floor_trim, (4.5, 0, z1 - 0.2), (4.8, 6.3, z1), faces="xXz")
    box(floor_trim, (-4.8, 6.05, z1 - 0.2), (4.8, 6.4, z1), faces="yz")
    # Rows of light panels under the ceiling.
    for x in (-8, 0, 8):
        for z in (-8, 0, 8):
            box(lights, (x - 1.8, h - 0.08, z - 0.4), (x + 1.8, h - 0.02, z + 0.4), faces="y")
    return m


# ----------------------------------------------------------------------------------------------

MODELS = {
    # The gameplay bus's body object stands 1.9 m above the bus's origin on the ground.
    "bus_city": lambda: bus(CITY, "bus_city", (0.0, 1.9, 0.0)),
    "bus_short": lambda: bus(SHORT, "bus_short"),
    "bus_double": lambda: bus(DOUBLE, "bus_double"),
    "wheel": wheel,
    "cab": cab,
    "car": car,
    "cone": cone,
    "barrier": barrier,
    "lamp_post": lamp_post,
    "tree": tree,
    "sign_board": sign_board,
    "turntable": turntable,
    "garage": garage,
}

# The colours a glTF viewer shows for the catalog's materials; the game uses its catalog's own.
VIEWER = {"BusGlass": (0.1, 0.14, 0.2, 1.0), "BusTrim": (0.15, 0.15, 0.18, 1.0), "Tyre": (0.07, 0.07, 0.07, 1.0),
          "Rim": (0.75, 0.76, 0.78, 1.0), "TailLamp": (0.9, 0.1, 0.08, 1.0), "LampLens": (0.85, 0.86, 0.88, 1.0)}

_cache = {}


def model(name):
    if name not in _cache:
        _cache[name] = MODELS[name]()
    return _cache[name]


def fit(name):
    """(size, centre) of the box the mesh fills at its own size, as the window reads it."""
    lo, hi = model(name).bounds()
    lo, hi = [_f32(v) for v in lo], [_f32(v) for v in hi]
    return [round(hi[k] - lo[k], 4) for k in range(3)], [round((hi[k] + lo[k]) / 2, 4) for k in range(3)]


def write_all(assets):
    folder = os.path.join(assets, MESH_DIR)
    os.makedirs(folder, exist_ok=True)
    for name in MODELS:
        write_glb(os.path.join(folder, name + ".glb"), model(name), VIEWER)
