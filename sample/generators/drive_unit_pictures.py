"""Photographs of the Drive unit: for the catalogue, the configurator's choices and the Toolkit's slides."""
import dataclasses

import numpy as np
from PIL import Image

import gear_motor
import theme
from studio import Studio, on_paper

VARIANTS = {"MotorSmall", "MotorMedium", "MotorLarge", "MountFoot", "MountFlange", "ShaftSolid", "ShaftHollow", "Brake",
            "Encoder", "RainCanopy"}
STANDARD = {"MotorMedium", "MountFoot", "ShaftSolid"}
CASINGS = {"GearCase", "Nameplate", "OilGlass", "DrainPlug", "InspectionCover", "FrontCover", "CoverBolts", "MountFoot",
           "MotorMedium", "TerminalBox", "Adapter", "AdapterBolts"}

# Picture name -> the variant shown, the standard one it replaces, and the azimuth it is best seen from.
CHOICES = {
    "motor_small": ("MotorSmall", "MotorMedium", 165), "motor_medium": ("MotorMedium", None, 165),
    "motor_large": ("MotorLarge", "MotorMedium", 165), "mount_foot": ("MountFoot", None, 228),
    "mount_flange": ("MountFlange", "MountFoot", 228), "shaft_solid": ("ShaftSolid", None, 245),
    "shaft_hollow": ("ShaftHollow", "ShaftSolid", 245), "brake": ("Brake", None, 135), "encoder": ("Encoder", None, 135),
    "rain_canopy": ("RainCanopy", None, 150),
    # The standard unit itself, as the options are seen: the choice of none of them.
    "no_option": (None, None, 135),
}
# The shafts differ only at their end, which these pictures show twice as close: the area of a photograph of twice
# the size that holds the output end, with the gear case's face in the middle, so that the picture sits in its row
# as the others do.
CLOSE_UPS = {"shaft_solid": (121, 172, 505, 428), "shaft_hollow": (121, 172, 505, 428)}
# How far in from an edge that cuts through the unit a close-up fades out, so that it ends softly in its row.
CLOSE_UP_FADE = 56


def faded_where_cut(picture, reach=CLOSE_UP_FADE):
    """The picture with its unit fading out towards each edge that the crop drew through it."""
    alpha = np.asarray(picture.getchannel("A"), dtype=np.float32)
    height, width = alpha.shape
    ramp_x = np.ones(width, dtype=np.float32)
    ramp_y = np.ones(height, dtype=np.float32)
    rise = np.linspace(0, 1, reach + 2, dtype=np.float32)[1:-1]
    if alpha[:, 0].max() > 0:
        ramp_x[:reach] = np.minimum(ramp_x[:reach], rise)
    if alpha[:, -1].max() > 0:
        ramp_x[-reach:] = np.minimum(ramp_x[-reach:], rise[::-1])
    if alpha[0].max() > 0:
        ramp_y[:reach] = np.minimum(ramp_y[:reach], rise)
    if alpha[-1].max() > 0:
        ramp_y[-reach:] = np.minimum(ramp_y[-reach:], rise[::-1])
    faded = picture.copy()
    faded.putalpha(Image.fromarray(np.round(alpha * ramp_y[:, None] * ramp_x[None, :]).astype(np.uint8)))
    return faded


def configured(model, shown=STANDARD, without=frozenset()):
    return model.all_pieces(hidden=VARIANTS - shown | without)


def repainted(pieces, colour):
    paint = dataclasses.replace(gear_motor.PAINT, colour=colour)
    return [(paint if material is gear_motor.PAINT else material, mesh) for material, mesh in pieces]


def exploded():
    model = gear_motor.build()
    for name, offset in gear_motor.explosion().items():
        model.find(name).reshape(lambda mesh: mesh.moved(*offset))
    return model


def generate(folder):
    model, slide = gear_motor.build(), (1280, 720)
    hero = Studio(configured(model), lights=32).photograph((1600, 1000), fill=0.76)
    theme.save(hero, folder / "drive_unit/pictures/hero.png")
    theme.save(on_paper(hero).resize((960, 600)), folder / "installation/catalogue/drive_unit.jpg")
    theme.save(on_paper(hero), folder / "toolkit/zoom/drive_unit.jpg")

    flanged = repainted(configured(model, {"MotorLarge", "MountFlange", "ShaftHollow", "Brake", "Encoder"}), "#D98A0B")
    views = {
        "exploded": Studio(configured(exploded())).photograph(slide, 205, 22, 0.88),
        "internals": Studio(configured(model, without=CASINGS)).photograph(slide, 208, 18),
        "flanged": Studio(flanged).photograph(slide, 145, 18, 0.76),
    }
    for name, view in views.items():
        theme.save(on_paper(view), folder / f"drive_unit/pictures/{name}.jpg")
        theme.save(on_paper(view), folder / f"toolkit/slides/drive_{name}.jpg")
    for name, view in ("machines", "flanged"), ("drives", "internals"):
        theme.save(on_paper(views[view]).resize((960, 600), box=(64, 0, 1216, 720)),
                   folder / f"installation/catalogue/category_{name}.jpg")

    for name, (variant, replaced, azimuth) in CHOICES.items():
        studio = Studio(configured(model, STANDARD - {replaced} | {variant}), lights=8)
        if name in CLOSE_UPS:
            picture = faded_where_cut(studio.photograph((768, 512), azimuth, fill=0.9, shadow=False).crop(CLOSE_UPS[name]))
        else:
            picture = studio.photograph((384, 256), azimuth, fill=0.9, shadow=False)
        theme.save(picture, folder / f"drive_unit/choices/{name}.png")
