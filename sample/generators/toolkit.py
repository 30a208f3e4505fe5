"""The Toolkit's tiles and catalogue pictures, and the sample's sounds."""
from PIL import Image, ImageOps

import branding
import icons
import music
import theme
from sketch import Sketch, arc, rounded_rectangle

# Icon -> the tile's top and bottom colours.
TILES = {
    "sun": ("#FBBF24", "#EA7A1A"), "tree": ("#4ADE80", "#15803D"), "compass": ("#2DD4BF", theme.TEAL),
    "moon": ("#6366F1", "#1E1B4B"), "camera": ("#FB7185", "#BE123C"), "map": ("#38BDF8", "#0369A1"),
    "cube": ("#94A3B8", "#334155"), "music": ("#C084FC", "#6B21A8"), "cafe": ("#D6A77A", "#7C4A21"),
    "bicycle": ("#A3E635", "#4D7C0F"), "star": ("#FCD34D", "#B45309"), "layers": ("#22D3EE", "#155E75"),
}


def stamp(image, icon, centre, size, colour=theme.WHITE):
    image.paste(colour, (centre[0] - size // 2, centre[1] - size // 2), icons.icon(icon, size))


def tile(icon, colours, size=(512, 512)):
    image = branding.backdrop(size, *colours, theme.WHITE, phase=len(icon), strength=0.08)
    stamp(image, icon, (size[0] // 2, size[1] * 9 // 20), 200)
    return image


def controls_picture():
    """Cards with a chart, switches and sliders."""
    sketch = Sketch((960, 600), oversampling=2)
    for card in (130, 100, 390, 400), (550, 100, 280, 185), (550, 315, 280, 185):
        sketch.fill(rounded_rectangle(*card, 24), theme.WHITE)
    sketch.path("M 175 152 330 152", theme.INK, 18)
    sketch.path("M 172 186 420 186", theme.MIST, 12)
    for bar, height in enumerate((90, 140, 110, 190, 225, 160)):
        sketch.fill(rounded_rectangle(168 + bar * 55, 462 - height, 38, height, 10), theme.AMBER if bar == 4 else theme.TEAL)
    for y, is_on in (160, True), (226, False):
        sketch.line([(590, y), (690, y)], theme.MIST, 14)
        sketch.line([(750, y), (782, y)], theme.TEAL if is_on else "#CBD5E1", 42)
        sketch.fill(arc(782 if is_on else 750, y, 16), theme.WHITE)
    for y, x, colour in (375, 735, theme.TEAL), (440, 655, theme.AMBER):
        sketch.line([(590, y), (790, y)], theme.MIST, 10)
        sketch.line([(590, y), (x, y)], colour, 10)
        sketch.fill(arc(x, y, 17), colour)
    backdrop = branding.backdrop((960, 600), "#14A394", theme.TEAL, theme.TEAL_LIGHT, strength=0.08)
    return Image.alpha_composite(backdrop.convert("RGBA"), sketch.image())


def generate(root):
    tiles = {icon: tile(icon, colours) for icon, colours in TILES.items()}
    mosaic = Image.new("RGB", (960, 600), theme.PAPER)
    for index, (icon, image) in enumerate(tiles.items()):
        theme.save(image, root / f"toolkit/tiles/{icon}.jpg")
        mosaic.paste(ImageOps.fit(image, (225, 184)), (12 + index % 4 * 237, 12 + index // 4 * 196))
    catalogue = root / "installation/catalogue"
    theme.save(controls_picture(), catalogue / "toolkit.jpg")
    theme.save(mosaic, catalogue / "category_interface.jpg")
    theme.save(tile("school", ("#334155", theme.INK), (960, 600)), catalogue / "category_learning.jpg")
    music.save(music.click(), root / "installation/sounds/click.wav")
    music.save(music.chime(), root / "installation/sounds/chime.wav")
    music.save(music.tune(), root / "toolkit/sounds/tune.wav")
    for name, image in backdrops().items():
        theme.save(image, root / f"toolkit/resources/backdrops/{name}.jpg")


# The slideshow's pictures: the sky from dawn to night -> the icon and the top and bottom colours.
BACKDROPS = {
    "dawn": ("sun", "#FDBA74", "#DB2777"), "noon": ("cloud", "#7DD3FC", "#0369A1"),
    "dusk": ("star", "#C084FC", "#6B21A8"), "night": ("moon", "#6366F1", "#1E1B4B"),
}


def backdrops():
    """Wide pictures that the slideshow loads by name, with room round them to drift in."""
    return {name: tile(icon, (top, bottom), (960, 540)) for name, (icon, top, bottom) in BACKDROPS.items()}
