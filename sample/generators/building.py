"""The Pavilion and its garden, in metres. North is +z; the entrance faces south; the ground floor is at y = 0."""
import numpy as np

import finishes as finish
import furnishings as furnish
from model import Material, Node, points_of
from solids import box, extrude, panel, rod, sphere

CEILING, UPPER_FLOOR, UPPER_CEILING, ROOF_TOP = 3.0, 3.35, 6.2, 6.6
LAWN_LEVEL = -0.08
GARDEN = (-20, 20), (-18, 12)  # Where one can walk, in x and z. The plans show the same area.
GROUND_ROOM = (-9, -0.05, -5), (8.8, UPPER_FLOOR - 0.05, 4.8)
UPPER_ROOM = (-2.85, UPPER_FLOOR - 0.05, -5.2), (10.75, UPPER_CEILING, 4.8)
STAIR_XS, STAIR_ZS, STEPS = (0.5, 5.9), (3.3, 4.75), 18
COLLISION = Material("Collision", "#FF00FF")


class Level:
    """One storey: what is drawn, what stops a walker, what is walked on, and where its lamps are."""

    def __init__(self, model, collision, name, floor):
        self.node, self.floor = model.child(name), floor
        self.structure = self.node.child(f"{name}Structure")
        self.furniture = self.node.child(f"{name}Furniture")
        self.walkable, self.obstacles = collision.child(f"{name}Walkable"), collision.child(f"{name}Obstacles")
        self.glass = None
        self.plan = []  # (is glass, xs, zs) of each wall.
        self.lamps = []  # (position, strength)

    def ground(self, material, xs, zs, top, thickness=0.04):
        self.structure.add(material, box(xs, (top - thickness, top), zs))
        self.walkable.add(COLLISION, box(xs, (top - 0.2, top), zs))

    def block(self, xs, zs, height):
        self.obstacles.add(COLLISION, box(xs, (self.floor, self.floor + height), zs))

    def wall(self, material, xs, zs, height, occluder=None):
        node = self.node.child(occluder) if occluder else self.structure
        node.add(material, box(xs, (self.floor, self.floor + height), zs))
        self.block(xs, zs, height)
        self.plan.append((False, xs, zs))

    def glazing(self, start, end, height, bays, open_bays=(), frame=0.035):
        """A glass wall between two (x, z) points that lie along one axis."""
        self.glass = self.glass or self.node.child(f"{self.node.name}Glass")
        posts, top = np.linspace(start, end, bays + 1), self.floor + height

        def span(a, b, margin):
            return np.column_stack([np.minimum(a, b) - margin, np.maximum(a, b) + margin])

        def bar(material, a, b, ys, margin):
            xs, zs = span(a, b, margin)
            (self.glass if material is finish.GLASS else self.structure).add(material, box(xs, ys, zs))

        bar(finish.FRAME, start, end, (top - 2 * frame, top + 0.002), frame * 1.2)
        for post in posts:
            bar(finish.FRAME, post, post, (self.floor, top), frame)
        for bay, (a, b) in enumerate(zip(posts, posts[1:])):
            if bay not in open_bays:
                bar(finish.GLASS, a, b, (self.floor, top - frame), 0.006)
                bar(finish.FRAME, a, b, (self.floor, self.floor + 0.05), frame * 0.8)
                self.block(*span(a, b, 0.05), max(height, 1.5))
                self.plan.append((True, *span(a, b, 0.04)))

    def balustrade(self, start, end, bays):
        self.glazing(start, end, 1.05, bays, frame=0.018)

    def place(self, pieces, x, z, yaw=0, solid=True, node=None):
        pieces = furnish.arranged(pieces, x, z, yaw, self.floor)
        for material, mesh in pieces:
            (node or self.furniture).add(material, mesh)
        if solid:
            points = points_of(pieces)
            low, high = points.min(axis=0), points.max(axis=0)
            self.block((low[0], high[0]), (low[2], high[2]), max(high[1] - self.floor, 1))

    def downlights(self, height, xs, zs):
        """Lamps in this level's underside, which light the level below."""
        for x in xs:
            for z in zs:
                self.structure.add(finish.LAMP, furnish.disc(0.09, height - 0.015, height, segments=10).moved(x, 0, z))
                self.lamps.append(((x, height - 0.06, z), 2.6))


def add_stairs(level):
    stairs, (near, far), (start, end) = level.node.child("Stairs"), STAIR_ZS, STAIR_XS
    going, rise = (end - start) / STEPS, UPPER_FLOOR / STEPS
    for step in range(STEPS):
        x, top = start + step * going, (step + 1) * rise
        stairs.add(finish.OAK, box((x - 0.02, x + going), (top - 0.07, top), (near, far)))
        stairs.add(finish.FRAME, box((x + 0.13, x + 0.15), (top, top + 0.95), (near + 0.03, near + 0.05)))
    for z in near + 0.25, far - 0.25:
        stairs.add(finish.FRAME, rod((start + 0.1, -0.03, z), (end, UPPER_FLOOR - 0.15, z), 0.075, 4))
    stairs.add(finish.FRAME, rod((start, 1.04, near + 0.04), (end, UPPER_FLOOR + 1.04, near + 0.04), 0.025))
    wedge = np.array([(start - going, 0), (end, 0), (end, UPPER_FLOOR), (end - going, UPPER_FLOOR)])
    level.walkable.child("StairRamp").add(COLLISION, extrude(wedge - wedge.mean(axis=0), near, far).moved(*wedge.mean(axis=0)))
    level.block((start + going, end), (near - 0.06, near), UPPER_FLOOR)


def add_ground_floor(level, random):
    level.ground(finish.OAK, (-9, 9), (-5, 5), 0, 0.2)
    level.wall(finish.PLASTER, (-9.1, 8.8), (4.75, 5), CEILING, "OccluderNorthWall")
    level.wall(finish.STONE, (8.8, 9.2), (-6.6, 5), CEILING, "OccluderEastWall")
    level.wall(finish.STONE, (-9.3, -8.9), (1, 4.75), CEILING)
    level.wall(finish.CEDAR, (3, 3.2), (-4.9, -1.4), CEILING, "OccluderCafeScreen")
    level.wall(finish.ACCENT, (-3.6, -0.4), (4.6, 4.75), CEILING)
    level.glazing((-9, -5), (9, -5), CEILING, 9, open_bays=[4])
    level.glazing((-9, -5), (-9, 1), CEILING, 3)
    add_stairs(level)

    level.furniture.add(finish.SIGN, panel((-3.3, 1.6, 4.59), (2.6, 0, 0), (0, 0.81, 0)))
    level.place(furnish.counter(2.6), -2, 2.7)
    level.place([(finish.RUG, furnish.slab(4, (0, 0.015), 4.2))], -6.3, 1.4, solid=False)
    level.place(furnish.sofa(3), -6.3, -0.2)
    level.place(furnish.sofa(1, finish.MUSTARD), -7.9, 1.9, 100)
    level.place(furnish.sofa(1, finish.MUSTARD), -4.7, 1.9, -100)
    level.place(furnish.round_table(0.55, 0.4), -6.3, 1.6)
    level.place(furnish.framed(finish.SCREEN, 2.4, 1.35, 1.65), -6.3, 4.75, 180, solid=False)
    level.place([(finish.OAK, furnish.slab(2.8, (0.2, 0.55), 0.4, 0.015))], -6.3, 4.55)
    level.place(furnish.floor_lamp(), -8.3, 4.1)
    level.place(furnish.framed(finish.ARTWORK, 1.9, 1.2, 1.65), 3, -3.1, -90, solid=False)
    level.place(furnish.bench(), 2.6, -3.1, 90)
    level.place(furnish.counter(3.4), 7.6, 1, 90)
    for x, z, fabric in (4.9, -3.3, finish.ACCENT), (7.4, -3, finish.MUSTARD), (4.8, 0.3, finish.MUSTARD):
        level.place(furnish.cafe_set(fabric), x, z)
    for x, z in (-8.3, -4.3), (-2, -4.3), (-4.1, 4.2), (8.2, 4.1):
        level.place(furnish.potted_plant(random), x, z)


def add_upper_floor(level, random):
    height = UPPER_CEILING - UPPER_FLOOR
    around_stairwell = [((-3, 11), (-6.6, STAIR_ZS[0])), ((-3, STAIR_XS[0]), (STAIR_ZS[0], 5)),
                        ((STAIR_XS[1], 11), (STAIR_ZS[0], 5)), (STAIR_XS, (STAIR_ZS[1], 5))]
    # The ceiling's slabs overlap a little, since edges that merely touch leave hairline cracks.
    for xs, zs in [((-10.2, 11), (-6.6, STAIR_ZS[0] + 0.01)), ((-10.2, STAIR_XS[0]), (STAIR_ZS[0], 5)), *around_stairwell[2:]]:
        level.structure.add(finish.PLASTER, box(xs, (CEILING, UPPER_FLOOR - 0.02), zs))
    for xs, zs in around_stairwell + [((-10.2, -3), (-6.6, 5))]:
        level.ground(finish.OAK if xs[0] >= -3 else finish.PAVING, xs, zs, UPPER_FLOOR, 0.02)
    level.downlights(CEILING, (-6.4, -2, 1.4, 6), (-2.8, 1.9))
    level.downlights(CEILING, (-7.5, -2.5, 2.5, 7.5), [-5.9])

    level.wall(finish.PLASTER, (-2.7, 10.7), (4.75, 4.9), height, "OccluderUpperNorthWall")
    level.wall(finish.CEDAR, (-2.7, 10.7), (4.9, 5), height, "OccluderUpperCladding")
    level.wall(finish.PLASTER, (10.7, 11), (-6.6, 5), height, "OccluderUpperEastWall")
    level.wall(finish.CEDAR, (-3, -2.7), (1.4, 5), height)
    level.wall(finish.CEDAR, (-3, -2.7), (-6.6, -2.6), height)
    level.wall(finish.PLASTER, (4, 4.16), (-5.15, -0.6), height, "OccluderStudioWall")
    level.glazing((-2.85, -2.6), (-2.85, 1.4), height, 2, open_bays=[1])
    level.glazing((-2.7, -5.2), (10.7, -5.2), height, 7)
    for x in np.arange(6.2, 10.6, 0.3):
        level.structure.add(finish.CEDAR, box((x, x + 0.08), (UPPER_FLOOR, UPPER_CEILING), (-6.55, -6.3)))
    level.balustrade((-2.7, -6.45), (6.1, -6.45), 5)
    level.balustrade((-10.05, -6.45), (-3, -6.45), 4)
    level.balustrade((-10.05, -6.45), (-10.05, 4.85), 6)
    level.balustrade((-10.05, 4.85), (-3, 4.85), 4)
    level.balustrade((0.45, 3.25), (5.9, 3.25), 4)
    level.balustrade((0.45, 3.25), (0.45, 4.75), 1)

    level.place(furnish.meeting_table(), 7.6, -2.4)
    level.place(furnish.framed(finish.SCREEN, 1.92, 1.08, 1.55), 10.7, -2.4, -90, solid=False)
    level.place(furnish.framed(finish.ARTWORK, 1.9, 1.2, 1.55), 8.4, 4.75, 180, solid=False)
    level.place(furnish.bookcase(3.6), 3.8, -2.9, -90)
    level.place(furnish.bookcase(3), 10.5, 2, -90)
    level.place([(finish.RUG, furnish.disc(1.8, 0, 0.015, segments=36))], 0.3, -2.9, solid=False)
    level.place(furnish.sofa(2, finish.ACCENT), -1.1, -2.9, 90)
    level.place(furnish.sofa(1), 1.6, -3.6, -65)
    level.place(furnish.round_table(0.42, 0.42), 0.3, -2.8)
    level.place(furnish.floor_lamp(), -2.1, -4.5)
    for x in -8.4, -6.9, -5.4:
        level.place(furnish.lounger(), x, -4.4, 180)
    level.place(furnish.cafe_set(finish.ACCENT), -6.8, 2.6)
    for x, z in (-2, 4.1), (4.8, -4.6), (-9.4, -1.2), (-3.8, -5.8):
        level.place(furnish.potted_plant(random), x, z)
    add_pergola(level)


def add_pergola(level):
    top = UPPER_FLOOR + 2.6
    for z in 0.6, 4.5:
        level.wall(finish.FRAME, (-9.7, -9.6), (z, z + 0.1), 2.48)
        level.structure.add(finish.FRAME, box((-9.7, -3), (top - 0.12, top), (z, z + 0.1)))
    for x in np.arange(-9.6, -3.2, 0.45):
        level.structure.add(finish.CEDAR, box((x, x + 0.07), (top, top + 0.16), (0.3, 4.9)))
    level.structure.add(finish.LAMP, box((-7.6, -6), (top - 0.05, top), (2.55, 2.61)))
    level.lamps.append(((-6.8, top - 0.1, 2.58), 4))


def add_roof(level):
    level.structure.add(finish.PLASTER, box((-3.3, 11), (UPPER_CEILING, ROOF_TOP), (-6.6, 5)))
    level.structure.add(finish.GRAVEL, box((-2.9, 10.6), (ROOF_TOP, ROOF_TOP + 0.03), (-6.2, 4.6)))
    level.downlights(UPPER_CEILING, (0.4, 7.6), (-2.8, 2.2))
    level.downlights(UPPER_CEILING, (-0.5, 4, 8.4), [-5.75])
    solar = level.node.child("SolarPanels")
    for z in -4, -0.8, 2.4:
        for x in 0.2, 3.9, 7.6:
            module = [(finish.SOLAR, furnish.slab(3.2, (0, 0.05), 1.6).turned("x", -14).moved(y=0.3)),
                      (finish.FRAME, furnish.slab(2.8, (0, 0.38), 0.05).moved(z=0.5))]
            level.place(module, x, z, solid=False, node=solar)


def add_grounds(level):
    level.walkable.add(COLLISION, box(GARDEN[0], (-0.3, LAWN_LEVEL), GARDEN[1]))

    def flat(material, xs, zs, y=LAWN_LEVEL):
        level.structure.add(material, panel((xs[0], y, zs[0]), (xs[1] - xs[0], 0, 0), (0, 0, zs[1] - zs[0])))

    flat(finish.LAWN, (-34, 34), (-30, 30))
    for xs, zs in ((-160, -34), (-160, 160)), ((34, 160), (-160, 160)), ((-34, 34), (-160, -30)), ((-34, 34), (30, 160)):
        flat(finish.MEADOW, xs, zs)
    level.ground(finish.PAVING, (-12, 12), (-9, -5), 0, 0.2)
    level.ground(finish.PAVING, (-12, -9), (-5, 5), 0, 0.2)
    level.ground(finish.PAVING, (9, 12), (-5, 5), 0, 0.2)
    for z in np.arange(-9.15, -27, -1.35):
        level.ground(finish.PAVING, (-1.3, 1.3), (z - 1.2, z), -0.03, 0.1)

    flat(finish.WATER, (-11.7, -3.3), (-13.2, -9.3), -0.02)
    for xs, zs in ((-12, -3), (-9.3, -9)), ((-12, -3), (-13.5, -13.2)), ((-12, -11.7), (-13.2, -9.3)), ((-3.3, -3), (-13.2, -9.3)):
        level.structure.add(finish.PLASTER, box(xs, (-0.1, 0.07), zs))
    level.block((-12, -3), (-13.5, -9), 1)

    (west, east), (south, north) = GARDEN
    for xs, zs in ((west, east), (north - 0.7, north)), ((west, west + 0.7), (south, north - 0.7)), ((east - 0.7, east), (south, north - 0.7)):
        level.furniture.add(finish.FOLIAGE[1], box(xs, (-0.3, 1), zs, 0.15))
        level.block(xs, zs, 3)
    level.block((west, east), (south - 0.2, south), 3)

    for x in -1.8, 1.8:
        for z in -10.2, -13.6, -17:
            level.place(furnish.bollard(), x, z)
            level.lamps.append(((x * 0.9, 1.1, z), 1))
    for x in 5, 7.6:
        level.place(furnish.arranged(furnish.cafe_set(finish.LINEN), 0, 0, y=-LAWN_LEVEL), x, -7.8)
    level.place(furnish.arranged(furnish.bench(), 0, 0, y=-LAWN_LEVEL), -6, -7.6)
    level.wall(finish.ACCENT, (3.2, 5.8), (-15.2, -14.95), 1.05)
    level.furniture.add(finish.SIGN, panel((3.3, 0.1, -15.21), (2.4, 0, 0), (0, 0.75, 0)))
    level.lamps.append(((4.5, 1.7, -16.1), 2.5))


def add_planting(level, random):
    light, dark, amber = finish.FOLIAGE
    trees, shrubs, horizon = (level.node.child(name) for name in ("Trees", "Shrubs", "Horizon"))
    for x, z, height, foliage in [(-16.5, -5, 7, light), (15.5, -7, 6, amber), (16.5, 2, 8.5, dark), (13, 9, 9, light),
                                  (4, 9.3, 9.5, dark), (-6, 9, 9, light), (-23, 7, 9, dark), (-25, -8, 7.5, amber),
                                  (24, -12, 8, light), (25, 8, 9, dark), (-14, 16, 10, amber), (9, 18, 10, dark),
                                  (-9, -25, 6.5, light), (8, -25.5, 7, dark)]:
        level.place(furnish.tree(random, height, foliage), x, z, solid=False, node=trees)
        level.block((x - 0.25, x + 0.25), (z - 0.25, z + 0.25), 3)
    beds = [(x, -9.9) for x in np.arange(3.2, 12, 0.95)] + [(-12.9, z) for z in np.arange(-8, 0, 1.1)] + [(6.6, -15), (7.4, -14.6)]
    for index, (x, z) in enumerate(beds):
        level.place(furnish.shrub(random, random.uniform(0.45, 0.7), (dark, light)[index % 3 == 1]), x, z, node=shrubs)
    for index in range(64):
        angle, distance = index * 2 * np.pi / 64 + random.rand() * 0.1, random.uniform(52, 78)
        pieces = furnish.distant_tree(random, random.uniform(5, 10), (dark, light, dark)[index % 3])
        level.place(pieces, distance * np.sin(angle), distance * np.cos(angle), solid=False, node=horizon)
    for index in range(12):
        hill = sphere(1, 14).along("y").scaled((62, random.uniform(14, 24), 32)).moved(0, -5, 138)
        horizon.add(finish.HILLS, hill.turned("y", index * 30))


def add_extension(model):
    """The garden studio of the second building phase."""
    studio = model.child("Extension")
    studio.add(finish.PAVING, box((-18.8, -12), (-0.1, 0.01), (1.5, 9.5)))
    studio.add(finish.CEDAR, box((-18.4, -13), (0, 2.7), (4, 9)))
    studio.add(finish.PLASTER, box((-18.7, -12.7), (2.7, 3), (2.4, 9.3)))
    studio.add(finish.FOLIAGE[0], box((-18.4, -13), (3, 3.08), (2.7, 9)))
    studio.add(finish.FRAME, box((-17.9, -13.5), (0, 2.45), (3.94, 4)))
    for x in -17.8, -16.37, -14.94:
        studio.add(finish.WATER, box((x, x + 1.34), (0.08, 2.37), (3.92, 3.94)))


class Pavilion:
    def __init__(self):
        self.model, self.collision = Node("Pavilion"), Node("PavilionCollision")
        floors = {"Site": LAWN_LEVEL, "GroundFloor": 0, "UpperFloor": UPPER_FLOOR, "Roof": ROOF_TOP}
        self.levels = [Level(self.model, self.collision, name, floor) for name, floor in floors.items()]
        self.site, self.ground_floor, self.upper_floor, self.roof = self.levels
        random = np.random.RandomState(1)
        add_grounds(self.site)
        add_planting(self.site, random)
        add_ground_floor(self.ground_floor, random)
        add_upper_floor(self.upper_floor, random)
        add_roof(self.roof)
        add_extension(self.model)
        for node in self.collision, self.roof.node:
            node.children = [child for child in node.children if child.pieces]
