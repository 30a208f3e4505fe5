"""The logo, the backdrops of the splash and login screens, and the language flags."""
import numpy as np
from PIL import Image

import theme
from sketch import Sketch, arc, rounded_rectangle


def draw_mark(sketch, tile=theme.TEAL, letter=theme.WHITE):
    """A V that holds a gem, in a square of 100 units."""
    if tile:
        sketch.fill(rounded_rectangle(0, 0, 100, 100, 24), tile)
    sketch.path("M 21 36 33 36 50 66 67 36 79 36 54.5 79 45.5 79 Z F", letter, 4)
    sketch.path("M 50 21 59 31 50 46 41 31 Z F", theme.AMBER, 4)


def mark(size, **colours):
    sketch = Sketch((size, size), size / 100)
    draw_mark(sketch, **colours)
    return sketch.image()


def wordmark(text_colour, **colours):
    sketch = Sketch((1024, 256), 2.56)
    draw_mark(sketch, **colours)
    sketch.text((122, 79), "Veltora", 82, text_colour, "Medium", anchor="ls")
    return sketch.image()


def backdrop(size, top, bottom, ridge, phase=0.0, strength=0.13):
    """Translucent dunes over a gradient, each edged with a fine line."""
    x, y = np.meshgrid(np.linspace(0, 1, size[0], dtype="f4"), np.linspace(0, 1, size[1], dtype="f4"), sparse=True)
    cover = np.zeros(size[::-1], "f4")
    for layer in range(5):
        crest = 0.56 + 0.095 * layer + 0.07 * np.sin(x * (3.4 + 0.5 * layer) + 1.5 * layer + phase) - 0.12 * (x - 0.5)
        depth = (y - crest) * size[1]
        cover += np.clip(depth, 0, 1) * strength * (0.35 + 0.65 * np.exp(-np.abs(depth) / (0.13 * size[1])))
    return Image.composite(Image.new("RGB", size, ridge), theme.gradient(size, top, bottom), theme.to_image(cover))


def english_flag(sketch):
    sketch.fill(rounded_rectangle(0, 0, 96, 96, 0), "#1E3A8A")
    for colour, diagonal, cross in ((theme.WHITE, 15, 0), ("#DC2626", 5, 0), (theme.WHITE, 0, 27), ("#DC2626", 0, 16)):
        sketch.path("M 0 0 96 96 M 96 0 0 96" if diagonal else "M 48 0 48 96 M 0 48 96 48", colour, diagonal or cross)


def french_flag(sketch):
    for stripe, colour in enumerate(("#1E3A8A", theme.WHITE, "#DC2626")):
        sketch.fill(rounded_rectangle(32 * stripe, 0, 32, 96, 0), colour)


def badge(draw_flag):
    flag, disc = Sketch((96, 96)), Sketch((96, 96))
    draw_flag(flag)
    flag.line(arc(48, 48, 47), "#CBD5E1", 3)
    disc.fill(arc(48, 48, 47.5), theme.WHITE)
    image = flag.image()
    image.putalpha(disc.image().getchannel("A"))
    return image


def generate(folder):
    pictures = {
        "logo_mark.png": mark(512),
        "logo_mark_white.png": mark(512, tile=None),
        "logo.png": wordmark(theme.INK),
        "logo_white.png": wordmark(theme.WHITE, tile=theme.WHITE, letter=theme.TEAL),
        "backdrop_light.jpg": backdrop((1920, 1080), theme.PAPER, "#E3F1EF", "#4FB3A7"),
        "backdrop_dark.jpg": backdrop((1920, 1080), "#0B2B33", theme.TEAL, "#2DD4BF", strength=0.1),
        "flag_en.png": badge(english_flag),
        "flag_fr.png": badge(french_flag),
    }
    for name, image in pictures.items():
        theme.save(image, folder / "installation/brand" / name)
