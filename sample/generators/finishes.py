"""The Pavilion's materials, their textures, and its skies."""
import numpy as np
from PIL import Image, ImageDraw

import branding
import theme
from model import Material
from sketch import Sketch, arc, rounded_rectangle

SUN = (150, 34)  # Azimuth and elevation of the baked sun, in degrees.


def noise(seed, size, grain):
    """Seamless noise of unit spread whose features are about `grain` = (across, down) pixels wide."""
    spectrum = np.fft.rfft2(np.random.RandomState(seed).randn(size[1], size[0]))
    frequency = np.hypot(np.fft.rfftfreq(size[0]) * grain[0], np.fft.fftfreq(size[1])[:, None] * grain[1])
    field = np.fft.irfft2(spectrum / (1 + frequency ** 2) ** 1.1)
    return (field - field.mean()) / field.std()


def courses(seed, colour, rows, per_row, variation, grain, joint=0.7):
    """Boards or slabs in staggered rows, each of a slightly different shade."""
    y, x = np.mgrid[:512, :512]
    row = y * rows // 512
    along = (x + row * (256 // per_row)) % 512 * per_row
    shade = 1 + variation * np.random.RandomState(seed).uniform(-1, 1, (rows, per_row))[row, along // 512]
    shade += 0.022 * noise(seed, (512, 512), grain)
    shade[(y * rows % 512 < rows * 1.5) | (along % 512 < per_row * 1.5)] *= joint
    return theme.to_image(theme.rgb(colour) * shade[..., None])


def turf():
    shade = 1 + 0.045 * noise(3, (512, 512), (3, 3)) + 0.018 * noise(4, (512, 512), (70, 70))
    return theme.to_image(theme.rgb("#7F9F58") * shade[..., None])


def leaves():
    random, image = np.random.RandomState(5), Image.new("L", (256, 256), 170)
    pen = ImageDraw.Draw(image)
    for x, y, width, height, shade in random.uniform((0, 0, 5, 5, 165), (256, 256, 13, 13, 255), (2200, 5)):
        for left in x, x - 256:
            for top in y, y - 256:
                pen.ellipse((left, top, left + width, top + height), fill=int(shade))
    return image


def artwork():
    canvas = Sketch((512, 320), 1, "#F3EBDD", oversampling=2)
    canvas.fill(arc(360, 110, 62), theme.AMBER)
    canvas.fill(arc(160, 330, 190), theme.TEAL)
    canvas.fill(arc(400, 380, 170), theme.INK)
    canvas.line(arc(160, 330, 225, 180, 300), "#C9744D", 7)
    return canvas.image()


def sign(background):
    board = background.convert("RGBA")
    board.alpha_composite(branding.wordmark(theme.WHITE, tile=None).resize((512, 128)),
                          (board.width // 2 - 268, board.height // 2 - 64))
    return board


def book_spines():
    shelf, random, x = Sketch((256, 64), 1, "#3A3028", oversampling=1), np.random.RandomState(8), 0
    while x < 256:
        width = random.randint(5, 12)
        colour = random.choice([theme.TEAL, "#E9E2D3", "#C9744D", "#334155", "#D9B26A", "#F4F1EA"])
        shelf.fill(rounded_rectangle(x, random.randint(0, 16), width - 2, 64, 0), colour)
        x += width
    return shelf.image()


def sky(night, size=(2048, 1024)):
    """Equirectangular, with +z in the middle."""
    height = np.cos(np.linspace(0, np.pi, size[1]))[:, None, None]
    stops = ["#56608A", "#263765", "#0A1230"] if night else ["#E6EEF2", "#A5CBEC", "#4F8FD6"]
    colours = np.stack([np.interp(height[..., 0], (0.02, 0.2, 0.85), channel)
                        for channel in np.transpose([theme.rgb(stop) for stop in stops])], axis=-1)
    if night:
        cover = (np.random.RandomState(2).rand(size[1], size[0], 1) > 0.9993) * np.clip(height * 2 - 0.2, 0, 0.6) * (height < 0.9)
    else:
        cover = np.clip(noise(11, size, (190, 45))[..., None] * 0.6 - 0.3, 0, 0.85) * np.clip(height * 7, 0, 1)
        cover *= np.clip(2.4 - height * 3, 0, 1)
    return theme.to_image(colours * (1 - cover) + cover)


LEAVES = leaves()
PLASTER = Material("Plaster", "#F1EFEA", 0.9)
OAK = Material("Oak", roughness=0.55, texture=courses(1, "#CFAC80", 16, 2, 0.05, (90, 3), 0.82), tile=3)
CEDAR = Material("Cedar", texture=courses(2, "#B98552", 16, 1, 0.08, (120, 3), 0.55).transpose(Image.TRANSPOSE), tile=2.4)
STONE = Material("Stone", roughness=0.9, texture=courses(3, "#ABA69C", 16, 4, 0.11, (9, 5)), tile=2.6)
PAVING = Material("Paving", roughness=0.85, texture=courses(4, "#D6D1C7", 4, 2, 0.025, (4, 4), 0.8), tile=2.4,
                  lightmap_density=0.7)
LAWN = Material("Lawn", roughness=1, texture=turf(), tile=5, lightmap_density=0.5)
MEADOW = Material("Meadow", roughness=1, texture=LAWN.texture, tile=5, lightmap_density=0.03)
HILLS = Material("Hills", "#86A583", 1, lightmap_density=0.008)
FOLIAGE = [Material(f"Foliage{name}", colour, 1, texture=LEAVES, tile=2, lightmap_density=0.25)
           for name, colour in (("Light", "#9DBE62"), ("Dark", "#66975A"), ("Amber", "#E6AE52"))]
BARK = Material("Bark", "#75604D", 1, lightmap_density=0.3)
WATER = Material("Water", "#3D9BA0", 0.06, lightmap_density=0.5)
GLASS = Material("Glass", "#B5D6DC", 0.05, opacity=0.14, lightmap_density=0.1)
FRAME = Material("Frame", "#30363F", 0.5, lightmap_density=0.5)
GRAVEL = Material("Gravel", "#D9D6D0", 1, texture=LEAVES, tile=0.6, lightmap_density=0.6)
SOLAR = Material("Solar", roughness=0.2, texture=courses(6, "#22375F", 8, 8, 0.1, (4, 4), 2.2), tile=1.6, lightmap_density=0.4)
LINEN = Material("Linen", "#E0DACE", 1)
RUG = Material("Rug", "#B9C7C4", 1)
MUSTARD = Material("Mustard", "#E0A13A", 0.9)
ACCENT = Material("Accent", theme.TEAL, 0.8)
LAMP = Material("Lamp", "#FFEBC8", glow=1, lightmap_density=0.1)
BOOKS = Material("Books", texture=book_spines())
ARTWORK = Material("Artwork", texture=artwork())
SIGN = Material("Sign", texture=sign(Image.new("RGB", (640, 200), theme.TEAL)), roughness=0.8)
SCREEN = Material("Screen", texture=sign(branding.backdrop((768, 432), "#0B2B33", theme.TEAL, "#2DD4BF")), glow=0.7)
