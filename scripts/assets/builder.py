"""Building blocks of the gameplay scene and the level templates: objects, solid boxes, trigger
zones, props, cars, ramps, checkpoints and routes, written as the engine's scene documents.

Every function returns a plain dict in the scene-file format (see assets/resources/Levels/README.md);
positions are metres, rotations Euler degrees, +z forward, +y up.
"""
import json
import math
import os

import meshes

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
# Where write() puts the files: the asset folder, or another folder to compare with it.
_output = [ASSETS]


def set_output(folder):
    _output[0] = folder


def output_path(relative):
    """The path a generated file `relative` to the asset folder is written to; its folder exists."""
    path = os.path.join(_output[0], relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


CAR_SIZE = [1.9, 1.5, 4.3]  # width, height, length of the cars' bodies

# The chase camera of the gameplay scene: this high over the bus's origin and this far behind it,
# looking at a point this high over the origin. High enough to see the bay beyond the bus's roof.
CHASE_HEIGHT = 8.0
CHASE_DISTANCE = 14.0
CHASE_LOOK = 1.5


def r3(v):
    return [round(float(x), 4) for x in v]


def obj(name, pos=None, rot=None, comps=None, children=None, tag=None, active=True, scale=None, size=None, layer=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if not active:
        o["active"] = False
    if pos is not None:
        o["position"] = r3(pos)
    if rot is not None and any(abs(x) > 1e-9 for x in rot):
        o["rotation"] = r3(rot)
    if scale is not None:
        o["scale"] = r3(scale)
    if size is not None:
        o["size"] = [round(float(size[0]), 2), round(float(size[1]), 2)]
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def node(name, position=None, components=None, children=None, tag=None, layer=None, active=True, rotation=None,
         scale=None, size=None):
    """An object as obj() writes it, with its numbers as given (an int stays an int): for scenes
    laid out by hand in round numbers, such as the menu."""
    o = {"name": name}
    for key, value in (("tag", tag), ("layer", layer), ("active", None if active else False), ("position", position),
                       ("rotation", rotation), ("scale", scale), ("size", size), ("components", components or None),
                       ("children", children or None)):
        if value is not None:
            o[key] = value
    return o


def comp(kind, **fields):
    c = {"type": kind}
    if fields:
        c["fields"] = fields
    return c


def mesh(shape, material, size, glow=False, center=None, model=None):
    f = {"shape": shape}
    if model:
        f["mesh"] = model
    f.update({"material": material, "size": r3(size)})
    if glow:
        f["glow"] = True
    if center is not None:
        f["center"] = r3(center)
    return comp("MeshRenderer", **f)


def model(name, material, size=None, shape="Box"):
    """A renderer drawing the generated mesh `name` (scripts/assets/meshes.py) in its object's own
    axes, at its own size unless `size` stretches it; `shape` is what stands in without it."""
    own, centre = meshes.fit(name)
    if size is not None:
        centre = [centre[k] * size[k] / own[k] if own[k] else centre[k] for k in range(3)]
    return mesh(shape, material, size if size is not None else own, center=centre, model=name)


# Street furniture (lamp posts, trees) stands solid on the street layer: the bus stops against a
# thin box round the pole or the trunk as against a wall, the wheel rays stop at it as at any solid
# thing, and the chase camera's occlusion passes it (a pole between the camera and the bus hides a
# sliver of the picture; jumping in front of it would throw the camera onto the bus's tail for a
# moment). The pole's box is the pole's width above its flared foot, which stands lower than a
# bus's body reaches; the trunk's is the trunk, up to where it ends inside the crown (the leaves
# stay soft). None of it is tagged: running into one is no hit.
STREET_LAYER = 10
POLE_COLLIDER = [0.16, 7.0, 0.16]
TRUNK_COLLIDER = [0.38, 2.7, 0.38]


def furniture_collider(size):
    return box_collider(size, center=[0, size[1] / 2, 0])


# A street lamp: its post (scripts/assets/meshes.py lamp_post, 7 m tall, the head 1.6 m out along
# +z) and the light under its head, a wide spot shining down that throws a pool of warm light about
# 12 m across round the foot of the post. The window lights with the lamps nearest its camera, and
# only under a dark sky; a scene without a window never reads them.
LAMP_HEAD = [0.0, 6.7, 1.58]
LAMP_LIGHT = dict(type="Spot", color=[1, 0.84, 0.6, 1], intensity=5.0, range=16.0, spotAngle=150)


def street_lamp(name, pos, yaw):
    """A street lamp at `pos`, its head reaching out along a heading of `yaw` degrees, solid round
    its pole."""
    light = obj("Light", LAMP_HEAD, [90, 0, 0], [comp("Light", **LAMP_LIGHT)])
    return obj(name, pos, [0, yaw, 0], [furniture_collider(POLE_COLLIDER), model("lamp_post", "LampPole")], [light],
               layer=STREET_LAYER)


def tree(name, pos, yaw):
    """A tree (scripts/assets/meshes.py tree) at `pos`, turned to `yaw` degrees, solid round its
    trunk."""
    return obj(name, pos, [0, yaw, 0], [furniture_collider(TRUNK_COLLIDER), model("tree", "Leaves")],
               layer=STREET_LAYER)


def box_collider(size, trigger=False, center=None):
    f = {"size": r3(size)}
    if trigger:
        f["isTrigger"] = True
    if center is not None:
        f["center"] = r3(center)
    return comp("BoxCollider", **f)


def solid(name, pos, size, material, rot=None, tag=None, extra=None, children=None, active=True):
    """A box that the bus collides with and that the window draws."""
    comps = [box_collider(size), mesh("Box", material, size)] + (extra or [])
    return obj(name, pos, rot, comps, children, tag=tag, active=active)


def zone(name, pos, size, tag=None, material=None, rot=None, extra=None, active=True, glow=True):
    """A trigger box; drawn as a glowing zone when it has a material."""
    comps = [box_collider(size, trigger=True)]
    if material:
        comps.append(mesh("Box", material, size, glow=glow))
    comps += extra or []
    return obj(name, pos, rot, comps, tag=tag, active=active)


def yaw_of(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[2] - a[2])) % 360


def along(a, b, t):
    return [a[i] + (b[i] - a[i]) * t for i in range(3)]


def dist(a, b):
    return math.sqrt(sum((a[i] - b[i]) ** 2 for i in range(3)))


def side_offset(a, b, offset):
    """The unit vector to the right of the way from a to b (looking down +y), times offset."""
    dx, dz = b[0] - a[0], b[2] - a[2]
    n = math.hypot(dx, dz) or 1.0
    # Facing +z, the right is +x.
    return [dz / n * offset, 0.0, -dx / n * offset]


# Light props (cones, barriers) are dynamic bodies on their own layer: the bus's body knocks them
# over and pushes them aside, its wheel rays and the chase camera pass through them. Parked cars
# are heavy bodies that push back. All of them sleep until something touches them.
PROP_LAYER = 8
CONE_MASS = 5.0
BARRIER_MASS_PER_METRE = 6.0
CAR_MASS = 1300.0


def prop_body(mass):
    return comp("Rigidbody", mass=round(float(mass), 2), canSleep=True)


def cone(name, pos, animated=False):
    extra = []
    if animated:
        # A wobbling cone: its animator is switched off (and its look changed) once it is hit.
        extra.append(comp("Animator", clips=[{"name": "Wobble", "length": 1.2, "loop": True,
                                               "rotation": [[0, 0, 0, -6], [0.6, 0, 0, 6], [1.2, 0, 0, -6]]}],
                          defaultState="Wobble"))
    return obj(name, pos, None, [prop_body(CONE_MASS), box_collider([0.5, 0.9, 0.5], center=[0, 0.45, 0]),
                                 model("cone", "Cone")] + extra, tag="hitprop", layer=PROP_LAYER)


def barrier(name, pos, yaw, length=3.0):
    """A barrier `length` metres long across a heading of `yaw` degrees (along its right)."""
    return obj(name, pos, [0, yaw, 0], [prop_body(BARRIER_MASS_PER_METRE * length),
                                        box_collider([length, 1.0, 0.4], center=[0, 0.5, 0]),
                                        model("barrier", "Barrier", [length, 1.0, 0.4])], tag="hitprop",
               layer=PROP_LAYER)


def shuttle_keys(a, b, seconds, phase=0.0, turn=1.2):
    """Position and rotation keys of a car driving from `a` to `b` and back in `seconds`, turning
    round at each end for `turn` seconds, started `phase` seconds into the trip."""
    yaw = yaw_of(a, b)
    leg = seconds / 2 - turn
    # (time, position, yaw) at the corners of the trip.
    corners = [(0.0, a, yaw), (leg, b, yaw), (leg + turn, b, yaw + 180), (2 * leg + turn, a, yaw + 180),
               (seconds, a, yaw + 360)]

    def at(t):
        t %= seconds
        for (t0, p0, y0), (t1, p1, y1) in zip(corners, corners[1:]):
            if t0 <= t <= t1:
                f = (t - t0) / (t1 - t0) if t1 > t0 else 0.0
                return along(p0, p1, f), y0 + (y1 - y0) * f
        return a, yaw

    times = sorted({0.0, seconds} | {(t0 - phase) % seconds for (t0, _, _) in corners})
    position, rotation = [], []
    unwrapped = None
    for t in times:
        p, y = at(t + phase)
        if unwrapped is not None:
            while y < unwrapped - 1e-6:
                y += 360
        unwrapped = y
        position.append([round(t, 3)] + r3(p))
        rotation.append([round(t, 3), 0, round(y, 3), 0])
    return position, rotation


def car(name, pos, yaw, material="CarRed", moving=None):
    """A parked car (a heavy body), or with `moving` = (a, b, seconds, phase) one driving from a to b and
    back (kinematic: it keeps to its way whatever it meets)."""
    comps = [box_collider([CAR_SIZE[0], CAR_SIZE[1], CAR_SIZE[2]], center=[0, 0.75, 0]), model("car", material)]
    children = None
    if moving:
        a, b, seconds, phase = moving
        position, rotation = shuttle_keys(a, b, seconds, phase)
        comps = [comp("Rigidbody", isKinematic=True, useGravity=False, mass=1200)] + comps + [
            comp("Animator", clips=[{"name": "Drive", "length": seconds, "loop": True, "position": position,
                                     "rotation": rotation}], defaultState="Drive")]
        pos = position[0][1:]
        yaw = rotation[0][2]
    else:
        comps = [prop_body(CAR_MASS)] + comps
    return obj(name, pos, [0, yaw, 0], comps, children, tag="hitcar")


def ramp(name, pos, yaw, width, length, height, material="RampMat"):
    """A wedge rising along its forward axis from `pos` (the foot of its centre line)."""
    angle = math.degrees(math.atan2(height, length))
    slope = math.hypot(length, height)
    fwd = [math.sin(math.radians(yaw)), 0, math.cos(math.radians(yaw))]
    centre = [pos[0] + fwd[0] * length / 2, pos[1] + height / 2, pos[2] + fwd[2] * length / 2]
    surface = obj("Surface", [0, 0, 0], [-angle, 0, 0], [box_collider([width, 0.6, slope], center=[0, -0.3, 0])])
    return obj(name, centre, [0, yaw, 0], [mesh("Wedge", material, [width, height, length])], [surface])


def route(points):
    """The inactive "Route" child: waypoints a good driver follows, in order (no colliders). A point
    is a position, or (position, "back") for one reached backing up."""
    children = []
    for i, p in enumerate(points):
        if isinstance(p, tuple) and len(p) == 2 and p[1] == "back":
            children.append(obj("Back%d" % (i + 1), p[0]))
        else:
            children.append(obj("Point%d" % (i + 1), p))
    return obj("Route", None, None, None, children, active=False)


def flight(path, settle, length, rise, back, step=0.25):
    """The keys of a level's opening camera flight (a LevelFlight's clip). `path` runs from what the
    level is about (its bay, its finish) to the bus at its start, the last stretch along the bus's
    heading. The point looked at runs along it from the one end to the other by `settle` seconds;
    the camera follows it `back` metres nearer the bus's end of the path and `rise` metres up,
    closing in to the chase camera's place behind the bus, where it stays until `length`."""
    pts = [[float(x) for x in p] for p in path]
    cuts = [0.0]
    for a, b in zip(pts, pts[1:]):
        cuts.append(cuts[-1] + dist(a, b))
    total = cuts[-1]

    def at(s):
        s = min(max(s, 0.0), total)
        for i in range(len(pts) - 1):
            if s <= cuts[i + 1] or i == len(pts) - 2:
                seg = cuts[i + 1] - cuts[i]
                return along(pts[i], pts[i + 1], (s - cuts[i]) / seg if seg > 0 else 0.0)
        return pts[-1]

    def toward_end(s, reach=12.0):
        a, b = at(s - reach), at(s + reach)
        dx, dz = b[0] - a[0], b[2] - a[2]
        n = math.hypot(dx, dz) or 1.0
        return dx / n, dz / n

    def ease(t):
        return t * t * (3 - 2 * t)

    position, rotation, yaw_before = [], [], None
    times = [i * step for i in range(int(round(settle / step)) + 1)] + ([length] if length > settle else [])
    for t in times:
        u = ease(min(t / settle, 1.0))
        s = total * u
        target = at(s)
        dx, dz = toward_end(s)
        away = back + (CHASE_DISTANCE - back) * u
        up = rise + (CHASE_HEIGHT - rise) * u * u  # comes down late: never low over the bus's roof
        cam = [target[0] + dx * away, target[1] + up, target[2] + dz * away]
        look = [target[0] - cam[0], target[1] + CHASE_LOOK - cam[1], target[2] - cam[2]]
        yaw = math.degrees(math.atan2(look[0], look[2]))
        if yaw_before is not None:  # the keys blend linearly: no jumps of a whole turn
            yaw += 360.0 * round((yaw_before - yaw) / 360.0)
        yaw_before = yaw
        pitch = math.degrees(math.asin(-look[1] / math.sqrt(sum(v * v for v in look))))
        position.append([round(t, 3)] + r3(cam))
        rotation.append([round(t, 3)] + r3([pitch, yaw, 0.0]))
    return {"name": "Flight", "length": length, "position": position, "rotation": rotation}


def flight_path(objective, waypoints, start, yaw, lead=12.0):
    """A flight's path: from `objective` through `waypoints` (towards the start) to the bus at
    `start`, heading `yaw`, coming in along its heading for the last `lead` metres."""
    into = offset(start, yaw, ahead=lead)
    path = [objective]
    for p in waypoints:
        if dist(p, path[-1]) > 1.0 and dist(p, start) > lead:
            path.append(p)
    return path + [into, list(start)]


def forward_of(yaw):
    return [math.sin(math.radians(yaw)), 0.0, math.cos(math.radians(yaw))]


def right_of(yaw):
    return [math.cos(math.radians(yaw)), 0.0, -math.sin(math.radians(yaw))]


def offset(p, yaw, right=0.0, ahead=0.0):
    """`p` moved `right` along the right of a heading of `yaw` degrees and `ahead` along it."""
    f, r = forward_of(yaw), right_of(yaw)
    return [p[0] + r[0] * right + f[0] * ahead, p[1], p[2] + r[2] * right + f[2] * ahead]


def arc(start, yaw, turn, radius, step=15.0):
    """Points along a turn of `turn` degrees (positive to the right) of `radius` metres, from `start`
    heading `yaw`: a path that a bus can follow; the start itself is not included."""
    side = 1.0 if turn > 0 else -1.0
    centre = offset(start, yaw, right=side * radius)
    points = []
    n = max(1, int(math.ceil(abs(turn) / step)))
    for i in range(1, n + 1):
        h = yaw + turn * i / n
        # The point on the circle where the heading is h: the centre, then back out to the left.
        points.append(offset(centre, h, right=-side * radius))
    return points


def bay(spot, yaw, width, length, reverse_in=False, rest=0.02):
    """The parking bay of a parking template: the spot marker (the painted bay, child 0 of the
    template, facing as the parked bus faces), what shows once parked (child 1), and the
    "autofinish" zone over the bay with its rules (a `ParkingBay`)."""
    marker = obj("ParkingSpot", [spot[0], rest, spot[2]], [0, yaw, 0],
                 [mesh("Plane", "ParkingSpot", [width, 0.02, length], glow=True)])
    parked = obj("Parked", [spot[0], 4.5, spot[2]], [0, yaw, 0],
                 [model("sign_board", "ParkedSign"), comp("Text", text="PARKED!", color=[0.1, 0.1, 0.12, 1]),
                  comp("ParticleSystem", loop=False, duration=2.0, rate=120, startColor=[1, 0.85, 0.2, 1], area=[4, 1, 4])],
                 active=False)
    zone = obj("SpotZone", [spot[0], 1.5, spot[2]], [0, yaw, 0],
               [box_collider([width, 3.0, length], trigger=True), comp("ParkingBay", reverseIn=reverse_in)], tag="autofinish")
    return marker, parked, zone


def cone_row(name, a, b, spacing=4.0, start=0, first=1):
    """Cones from `a` to `b`, `spacing` metres apart, named name1, name2, ..."""
    length = dist(a, b)
    n = max(1, int(round(length / spacing)))
    return [cone("%s%d" % (name, first + i), along(a, b, i / n if n else 0)) for i in range(start, n + 1)]


def weather(kind):
    return obj("Weather", None, None, [comp("WeathSelecter", day=kind == "day", Night=kind == "night", Rainy=kind == "rain")])


def write(relative, doc, indent=1):
    with open(output_path(relative), "w") as f:
        f.write(json.dumps(doc, indent=indent))
        f.write("\n")
