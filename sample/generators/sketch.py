"""Smooth two-dimensional drawing, in units of the caller's choice."""
import re

import numpy as np
from PIL import Image, ImageDraw

import theme


def arc(x, y, radius, start=0, end=360):
    """Points on a circle. Degrees run from +x towards +y."""
    angles = np.radians(np.linspace(start, end, max(3, int(abs(end - start) / 5) + 1)))
    return [(x + radius * np.cos(angle), y + radius * np.sin(angle)) for angle in angles]


def rounded_rectangle(x, y, width, height, radius):
    left, top, right, bottom = x + radius, y + radius, x + width - radius, y + height - radius
    points = (arc(right, bottom, radius, 0, 90) + arc(left, bottom, radius, 90, 180) +
              arc(left, top, radius, 180, 270) + arc(right, top, radius, 270, 360))
    return points + points[:1]


def bezier(controls):
    t = np.linspace(0, 1, 20)[:, None]
    points = [np.array(control, float) for control in controls]
    while len(points) > 1:
        points = [a * (1 - t) + b * t for a, b in zip(points, points[1:])]
    return [tuple(point) for point in points[0]]


def parse_path(text):
    """The polylines of a path, each with whether it is filled.

    M x y ...: new line; L x y ...: more points; C ...: cubic curve; A x y r from to: continue along an arc;
    Z: close; F: fill; and whole shapes: U x y r from to (arc), O x y r (circle), D x y r (dot), R x y w h r.
    """
    lines, filled = [], set()
    for command, arguments in re.findall(r"([A-Z])([^A-Z]*)", text):
        numbers = [float(number) for number in arguments.split()]
        points = list(zip(numbers[::2], numbers[1::2]))
        if command == "M":
            lines.append(points)
        elif command in "UOD":
            lines.append(arc(*numbers))
        elif command == "R":
            lines.append(rounded_rectangle(*numbers))
        elif command == "L":
            lines[-1] += points
        elif command == "C":
            lines[-1] += bezier(lines[-1][-1:] + points)
        elif command == "A":
            lines[-1] += arc(*numbers)
        elif command == "Z":
            lines[-1].append(lines[-1][0])
        if command in "DF":
            filled.add(len(lines) - 1)
    return [(line, index in filled) for index, line in enumerate(lines)]


class Sketch:
    """A picture drawn larger than asked for and reduced at the end. `origin` is the point at its top left."""

    def __init__(self, size, scale=1, background=(255, 255, 255, 0), origin=(0, 0), y_up=False, oversampling=3):
        self.oversampling = oversampling
        self.scale = scale * oversampling
        self.origin = origin
        self.y_sign = -1 if y_up else 1
        self.canvas = Image.new("RGBA", (size[0] * oversampling, size[1] * oversampling), background)
        self.pen = ImageDraw.Draw(self.canvas)

    def pixels(self, points):
        left, top = self.origin
        return [((x - left) * self.scale, (y - top) * self.scale * self.y_sign) for x, y in points]

    def fill(self, points, colour):
        self.pen.polygon(self.pixels(points), fill=colour)

    def line(self, points, colour, width):
        points, radius = self.pixels(points), width * self.scale / 2
        self.pen.line(points, fill=colour, width=round(radius * 2))
        for x, y in points:
            self.pen.ellipse((x - radius + 0.5, y - radius + 0.5, x + radius - 0.5, y + radius - 0.5), fill=colour)

    def path(self, text, colour, width):
        for points, filled in parse_path(text):
            if filled:
                self.fill(points, colour)
            self.line(points, colour, width)

    def text(self, point, text, size, colour, weight="Regular", anchor="mm", angle=0):
        font, (x, y) = theme.font(size * self.scale, weight), self.pixels([point])[0]
        if angle == 0:
            self.pen.text((x, y), text, font=font, fill=colour, anchor=anchor)
            return
        reach = int(font.getlength(text) / 2 + font.size)
        mask = Image.new("L", (2 * reach, 2 * reach))
        ImageDraw.Draw(mask).text((reach, reach), text, font=font, fill=255, anchor="mm")
        self.canvas.paste(colour, (int(x) - reach, int(y) - reach), mask.rotate(angle, Image.BICUBIC))

    def image(self):
        return self.canvas.reduce(self.oversampling)
