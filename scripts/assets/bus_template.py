"""The bus template (resources/Buses/Bus1.json): the city bus the vehicle package drives, in its
own axes (origin on the ground between the wheels, +z forward). The five player buses are copies
of it in their own paint, and the proving ground drives it as it is.

The body's colliders and masses are the vehicle tune's business (config/vehicle.json says how it
handles); this says where the parts are. Layer 9 is the bus body's, which the in-cab view leaves
out.
"""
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
        # What the in-cab view sees of the bus: its dashboard, instruments, wheel and pillars.
        node("Cab", None, [model("cab", "BusTrim")]),
        _wheel("WheelFrontLeft", -WHEEL_X, FRONT_AXLE, True),
        _wheel("WheelFrontRight", WHEEL_X, FRONT_AXLE, True),
        _wheel("WheelRearLeft", -WHEEL_X, REAR_AXLE, False),
        _wheel("WheelRearRight", WHEEL_X, REAR_AXLE, False),
        node("LowBeam", None, None, low, active=False),
        node("HighBeam", None, None, high, active=False),
    ], tag="Player")
