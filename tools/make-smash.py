#!/usr/bin/env python3
"""Writes the smashing content of data/: breakable props, room pieces, hit and break effects,
the theme materials, the fade and broken materials and the lamp's break animation.

Props face local -z (towards the camera when placed unturned). A prop's root carries the body,
the one hit collider and BrokenObject; its leaf pieces carry a mesh, a renderer and a kinematic
body that only sets their weight once they fly. Pieces named "#..." take the theme's props
colour. Run it again after editing; the output is stable, so diffs stay small.
"""
import json
import os

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")

# Theme palettes: floor, wall, top (wall caps, faded while the camera looks through them) and
# the colourable props. Each suits the background the camera paints behind its theme.
THEMES = {
    # Each room takes an accent from the colour across the wheel, which the background echoes.
    "Blue":   {"floor": "#D9E6F5", "wall": "#7EA6E6", "top": "#3D5FA8", "props": "#FF7F50"},   # on orange tan
    "Yellow": {"floor": "#FFF4D6", "wall": "#FFD35E", "top": "#D99A1E", "props": "#1FB5A8"},   # on light blue
    "Purple": {"floor": "#F0E6F8", "wall": "#B49BE3", "top": "#6549A8", "props": "#FF6FA8"},   # on light peach
}

BROKEN_GRAY = "#A3A3AD"


def rgb(hex_colour):
    return [round(int(hex_colour[i:i + 2], 16) / 255, 4) for i in (1, 3, 5)]


# The gray-out: a piece wears the fade material in its own colour, which goes over to the broken
# gray as "_Fadeness" runs from 1 to 0; then the broken material takes over, looking the same.
PLAIN_MATERIALS = {
    "FadeMaterial": {"shader": "FadeToColor", "color": "#FFFFFF",
                     "floats": dict(zip(("_Fadeness", "_FadeR", "_FadeG", "_FadeB"), [1] + rgb(BROKEN_GRAY)))},
    "BrokenMaterial": {"shader": "Lit", "color": BROKEN_GRAY},
    "Mat_Safe": {"shader": "Lit", "color": "#56786A"},
    "Mat_Soil": {"shader": "Lit", "color": "#6B4A34"},
    "Mat_Cardboard": {"shader": "Lit", "color": "#D9A066"},
    "Mat_BookRed": {"shader": "Lit", "color": "#E4574B"},
    "Mat_BookGreen": {"shader": "Lit", "color": "#5DBB7A"},
}


def write(rel, doc):
    path = os.path.join(DATA, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(json.dumps(doc, indent=1) + "\n")


def materials():
    for theme, p in THEMES.items():
        write(f"materials/Probs_{theme}.json", {"shader": "Lit", "color": p["props"]})
        write(f"materials/Map_{theme}_Floor.json", {"shader": "Lit", "color": p["floor"]})
        write(f"materials/Map_{theme}_Wall.json", {"shader": "Lit", "color": p["wall"]})
        write(f"materials/Map_{theme}_Top.json", {"shader": "Lit", "color": p["top"]})
    for name, doc in PLAIN_MATERIALS.items():
        write(f"materials/{name}.json", doc)


# ---- props -------------------------------------------------------------------------------

# The burst gives every piece the same push whatever it weighs (15 N s up, and 500 N for one
# step from the piece's parent, about 10 N s); below this weight a piece would leave the room.
MIN_PIECE_MASS = 4.5


def piece(name, mesh, pos, scale, mat, mass=1.0, tag=None, rot=None):
    """A leaf piece: drawn, no collider (the burst gives it a box), kinematic until it flies."""
    mass = max(mass, MIN_PIECE_MASS)
    obj = {"name": name, "position": list(pos), "scale": list(scale), "components": [
        {"type": "MeshFilter", "fields": {"mesh": mesh}},
        {"type": "MeshRenderer", "fields": {"materials": [mat]}},
        {"type": "Rigidbody", "fields": {"mass": mass, "isKinematic": True, "angularDrag": 0.5}}]}
    if rot:
        obj["rotation"] = list(rot)
    if tag:
        obj["tag"] = tag
    return obj


def group(name, pos, children):
    return {"name": name, "position": list(pos), "children": children}


def prop(name, hp, mass, size, shake, children=None, color_change=True, extra=None, root_mesh=None):
    """A breakable's root: pooled, one hit box of `size` standing on the floor, its body."""
    comps = [{"type": "Poolable"},
             {"type": "Rigidbody", "fields": {"mass": mass, "angularDrag": 0.8}},
             {"type": "BoxCollider", "fields": {"size": list(size), "center": [0, size[1] / 2, 0]}}]
    if root_mesh:
        comps += root_mesh
    comps += extra or []
    comps.append({"type": "BrokenObject", "fields": {
        "maxHp": hp, "colorChange": color_change,
        "camShakeValues": {"time": shake[0], "power": shake[1], "frequncy": shake[2]}}})
    doc = {"name": name, "components": comps}
    if children:
        doc["children"] = children
    return doc


def cyl(h):  # cylinders and cones are 2 high at scale 1
    return h / 2


def vase():
    return prop("Vase", hp=1, mass=1.5, size=(0.4, 0.75, 0.4), shake=(0.15, 0.8, 1.0), children=[
        piece("#Belly", "Sphere", (0, 0.25, 0), (0.42, 0.45, 0.42), "Mat_Ceramic", 0.8),
        piece("Neck", "Cylinder", (0, 0.55, 0), (0.18, cyl(0.22), 0.18), "Mat_Ceramic", 0.4),
        piece("Lip", "Cylinder", (0, 0.68, 0), (0.26, cyl(0.05), 0.26), "Mat_Ceramic", 0.3),
    ])


def plant():
    leaves = [piece(f"Leaf{i}", "Sphere", p, s, "Mat_Leaf", 0.6, tag="SubObject")
              for i, (p, s) in enumerate([
                  ((0, 0.35, 0), (0.5, 0.45, 0.5)), ((0.18, 0.15, 0.05), (0.35, 0.3, 0.35)),
                  ((-0.17, 0.18, -0.06), (0.36, 0.32, 0.36)), ((0.02, 0.1, -0.2), (0.3, 0.28, 0.3)),
                  ((-0.05, 0.62, 0.02), (0.3, 0.3, 0.3))])]
    return prop("Plant", hp=2, mass=4, size=(0.6, 1.3, 0.6), shake=(0.2, 1.0, 1.0), children=[
        piece("#Pot", "Cylinder", (0, 0.22, 0), (0.46, cyl(0.44), 0.46), "Mat_Pot", 2.0),
        piece("Soil", "Cylinder", (0, 0.45, 0), (0.4, cyl(0.04), 0.4), "Mat_Soil", 0.5),
        group("Leaves", (0, 0.6, 0), leaves),
    ])


def chair():
    legs = [piece(f"Leg{i}", "Cylinder", (x, 0, z), (0.07, cyl(0.46), 0.07), "Mat_WoodDark", 0.5)
            for i, (x, z) in enumerate([(0.25, 0.25), (0.25, -0.25), (-0.25, 0.25), (-0.25, -0.25)])]
    return prop("Chair", hp=3, mass=5, size=(0.65, 1.3, 0.65), shake=(0.25, 1.2, 1.2), children=[
        piece("#Seat", "RoundedBox", (0, 0.5, 0), (0.64, 0.12, 0.64), "Mat_Fabric", 1.5),
        piece("#Back", "RoundedBox", (0, 0.95, 0.27), (0.64, 0.75, 0.1), "Mat_Fabric", 1.2),
        group("Legs", (0, 0.23, 0), legs),
    ])


def table():
    legs = [piece(f"Leg{i}", "Cylinder", (x, 0, z), (0.09, cyl(0.8), 0.09), "Mat_WoodDark", 0.8)
            for i, (x, z) in enumerate([(0.68, 0.38), (0.68, -0.38), (-0.68, 0.38), (-0.68, -0.38)])]
    return prop("Table", hp=4, mass=10, size=(1.6, 0.9, 1.0), shake=(0.3, 1.6, 1.3), children=[
        piece("Tabletop", "RoundedBox", (0, 0.85, 0), (1.6, 0.1, 1.0), "Mat_Wood", 7.0),
        group("Legs", (0, 0.4, 0), legs),
    ])


def tv():
    return prop("TV", hp=4, mass=8, size=(1.2, 1.25, 0.5), shake=(0.3, 1.5, 1.5), children=[
        piece("Cabinet", "RoundedBox", (0, 0.25, 0), (1.2, 0.5, 0.5), "Mat_WoodDark", 7.0),
        piece("#Drawer", "RoundedBox", (0, 0.25, -0.22), (1.0, 0.3, 0.08), "Mat_Wood", 0.8),
        group("Set", (0, 0.88, 0), [
            piece("Frame", "RoundedBox", (0, 0, 0), (1.05, 0.64, 0.09), "Mat_Metal", 1.5),
            piece("Screen", "Cube", (0, 0, -0.05), (0.94, 0.54, 0.02), "Mat_Screen", 0.5),
            piece("Foot", "Cylinder", (0, -0.34, 0), (0.2, cyl(0.06), 0.14), "Mat_Metal", 0.5),
        ]),
    ])


def bookshelf():
    """The wardrobe-sized prop: a frame, three shelves and rows of books two levels down."""
    frame = [
        piece("SideL", "Cube", (-0.68, 1.0, 0), (0.06, 2.0, 0.42), "Mat_WoodDark", 6.0),
        piece("SideR", "Cube", (0.68, 1.0, 0), (0.06, 2.0, 0.42), "Mat_WoodDark", 6.0),
        piece("#Back", "Cube", (0, 1.0, 0.19), (1.3, 2.0, 0.04), "Mat_Wood", 7.0),
        piece("Roof", "Cube", (0, 1.98, 0), (1.42, 0.06, 0.44), "Mat_WoodDark", 2.0),
    ] + [piece(f"Shelf{i}", "Cube", (0, y, 0), (1.3, 0.05, 0.4), "Mat_WoodDark", 1.5)
         for i, y in enumerate([0.05, 0.7, 1.35])]
    colours = ["Mat_BookBlue", "Mat_BookYellow", "Mat_BookRed", "Mat_BookGreen", "Mat_Fabric"]
    rows = []
    for r, y in enumerate([0.26, 0.91, 1.56]):
        books, x, i = [], -0.55, 0
        while x < 0.5:
            w = 0.09 + 0.03 * ((i * 7 + r * 3) % 3)
            h = 0.3 + 0.04 * ((i * 5 + r) % 3)
            lean = -8 if (i + r) % 5 == 4 else 0
            books.append(piece(f"Book{i}", "Cube", (x + w / 2, h / 2 - 0.16, -0.02), (w, h, 0.26),
                               colours[(i * 3 + r) % len(colours)], 0.6, tag="SubObject", rot=(0, 0, lean)))
            x += w + 0.015
            i += 1
        rows.append(group(f"Books{r}", (0, y, 0), books))
    return prop("Bookshelf", hp=8, mass=25, size=(1.42, 2.0, 0.45), shake=(0.45, 2.6, 1.8),
                children=frame + rows)


def crate():
    t, s = 0.06, 0.7
    panels = [("Bottom", (0, t / 2, 0), (s, t, s)), ("Lid", (0, s - t / 2, 0), (s, t, s)),
              ("Front", (0, s / 2, -s / 2 + t / 2), (s, s - 2 * t, t)), ("Rear", (0, s / 2, s / 2 - t / 2), (s, s - 2 * t, t)),
              ("Left", (-s / 2 + t / 2, s / 2, 0), (t, s - 2 * t, s - 2 * t)),
              ("Right", (s / 2 - t / 2, s / 2, 0), (t, s - 2 * t, s - 2 * t))]
    return prop("Box_Crate", hp=2, mass=4, size=(s, s, s), shake=(0.2, 1.0, 1.2), color_change=False,
                children=[piece(n, "Cube", p, sc, "Mat_Cardboard", 0.7) for n, p, sc in panels])


def safe():
    """Flies off whole: one rounded box with its renderer on the root, coins on every hit."""
    return prop("SaftyBox", hp=6, mass=5, size=(0.8, 0.8, 0.8), shake=(0.35, 2.2, 1.6), color_change=False,
                root_mesh=[{"type": "MeshFilter", "fields": {"mesh": "RoundedBox"}},
                           {"type": "MeshRenderer", "fields": {"materials": ["Mat_Safe"]}}])


def lamp():
    """Breaks by animation: the lamp topples over and its shade rolls off."""
    pivot = group("Pivot", (0, 0, 0), [
        piece("Base", "Cylinder", (0, 0.04, 0), (0.4, cyl(0.08), 0.4), "Mat_Metal", 1.0),
        piece("Pole", "Cylinder", (0, 0.8, 0), (0.06, cyl(1.5), 0.06), "Mat_Metal", 0.5),
        piece("#Shade", "Cone", (0, 1.55, 0), (0.6, cyl(0.5), 0.6), "Mat_LampShade", 0.4),
    ])
    return prop("Lamp", hp=2, mass=4, size=(0.6, 1.8, 0.6), shake=(0.2, 1.0, 1.0), children=[pivot],
                extra=[{"type": "Animator", "fields": {"controller": "Lamp"}}])


def lamp_controller():
    rest = [{"path": "Pivot", "property": "localRotation", "keys": [[0, 0, 0, 0]]},
            {"path": "Pivot", "property": "localPosition", "keys": [[0, 0, 0, 0]]},
            {"path": "Pivot/#Shade", "property": "localPosition", "keys": [[0, 0, 1.55, 0]]},
            {"path": "Pivot/#Shade", "property": "localRotation", "keys": [[0, 0, 0, 0]]}]
    broken = [
        {"path": "Pivot", "property": "localRotation",
         "keys": [[0, 0, 0, 0], [0.12, 0, 0, -12], [0.42, 0, 0, 94], [0.52, 0, 0, 84], [0.62, 0, 0, 90]]},
        {"path": "Pivot", "property": "localPosition",
         "keys": [[0, 0, 0, 0], [0.12, 0, 0.08, 0], [0.42, 0.12, 0.04, 0], [0.62, 0.12, 0.04, 0]]},
        {"path": "Pivot/#Shade", "property": "localPosition",
         "keys": [[0, 0, 1.55, 0], [0.42, 0, 1.6, 0], [0.62, 0, 1.85, -0.1], [0.9, 0, 2.1, -0.3]]},
        {"path": "Pivot/#Shade", "property": "localRotation",
         "keys": [[0, 0, 0, 0], [0.42, 0, 0, 0], [0.9, 40, 0, -70]]},
    ]
    write("anim/Lamp.json", {"defaultState": "Init", "states": [
        {"name": "Init", "clip": {"length": 0.05, "tracks": rest}},
        {"name": "Broken", "clip": {"length": 0.9, "tracks": broken}}]})


# ---- room pieces ----------------------------------------------------------------------------

def surface(name, layer, component, material):
    """A room piece: pooled, tagged "Room", a renderer and a collider on its root."""
    return {"name": name, "tag": "Room", "layer": layer, "components": [
        {"type": "Poolable"},
        {"type": "MeshFilter", "fields": {"mesh": "Cube"}},
        {"type": "MeshRenderer", "fields": {"materials": [material]}},
        {"type": "BoxCollider"},
        {"type": component}]}


# ---- effects --------------------------------------------------------------------------------

def effect(name, particles, blend):
    fields = {"looping": False, "playOnAwake": True, "rateOverTime": 0,
              "simulationSpace": "World", "stopAction": "Callback"}
    fields.update(particles)
    return {"name": name, "components": [
        {"type": "Poolable"}, {"type": "ParticleController"},
        {"type": "ParticleSystem", "fields": fields},
        {"type": "ParticleRenderer", "fields": {"blend": blend}}]}


EFFECTS = [
    effect("Hit_Effect", {  # a bright spark of small stars
        "duration": 0.1, "bursts": [{"time": 0, "count": 14}], "maxParticles": 32,
        "startLifetime": [0.25, 0.45], "startSpeed": [2.5, 5], "startSize": [0.1, 0.2],
        "startColor": "#FFF2B3", "sizeOverLife": [1, 0.1], "gravity": 0.4,
        "colorOverLifeStart": [1, 1, 1, 1], "colorOverLifeEnd": [1, 0.8, 0.5, 0],
        "shape": "Hemisphere", "shapeRadius": 0.15}, "Additive"),
    effect("Money_Effect", {  # gold coins that jump out and drop
        "duration": 0.1, "bursts": [{"time": 0, "count": 12}], "maxParticles": 24,
        "startLifetime": [0.7, 1.0], "startSpeed": [3, 5.5], "startSize": [0.16, 0.24],
        "startColor": "#FFD23F", "sizeOverLife": [1, 0.8], "gravity": 1.3,
        "colorOverLifeStart": [1, 1, 1, 1], "colorOverLifeEnd": [1, 0.9, 0.6, 0],
        "shape": "Cone", "shapeAngle": 35, "shapeRadius": 0.15}, "Alpha"),
    # A soft puff of dust. Big see-through particles are what a software rasteriser pays most
    # for (each one is filled pixel by pixel), so the puff is a dozen mid-sized ones.
    effect("Broken_Effect", {
        "duration": 0.15, "bursts": [{"time": 0, "count": 12}], "maxParticles": 24,
        "startLifetime": [0.35, 0.6], "startSpeed": [1.5, 3.2], "startSize": [0.22, 0.38],
        "startColor": "#FFFFFFCC", "sizeOverLife": [0.7, 1.4], "gravity": -0.05,
        "colorOverLifeStart": [1, 1, 1, 1], "colorOverLifeEnd": [1, 1, 1, 0],
        "shape": "Hemisphere", "shapeRadius": 0.35}, "Alpha"),
]


def main():
    materials()
    props = [vase(), plant(), chair(), table(), tv(), bookshelf(), crate(), safe(), lamp()]
    rooms = [surface("Ground", "Map", "Floor", "Mat_Floor"), surface("Wall", "Map", "Wall", "Mat_Wall"),
             surface("Top", "Top", "Top", "Mat_Wall")]
    for doc in props + rooms + EFFECTS:
        write(f"templates/{doc['name']}.json", doc)
    lamp_controller()

    # The storage lists every name the game asks for; keep what others listed, add ours.
    storage_path = os.path.join(DATA, "ResourceStorageObject.json")
    with open(storage_path) as f:
        storage = json.load(f)
    objs = storage["fields"]["objs"]
    have = {o["name"] for o in objs}
    wanted = [(d["name"], "Template") for d in props + rooms + EFFECTS]
    wanted += [(f"{k}", "Material") for t in THEMES for k in
               (f"Probs_{t}", f"Map_{t}_Floor", f"Map_{t}_Wall", f"Map_{t}_Top")]
    wanted += [(n, "Material") for n in PLAIN_MATERIALS]
    for name, kind in wanted:
        if name not in have:
            objs.append({"name": name, "kind": kind})
    lines = ["{", '  "type": "ResourceStorage",', '  "fields": {', '    "objs": [']
    lines += [f"      {json.dumps(o)}," for o in objs]
    lines[-1] = lines[-1].rstrip(",")
    lines += ["    ]", "  }", "}"]
    with open(storage_path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
