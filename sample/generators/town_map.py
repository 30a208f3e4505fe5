"""A made-up town around the Pavilion: its map picture, its places, and routes along its streets.

Positions are metres east and north of the Pavilion. Streets are the lines of a gently bent grid.
"""
import numpy as np

import theme
from sketch import Sketch, arc, rounded_rectangle

LATITUDE, LONGITUDE = 46.5, 2.5
METRES_PER_DEGREE = 6371000 * np.pi / 180
HALF_SIDE = 800
PIXELS = 2048
BLOCK = 170
LINES = np.arange(-5.5, 6)
GATE = (0, -0.5)  # Where the Pavilion's path meets the street, on the grid.
WALKING_SPEED = 50 / 60  # The unhurried pace of the map's walk areas, whose labels give 50 m a minute.
RIVER_COLUMN = -3
PARKS = {(0, 0): "Pavilion Gardens", (0, 1): None, (3, -3): "Heron Meadow", (-2, 3): "Alder Wood", (3, 3): None}
AVENUES = {-0.5: "Pavilion Avenue", 2.5: "Orchard Street", -2.5: "Foundry Road"}

# Layer -> the tag that its places carry, and each place's name and grid position (always on an east-west street).
PLACES = {
    "Food": (("amenity", "cafe"), {"Café des Tilleuls": (1.1, -0.5), "The Copper Kettle": (-1.2, 1.5), "Bistro Lumière": (2.2, 1.5),
                                   "Mill Bakery": (-1.9, -1.5), "Corner Tea Room": (1.5, 0.5)}),
    "Schools": (("amenity", "school"), {"Orchard School": (1, 2.5), "Design Academy": (-1, -2.5), "Riverside College": (-3.9, 0.5)}),
    "Shops": (("shop", "general"), {"Market Hall": (2, -1.5), "Paper & Ink": (3.2, 0.5), "Cycle Works": (0.1, -3.5)}),
    "Transport": (("highway", "bus_stop"), {"Pavilion Gate": (-0.35, -0.5), "East Station": (3.8, -0.5), "Old Bridge": (-2.4, -0.5)}),
}
BUS_LINES = {"Line 1": ("0F766E", [(-5, -0.5), (5, -0.5)]), "Line 2": ("F59E0B", [(1.5, -5), (1.5, 2.5), (-5, 2.5)])}


def metres(u, v):
    return BLOCK * (u + 0.2 * np.sin(v * 0.7) + 0.05 * v), BLOCK * (v + 0.17 * np.sin(u * 0.6) - 0.07 * u)


def bent(corners, step=0.125):
    """The points, in metres, of a line that runs straight on the grid between its corners."""
    points = [metres(*corners[0])]
    for start, end in zip(corners, corners[1:]):
        count = int(np.ceil(np.hypot(*np.subtract(end, start)) / step))
        points += [metres(*point) for point in np.linspace(start, end, count + 1)[1:]]
    return points


def cell(u, v, half_width, half_height):
    return bent([(u + x * half_width, v + y * half_height) for x, y in ((-1, -1), (1, -1), (1, 1), (-1, 1), (-1, -1))], 0.3)


def lon_lat(point):
    return [round(LONGITUDE + point[0] / METRES_PER_DEGREE / np.cos(np.radians(LATITUDE)), 6),
            round(LATITUDE + point[1] / METRES_PER_DEGREE, 6)]


def draw_block(sketch, random, u, v):
    if (u, v) in PARKS or u == RIVER_COLUMN:
        sketch.fill(cell(u, v, 0.5, 0.5), "#CFE6C4")
        for x, y in random.uniform(-0.4, 0.4, (26, 2)):
            if (u, v) != (0, 0) or np.hypot(x, y) > 0.33:
                sketch.fill(arc(*metres(u + x, v + y), random.uniform(4, 8)), "#B5D7A8")
        return
    for x in np.linspace(-0.32, 0.32, 4):
        for y in np.linspace(-0.32, 0.32, 4):
            if max(abs(x), abs(y)) > 0.2 and random.rand() < 0.86:
                sketch.fill(cell(u + x, v + y, *random.uniform(0.06, 0.1, 2)), random.choice(["#DFDCD5", "#D8D5CE", "#E4DFD6"]))


def picture():
    sketch = Sketch((PIXELS, PIXELS), PIXELS / 2 / HALF_SIDE, "#F1EFEA", (-HALF_SIDE, HALF_SIDE), y_up=True, oversampling=2)
    random = np.random.RandomState(4)
    for u in range(-5, 6):
        for v in range(-5, 6):
            draw_block(sketch, random, u, v)
    sketch.line([metres(RIVER_COLUMN + 0.17 * np.sin(v * 1.9), v) for v in np.linspace(-6, 6, 200)], "#A9D3E6", 58)
    sketch.line(bent([(0, 0), GATE]), theme.WHITE, 5)
    streets = [(bent([(line, -6), (line, 6)]), line == 1.5) for line in LINES]
    for line in LINES:
        spans = [(-6, 6)] if line in AVENUES else [(-6, RIVER_COLUMN - 0.5), (RIVER_COLUMN + 0.5, 6)]
        streets += [(bent([(start, line), (end, line)]), line in AVENUES) for start, end in spans]
    for points, is_main in streets:
        sketch.line(points, "#D9D4C9", 23 if is_main else 14)
    for points, is_main in sorted(streets, key=lambda street: street[1]):
        sketch.line(points, "#FDF0CE" if is_main else theme.WHITE, 20 if is_main else 11)
    sketch.fill(rounded_rectangle(-20, -18, 40, 30, 3), "#EEF5E8")
    sketch.fill(rounded_rectangle(-10, -6.6, 21, 11.6, 1), theme.TEAL)
    for line, name in AVENUES.items():
        east, north = np.subtract(metres(2.9, line), metres(2.1, line))
        sketch.text(metres(2.5, line), name, 15, theme.SLATE, "Medium", angle=np.degrees(np.arctan2(north, east)))
    for (u, v), name in PARKS.items():
        if name:
            sketch.text(metres(u, v + 0.22), name, 17, "#4D7C4A", "MediumItalic")
    return sketch.image()


class DataSet:
    """One layer's data in the map's JSON form."""

    def __init__(self, first_id):
        self.next_id = first_id
        self.json = {"version": "0.6", "generator": "Veltora sample", "note": "Made-up data.", "nodes": [], "ways": [], "relations": []}

    def add(self, kind, tags, **members):
        self.next_id += 1
        self.json[kind].append({"id": str(self.next_id), "tags": [{"k": k, "v": v} for k, v in tags.items()], **members})
        return str(self.next_id)

    def node(self, point, tags):
        lon, lat = lon_lat(point)
        return self.add("nodes", tags, lat=str(lat), lon=str(lon))

    def way(self, points, tags):
        ids = {point: self.node(point, {}) for point in dict.fromkeys(points)}
        return self.add("ways", tags, nd=[{"ref": ids[point]} for point in points])


def layers():
    sets = {name: DataSet(1000 * (index + 1)) for index, name in enumerate([*PLACES, "Parks", "BusLines"])}
    for layer, ((key, value), places) in PLACES.items():
        for name, place in places.items():
            sets[layer].node(metres(*place), {"name": name, key: value})
    for (u, v), name in PARKS.items():
        if name:
            sets["Parks"].way(cell(u, v, 0.44, 0.44), {"name": name, "leisure": "park"})
    for name, (colour, corners) in BUS_LINES.items():
        member = {"type": "way", "ref": sets["BusLines"].way(bent(np.clip(corners, -4.2, 4.2), 0.3), {}), "role": ""}
        sets["BusLines"].add("relations", {"name": name, "route": "bus", "colour": f"#{colour}"}, members=[member])
    return {name: data.json for name, data in sets.items()}


def feature(kind, coordinates, **properties):
    return {"type": "Feature", "properties": properties, "geometry": {"type": kind, "coordinates": coordinates}}


def route(name, place):
    """The walk to a place, as a routing service would answer."""
    u, v = place
    turn = u if v == GATE[1] else np.sign(u) * (np.floor(abs(u) + 0.5) - 0.5)
    if u < RIVER_COLUMN:
        turn = RIVER_COLUMN - 0.5
    points = bent([(0, 0), GATE, (turn, GATE[1]), (turn, v), place])
    distance = round(np.linalg.norm(np.diff(points, axis=0), axis=1).sum())
    return feature("LineString", [lon_lat(point) for point in points], name=name,
                   summary={"distance": distance, "duration": round(distance / WALKING_SPEED)})


def isochrone(seconds):
    """Every walk leaves by the gate and then keeps to the grid's streets, so the area within reach is the diamond of
    what is left of the walk around the gate, drawn out north to the Pavilion along its path."""
    path = np.hypot(*metres(*GATE)) / BLOCK
    reach = max(seconds * WALKING_SPEED / BLOCK - path, 0.05)
    towards_pavilion = max(-GATE[1], reach)
    angles = np.linspace(0, 2 * np.pi, 48, endpoint=False)
    north = np.maximum(np.sin(angles), 0)
    radius = 1 / (np.abs(np.cos(angles)) / reach + north / towards_pavilion + (np.abs(np.sin(angles)) - north) / reach)
    outline = [lon_lat(metres(GATE[0] + r * np.cos(a), GATE[1] + r * np.sin(a))) for a, r in zip(angles, radius)]
    return feature("Polygon", [outline + outline[:1]], value=seconds)


def collection(features):
    return {"type": "FeatureCollection", "features": features}


def generate(root):
    folder, image = root / "pavilion/map", picture()
    theme.save(image, folder / "map.jpg")
    theme.save(image, root / "toolkit/zoom/map.jpg")
    theme.save_json({"northWest": lon_lat((-HALF_SIDE, HALF_SIDE))[::-1], "southEast": lon_lat((HALF_SIDE, -HALF_SIDE))[::-1],
                     "centre": [LATITUDE, LONGITUDE]}, folder / "reference.json")
    theme.save_json(layers(), folder / "layers.json")
    theme.save_json([{"title": name, "coordGPS": lon_lat(metres(*place))[::-1]}
                     for name, place in (("Old Mill", (-2.5, 2)), ("Clock Tower", (1.5, 0.9)))], folder / "landmarks.json")
    rows = [(name, spaces, *lon_lat(metres(*place))[::-1]) for name, spaces, place in
            (("North Car Park", "120 spaces", (-0.5, 2)), ("Station Car Park", "240 spaces", (3.5, -1.2)))]
    theme.save_text("name,subtitle,latitude,longitude\n" + "".join("{},{},{},{}\n".format(*row) for row in rows), folder / "parking.csv")
    routes = [route(name, place) for _, places in PLACES.values() for name, place in places.items()]
    theme.save_json(collection(routes), folder / "routes.json")
    theme.save_json(collection([route("Orchard School", PLACES["Schools"][1]["Orchard School"])]), folder / "route.json")
    theme.save_json(collection([isochrone(seconds) for seconds in (180, 360, 540)]), folder / "isochrones.json")
    theme.save_json([feature("LineString", [lon_lat(point) for point in bent(corners, 0.25)], name=name, colour=colour)
                     for name, (colour, corners) in BUS_LINES.items()], folder / "bus_lines.json")
