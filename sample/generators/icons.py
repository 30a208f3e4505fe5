"""White line icons on a 24-unit grid, and the plain shapes that interface panels are made of."""
import numpy as np
from PIL import Image, ImageFilter

import theme
from sketch import Sketch, arc, rounded_rectangle

SIZE = 96
STROKE = 1.8


def polar_path(command, spokes):
    points = (f"{12 + radius * np.cos(np.radians(angle)):.2f} {12 + radius * np.sin(np.radians(angle)):.2f}"
              for radius, angle in spokes)
    return f"{command} {' '.join(points)} "


COG = polar_path("M", [(radius, tooth * 45 + offset) for tooth in range(8)
                       for radius, offset in ((7, -14), (9.4, -8), (9.4, 8), (7, 14))]) + "Z"
RAYS = "".join(polar_path("M", [(7.3, angle), (9.5, angle)]) for angle in range(0, 360, 45))
STAR = polar_path("M", [(4.4 if point % 2 else 9.5, point * 36 - 90) for point in range(10)]) + "Z"
PAGE = "M 14 3 5.5 3 5.5 21 18.5 21 18.5 7.5 Z M 13.5 3 13.5 8 18.5 8"
EYE = "M 2.5 12 C 7 3.5 17 3.5 21.5 12 C 17 20.5 7 20.5 2.5 12 O 12 12 2.8"
LENS = "O 10.5 10.5 6.5 M 15.4 15.4 20.5 20.5"
SPEAKER = "M 3.5 9.5 7 9.5 12 5 12 19 7 14.5 3.5 14.5 Z"
CUBE = "M 12 3 20 7.5 20 16.5 12 21 4 16.5 4 7.5 Z M 4 7.5 12 12 20 7.5 M 12 12 12 21"
TRAY = "M 4 16 4 20 20 20 20 16"
RING = "O 12 12 9"
CLOUD = "M 7 18.5 A 7 14.3 4.2 90 265 A 12 10.6 5.3 190 355 A 17.3 14.4 4.1 270 450 Z"

ICONS = {
    "back": "M 20 12 4 12 M 10.5 5.5 4 12 10.5 18.5",
    "forward": "M 4 12 20 12 M 13.5 5.5 20 12 13.5 18.5",
    "arrow_up": "M 12 20 12 4 M 5.5 10.5 12 4 18.5 10.5",
    "arrow_down": "M 12 4 12 20 M 5.5 13.5 12 20 18.5 13.5",
    "chevron_left": "M 15 5.5 8.5 12 15 18.5",
    "chevron_right": "M 9 5.5 15.5 12 9 18.5",
    "chevron_up": "M 5.5 15 12 8.5 18.5 15",
    "chevron_down": "M 5.5 9 12 15.5 18.5 9",
    "close": "M 6 6 18 18 M 18 6 6 18",
    "check": "M 4.5 12.5 9.5 17.5 19.5 6.5",
    "plus": "M 12 5 12 19 M 5 12 19 12",
    "minus": "M 5 12 19 12",
    "menu": "M 4 6.5 20 6.5 M 4 12 20 12 M 4 17.5 20 17.5",
    "more": "D 5 12 0.8 D 12 12 0.8 D 19 12 0.8",
    "list": "D 4.5 6.5 0.3 D 4.5 12 0.3 D 4.5 17.5 0.3 M 9 6.5 20 6.5 M 9 12 20 12 M 9 17.5 20 17.5",
    "grid": "R 4 4 6.3 6.3 1.4 R 13.7 4 6.3 6.3 1.4 R 4 13.7 6.3 6.3 1.4 R 13.7 13.7 6.3 6.3 1.4",
    "home": "M 4 10.5 12 3.5 20 10.5 20 20 14.5 20 14.5 14 9.5 14 9.5 20 4 20 Z",
    "download": f"M 12 4 12 15 M 7.5 10.5 12 15 16.5 10.5 {TRAY}",
    "upload": f"M 12 15 12 4 M 7.5 8.5 12 4 16.5 8.5 {TRAY}",
    "cloud": CLOUD,
    "offline": f"{CLOUD} M 4 3.5 20 21",
    "refresh": "U 12 12 8 20 315 L 20 9 M 20 4 20 9 15 9",
    "undo": "M 4 9 14 9 A 14 14.3 5.3 270 450 L 9 19.6 M 8.5 4.5 4 9 8.5 13.5",
    "redo": "M 20 9 10 9 A 10 14.3 5.3 270 90 L 15 19.6 M 15.5 4.5 20 9 15.5 13.5",
    "delete": "M 4 7 20 7 M 9 7 9.5 3.5 14.5 3.5 15 7 M 6 7 7 20.5 17 20.5 18 7 M 10.2 11 10.2 16.5 M 13.8 11 13.8 16.5",
    "edit": "M 4 20 5 15.3 16.3 4 20 7.7 8.7 19 Z M 13.8 6.5 17.5 10.2",
    "save": "M 4 4 16.5 4 20 7.5 20 20 4 20 Z M 8 4 8 8.5 14 8.5 M 8 20 8 13.5 16 13.5 16 20",
    "copy": "R 8.5 8.5 12 12 2 M 5 15.5 3.5 15.5 3.5 3.5 15.5 3.5 15.5 5",
    "play": "M 7.5 4.5 19.5 12 7.5 19.5 Z",
    "pause": "R 6 5 3.6 14 1 R 14.4 5 3.6 14 1",
    "stop": "R 5.5 5.5 13 13 2",
    "previous": "M 18.5 5.5 9 12 18.5 18.5 Z M 5.5 5.5 5.5 18.5",
    "next": "M 5.5 5.5 15 12 5.5 18.5 Z M 18.5 5.5 18.5 18.5",
    "volume": f"{SPEAKER} U 12 12 4.7 -40 40 U 12 12 8.7 -45 45",
    "mute": f"{SPEAKER} M 16 9.5 21 14.5 M 21 9.5 16 14.5",
    "music": "O 6.5 17.5 2.7 O 16.5 15.5 2.7 M 9.2 17.5 9.2 6 19.2 4 19.2 15.5",
    "fullscreen": "M 4 9 4 4 9 4 M 15 4 20 4 20 9 M 20 15 20 20 15 20 M 9 20 4 20 4 15",
    "fullscreen_exit": "M 4 9 9 9 9 4 M 15 4 15 9 20 9 M 20 15 15 15 15 20 M 9 20 9 15 4 15",
    "settings": f"{COG} O 12 12 2.9",
    "sliders": "M 4 7 13 7 O 15.5 7 2.4 M 18 7 20 7 M 4 17 6 17 O 8.5 17 2.4 M 11 17 20 17",
    "user": "O 12 8 4 M 4.5 20.5 C 5 13.5 19 13.5 19.5 20.5",
    "lock": "R 5 10.5 14 10 2 M 8 10.5 A 12 7.5 4 180 360 L 16 10.5 M 12 14.5 12 16.5",
    "logout": "M 10 4 4.5 4 4.5 20 10 20 M 10 12 20.5 12 M 16 7.5 20.5 12 16 16.5",
    "power": "U 12 13 8 -52 232 M 12 3 12 12",
    "language": f"{RING} M 3 12 21 12 M 12 3 C 6.5 8 6.5 16 12 21 C 17.5 16 17.5 8 12 3",
    "folder": "M 3 5 9.5 5 11.8 8 21 8 21 19 3 19 Z",
    "basket": "M 3 9.5 21 9.5 18.7 20 5.3 20 Z M 7.5 9.5 10.5 4 M 16.5 9.5 13.5 4 M 10 13 10 16.5 M 14 13 14 16.5",
    "tag": "M 3.5 3.5 12 3.5 21 12.5 12.5 21 3.5 12 Z D 8 8 0.6",
    "mail": "R 3 5 18 14 2 M 3.5 7 12 13 20.5 7",
    "send": "M 21 3 14.5 21 10.5 13.5 3 9.5 Z M 10.5 13.5 21 3",
    "phone": "R 6.5 2.5 11 19 2.4 M 11 18 13 18",
    "document": f"{PAGE} M 9 12.5 15 12.5 M 9 16.5 15 16.5",
    "print": "M 7 8.5 7 3.5 17 3.5 17 8.5 M 7 17 3.5 17 3.5 8.5 20.5 8.5 20.5 17 17 17 R 7 13.5 10 7 0.5",
    "share": "O 6 12 2.6 O 18 5.5 2.6 O 18 18.5 2.6 M 8.4 10.7 15.6 6.8 M 8.4 13.3 15.6 17.2",
    "link": "M 10 5 4 5 4 20 19 20 19 14 M 11 13 20.5 3.5 M 14.5 3.5 20.5 3.5 20.5 9.5",
    "camera": "M 3 7.5 7.5 7.5 9 4.5 15 4.5 16.5 7.5 21 7.5 21 19.5 3 19.5 Z O 12 13 3.4",
    "gallery": "R 3 4.5 18 15 2 M 3.5 17 9 11.5 14 16.5 16.5 14 20.5 18 D 16 9 0.7",
    "film": "R 3 5 18 14 2.5 M 10 9 15 12 10 15 Z",
    "panorama": "M 3 5 C 9 7.5 15 7.5 21 5 L 21 19 C 15 16.5 9 16.5 3 19 Z M 6.5 14 10 10.5 13 13.5 15 12 17.5 14",
    "stereo": "M 2.5 7 21.5 7 21.5 18 15 18 12 14.5 9 18 2.5 18 Z O 7.3 12 1.5 O 16.7 12 1.5",
    "layers": "M 12 3.5 21 8 12 12.5 3 8 Z M 3 12.2 12 16.7 21 12.2 M 3 16.3 12 20.8 21 16.3",
    "cube": CUBE,
    "cutaway": "U 11 13 8 0 270 L 11 13 Z M 14.5 9.5 14.5 2.8 A 14.5 9.5 6.7 270 360 Z",
    "explode": "R 9.3 9.3 5.4 5.4 1 M 3.5 8 3.5 3.5 8 3.5 M 3.5 3.5 6.8 6.8 M 16 3.5 20.5 3.5 20.5 8 M 20.5 3.5 17.2 6.8 "
               "M 20.5 16 20.5 20.5 16 20.5 M 20.5 20.5 17.2 17.2 M 8 20.5 3.5 20.5 3.5 16 M 3.5 20.5 6.8 17.2",
    "wrench": "U 15.5 8.5 5.3 -22 108 L 7 20.4 3.6 17 A 15.5 8.5 5.3 162 292 L 14.2 7 17 9.8 Z",
    "ruler": "R 2.5 8 19 8 1.3 M 7 8 7 11.5 M 12 8 12 12.5 M 17 8 17 11.5",
    "palette": "U 12 12 9 90 375 C 19.5 17 15.5 14.5 14 16.3 C 13 18 16 21 12 21 D 7.5 12.5 0.4 D 9.5 8 0.4 D 14.3 7.4 0.4 "
               "D 17 11 0.4",
    "info": f"{RING} M 12 11.3 12 16.5 D 12 7.8 0.2",
    "help": f"{RING} U 12 9.7 2.7 195 410 L 12 13.3 D 12 16.7 0.2",
    "success": f"{RING} M 8 12.3 11 15.3 16.2 9.2",
    "error": f"{RING} M 9 9 15 15 M 15 9 9 15",
    "warning": "M 12 3.5 21.5 20 2.5 20 Z M 12 10 12 13.7 D 12 16.9 0.2",
    "bell": "M 4 17.5 6.2 14 A 12 9.5 5.8 180 360 L 17.8 14 20 17.5 Z M 10.3 21 13.7 21",
    "star": STAR,
    "search": LENS,
    "zoom_in": f"{LENS} M 8 10.5 13 10.5 M 10.5 8 10.5 13",
    "zoom_out": f"{LENS} M 8 10.5 13 10.5",
    "eye": EYE,
    "eye_off": f"{EYE} M 4 3.5 20 20.5",
    "spinner": "U 12 12 9 -90 180",
    "clock": f"{RING} M 12 7 12 12 15.5 14",
    "calendar": "R 4 5.5 16 15 2 M 4 10.5 20 10.5 M 8.5 3 8.5 7 M 15.5 3 15.5 7",
    "timeline": "M 2.5 12 5 12 O 7.3 12 2.3 M 9.6 12 14.4 12 O 16.7 12 2.3 M 19 12 21.5 12 M 7.3 9.7 7.3 5 M 16.7 14.3 16.7 19",
    "pin": "M 12 21.5 A 12 9.7 6.8 145 395 Z O 12 9.7 2.3",
    "map": "M 3 6.5 9 4 15 6.5 21 4 21 17.5 15 20 9 17.5 3 20 Z M 9 4 9 17.5 M 15 6.5 15 20",
    "compass": f"{RING} M 16 8 13.7 13.7 8 16 10.3 10.3 Z",
    "north_arrow": "M 12 3 18.5 20.5 12 16.5 5.5 20.5 Z M 12 3 12 16.5 5.5 20.5 Z F",
    "target": "O 12 12 6.5 D 12 12 1 M 12 2.5 12 5.5 M 12 18.5 12 21.5 M 2.5 12 5.5 12 M 18.5 12 21.5 12",
    "radar": f"{RING} U 12 12 4.7 0 270 M 12 12 18.3 5.7 D 12 12 0.4",
    "route": "O 5.5 18.5 2.3 O 18.5 5.5 2.3 M 8 18.5 A 15.5 15.25 3.25 90 -90 A 8.5 8.75 3.25 90 270 L 16 5.5",
    "sun": f"O 12 12 4 {RAYS}",
    "moon": "U 12 12 8.5 8 262 C 7.5 11 13 16.5 20.4 13.2",
    "bulb": "M 9.3 17 A 12 9 6 125 415 L 14.7 17 Z M 10 20.7 14 20.7",
    "walk": "D 13.3 4.2 1 M 7 12.5 8.3 9 12.3 8 14.5 11.5 17.7 12.7 M 12.3 8 11 14 14.3 17 14.8 21.3 M 11 14 9.8 18 7.3 21",
    "orbit": "O 12 12 3 U 12 12 8.7 -18 288 D 18.2 5.8 1.2",
    "fly": "M 12 2.5 13.5 5 13.5 9.5 21 14.5 13.5 14 13.2 18.3 15.5 21 12 20.2 8.5 21 10.8 18.3 10.5 14 3 14.5 10.5 9.5 10.5 5 Z",
    "move": "M 12 3 12 21 M 3 12 21 12 M 9.3 5.7 12 3 14.7 5.7 M 9.3 18.3 12 21 14.7 18.3 M 5.7 9.3 3 12 5.7 14.7 "
            "M 18.3 9.3 21 12 18.3 14.7",
    "gyroscope": "R 8.3 5 7.4 14 1.7 U 12 12 9.5 -32 32 U 12 12 9.5 148 212",
    "stairs": "M 3 20 8 20 8 15 12.5 15 12.5 10 17 10 17 5 21 5",
    "door": "M 6.5 20.5 6.5 3.5 17.5 3.5 17.5 20.5 M 3.5 20.5 20.5 20.5 D 14 12.5 0.2",
    "building": "M 5 20.5 5 3.5 14.5 3.5 14.5 20.5 M 14.5 10 19.5 10 19.5 20.5 M 3 20.5 21 20.5 M 8.5 8 11 8 M 8.5 12 11 12 "
                "M 8.5 16 11 16",
    "tree": "O 12 9.5 6.5 M 12 10 12 21 M 12 13.5 14.5 11 M 8.5 21 15.5 21",
    "cafe": "M 4.5 9 16.5 9 A 12.5 16 4 0 90 A 8.5 16 4 90 180 Z M 16.5 10.5 A 18 13 2.5 270 450 L 16.5 15.5 M 8.5 3.5 8.5 5.5 "
            "M 12.5 3.5 12.5 5.5",
    "bus": "R 5 3.5 14 14.5 2.4 M 5 11 19 11 M 8 18 8 20.5 M 16 18 16 20.5 D 8.7 14.5 0.2 D 15.3 14.5 0.2",
    "car": "R 3 11 18 6.5 1.7 M 5 11 7 5.5 17 5.5 19 11 M 6.5 17.5 6.5 20 M 17.5 17.5 17.5 20 D 7 14.2 0.2 D 17 14.2 0.2",
    "bicycle": "O 6 16 3.6 O 18 16 3.6 M 6 16 9.5 9.5 15.8 9.5 12 16 Z M 18 16 14.5 5.5 12.5 5.5",
    "school": "M 12 4.5 22 9.5 12 14.5 2 9.5 Z M 6.3 12 6.3 17 C 9.5 20 14.5 20 17.7 17 L 17.7 12",
}


def white(sketch):
    """The sketch's coverage as the alpha of a white picture, so that filtering never darkens its edges."""
    coverage = sketch.image().getchannel("A")
    image = Image.new("RGBA", coverage.size, theme.WHITE)
    image.putalpha(coverage)
    return image


def icon(name, size=SIZE):
    sketch = Sketch((size, size), size / 24, oversampling=6)
    sketch.path(ICONS[name], theme.WHITE, STROKE)
    return white(sketch)


def shape(outline, stroke=None, blur=0):
    sketch = Sketch((128, 128), oversampling=6)
    if stroke:
        sketch.line(outline, theme.WHITE, stroke)
    else:
        sketch.fill(outline, theme.WHITE)
    return white(sketch).filter(ImageFilter.GaussianBlur(blur))


def generate(folder):
    for name in ICONS:
        theme.save(icon(name), folder / f"installation/icons/{name}.png")
    shapes = {
        "circle": shape(arc(64, 64, 63)),
        "ring": shape(arc(64, 64, 58), stroke=10),
        "rounded": shape(rounded_rectangle(0, 0, 128, 128, 32)),
        "rounded_outline": shape(rounded_rectangle(2, 2, 124, 124, 30), stroke=4),
        "shadow": shape(rounded_rectangle(28, 28, 72, 72, 16), blur=10),
        "marker": shape([(64, 126)] + arc(64, 48, 46, 144, 396)),
    }
    for name, image in shapes.items():
        theme.save(image, folder / f"installation/shapes/{name}.png")
