#!/usr/bin/env python3
"""Writes data/StageDatasObject.json: the stage records the game builds.

Each stage is a room (walls and a rug, tagged "Room") furnished with pool-marked props.
Edit the layouts below and run the script again; the output is stable, so diffs stay small.
"""
import json
import os

ROOM = [  # name, position, Euler angles, scale
    ("Room_Wall", (0, 1.5, 5.15), (0, 0, 0), (10.6, 3, 0.3)),
    ("Room_Wall", (-5.15, 1.5, 0), (0, 0, 0), (0.3, 3, 10.6)),
    ("Room_Wall", (5.15, 1.5, 0), (0, 0, 0), (0.3, 3, 10.6)),
]

STAGES = [
    {   # a living room
        "player": (0, 0, -3),
        "rug": ((0, 0, 0.5), (5, 1, 3.5)),
        "props": [
            ("Table", (0, 0, 1), 0), ("Chair", (-1.3, 0, 1), 90), ("Chair", (1.3, 0, 1), -90),
            ("Bookshelf", (-3, 0, 4.6), 180), ("TV", (2.5, 0, 4.5), 180), ("Plant", (4.2, 0, 4.2), 0),
            ("Lamp", (-4.3, 0, 3.8), 0), ("Vase", (0, 0.9, 1), 0), ("Box_Crate", (3.5, 0, -1), 15),
            ("Box_Crate", (3.9, 0, -2.1), -10),
        ],
        "enemies": [("Enemy_Neighbor", (-3.6, 0, 0.8), 150, "Sit")],
    },
    {   # a study
        "player": (-2, 0, -3.5),
        "rug": ((1, 0, 1), (4, 1, 4)),
        "props": [
            ("Bookshelf", (-3.5, 0, 4.6), 180), ("Bookshelf", (-1.8, 0, 4.6), 180), ("Table", (2, 0, 2.5), 0),
            ("Chair", (2, 0, 1.4), 0), ("Lamp", (3.6, 0, 3.8), 0), ("Plant", (-4.2, 0, -3.5), 0),
            ("Vase", (2.5, 0.9, 2.6), 0), ("Box_Crate", (-4, 0, 1), 0), ("Box_Crate", (-4, 0.7, 1), 20),
            ("Box_Crate", (-4, 0, 0.1), 5), ("TV", (4.3, 0, 0.5), -90),
        ],
        "enemies": [("Enemy_Boss", (2.6, 0, -1.8), 200, "Dance")],
    },
    {   # a storeroom
        "player": (0, 0, -4),
        "rug": ((-2, 0, 2), (3, 1, 3)),
        "props": [
            ("Box_Crate", (x, 0, z), a) for x, z, a in
            [(-3.5, 3.5, 0), (-2.7, 3.5, 10), (-3.1, 2.7, -5), (3.5, 3.8, 0), (2.7, 3.8, 12), (3.1, 3, 0),
             (0.5, 1.5, 30), (-0.5, 0.5, -20)]
        ] + [("Plant", (4, 0, -3), 0), ("Lamp", (-4.2, 0, -3.5), 0), ("Chair", (1.5, 0, -0.5), 135),
             ("Vase", (-1.5, 0, -1.2), 0)],
        "enemies": [("Enemy_Neighbor", (-3.4, 0, 0.6), 160, "Default"), ("Enemy_Boss", (3.2, 0, 1.6), 200, "Dance")],
    },
]


def record(number, stage):
    objects = [{"name": n, "pos": list(p), "ang": list(a), "sca": list(s)} for n, p, a, s in ROOM]
    rug_pos, rug_scale = stage["rug"]
    objects.append({"name": "Room_Rug", "pos": list(rug_pos), "ang": [0, 0, 0], "sca": list(rug_scale)})
    for name, pos, yaw in stage["props"]:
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
