#!/usr/bin/env python3
"""Writes the generated assets: the meshes and textures, the catalog and how the window draws it,
the bus template and the five player buses, the parking environment, the twenty level templates,
and the gameplay, menu and proving-ground scenes. Run it after changing any of their descriptions
in scripts/assets/, and commit what it writes with them:

    python3 scripts/assets/generate.py            # writes assets/
    python3 scripts/assets/generate.py --check    # writes nothing; compares with assets/ (a test)
"""
import argparse
import difflib
import json
import os
import sys
import tempfile

import bus_template
import catalog
import menu
import meshes
import proving_ground
import textures
from builder import (ASSETS, CHASE_DISTANCE, CHASE_HEIGHT, CHASE_LOOK, along, comp, dist, mesh, model, obj, output_path, r3,
                     set_output, street_lamp, tree, write, yaw_of, zone)
from levels import PARKING, STUNT, parking_level, parking_start, stunt_level, stunt_start

PARKING_PATH = "Levels/Parking/"
STUNT_PATH = "Levels/Stunt/"
BUS_COLOURS = [("BusYellow", [0.95, 0.72, 0.12, 1]), ("BusRed", [0.82, 0.16, 0.14, 1]), ("BusBlue", [0.15, 0.35, 0.8, 1]),
               ("BusGreen", [0.2, 0.6, 0.3, 1]), ("BusWhite", [0.92, 0.92, 0.9, 1])]

# Every material as the window draws it: its colour, and how it looks (written to
# resources/look.json: the picture on it and its metres a repeat ("texture", "tile"), "gloss",
# "emission", "glass", "wallsOnly" for roofs, a sky's "fog" in metres).
LOOK = {
    "Asphalt": {"color": [0.24, 0.24, 0.26, 1], "texture": "asphalt", "tile": 5},
    "Kerb": {"color": [0.72, 0.72, 0.7, 1], "texture": "kerb", "tile": 1},
    "Pavement": {"color": [0.62, 0.61, 0.58, 1], "texture": "pavement", "tile": 2.4},
    "Grass": {"color": [0.22, 0.38, 0.17, 1], "texture": "grass", "tile": 3},
    "Building": {"color": [0.8, 0.78, 0.72, 1], "tile": 6, "wallsOnly": True},
    "Cone": {"color": [1, 0.45, 0.05, 1], "gloss": 0.25}, "ConeStripe": {"color": [0.95, 0.95, 0.95, 1], "gloss": 0.5},
    "ConeBase": {"color": [0.12, 0.12, 0.13, 1]},
    "Barrier": {"color": [0.85, 0.2, 0.2, 1], "gloss": 0.2}, "BarrierStripe": {"color": [0.95, 0.95, 0.95, 1], "gloss": 0.2},
    "BarrierFoot": {"color": [0.2, 0.2, 0.22, 1]}, "PropHit": {"color": [0.4, 0.4, 0.4, 1]},
    "CarRed": {"color": [0.75, 0.1, 0.1, 1], "gloss": 0.6}, "CarBlue": {"color": [0.1, 0.25, 0.7, 1], "gloss": 0.6},
    "CarWhite": {"color": [0.9, 0.9, 0.9, 1], "gloss": 0.6}, "CarGreen": {"color": [0.1, 0.5, 0.2, 1], "gloss": 0.6},
    "CarGlass": {"color": [0.04, 0.05, 0.07, 0.92], "glass": True}, "CarTrim": {"color": [0.08, 0.08, 0.09, 1]},
    "Rim": {"color": [0.72, 0.73, 0.76, 1], "gloss": 0.7}, "LampLens": {"color": [0.88, 0.89, 0.9, 1], "gloss": 0.9},
    "ParkingSpot": {"color": [0.2, 1, 0.3, 0.45], "emission": 0.35}, "ParkedSign": {"color": [1, 0.78, 0.12, 1]},
    "CheckpointMat": {"color": [1, 0.85, 0.1, 0.4]},
    "BayPaint": {"color": [1, 1, 1, 1], "texture": "bay_lines"}, "RoadArrow": {"color": [1, 1, 1, 0.9], "texture": "road_arrow"},
    "Finish": {"color": [1, 1, 1, 0.5]}, "Track": {"color": [0.5, 0.5, 0.54, 1], "texture": "concrete", "tile": 4},
    "RampMat": {"color": [0.95, 0.6, 0.1, 1], "texture": "chevrons", "tile": 2.5},
    "FinishPadMat": {"color": [0.34, 0.34, 0.38, 1], "texture": "concrete", "tile": 4},
    "Obstacle": {"color": [0.8, 0.1, 0.5, 1], "gloss": 0.3},
    "StuntGround": {"color": [0.32, 0.52, 0.3, 1], "texture": "grass", "tile": 4},
    "HitMessage": {"color": [0.82, 0.12, 0.1, 1], "gloss": 0.3}, "SignEdge": {"color": [0.96, 0.96, 0.96, 1]},
    # A sky's fog is all but full (97 %) by its distance, which lies inside the levels' far clip
    # (500 m): the ground fades into the haze before it ends, never leaving a band of sky under
    # the horizon.
    "DaySky": {"color": [0.55, 0.75, 0.95, 1], "fog": 480}, "NightSky": {"color": [0.04, 0.05, 0.12, 1], "fog": 320},
    "RainSky": {"color": [0.4, 0.43, 0.48, 1], "fog": 260}, "DaySky_Stunt": {"color": [0.45, 0.7, 1, 1], "fog": 480},
    "NightSky_Stunt": {"color": [0.06, 0.04, 0.15, 1], "fog": 340}, "RainSky_Stunt": {"color": [0.35, 0.38, 0.45, 1], "fog": 280},
    "RainDrop": {"color": [0.7, 0.8, 1, 0.5]}, "Sparks": {"color": [1, 0.8, 0.3, 1]}, "Stars": {"color": [1, 1, 0.6, 1]},
    "LampPole": {"color": [0.26, 0.28, 0.3, 1], "gloss": 0.3},
    "StreetLampGlow": {"color": [1, 0.93, 0.75, 1], "emission": 0.85},
    "Bark": {"color": [0.33, 0.24, 0.17, 1]}, "Leaves": {"color": [0.22, 0.42, 0.18, 1]},
    # The buses' own parts (their paint is the bus's material); some are the catalog's.
    "BusGlass": {"glass": True}, "TailLamp": {"gloss": 0.8}, "HeadLamp": {"emission": 1},
    "BusStripe": {"color": [0.96, 0.96, 0.94, 1], "gloss": 0.4}, "BusRoof": {"color": [0.8, 0.81, 0.83, 1]},
    "CabPanel": {"color": [0.32, 0.33, 0.36, 1]},  # the cab's lighter mouldings
    "DestinationSign": {"color": [1, 0.62, 0.12, 1], "emission": 0.9}, "Indicator": {"color": [1, 0.55, 0.1, 1], "gloss": 0.8},
    "NumberPlate": {"color": [0.95, 0.93, 0.82, 1]}, "TailLampLit": {"color": [1, 0.16, 0.1, 1], "emission": 1},
    # The proving ground and the showroom: a garage round a turntable.
    "ProvingGround": {"texture": "concrete", "tile": 4},
    "ShowroomFloor": {"texture": "floor_tiles", "tile": 2, "gloss": 0.45},
    "GarageWallPanel": {"color": [0.4, 0.46, 0.56, 1]}, "GarageTrim": {"color": [0.16, 0.17, 0.2, 1]},
    "GarageCeiling": {"color": [0.34, 0.35, 0.38, 1]}, "GarageDoor": {"color": [0.62, 0.64, 0.68, 1], "gloss": 0.3},
    "CeilingLight": {"color": [1, 0.98, 0.92, 1], "emission": 1}, "ShowroomPlatform": {"gloss": 0.4},
    "TurntableRim": {"color": [0.7, 0.72, 0.76, 1], "gloss": 0.7}, "TurntableGlow": {"color": [0.4, 0.85, 1, 1], "emission": 1},
}
for name, colour in BUS_COLOURS:
    LOOK[name] = {"color": colour, "gloss": 0.55}
# The materials of the catalog that this generator owns: those its scenes and templates name,
# with the colour the game sees (and, for the buildings, the texture the weather swaps).
CATALOG_MATERIALS = [
    "Asphalt", "Kerb", "Pavement", "Grass", "Building", "Cone", "Barrier", "PropHit", "CarRed", "CarBlue", "CarWhite",
    "CarGreen", "ParkingSpot", "ParkedSign", "CheckpointMat", "BayPaint", "RoadArrow", "Finish", "Track", "RampMat",
    "FinishPadMat", "Obstacle", "StuntGround", "HitMessage", "DaySky", "NightSky", "RainSky", "DaySky_Stunt",
    "NightSky_Stunt", "RainSky_Stunt", "RainDrop", "Sparks", "Stars", "LampPole", "Leaves", "TailLampLit",
] + [name for name, _ in BUS_COLOURS]
MATERIALS = {name: LOOK[name]["color"] for name in CATALOG_MATERIALS}
MATERIALS["Building"] = {"color": LOOK["Building"]["color"], "texture": "building_day"}
# Textures with the colour a window without their pictures fills them with.
TEXTURES = {"building_day": [0.82, 0.78, 0.7], "building_night": [0.25, 0.27, 0.4]}
# Symbols the window draws for sprites the catalog keeps by hand (look.json).
ICONS = {"icon_lock": "lock", "level_padlock": "lock_tile", "mode_parking": "mode_parking", "mode_stunt": "mode_stunt"}
# Sprites: (size, colour[, the symbol a window draws in place of the plain colour]); the words
# some show over their colour.
SPRITES = {
    "count_3": ([256, 256], [1, 0.85, 0.2, 1], "badge"), "count_2": ([256, 256], [1, 0.6, 0.2, 1], "badge"),
    "count_1": ([256, 256], [1, 0.35, 0.2, 1], "badge"), "count_go": ([512, 256], [0.3, 1, 0.4, 1], "badge"),
    "hud_button": ([140, 140], [0.1, 0.12, 0.16, 0.7]), "hud_panel": ([900, 620], [0.08, 0.1, 0.16, 0.92]),
    "win_panel": ([900, 620], [0.08, 0.1, 0.16, 0.94], "panel_win"), "fail_panel": ([900, 620], [0.08, 0.1, 0.16, 0.94], "panel_fail"),
    "hud_bar": ([1920, 110], [0, 0, 0, 0.35]), "engine_button": ([260, 260], [0.85, 0.15, 0.1, 0.95]),
    "instructions": ([1100, 700], [0.08, 0.1, 0.16, 0.95]), "loading_screen": ([1920, 1080], [0.05, 0.07, 0.12, 1]),
    "cash_notice": ([360, 120], [1, 0.8, 0.22, 0.95], "pill"), "coin": ([64, 64], [1, 0.8, 0.2, 1], "coin"),
}
SPRITE_TEXT = {"count_3": "3", "count_2": "2", "count_1": "1", "count_go": "GO!"}
AUDIO = {
    "gp_music_0": 120, "gp_music_1": 110, "gp_music_2": 130, "gp_music_3": 100, "horn_0": 1.2, "horn_1": 1.0,
    "horn_2": 1.5, "horn_3": 0.8, "click": 0.1, "count_3": 0.6, "count_2": 0.6, "count_1": 0.6, "count_go": 0.9,
    "level_complete": 2.5, "stunt_win": 3.0, "checkpoint": 0.8,
}


def catalog_doc():
    """resources/catalog.json: the gameplay's entries of this file, then the other scenes' (catalog.py)."""
    sprites = {k: {"size": v[0], "color": v[1]} for k, v in SPRITES.items()}
    for k, words in SPRITE_TEXT.items():
        sprites[k]["text"] = words
    sprites.update({k: {"size": v[0], "color": v[1]} for k, v in catalog.SPRITES.items()})
    materials = {k: (v if isinstance(v, dict) else {"color": v}) for k, v in MATERIALS.items()}
    materials.update({k: {"color": v} for k, v in catalog.MATERIALS.items()})
    return {
        "textures": [{"name": k, "color": v} for k, v in list(TEXTURES.items()) + list(catalog.TEXTURES.items())],
        "sprites": sprites,
        "audio": {**AUDIO, **catalog.AUDIO},
        "materials": materials,
    }


def write_catalog():
    with open(output_path("resources/catalog.json"), "w") as f:
        f.write(json.dumps(catalog_doc(), indent=2))


def look():
    """resources/look.json: how the window draws every material (the catalog's own colour wins)
    and the symbols of the sprites."""
    materials = catalog_doc()["materials"]
    out = {}
    for name, entry in LOOK.items():
        entry = dict(entry)
        if name in materials:
            entry.pop("color", None)
        if entry:
            out[name] = entry
    icons = {k: {"icon": v[2]} for k, v in SPRITES.items() if len(v) > 2}
    icons.update({k: {"icon": v} for k, v in ICONS.items()})
    write("resources/look.json", {"materials": out, "sprites": icons}, indent=1)


def buses():
    """The bus template, and the five player buses: the template in each bus's paint, with the
    hit counter of the gameplay scene."""
    write("resources/Buses/Bus1.json", {"objects": [bus_template.template()]}, indent=2)
    for i, (material, _) in enumerate(BUS_COLOURS):
        name = "Bus%d" % (i + 1)
        bus = bus_template.template(name, material)
        bus["components"].append(comp("collision_detection"))
        write("resources/PlayerBuses/%s.json" % name, {"objects": [bus]}, indent=2)


def environment():
    children = [obj("Ground", [0, -0.5, 40], None, [comp("BoxCollider", size=[400, 1, 400]),
                                                   mesh("Box", "Asphalt", [400, 1, 400])])]
    # Blocks of buildings round the yard, sharing the building material.
    k = 0
    for x in range(-150, 151, 50):
        for z in (-60, 170):
            k += 1
            h = 14 + (k * 7) % 20
            children.append(obj("Building%d" % k, [x, h / 2, z], None, [comp("BoxCollider", size=[30, h, 20]),
                                                                       mesh("Box", "Building", [30, h, 20])]))
    for z in range(-20, 151, 50):
        for x in (-110, 110):
            k += 1
            h = 12 + (k * 5) % 18
            children.append(obj("Building%d" % k, [x, h / 2, z], None, [comp("BoxCollider", size=[20, h, 30]),
                                                                       mesh("Box", "Building", [20, h, 30])]))
    children.append(obj("Lawn", [0, 0.01, -30], None, [mesh("Plane", "Grass", [60, 0.02, 20])]))
    children += lawn_edging([0, -30], [60, 20])
    # Fields round the yard out to where the fog hides everything, only seen: four strips that
    # leave the yard's own ground alone, so that no pixel is shaded twice.
    for i, (centre, size) in enumerate((([0, 490], [1400, 500]), ([0, -410], [1400, 500]), ([450, 40], [500, 400]),
                                        ([-450, 40], [500, 400]))):
        children.append(obj("Fields%d" % (i + 1), [centre[0], -0.02, centre[1]], None,
                            [mesh("Plane", "Grass", [size[0], 0.02, size[1]])]))
    children += streets()
    # A bus that leaves the ground, over its edge or off a ramp, falls into this zone: under the
    # ground and far around it.
    children.append(zone("FailZone", [0, -6, 40], [1200, 6, 1200], tag="LevelFail"))
    write("resources/ParkingLevels_Env.json", {"objects": [obj("ParkingLevels_Env", [0, 0, 0], None, None, children)]})


def lawn_edging(centre, size):
    """A kerb round the lawn behind the start and trees on it: a park beside the yard, which no
    player takes for the green bay they are told to park in. The kerb is only seen; the trees'
    trunks are solid."""
    out = []
    (cx, cz), (w, d) = centre, size
    for i, (x, z, kerb) in enumerate(((cx, cz - d / 2, [w + 0.3, 0.14, 0.3]), (cx, cz + d / 2, [w + 0.3, 0.14, 0.3]),
                                      (cx - w / 2, cz, [0.3, 0.14, d]), (cx + w / 2, cz, [0.3, 0.14, d]))):
        out.append(obj("LawnKerb%d" % (i + 1), [x, 0.07, z], None, [mesh("Box", "Kerb", kerb)]))
    for i, (x, z) in enumerate(((-22, -34), (-9, -26), (4, -35), (16, -25), (25, -33))):
        out.append(tree("LawnTree%d" % (i + 1), [cx + x, 0.02, z], (i * 71) % 360))
    return out


def streets():
    """Pavements with kerbs in front of the buildings, street lamps and trees on them. Pavements
    and kerbs are only seen, low enough that a bus driving onto one looks right; the lamps' poles
    and the trees' trunks are solid (builder.street_lamp, builder.tree)."""
    out = []
    # (centre, size) of each pavement, in front of the rows and columns of buildings.
    walks = [([0, 0.04, -47], [330, 0.08, 6]), ([0, 0.04, 157], [330, 0.08, 6]), ([-97, 0.04, 55], [6, 0.08, 190]),
             ([97, 0.04, 55], [6, 0.08, 190])]
    for i, (centre, size) in enumerate(walks):
        out.append(obj("Pavement%d" % (i + 1), centre, None, [mesh("Box", "Pavement", size)]))
        # The kerb along the pavement's edge towards the yard.
        along_x = size[0] > size[2]
        edge = [centre[0] if along_x else centre[0] - (size[0] / 2) * (1 if centre[0] > 0 else -1), 0.07,
                centre[2] - (size[2] / 2) * (1 if centre[2] > 0 else -1) if along_x else centre[2]]
        kerb = [size[0], 0.14, 0.3] if along_x else [0.3, 0.14, size[2]]
        out.append(obj("Kerb%d" % (i + 1), edge, None, [mesh("Box", "Kerb", kerb)]))
    n = 0
    for i, x in enumerate(range(-140, 141, 40)):
        for z, yaw in ((-45.5, 0), (155.5, 180)):
            n += 1
            out.append(street_lamp("StreetLamp%d" % n, [x, 0.08, z], yaw))
            out.append(tree("Tree%d" % n, [x + 20, 0.08, z - (1 if z > 0 else -1) * 1.5], (n * 47) % 360))
    return out


def paint(level):
    """Paints a parking template's bay where its marker (child 0) is, and arrows along the way
    there: the marks follow whatever layout the level has."""
    root = level["objects"][0]
    marker = root["children"][0]
    width, _, length = next(c["fields"]["size"] for c in marker["components"] if c["type"] == "MeshRenderer")
    pos = marker["position"]
    marks = [obj("BayPaint", [pos[0], 0.012, pos[2]], marker.get("rotation"),
                 [mesh("Plane", "BayPaint", [width + 0.6, 0.02, length + 0.3], center=[0, 0, 0.15])])]
    route = next((c for c in root["children"] if c["name"] == "Route"), None)
    points = [c["position"] for c in (route or {}).get("children", [])]
    # Arrows down the middle of each leg but the last (the bay has its own), clear of the turns.
    for i in range(len(points) - 2):
        a, b = points[i], points[i + 1]
        length = dist(a, b)
        t = 9.0
        while t < length - 12.0:
            p = along(a, b, t / length)
            marks.append(obj("Arrow%d_%d" % (i + 1, int(t)), [p[0], 0.011, p[2]], [0, yaw_of(a, b), 0],
                             [mesh("Plane", "RoadArrow", [1.3, 0.02, 2.8])]))
            t += 14.0
    root["children"].append(obj("Markings", None, None, None, marks))
    return level


def levels():
    for i, d in enumerate(PARKING):
        write("resources/%slevel%d.json" % (PARKING_PATH, i + 1), paint(parking_level(i + 1, d)))
    for i, d in enumerate(STUNT):
        write("resources/%sLevel%d.json" % (STUNT_PATH, i + 1), stunt_level(i + 1, d))
    # Each level's challenge, in the levels' README.
    with open(os.path.join(ASSETS, "resources", "Levels", "README.md")) as f:
        text = f.read()
    begin, end = "<!-- levels: begin -->\n", "<!-- levels: end -->"
    rows = ["| Level | Parking | Stunt |", "|---|---|---|"]
    rows += ["| %d | %s | %s |" % (i + 1, p["challenge"], s["challenge"]) for i, (p, s) in enumerate(zip(PARKING, STUNT))]
    head, rest = text.split(begin)
    tail = rest[rest.index(end):]
    with open(output_path("resources/Levels/README.md"), "w") as f:
        f.write(head + begin + "\n".join(rows) + "\n" + tail)


def button(name, pos, target, kind, operation, sprite="hud_button", size=(140, 140), active=True, label=None, arg=None):
    binding = {"target": target, "type": kind, "operation": operation}
    if arg is not None:
        binding["arg"] = arg
    comps = [comp("Image", sprite=sprite), comp("Button", onClick=[binding])]
    children = [obj("Label", [0, 0, 0], None, [comp("Text", text=label)], size=(size[0], 40), layer=5)] if label else None
    return obj(name, pos, None, comps, children, active=active, size=size, layer=5)


def text(name, pos, value, size=(400, 60), active=True, font=None):
    fields = {"text": value}
    if font:
        fields["fontSize"] = font
    return obj(name, pos, None, [comp("Text", **fields)], active=active, size=size, layer=5)


def coin(pos, size=64):
    """A coin beside a sum of cash."""
    return obj("Coin", pos, None, [comp("Image", sprite="coin", raycastTarget=False)], size=(size, size), layer=5)


def figure(name, pos, caption, colour=None):
    """A sum on an outcome panel: its caption on the left, the figure on the right with a coin."""
    fields = {"text": "0", "fontSize": 48, "alignment": "Right"}
    if colour:
        fields["color"] = colour
    return obj(name, pos, None, [comp("Text", **fields)], [
        obj("Caption", [0, 0, 0], None, [comp("Text", text=caption, fontSize=42, alignment="Left", color=[0.78, 0.83, 0.92, 1],
                                               raycastTarget=False)],
            size=(640, 70), layer=5),
        coin([358, 0, 0], 56)], size=(640, 70), layer=5)


def vbutton(name, pos, control, size=(150, 150), click=False, active=True, label=None):
    comps = [comp("VehicleButton", control=control), comp("Image", sprite="hud_button")]
    if click:
        comps.append(comp("Button", onClick=[{"target": "Canvas/Controls/" + name if name not in ("GearUp", "GearDown")
                                              else "Canvas/Controls/GearButtons/" + name,
                                              "type": "VehicleButton", "operation": "Click"}]))
    children = [obj("Label", [0, 0, 0], None, [comp("Text", text=label, fontSize=30)], size=(size[0], size[1]), layer=5)] \
        if label else None
    return obj(name, pos, None, comps, children, active=active, size=size, layer=5)


def scene():
    ui = "Canvas/HUD"
    hud = "UI_Handler"
    cut_parking = [[0, -30, 25, -40], [2.5, 30, 20, 20], [5, 0, 6, -16]]
    cut_stunt = [[0, -40, 30, 40], [2, 20, 18, -30], [6, 0, 11, -20]]
    objects = [
        obj("Main Camera", [0, CHASE_HEIGHT, -CHASE_DISTANCE], None, [
            # The far clip is long for the cutscene's wide views; its end shortens it.
            comp("Camera", farClipPlane=2000),
            # Walls and buildings never come between it and the bus, in either mode; it shows the
            # cutscene's flight while that lasts.
            comp("VehicleCamera", occlusion=True, flights=["ParkingMode/Cutscene", "StuntMode/Cutscene"],
                 height=CHASE_HEIGHT, distance=CHASE_DISTANCE, lookHeight=CHASE_LOOK, swingSeconds=2.0),
            # The camera move swings the chase view round the bus (round to see a parked bus from
            # ahead, or out and back on a bus driven on).
            comp("Animator", clips=[{"name": "VektaCamera_Move", "length": 2.0, "events": [[0.0, "SwingRound"]]}]),
        ], [obj("HitMessages", [0, 0, 12], None, None, [
            obj(name, [x, 2, 0], None, [comp("rotatewith_cam"), model("sign_board", "HitMessage"),
                                       comp("Text", text=msg)], active=False)
            for name, x, msg in [("PropHit1", -2, "Oops!"), ("PropHit2", 0, "Careful!"), ("PropHit3", 2, "Watch the cones!"),
                                 ("CarHit1", -2, "Crash!"), ("CarHit2", 0, "Mind the cars!"), ("CarHit3", 2, "Ouch!")]
        ]), obj("CheckpointParticles", [0, 0, 8], None, [
            comp("ParticleSystem", loop=False, duration=1.0, rate=200, startColor=[1, 0.85, 0.1, 1], material="Sparks"),
            comp("Objectoff_Timer", Offobject="Main Camera/CheckpointParticles", times=1.5)], active=False)], tag="MainCamera"),
        obj("Sun", [0, 50, 0], [50, -30, 0], [comp("Light", type="Directional", intensity=1.0)]),
        obj("Rain", [0, 20, 0], None, [comp("ParticleSystem", loop=True, rate=800, startColor=[0.7, 0.8, 1, 0.5],
                                            area=[120, 1, 120], material="RainDrop")], active=False),
        obj("Weather", None, None, [comp("Weather_References", DaySkyBox="DaySky", NightSkyBox="NightSky", RainySkyBox="RainSky",
                                         DaySkyBox_StuntMode="DaySky_Stunt", NightSkyBox_StuntMode="NightSky_Stunt",
                                         RainySkyBox_StuntMode="RainSky_Stunt", BuidlingMaterial="Building",
                                         buildingDay="building_day", buildingNight="building_night", Light_main="Sun",
                                         RainParticles="Rain")]),
        obj("Effects", None, None, None, [
            obj("WinParticles", [0, 0, 0], None, [comp("ParticleSystem", loop=False, duration=3, rate=300, material="Sparks")],
                active=False),
            obj("WinStarParticles", [0, 0, 0], None, [comp("ParticleSystem", loop=True, rate=150, material="Stars")],
                active=False),
        ]),
        obj("Markers", None, None, None, [
            obj("ParkingStarts", None, None, None, [obj("ParkingStart%d" % (i + 1), parking_start(i + 1)[0],
                                                        [0, parking_start(i + 1)[1], 0]) for i in range(10)]),
            obj("StuntStarts", None, None, None, [obj("StuntStart%d" % (i + 1), stunt_start(i + 1)[0],
                                                      [0, stunt_start(i + 1)[1], 0]) for i in range(10)]),
        ]),
        obj("GameManager", None, None, [
            comp("ModeHandler", ParkingMode="ParkingMode", StuntMode="StuntMode"),
            comp("vehicle_Controller", Busses_Playable=["PlayerBuses/Bus%d" % (i + 1) for i in range(5)],
                 PlayerPositions_ParkingMode=["Markers/ParkingStarts/ParkingStart%d" % (i + 1) for i in range(10)],
                 PlayerPositions_stuntMode=["Markers/StuntStarts/StuntStart%d" % (i + 1) for i in range(10)],
                 glassMaterial="BusGlass"),
        ]),
        obj("ParkingMode", None, None, [
            comp("ParkingMode_Handler", MainEnv_Container="ParkingMode/Environment", Mode1LevelsPath=PARKING_PATH,
                 MainCar_Cam="Main Camera", MainCam_Sr="Main Camera",
                 hit_msg=["Main Camera/HitMessages/PropHit%d" % i for i in (1, 2, 3)],
                 hitmsg_car=["Main Camera/HitMessages/CarHit%d" % i for i in (1, 2, 3)], props_material="PropHit",
                 Total_Hits=ui + "/Hits", No_of_hits=[d["limit"] for d in PARKING], LevelComplete_Sound="Sounds/LevelComplete"),
        ], [
            obj("Environment"),
            # The opening flight: the main camera flies with it until its end removes it.
            obj("Cutscene", cut_parking[0][1:], [15, 0, 0], [
                comp("Animator", clips=[{"name": "ParkingIntro", "length": 5.0, "position": cut_parking,
                                         "rotation": [[0, 20, 40, 0], [2.5, 15, -60, 0], [5, 10, 0, 0]],
                                         "events": [[5.0, "EndMovement"]]}], defaultState="ParkingIntro"),
                comp("Cutscene_ParkingMode", MainParent="ParkingMode/Cutscene"),
            ]),
        ], active=False),
        obj("StuntMode", None, None, [
            comp("StuntMode_Handler", Mode2LevelsPath=STUNT_PATH, countDown="Canvas/Countdown",
                 numbers_images=["count_3", "count_2", "count_1", "count_go"],
                 CountDown_Sound=["count_3", "count_2", "count_1", "count_go"], Break="Canvas/Controls/BrakePedal",
                 lefttrun="Canvas/Controls/SteerLeft", resetbutton=ui + "/Reset"),
        ], [
            obj("Cutscene", cut_stunt[0][1:], [20, 180, 0], [
                comp("Animator", clips=[{"name": "StuntIntro", "length": 6.0, "position": cut_stunt,
                                         "rotation": [[0, 25, 150, 0], [2, 20, 200, 0], [6, 12, 0, 0]],
                                         "events": [[2.0, "count3"], [3.0, "count2"], [4.0, "count1"], [5.0, "countGo"],
                                                    [6.0, "EndMovement_Stunt"]]}], defaultState="StuntIntro"),
                comp("CutsceneStart_StuntMode", MainParent="StuntMode/Cutscene"),
            ]),
        ], active=False),
        obj("Sounds", None, None, None, [
            obj("Music", None, None, [comp("AudioSource", clip="gp_music_0", playOnAwake=True, loop=True)]),
            obj("Click", None, None, [comp("AudioSource", clip="click")]),
            obj("Horn", None, None, [comp("AudioSource", clip="horn_0")]),
            obj("LevelComplete", None, None, [comp("AudioSource", clip="level_complete")]),
            obj("WinSound", None, None, [comp("AudioSource", clip="stunt_win")]),
        ]),
    ]
    canvas_children = [
        obj("HUD", [0, 0, 0], None, [comp(hud,
            BusHorn_Source="Sounds/Horn", BusHorn_Sounds=["horn_0", "horn_1", "horn_2", "horn_3"], PausePanel="Canvas/PausePanel",
            WinPanel="Canvas/WinPanel", FailPanel="Canvas/FailPanel", LoadingScreen="Canvas/LoadingScreen",
            ControllerButtons="Canvas/Controls", StartEngine_button=ui + "/StartEngine", GearButtons="Canvas/Controls/GearButtons",
            Instruction_panel="Canvas/Instructions", ControllerButtons_Anim="Canvas/Controls", MainCamera="Main Camera",
            vektacam_scr="Main Camera", MainSound_Parent="Sounds", bg_SoundSource="Sounds/Music", clicksound="Sounds/Click",
            gp_sounds=["gp_music_0", "gp_music_1", "gp_music_2", "gp_music_3"], WinParticles="Effects/WinParticles",
            WinStarParticles="Effects/WinStarParticles", checkpoint_reward="Canvas/CheckpointCash",
            checkpoint_particle="Main Camera/CheckpointParticles", WinSound="Sounds/WinSound",
            CheckPoint_Reward="Canvas/WinPanel/CheckpointCash", Total_Reward="Canvas/WinPanel/TotalCash",
            levelno=ui + "/LevelNo")], [
            obj("TopBar", [0, 485, 0], None, [comp("Image", sprite="hud_bar")], size=(1920, 110), layer=5),
            text("LevelNo", [-760, 485, 0], "1 / 10", size=(300, 70)),
            text("Hits", [-420, 485, 0], "", size=(300, 70)),
            button("Pause", [860, 470, 0], ui, hud, "PauseLevel", size=(120, 120), label="II"),
            button("Horn", [700, 470, 0], ui, hud, "Bus_Horn", size=(120, 120), label="Horn"),
            button("Music", [560, 470, 0], ui, hud, "changemusic", size=(120, 120), label="Music"),
            button("Lights", [420, 470, 0], ui, hud, "Dimper_lights_Bus", size=(120, 120), label="Flash"),
            button("Reset", [860, 310, 0], "GameManager", "vehicle_Controller", "resetBus", size=(120, 120), label="Reset",
                   active=False),
            # Beside the pedals, over the ground right of the lane: the middle of the screen's
            # foot is the road behind the bus, where a player backing up looks.
            button("StartEngine", [560, -170, 0], ui, hud, "EngineStart", sprite="engine_button", size=(240, 130), label="Engine",
                   active=False),
        ], size=(1920, 1080), layer=5),
        obj("Controls", [0, 0, 0], None, [
            comp("VehicleControls"),
            comp("Animator", clips=[{"name": "ControllersAnimIn", "length": 0.5, "position": [[0, 0, -1200, 0], [0.5, 0, 0, 0]]},
                                    {"name": "ControllersAnimOut", "length": 0.5, "position": [[0, 0, 0, 0], [0.5, 0, -1200, 0]]}]),
        ], [
            vbutton("ThrottlePedal", [820, -380, 0], "Throttle", size=(150, 220)),
            vbutton("BrakePedal", [620, -400, 0], "Brake", size=(150, 180)),
            vbutton("SteerLeft", [-820, -400, 0], "SteerLeft"),
            vbutton("SteerRight", [-600, -400, 0], "SteerRight"),
            obj("SteeringWheel", [-700, -330, 0], None, [comp("SteeringWheel"), comp("Image", sprite="hud_button")],
                size=(320, 320), layer=5),
            vbutton("Handbrake", [440, -420, 0], "Handbrake", size=(130, 130)),
            obj("GearButtons", [860, -135, 0], None, None, [
                vbutton("GearUp", [0, 55, 0], "GearUp", size=(120, 100), click=True, label="Gear up"),
                vbutton("GearDown", [0, -55, 0], "GearDown", size=(120, 100), click=True, label="Gear down"),
            ], size=(120, 220), layer=5),
            # The gear and the speed, beside the gear buttons (the gear buttons go in stunt mode,
            # the readout stays).
            obj("Readout", [860, 80, 0], None, [comp("VehicleReadout", gearLabel="Canvas/Controls/Readout/Gear",
                                                     speedLabel="Canvas/Controls/Readout/Speed"),
                                                comp("Image", sprite="hud_button", raycastTarget=False)], [
                obj("Gear", [0, 25, 0], None, [comp("Text", text="N", fontSize=72)], size=(200, 90), layer=5),
                obj("Speed", [0, -45, 0], None, [comp("Text", text="0 km/h", fontSize=34)], size=(200, 50), layer=5),
            ], size=(200, 150), layer=5),
            vbutton("Headlights", [-860, 300, 0], "Headlights", size=(120, 120), click=True),
            vbutton("Indicators", [-720, 300, 0], "Indicators", size=(120, 120), click=True),
            vbutton("CameraButton", [700, 310, 0], "CameraView", size=(120, 120), click=True),
        ], active=False, size=(1920, 1080), layer=5),
        obj("Countdown", [0, 150, 0], None, [comp("Image", sprite="count_3"), comp("AudioSource", clip="count_3"),
                                             comp("Objectoff_Timer", Offobject="Canvas/Countdown", times=0.9)],
            active=False, size=(300, 300), layer=5),
        obj("CheckpointCash", [0, 330, 0], None, [comp("Image", sprite="cash_notice"),
                                                  comp("Text", text="+50", fontSize=52, color=[0.2, 0.12, 0.02, 1]),
                                                  comp("Objectoff_Timer", Offobject="Canvas/CheckpointCash", times=1.5)],
            [coin([-125, 0, 0])], active=False, size=(360, 120), layer=5),
        # The modal panels sit over a dimmed backdrop that takes every click under them.
        obj("PausePanel", [0, 0, 0], None, [comp("Image", sprite="hud_panel"), comp("Backdrop")], [
            obj("PauseMenu", [0, 0, 0], None, None, [
                text("Title", [0, 220, 0], "Paused"),
                button("Resume", [0, 60, 0], ui, hud, "ResumeLevel", sprite="button_green", size=(320, 96), label="Resume"),
                button("Restart", [0, -60, 0], ui, hud, "RestartGame", sprite="button_plain", size=(320, 96), label="Restart"),
                button("Menu", [0, -180, 0], ui, hud, "ReturnMenu", sprite="button_plain", size=(320, 96), label="Menu"),
            ], size=(900, 620), layer=5),
            # The frame's band along the top edge: drawn over the pause menu, so it takes no clicks.
            obj("Frame", [0, 290, 0], None, [comp("Image", sprite="panel_frame", raycastTarget=False)], size=(900, 40),
                layer=5),
            obj("ResumeOverlay", [0, 0, 0], None, [comp("Text", text="Get ready...")], active=False, size=(900, 620), layer=5),
        ], active=False, size=(900, 620), layer=5),
        obj("WinPanel", [0, 0, 0], None, [comp("Image", sprite="win_panel"), comp("Backdrop")], [
            text("Title", [0, 304, 0], "Level complete!", size=(800, 90), font=56),
            figure("CheckpointCash", [0, 150, 0], "Checkpoints"),
            figure("TotalCash", [0, 50, 0], "Total", colour=[1, 0.84, 0.3, 1]),
            button("Next", [0, -110, 0], ui, hud, "NextLevel", sprite="button_green", size=(320, 96), label="Next"),
            button("Restart", [-200, -230, 0], ui, hud, "RestartGame", sprite="button_plain", size=(320, 96), label="Restart"),
            button("Menu", [200, -230, 0], ui, hud, "ReturnMenu", sprite="button_plain", size=(320, 96), label="Menu"),
        ], active=False, size=(900, 620), layer=5),
        obj("FailPanel", [0, 0, 0], None, [comp("Image", sprite="fail_panel"), comp("Backdrop")], [
            text("Title", [0, 304, 0], "Level failed", size=(800, 90), font=56),
            button("Restart", [0, 0, 0], ui, hud, "RestartGame", sprite="button_green", size=(320, 96), label="Restart"),
            button("Menu", [0, -130, 0], ui, hud, "ReturnMenu", sprite="button_plain", size=(320, 96), label="Menu"),
        ], active=False, size=(900, 620), layer=5),
        obj("Instructions", [0, 0, 0], None, [comp("Image", sprite="instructions"), comp("Backdrop")], [
            text("Text", [0, 120, 0], "Steer with the wheel, press the pedals. Park in the green spot.", size=(1000, 200)),
            button("Ok", [0, -250, 0], ui, hud, "Instructionoff", sprite="button_green", size=(320, 96), label="OK"),
        ], active=False, size=(1100, 700), layer=5),
        obj("LoadingScreen", [0, 0, 0], None, [comp("Image", sprite="loading_screen")], active=False, size=(1920, 1080), layer=5),
    ]
    objects.append(obj("Canvas", None, None, None, canvas_children, size=(1920, 1080), layer=5))
    # The level stands still while an ad covers it: nothing moves unseen.
    doc = {"name": "gameplay", "settings": {"skybox": "DaySky", "ambientLight": [0.4, 0.4, 0.42, 1],
                                            "pauseUnderFullScreenContent": True}, "objects": objects}
    write("scenes/gameplay.json", doc)


# The files of the asset folder kept by hand. Every other file in it is written by write_all(),
# and --check says so of any file that is neither.
HAND_KEPT = {"config/ad_units.json", "config/build.json", "config/devices.json", "config/keys.json",
             "config/vehicle.json", "scenes/startup.json", "sessions/first_launch.scenario"}


def write_all(folder):
    set_output(folder)
    meshes.write_all(folder)
    textures.write_all(folder)
    write_catalog()
    look()
    buses()
    environment()
    levels()
    scene()
    write("scenes/menu.json", menu.scene())
    write("scenes/proving_ground.json", proving_ground.scene(), indent=2)


def files_under(folder):
    found = set()
    for base, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(base, name), folder).replace(os.sep, "/"))
    return found


def check():
    """Writes everything into a temporary folder and compares it with the asset folder, byte for
    byte; returns the differences, each a line (with the start of a text file's diff)."""
    problems = []
    with tempfile.TemporaryDirectory() as out:
        write_all(out)
        made = files_under(out)
        for rel in sorted(made):
            ours = os.path.join(ASSETS, rel)
            with open(os.path.join(out, rel), "rb") as f:
                new = f.read()
            if not os.path.isfile(ours):
                problems.append("assets/%s: missing (the generator writes it)" % rel)
                continue
            with open(ours, "rb") as f:
                old = f.read()
            if old == new:
                continue
            problems.append("assets/%s: differs from what the generator writes" % rel)
            if not rel.endswith((".glb", ".png")):
                diff = difflib.unified_diff(old.decode("utf-8", "replace").splitlines(), new.decode("utf-8", "replace").splitlines(),
                                            "assets/" + rel, "generated", lineterm="", n=1)
                problems += ["    " + line for line in list(diff)[:24]]
    for rel in sorted(files_under(ASSETS) - made - HAND_KEPT):
        problems.append("assets/%s: not written by the generator, nor listed in HAND_KEPT of scripts/assets/generate.py" % rel)
    return problems


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description="Writes the generated assets (see the README's Asset files).")
    parser.add_argument("--out", default=ASSETS, help="the folder to write to (default: the asset folder)")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; compare what would be written with the asset folder, byte for byte")
    args = parser.parse_args()
    if not args.check:
        write_all(os.path.abspath(args.out))
        sys.exit(0)
    found = check()
    for line in found:
        print(line)
    if found:
        print("The asset folder is not what scripts/assets/generate.py writes: change the generator (scripts/assets/), "
              "run python3 scripts/assets/generate.py and commit both.")
        sys.exit(1)
    print("The asset folder is what scripts/assets/generate.py writes.")
