"""The fonts that the quote documents embed, copied from the installed fonts into the installation's data folder."""
import shutil
from pathlib import Path

FONTS = ("Roboto-Medium.ttf", "Roboto-Regular.ttf")


def installed(name):
    for folder in (Path("/usr/share/fonts"), Path("/usr/local/share/fonts")):
        for found in sorted(folder.rglob(name)) if folder.exists() else []:
            return found
    raise FileNotFoundError(f"The font {name} is not installed (Debian: fonts-roboto-unhinted)")


def generate(folder):
    target = folder / "installation/data/fonts"
    target.mkdir(parents=True, exist_ok=True)
    for name in FONTS:
        shutil.copyfile(installed(name), target / name)
