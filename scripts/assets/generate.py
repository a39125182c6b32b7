#!/usr/bin/env python3
"""Writes the gameplay scene, the parking environment, the five player buses, the twenty level
templates and their catalog entries. Run it after changing a level in levels.py:

    python3 scripts/assets/generate.py
"""
import copy
import json
import os

from builder import ASSETS, CHASE_DISTANCE, CHASE_HEIGHT, CHASE_LOOK, comp, mesh, obj, r3, write, zone
from levels import PARKING, STUNT, parking_level, parking_start, stunt_level, stunt_start

PARKING_PATH = "Levels/Parking/"
STUNT_PATH = "Levels/Stunt/"
BUS_COLOURS = [("BusYellow", [0.95, 0.72, 0.12, 1]), ("BusRed", [0.82, 0.16, 0.14, 1]), ("BusBlue", [0.15, 0.35, 0.8, 1]),
               ("BusGreen", [0.2, 0.6, 0.3, 1]), ("BusWhite", [0.92, 0.92, 0.9, 1])]

MATERIALS = {
    "Asphalt": [0.22, 0.22, 0.24, 1], "Kerb": [0.6, 0.6, 0.6, 1], "Grass": [0.25, 0.45, 0.22, 1],
    "Building": {"color": [0.8, 0.78, 0.72, 1], "texture": "building_day"},
    "Cone": [1, 0.45, 0.05, 1], "Barrier": [0.85, 0.2, 0.2, 1], "PropHit": [0.4, 0.4, 0.4, 1],
    "CarRed": [0.75, 0.1, 0.1, 1], "CarBlue": [0.1, 0.25, 0.7, 1], "CarWhite": [0.9, 0.9, 0.9, 1], "CarGreen": [0.1, 0.5, 0.2, 1],
    "ParkingSpot": [0.2, 1, 0.3, 0.45], "ParkedSign": [1, 0.85, 0.2, 0.8], "CheckpointMat": [1, 0.85, 0.1, 0.4],
    "Finish": [1, 1, 1, 0.5], "Track": [0.45, 0.45, 0.5, 1], "RampMat": [0.9, 0.55, 0.1, 1], "FinishPadMat": [0.3, 0.3, 0.35, 1],
    "Obstacle": [0.8, 0.1, 0.5, 1], "StuntGround": [0.3, 0.5, 0.35, 1], "HitMessage": [1, 0.3, 0.2, 0.9],
    "DaySky": [0.55, 0.75, 0.95, 1], "NightSky": [0.04, 0.05, 0.12, 1], "RainSky": [0.4, 0.43, 0.48, 1],
    "DaySky_Stunt": [0.45, 0.7, 1, 1], "NightSky_Stunt": [0.06, 0.04, 0.15, 1], "RainSky_Stunt": [0.35, 0.38, 0.45, 1],
    "RainDrop": [0.7, 0.8, 1, 0.5], "Sparks": [1, 0.8, 0.3, 1], "Stars": [1, 1, 0.6, 1],
}
for name, colour in BUS_COLOURS:
    MATERIALS[name] = colour
# Textures and sprites with the colour a window fills them with.
TEXTURES = {"building_day": [0.82, 0.78, 0.7], "building_night": [0.25, 0.27, 0.4]}
SPRITES = {
    "count_3": ([256, 256], [1, 0.85, 0.2, 1]), "count_2": ([256, 256], [1, 0.6, 0.2, 1]),
    "count_1": ([256, 256], [1, 0.35, 0.2, 1]), "count_go": ([512, 256], [0.3, 1, 0.4, 1]),
    "hud_button": ([140, 140], [0.1, 0.12, 0.16, 0.7]), "hud_panel": ([900, 620], [0.08, 0.1, 0.16, 0.92]),
    "hud_bar": ([1920, 110], [0, 0, 0, 0.35]), "engine_button": ([260, 260], [0.85, 0.15, 0.1, 0.95]),
    "instructions": ([1100, 700], [0.08, 0.1, 0.16, 0.95]), "loading_screen": ([1920, 1080], [0.05, 0.07, 0.12, 1]),
    "cash_notice": ([360, 120], [0.95, 0.75, 0.1, 0.9]),
}
AUDIO = {
    "gp_music_0": 120, "gp_music_1": 110, "gp_music_2": 130, "gp_music_3": 100, "horn_0": 1.2, "horn_1": 1.0,
    "horn_2": 1.5, "horn_3": 0.8, "click": 0.1, "count_3": 0.6, "count_2": 0.6, "count_1": 0.6, "count_go": 0.9,
    "level_complete": 2.5, "stunt_win": 3.0, "checkpoint": 0.8,
}


def update_catalog():
    path = os.path.join(ASSETS, "resources", "catalog.json")
    with open(path) as f:
        cat = json.load(f)

    def merge(old, new):
        # The generator's fields win; fields added by hand (a sprite's text) stay.
        return {**old, **new} if isinstance(old, dict) and isinstance(new, dict) else new

    def first(section, entries):
        # New entries go first in their section, the existing ones keep their order.
        old = cat.get(section, {})
        merged = {k: merge(old.get(k), v) for k, v in entries.items()}
        for k, v in old.items():
            if k not in merged:
                merged[k] = v
        cat[section] = merged

    def name_of(t):
        return t["name"] if isinstance(t, dict) else t

    have = {name_of(t): t for t in cat.get("textures", [])}
    cat["textures"] = [merge(have.get(k), {"name": k, "color": v}) for k, v in TEXTURES.items()] + [
        t for t in cat.get("textures", []) if name_of(t) not in TEXTURES]
    first("sprites", {k: {"size": size, "color": colour} for k, (size, colour) in SPRITES.items()})
    first("audio", AUDIO)
    first("materials", {k: (v if isinstance(v, dict) else {"color": v}) for k, v in MATERIALS.items()})
    with open(path, "w") as f:
        f.write(json.dumps(cat, indent=2))


def buses():
    with open(os.path.join(ASSETS, "resources", "Buses", "Bus1.json")) as f:
        base = json.load(f)["objects"][0]
    for i, (material, _) in enumerate(BUS_COLOURS):
        bus = copy.deepcopy(base)
        name = "Bus%d" % (i + 1)
        bus["name"] = name
        bus["tag"] = "Player"

        def rename(o):
            for c in o.get("components", []):
                for k, v in c.get("fields", {}).items():
                    if isinstance(v, str) and v.startswith("Bus1/"):
                        c["fields"][k] = name + v[4:]
                if c["type"] == "MeshRenderer" and c["fields"].get("material") == "BusBody":
                    c["fields"]["material"] = material
            for ch in o.get("children", []):
                rename(ch)

        rename(bus)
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
    # A bus that leaves the ground, over its edge or off a ramp, falls into this zone: under the
    # ground and far around it.
    children.append(zone("FailZone", [0, -6, 40], [1200, 6, 1200], tag="LevelFail"))
    write("resources/ParkingLevels_Env.json", {"objects": [obj("ParkingLevels_Env", [0, 0, 0], None, None, children)]})


def levels():
    for i, d in enumerate(PARKING):
        write("resources/%slevel%d.json" % (PARKING_PATH, i + 1), parking_level(i + 1, d))
    for i, d in enumerate(STUNT):
        write("resources/%sLevel%d.json" % (STUNT_PATH, i + 1), stunt_level(i + 1, d))
    # Each level's challenge, in the levels' README.
    path = os.path.join(ASSETS, "resources", "Levels", "README.md")
    with open(path) as f:
        text = f.read()
    begin, end = "<!-- levels: begin -->\n", "<!-- levels: end -->"
    rows = ["| Level | Parking | Stunt |", "|---|---|---|"]
    rows += ["| %d | %s | %s |" % (i + 1, p["challenge"], s["challenge"]) for i, (p, s) in enumerate(zip(PARKING, STUNT))]
    head, rest = text.split(begin)
    tail = rest[rest.index(end):]
    with open(path, "w") as f:
        f.write(head + begin + "\n".join(rows) + "\n" + tail)


def button(name, pos, target, kind, operation, sprite="hud_button", size=(140, 140), active=True, label=None, arg=None):
    binding = {"target": target, "type": kind, "operation": operation}
    if arg is not None:
        binding["arg"] = arg
    comps = [comp("Image", sprite=sprite), comp("Button", onClick=[binding])]
    children = [obj("Label", [0, 0, 0], None, [comp("Text", text=label)], size=(size[0], 40), layer=5)] if label else None
    return obj(name, pos, None, comps, children, active=active, size=size, layer=5)


def text(name, pos, value, size=(400, 60), active=True):
    return obj(name, pos, None, [comp("Text", text=value)], active=active, size=size, layer=5)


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
            obj(name, [x, 2, 0], None, [comp("rotatewith_cam"), mesh("Box", "HitMessage", [3, 1, 0.1], glow=True),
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
            button("StartEngine", [0, -420, 0], ui, hud, "EngineStart", sprite="engine_button", size=(300, 150), label="Engine",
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
                                                     speedLabel="Canvas/Controls/Readout/Speed")], [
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
        obj("CheckpointCash", [0, 330, 0], None, [comp("Image", sprite="cash_notice"), comp("Text", text="+50"),
                                                  comp("Objectoff_Timer", Offobject="Canvas/CheckpointCash", times=1.5)],
            active=False, size=(360, 120), layer=5),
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
        obj("WinPanel", [0, 0, 0], None, [comp("Image", sprite="hud_panel"), comp("Backdrop")], [
            text("Title", [0, 230, 0], "Level complete!"),
            text("CheckpointCash", [0, 110, 0], "0"),
            text("TotalCash", [0, 20, 0], "0"),
            button("Next", [0, -110, 0], ui, hud, "NextLevel", sprite="button_green", size=(320, 96), label="Next"),
            button("Restart", [-200, -230, 0], ui, hud, "RestartGame", sprite="button_plain", size=(320, 96), label="Restart"),
            button("Menu", [200, -230, 0], ui, hud, "ReturnMenu", sprite="button_plain", size=(320, 96), label="Menu"),
        ], active=False, size=(900, 620), layer=5),
        obj("FailPanel", [0, 0, 0], None, [comp("Image", sprite="hud_panel"), comp("Backdrop")], [
            text("Title", [0, 200, 0], "Level failed"),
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


if __name__ == "__main__":
    update_catalog()
    buses()
    environment()
    levels()
    scene()
