"""The proving ground (scenes/proving_ground.json, loaded by name, outside the build order): flat
ground with a trigger gate, a row of cones, a ramp and a wall, the bus template at the origin,
named spots for the driving tests, and the driving controls. The vehicle tests and scenarios
measure the bus's handling here, so what stands where is part of their figures.
"""
import math

from bus_template import template
from builder import box_collider, comp, mesh, node, obj, prop_body

CONE_ROW_Z = 70      # five cones across the +z line, a metre apart
RAMP_FOOT_Z = 120    # the ramp rises along +z from here...
RAMP_HEIGHT = 4      # ...to this height...
RAMP_ANGLE = 10      # ...at this slope, in degrees
CONTROLS = "Canvas/DrivingControls"


def _cone(n, x):
    # A light prop on the props layer, drawn as a plain box.
    return obj("Cone%d" % n, [x, 0, CONE_ROW_Z], None, [
        prop_body(5.0), box_collider([0.5, 0.9, 0.5], center=[0, 0.45, 0]),
        mesh("Box", "Cone", [0.45, 0.9, 0.45], center=[0, 0.45, 0])], tag="hitprop", layer=8)


def _ramp():
    length = RAMP_HEIGHT / math.tan(math.radians(RAMP_ANGLE))
    # The wedge's box is centred half way up and half way along.
    return node("Ramp", [0, RAMP_HEIGHT // 2, round(RAMP_FOOT_Z + length / 2, 4)], [
        comp("MeshRenderer", shape="Wedge", material="Ramp", size=[8, RAMP_HEIGHT, round(length, 4)])], [
        node("RampSurface", None, [
            comp("BoxCollider", center=[0, -0.5, 0], size=[8, 1, round(math.hypot(length, RAMP_HEIGHT), 4)])],
            rotation=[-RAMP_ANGLE, 0, 0])])


def _control(name, position, size, control, click=False, label=None):
    comps = [comp("VehicleButton", control=control), comp("Image")]
    if click:
        comps.append(comp("Button", onClick=[{"target": "%s/%s" % (CONTROLS, name), "type": "VehicleButton",
                                              "operation": "Click"}]))
    children = [obj("Label", [0, 0, 0], None, [comp("Text", text=label, fontSize=30)], size=size)] if label else None
    return node(name, position, comps, children, size=size)


def _controls():
    readout = CONTROLS + "/Readout"
    return node("DrivingControls", None, [comp("VehicleControls")], [
        _control("ThrottlePedal", [820, -380, 0], [160, 260], "Throttle"),
        _control("BrakePedal", [620, -400, 0], [160, 200], "Brake"),
        _control("SteerLeft", [-820, -400, 0], [180, 180], "SteerLeft"),
        _control("SteerRight", [-600, -400, 0], [180, 180], "SteerRight"),
        node("SteeringWheel", [-700, -330, 0], [comp("SteeringWheel"), comp("Image")], size=[360, 360]),
        _control("Handbrake", [440, -420, 0], [140, 140], "Handbrake"),
        _control("GearUp", [860, -80, 0], [120, 100], "GearUp", click=True, label="Gear up"),
        _control("GearDown", [860, -190, 0], [120, 100], "GearDown", click=True, label="Gear down"),
        _control("Headlights", [-860, 420, 0], [110, 110], "Headlights", click=True),
        _control("Indicators", [-720, 420, 0], [110, 110], "Indicators", click=True),
        _control("CameraButton", [860, 420, 0], [110, 110], "CameraView", click=True),
        obj("Readout", [860, 90, 0], None, [
            comp("VehicleReadout", gearLabel=readout + "/Gear", speedLabel=readout + "/Speed"),
            comp("Image", sprite="hud_button", raycastTarget=False)], [
            obj("Gear", [0, 25, 0], None, [comp("Text", text="N", fontSize=72)], size=(200, 90)),
            obj("Speed", [0, -45, 0], None, [comp("Text", text="0 km/h", fontSize=34)], size=(200, 50)),
        ], size=(200, 150)),
    ])


def scene():
    objects = [
        node("Sun", None, [comp("Light", type="Directional", intensity=1.0)], rotation=[50, 30, 0]),
        node("Ground", [0, -0.5, 0], [comp("BoxCollider", size=[700, 1, 700]),
                                      comp("MeshRenderer", shape="Box", material="ProvingGround", size=[700, 1, 700])]),
        node("TriggerGate", [0, 1.5, 40], [
            comp("BoxCollider", size=[12, 3, 1], isTrigger=True),
            comp("MeshRenderer", shape="Box", material="GateZone", size=[12, 3, 1], glow=True)]),
        node("Cones", None, None, [_cone(i + 1, x) for i, x in enumerate(range(-2, 3))]),
        _ramp(),
        node("Wall", [-60, 2, 0], [comp("BoxCollider", size=[1, 4, 600]),
                                   comp("MeshRenderer", shape="Box", material="Wall", size=[1, 4, 600])]),
        template(),
        # Where the tests put the bus.
        node("Start"),
        node("Behind", [0, 0, -15]),
        node("FacingEast", [0, 0, -150], rotation=[0, 90, 0]),
        # A drive round three corners and back, for the autopilot.
        node("Route", None, None, [node("Point%d" % (i + 1), p) for i, p in
                                   enumerate([[0, 0, 30], [30, 0, 60], [60, 0, 30], [40, 0, -5]])], active=False),
        node("Main Camera", [0, 5, -14], [comp("Camera"), comp("VehicleCamera", occlusion=True)]),
        node("VehicleSettings", None, [comp("VehicleSettings")]),
        node("Canvas", None, None, [_controls()], layer=5, size=[1920, 1080]),
    ]
    return {"name": "proving_ground", "settings": {"pauseUnderFullScreenContent": True}, "objects": objects}
