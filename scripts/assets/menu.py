"""The menu scene (scenes/menu.json): the showroom behind the interface, a garage round a
turntable with the five buses on it, and the canvas with the main menu and its panels (settings,
exit, bus selection, mode selection, level selection, loading, reward and ad messages).

The canvas is laid out on a 1920 x 1080 screen, centre (0, 0), y up; positions are of the
object's centre in its parent's, sizes in pixels. Buttons call the menu's components by the
operations they register (docs/naming.md lists the names the scenes fix): `call(PATH, TYPE,
OPERATION[, ARG])`. The objects' names, their order and the paths that refer to them are read by
the components and the scenarios: keep them as they are.
"""
import meshes
from builder import comp, mesh, model, node
from catalog import FILM_FRAMES, film_frame

UI = 5  # the interface's layer
# The showroom's buses, in the order of the player buses: (mesh, paint).
SHOWROOM_BUSES = [("bus_short", "BusYellow"), ("bus_short", "BusRed"), ("bus_short", "BusBlue"),
                  ("bus_double", "BusGreen"), ("bus_short", "BusWhite")]
SHOWROOM_SCALE = 0.72  # the buses stand on the turntable at this scale
SHOWROOM_TRACK = 1.05  # the wheels' centres either side of a bus's axis
BUS_NAMES = [("City Hopper", "Speed 60 km/h, 30 seats"), ("Metro Cruiser", "Speed 70 km/h, 38 seats"),
             ("Coach Liner", "Speed 80 km/h, 46 seats"), ("Double Decker", "Speed 90 km/h, 54 seats"),
             ("Mountain Express", "Speed 100 km/h, 62 seats")]
BUS_PRICES = [0, 1500, 3000, 5000, 8000]
CASH_COLOUR = [1, 0.9, 0.35, 1]

CANVAS = "Canvas"
MAIN = CANVAS + "/MainMenu_Panel"
SETTINGS = CANVAS + "/Setting_Panel"
EXIT = CANVAS + "/Exit_Panel"
BUSES = CANVAS + "/BusSelection_Panel"
MODES = CANVAS + "/ModeSelection_Panel"
LEVELS = CANVAS + "/LevelSelection_Panel"
LOADING = CANVAS + "/Loading_Panel"
REWARD = CANVAS + "/RewardMsg_Panel"
NO_AD = CANVAS + "/AD_NotAvailable_panel"
TURNTABLE = "Showroom/Turntable"


# ----------------------------------------------------------------------------------------------
# Pieces of the interface
# ----------------------------------------------------------------------------------------------

def ui(name, position=None, size=None, components=None, children=None, active=True):
    return node(name, position, components, children, layer=UI, active=active, size=size)


def text(words, font, color=None, alignment=None):
    fields = {"text": words, "fontSize": font}
    if color is not None:
        fields["color"] = color
    if alignment is not None:
        fields["alignment"] = alignment
    return comp("Text", **fields)


def image(sprite, color=None, hits=True):
    """An image; one that is not hit lets clicks through to what is under it."""
    fields = {"sprite": sprite}
    if color is not None:
        fields["color"] = color
    if not hits:
        fields["raycastTarget"] = False
    return comp("Image", **fields)


def call(target, kind, operation, arg=None):
    binding = {"target": target, "type": kind, "operation": operation}
    if arg is not None:
        binding["arg"] = arg
    return binding


def clicks(*bindings, interactable=True):
    """A button calling `bindings` in order; `interactable` None leaves the field to its default."""
    fields = {} if interactable is None else {"interactable": interactable}
    fields["onClick"] = list(bindings)
    return comp("Button", **fields)


def label(words, font, position=None, size=None, color=None, name="Label"):
    """Words over their parent; without a position or size they fill it."""
    return ui(name, position, size, [text(words, font, color)])


def button(name, position, size, sprite, bindings, words, font, active=True):
    """A button with its sprite and its label filling it."""
    return ui(name, position, size, [image(sprite), clicks(*bindings)], [label(words, font)], active=active)


def cash(position):
    """The player's cash with a coin on its left."""
    return ui("TotalCash", position, [360, 80], [text("0", 52, CASH_COLOUR, "Left")], [coin([-215, 0, 0], 60)])


def coin(position, size):
    return ui("Coin", position, [size, size], [image("coin", hits=False)])


def back(path, kind, operation):
    return button("BackButton", [-790, 470, 0], [280, 90], "button_plain", [call(path, kind, operation)], "Back", 40)


def modal(name, size, components, children, position=None):
    """A panel over a dimmed backdrop that takes the clicks under it, hidden until shown."""
    return ui(name, position, size, [comp("Backdrop"), image("panel_frame")] + components, children, active=False)


def message(name, path, words, font=48, position=(0, 0, 0), then=()):
    """A message with an OK button that hides it, and makes the calls `then` after."""
    return modal(name, [800, 420], [comp("Panel")], [
        ui("Message", [0, 60, 0], [700, 200], [text(words, font)]),
        button("OkButton", [0, -130, 0], [260, 100], "button_plain", [call(path, "Panel", "Hide"), *then], "OK", 44),
    ], position=list(position) if position is not None else None)


def banner(name, kind="TopBanner", active=True):
    """Where a banner ad of this kind shows while the panel is up."""
    return ui(name, components=[comp(kind)], active=active)


def idle_animator(state):
    """A button's highlight: an animator of `state`, off until the menu chooses the button."""
    return {"type": "Animator", "enabled": False, "fields": {"states": [state]}}


# ----------------------------------------------------------------------------------------------
# The showroom
# ----------------------------------------------------------------------------------------------

def showroom_bus(i, mesh_name, paint):
    """Bus i of the showroom: its body and its wheels, shown one at a time (the first)."""
    shape = meshes.DOUBLE if mesh_name == "bus_double" else meshes.SHORT
    # Empty parts from the boxes the bodies were made of before their meshes; kept by name.
    parts = ["Windows", "UpperWindows"] if mesh_name == "bus_double" else ["Windows"]
    parts += ["Windscreen", "Bumpers", "TailLamps"]
    # The wheel mesh at its own width and the bus's wheel size, where the bus's axles are.
    tyre = [meshes.fit("wheel")[0][0], 2 * shape.wheel_r, 2 * shape.wheel_r]
    wheels = []
    for k, (x, z) in enumerate([(-SHOWROOM_TRACK, shape.axles[0]), (SHOWROOM_TRACK, shape.axles[0]),
                                (-SHOWROOM_TRACK, shape.axles[1]), (SHOWROOM_TRACK, shape.axles[1])]):
        wheels.append(node("Wheel%d" % k, [x, shape.wheel_y, z], [model("wheel", "Tyre", tyre, shape="Cylinder")]))
    return node("Bus%d" % i, None, None, [node("Body", None, [model(mesh_name, paint)])] + [node(p) for p in parts] + wheels,
                active=i == 0, scale=[SHOWROOM_SCALE] * 3)


def headlights():
    """The lamps the showroom's horn button flashes, at the front of the buses."""
    def lamp(name, x):
        return node(name, [x, -0.72, 3.83], [
            mesh("Box", "HeadLamp", [0.43, 0.22, 0.03]),
            comp("Light", type="Spot", color=[1, 0.96, 0.8, 1], intensity=2.5, range=18, spotAngle=50)])

    return node("HeadLights", None, None, [lamp("LampLeft", -0.763), lamp("LampRight", 0.763)], active=False,
                scale=[SHOWROOM_SCALE] * 3)


def showroom():
    turntable = node("Turntable", None, [
        comp("Rotate"),
        comp("MenuBus_Effacts", HeadLights=TURNTABLE + "/HeadLights", HornSound=TURNTABLE + "/Horn",
             DoorOpen=TURNTABLE + "/Door"),
    ], [showroom_bus(i, m, paint) for i, (m, paint) in enumerate(SHOWROOM_BUSES)] + [
        headlights(),
        node("Horn", None, [comp("AudioSource", clip="bus_horn")]),
        node("Door", None, [comp("AudioSource", clip="bus_door")]),
        node("Disc", [0, -1.114, 0], [model("turntable", "ShowroomPlatform", shape="Cylinder")]),
    ])
    garage = model("garage", "ShowroomWall")
    garage["fields"]["castShadows"] = False
    return node("Showroom", None, None, [
        turntable,
        # The orbiting camera stays in front of it (layer 8, the camera's Layermask).
        node("BackWall", [0, 3, 15], [comp("BoxCollider", size=[30, 10, 1])], layer=8),
        node("Floor", [0, -1.52, 0], [mesh_fields("Plane", "ShowroomFloor", [80, 1, 80])]),
        node("Platform", [0, -1.32, 0], [mesh_fields("Cylinder", "ShowroomPlatform", [0.4, 11.4, 11.4])],
             rotation=[0, 0, 90]),
        node("Sun", None, [comp("Light", type="Directional", color=[1, 0.96, 0.88, 1], intensity=0.9)],
             rotation=[50, -30, 0]),
        node("Garage", [0, -1.52, 0], [garage]),
    ])


def mesh_fields(shape, material, size):
    # A plain shape with its size as written (mesh() rounds it to floats).
    return comp("MeshRenderer", shape=shape, material=material, size=size)


# ----------------------------------------------------------------------------------------------
# The panels
# ----------------------------------------------------------------------------------------------

def main_menu():
    handler = comp("MainMenuHandler", MainMenu_Panel=MAIN, BusSelection_Panel=BUSES, ModeSelection_Panel=MODES,
                   Setting_Panel=SETTINGS, Exit_Panel=EXIT, RateUsLink="market://details?id=com.busgame.parking",
                   MoreGameslink="https://busgame.example/games", PrivcyLink="https://busgame.example/privacy-policy",
                   MainCamera="Main Camera", totalcash=MAIN + "/TotalCash", MusicOn=SETTINGS + "/MusicOn",
                   MusicOff=SETTINGS + "/MusicOff", bg_Music="Music", LowQuality=MAIN + "/Quality/LowQuality",
                   MediumQuality=MAIN + "/Quality/MediumQuality", HighQuality=MAIN + "/Quality/HighQuality")
    # The column of buttons down the left, 115 px apart under Play.
    column = [("SettingsButton", "SettingsOn", "Settings"), ("RateUsButton", "RateUs", "Rate us"),
              ("MoreGamesButton", "MoreGames", "More games"), ("PrivacyButton", "PrivcyPolicy", "Privacy policy"),
              ("ExitButton", "ExitPanel", "Exit")]
    buttons = [button(name, [-620, 40 - 115 * k, 0], [420, 96], "button_plain", [call(MAIN, "MainMenuHandler", op)],
                      words, 40) for k, (name, op, words) in enumerate(column)]
    # The quality level the device runs at: one mark shown of three.
    # It says what it is: a bare "High" reads as nothing in particular.
    quality = ui("Quality", [650, -440, 0], [340, 70], None, [
        ui(name, [0, 0, 0], [340, 70], [image("quality_mark")], [label("Quality: " + words, 36, color=[0.15, 0.12, 0.05, 1])],
           active=False)
        for name, words in [("LowQuality", "Low"), ("MediumQuality", "Medium"), ("HighQuality", "High")]])
    offer = MAIN + "/UnlockEverythingOffer"
    unlock = ui("UnlockEverythingOffer", [660, 160, 0], [460, 240], [
        image("icon_video"),
        clicks(call(offer, "Rewarded_UnlockEverthing", "StartRewardedAd"), interactable=None),
        comp("Rewarded_UnlockEverthing", TotalAd_Watch=offer + "/TotalAd_Watch", AD_PanelRewarded=REWARD),
    ], [
        label("Watch 12 videos: unlock everything, no ads", 34, [0, 40, 0], [420, 120]),
        label("0", 48, [0, -70, 0], [400, 70], name="TotalAd_Watch"),
    ])
    return ui("MainMenu_Panel", None, [1920, 1080], [image("menu_background", [1, 1, 1, 0]), handler], [
        label("Bus Parking & Stunts", 96, [0, 350, 0], [1400, 140], name="Title"),
        cash([780, 470, 0]),
        button("PlayButton", [-620, 200, 0], [480, 140], "button_green", [call(MAIN, "MainMenuHandler", "PlayButton")],
               "Play", 64),
    ] + buttons + [quality, unlock, banner("TopBanner")])


def settings():
    def music(name, x, operation, words, marked):
        # The mark shows which of the two is chosen.
        return ui(name, [x, 20, 0], [330, 110], [image("button_plain"), clicks(call(MAIN, "MainMenuHandler", operation))], [
            ui("Mark", [-125, 0, 0], [50, 50], [image("quality_mark")], active=marked),
            label(words, 40, [25, 0, 0]),
        ])

    return modal("Setting_Panel", [900, 640], [comp("Panel")], [
        label("Settings", 64, [0, 220, 0], [800, 100], name="Title"),
        music("MusicOn", -200, "MusicOn_", "Music on", True),
        music("MusicOff", 200, "MusicOFF_", "Music off", False),
        button("CloseButton", [0, -220, 0], [320, 100], "button_plain", [call(MAIN, "MainMenuHandler", "SettingsOff")],
               "Close", 44),
    ])


def exit_panel():
    return modal("Exit_Panel", [900, 500], [], [
        label("Do you want to leave the game?", 52, [0, 110, 0], [800, 160], name="Question"),
        button("YesButton", [-180, -120, 0], [280, 100], "button_plain", [call(MAIN, "MainMenuHandler", "ExitYes")],
               "Yes", 44),
        # Staying shows an interstitial.
        button("NoButton", [180, -120, 0], [280, 100], "button_plain",
               [call(MAIN, "MainMenuHandler", "ExitNo"), call(MAIN, "MainMenuHandler", "showintersial")], "No", 44),
        banner("BigBanner", "BigBannerTopLeft"),
    ])


def bus_selection():
    cards = BUSES + "/ParentPanel"
    handler = comp("BusSelection", BusModels=["%s/Bus%d" % (TURNTABLE, i) for i in range(len(SHOWROOM_BUSES))],
                   BusSpecifications=["%s/Card%d" % (cards, i) for i in range(len(BUS_NAMES))],
                   NextBus=BUSES + "/NextBus", PreBus=BUSES + "/PreBus", SelectButton=BUSES + "/SelectButton",
                   BuyButton=BUSES + "/BuyButton", PurchaseFailed=BUSES + "/PurchaseFailed",
                   PurchaseSuccessfully=BUSES + "/PurchaseSuccessfully", ParentPanel=cards, BusSelection_Panel=BUSES,
                   MainMenu_Panel=MAIN, ModeSelection_Panel=MODES, Msg_Panel=BUSES + "/Msg_Panel", busprices=BUS_PRICES,
                   MainCamera="Main Camera", totalcash=BUSES + "/TotalCash", BusPrice=BUSES + "/PriceFrame/BusPrice",
                   RewardMsg_Panel=REWARD, RewardVideo_Button=BUSES + "/RewardVideo_Button")
    # One card of name and figures a bus, shown with its bus.
    specs = ui("ParentPanel", [-640, -250, 0], [560, 220], [comp("Animator", states=["MainParentOut", "MainParentIn"])], [
        ui("Card%d" % i, [0, 0, 0], [560, 220], [image("bus_card")], [
            label(name, 50, [0, 55, 0], [520, 80], name="Name"),
            label(details, 32, [0, -40, 0], [520, 80], name="Details"),
        ], active=i == 0) for i, (name, details) in enumerate(BUS_NAMES)])

    def act(operation):
        return [call(BUSES, "BusSelection", operation)]

    price = ui("PriceFrame", [0, -300, 0], [360, 90], [image("panel_frame")], [
        ui("BusPrice", None, None, [text("0", 50, CASH_COLOUR)], [coin([-130, 0, 0], 56)])], active=False)
    return ui("BusSelection_Panel", None, [1920, 1080], [image("panel_frame", [1, 1, 1, 0]), handler], [
        specs,
        cash([780, 470, 0]),
        button("NextBus", [820, 0, 0], [130, 130], "arrow", act("Nextbus"), ">", 90),
        button("PreBus", [-820, 0, 0], [130, 130], "arrow", act("Prebus"), "<", 90),
        # Select for a bus the player has, Buy or a video for one they have not.
        button("SelectButton", [0, -440, 0], [420, 120], "button_green", act("SelectedCurrentBus"), "Select", 56),
        button("BuyButton", [0, -440, 0], [420, 120], "button_plain", act("BuyCurrent_Bus"), "Buy", 56, active=False),
        button("RewardVideo_Button", [520, -440, 0], [420, 120], "icon_video", act("RewardedVideo_Ad"), "Free with a video",
               34, active=False),
        price,
        back(BUSES, "BusSelection", "Back_BusSelection"),
        button("GreetButton", [640, -250, 0], [240, 100], "button_plain", [call(TURNTABLE, "MenuBus_Effacts", "dimpereffect")],
               "Horn", 40),
        message("PurchaseFailed", BUSES + "/PurchaseFailed", "Not enough cash."),
        message("PurchaseSuccessfully", BUSES + "/PurchaseSuccessfully", "Bus purchased!"),
        message("Msg_Panel", BUSES + "/Msg_Panel", ""),
    ], active=False)


def mode_selection():
    message_panel = MODES + "/msgpanel"
    handler = comp("ModeSelection", Busselection_panel=BUSES, Modeselection_panel=MODES, Levelselection_panel=LEVELS,
                   Nextbutton=MODES + "/Nextbutton",
                   ModeButtons=[MODES + "/ModeButtons/ParkingMode", MODES + "/ModeButtons/StuntMode"],
                   title_txt=message_panel + "/Title", Msg_txt=message_panel + "/Body", title_msg=["Stunt mode"],
                   messages_str=["Finish five parking levels to open stunt mode for good, or watch a video to try it now."],
                   msgpanel=message_panel, UnlockMsg_panel=MODES + "/UnlockMsg_panel", RewardedMsg_Panel=REWARD)

    def tap(index, name):
        """What a tap on a mode's card calls: the choice, and the name it reports."""
        return [call(MODES, "ModeSelection", "SelectedMode", index), call(MODES, "ModeSelection", "currentModeName", name)]

    stunt_tap = tap(1, "StuntMode")

    def mode(index, name, sprite, words, locked):
        """A mode's card: selecting it, its highlight, and while it is locked the padlock (which
        says why) and the video badge (which opens it for a try)."""
        return ui(name, [-330 + 660 * index, 0, 0], [560, 400], [
            image(sprite),
            clicks(*tap(index, name), interactable=not locked),
            idle_animator("ModeSelected"),
        ], [
            ui("Highlight", [0, 185, 0], [500, 24], [image("quality_mark")], active=False),
            label(words, 58, [0, -140, 0], [520, 90]),
            ui("Lock", [0, 20, 0], [130, 130], [image("icon_lock"), clicks(call(MODES, "ModeSelection", "print_messages", 0))],
               [label("LOCKED", 30, [0, -88, 0], [220, 40])], active=locked),
            button("Badge", [210, 140, 0], [100, 100], "icon_video", [call(MODES, "ModeSelection", "Rewarded_Video")], "AD",
                   34, active=locked),
        ])

    return ui("ModeSelection_Panel", None, [1920, 1080], [image("panel_frame", [1, 1, 1, 0.92]), handler], [
        ui("ModeButtons", [0, 40, 0], [1400, 520], None, [
            mode(0, "ParkingMode", "mode_parking", "Parking mode", False),
            mode(1, "StuntMode", "mode_stunt", "Stunt mode", True),
        ]),
        button("Nextbutton", [700, -430, 0], [380, 120], "button_green", [call(MODES, "ModeSelection", "NextButton")], "Next",
               56, active=False),
        back(MODES, "ModeSelection", "backmode"),
        modal("msgpanel", [900, 520], [comp("Panel")], [
            label("", 56, [0, 170, 0], [800, 100], name="Title"),
            label("", 40, [0, 30, 0], [800, 180], name="Body"),
            button("OkButton", [0, -170, 0], [260, 100], "button_plain", [call(message_panel, "Panel", "Hide")], "OK", 44),
        ], position=[0, 0, 0]),
        # Stunt mode shows chosen while this says it is open: its OK chooses it, as a tap on it
        # would, so that Next is there and leads to the stunt levels.
        message("UnlockMsg_panel", MODES + "/UnlockMsg_panel", "Stunt mode is open!", font=52,
                then=stunt_tap),
    ], active=False)


def level_selection():
    scroll = LEVELS + "/Scroll"
    parking, stunt = scroll + "/ParkingModeButtons", scroll + "/StuntModeButtons"
    handler = comp("LevelSelection", ModeselectionPanel=MODES, LevelSelectionPanel=LEVELS, Loadinganel=LOADING,
                   ParkingModeButtons=parking, StuntModeButtons=stunt,
                   LevelButtonss_ParkingMode=["%s/Level%d" % (parking, i) for i in range(10)],
                   LevelButtonss_StuntMode=["%s/Level%d" % (stunt, i) for i in range(10)],
                   LevelLock="level_lock", LevelUnlock="level_unlock", LevelSelected="level_selected", SceneName="gameplay",
                   newscroll=scroll, Next_button=LEVELS + "/Next_button", topabanner=LEVELS + "/TopBanner",
                   RewardedMsg_Panel=REWARD)

    def level(i):
        """Level i's button, in two rows of five: locked until the level is reached, with a
        video badge that opens it."""
        return ui("Level%d" % i, [-560 + 280 * (i % 5), 150 - 300 * (i // 5), 0], [220, 220], [
            image("level_lock"),
            clicks(call(LEVELS, "LevelSelection", "Selected_level", i), interactable=False),
            idle_animator("LevelSelected"),
        ], [
            label(str(i + 1), 96, name="Number"),
            ui("Selected", [0, -96, 0], [160, 22], [image("quality_mark")], active=False),
            ui("Lock", [0, 0, 0], [220, 220], [image("level_padlock", hits=False)]),
            button("Badge", [-68, 68, 0], [72, 72], "icon_video", [call(LEVELS, "LevelSelection", "Rewarded_Videad")], "AD",
                   28, active=False),
        ])

    def page(name, shown):
        return ui(name, [0, 0, 0], [1500, 700], None, [level(i) for i in range(10)], active=shown)

    return ui("LevelSelection_Panel", None, [1920, 1080], [image("panel_frame", [1, 1, 1, 0.92]), handler], [
        ui("Scroll", [0, 20, 0], [1500, 700], [comp("ScrollRect")], [page("ParkingModeButtons", True),
                                                                     page("StuntModeButtons", False)]),
        button("Next_button", [700, -440, 0], [380, 120], "button_green", [call(LEVELS, "LevelSelection", "PlayLevel")],
               "Start", 56, active=False),
        back(LEVELS, "LevelSelection", "backlevel"),
        banner("TopBanner"),
    ], active=False)


def loading():
    """The loading screen: a film of FILM_FRAMES frames, a bar and its percentage, and the notice of
    the interstitial shown before the level."""
    film = comp("AnimatedLoading", filmImage=LOADING, filmSprites=[film_frame(i) for i in range(FILM_FRAMES)],
                nextFrameWaitTime=0.04, slider=LOADING + "/Slider", percentageText=LOADING + "/Percentage",
                topbanner=CANVAS + "/LoadingTopBanner", ad_call_Image=LOADING + "/AdCallImage")
    return ui("Loading_Panel", None, [1920, 1080], [image(film_frame(0)), film], [
        ui("Slider", [0, -380, 0], [1200, 40], [comp("Slider")]),
        label("00%", 60, [0, -300, 0], [600, 90], name="Percentage"),
        ui("AdCallImage", [0, 60, 0], [520, 200], [image("icon_video")], [label("Ad coming up", 48)], active=False),
        label("Loading...", 80, [0, 300, 0], [1200, 120], name="Title"),
    ], active=False)


def reward():
    """The count-down before a rewarded video, and the message when there is none."""
    achievements = comp("Rewaded_Achievements", TimerText=REWARD + "/TimerText", AD_PanelRewarded=REWARD,
                        AD_NotAvailable_panel=NO_AD, modeselection=MODES, UnlockEverthing_Reward=MAIN + "/UnlockEverythingOffer",
                        LevelManagers=LEVELS, buselection=BUSES)
    return [
        modal("RewardMsg_Panel", [900, 520], [comp("Panel"), achievements], [
            label("Watch a video for your reward", 50, [0, 140, 0], [800, 160], name="Title"),
            label("0:06", 72, [0, -20, 0], [400, 100], name="TimerText"),
            button("CloseButton", [0, -180, 0], [260, 90], "button_plain",
                   [call(REWARD, "Rewaded_Achievements", "EndAd_Calling"), call(REWARD, "Panel", "Hide")], "Close", 40),
        ]),
        message("AD_NotAvailable_panel", NO_AD, "No video is available right now. Please try again later.", position=None),
    ]


def scene():
    objects = [
        node("Main Camera", [0, 2, -7], [
            comp("Camera", farClipPlane=300),
            comp("Animator", states=["Camera_AnimSelection", "Camera_AnimSelection 0"]),
            # Dragging orbits the view round the turntable, kept in front of the back wall.
            comp("DragMouseOrbitAutomated", target=TURNTABLE, Layermask=256),
        ], tag="MainCamera", rotation=[10, 0, 0]),
        node("Music", None, [comp("AudioSource", clip="menu_music", playOnAwake=True, loop=True)]),
        showroom(),
        # The canvas itself is clear: the showroom shows through where no panel covers it.
        ui(CANVAS, None, [1920, 1080], [image("menu_background", [1, 1, 1, 0])], [
            main_menu(), settings(), exit_panel(), bus_selection(), mode_selection(), level_selection(), loading(),
        ] + reward() + [banner("LoadingTopBanner", active=False)]),
    ]
    return {"name": "menu", "settings": {"skybox": "ShowroomSky", "ambientLight": [0.55, 0.55, 0.6]}, "objects": objects}
