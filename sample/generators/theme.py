"""The sample's colours and type, and how its files are saved."""
import functools
import json

import numpy as np
from PIL import Image, ImageColor, ImageFont

TEAL = "#0F766E"
TEAL_LIGHT = "#99F6E4"
INK = "#0F172A"
AMBER = "#F59E0B"
SLATE = "#64748B"
MIST = "#E2E8F0"
PAPER = "#F8FAFC"
WHITE = "#FFFFFF"

FONT_FOLDER = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF"


@functools.lru_cache
def font(size, weight="Regular"):
    return ImageFont.truetype(f"{FONT_FOLDER}/Roboto-{weight}.ttf", round(size))


def rgb(colour):
    """A colour's three sRGB channels, from 0 to 1."""
    return np.array(ImageColor.getrgb(colour)[:3]) / 255


def linear(colour):
    channels = rgb(colour)
    return np.where(channels < 0.04045, channels / 12.92, ((channels + 0.055) / 1.055) ** 2.4)


def to_image(channels):
    """An image from an array of values between 0 and 1."""
    return Image.fromarray((np.clip(channels, 0, 1) * 255 + 0.5).astype(np.uint8))


def gradient(size, top, bottom):
    blend = np.linspace(0, 1, size[1])[:, None, None]
    return to_image(rgb(top) * (1 - blend) + rgb(bottom) * blend).resize(size)


def save(image, path):
    path.parent.mkdir(parents=True, exist_ok=True)
    if path.suffix == ".jpg":
        image.convert("RGB").save(path, quality=90, subsampling=0)
    else:
        image.save(path, compress_level=3)


def save_text(text, path):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text, encoding="utf-8")


def save_json(value, path):
    save_text(json.dumps(value, ensure_ascii=False, indent=1) + "\n", path)
