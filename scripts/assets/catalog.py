"""The asset catalog's entries for the start-up scene, the menu and its showroom, the bus
templates and the proving ground. generate.py writes resources/catalog.json from these and the
gameplay's own tables (its entries first in each section, then these, in the order written here).

A sprite is a size in pixels and a colour; a material a colour (RGBA, 0 to 1); a clip its length
in seconds; a texture the colour a window without its picture fills it with.
"""

SPRITES = {
    "splash": ([1080, 1920], [0.1, 0.2, 0.4, 1]),
    "privacy_panel": ([900, 1200], [0.13, 0.18, 0.28, 0.97]),
    "button_green": ([320, 96], [0.18, 0.62, 0.3, 1]),
    "button_plain": ([320, 96], [0.22, 0.4, 0.68, 1]),
    "menu_background": ([1920, 1080], [0.06, 0.08, 0.14, 1]),
    "level_lock": ([160, 160], [0.38, 0.4, 0.45, 1]),
    "level_unlock": ([160, 160], [0.2, 0.55, 0.32, 1]),
    "level_selected": ([160, 160], [0.95, 0.58, 0.12, 1]),
    "mode_parking": ([480, 320], [0.18, 0.42, 0.72, 1]),
    "mode_stunt": ([480, 320], [0.72, 0.28, 0.22, 1]),
    "panel_frame": ([1200, 800], [0.12, 0.16, 0.25, 0.96]),
    "icon_lock": ([64, 64], [0.1, 0.1, 0.12, 0.92]),
    # Over a locked level's button: the veil that dims it (a window adds a padlock).
    "level_padlock": ([220, 220], [0.03, 0.04, 0.07, 0.5]),
    "icon_video": ([96, 96], [0.92, 0.55, 0.1, 1]),
    "quality_mark": ([64, 64], [0.96, 0.8, 0.22, 1]),
    "bus_card": ([600, 360], [0.1, 0.14, 0.22, 0.88]),
    "arrow": ([96, 96], [0.95, 0.72, 0.18, 1]),
}

# The loading screen's film: FILM_FRAMES frames "loading_0", "loading_1", ..., from deep blue
# to green.
FILM_FRAMES = 40
FILM_SIZE = [512, 288]
FILM_FROM, FILM_TO = [0.08, 0.14, 0.3], [0.18, 0.26, 0.2]


def film_frame(i):
    return "loading_%d" % i


for _i in range(FILM_FRAMES):
    SPRITES[film_frame(_i)] = (FILM_SIZE, [round(a + (b - a) * _i / (FILM_FRAMES - 1), 3) for a, b in zip(FILM_FROM, FILM_TO)]
                               + [1])

AUDIO = {"menu_music": 95.0, "bus_horn": 0.8, "bus_door": 1.2}

MATERIALS = {
    "ShowroomSky": [0.55, 0.7, 0.9, 1],
    # The buses' parts; a template's body is painted "BusBody", a player bus's its own colour.
    "BusGlass": [0, 0, 0, 0.95],
    "BusBody": [0.95, 0.72, 0.12, 1],
    "BusTrim": [0.15, 0.15, 0.18, 1],
    "Tyre": [0.07, 0.07, 0.07, 1],
    "HeadLamp": [1, 0.97, 0.85, 1],
    # The proving ground.
    "ProvingGround": [0.36, 0.42, 0.36, 1],
    "Ramp": [0.62, 0.57, 0.5, 1],
    "Wall": [0.7, 0.32, 0.25, 1],
    "GateZone": [0.2, 0.8, 1, 0.35],
    # The showroom.
    "ShowroomFloor": [0.42, 0.44, 0.48, 1],
    "ShowroomPlatform": [0.22, 0.24, 0.3, 1],
    "ShowroomWall": [0.3, 0.36, 0.46, 1],
    "TailLamp": [0.9, 0.1, 0.08, 1],  # the buses' unlit tail lamps
}

TEXTURES = {
    "bus_yellow": [0.96, 0.74, 0.1],
    "bus_red": [0.86, 0.16, 0.12],
    "bus_blue": [0.16, 0.36, 0.86],
    "bus_green": [0.2, 0.64, 0.26],
    "bus_white": [0.93, 0.93, 0.9],
}
