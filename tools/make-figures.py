#!/usr/bin/env python3
"""Writes the enemy figures and the stage opening: templates, animator controllers, clips, materials.

Both enemies share one rig (a "Figure" child with the Animator, and below it body, head, arms and
legs), so the yelling and the knock-over clips serve both; each has an idle of its own besides
"Default" ("Dance" for the boss, "Sit" for the neighbour). "OpeningSequence1" puts the boss a couple of
metres in front of the character, between two props, with a shout mark that pops while he yells.
Edit the tables below and run the script again; the output is stable.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")

MATERIALS = {
    "Mat_EnemySkin": "#F2C29B",
    "Mat_EnemyEye": "#1E1E24",
    "Mat_EnemyMouth": "#7A1F2B",
    "Mat_EnemyHair": "#3D2B1F",
    "Mat_BossSuit": "#4A4E69",
    "Mat_BossTie": "#E63946",
    "Mat_NeighborShirt": "#6A994E",
    "Mat_NeighborPants": "#3A5A40",
    "Mat_NeighborCap": "#F4A261",
    "Mat_Shout": "#FF3B30",
}


def shape(name, mesh, material, pos, scale, rot=None, children=None):
    o = {"name": name, "position": list(pos), "scale": list(scale),
         "components": [{"type": "MeshFilter", "fields": {"mesh": mesh}},
                        {"type": "MeshRenderer", "fields": {"materials": [material]}}]}
    if rot:
        o["rotation"] = list(rot)
    if children:
        o["children"] = children
    return o


def pivot(name, pos, children, rot=None):
    o = {"name": name, "position": list(pos), "children": children}
    if rot:
        o["rotation"] = list(rot)
    return o


def figure(suit, legs, head_extra, body_extra):
    """The rig below the enemy's root; the Animator sits on it."""
    face = [
        shape("EyeL", "Sphere", "Mat_EnemyEye", (-0.17, 0.06, 0.44), (0.12, 0.15, 0.08)),
        shape("EyeR", "Sphere", "Mat_EnemyEye", (0.17, 0.06, 0.44), (0.12, 0.15, 0.08)),
        shape("BrowL", "Cube", "Mat_EnemyHair", (-0.18, 0.25, 0.45), (0.24, 0.05, 0.05), (0, 0, -18)),
        shape("BrowR", "Cube", "Mat_EnemyHair", (0.18, 0.25, 0.45), (0.24, 0.05, 0.05), (0, 0, 18)),
        shape("Mouth", "Cube", "Mat_EnemyMouth", (0, -0.2, 0.46), (0.22, 0.05, 0.05)),
    ]
    limb = lambda n, mat, p, s: pivot(n, p, [shape("Mesh", "Capsule", mat, (0, -s[1], 0), s)])
    return {
        "name": "Figure",
        "components": [{"type": "Animator", "fields": {"controller": None}}],
        "children": [
            limb("LegL", legs, (-0.14, 0.44, 0), (0.17, 0.22, 0.17)),
            limb("LegR", legs, (0.14, 0.44, 0), (0.17, 0.22, 0.17)),
            shape("Body", "Capsule", suit, (0, 0.78, 0), (0.56, 0.34, 0.44), children=body_extra),
            shape("Head", "Sphere", "Mat_EnemySkin", (0, 1.4, 0), (0.5, 0.5, 0.5), children=face + head_extra),
            limb("ArmL", suit, (-0.33, 1.04, 0), (0.14, 0.24, 0.14)),
            limb("ArmR", suit, (0.33, 1.04, 0), (0.14, 0.24, 0.14)),
        ],
    }


def enemy(name, controller, start, suit, legs, head_extra, body_extra):
    rig = figure(suit, legs, head_extra, body_extra)
    rig["components"][0]["fields"]["controller"] = controller
    return {
        "name": name, "layer": "Enemy",
        "components": [
            {"type": "Poolable"},
            {"type": "Enemy", "fields": {"startAnim": start}},
            {"type": "Rigidbody", "fields": {"mass": 3.5, "isKinematic": True, "angularDrag": 0.5}},
            {"type": "CapsuleCollider", "fields": {"center": [0, 0.82, 0], "radius": 0.32, "height": 1.64}},
        ],
        "children": [
            # A little wider than the body, so a swing that brushes the figure counts.
            {"name": "HitVolume", "layer": "Enemy", "components": [
                {"type": "BoxCollider", "fields": {"center": [0, 0.85, 0], "size": [0.9, 1.7, 0.8],
                                                   "isTrigger": True}}]},
            rig,
        ],
    }


BOSS = enemy(
    "Enemy_Boss", "Enemy_Boss", "Default", "Mat_BossSuit", "Mat_BossSuit",
    head_extra=[shape("Hair", "Sphere", "Mat_EnemyHair", (0, 0.22, -0.06), (1.04, 0.62, 1.0))],
    body_extra=[shape("Tie", "Cube", "Mat_BossTie", (0, 0.28, 0.47), (0.16, 0.75, 0.08))])

NEIGHBOR = enemy(
    "Enemy_Neighbor", "Enemy_Neighbor", "Default", "Mat_NeighborShirt", "Mat_NeighborPants",
    head_extra=[shape("Cap", "Cylinder", "Mat_NeighborCap", (0, 0.32, -0.02), (1.0, 0.22, 1.0)),
                shape("Brim", "Cylinder", "Mat_NeighborCap", (0, 0.24, 0.36), (0.75, 0.04, 0.6))],
    body_extra=[shape("Pocket", "Cube", "Mat_NeighborPants", (0.22, 0.35, 0.46), (0.2, 0.22, 0.06))])


def clip(length, loop, tracks, events=None):
    c = {"length": length, "loop": loop, "tracks": tracks}
    if events:
        c["events"] = events
    return c


def track(path, prop, keys):
    return {"path": path, "property": prop, "keys": [list(k) for k in keys]}


# The rig's standing pose. A state keeps whatever the state before it left on a property it does
# not write, so every clip writes all of these (pose() fills the ones it leaves out): an idle then
# also undoes the knock-over's fall when a pooled enemy comes back.
REST = {
    ("", "localRotation"): (0, 0, 0), ("LegL", "localRotation"): (0, 0, 0), ("LegR", "localRotation"): (0, 0, 0),
    ("Body", "localPosition"): (0, 0.78, 0), ("Body", "localRotation"): (0, 0, 0),
    ("Body", "localScale"): (0.56, 0.34, 0.44), ("Head", "localPosition"): (0, 1.4, 0),
    ("Head", "localRotation"): (0, 0, 0), ("Head/Mouth", "localScale"): (0.22, 0.05, 0.05),
    ("ArmL", "localPosition"): (-0.33, 1.04, 0), ("ArmR", "localPosition"): (0.33, 1.04, 0),
    ("ArmL", "localRotation"): (0, 0, 0), ("ArmR", "localRotation"): (0, 0, 0),
}


def pose(tracks):
    written = {(t["path"], t["property"]) for t in tracks}
    return tracks + [track(p, prop, [(0,) + v]) for (p, prop), v in REST.items() if (p, prop) not in written]


IDLE_DEFAULT = clip(2.0, True, pose([
    track("Body", "localScale", [(0, 0.56, 0.34, 0.44), (1, 0.58, 0.325, 0.46), (2, 0.56, 0.34, 0.44)]),
    track("Head", "localPosition", [(0, 0, 1.4, 0), (1, 0, 1.38, 0), (2, 0, 1.4, 0)]),
    track("Head", "localRotation", [(0, 0, 0, 0), (1, 0, 0, 4), (2, 0, 0, 0)]),
    track("ArmL", "localRotation", [(0, 0, 0, -8), (1, 0, 0, -12), (2, 0, 0, -8)]),
    track("ArmR", "localRotation", [(0, 0, 0, 8), (1, 0, 0, 12), (2, 0, 0, 8)]),
    track("Head/Mouth", "localScale", [(0, 0.22, 0.05, 0.05)]),
]))

IDLE_DANCE = clip(1.0, True, pose([
    track("", "localRotation", [(0, 0, -12, 0), (0.5, 0, 12, 0), (1, 0, -12, 0)]),
    track("LegL", "localRotation", [(0, 0, 0, 0), (0.25, -25, 0, 0), (0.5, 0, 0, 0), (1, 0, 0, 0)]),
    track("LegR", "localRotation", [(0, 0, 0, 0), (0.5, 0, 0, 0), (0.75, -25, 0, 0), (1, 0, 0, 0)]),
    track("Body", "localPosition", [(0, 0, 0.78, 0), (0.25, 0, 0.84, 0), (0.5, 0, 0.78, 0), (0.75, 0, 0.84, 0),
                                    (1, 0, 0.78, 0)]),
    track("Body", "localScale", [(0, 0.56, 0.34, 0.44)]),
    track("Head", "localPosition", [(0, 0, 1.4, 0), (0.25, 0, 1.47, 0), (0.5, 0, 1.4, 0), (0.75, 0, 1.47, 0),
                                    (1, 0, 1.4, 0)]),
    track("Head", "localRotation", [(0, 0, 0, 10), (0.5, 0, 0, -10), (1, 0, 0, 10)]),
    track("ArmL", "localRotation", [(0, 0, 0, -150), (0.5, 0, 0, -110), (1, 0, 0, -150)]),
    track("ArmR", "localRotation", [(0, 0, 0, 110), (0.5, 0, 0, 150), (1, 0, 0, 110)]),
    track("Head/Mouth", "localScale", [(0, 0.22, 0.05, 0.05)]),
]))

IDLE_SIT = clip(2.4, True, pose([
    track("", "localRotation", [(0, 0, 0, 0)]),
    track("LegL", "localRotation", [(0, -85, 0, -6)]),
    track("LegR", "localRotation", [(0, -85, 0, 6)]),
    track("Body", "localPosition", [(0, 0, 0.42, 0)]),
    track("Body", "localScale", [(0, 0.56, 0.34, 0.44), (1.2, 0.58, 0.325, 0.46), (2.4, 0.56, 0.34, 0.44)]),
    track("Head", "localPosition", [(0, 0, 1.04, 0), (1.2, 0, 1.02, 0), (2.4, 0, 1.04, 0)]),
    track("Head", "localRotation", [(0, 10, 0, 0), (1.2, 10, 15, 0), (2.4, 10, 0, 0)]),
    track("ArmL", "localPosition", [(0, -0.33, 0.68, 0)]),
    track("ArmR", "localPosition", [(0, 0.33, 0.68, 0)]),
    track("ArmL", "localRotation", [(0, -60, 0, -10)]),
    track("ArmR", "localRotation", [(0, -60, 0, 10)]),
    track("Head/Mouth", "localScale", [(0, 0.22, 0.05, 0.05)]),
]))

# Fists up, leaning in, mouth wide: a short loop the opening plays while the balloon is answered.
YELLING = clip(0.5, True, pose([
    track("Body", "localPosition", [(0, 0, 0.78, 0)]),
    track("Body", "localRotation", [(0, 10, 0, 0), (0.25, 14, 0, 0), (0.5, 10, 0, 0)]),
    track("Body", "localScale", [(0, 0.56, 0.34, 0.44)]),
    track("Head", "localPosition", [(0, 0, 1.38, 0.1), (0.25, 0, 1.4, 0.14), (0.5, 0, 1.38, 0.1)]),
    track("Head", "localRotation", [(0, 8, 0, -6), (0.125, 8, 0, 6), (0.25, 8, 0, -6), (0.375, 8, 0, 6),
                                    (0.5, 8, 0, -6)]),
    track("Head/Mouth", "localScale", [(0, 0.26, 0.2, 0.05), (0.25, 0.3, 0.26, 0.05), (0.5, 0.26, 0.2, 0.05)]),
    track("ArmL", "localPosition", [(0, -0.33, 1.04, 0)]),
    track("ArmR", "localPosition", [(0, 0.33, 1.04, 0)]),
    track("ArmL", "localRotation", [(0, -20, 0, -150), (0.25, -35, 0, -135), (0.5, -20, 0, -150)]),
    track("ArmR", "localRotation", [(0, -35, 0, 135), (0.25, -20, 0, 150), (0.5, -35, 0, 135)]),
]))

# Knocked flat on the back, limbs flung up; it stays down (no loop).
HITTED = clip(0.6, False, pose([
    track("", "localRotation", [(0, 0, 0, 0), (0.15, -30, 0, 10), (0.45, -95, 0, 25), (0.6, -90, 0, 20)]),
    track("LegL", "localRotation", [(0, 0, 0, 0), (0.3, -50, 0, -15), (0.6, -30, 0, -20)]),
    track("LegR", "localRotation", [(0, 0, 0, 0), (0.3, -20, 0, 15), (0.6, -40, 0, 20)]),
    track("Body", "localPosition", [(0, 0, 0.78, 0)]),
    track("Body", "localRotation", [(0, 0, 0, 0)]),
    track("Head", "localPosition", [(0, 0, 1.4, 0)]),
    track("Head", "localRotation", [(0, 0, 0, 0), (0.3, -20, 0, 15)]),
    track("Head/Mouth", "localScale", [(0, 0.22, 0.05, 0.05), (0.1, 0.2, 0.24, 0.05)]),
    track("ArmL", "localPosition", [(0, -0.33, 1.04, 0)]),
    track("ArmR", "localPosition", [(0, 0.33, 1.04, 0)]),
    track("ArmL", "localRotation", [(0, 0, 0, -20), (0.3, 0, 0, -160), (0.6, 0, 0, -140)]),
    track("ArmR", "localRotation", [(0, 0, 0, 20), (0.3, 0, 0, 160), (0.6, 0, 0, 140)]),
]))


def controller(idle_name, idle_clip):
    return {"defaultState": "Default", "states": [
        {"name": "Default", "clip": "Enemy_Default"},
        {"name": idle_name, "clip": idle_clip},
        {"name": "Yelling", "clip": "Enemy_Yelling"},
        {"name": "Hitted", "clip": "Enemy_Hitted"},
    ]}


# The opening: the character stands at its origin; the boss faces it from ahead and a little to the
# right, clear of the balloon that rises above the character.
OPENING_LENGTH = 3.0
OPENING_CLIP = clip(OPENING_LENGTH, False, [
    # The shout mark pops while the boss yells, then goes before the character answers.
    track("Shout", "localScale", [(0, 0, 0, 0), (0.15, 0, 0, 0), (0.35, 1.25, 1.25, 1.25), (0.5, 1, 1, 1),
                                  (1.2, 1, 1, 1), (1.35, 0, 0, 0)]),
    track("Shout", "localPosition", [(0, 1.1, 2.1, 2.5), (1.2, 1.1, 2.25, 2.5)]),
], events=[{"time": 1.4, "function": "ShowPlayerBalloon"},
           {"time": OPENING_LENGTH, "function": "OpeningEnd"}])

OPENING = {
    "name": "OpeningSequence1",
    "components": [
        {"type": "Poolable"},
        {"type": "OpeningSequence", "fields": {"targetCount": 3}},
        {"type": "Animation", "fields": {"clip": "OpeningSequence1", "playAutomatically": False}},
    ],
    "children": [
        {"template": "Enemy_Boss", "position": [1.1, 0, 2.5], "rotation": [0, 204, 0]},
        {"template": "Box_Crate", "position": [-1.5, 0, 1.7], "rotation": [0, 20, 0]},
        {"template": "Vase", "position": [2.2, 0, 1.3]},
        {"name": "Shout", "position": [1.1, 2.1, 2.5], "scale": [0, 0, 0], "children": [
            shape("Bar", "RoundedBox", "Mat_Shout", (0, 0.22, 0), (0.14, 0.4, 0.14)),
            shape("Dot", "Sphere", "Mat_Shout", (0, -0.12, 0), (0.16, 0.16, 0.16)),
        ]},
    ],
}


def write(rel, doc):
    path = os.path.join(ROOT, rel)
    text = json.dumps(doc, indent=1) + "\n"
    json.loads(text)  # never write a file the game cannot read
    with open(path, "w") as f:
        f.write(text)


def main():
    for name, color in MATERIALS.items():
        write(f"materials/{name}.json", {"shader": "Lit", "color": color})
    write("templates/Enemy_Boss.json", BOSS)
    write("templates/Enemy_Neighbor.json", NEIGHBOR)
    write("anim/Enemy_Default.json", IDLE_DEFAULT)
    write("anim/Enemy_Yelling.json", YELLING)
    write("anim/Enemy_Hitted.json", HITTED)
    write("anim/Enemy_Boss.json", controller("Dance", IDLE_DANCE))
    write("anim/Enemy_Neighbor.json", controller("Sit", IDLE_SIT))
    write("templates/OpeningSequence1.json", OPENING)
    write("anim/OpeningSequence1.json", OPENING_CLIP)


if __name__ == "__main__":
    main()
