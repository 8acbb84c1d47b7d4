#!/usr/bin/env python3
"""Writes the character's content: the "Player" template (body, face, hand, bat, speech
balloon), the stress bar, the faint stars, their animations and materials.

Run from anywhere: python3 tools/make-player.py. The output is reproducible, so running it
again leaves the committed files unchanged.

Coordinates: the character stands on its origin and faces local +z; one unit is a metre.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")

# ---------------------------------------------------------------- helpers


def mesh(name, shape, material, pos=None, scale=None, rot=None, children=None, shadows=True):
    o = {"name": name}
    if pos is not None:
        o["position"] = pos
    if rot is not None:
        o["rotation"] = rot
    if scale is not None:
        o["scale"] = scale
    renderer = {"materials": [material]}
    if not shadows:
        renderer["castShadows"] = False
    o["components"] = [{"type": "MeshFilter", "fields": {"mesh": shape}},
                       {"type": "MeshRenderer", "fields": renderer}]
    if children:
        o["children"] = children
    return o


def pivot(name, pos, children, rot=None, components=None):
    o = {"name": name, "position": pos}
    if rot is not None:
        o["rotation"] = rot
    if components:
        o["components"] = components
    o["children"] = children
    return o


def track(path, prop, keys, constant=False):
    t = {"path": path, "property": prop, "keys": keys}
    if constant:
        t["interpolation"] = "constant"
    return t


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=2)
        f.write("\n")


# ---------------------------------------------------------------- materials

MATERIALS = {
    "Mat_Player": {"shader": "Lit", "color": "#FFC9A3"},       # skin: the head's own material
    "Mat_PlayerShirt": {"shader": "Lit", "color": "#4F7CFF"},
    "Mat_PlayerPants": {"shader": "Lit", "color": "#2E3A59"},
    "Mat_PlayerHair": {"shader": "Lit", "color": "#4A2E22"},
    "Mat_PlayerShoe": {"shader": "Lit", "color": "#F5F5F5"},
    "Mat_PlayerEye": {"shader": "Unlit", "color": "#1B1B24"},
    "Mat_PlayerCheek": {"shader": "Lit", "color": "#FF8F8F"},
    "Mat_Bat": {"shader": "Lit", "color": "#E9B872"},
    "Mat_BatGrip": {"shader": "Lit", "color": "#2B2B33"},
    "Mat_BatBand": {"shader": "Lit", "color": "#E8453C"},
    "Mat_Star": {"shader": "Unlit", "color": "#FFE14D"},
}

# ---------------------------------------------------------------- the character

SKIN_ANGRY = "#FF7A66"
SKIN = MATERIALS["Mat_Player"]["color"]

face = [
    mesh("EyeL", "Sphere", "Mat_PlayerEye", [-0.17, 0.04, 0.43], [0.13, 0.19, 0.08], shadows=False),
    mesh("EyeR", "Sphere", "Mat_PlayerEye", [0.17, 0.04, 0.43], [0.13, 0.19, 0.08], shadows=False),
    mesh("BrowL", "RoundedBox", "Mat_PlayerHair", [-0.17, 0.23, 0.44], [0.2, 0.05, 0.05], [0, 0, -18], shadows=False),
    mesh("BrowR", "RoundedBox", "Mat_PlayerHair", [0.17, 0.23, 0.44], [0.2, 0.05, 0.05], [0, 0, 18], shadows=False),
    mesh("CheekL", "Sphere", "Mat_PlayerCheek", [-0.3, -0.1, 0.38], [0.14, 0.08, 0.05], shadows=False),
    mesh("CheekR", "Sphere", "Mat_PlayerCheek", [0.3, -0.1, 0.38], [0.14, 0.08, 0.05], shadows=False),
    mesh("Mouth", "RoundedBox", "Mat_PlayerEye", [0, -0.17, 0.46], [0.14, 0.04, 0.04], shadows=False),
    mesh("Hair", "Sphere", "Mat_PlayerHair", [0, 0.2, -0.06], [1.06, 0.72, 1.04]),
    mesh("Tuft", "Sphere", "Mat_PlayerHair", [0.08, 0.52, 0.05], [0.3, 0.22, 0.3], [0, 0, -25]),
]


def leg(side, x):
    return pivot("Hip" + side, [x, 0.34, 0], [
        mesh("Leg" + side, "Capsule", "Mat_PlayerPants", [0, -0.14, 0], [0.15, 0.12, 0.15]),
        mesh("Shoe" + side, "RoundedBox", "Mat_PlayerShoe", [0, -0.29, 0.04], [0.15, 0.09, 0.22]),
    ])


model = pivot("Model", [0, 0, 0], [
    leg("L", -0.11),
    leg("R", 0.11),
    mesh("Body", "Capsule", "Mat_PlayerShirt", [0, 0.6, 0], [0.5, 0.3, 0.42]),
    pivot("ShoulderL", [-0.27, 0.74, 0], [
        mesh("ArmL", "Capsule", "Mat_PlayerShirt", [0, -0.13, 0], [0.13, 0.13, 0.13]),
        mesh("FistL", "Sphere", "Mat_Player", [0, -0.27, 0], [0.14, 0.14, 0.14]),
    ], rot=[0, 0, -12]),
    mesh("Head", "Sphere", "Mat_Player", [0, 1.22, 0], [0.62, 0.6, 0.6], children=face),
])

bat = {
    "name": "Weapon", "tag": "Weapon", "layer": "Weapon", "scale": [0, 0, 0],
    "components": [
        {"type": "WeaponController"},
        {"type": "Animation", "fields": {"clip": "Weapon_Show", "playAutomatically": False}},
        {"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 0, 0.5], "size": [0.2, 0.2, 0.85]}},
    ],
    "children": [
        mesh("Knob", "Sphere", "Mat_BatGrip", [0, 0, -0.06], [0.09, 0.09, 0.09]),
        mesh("Grip", "Cylinder", "Mat_BatGrip", [0, 0, 0.1], [0.065, 0.16, 0.065], [90, 0, 0]),
        mesh("Band", "Cylinder", "Mat_BatBand", [0, 0, 0.29], [0.1, 0.03, 0.1], [90, 0, 0]),
        mesh("Barrel", "Capsule", "Mat_Bat", [0, 0, 0.56], [0.16, 0.3, 0.16], [90, 0, 0]),
    ],
}

hand = {
    "name": "Hand", "position": [0.3, 0.66, 0.12],
    "components": [
        {"type": "HandController", "fields": {"currentWeapon": "Weapon"}},
        {"type": "Animator", "fields": {"controller": "Hand"}},
    ],
    "children": [mesh("Fist", "Sphere", "Mat_Player", [0, 0, 0], [0.15, 0.15, 0.15]), bat],
}

LINES = ["Ugh... I can't take it anymore!", "That's it. Everything goes!", "SMASH TIME!!"]


def rect(anchor_min=(0, 0), anchor_max=(1, 1), size=(0, 0), pos=(0, 0), pivot_=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
                                                "pivot": list(pivot_), "anchoredPosition": list(pos),
                                                "sizeDelta": list(size)}}


def image(color, radius=0):
    f = {"color": color, "raycastTarget": False}
    if radius:
        f["cornerRadius"] = radius
    return {"type": "Image", "fields": f}


def text(s, size, color="#23233A"):
    return {"type": "Text", "fields": {"text": s, "fontSize": size, "alignment": "MiddleCenter", "bold": True,
                                       "color": color, "raycastTarget": False}}


balloon = {
    "name": "Balloon", "position": [0, 2.5, 0], "rotation": [48, 180, 0], "scale": [0.005, 0.005, 0.005],
    "components": [
        {"type": "Canvas", "fields": {"renderMode": "WorldSpace", "sortingOrder": 2}},
        rect(size=(520, 170), anchor_min=(0.5, 0.5), anchor_max=(0.5, 0.5)),
        {"type": "Animator", "fields": {"controller": "Balloon"}},
        {"type": "PlayerBalloon"},
    ],
    "children": [{
        "name": "Panel", "scale": [0, 0, 0],
        "components": [rect()],
        "children": [
            {"name": "Shadow", "components": [rect(pos=(0, -8)), image("#00000033", 70)]},
            {"name": "TailDot", "components": [rect((0.5, 0), (0.5, 0), (34, 34), (-26, -26)), image("#FFFFFF", 17)]},
            {"name": "TailDotSmall", "components": [rect((0.5, 0), (0.5, 0), (18, 18), (-44, -56)), image("#FFFFFF", 9)]},
            {"name": "Bubble", "components": [rect(), image("#FFFFFF", 70)]},
        ] + [
            {"name": "Line%d" % (i + 1), "active": False, "components": [rect(size=(-40, 0)), text(s, 50)]}
            for i, s in enumerate(LINES)
        ],
    }],
}

player = {
    "name": "Player", "tag": "Player", "layer": "Player",
    "components": [
        {"type": "Rigidbody", "fields": {"mass": 2, "drag": 1, "angularDrag": 10, "constraints": 80}},
        {"type": "CapsuleCollider", "fields": {"center": [0, 0.78, 0], "radius": 0.32, "height": 1.56}},
        {"type": "Animator", "fields": {"controller": "Player"}},
        {"type": "PlayerController", "fields": {"headRenderer": "Model/Head", "anim": ".", "speed": 2, "maxSpeed": 150}},
    ],
    "children": [model, hand, balloon],
}

# ---------------------------------------------------------------- the character's animations

FACE_CALM = [
    track("Model/Head/BrowL", "active", [[0, False]], True),
    track("Model/Head/BrowR", "active", [[0, False]], True),
    track("Model/Head/Mouth", "localScale", [[0, 0.14, 0.04, 0.04]]),
    track("Model/Head", "material.color", [[0, SKIN]]),
]


def face_upset(length, pulse):
    """Frowning brows, a clenched mouth and a face flushing with rage every `pulse` seconds."""
    keys = []
    t = 0.0
    while t < length - 1e-6:
        keys += [[round(t, 4), SKIN], [round(t + pulse / 2, 4), SKIN_ANGRY]]
        t += pulse
    keys.append([length, SKIN])
    return [
        track("Model/Head/BrowL", "active", [[0, True]], True),
        track("Model/Head/BrowR", "active", [[0, True]], True),
        track("Model/Head/Mouth", "localScale", [[0, 0.2, 0.07, 0.04]]),
        track("Model/Head", "material.color", keys),
    ]


def blink(at, length):
    return track("Model/Head/EyeL", "localScale", [[0, 0.13, 0.19, 0.08], [at, 0.13, 0.19, 0.08],
                                                  [at + 0.06, 0.13, 0.02, 0.08], [at + 0.12, 0.13, 0.19, 0.08],
                                                  [length, 0.13, 0.19, 0.08]])


def blink_r(at, length):
    t = blink(at, length)
    t["path"] = "Model/Head/EyeR"
    return t


def rest_limbs():
    return [
        track("Model/HipL", "localRotation", [[0, 0, 0, 0]]),
        track("Model/HipR", "localRotation", [[0, 0, 0, 0]]),
    ]


def breathe(length, bob, sway):
    h = length / 2
    return [
        track("Model", "localPosition", [[0, 0, 0, 0], [h, 0, bob, 0], [length, 0, 0, 0]]),
        track("Model", "localRotation", [[0, 0, 0, 0]]),
        track("Model/Head", "localRotation", [[0, 0, 0, sway], [h, 0, 0, -sway], [length, 0, 0, sway]]),
        track("Model/ShoulderL", "localRotation", [[0, 0, 0, -12], [h, 0, 0, -16], [length, 0, 0, -12]]),
    ] + rest_limbs()


def walk(length, stride, bob, lean, arm, extra=None):
    """A walk cycle of `length` seconds at speed 1; the animator plays it at the character's
    speed (m/s), so the feet keep pace with the ground."""
    q = length / 4
    tracks = [
        track("Model/HipL", "localRotation", [[0, stride, 0, 0], [2 * q, -stride, 0, 0], [length, stride, 0, 0]]),
        track("Model/HipR", "localRotation", [[0, -stride, 0, 0], [2 * q, stride, 0, 0], [length, -stride, 0, 0]]),
        track("Model", "localPosition", [[0, 0, 0, 0], [q, 0, bob, 0], [2 * q, 0, 0, 0], [3 * q, 0, bob, 0],
                                         [length, 0, 0, 0]]),
        track("Model", "localRotation", [[0, lean, 0, 3], [2 * q, lean, 0, -3], [length, lean, 0, 3]]),
        track("Model/Head", "localRotation", [[0, -lean * 0.5, 0, 0]]),
        track("Model/ShoulderL", "localRotation", [[0, -arm, 0, -12], [2 * q, arm, 0, -12], [length, -arm, 0, -12]]),
    ]
    return tracks + (extra or [])


WALK_LENGTH = 2.2  # seconds per cycle at 1 m/s: 0.44 s at the full 5 m/s

clips = {
    "Player_Default": {"length": 2.4, "loop": True,
                       "tracks": breathe(2.4, 0.025, 3) + FACE_CALM + [blink(1.6, 2.4), blink_r(1.6, 2.4)]},
    "Player_Idle": {"length": 1.6, "loop": True,
                    "tracks": breathe(1.6, 0.03, 2) + FACE_CALM + [blink(1.1, 1.6), blink_r(1.1, 1.6)]},
    "Player_UpsetIdle": {"length": 0.5, "loop": True, "tracks": [
        track("Model", "localPosition", [[0, 0, 0, 0], [0.125, 0, 0.05, 0], [0.25, 0, 0, 0], [0.375, 0, 0.05, 0],
                                         [0.5, 0, 0, 0]]),
        track("Model", "localRotation", [[0, 4, 0, 4], [0.25, 4, 0, -4], [0.5, 4, 0, 4]]),
        track("Model/Head", "localRotation", [[0, 6, 0, 0]]),
        track("Model/ShoulderL", "localRotation", [[0, -30, 0, -35], [0.25, 10, 0, -45], [0.5, -30, 0, -35]]),
        track("Model/HipL", "localRotation", [[0, 0, 0, 0], [0.125, -25, 0, 0], [0.25, 0, 0, 0]]),
        track("Model/HipR", "localRotation", [[0, 0, 0, 0], [0.25, 0, 0, 0], [0.375, -25, 0, 0], [0.5, 0, 0, 0]]),
    ] + face_upset(0.5, 0.5)},
    "Player_Move": {"length": WALK_LENGTH, "loop": True,
                    "tracks": walk(WALK_LENGTH, 30, 0.05, 6, 30) + FACE_CALM},
    "Player_UpsetMove": {"length": WALK_LENGTH, "loop": True,
                         "tracks": walk(WALK_LENGTH, 42, 0.09, 14, 55) + face_upset(WALK_LENGTH, WALK_LENGTH / 2)},
}

player_controller = {
    "defaultState": "Default",
    "parameters": {"Speed": 0, "Upset": False},
    "states": [
        {"name": "Default", "clip": "Player_Default",
         "variants": [{"when": "Upset", "is": True, "state": "UpsetIdle", "fade": 0.2}]},
        {"name": "Idle", "clip": "Player_Idle",
         "variants": [{"when": "Upset", "is": True, "state": "UpsetIdle", "fade": 0.2}]},
        {"name": "Move", "clip": "Player_Move", "speedParameter": "Speed",
         "variants": [{"when": "Upset", "is": True, "state": "UpsetMove", "fade": 0.1}]},
        {"name": "UpsetIdle", "clip": "Player_UpsetIdle"},
        {"name": "UpsetMove", "clip": "Player_UpsetMove", "speedParameter": "Speed"},
    ],
}

# The hand's default state swings the bat back and forth in front of the character, so
# walking into things smashes them. Each end of the swing goes past the character's sides,
# so the bat leaves whatever stands in front and comes back into it: one hit a pass, also
# while the character leans on it. Eased ends make the swing snap through the middle.
SWING = 0.6
h = SWING / 2
REACH = 105
hand_clips = {
    "Hand_Attack": {"length": SWING, "loop": True, "tracks": [
        track("", "localRotation", [[0, 12, REACH, 0], [0.06, 12, REACH - 12, 0], [h - 0.06, 18, 12 - REACH, 0],
                                    [h, 18, -REACH, 0], [h + 0.06, 18, 12 - REACH, 0], [SWING - 0.06, 12, REACH - 12, 0],
                                    [SWING, 12, REACH, 0]]),
        track("", "localPosition", [[0, 0.3, 0.66, 0.04], [h / 2, 0.26, 0.64, 0.22], [h, 0.2, 0.62, 0.04],
                                    [h + h / 2, 0.26, 0.64, 0.22], [SWING, 0.3, 0.66, 0.04]]),
    ]},
    "Hand_Idle": {"length": 1.2, "loop": True, "tracks": [
        track("", "localRotation", [[0, -35, 25, 0], [0.6, -30, 25, 0], [1.2, -35, 25, 0]]),
        track("", "localPosition", [[0, 0.3, 0.66, 0.12]]),
    ]},
}
hand_controller = {
    "defaultState": "Attack",
    "states": [{"name": "Attack", "clip": "Hand_Attack"}, {"name": "Idle", "clip": "Hand_Idle"}],
}

weapon_show = {"length": 0.42, "loop": False, "tracks": [
    track("", "localScale", [[0, 0, 0, 0], [0.22, 1.25, 1.25, 1.25], [0.32, 0.92, 0.92, 0.92], [0.42, 1, 1, 1]]),
]}

POP = [[0, 0, 0, 0], [0.16, 1.12, 1.12, 1.12], [0.26, 0.96, 0.96, 0.96], [0.34, 1, 1, 1]]


def balloon_line(n):
    tracks = [track("Panel", "localScale", POP)]
    for i in range(len(LINES)):
        tracks.append(track("Panel/Line%d" % (i + 1), "active", [[0, i + 1 == n]], True))
    return {"length": 0.34, "loop": False, "tracks": tracks}


balloon_controller = {
    "defaultState": "Hide",
    "states": [{"name": "Hide", "clip": {"length": 0.1, "loop": False, "tracks": [
        track("Panel", "localScale", [[0, 0, 0, 0]])]}}] +
    [{"name": "Type%d" % (i + 1), "clip": balloon_line(i + 1)} for i in range(len(LINES))],
}

# ---------------------------------------------------------------- stress bar

stress = {
    "name": "StressSlider", "rotation": [48, 0, 0], "scale": [0.0052, 0.0052, 0.0052],
    "components": [
        {"type": "Canvas", "fields": {"renderMode": "WorldSpace", "sortingOrder": 1}},
        rect(size=(46, 200), anchor_min=(0.5, 0.5), anchor_max=(0.5, 0.5)),
        {"type": "WorldStressSlider", "fields": {"stressSlider": "Slider"}},
    ],
    "children": [{
        "name": "Slider", "scale": [1, 0, 1],
        "components": [rect(), {"type": "Slider", "fields": {"direction": "BottomToTop", "interactable": False,
                                                             "fillRect": "Fill Area/Fill", "value": 0}}],
        "children": [
            {"name": "Outline", "components": [rect(size=(10, 10)), image("#FFFFFF", 28)]},
            {"name": "Background", "components": [rect(), image("#2B2D42", 23)]},
            {"name": "Fill Area", "components": [rect(size=(-12, -12))], "children": [
                {"name": "Fill", "components": [rect(), image("#FF4B3E", 17)]}]},
        ],
    }],
}

# ---------------------------------------------------------------- faint stars

# Stars circle above the head while the character is out cold. The root sits where the
# controller puts it (beside the character); the ring is lifted over the head from there.
STAR_RING = 0.34
stars = []
for i in range(5):
    import math
    a = 2 * math.pi * i / 5
    stars.append(mesh("Star%d" % i, "Sphere", "Mat_Star",
                      [round(STAR_RING * math.cos(a), 4), 0, round(STAR_RING * math.sin(a), 4)],
                      [0.17, 0.17, 0.17], shadows=False))
faint = {
    "name": "Faint_Effet",
    "components": [
        {"type": "Poolable"},
        {"type": "ParticleController"},
        {"type": "ParticleSystem", "fields": {
            "duration": 0.5, "looping": True, "playOnAwake": False,
            "startLifetime": [0.3, 0.5], "startSpeed": [0.4, 1.1], "startSize": [0.08, 0.16],
            "startColor": "#FFF3A0", "sizeOverLife": [1, 0.1],
            "colorOverLifeStart": [1, 1, 1, 1], "colorOverLifeEnd": [1, 1, 1, 0],
            "gravity": -0.05, "rateOverTime": 10, "bursts": [{"time": 0, "count": 5}],
            "shape": "Sphere", "shapeRadius": 0.12, "maxParticles": 40,
            "simulationSpace": "Local", "stopAction": "Callback"}},
        {"type": "ParticleRenderer", "fields": {"blend": "Additive"}},
    ],
    "children": [{
        "name": "Stars", "position": [0.5, 0.8, 0], "rotation": [14, 0, 0],
        "components": [{"type": "Animation", "fields": {"clip": "Faint_Spin"}}],
        "children": stars,
    }],
}
faint_spin = {"length": 0.8, "loop": True, "tracks": [
    track("", "localRotation", [[0, 14, 0, 0], [0.4, 14, 180, 0], [0.8, 14, 360, 0]]),
]}


def main():
    for name, m in MATERIALS.items():
        write("materials/%s.json" % name, m)
    write("templates/Player.json", player)
    write("templates/StressSlider.json", stress)
    write("templates/Faint_Effet.json", faint)
    for name, c in clips.items():
        write("anim/%s.json" % name, c)
    write("anim/Player.json", player_controller)
    for name, c in hand_clips.items():
        write("anim/%s.json" % name, c)
    write("anim/Hand.json", hand_controller)
    write("anim/Weapon_Show.json", weapon_show)
    write("anim/Balloon.json", balloon_controller)
    write("anim/Faint_Spin.json", faint_spin)


if __name__ == "__main__":
    main()
