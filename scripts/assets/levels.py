"""The twenty level templates: ten parking levels (Levels/Parking/level1..level10) and ten stunt
levels (Levels/Stunt/Level1..Level10), each from a short description below. Later levels are
tighter, longer and busier. Run scripts/assets/generate.py to write them.

A parking level starts with the bus at (0, 0, 0) facing +z (its start marker in the gameplay
scene). A stunt level starts on a raised platform at (0, TRACK, 0) facing +z.
"""
import math

from builder import (along, arc, barrier, bay, box_collider, car, comp, cone, cone_row, dist, flight, flight_path, mesh, obj,
                     offset, r3, ramp,
                     route, side_offset, solid, street_lamp, weather, yaw_of, zone)

CORNER_GAP = 12.0   # metres of a lane left open before a corner...
CORNER_EXIT = 22.0  # ...and after it, where a bus swings wide
REST = 0.02   # the bus's origin above the ground it stands on
FLIGHT_SLOPE = 0.45  # an opening flight looks down at about 24 degrees: the level, and the sky over it
TRACK = 6.0   # height of the stunt tracks' surface

# ----------------------------------------------------------------------------------------------
# Parking levels
# ----------------------------------------------------------------------------------------------

BUS_WIDTH = 2.5     # the buses' body, as their box colliders have it
BAY_LENGTH = 13.0   # a bay: the bus's 11 m and a metre at each end
CAR_LENGTH = 4.3
CAR_WIDTH = 1.9


def width(extra):
    """A bay's width: the bus's width and `extra` metres."""
    return BUS_WIDTH + extra


# Each level: its challenge in one line (the levels README quotes it), the bay (centre x and z,
# the way the parked bus faces, the width over the bus's, whether it is backed into), the route
# of a good driver (positions; ("back", position) for one reached backing up), and the scenery:
# cone rows as lines (a, b), single cones, barriers (centre, yaw, length), parked cars (centre,
# yaw), moving cars (from, to, seconds there and back, start offset in seconds), gates (centre,
# yaw, opening).
def turn(start, yaw, degrees, radius, back=False):
    """Route points along a turn of `degrees` (positive to the right) from `start` heading `yaw`."""
    points = [(p[0], p[2]) for p in arc([start[0], 0, start[1]], yaw, degrees, radius)]
    return [("back", p) for p in points] if back else points


def offset_xz(start, yaw, degrees, radius):
    """Where a turn of `degrees` from `start` heading `yaw` ends."""
    end = arc([start[0], 0, start[1]], yaw, degrees, radius)[-1]
    return (end[0], end[2])


def parallel_in(start, yaw, shift, radius=12.0, angle=30.0):
    """Route points backing up from `start` (the bus heading `yaw`) into a gap `shift` metres to the
    bus's right (negative: left): the tail swings in on one arc, runs straight, and the bus
    straightens on a second arc."""
    motion = (yaw + 180) % 360
    # Backing up, the bus's right lies to the left of the way it moves.
    turn1 = -angle if shift > 0 else angle
    straight = (abs(shift) - 2 * radius * (1 - math.cos(math.radians(angle)))) / math.sin(math.radians(angle))
    first = turn(start, motion, turn1, radius, back=True)
    bend = first[-1][1]
    mid = offset([bend[0], 0, bend[1]], motion + turn1, ahead=max(straight, 0.0))
    second = turn((mid[0], mid[2]), motion + turn1, -turn1, radius, back=True)
    return first + [("back", (mid[0], mid[2]))] + second


def backing(*points):
    return [("back", p) for p in points]


PARKING = [
    # 1
    dict(challenge="Drive down a straight lane and stop in a wide bay.",
         bay=(0, 46, 0, 2.0, False), weather="day", limit=5,
         rows=[((-6, 0), (-6, 36), 4.0), ((6, 0), (6, 36), 4.0)],
         route=[(0, 20), (0, 46)]),
    # 2
    dict(challenge="Turn right off the lane into a bay between parked cars.",
         bay=(18, 40, 90, 1.85, False), weather="night", limit=5,
         rows=[((-8, -4), (-8, 62)), ((6, -4), (6, 24)), ((-8, 62), (26, 62))],
         parked=[((21, 34.6), 90), ((21, 45.4), 90), ((21, 29.2), 90)],
         barriers=[((26, 40), 90, 30)], surround=False,
         route=[(-2.5, 12), (-2.5, 29)] + turn((-2.5, 29), 0, 90, 11) + [(18, 40)]),
    # 3
    dict(challenge="Drive past the bay, then back into it: it is parked in facing out.",
         bay=(18, 40, 270, 1.7, True), weather="rain", limit=5, animated=[(-12, 14)], camzone=((0, 18), 14),
         rows=[((-13, -4), (-13, 70)), ((6, -4), (6, 30)), ((-13, 70), (26, 70)), ((6, 50), (6, 62))],
         parked=[((21, 34.8), 90), ((21, 45.2), 90)],
         barriers=[((26, 40), 90, 24)], surround=False,
         route=[(-3, 20), (-6, 36), (-6, 52)] + turn((-6, 52), 180, -90, 12, back=True) + backing((18, 40))),
    # 4
    dict(challenge="Parallel park: back into the gap between two cars at the kerb.",
         bay=(6, 45, 0, 1.55, False), weather="day", limit=4, surround=False,
         rows=[((-9, -4), (-9, 80)), ((-9, 80), (9, 80)), ((9, 16), (9, 80))],
         parked=[((6.2, 29.0), 0), ((6.2, 61.5), 0), ((6.2, 21.0), 0), ((6.2, 69.5), 0)],
         route=[(2.5, 20), (2.5, 63)] + parallel_in((2.5, 63), 0, 3.5, angle=25) + backing((6, 45))),
    # 5
    dict(challenge="Weave through the cone slalom, then park at the end of the lane.",
         bay=(0, 122, 0, 1.4, False), weather="night", limit=4,
         rows=[((-7, -4), (-7, 114)), ((7, -4), (7, 114)), ((-7, 24), (0.5, 24), 1.5), ((-0.5, 54), (7, 54), 1.5),
               ((-7, 84), (0.5, 84), 1.5)],
         route=[(0, 4), (3.5, 18), (3.5, 30), (-3.5, 48), (-3.5, 60), (3.5, 78), (3.5, 90), (0, 104), (0, 122)]),
    # 6
    dict(challenge="Squeeze through two narrow gates, then park.",
         bay=(3, 100, 0, 1.25, False), weather="rain", limit=4,
         rows=[((-7, -4), (-7, 92)), ((7, -4), (7, 92))],
         gates=[((0, 30), 0, 3.7), ((3, 66), 0, 3.7)],
         route=[(0, 12), (0, 38), (3, 50), (3, 100)]),
    # 7
    dict(challenge="Wait for the cars crossing the lane, then park between two parked cars.",
         bay=(0, 94, 0, 1.1, False), weather="day", limit=3, surround=False,
         rows=[((-7, -4), (-7, 29)), ((7, -4), (7, 29)), ((-7, 43), (-7, 61)), ((7, 43), (7, 61)),
               ((-7, 75), (-7, 102)), ((7, 75), (7, 102)), ((-7, 102), (7, 102))],
         parked=[((-3.8, 95), 0), ((3.8, 95), 0)],
         moving=[((-45, 36), (45, 36), 30.0, 17.5), ((45, 68), (-45, 68), 28.0, 8.2)],
         route=[(0, 10), (0, 80), (0, 94)]),
    # 8
    dict(challenge="Through a gate and round a corner, then back into a narrow bay between cars.",
         bay=(-35, 52.5, 180, 0.95, True), weather="night", limit=3, surround=False,
         rows=[((-7, -4), (-7, 22)), ((7, -4), (7, 48)), ((7, 48), (-28, 48)), ((-42, 48), (-70, 48)),
               ((-20, 24), (-70, 24)), ((-70, 24), (-70, 48))],
         gates=[((0, 12), 0, 3.4)],
         parked=[((-38.9, 54), 180), ((-31.1, 54), 180), ((-27.3, 54), 180)],
         barriers=[((-35, 60), 0, 12)],
         route=[(0, 4), (0, 18)] + turn((0, 18), 0, -90, 12) + [(-30, 30), (-47, 30)]
         + turn((-47, 30), 90, -90, 12, back=True) + backing((-35, 52.5))),
    # 9
    dict(challenge="Cross the traffic, then parallel park on the left between two cars.",
         bay=(-6, 70, 0, 0.8, False), weather="rain", limit=3, surround=False,
         rows=[((-9, -4), (-9, 23)), ((9, -4), (9, 23)), ((-9, 37), (-9, 106)), ((9, 37), (9, 106)),
               ((-9, 106), (9, 106))],
         parked=[((-6.2, 54), 0), ((-6.2, 86.5), 0), ((-6.2, 46), 0), ((-6.2, 94.5), 0)],
         moving=[((45, 30), (-45, 30), 30.0, 3.0)],
         route=[(-2.5, 10), (-2.5, 88)] + parallel_in((-2.5, 88), 0, -3.5, angle=25) + backing((-6, 70))),
    # 10
    dict(challenge="The longest drive: a slalom, traffic and a gate, then back into the narrowest bay.",
         bay=(40, 126.5, 180, 0.7, True), weather="night", limit=3, surround=False,
         rows=[((-7, -4), (-7, 52)), ((7, -4), (7, 52)), ((-7, 64), (-7, 120)), ((7, 64), (7, 94)),
               ((-7, 20), (0.5, 20), 1.5), ((-0.5, 38), (7, 38), 1.5), ((-7, 120), (33, 120)), ((47, 120), (72, 120)),
               ((7, 94), (72, 94)), ((72, 94), (72, 120))],
         gates=[((0, 80), 0, 3.7)],
         parked=[((36.3, 128), 180), ((43.7, 128), 180), ((47.4, 128), 180)],
         barriers=[((40, 134), 0, 12)],
         moving=[((-45, 58), (45, 58), 32.0, 4.0)],
         route=[(0, 6), (3.5, 20), (-3.5, 38), (0, 50), (0, 90)] + turn((0, 90), 0, 90, 12) + [(30, 102), (52, 102)]
         + turn((52, 102), 270, 90, 12, back=True) + backing((40, 126.5))),
]


def p3(xz, y=0.0):
    return [float(xz[0]), y, float(xz[1])]


def bay_surround(spot, yaw, w, props):
    """Cones at the bay's four corners and a barrier across its closed end."""
    for k, (side, ahead) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        props.append(cone("BayCone%d" % (k + 1), offset(spot, yaw, right=side * (w / 2 + 0.6), ahead=ahead * (BAY_LENGTH / 2 - 0.3))))
    props.append(barrier("BayEnd", offset(spot, yaw, ahead=BAY_LENGTH / 2 + 1.2), yaw, w + 2.0))


# A lot played under a dark sky (night, rain) is lit by street lamps along its lanes: one every
# LAMP_SPACING metres along a row of cones, LAMP_OUTSIDE metres outside it (on the side away from
# the way a good driver takes) with its head reaching over the row, kept LAMP_CLEAR metres from that
# way, clear of the bay, the cars and the barriers, and LAMP_APART metres from the lot's other lamps.
LAMP_SPACING = 24.0
LAMP_FIRST = 6.0
LAMP_OUTSIDE = 2.5
LAMP_CLEAR = 6.0
LAMP_APART = 14.0
LIT_WEATHER = ("night", "rain")


def xz_to_segment(p, a, b):
    """The distance from `p` to the segment from `a` to `b`, on the ground."""
    dx, dz = b[0] - a[0], b[2] - a[2]
    n = dx * dx + dz * dz
    t = 0.0 if n == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[2] - a[2]) * dz) / n))
    return math.hypot(p[0] - (a[0] + dx * t), p[2] - (a[2] + dz * t))


def lot_lamps(rows, way, keep_clear, crossings=()):
    """The lot's street lamps along `rows` of cones ((a, b, spacing) each), away from the polyline
    `way`, from `keep_clear`'s (position, radius) circles and from the `crossings` (a, b) that
    moving cars drive along."""
    def to_way(p):
        return min(xz_to_segment(p, a, b) for a, b in zip(way, way[1:]))

    placed = []
    for k, (a, b, _) in enumerate(rows):
        length = dist(a, b)
        # Every other row half a spacing on: the lamps either side of a lane take turns.
        t = LAMP_FIRST + (k % 2) * LAMP_SPACING / 2
        while t <= length - 1.0:
            p = along(a, b, t / length)
            t += LAMP_SPACING
            out = side_offset(a, b, LAMP_OUTSIDE)
            sides = [[p[0] + out[0], 0.0, p[2] + out[2]], [p[0] - out[0], 0.0, p[2] - out[2]]]
            at = max(sides, key=to_way)
            if to_way(at) < LAMP_CLEAR or any(dist(at, q) < LAMP_APART for q, _ in placed):
                continue
            if any(math.hypot(at[0] - c[0], at[2] - c[2]) < r for c, r in keep_clear):
                continue
            if any(xz_to_segment(at, a, b) < LAMP_CLEAR for a, b in crossings):
                continue
            placed.append((at, yaw_of(at, p)))
    return obj("Lamps", None, None, None,
               [street_lamp("Lamp%d" % (k + 1), [at[0], 0.0, at[2]], yaw) for k, (at, yaw) in enumerate(placed)])


def parking_level(n, d):
    bx, bz, yaw, extra, reverse_in = d["bay"]
    spot = p3((bx, bz))
    w = width(extra)
    marker, parked_sign, spot_zone = bay(spot, yaw, w, BAY_LENGTH, reverse_in=reverse_in, rest=REST)
    children = [marker, parked_sign, spot_zone]
    props = []
    for k, row in enumerate(d.get("rows", [])):
        props += cone_row("Row%dCone" % (k + 1), p3(row[0]), p3(row[1]), spacing=row[2] if len(row) > 2 else 5.0)
    for k, c in enumerate(d.get("cones", [])):
        props.append(cone("Cone%d" % (k + 1), p3(c)))
    for k, (c, y, length) in enumerate(d.get("barriers", [])):
        props.append(barrier("Barrier%d" % (k + 1), p3(c), y, length))
    for k, (c, y, opening) in enumerate(d.get("gates", [])):
        # Two barriers across the lane with the opening between them, a post at each side.
        for side in (-1, 1):
            props.append(barrier("Gate%d%s" % (k + 1, "Left" if side < 0 else "Right"),
                                 offset(p3(c), y, right=side * (opening / 2 + 2.5)), y, 5.0))
    if d.get("surround", True):
        bay_surround(spot, (yaw + 180) % 360 if reverse_in else yaw, w, props)
    for j, (x, z) in enumerate(d.get("animated", [])):
        props.append(cone("WobblingCone%d" % (j + 1), [x, 0, z], animated=True))
    if d.get("camzone"):
        # Driving in swings the chase camera round and sets the wobbling cones going again.
        (x, z), size = d["camzone"]
        wobbling = ["level%d/Props/WobblingCone%d" % (n, j + 1) for j in range(len(d.get("animated", [])))]
        children.append(zone("CameraMoveZone", [x, 2, z], [size, 4, 2], extra=[
            comp("PlayAnimations", ObjectAnimator=wobbling, AnimationName=["Wobble"] * len(wobbling),
                 layerno=[0] * len(wobbling), cameramove=True)]))
    cars = []
    colours = ["CarRed", "CarBlue", "CarWhite", "CarGreen"]
    for j, (c, y) in enumerate(d.get("parked", [])):
        cars.append(car("ParkedCar%d" % (j + 1), p3(c), y, colours[j % 4]))
    for j, (a, b, seconds, phase) in enumerate(d.get("moving", [])):
        pa, pb = p3(a), p3(b)
        cars.append(car("MovingCar%d" % (j + 1), pa, 0, colours[(j + 2) % 4], moving=(pa, pb, seconds, phase)))
    children.append(obj("Props", None, None, None, props))
    children.append(obj("Cars", None, None, None, cars))
    children.append(weather(d["weather"]))
    points = [(p3(p[1]), "back") if p[0] == "back" else p3(p) for p in d["route"]]
    children.append(route(points))
    if d["weather"] in LIT_WEATHER:
        rows = [(p3(r[0]), p3(r[1]), r[2] if len(r) > 2 else 5.0) for r in d.get("rows", [])]
        way = [parking_start(n)[0]] + [p[0] if isinstance(p, tuple) else p for p in points]
        clear = [(spot, BAY_LENGTH / 2 + 1.5)] + [(p3(c), 3.5) for c, _ in d.get("parked", [])]
        clear += [(p3(c), length / 2 + 1.5) for c, _, length in d.get("barriers", [])]
        clear += [(p3(c), opening / 2 + 6.0) for c, _, opening in d.get("gates", [])]
        crossings = [(p3(a), p3(b)) for a, b, _, _ in d.get("moving", [])]
        children.append(lot_lamps(rows, way, clear, crossings))
    # The opening flight: from high over the bay back along the lane the bus drives, to behind it.
    start, start_yaw = parking_start(n)
    ahead = [p for p in points if not isinstance(p, tuple)]
    path = flight_path(spot, list(reversed(ahead)), start, start_yaw)
    length = sum(dist(a, b) for a, b in zip(path, path[1:]))
    back = min(55.0, max(35.0, 0.5 * length))
    opening = flight(path, settle=4.5, length=5.0, rise=back * FLIGHT_SLOPE, back=back)
    return {"objects": [obj("level%d" % n, [0, 0, 0], None, [comp("LevelFlight", flight=opening)], children)]}


def parking_start(n):
    return [0, REST + 0.03, 0], 0.0


# ----------------------------------------------------------------------------------------------
# Stunt levels
# ----------------------------------------------------------------------------------------------

# Each level: its challenge in one line, the track's corner points and the width of each
# stretch, jumps (stretch, where along it, gap in metres, ramp height in metres), checkpoints
# (stretch, where along it), moving obstacles beside the line (stretch, where, size), the zones
# that start them, and camera zones.
STUNT = [
    # 1
    dict(challenge="A straight run over one small jump.",
         points=[(0, 0), (0, 150)], width=[12], jumps=[(0, 0.45, 9.5, 1.0)], checkpoints=[(0, 0.25), (0, 0.75)],
         weather="day", cams=[(0, 0.15, "tps_to_fixed"), (0, 0.32, "fixed_to_tps")]),
    # 2
    dict(challenge="A right turn, then a jump: speed up again after the corner.",
         points=[(0, 0), (0, 90), (100, 90)], width=[11, 11], jumps=[(1, 0.6, 9.5, 1.2)],
         checkpoints=[(0, 0.5), (1, 0.2), (1, 0.8)], weather="night", cams=[(1, 0.2, "lockX"), (1, 0.4, "unlockX")]),
    # 3
    dict(challenge="A jump, a left turn and a moving block beside the line.",
         points=[(0, 0), (0, 110), (-90, 110)], width=[10, 10], jumps=[(0, 0.6, 9.5, 1.3)],
         checkpoints=[(0, 0.3), (1, 0.3), (1, 0.8)], weather="rain", movers=[(0, 0.3, 4.0)],
         anims=[(0, 0.2)], cams=[(0, 0.3, "tps_to_fixed"), (1, 0.5, "fixed_to_tps")]),
    # 4
    dict(challenge="Two jumps in a row on a narrower straight, then a right turn.",
         points=[(0, 0), (0, 170), (70, 170)], width=[9, 10], jumps=[(0, 0.35, 10.0, 1.4), (0, 0.75, 10.0, 1.5)],
         checkpoints=[(0, 0.5), (0, 0.85), (1, 0.6)], weather="day", cams=[(0, 0.2, "tps_to_fixed"), (0, 0.8, "fixed_to_tps")]),
    # 5
    dict(challenge="An S over narrow straights, a higher jump and a moving block.",
         points=[(0, 0), (0, 80), (60, 80), (60, 190)], width=[8, 10, 8], jumps=[(2, 0.55, 10.5, 1.6)],
         checkpoints=[(0, 0.6), (1, 0.5), (2, 0.25), (2, 0.8)], weather="night", movers=[(2, 0.2, 3.0)], anims=[(2, 0.1)]),
    # 6
    dict(challenge="Three turns and a long jump after the last but one.",
         points=[(0, 0), (0, 70), (-60, 70), (-60, 180), (20, 180)], width=[8, 10, 8, 10], jumps=[(2, 0.55, 10.5, 1.8)],
         checkpoints=[(0, 0.5), (1, 0.5), (2, 0.8), (3, 0.5)], weather="rain", cams=[(2, 0.3, "lockX"), (2, 0.7, "unlockX")]),
    # 7
    dict(challenge="A long narrow run with three jumps and two moving blocks.",
         points=[(0, 0), (0, 270)], width=[7], jumps=[(0, 0.25, 10.5, 1.8), (0, 0.5, 11.0, 2.0), (0, 0.78, 11.5, 2.2)],
         checkpoints=[(0, 0.15), (0, 0.4), (0, 0.65), (0, 0.9)], weather="day", movers=[(0, 0.37, 2.5), (0, 0.63, 2.5)],
         anims=[(0, 0.3)]),
    # 8
    dict(challenge="Turns both ways over narrow track, with two high jumps.",
         points=[(0, 0), (0, 110), (70, 110), (70, 220), (0, 220)], width=[7, 10, 8, 10],
         jumps=[(0, 0.6, 11.5, 2.2), (2, 0.6, 11.5, 2.3)],
         checkpoints=[(0, 0.3), (1, 0.5), (2, 0.25), (2, 0.8), (3, 0.5)], weather="night",
         cams=[(2, 0.35, "tps_to_fixed"), (2, 0.7, "fixed_to_tps")]),
    # 9
    dict(challenge="A spiral of turns with three jumps and a moving block.",
         points=[(0, 0), (0, 110), (80, 110), (80, 0), (160, 0), (160, 120)], width=[7, 10, 7, 10, 7],
         jumps=[(0, 0.6, 12.0, 2.3), (2, 0.6, 12.0, 2.3), (4, 0.6, 12.0, 2.4)],
         checkpoints=[(0, 0.3), (1, 0.5), (2, 0.8), (3, 0.5), (4, 0.8)],
         weather="rain", movers=[(4, 0.3, 2.5)], anims=[(4, 0.15)]),
    # 10
    dict(challenge="The longest track: every kind of piece, the narrowest straights and the widest gaps.",
         points=[(0, 0), (0, 150), (-80, 150), (-80, 270), (20, 270), (20, 390)], width=[6.5, 10, 8, 10, 8],
         jumps=[(0, 0.35, 12.0, 2.4), (0, 0.75, 12.5, 2.5), (2, 0.6, 12.5, 2.5), (4, 0.7, 12.5, 2.5)],
         checkpoints=[(0, 0.5), (1, 0.5), (2, 0.8), (3, 0.5), (4, 0.3), (4, 0.85)], weather="night",
         movers=[(0, 0.55, 2.5), (4, 0.8, 2.5)], anims=[(0, 0.45)], cams=[(2, 0.3, "lockX"), (2, 0.7, "unlockX")]),
]

ZONE_WIDTH = 16.0  # checkpoints and zones span the widest track
TURN_PAD = 28.0
EXIT_APRON = 36.0
RAMP_SLOPE = 0.2  # rise over run: steeper, and a bus's nose would meet the ramp before its wheels


def stunt_level(n, d):
    pts = [p3(p, TRACK) for p in d["points"]]
    segs = [(pts[i], pts[i + 1]) for i in range(len(pts) - 1)]
    jumps = {}
    for (s, f, gap, height) in d.get("jumps", []):
        jumps.setdefault(s, []).append((f, gap, height))
    track = []
    ramps = []
    for i, (a, b) in enumerate(segs):
        width = d["width"][i]
        length = dist(a, b)
        yaw = yaw_of(a, b)
        # Solid pieces between the gaps; the first and last reach under the corners.
        start = 0.0 if i == 0 else -max(d["width"][i - 1], width) / 2
        stop = length + (width / 2 if i < len(segs) - 1 else 0.0)
        holes = []
        for (f, gap, height) in sorted(jumps.get(i, [])):
            at = f * length
            run = height / RAMP_SLOPE
            holes.append((at, at + gap))
            foot = along(a, b, (at - run) / length)
            ramps.append(ramp("Ramp%d_%d" % (i + 1, len(ramps) + 1), foot, yaw, width, run, height))
        pieces = []
        cursor = start
        for (h0, h1) in holes:
            pieces.append((cursor, h0))
            cursor = h1
        pieces.append((cursor, stop))
        for j, (p0, p1) in enumerate(pieces):
            mid = along(a, b, ((p0 + p1) / 2) / length)
            track.append(solid("Track%d_%d" % (i + 1, j + 1), [mid[0], TRACK - 0.5, mid[2]], [width, 1.0, p1 - p0], "Track",
                               rot=[0, yaw, 0]))
    # A wide pad at every corner: a bus at speed swings out through a turn.
    for i in range(1, len(pts) - 1):
        c = pts[i]
        track.append(solid("TurnPad%d" % i, [c[0], TRACK - 0.5, c[2]], [TURN_PAD, 1.0, TURN_PAD], "Track"))
        # ...and settles on a wide apron after it before the track narrows.
        # It ends before the first ramp of that stretch, so no gap is bridged.
        a, b = pts[i], pts[i + 1]
        feet = [f * dist(a, b) - height / RAMP_SLOPE - 1.0 for (f, _, height) in jumps.get(i, [])]
        apron = min([EXIT_APRON] + [foot - TURN_PAD / 2 for foot in feet])
        if apron > 2:
            mid = along(a, b, (TURN_PAD / 2 + apron / 2) / dist(a, b))
            track.append(solid("ExitApron%d" % i, [mid[0], TRACK - 0.5, mid[2]], [14.0, 1.0, apron], "Track",
                               rot=[0, yaw_of(a, b), 0]))
    # Start platform behind the first point, finish pad after the last.
    a, b = segs[-1]
    end_dir = yaw_of(a, b)
    fwd = [math.sin(math.radians(end_dir)), 0, math.cos(math.radians(end_dir))]
    pad_centre = [b[0] + fwd[0] * 30, TRACK - 0.5, b[2] + fwd[2] * 30]
    track.append(solid("StartPlatform", [0, TRACK - 0.5, -8], [14, 1.0, 20], "Track"))
    track.append(solid("FinishPad", pad_centre, [70, 1.0, 60], "FinishPadMat", rot=[0, end_dir, 0]))
    finish_at = [b[0] + fwd[0] * 2, TRACK + 1.5, b[2] + fwd[2] * 2]
    children = []
    children.append(zone("FinishLine", finish_at, [d["width"][-1] + 4, 3.0, 1.0], tag="FinishStunt", material="Finish",
                         rot=[0, end_dir, 0]))
    # Checkpoints: a chain, only the first shown.
    cps = []
    count = len(d["checkpoints"])
    for k, (s, f) in enumerate(d["checkpoints"]):
        a, b = segs[s]
        c = along(a, b, f)
        nxt = "Level%d/Checkpoints/Checkpoint%d" % (n, k + 2) if k + 1 < count else None
        fields = {"NextCheckPoint": nxt}
        cps.append(zone("Checkpoint%d" % (k + 1), [c[0], TRACK + 2.0, c[2]], [ZONE_WIDTH, 4.0, 1.0], material="CheckpointMat",
                        rot=[0, yaw_of(a, b), 0], extra=[comp("Checkpoint_Container", **fields)], active=k == 0))
    children.append(obj("Checkpoints", None, None, None, cps))
    # Camera zones.
    flags = {"tps_to_fixed": "camerachange_state__tps_to_fixed", "fixed_to_tps": "camerachange_state_fixed_to_tps",
             "lockX": "lockXangle", "unlockX": "UnlocklockXangle"}
    cams = []
    for k, (s, f, what) in enumerate(d.get("cams", [])):
        a, b = segs[s]
        c = along(a, b, f)
        cams.append(zone("CameraZone%d" % (k + 1), [c[0], TRACK + 2.0, c[2]], [ZONE_WIDTH, 4.0, 2.0], rot=[0, yaw_of(a, b), 0],
                         extra=[comp("stuntlevel_trigger", **{flags[what]: True})]))
    children.append(obj("CameraZones", None, None, None, cams))
    # Moving obstacles on the left edge of the track (the line keeps right of them), started by
    # an animation zone before them.
    movers = []
    mover_paths = []
    for k, (s, f, size) in enumerate(d.get("movers", [])):
        a, b = segs[s]
        width = d["width"][s]
        c = along(a, b, f)
        # Clear of the centre line by the bus's half width and a margin.
        size = min(size, width / 2 - 2.0)
        left = side_offset(a, b, -(width / 2 - size / 2 - 0.1))
        base = [c[0] + left[0], TRACK + size / 2, c[2] + left[2]]
        keys = [[0] + r3(base), [1.5] + r3([base[0], base[1] + 3.5, base[2]]), [3.0] + r3(base)]
        path = "Level%d/Obstacles/Obstacle%d" % (n, k + 1)
        mover_paths.append(path)
        movers.append(obj("Obstacle%d" % (k + 1), base, [0, yaw_of(a, b), 0],
                          [comp("Rigidbody", isKinematic=True, useGravity=False, mass=800),
                           box_collider([size, size, size]), mesh("Box", "Obstacle", [size, size, size]),
                           comp("Animator", clips=[{"name": "Pump", "length": 3.0, "loop": True, "position": keys}])]))
    children.append(obj("Obstacles", None, None, None, movers))
    anims = []
    for k, (s, f) in enumerate(d.get("anims", [])):
        a, b = segs[s]
        c = along(a, b, f)
        anims.append(zone("AnimationZone%d" % (k + 1), [c[0], TRACK + 2.0, c[2]], [ZONE_WIDTH, 4.0, 2.0], rot=[0, yaw_of(a, b), 0],
                          extra=[comp("PlayAnimations", ObjectAnimator=mover_paths, AnimationName=["Pump"] * len(mover_paths),
                                      layerno=[0] * len(mover_paths))]))
    children.append(obj("AnimationZones", None, None, None, anims))
    children.append(obj("Tracks", None, None, None, track + ramps))
    # Whatever falls off lands in the fail zone; the ground below is only seen.
    children.append(zone("FailZone", [0, -4, 100], [1200, 2.0, 1200], tag="LevelFail"))
    children.append(obj("Ground", [0, -6, 100], None, [mesh("Plane", "StuntGround", [1200, 0.1, 1200])]))
    children.append(weather(d["weather"]))
    line = [[p[0], TRACK, p[2]] for p in pts]
    # The way ends on the middle of the finish pad, well past the line: a good drive does not slow
    # down for its end before the last jump (the finish line ends the drive, and brakes the bus).
    line.append([pad_centre[0], TRACK, pad_centre[2]])
    children.append(route(line))
    # The opening flight: from over the finish back along the track, to behind the bus.
    start, start_yaw = stunt_start(n)
    path = flight_path([finish_at[0], TRACK, finish_at[2]], list(reversed(pts)), start, start_yaw)
    length = sum(dist(a, b) for a, b in zip(path, path[1:]))
    back = min(70.0, max(35.0, 0.15 * length))
    opening = flight(path, settle=5.0, length=6.0, rise=back * FLIGHT_SLOPE, back=back)
    return {"objects": [obj("Level%d" % n, [0, 0, 0], None, [comp("LevelFlight", flight=opening)], children)]}


def stunt_start(n):
    return [0, TRACK + REST + 0.03, -6], 0.0
