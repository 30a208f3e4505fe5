"""One-page A4 documents."""
from PIL import Image, ImageDraw, ImageOps

import branding
import theme

PAGE = (1240, 1754)
MARGIN = 90
WIDTH = PAGE[0] - 2 * MARGIN


def page(title, subtitle, lead_picture, second_picture, facts):
    """`facts` are four (figure, caption) pairs."""
    sheet = Image.new("RGB", PAGE, theme.WHITE)
    pen, logo = ImageDraw.Draw(sheet), branding.wordmark(theme.INK).resize((256, 64))
    sheet.paste(logo, (MARGIN, 70), logo)
    pen.text((MARGIN, 245), title, theme.INK, theme.font(68, "Light"), "ls")
    pen.text((MARGIN, 295), subtitle, theme.SLATE, theme.font(27), "ls")
    sheet.paste(ImageOps.fit(lead_picture, (WIDTH, 596)), (MARGIN, 335))
    for column, (figure, caption) in enumerate(facts):
        x = MARGIN + column * WIDTH // 4
        pen.rectangle((x, 972, x + 3, 1052), theme.AMBER)
        pen.text((x + 20, 1012), figure, theme.TEAL, theme.font(44, "Medium"), "ls")
        pen.text((x + 20, 1046), caption, theme.SLATE, theme.font(22), "ls")
    sheet.paste(ImageOps.fit(second_picture, (WIDTH, 540)), (MARGIN, 1095))
    pen.text((MARGIN, 1690), "pavilion@example.org  ·  www.example.org", theme.SLATE, theme.font(22), "ls")
    return sheet


def save(sheet, title, path):
    path.parent.mkdir(parents=True, exist_ok=True)
    sheet.save(path, resolution=150, title=title, creationDate=None, modDate=None)
