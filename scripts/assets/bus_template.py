"""The bus template (resources/Buses/Bus1.json): the city bus the vehicle package drives, in its
own axes (origin on the ground between the wheels, +z forward). The five player buses are copies
of it in their own paint, and the proving ground drives it as it is.

The body's colliders and masses are the vehicle tune's business (config/vehicle.json says how it
handles); this says where the parts are. Layer 9 is the bus body's, which the in-cab view leaves
out.
"""
import math

from builder import comp, mesh, model, node

BODY_LAYER = 9
WHEEL_RADIUS = 0.5
WHEEL_WIDTH = 0.38
# The wheels' centres: half the track either side, the front and rear axles.
WHEEL_X, WHEEL_Y, FRONT_AXLE, REAR_AXLE = 1.05, 0.8, 3.5, -3.0


def _wheel(name, x, z, front):
    # Front wheels steer; rear wheels drive and hold the handbrake.
    return node(name, [x, WHEEL_Y, z], [
        comp("VehicleWheel", radius=WHEEL_RADIUS, steered=front, driven=not front, handbrake=not front),
        model("wheel", "Tyre", [WHEEL_WIDTH, 2 * WHEEL_RADIUS, 2 * WHEEL_RADIUS], shape="Cylinder"),
    ])


def _lamp(name, x, pitch, intensity, reach, angle):
    """A headlamp: a spot light from the lamp's glass, `pitch` degrees down."""
    return node(name, [x, 0.89, 5.54], [
        comp("Light", type="Spot", color=[1, 0.96, 0.85, 1], intensity=intensity, range=reach, spotAngle=angle),
        mesh("Box", "HeadLamp", [0.42, 0.21, 0.03]),
    ], rotation=[pitch, 0, 0])


def _trim(name, position, size, material="BusTrim", shape="Box", rotation=None):
    return node(name, position, [mesh(shape, material, size)], rotation=rotation)


# The driver's eye (the vehicle camera's cab offset) is at (-0.6, 2.05, 4.5) and the view's lower
# edge 30 degrees below it: the cab's dashboard stays under 22 degrees down, so that the road
# ahead fills the view above a band of dashboard, the top of the steering wheel's rim and the
# instrument hood in front of the driver.
DRIVER_X = -0.6
RIM_SEGMENTS = 16


def _steering_wheel():
    """A bus's wheel, laid back 55 degrees towards the driver: a rim of straight pieces round its
    centre, two spokes and a hub, in the wheel's own plane (x across, y up the wheel)."""
    radius, thick = 0.25, 0.035
    chord = 2 * radius * math.sin(math.pi / RIM_SEGMENTS) * 1.08
    rim = [_trim("Rim%d" % k, [round(radius * math.sin(a), 4), round(radius * math.cos(a), 4), 0], [chord, thick, thick],
                 "Tyre", rotation=[0, 0, round(-math.degrees(a), 3)])
           for k, a in ((k, 2 * math.pi * k / RIM_SEGMENTS) for k in range(RIM_SEGMENTS))]
    spokes = [_trim("Spokes", [0, -0.02, 0], [2 * radius, 0.04, 0.02], "Tyre"),
              _trim("Hub", [0, 0, -0.01], [0.12, 0.1, 0.04], "BusTrim")]
    return node("CabWheel", [DRIVER_X, 1.62, 4.95], None, rim + spokes, rotation=[55, 0, 0])


def _dial(name, x):
    return [_trim(name, [x, 1.746, 5.3], [0.004, 0.11, 0.11], "HeadLamp", "Cylinder", [0, 0, 90]),
            _trim(name + "Face", [x, 1.749, 5.3], [0.004, 0.092, 0.092], "Tyre", "Cylinder", [0, 0, 90]),
            _trim(name + "Needle", [x + 0.015, 1.752, 5.31], [0.04, 0.003, 0.008], "TailLampLit", rotation=[0, 30, 0])]


def _cab():
    return [
        # A low dashboard across the cab, its top a lighter moulding.
        _trim("Dashboard", [0.0, 1.5, 5.25], [2.36, 0.3, 0.5]),
        _trim("DashboardTop", [0.0, 1.658, 5.27], [2.36, 0.016, 0.46], "CabPanel"),
        # The instrument hood before the driver, behind the wheel's rim; on its top two dials, each
        # a lit ring round a dark face with a red needle.
        _trim("InstrumentHood", [DRIVER_X, 1.7, 5.3], [0.44, 0.08, 0.16]),
        _trim("InstrumentPanel", [DRIVER_X, 1.742, 5.3], [0.42, 0.004, 0.14], "CabPanel"),
    ] + [part for k, dial in enumerate(("Speedometer", "RevCounter")) for part in _dial(dial, DRIVER_X + (k - 0.5) * 0.2)] + [
        _steering_wheel(),
        # Slim pillars either side of the windscreen, and the header above it.
        _trim("PillarLeft", [-1.2, 2.25, 5.46], [0.06, 1.6, 0.08]),
        _trim("PillarRight", [1.2, 2.25, 5.46], [0.06, 1.6, 0.08]),
        _trim("Header", [0.0, 3.05, 5.45], [2.5, 0.25, 0.2]),
    ]


def template(name="Bus1", material="BusBody"):
    """The bus root `name` with its body painted `material`; the references inside it start with
    `name` (the lights the vehicle switches)."""
    low = [_lamp("LowBeamLeft", -0.86, 4, 2.2, 70, 55), _lamp("LowBeamRight", 0.86, 4, 2.2, 70, 55),
           node("TailLampLeft", [-0.974, 1.035, -5.53], [mesh("Box", "TailLampLit", [0.24, 0.55, 0.03])]),
           node("TailLampRight", [0.974, 1.035, -5.53], [mesh("Box", "TailLampLit", [0.24, 0.55, 0.03])])]
    high = [_lamp("HighBeamLeft", -0.86, 1, 2.5, 110, 30), _lamp("HighBeamRight", 0.86, 1, 2.5, 110, 30)]
    return node(name, None, [
        comp("Rigidbody", mass=12000),
        comp("BoxCollider", center=[0, 1.9, 0], size=[2.5, 2.8, 11]),
        comp("Vehicle", lowBeamLights=name + "/LowBeam", highBeamLights=name + "/HighBeam"),
    ], [
        node("Body", [0, 1.9, 0], [model("bus_city", material)], layer=BODY_LAYER),
        # Empty since the body became one mesh (the skirt, the glass, the windscreen are parts of it).
        node("Skirt", [0, 0.75, 0], layer=BODY_LAYER),
        node("Glass", [0, 2.45, 0.1]),
        node("Windscreen", [0, 2.2, 5.51]),
        # What the in-cab view sees of the bus round the windscreen.
        node("Cab", None, None, _cab()),
        _wheel("WheelFrontLeft", -WHEEL_X, FRONT_AXLE, True),
        _wheel("WheelFrontRight", WHEEL_X, FRONT_AXLE, True),
        _wheel("WheelRearLeft", -WHEEL_X, REAR_AXLE, False),
        _wheel("WheelRearRight", WHEEL_X, REAR_AXLE, False),
        node("LowBeam", None, None, low, active=False),
        node("HighBeam", None, None, high, active=False),
    ], tag="Player")
