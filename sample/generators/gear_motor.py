"""The Drive unit: a two-stage helical gear motor, drawn in millimetres with its axis along x and its output at -x.

The three motor sizes end at the same place, so every option fits every size.
"""
import numpy as np

import branding
import theme
from model import Material, Node
from sketch import Sketch, rounded_rectangle
from solids import around, box, circle, cylinder, extrude, lathe, panel, ring, rod, rounded_outline, skin, sphere, torus

AXIS_HEIGHT = 170
COUNTERSHAFT_DROP = 70
CASE_DROP = 28  # From the axis to the middle of the gear case.
GEAR_MODULE = 2.5
CENTRING = (-70, AXIS_HEIGHT, 0)  # Stands the unit on y = 0, about the origin.
MOTOR_SIZES = {"Small": (76, 110), "Medium": (87, 78), "Large": (98, 50)}  # Radius, and where the fins start.

PAINT = Material("Paint", theme.TEAL, 0.38)
STEEL = Material("Steel", "#D5D9DE", 0.28, 1)
GEAR_STEEL = Material("GearSteel", "#AEB4BC", 0.36, 1)
ALUMINIUM = Material("Aluminium", "#D9DCDF", 0.5, 0.8)
LAMINATION = Material("Lamination", "#69717D", 0.45, 0.8)
COPPER = Material("Copper", "#E58A55", 0.33, 1)
BRASS = Material("Brass", "#E6C068", 0.3, 1)
GRAPHITE = Material("Graphite", "#2E3540", 0.42)
RUBBER = Material("Rubber", "#17191D", 0.8)
SIGNAL = Material("Signal", theme.AMBER, 0.42)
CERAMIC = Material("Ceramic", "#F1EDE3", 0.5)

# Where each node ends up in the exploded view, relative to its parent, in millimetres.
EXPLOSION = {
    "Gears": (0, 250, 0), "InspectionCover": (0, 330, 0), "FrontCover": (-90, 0, 0),
    "CoverBolts": (-135, 0, 0), "OutputBearing": (-45, 0, 0), "ShaftSeal": (-150, 0, 0), "MountFlange": (-190, 0, 0),
    "Output": (-300, 0, 0), "ShaftKey": (0, 35, 0), "Adapter": (45, 0, 0), "AdapterBolts": (75, 0, 0),
    "Motor": (110, 0, 0), "TerminalBox": (0, 60, 0), "TerminalCover": (0, 55, 0), "Stator": (0, 0, -240),
    "Rotor": (0, 0, -430), "FrontBearing": (-40, 0, -430), "RearBearing": (30, 0, 0), "EndShield": (55, 0, 0),
    "Fan": (90, 0, 0), **{f"FanCowl{size}": (190, 0, 0) for size in MOTOR_SIZES},
    "Brake": (340, 0, 0), "Encoder": (410, 0, 0), "RainCanopy": (470, 0, 0),
}


def lengthwise(*meshes, y=0):
    return [mesh.along("x").moved(y=y) for mesh in meshes]


def upright(mesh, x, z=0):
    return mesh.along("y").moved(x=x, z=z)


def bolt(size):
    """A hexagon head on a washer, standing on z = 0, with its shank below."""
    return [cylinder(size * 1.2, 0, size * 0.2, segments=14), cylinder(size, size * 0.2, size, size * 0.12, segments=6),
            cylinder(size * 0.5, -size * 2.2, 0, segments=8)]


def bolts_at(points, face, size, direction):
    return lengthwise(*[part.scaled((1, 1, direction)).moved(u, v, face) for u, v in points for part in bolt(size)])


def gear(teeth, start, end, bore, helix, phase=0.0):
    """A helical gear with a tooth pointing up in its middle plane; `phase` turns it by a fraction of a tooth."""
    pitch_radius = teeth * GEAR_MODULE / 2
    flank = [(-0.33, -1.25), (-0.245, 0), (-0.11, 1), (0.11, 1), (0.245, 0), (0.33, -1.25)]
    angles = np.array([tooth + phase + offset for tooth in range(teeth) for offset, _ in flank]) * 2 * np.pi / teeth
    radii = np.array([pitch_radius + height * GEAR_MODULE for _, height in flank] * teeth)

    def section(radius, z):
        twisted = angles + helix * (z - (start + end) / 2) / pitch_radius
        return ring(np.column_stack([radius * np.sin(twisted), radius * np.cos(twisted)]), z)

    return skin([section(bore, start), section(radii, start), section(radii, end), section(bore, end), section(bore, start)])


def add_bearing(node, bore, radius, start, y=0):
    race, end = (radius - bore) * 0.27, start + 14
    node.add(STEEL, *lengthwise(cylinder(radius, start, end, 0.8, radius - race, 28),
                                cylinder(bore + race, start, end, 0.8, bore, 20), y=y))
    ball = sphere((radius - bore) * 0.26, 8).moved((radius + bore) / 2, 0, start + 7)
    node.add(STEEL, *lengthwise(*around(ball, 10), y=y))
    node.add(BRASS, *lengthwise(cylinder(radius - race - 1, start + 6, start + 8, 0, bore + race + 1, 20), y=y))


def nameplate_material():
    plate = Sketch((512, 288), 1, "#E4E7EB", oversampling=2)
    plate.fill(rounded_rectangle(0, 0, 512, 96, 0), theme.INK)
    plate.canvas.alpha_composite(branding.wordmark(theme.WHITE).resize((544, 136)), (48, 28))
    plate.text((488, 50), "DU 75", 44, theme.AMBER, "Bold", "rm")
    rows = [("3~ 400 V  50 Hz", "IP 55"), ("1450 / 193 rpm", "i = 7.5"), ("No. 2041-0075", "S1  IE3")]
    for row, (left, right) in enumerate(rows):
        plate.text((26, 132 + row * 58), left, 34, theme.INK, "Medium", "lm")
        plate.text((486, 132 + row * 58), right, 34, theme.INK, "Medium", "rm")
    return Material("Nameplate", roughness=0.4, metallic=0.2, texture=plate.image())


def add_gear_case(gearbox):
    outside, inside = rounded_outline(164, 226, 46, 7), rounded_outline(140, 204, 36, 7)
    lip = rounded_outline(180, 242, 50, 7)
    corners = [(u, v - CASE_DROP) for u in (-66, 66) for v in (-97, 97)] + [(u, -CASE_DROP) for u in (-76, 76)]
    case = gearbox.child("GearCase")
    case.add(PAINT, *lengthwise(extrude(outside, -166, -14, 0, inside), extrude(lip, -178, -164, 2.5, inside),
                                extrude(lip, -16, 0, 4), y=-CASE_DROP))
    case.add(PAINT, *[box((-166, -14), (y - 3.5, y + 3.5), (side * 78, side * 89), 2.5)
                      for side in (-1, 1) for y in (-88, -70, -52, 36)])
    case.add(PAINT, box((-148, -32), (78, 92), (-42, 42), 4), box((-146, -34), (-38, 26), (-85, -78), 2))
    gearbox.child("Nameplate").add(nameplate_material(), panel((-140, -34, -85.6), (100, 0, 0), (0, 56, 0)))

    cover = gearbox.child("FrontCover").add(PAINT, *lengthwise(extrude(lip, -192, -179, 4), y=-CASE_DROP))
    hub = [(-190, 36), (-190, 62), (-196, 56), (-214, 51), (-217, 48), (-217, 33), (-205, 33), (-205, 36), (-190, 36)]
    cover.add(PAINT, *lengthwise(lathe(hub, 48), cylinder(24, -199, -190, 3).moved(y=-COUNTERSHAFT_DROP - 18)))
    gearbox.child("CoverBolts").add(STEEL, *bolts_at(corners, -192, 7.5, -1))
    gearbox.child("ShaftSeal").add(RUBBER, *lengthwise(cylinder(33, -215, -207, 1.5, 24)))

    lid = gearbox.child("InspectionCover").add(ALUMINIUM, upright(extrude(rounded_outline(108, 76, 10), 92, 98, 1.5), -90))
    lid.add(STEEL, *[upright(part.moved(z=98), x, z) for x in (-134, -46) for z in (-28, 28) for part in bolt(5)])
    lid.child("LiftingEye").add(STEEL, upright(cylinder(14, 98, 107, 3, segments=20), -102), torus(17, 5.5).moved(-102, 126))
    lid.child("Breather").add(BRASS, upright(cylinder(8, 98, 105, 1, segments=6), -62)).add(
        SIGNAL, upright(cylinder(8.5, 106, 118, 2.5, segments=20), -62), upright(cylinder(4, 104, 107, segments=8), -62))
    gearbox.child("OilGlass").add(BRASS, cylinder(15, -94, -80, 1.5, 9, 6).moved(-58, -70)).add(
        SIGNAL, cylinder(9.5, -92, -80, segments=16).moved(-58, -70))
    gearbox.child("DrainPlug").add(BRASS, *[part.scaled((1, 1, -1)).moved(-125, -70, -89) for part in bolt(8)])


def add_gears(gearbox):
    gears, low = gearbox.child("Gears"), -COUNTERSHAFT_DROP
    gears.child("InputPinion").add(STEEL, *lengthwise(gear(16, -62, -28, 9, 0.35), cylinder(10, -66, -16, 1, segments=16)))
    gears.child("IntermediateGear").add(GEAR_STEEL, *lengthwise(
        gear(40, -59, -31, 40, -0.35, 0.5), cylinder(40.5, -51, -39, 0, 12), cylinder(21, -62, -28, 2, 12), y=low))
    gears.child("Countershaft").add(STEEL, *lengthwise(
        cylinder(12, -178, -14, 1.5, segments=20), gear(14, -146, -96, 11, -0.3, 0.5), y=low))
    gears.child("OutputGear").add(BRASS, *lengthwise(
        gear(42, -142, -100, 43, 0.3), cylinder(43.5, -129, -113, 0, 20), cylinder(30, -146, -96, 2, 20)))
    bearings = gears.child("CountershaftBearings")
    for start in -176, -28:
        add_bearing(bearings, 12, 26, start, low)
    add_bearing(gearbox.child("OutputBearing"), 20, 36, -204)


def add_output(root):
    output = root.child("Output")
    inner = [(-92, 0), (-92, 20), (-205, 20), (-205, 24), (-224, 24), (-226, 22)]
    solid = output.child("ShaftSolid")
    solid.add(STEEL, *lengthwise(lathe(inner + [(-226, 19), (-304, 19), (-307, 16), (-307, 6), (-296, 4), (-296, 0)], 40)))
    solid.child("ShaftKey").add(BRASS, upright(extrude(rounded_outline(58, 11, 5.4), 14, 23.5, 0.8), -266))
    hollow = output.child("ShaftHollow")
    bore = [(-226, 24), (-264, 24), (-266, 22), (-266, 17), (-264, 15), (-110, 15), (-110, 0)]
    hollow.add(STEEL, *lengthwise(lathe(inner + bore, 40)))
    hollow.child("ShrinkDisc").add(GRAPHITE, *lengthwise(cylinder(44, -254, -243, 2, 24), cylinder(44, -241, -230, 2, 24))).add(
        STEEL, *bolts_at(circle(34.5, 8), -254, 5, -1))


def add_mounts(root):
    mounts, floor = root.child("Mounts"), -AXIS_HEIGHT
    foot = mounts.child("MountFoot").add(PAINT, box((-160, -20), (floor + 8, -132), (-58, 58), 4))
    for x in -150, -30:
        foot.add(PAINT, upright(extrude(rounded_outline(54, 256, 14), floor, floor + 20, 3), x))
        foot.add(PAINT, *[box((x - 5, x + 5), (-20, 20), (-34, 34), 2).turned("x", side * 38).moved(0, floor + 38, side * 62)
                          for side in (-1, 1)])
    foot.child("FootBolts").add(STEEL, *[upright(part.moved(z=floor + 20), x, z)
                                         for x in (-150, -30) for z in (-111, 111) for part in bolt(9)])
    flange = mounts.child("MountFlange")
    bell = [(-192, 63), (-192, 76), (-206, 84), (-210, 92), (-210, 132), (-212, 135), (-224, 135), (-224, 63), (-192, 63)]
    flange.add(PAINT, *lengthwise(lathe(bell, 64)))
    flange.add(STEEL, *lengthwise(cylinder(134, -226, -224, 0.8, 90, 64), cylinder(92, -231, -224, 1.5, 84, 64)))
    flange.child("FlangeBolts").add(STEEL, *bolts_at(circle(114, 6), -210, 9, 1))


def add_motor_size(motor, size, radius, start):
    variant = motor.child(f"Motor{size}")
    shell = [(20, 22), (20, 74), (32, 74), (34, 60), (start - 14, 60), (start - 8, radius + 5), (start - 5, radius + 8),
             (start + 6, radius + 8), (start + 9, radius - 8), (306, radius - 8), (306, 64), (start + 9, 64), (start, 52),
             (34, 50), (32, 22), (20, 22)]
    housing = variant.child(f"MotorHousing{size}").add(PAINT, *lengthwise(lathe(shell, 48)))
    fin = extrude([(-2.6, -9), (2.6, -9), (1.5, 7.6), (0, 9), (-1.5, 7.6)], start + 7, 304).moved(y=radius - 1)
    housing.add(PAINT, *lengthwise(*around(fin, 32)), box((150, 240), (radius - 14, 112), (-36, 36), 4))

    outer = radius + 13
    profile = [(288, outer - 2), (288, outer), (290, outer + 1), (352, outer + 1), (366, outer - 2), (377, outer - 9),
               (384, outer - 19), (386, 66), (383, 66), (374, outer - 11), (352, outer - 2), (288, outer - 2)]
    cowl = variant.child(f"FanCowl{size}").add(GRAPHITE, *lengthwise(lathe(profile, 56)))
    cowl.add(GRAPHITE, *lengthwise(*[cylinder(r, 383, 386, 0, r - 4, 28) for r in (34, 45, 56)], cylinder(23, 383, 387, 1),
                                   *around(box((-2, 2), (20, 68), (382.5, 385.5)), 12)))
    cowl.add(SIGNAL, *lengthwise(cylinder(outer + 1.5, 338, 344, 0, outer, 56)))
    cowl.add(STEEL, *lengthwise(*around(cylinder(4.5, outer, outer + 4, 1, segments=10).along("y").moved(z=302), 4, phase=45)))


def add_motor_internals(motor):
    slots = circle(1, 96) * np.tile([40, 40, 50, 50], 24)[:, None]
    stator = motor.child("Stator").add(LAMINATION, *lengthwise(extrude(circle(63.5, 96), 150, 262, 0, slots)))
    turn = extrude(rounded_outline(15, 160, 7.4, 3), -4, 4, 2).along("y").moved(0, 51, 206)
    stator.child("Windings").add(COPPER, *lengthwise(*around(turn, 18), torus(51, 9).moved(z=134), torus(51, 9).moved(z=278)))
    rotor = motor.child("Rotor").add(LAMINATION, *lengthwise(cylinder(37.5, 152, 260, 0, 13)))
    bar = rod((35.6, -5, 150), (35.6, 5, 262), 2.6, 5)
    rotor.add(ALUMINIUM, *lengthwise(*around(bar, 18), cylinder(38, 142, 152, 2, 20), cylinder(38, 260, 270, 2, 20)))
    rotor.child("MotorShaft").add(STEEL, *lengthwise(cylinder(13, -16, 376, 1.5, segments=20)))
    add_bearing(motor.child("FrontBearing"), 13, 30, 34)
    add_bearing(motor.child("RearBearing"), 13, 30, 304)
    motor.child("EndShield").add(ALUMINIUM, *lengthwise(cylinder(74, 306, 318, 3, 30, 40))).add(
        STEEL, *bolts_at(circle(62, 4), 318, 5, 1))
    blade = box((-1.2, 1.2), (20, 70), (334, 362))
    motor.child("Fan").add(SIGNAL, *lengthwise(cylinder(22, 330, 368, 3, 13, 20), cylinder(60, 330, 334, 1, 20), *around(blade, 11)))


def add_terminal_box(motor):
    outline, x = rounded_outline(116, 104, 13), 195
    case = motor.child("TerminalBox")
    case.add(PAINT, upright(extrude(outline, 108, 116, 2), x),
             upright(extrude(outline, 114, 150, 0, rounded_outline(106, 94, 9)), x))
    block = case.child("TerminalBlock").add(CERAMIC, box((x - 36, x + 36), (116, 130), (-25, 25), 3))
    for u in x - 23, x, x + 23:
        block.add(BRASS, box((u - 5, u + 5), (130, 132), (-19, 19)),
                  *[upright(part.scaled((1, 1, 1.8)).moved(z=132), u, z) for z in (-13, 13) for part in bolt(4.5)])
        block.add(COPPER, rod((u, 133, -13), (u * 0.8 + x * 0.2, 128, -47), 2.2))
    glands = case.child("CableGlands")
    for u in x - 24, x + 24:
        glands.add(STEEL, cylinder(14, -59, -52, 1, segments=6).moved(u, 131))
        glands.add(GRAPHITE, cylinder(11, -76, -59, 3, 5, 20).moved(u, 131))
    case.add(STEEL, *[cylinder(4.5, u - 9, u + 9, 1, segments=12).along("x").moved(0, 151, 55) for u in (x - 30, x + 30)])
    cover = case.child("TerminalCover", pivot=(x, 151, 55))
    cover.add(PAINT, upright(extrude(rounded_outline(120, 108, 15), 151, 165, 5), x))
    cover.add(STEEL, *[upright(part.moved(z=165), x + u, z) for u in (-45, 45) for z in (-39, 39) for part in bolt(4.5)[:2]])
    cover.add(SIGNAL, upright(extrude([(-21, -12), (21, -12), (0, 24)], 165, 165.6), x, -4))
    cover.add(RUBBER, box((x - 1.6, x + 1.6), (165, 166), (-5, 9)), box((x - 1.6, x + 1.6), (165, 166), (-11.5, -8)))


def add_options(root):
    options = root.child("Options")
    brake = options.child("Brake").add(GRAPHITE, *lengthwise(cylinder(56, 402, 432, 4, 16, 40)))
    brake.add(STEEL, *lengthwise(cylinder(57, 387, 394, 1, 16, 40)), *bolts_at(circle(44, 6), 432, 4.5, 1),
              rod((414, 54, 0), (424, 128, 0), 4))
    brake.add(COPPER, *lengthwise(cylinder(52, 394, 402, 0, 16, 40))).add(SIGNAL, sphere(11, 16).moved(425, 134))
    encoder = options.child("Encoder").add(ALUMINIUM, *lengthwise(cylinder(15, 386, 438, segments=20), cylinder(33, 436, 446, 2)))
    encoder.add(SIGNAL, *lengthwise(cylinder(30, 446, 478, 4))).add(STEEL, cylinder(8, -46, -26, 1, 4, 12).moved(461))
    dish = [(496, 108), (496, 110), (506, 109), (515, 96), (523, 50), (525, 0), (522, 0), (512, 95), (504, 107), (496, 108)]
    canopy = options.child("RainCanopy").add(GRAPHITE, *lengthwise(lathe(dish, 56)))
    canopy.add(STEEL, *lengthwise(*around(cylinder(3.5, 384, 517, segments=10).moved(68), 4, phase=45)))


def build():
    """The model in metres, with every variant present."""
    root = Node("DriveUnit")
    gearbox = root.child("Gearbox")
    add_gear_case(gearbox)
    add_gears(gearbox)
    gearbox.child("Adapter").add(ALUMINIUM, *lengthwise(cylinder(80, 0, 20, 3, 22, 56)))
    gearbox.child("AdapterBolts").add(STEEL, *bolts_at(circle(67.5, 6), 32, 5, 1))
    add_output(root)
    add_mounts(root)
    motor = root.child("Motor")
    for size, (radius, start) in MOTOR_SIZES.items():
        add_motor_size(motor, size, radius, start)
    add_motor_internals(motor)
    add_terminal_box(motor)
    add_options(root)

    root.reshape(lambda mesh: mesh.moved(*CENTRING).scaled(0.001))
    for node in root.walk():
        if node.pivot is not None:
            node.pivot = np.add(node.pivot, CENTRING) / 1000
    return root


def explosion():
    return {name: np.array(offset) / 1000 for name, offset in EXPLOSION.items()}
