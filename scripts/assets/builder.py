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
    return obj(name, pos, [0, yaw, 0], [prop_body(BARRIER_MASS_PER_METRE * length),
                                        box_collider([length, 1.0, 0.4], center=[0, 0.5, 0]),
                                        model("barrier", "Barrier", [length, 1.0, 0.4])], tag="hitprop",
               layer=PROP_LAYER)


def car(name, pos, yaw, material="CarRed", moving=None):
    """A parked car (a heavy body), or with `moving` = (points, seconds) one driving to and fro along its
    points (kinematic: it keeps to its way whatever it meets)."""
    comps = [box_collider([1.9, 1.5, 4.3], center=[0, 0.75, 0]), model("car", material)]
    children = None
    if moving:
        points, seconds = moving
        keys = []
        n = len(points)
        for i, p in enumerate(points):
            keys.append([round(seconds * i / (n - 1), 3)] + r3(p))
        comps = [comp("Rigidbody", isKinematic=True, useGravity=False, mass=1200)] + comps + [
            comp("Animator", clips=[{"name": "Drive", "length": seconds, "loop": True, "position": keys}], defaultState="Drive")]
        pos = points[0]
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
    """The inactive "Route" child: waypoints a good driver follows, in order (no colliders)."""
    return obj("Route", None, None, None, [obj("Point%d" % (i + 1), p) for i, p in enumerate(points)], active=False)


def weather(kind):
    return obj("Weather", None, None, [comp("WeathSelecter", day=kind == "day", Night=kind == "night", Rainy=kind == "rain")])


def write(relative, doc, indent=1):
    path = os.path.join(ASSETS, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(json.dumps(doc, indent=indent))
        f.write("\n")
