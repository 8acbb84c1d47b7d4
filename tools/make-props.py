#!/usr/bin/env python3
"""Writes the breakables that furnish the kitchens, offices, garages, bedrooms and shops of the
later stages, next to the ones tools/make-smash.py writes, with the same building blocks.

Each kind is graded by size: hit points, body weight and the camera shake of its break grow
together, from a bottle (one hit, a flick of the camera) to the fridge (seven hits, a heavy jolt).
All three ways to break are used: bursting into pieces (most), flying off whole (a root with
its own mesh and no children: the bottle, the bin) and an animation (the fan topples like the
lamp). Pieces named "#..." take the colour theme's props colour.
Run it again after editing; the output is stable, so diffs stay small.
"""
import importlib.util
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("make_smash", os.path.join(HERE, "make-smash.py"))
smash = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(smash)
piece, group, prop, cyl, write, DATA = smash.piece, smash.group, smash.prop, smash.cyl, smash.write, smash.DATA

MATERIALS = {
    "Mat_Appliance": {"shader": "Lit", "color": "#F2F4F7"},
    "Mat_Chrome": {"shader": "Lit", "color": "#C9CED6"},
    "Mat_Glass": {"shader": "Lit", "color": "#4FAF6E"},
    "Mat_Label": {"shader": "Lit", "color": "#F5E9C8"},
    "Mat_Plastic": {"shader": "Lit", "color": "#E0483E"},
    "Mat_Bin": {"shader": "Lit", "color": "#6E8C7A"},
    "Mat_Keys": {"shader": "Lit", "color": "#30343C"},
    "Mat_Cushion": {"shader": "Lit", "color": "#EDE3D4"},
}

# Camera shakes by size class: (time, power, frequncy).
SHAKE = {"tiny": (0.12, 0.6, 1.0), "small": (0.2, 1.0, 1.2), "medium": (0.3, 1.5, 1.4),
         "large": (0.4, 2.2, 1.6), "huge": (0.5, 2.8, 1.8)}


def mesh_root(mesh, mat):
    return [{"type": "MeshFilter", "fields": {"mesh": mesh}},
            {"type": "MeshRenderer", "fields": {"materials": [mat]}}]


def whole(name, hp, mass, mesh, mat, shake):
    """Flies off whole: the root draws one primitive and has no children. Its hit box is the
    mesh's own bounds around the root, so the stage gives the size as the placed scale and
    stands it on the floor at half its height (see SIZED in tools/make-stages.py)."""
    doc = prop(name, hp=hp, mass=mass, size=(1, 2, 1), shake=shake, color_change=False,
               root_mesh=mesh_root(mesh, mat))
    for c in doc["components"]:
        if c["type"] == "BoxCollider":
            c["fields"]["center"] = [0, 0, 0]
    return doc


def bottle():
    return whole("Bottle", 1, 1, "Capsule", "Mat_Glass", SHAKE["tiny"])


def trash_bin():
    return whole("TrashBin", 2, 3, "Cylinder", "Mat_Bin", SHAKE["small"])


def plates():
    stack = [piece(f"Plate{i}", "Cylinder", (0, 0.03 + i * 0.055, 0), (0.42, cyl(0.04), 0.42),
                   "Mat_Ceramic", 0.3) for i in range(5)]
    stack.append(piece("#Rim", "Cylinder", (0, 0.31, 0), (0.44, cyl(0.02), 0.44), "Mat_Ceramic", 0.2))
    return prop("Plates", hp=1, mass=1.5, size=(0.45, 0.35, 0.45), shake=SHAKE["tiny"], children=stack)


def toolbox():
    return prop("Toolbox", hp=2, mass=3, size=(0.7, 0.45, 0.35), shake=SHAKE["small"], color_change=False,
                children=[
                    piece("Case", "RoundedBox", (0, 0.16, 0), (0.7, 0.32, 0.35), "Mat_Plastic", 2.0),
                    piece("Lid", "RoundedBox", (0, 0.34, 0), (0.72, 0.06, 0.37), "Mat_Plastic", 1.0),
                    piece("Handle", "Cube", (0, 0.42, 0), (0.3, 0.05, 0.06), "Mat_Keys", 0.4),
                    piece("Latch", "Cube", (0, 0.27, -0.18), (0.1, 0.06, 0.02), "Mat_Chrome", 0.2),
                ])


def computer():
    """A desk set: monitor, keyboard and tower (it stands on the floor beside a desk or alone)."""
    return prop("Computer", hp=3, mass=6, size=(0.9, 1.1, 0.6), shake=SHAKE["medium"], children=[
        piece("#Tower", "RoundedBox", (0.32, 0.3, 0.05), (0.22, 0.6, 0.5), "Mat_Metal", 2.5),
        group("Monitor", (-0.1, 0.62, 0.05), [
            piece("Bezel", "RoundedBox", (0, 0.25, 0), (0.66, 0.42, 0.06), "Mat_Keys", 1.0),
            piece("Screen", "Cube", (0, 0.25, -0.035), (0.58, 0.34, 0.01), "Mat_Screen", 0.3),
            piece("Neck", "Cube", (0, 0.0, 0.02), (0.06, 0.12, 0.06), "Mat_Keys", 0.3),
        ]),
        piece("Keyboard", "RoundedBox", (-0.1, 0.6, -0.2), (0.5, 0.03, 0.16), "Mat_Keys", 0.4),
        piece("#Stand", "RoundedBox", (-0.1, 0.28, 0.05), (0.55, 0.56, 0.45), "Mat_Wood", 3.0),
    ])


def fan():
    """Breaks by animation: the fan topples and its head spins off."""
    pivot = group("Pivot", (0, 0, 0), [
        piece("Base", "Cylinder", (0, 0.04, 0), (0.45, cyl(0.08), 0.45), "Mat_Appliance", 1.0),
        piece("Pole", "Cylinder", (0, 0.55, 0), (0.06, cyl(1.0), 0.06), "Mat_Chrome", 0.5),
        group("Head", (0, 1.1, 0), [
            piece("#Motor", "Sphere", (0, 0, 0.08), (0.22, 0.22, 0.26), "Mat_Appliance", 0.5),
            piece("Guard", "Cylinder", (0, 0, -0.06), (0.56, cyl(0.06), 0.56), "Mat_Chrome", 0.4,
                  rot=(90, 0, 0)),
        ]),
    ])
    return prop("Fan", hp=2, mass=3, size=(0.55, 1.4, 0.5), shake=SHAKE["small"], children=[pivot],
                extra=[{"type": "Animator", "fields": {"controller": "Fan"}}])


def fan_controller():
    rest = [{"path": "Pivot", "property": "localRotation", "keys": [[0, 0, 0, 0]]},
            {"path": "Pivot/Head", "property": "localPosition", "keys": [[0, 0, 1.1, 0]]},
            {"path": "Pivot/Head", "property": "localRotation", "keys": [[0, 0, 0, 0]]}]
    broken = [
        {"path": "Pivot", "property": "localRotation",
         "keys": [[0, 0, 0, 0], [0.1, -10, 0, 0], [0.4, 88, 0, 0], [0.5, 80, 0, 0], [0.6, 86, 0, 0]]},
        {"path": "Pivot/Head", "property": "localPosition",
         "keys": [[0, 0, 1.1, 0], [0.4, 0, 1.15, 0], [0.65, 0, 1.5, -0.2], [1.0, 0, 1.9, -0.1]]},
        {"path": "Pivot/Head", "property": "localRotation",
         "keys": [[0, 0, 0, 0], [0.4, 0, 0, 0], [1.0, 0, 0, 540]]},
    ]
    write("anim/Fan.json", {"defaultState": "Init", "states": [
        {"name": "Init", "clip": {"length": 0.05, "tracks": rest}},
        {"name": "Broken", "clip": {"length": 1.0, "tracks": broken}}]})


def washer():
    return prop("Washer", hp=5, mass=14, size=(0.8, 0.95, 0.75), shake=SHAKE["large"], children=[
        piece("#Body", "RoundedBox", (0, 0.45, 0), (0.8, 0.9, 0.75), "Mat_Appliance", 8.0),
        piece("Door", "Cylinder", (0, 0.45, -0.39), (0.5, cyl(0.05), 0.5), "Mat_Chrome", 1.0, rot=(90, 0, 0)),
        piece("Window", "Cylinder", (0, 0.45, -0.41), (0.38, cyl(0.03), 0.38), "Mat_Screen", 0.5, rot=(90, 0, 0)),
        piece("Panel", "Cube", (0, 0.86, -0.3), (0.78, 0.1, 0.12), "Mat_Keys", 0.8),
    ])


def sofa():
    cushions = [piece(f"#Cushion{i}", "RoundedBox", (x, 0.48, -0.08), (0.78, 0.18, 0.7), "Mat_Fabric", 1.0,
                      tag="SubObject") for i, x in enumerate((-0.4, 0.4))]
    return prop("Sofa", hp=6, mass=20, size=(2.0, 1.0, 0.95), shake=SHAKE["large"], children=[
        piece("Base", "RoundedBox", (0, 0.2, 0), (1.9, 0.4, 0.9), "Mat_WoodDark", 8.0),
        piece("#Back", "RoundedBox", (0, 0.72, 0.34), (1.9, 0.65, 0.24), "Mat_Fabric", 4.0),
        piece("#ArmL", "RoundedBox", (-0.92, 0.5, 0), (0.2, 0.55, 0.9), "Mat_Fabric", 2.0),
        piece("#ArmR", "RoundedBox", (0.92, 0.5, 0), (0.2, 0.55, 0.9), "Mat_Fabric", 2.0),
        group("Cushions", (0, 0, 0), cushions),
        piece("Pillow", "RoundedBox", (-0.6, 0.72, 0.15), (0.36, 0.32, 0.12), "Mat_Cushion", 0.5, rot=(0, 0, 12)),
    ])


def fridge():
    return prop("Fridge", hp=7, mass=30, size=(0.9, 1.9, 0.75), shake=SHAKE["huge"], children=[
        piece("Body", "RoundedBox", (0, 0.95, 0.03), (0.9, 1.9, 0.7), "Mat_Appliance", 12.0),
        piece("#DoorTop", "RoundedBox", (0, 1.45, -0.35), (0.86, 0.82, 0.06), "Mat_Appliance", 2.0),
        piece("#DoorLow", "RoundedBox", (0, 0.55, -0.35), (0.86, 0.92, 0.06), "Mat_Appliance", 2.0),
        piece("HandleTop", "Cube", (0.34, 1.3, -0.4), (0.04, 0.3, 0.04), "Mat_Chrome", 0.3),
        piece("HandleLow", "Cube", (0.34, 0.8, -0.4), (0.04, 0.3, 0.04), "Mat_Chrome", 0.3),
        piece("Magnet", "RoundedBox", (-0.2, 1.6, -0.39), (0.14, 0.14, 0.02), "Mat_Plastic", 0.1),
        piece("Note", "Cube", (-0.1, 1.35, -0.385), (0.2, 0.24, 0.01), "Mat_Label", 0.1),
    ])


def counter():
    """A kitchen counter with a sink; the cupboard doors take the theme's colour."""
    return prop("Counter", hp=5, mass=16, size=(1.6, 0.95, 0.65), shake=SHAKE["large"], children=[
        piece("Carcass", "Cube", (0, 0.43, 0), (1.6, 0.86, 0.62), "Mat_Appliance", 7.0),
        piece("Worktop", "RoundedBox", (0, 0.9, 0), (1.66, 0.08, 0.68), "Mat_WoodDark", 3.0),
        piece("#DoorL", "RoundedBox", (-0.4, 0.43, -0.32), (0.76, 0.76, 0.04), "Mat_Wood", 1.0),
        piece("#DoorR", "RoundedBox", (0.4, 0.43, -0.32), (0.76, 0.76, 0.04), "Mat_Wood", 1.0),
        piece("Sink", "Cube", (0.35, 0.93, 0), (0.5, 0.02, 0.4), "Mat_Chrome", 0.8),
        piece("Tap", "Cylinder", (0.35, 1.05, 0.22), (0.04, cyl(0.22), 0.04), "Mat_Chrome", 0.2),
    ])


def main():
    for name, doc in MATERIALS.items():
        write(f"materials/{name}.json", doc)
    props = [bottle(), trash_bin(), plates(), toolbox(), computer(), fan(), washer(), sofa(), fridge(), counter()]
    for doc in props:
        write(f"templates/{doc['name']}.json", doc)
    fan_controller()

    # The storage lists every name the game asks for; keep what others listed, add ours.
    storage_path = os.path.join(DATA, "ResourceStorageObject.json")
    with open(storage_path) as f:
        storage = json.load(f)
    objs = storage["fields"]["objs"]
    have = {o["name"] for o in objs}
    for name in [d["name"] for d in props]:
        if name not in have:
            objs.append({"name": name, "kind": "Template"})
    lines = ["{", '  "type": "ResourceStorage",', '  "fields": {', '    "objs": [']
    lines += [f"      {json.dumps(o)}," for o in objs]
    lines[-1] = lines[-1].rstrip(",")
    lines += ["    ]", "  }", "}"]
    with open(storage_path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
