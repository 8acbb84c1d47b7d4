#!/usr/bin/env python3
"""Writes data/StageDatasObject.json: the stage records the game builds.

Each stage is a room (a floor, walls, their caps and a rug, tagged "Room") furnished with
pool-marked breakable props.
Edit the layouts below and run the script again; the output is stable, so diffs stay small.
"""
import json
import os

ROOM = [  # name, position, Euler angles, scale: a themed floor, three walls and their caps
    ("Ground", (0, -0.1, 0), (0, 0, 0), (10.6, 0.2, 10.6)),
    ("Wall", (0, 1.5, 5.15), (0, 0, 0), (10.6, 3, 0.3)),
    ("Wall", (-5.15, 1.5, -0.15), (0, 0, 0), (0.3, 3, 10.3)),
    ("Wall", (5.15, 1.5, -0.15), (0, 0, 0), (0.3, 3, 10.3)),
    ("Top", (0, 3.1, 5.15), (0, 0, 0), (10.9, 0.2, 0.6)),
    ("Top", (-5.15, 3.1, -0.3), (0, 0, 0), (0.6, 0.2, 10.3)),
    ("Top", (5.15, 3.1, -0.3), (0, 0, 0), (0.6, 0.2, 10.3)),
]

# Props face local -z: unturned against the back wall, 90 against the right wall, -90 the left.
STAGES = [
    {   # a living room
        "player": (0, 0, -3),
        "rug": ((0, 0, 0.6), (5, 1, 3.4)),
        "props": [
            ("Table", (0, 0, 1), 0), ("Chair", (-1.25, 0, 1), -90), ("Chair", (1.25, 0, 1), 90),
            ("Vase", (0.3, 0.9, 1.1), 0), ("Bookshelf", (-3.2, 0, 4.7), 0), ("TV", (1.6, 0, 4.6), 0),
            ("Plant", (4.3, 0, 4.3), 0), ("Lamp", (-4.4, 0, 2.6), 0), ("SaftyBox", (4.2, 0, 1.5), -20),
            ("Box_Crate", (3.6, 0, -1.4), 15), ("Box_Crate", (4.1, 0, -2.4), -10), ("Vase", (-4.4, 0, -3.6), 0),
        ],
        "enemies": [("Enemy_Neighbor", (-3.6, 0, 0.8), 150, "Sit")],
        "hazards": [("MouseTrap", (-2.6, 0, -0.3), 20)],
    },
    {   # a study
        "player": (-1.5, 0, -3.5),
        "rug": ((1, 0, 1.2), (4, 1, 3.6)),
        "props": [
            ("Bookshelf", (-3.7, 0, 4.7), 0), ("Bookshelf", (-2.1, 0, 4.7), 0), ("Table", (1.8, 0, 2.2), 0),
            ("Chair", (1.8, 0, 1.2), 180), ("Vase", (1.4, 0.9, 2.3), 0), ("Lamp", (3.4, 0, 4.3), 0),
            ("Plant", (-4.3, 0, -3.8), 0), ("TV", (4.6, 0, 0), 90), ("SaftyBox", (-4.3, 0, 1.2), -90),
            ("Box_Crate", (-4.2, 0, -0.2), 5), ("Box_Crate", (-4.3, 0.7, -0.2), 25), ("Box_Crate", (-3.4, 0, -0.4), -10),
        ],
        "enemies": [("Enemy_Boss", (2.6, 0, -1.8), 200, "Dance")],
        # a partition with a sliding door between the desk corner and the shelves
        "hazards": [("SlidingDoor", (-1.2, 0, -1.4), 0), ("HoleTrap", (2.6, 0, -3.2), 0)],
    },
    {   # a storeroom
        "player": (0, 0, -3.8),
        "rug": ((-1.5, 0, 1.5), (3, 1, 3)),
        "props": [
            ("Box_Crate", (x, y, z), a) for x, y, z, a in
            [(-3.6, 0, 4.3, 0), (-2.8, 0, 4.3, 10), (-3.2, 0.7, 4.3, -5), (-3.2, 0, 3.4, 8), (3.6, 0, 4.3, 0),
             (2.8, 0, 4.4, 12), (3.2, 0.7, 4.4, -6), (0.6, 0, 1.6, 30), (-0.4, 0, 0.6, -20)]
        ] + [("SaftyBox", (0, 0, 4.4), 0), ("SaftyBox", (4.2, 0, 0.5), 75), ("Plant", (4.2, 0, -3.5), 0),
             ("Lamp", (-4.3, 0, -3.4), 0), ("Chair", (1.6, 0, -0.8), 135), ("Vase", (-1.6, 0, -1.4), 0),
             ("TV", (-4.6, 0, 0.8), -90)],
        "enemies": [("Enemy_Neighbor", (-3.0, 0, 2.0), 160, "Default"), ("Enemy_Boss", (2.4, 0, 2.4), 200, "Dance")],
        "hazards": [("MouseTrap", (3.7, 0, -1.7), -15)],
    },
]


def record(number, stage):
    objects = [{"name": n, "pos": list(p), "ang": list(a), "sca": list(s)} for n, p, a, s in ROOM]
    rug_pos, rug_scale = stage["rug"]
    objects.append({"name": "Room_Rug", "pos": list(rug_pos), "ang": [0, 0, 0], "sca": list(rug_scale)})
    # Traps and doors are placed like props but never counted towards the clear.
    for name, pos, yaw in stage["props"] + stage.get("hazards", []):
        objects.append({"name": name, "pos": list(pos), "ang": [0, yaw, 0], "sca": [1, 1, 1]})
    # Enemies count like props: one knock-over each.
    enemies = [{"name": n, "pos": list(p), "ang": [0, yaw, 0], "sca": [1, 1, 1], "animName": anim}
               for n, p, yaw, anim in stage.get("enemies", [])]
    countable = len(stage["props"]) + len(enemies)
    return {"stageNum": number, "maxCount": countable, "playerPos": list(stage["player"]),
            "exitPos": [0, 0, 0], "objects": objects, "enemies": enemies}


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    doc = {"type": "StageDataObject",
           "fields": {"stageDatas": [record(i, s) for i, s in enumerate(STAGES)]}}
    # One placed object a line keeps the file readable and its diffs small.
    text = json.dumps(doc, indent=1)
    records = doc["fields"]["stageDatas"]
    lines = ['{', ' "type": "StageDataObject",', ' "fields": {"stageDatas": [']
    for i, r in enumerate(records):
        head = {k: v for k, v in r.items() if k not in ("objects", "enemies")}
        lines.append('  {' + json.dumps(head)[1:-1] + ',')
        for key in ("objects", "enemies"):
            items = [json.dumps(o) for o in r[key]]
            body = (",\n".join("    " + it for it in items))
            lines.append(f'   "{key}": [' + ("\n" + body + "\n   " if items else "") + "]" +
                         ("," if key == "objects" else ""))
        lines.append('  }' + ("," if i + 1 < len(records) else ""))
    lines += [' ]}', '}']
    text = "\n".join(lines) + "\n"
    json.loads(text)  # never write a file the game cannot read
    with open(os.path.join(root, "StageDatasObject.json"), "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
