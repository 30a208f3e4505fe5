"""Everything that needs the Pavilion's baked light: lightmaps, plans, panoramas, galleries, the film and brochures."""
import shutil

import numpy as np
from PIL import Image, ImageOps

import atlas
import baking
import branding
import brochure
import building
import film
import finishes
import theme
from site_camera import SiteCamera
from sketch import Sketch, arc

PLAN_SIZE = (1600, 1200)
FACE_SIDE = 1024
THUMBNAIL = (480, 270)
WEB, VIDEO, DOCUMENT, PANORAMA, INFORMATION = range(5)
POINT_TEMPLATES = ["Web", "Video", "Document", "Link", "Information"]

# Name -> eye, target, vertical field of view, lighting.
VIEWS = {
    "Garden_front": ((-15, 2.2, -21), (0, 3, -2), 38, "day"),
    "From_above": ((-22, 17, -29), (0, 1, -3), 34, "day"),
    "Lounge": ((-2.6, 1.5, 0.4), (-7, 1.1, 2.2), 50, "day"),
    "Library": ((2.6, 4.9, 1.6), (-1, 4.4, -4), 56, "day"),
    "Roof_terrace": ((-9.6, 5.1, -6), (-4, 4.5, 1), 58, "day"),
    "Nightfall": ((13, 1.8, -21), (0, 3, -3), 38, "night"),
}

# Name -> eye, French title, and the points: (kind, where in the model, link, and the look of another kind if it
# has one). An information point's text is a term of the product, which each language words its own way.
CUBE_SETS = {
    "Garden": ((0, 1.6, -15), "Jardin", [
        (PANORAMA, (0, 1.4, -5), "360/Lobby"), (INFORMATION, (-6.5, 0.2, -11), "Panorama/PoolSize"),
        (WEB, (4.5, 1.3, -15.1), "https://www.example.org/pavilion")]),
    "Lobby": ((-1, 1.6, -1.6), "Accueil", [
        (PANORAMA, (0, 1.4, -5), "360/Garden"), (DOCUMENT, (-2, 1.15, 2.7), "documents/full/Brochure.pdf"),
        # The television's film: a panorama plays none itself, so the point's play button opens it in the
        # Pavilion's own film panel, as the galleries do.
        (VIDEO, (-6.3, 1.65, 4.7), "films/full/Pavilion_tour.mp4"),
        # The upper floor's height, where the stairs rise, near enough to the front to show on a tall screen too.
        (INFORMATION, (-0.2, 2.1, 3.3), "Panorama/UpperFloor"),
        (WEB, (3, 1.65, -3.1), "https://www.example.org/pavilion")]),
}
VIEW_TITLES = {"Garden_front": {"en": "From the garden", "fr": "Depuis le jardin"},
               "From_above": {"en": "From above", "fr": "Vue d’en haut"},
               "Lounge": {"en": "The lounge", "fr": "Le salon"},
               "Library": {"en": "The library", "fr": "La bibliothèque"},
               "Roof_terrace": {"en": "The roof terrace", "fr": "Le toit-terrasse"},
               "Nightfall": {"en": "At nightfall", "fr": "À la tombée de la nuit"}}
PHASE_TITLES = {1: {"en": "The Pavilion today", "fr": "Le Pavillon aujourd’hui"},
                2: {"en": "With the garden studio and the solar roof", "fr": "Avec l’atelier du jardin et le toit solaire"}}
DOCUMENT_TEXTS = {
    "en": {"brochure": "Brochure", "floor_plans": "Floor_plans", "pavilion": "The Pavilion",
           "welcome": "A light-filled place to meet, show and celebrate.", "plans": "Floor plans",
           "north": "Ground floor and upper floor. North is at the top.", "peak": "9 kWp",
           "facts": ("on two floors", "roof terrace", "guests", "solar roof")},
    "fr": {"brochure": "Brochure", "floor_plans": "Plans_des_étages", "pavilion": "Le Pavillon",
           "welcome": "Un lieu lumineux pour se réunir, présenter et célébrer.", "plans": "Plans des étages",
           "north": "Rez-de-chaussée et étage. Le nord est en haut.", "peak": "9 kWc",
           "facts": ("sur deux niveaux", "toit-terrasse", "invités", "toit solaire")},
}
LOUNGE_EYE = (-6.2, 1.5, 0.8)
TINTS = {finishes.LINEN: (1, 0, 0, 0), finishes.RUG: (0, 1, 0, 0), finishes.MUSTARD: (0, 0, 1, 0), finishes.PLASTER: (0, 0, 0, 1)}


def plan_sketch(size):
    (west, east), (_, north) = building.GARDEN
    return Sketch(size, size[0] / (east - west), origin=(west, north), y_up=True, oversampling=2)


def floor_plan(camera, level, hidden):
    overlay = plan_sketch(PLAN_SIZE)
    for is_glass, (x0, x1), (z0, z1) in level.plan:
        overlay.fill([(x0, z0), (x1, z0), (x1, z1), (x0, z1)], theme.TEAL if is_glass else theme.INK)
    seen = camera.plan(PLAN_SIZE, *building.GARDEN, hidden | {"Extension", "SolarPanels"}).point(lambda value: 30 + value * 1.03)
    return Image.alpha_composite(seen.convert("RGBA"), overlay.image())


def minimap(plan, eye):
    overlay = plan_sketch((480, 360))
    overlay.fill(arc(eye[0], eye[2], 1.25), theme.WHITE)
    overlay.fill(arc(eye[0], eye[2], 0.9), theme.AMBER)
    return Image.alpha_composite(plan.resize((480, 360)), overlay.image())


def settings(english, french, eye, points):
    def text(*translations):
        return {"entries": [{"language": language, "text": text} for language, text in zip(("en", "fr"), translations)]}

    def point(kind, place, link, look=None):
        x, y, z = np.subtract(place, eye)
        angles = np.degrees([-np.arctan2(y, np.hypot(x, z)), np.arctan2(x, z)]).round(1)
        return {"name": text(link, link), "position": dict(zip("xy", angles)), "distance": 0.4,
                "poiResourcePath": f"Panorama/{POINT_TEMPLATES[kind if look is None else look]}", "link": link,
                "linkType": kind}

    return {"name": text(english, french), "layer": "Pavilion/GroundFloor", "focalDefault": 70,
            "pointsOfInterest": [point(*entry) for entry in points]}


def save_panoramas(camera, plan, data):
    for name, (eye, french, points) in CUBE_SETS.items():
        for variant in "Day", "Night":
            folder = data / f"360/{name}.{variant}"
            for face, image in camera.cube(FACE_SIDE, eye, variant.lower()).items():
                theme.save(image, folder / f"Cube360_{face}.jpg")
            theme.save(minimap(plan, eye), folder / "Minimap.png")
            theme.save_json(settings(name, french, eye, points), folder / "info.json")
        # Among the product's own pictures, for the galleries' lists of views.
        front = Image.open(data / f"360/{name}.Day/Cube360_front.jpg")
        theme.save(ImageOps.fit(front, THUMBNAIL, centering=(0.5, 0.42)), data.parent / f"views/{name}.jpg")

    folder, faces = data / "Spheres/Lounge", camera.cube(FACE_SIDE, LOUNGE_EYE, "day")
    theme.save(camera.unfold(faces, (4096, 2048)), folder / "Equirectangular.jpg")
    for name, masks in ("MaskTexture", {finishes.SCREEN: (0, 0, 1, 1)}), ("MaskTint", TINTS):
        theme.save(camera.unfold(camera.mask_cube(FACE_SIDE, LOUNGE_EYE, masks), (2048, 1024)), folder / f"Equirectangular_{name}.png")
    theme.save(minimap(plan, LOUNGE_EYE), folder / "Minimap.png")
    theme.save_json(settings("Lounge", "Salon", LOUNGE_EYE, []), folder / "info.json")


def save_documents(views, plans, data):
    """Each language's sheets, named in its words, in a folder of its own; English is also every other language's."""
    building_only = [plan.crop((130, 220, 1470, 800)) for plan in plans]
    for language, texts in DOCUMENT_TEXTS.items():
        folder = data / "documents" if language == "en" else data / f"documents/{language}"
        facts = list(zip(("330 m²", "80 m²", "120", texts["peak"]), texts["facts"]))
        sheets = {
            texts["brochure"]: brochure.page(texts["pavilion"], texts["welcome"], views["Garden_front"], views["Lounge"], facts),
            texts["floor_plans"]: brochure.page(texts["plans"], texts["north"], *building_only, facts),
        }
        for name, sheet in sheets.items():
            brochure.save(sheet, name.replace("_", " "), folder / f"full/{name}.pdf")
            theme.save(ImageOps.fit(sheet, THUMBNAIL, centering=(0.5, 0.03)), folder / f"thumbnails/{name}.jpg")


def with_logo(still):
    card, logo = Image.blend(still, Image.new("RGB", still.size, theme.INK), 0.25), branding.wordmark(theme.WHITE).reduce(3)
    card.paste(logo, ((card.width - logo.width) // 2, 70), logo)
    return card


def generate(root):
    folder, data = root / "pavilion", root / "pavilion/data"
    pavilion = building.Pavilion()
    atlas.unwrap(pavilion.model)
    lightmaps, skies = baking.bake(pavilion), {"day": finishes.sky(night=False), "night": finishes.sky(night=True)}
    for name, lightmap in lightmaps.items():
        theme.save(lightmap, folder / f"lighting/lightmap_{name}.png")
    for name, sky in skies.items():
        theme.save(sky, folder / f"lighting/sky_{name}.jpg")
    camera = SiteCamera(pavilion, lightmaps, skies)

    plans = {"ground": floor_plan(camera, pavilion.ground_floor, {"UpperFloor", "Roof"}),
             "upper": floor_plan(camera, pavilion.upper_floor, {"Roof"})}
    for name, plan in plans.items():
        theme.save(plan, folder / f"plans/{name}.jpg")
    theme.save(plans["ground"], root / "toolkit/zoom/plan.jpg")
    save_panoramas(camera, plans["ground"], data)

    views = {name: camera.view((1280, 720), *view) for name, view in VIEWS.items()}
    for name, view in views.items():
        # A thumbnail's caption is its file's name, so each language has a folder of its own, named in its words; the
        # full-size pictures beside them come in the same order, which a click relies on.
        for language, title in VIEW_TITLES[name].items():
            # The file's name is the title as the language writes it, typographic apostrophe and accents included.
            file = title.replace(" ", "_")
            theme.save(view, data / f"pictures/{language}/full/{file}.jpg")
            theme.save_json({"title": VIEW_TITLES[name]}, data / f"pictures/{language}/full/{file}.json")
            theme.save(view.resize(THUMBNAIL), data / f"pictures/{language}/thumbnails/{file}.jpg")
        theme.save(view, root / f"toolkit/slides/pavilion_{name.lower()}.jpg")
    for name, view in ("pavilion", "Garden_front"), ("category_places", "From_above"), ("category_showrooms", "Lounge"):
        theme.save(ImageOps.fit(views[view], (960, 600)), root / f"installation/catalogue/{name}.jpg")
    for phase, hidden in (1, {"Extension", "SolarPanels"}), (2, ()):
        still = camera.view((1280, 720), (-2, 21, -33), (-4, 1, 0), 33, hidden=hidden)
        theme.save(still.resize((640, 360), Image.LANCZOS), folder / f"phases/phase_{phase}.jpg")
        # Full size for the picture viewer, which titles each picture from the file beside it.
        theme.save(still, data / f"phases/Phase_{phase}.jpg")
        theme.save_json({"title": PHASE_TITLES[phase]}, data / f"phases/Phase_{phase}.json")

    tour = data / "films/full/Pavilion_tour.mp4"
    film.save([views["From_above"], views["Garden_front"], views["Library"], with_logo(views["Nightfall"])], tour)
    theme.save(views["Nightfall"].resize(THUMBNAIL), data / "films/thumbnails/Pavilion_tour.jpg")
    # The film says nothing in words; only its name, which its thumbnail's caption shows, is French.
    french = data / "films/fr/full/Visite_du_Pavillon.mp4"
    french.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(tour, french)
    theme.save(views["Nightfall"].resize(THUMBNAIL), data / "films/fr/thumbnails/Visite_du_Pavillon.jpg")
    save_documents(views, plans.values(), data)
