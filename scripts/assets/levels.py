"""The twenty level templates: ten parking levels (Levels/Parking/level1..level10) and ten stunt
levels (Levels/Stunt/Level1..Level10), each from a short description below. Later levels are
tighter, longer and busier. Run scripts/assets/generate.py to write them.

A parking level starts with the bus at (0, 0, 0) facing +z (its start marker in the gameplay
scene). A stunt level starts on a raised platform at (0, TRACK, 0) facing +z.
"""
import math

from builder import (along, barrier, box_collider, car, comp, cone, dist, mesh, model, obj, r3, ramp, route,
                     side_offset, solid, weather, yaw_of, zone)

CORNER_GAP = 12.0   # metres of a lane left open before a corner...
CORNER_EXIT = 22.0  # ...and after it, where a bus swings wide
REST = 0.02   # the bus's origin above the ground it stands on
TRACK = 6.0   # height of the stunt tracks' surface

# ----------------------------------------------------------------------------------------------
# Parking levels
# ----------------------------------------------------------------------------------------------

PARKING = [
    # 1: a straight lane to the spot.
    dict(points=[(0, 0), (0, 45)], lane=6.0, spot_width=5.0, weather="day", limit=5),
    # 2: one right turn, cars beside the spot.
    dict(points=[(0, 0), (0, 35), (40, 35)], lane=6.0, spot_width=4.8, weather="night", limit=5, parked=True),
    # 3: a left turn, a wobbling cone by the lane.
    dict(points=[(0, 0), (0, 35), (-40, 35)], lane=6.0, spot_width=4.6, weather="rain", limit=5,
         animated=[(-8, 12)], parked=True, camzone=(0, 20)),
    # 4: an S through two turns, a car driving to and fro behind barriers.
    dict(points=[(0, 0), (0, 30), (35, 30), (35, 70)], lane=6.0, spot_width=4.4, weather="day", limit=4,
         parked=True, moving=[((-14, -2), (-14, 40), 10.0)]),
    # 5: right, left, right.
    dict(points=[(0, 0), (0, 30), (35, 30), (35, 65), (75, 65)], lane=6.0, spot_width=4.3, weather="night", limit=4,
         parked=True, animated=[(-8, 10), (43, 45)]),
    # 6: a U-turn round a block of parked cars.
    dict(points=[(0, 0), (0, 45), (35, 45), (35, 5)], lane=6.0, spot_width=4.2, weather="rain", limit=4,
         parked=True, block=[(17.5, 15), (17.5, 25)], moving=[((50, 0), (50, 50), 12.0)]),
    # 7: into a side street, then reverse across the street into the bay.
    dict(points=[(0, 0), (0, 35), (35, 35)], reverse=True, lane=6.0, spot_width=4.2, weather="day", limit=3,
         parked=True),
    # 8: two turns, then reverse in.
    dict(points=[(0, 0), (0, 30), (-35, 30), (-35, 65)], reverse=True, lane=6.0, spot_width=4.1,
         weather="night", limit=3, parked=True, animated=[(8, 12)], moving=[((20, 0), (20, 90), 11.0)]),
    # 9: three turns, then reverse in.
    dict(points=[(0, 0), (0, 30), (35, 30), (35, 65), (0, 65)], reverse=True, lane=6.0,
         spot_width=4.0, weather="rain", limit=3, parked=True, animated=[(-8, 15)]),
    # 10: the longest drive, moving cars on both sides, then reverse in.
    dict(points=[(0, 0), (0, 30), (-35, 30), (-35, 65), (5, 65), (5, 100)], reverse=True, lane=6.0,
         spot_width=3.9, weather="night", limit=3, parked=True, animated=[(-43, 45), (13, 85)],
         moving=[((-55, 10), (-55, 90), 12.0), ((25, 0), (25, 60), 9.0)]),
]


def p3(xz, y=0.0):
    return [float(xz[0]), y, float(xz[1])]


def parking_level(n, d):
    pts = [p3(p) for p in d["points"]]
    lane = d["lane"]
    heading = yaw_of(pts[-2], pts[-1])
    fwd = [math.sin(math.radians(heading)), 0, math.cos(math.radians(heading))]
    right = [fwd[2], 0, -fwd[0]]
    drive = list(pts)
    if d.get("reverse"):
        # The bay opens onto the street on its right: the bus turns into the side street on the
        # left, then backs straight across the street into the bay.
        q = pts[-1]
        side_street = [q[0] - right[0] * 24, 0, q[2] - right[2] * 24]
        spot = [q[0] + right[0] * 13, 0, q[2] + right[2] * 13]
        drive = pts + [side_street, spot]
        # The bay's own axis.
        heading = yaw_of(q, spot)
        fwd = [math.sin(math.radians(heading)), 0, math.cos(math.radians(heading))]
        right = [fwd[2], 0, -fwd[0]]
    else:
        spot = pts[-1]
    children = []
    marker = obj("ParkingSpot", [spot[0], REST, spot[2]], [0, heading, 0],
                 [mesh("Plane", "ParkingSpot", [d["spot_width"], 0.02, 12.0], glow=True)])
    parked_sign = obj("Parked", [spot[0], 4.5, spot[2]], [0, heading, 0],
                      [model("sign_board", "ParkedSign"), comp("Text", text="PARKED!", color=[0.1, 0.1, 0.12, 1]),
                       comp("ParticleSystem", loop=False, duration=2.0, rate=120, startColor=[1, 0.85, 0.2, 1],
                            area=[4, 1, 4])], active=False)
    children += [marker, parked_sign]
    children.append(zone("SpotZone", [spot[0], 1.4, spot[2]], [1.2, 2.0, 1.2], tag="autofinish"))
    # Cone rows on both sides of every segment, open at the corners.
    props = []
    k = 0
    for i in range(len(pts) - 1):
        a, b = pts[i], pts[i + 1]
        length = dist(a, b)
        last = i == len(pts) - 2
        # A bus sweeps wide through a turn: the rows stop well before each corner.
        start_margin = 0.0 if i == 0 else CORNER_EXIT
        end_margin = (CORNER_GAP if d.get("reverse") else 7.0) if last else CORNER_GAP
        t = start_margin
        while t <= length - end_margin:
            c = along(a, b, t / length)
            for side in (-1, 1):
                o = side_offset(a, b, lane * side)
                k += 1
                props.append(cone("Cone%d" % k, [c[0] + o[0], 0, c[2] + o[2]]))
            t += 4.0
    # The bay: a barrier at its closed end, cars (or barriers) on its sides.
    back = [spot[0] + fwd[0] * 6.9, 0, spot[2] + fwd[2] * 6.9]
    props.append(barrier("BayEnd", back, heading + 90, d["spot_width"] + 2.0))
    for j, (x, z) in enumerate(d.get("animated", [])):
        props.append(cone("WobblingCone%d" % (j + 1), [x, 0, z], animated=True))
    if d.get("camzone"):
        # Driving in swings the chase camera round and sets the wobbling cones going again.
        x, z = d["camzone"]
        wobbling = ["level%d/Props/WobblingCone%d" % (n, j + 1) for j in range(len(d.get("animated", [])))]
        children.append(zone("CameraMoveZone", [x, 2, z], [2 * lane, 4, 2], extra=[
            comp("PlayAnimations", ObjectAnimator=wobbling, AnimationName=["Wobble"] * len(wobbling),
                 layerno=[0] * len(wobbling), cameramove=True)]))
    cars = []
    colours = ["CarRed", "CarBlue", "CarWhite", "CarGreen"]
    if d.get("parked"):
        off = d["spot_width"] / 2 + (1.4 if d.get("reverse") else 0.5) + 0.95
        for j, side in enumerate((-1, 1)):
            c = [spot[0] + right[0] * off * side, 0, spot[2] + right[2] * off * side]
            cars.append(car("ParkedCar%d" % (j + 1), c, heading, colours[j]))
    for j, (x, z) in enumerate(d.get("block", [])):
        cars.append(car("BlockCar%d" % (j + 1), [x, 0, z], 0, colours[(j + 1) % 4]))
    for j, (a, b, seconds) in enumerate(d.get("moving", [])):
        pa, pb = p3(a), p3(b)
        cars.append(car("MovingCar%d" % (j + 1), pa, yaw_of(pa, pb), colours[(j + 2) % 4], moving=([pa, pb, pa], seconds)))
        # The moving car's lane is kept apart by a row of barriers.
        side = 3.0 if pa[0] > 0 else -3.0
        length = dist(pa, pb)
        m = 0.0
        while m < length:
            c = along(pa, pb, m / length)
            props.append(barrier("LaneBarrier%d_%d" % (j + 1, int(m)), [c[0] - side, 0, c[2]], yaw_of(pa, pb) + 90, 0.6))
            m += 3.0
    children.append(obj("Props", None, None, None, props))
    children.append(obj("Cars", None, None, None, cars))
    children.append(weather(d["weather"]))
    children.append(route(drive))
    return {"objects": [obj("level%d" % n, [0, 0, 0], None, None, children)]}


def parking_start(n):
    return [0, REST + 0.03, 0], 0.0


# ----------------------------------------------------------------------------------------------
# Stunt levels
# ----------------------------------------------------------------------------------------------

STUNT = [
    # 1: a straight run with one small jump and two checkpoints.
    dict(points=[(0, 0), (0, 150)], width=[12], jumps=[(0, 0.45, 4.0)], checkpoints=[(0, 0.25), (0, 0.75)],
         weather="day", cams=[(0, 0.35, "tps_to_fixed"), (0, 0.6, "fixed_to_tps")]),
    # 2: a right turn and a jump after it.
    dict(points=[(0, 0), (0, 90), (90, 90)], width=[11, 11], jumps=[(1, 0.5, 4.5)],
         checkpoints=[(0, 0.5), (1, 0.2), (1, 0.8)], weather="night", cams=[(1, 0.35, "lockX"), (1, 0.7, "unlockX")]),
    # 3: a left turn, narrower, with a moving obstacle beside the line.
    dict(points=[(0, 0), (0, 100), (-90, 100)], width=[10, 10], jumps=[(0, 0.6, 5.0)],
         checkpoints=[(0, 0.3), (1, 0.3), (1, 0.8)], weather="rain", movers=[(0, 0.3, 4.0)],
         anims=[(0, 0.2)], cams=[(0, 0.3, "tps_to_fixed"), (1, 0.5, "fixed_to_tps")]),
    # 4: two jumps on a long straight, then a right turn.
    dict(points=[(0, 0), (0, 160), (70, 160)], width=[9, 10], jumps=[(0, 0.3, 5.0), (0, 0.7, 5.5)],
         checkpoints=[(0, 0.5), (0, 0.85), (1, 0.6)], weather="day", cams=[(0, 0.2, "tps_to_fixed"), (0, 0.8, "fixed_to_tps")]),
    # 5: an S over narrow straights.
    dict(points=[(0, 0), (0, 80), (60, 80), (60, 170)], width=[8, 10, 8], jumps=[(2, 0.5, 5.0)],
         checkpoints=[(0, 0.6), (1, 0.5), (2, 0.25), (2, 0.8)], weather="night", movers=[(2, 0.2, 3.0)], anims=[(2, 0.1)]),
    # 6: three turns and a jump.
    dict(points=[(0, 0), (0, 70), (-60, 70), (-60, 150), (20, 150)], width=[8, 10, 8, 10], jumps=[(2, 0.45, 6.0)],
         checkpoints=[(0, 0.5), (1, 0.5), (2, 0.8), (3, 0.5)], weather="rain", cams=[(2, 0.3, "lockX"), (2, 0.7, "unlockX")]),
    # 7: a long narrow run with three jumps.
    dict(points=[(0, 0), (0, 230)], width=[7], jumps=[(0, 0.25, 5.5), (0, 0.5, 6.0), (0, 0.75, 6.5)],
         checkpoints=[(0, 0.15), (0, 0.4), (0, 0.65), (0, 0.9)], weather="day", movers=[(0, 0.35, 2.5), (0, 0.6, 2.5)],
         anims=[(0, 0.3)]),
    # 8: turns both ways over narrow track.
    dict(points=[(0, 0), (0, 90), (70, 90), (70, 180), (0, 180)], width=[7, 10, 8, 10], jumps=[(0, 0.55, 6.0), (2, 0.5, 6.0)],
         checkpoints=[(0, 0.3), (1, 0.5), (2, 0.25), (2, 0.8), (3, 0.5)], weather="night",
         cams=[(2, 0.35, "tps_to_fixed"), (2, 0.7, "fixed_to_tps")]),
    # 9: a spiral of turns with jumps and moving obstacles.
    dict(points=[(0, 0), (0, 100), (80, 100), (80, 20), (160, 20), (160, 120)], width=[7, 10, 7, 10, 7],
         jumps=[(0, 0.5, 6.5), (2, 0.5, 6.5), (4, 0.5, 6.5)], checkpoints=[(0, 0.3), (1, 0.5), (2, 0.8), (3, 0.5), (4, 0.8)],
         weather="rain", movers=[(4, 0.3, 2.5)], anims=[(4, 0.15)]),
    # 10: the longest track: every kind of piece, the narrowest straights and the widest gaps.
    dict(points=[(0, 0), (0, 120), (-80, 120), (-80, 220), (20, 220), (20, 320)], width=[6.5, 10, 8, 10, 8],
         jumps=[(0, 0.35, 7.0), (0, 0.7, 7.0), (2, 0.5, 7.0), (4, 0.5, 7.5)],
         checkpoints=[(0, 0.5), (1, 0.5), (2, 0.8), (3, 0.5), (4, 0.3), (4, 0.85)], weather="night",
         movers=[(0, 0.55, 2.5), (4, 0.7, 2.5)], anims=[(0, 0.45)], cams=[(2, 0.3, "lockX"), (2, 0.7, "unlockX")]),
]

ZONE_WIDTH = 16.0  # checkpoints and zones span the widest track
TURN_PAD = 28.0
EXIT_APRON = 36.0
RAMP_LENGTH = 8.0
RAMP_HEIGHT = 1.0


def stunt_level(n, d):
    pts = [p3(p, TRACK) for p in d["points"]]
    segs = [(pts[i], pts[i + 1]) for i in range(len(pts) - 1)]
    jumps = {}
    for (s, f, gap) in d.get("jumps", []):
        jumps.setdefault(s, []).append((f, gap))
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
        for (f, gap) in sorted(jumps.get(i, [])):
            at = f * length
            holes.append((at, at + gap))
            foot = along(a, b, (at - RAMP_LENGTH) / length)
            ramps.append(ramp("Ramp%d_%d" % (i + 1, len(ramps) + 1), foot, yaw, width, RAMP_LENGTH, RAMP_HEIGHT))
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
        feet = [f * dist(a, b) - RAMP_LENGTH - 1.0 for (f, _) in jumps.get(i, [])]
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
    line.append([finish_at[0] + fwd[0] * 3, TRACK, finish_at[2] + fwd[2] * 3])
    children.append(route(line))
    return {"objects": [obj("Level%d" % n, [0, 0, 0], None, None, children)]}


def stunt_start(n):
    return [0, TRACK + REST + 0.03, -6], 0.0
