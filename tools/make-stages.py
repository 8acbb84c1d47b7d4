#!/usr/bin/env python3
"""Writes data/StageDatasObject.json: the stage records the game builds.

Each stage below is a room described in a few readable lines: its size, its partitions and
doors, the furniture (breakable props, pool-marked), the enemies with their idle animation and
the traps. The tool builds the room pieces (floor, walls, their ceiling caps, tagged "Room"),
counts the countable objects (breakables and enemies) into `maxCount`, and writes one placed
object a line. Edit the stages and run the script again; the output is stable, so diffs stay
small. `smashroom --check-data` checks the result.

Coordinates: x to the right, z away from the camera, metres. Every room's open front edge lies
at z = -5.3, where the game scene's invisible front fence stands; a room of width W and depth D
has its floor in x -W/2..W/2 and z -5.3..D-5.3. Rooms are at most 9.4 m wide so that the player
camera (FOV 60 after the zoom-out, 14 m up and 8.5 m behind the character, set in
data/scenes/Game.json) shows both side walls when the character walks the middle of the room
at the 540 x 960 portrait window.

Props face local -z: unturned they stand against the back wall facing the camera, yaw 90
against the right wall, -90 against the left. Doorways are at least 1.6 m wide and furniture
never closes a part of a room off, so the autoplay bot can clear every stage. Nothing stands
where the opening puts its boss and props in front of the character, no prop or trap stands
in a sliding door's opening or within a metre in front of or behind it, and no prop's collider
reaches into a wall or partition; the tool refuses a stage that breaks any of these rules.
"""
import json
import math
import os

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
FRONT = -5.3
WALL_H, WALL_T = 3.0, 0.3

# Props that flies off whole draw their mesh at the root: the stage gives their size as the
# placed scale, and they stand at half their height.
SIZED = {"Bottle": ((0.2, 0.28, 0.2), 0.28), "TrashBin": ((0.5, 0.36, 0.5), 0.36)}
# Tops of furniture that others stand on (height of the surface).
ON_TABLE, ON_COUNTER = 0.9, 0.95


def countable(name):
    """A placed template counts when its root is a breakable or an enemy."""
    with open(os.path.join(DATA, "templates", name + ".json")) as f:
        doc = json.load(f)
    return any(c["type"] in ("BrokenObject", "Enemy") for c in doc.get("components", []))


# ---- room pieces ----------------------------------------------------------------------------

def r(v):
    return round(v, 3)


def piece(name, pos, sca):
    return {"name": name, "pos": [r(v) for v in pos], "ang": [0, 0, 0], "sca": [r(v) for v in sca]}


def wall_x(x1, x2, z, h=WALL_H):
    """A wall along x from x1 to x2 at depth z, with its ceiling cap."""
    return [piece("Wall", ((x1 + x2) / 2, h / 2, z), (x2 - x1, h, WALL_T)),
            piece("Top", ((x1 + x2) / 2, h + 0.1, z), (x2 - x1 + 0.3, 0.2, 0.6))]


def wall_z(z1, z2, x, h=WALL_H):
    """A wall along z from z1 to z2 at x, with its ceiling cap."""
    return [piece("Wall", (x, h / 2, (z1 + z2) / 2), (WALL_T, h, z2 - z1)),
            piece("Top", (x, h + 0.1, (z1 + z2) / 2), (0.6, 0.2, z2 - z1))]


def room(w, d):
    hw, back = w / 2, FRONT + d
    pieces = [piece("Ground", (0, -0.1, (FRONT + back + WALL_T) / 2), (w + 2 * WALL_T, 0.2, d + WALL_T))]
    pieces += wall_x(-hw - WALL_T, hw + WALL_T, back + WALL_T / 2)
    pieces += wall_z(FRONT, back, -hw - WALL_T / 2)
    pieces += wall_z(FRONT, back, hw + WALL_T / 2)
    return pieces


def partition(w, z, gaps, h=WALL_H):
    """A wall across the room at depth z, open where `gaps` (x1, x2) say."""
    hw, x, out = w / 2, -w / 2, []
    for g1, g2 in sorted(gaps) + [(hw, hw)]:
        if g1 - x > 0.05:
            out += wall_x(x, g1, z, h)
        x = g2
    return out


def door_partition(w, z, door_x=0.0):
    """A wall across the room at depth z with a sliding door (the door unit is 6 m wide,
    its opening 2 m); the rest of the width is plain wall."""
    hw = w / 2
    out = [{"name": "SlidingDoor", "pos": [r(door_x), 0, r(z)], "ang": [0, 0, 0], "sca": [1, 1, 1]}]
    if door_x - 3 > -hw + 0.05:
        out += wall_x(-hw, door_x - 3, z)
    if door_x + 3 < hw - 0.05:
        out += wall_x(door_x + 3, hw, z)
    return out


# ---- furniture helpers ------------------------------------------------------------------------

def desk(x, z, yaw=0, extra=()):
    """A table with a chair in front of it and things on it."""
    items = [("Table", x, z, yaw), ("Chair", x, z - 0.9, 180 + yaw)]
    items += [(k, x + dx, z + dz, 0, ON_TABLE) for k, dx, dz in extra]
    return items


def dining(x, z, on=("Vase",)):
    items = [("Table", x, z, 0), ("Chair", x - 1.2, z, -90), ("Chair", x + 1.2, z, 90)]
    spots = [(-0.45, 0.1), (0.4, -0.1), (0.05, 0.25)]
    items += [(k, x + dx, z + dz, 0, ON_TABLE) for k, (dx, dz) in zip(on, spots)]
    return items


def kitchen_run(x1, z, n, on=()):
    """Counters side by side against a wall at depth z (facing the camera), things on top."""
    items = [("Counter", x1 + 0.8 + 1.65 * i, z, 0) for i in range(n)]
    for i, k in enumerate(on):
        items.append((k, x1 + 0.4 + 0.55 * i, z - 0.05, 0, ON_COUNTER))
    return items


def stack(x, z, n, yaw=0):
    """Crates: n on the floor in a row, every other one with one on top."""
    items = []
    for i in range(n):
        items.append(("Box_Crate", x + 0.78 * i, z, yaw + 7 * (i % 3)))
        if i % 2 == 0:
            items.append(("Box_Crate", x + 0.78 * i, z, yaw - 12, 0.72))
    return items


def row(kind, x, z, n, dx=0.0, dz=0.0, yaw=0):
    return [(kind, x + dx * i, z + dz * i, yaw) for i in range(n)]


# ---- the stages -------------------------------------------------------------------------------

# w, d: room size; walls: extra room pieces; props: (template, x, z, yaw[, y]);
# enemies: (template, x, z, yaw, idle state); hazards: traps and the like (never counted).
STAGES = [
    {   # 1: a small living room: sofa, telly, a coffee table
        "w": 8, "d": 9, "player": (0, 0, -3.2), "rug": ((0, 0, 0.6), (4.4, 1, 3)),
        "props": [("Sofa", 0, 3.1, 0), ("TV", -3.5, 0.4, -90), ("Table", 0, 0.8, 0), ("Vase", 0.4, 0.9, 0, ON_TABLE),
                  ("Plates", -0.4, 0.7, 0, ON_TABLE), ("Plant", 3.4, 3.1, 0), ("Lamp", -3.4, 3.1, 0),
                  ("Chair", 1.4, 0.8, 90), ("Box_Crate", 3.2, -2.6, 15), ("Fan", 3.3, 0.6, 90)],
    },
    {   # 2: a bedroom: the neighbour sits on the floor by the wardrobe
        "w": 8, "d": 10, "player": (0, 0, -3.4), "rug": ((-0.6, 0, 1.2), (3.6, 1, 3.2)),
        "props": [("Sofa", -1.2, 4.1, 0), ("Bookshelf", 2.6, 4.35, 0), ("Lamp", -3.4, 4.0, 0), ("Plant", 3.5, 1.8, 0),
                  ("TV", 3.55, -0.6, 90), ("Chair", -3.2, -0.2, -60), ("Table", -0.6, 1.2, 0),
                  ("Bottle", -0.9, 1.3, 0, ON_TABLE), ("Vase", -0.2, 1.1, 0, ON_TABLE), ("Box_Crate", -3.3, -3.0, 10),
                  ("Box_Crate", -2.5, -3.2, -5), ("Fan", 3.3, -3.2, 90), ("TrashBin", 2.8, 2.8, 0)],
        "enemies": [("Enemy_Neighbor", -2.8, 2.3, 150, "Sit")],
    },
    {   # 3: a kitchen: counters along the back, the fridge, dinner on the table
        "w": 8, "d": 10, "player": (0, 0, -3.5), "rug": ((0.4, 0, 0.2), (3.8, 1, 2.8)),
        "props": kitchen_run(-3.9, 4.35, 2, on=("Plates", "Bottle", "Bottle", "Vase", "Plates"))
        + [("Fridge", 1.6, 4.3, 0), ("TrashBin", 2.6, 4.4, 0), ("Plant", 3.5, 4.3, 0)]
        + dining(0.4, 0.2, on=("Plates", "Vase", "Bottle"))
        + [("Box_Crate", -3.3, -2.8, 5), ("Fan", 3.3, -2.5, 90), ("Washer", -3.5, 1.2, -90)],
        "enemies": [("Enemy_Boss", 2.7, 2.0, 200, "Dance")],
    },
    {   # 4: an office: three desks, a bookcase, the safe; the first mouse trap
        "w": 8.4, "d": 12, "player": (0, 0, -3.6), "rug": ((0, 0, 0.9), (4.8, 1, 2.4)),
        "props": desk(-2.6, 2.6, extra=[("Computer", 0, 0.05)]) + desk(0, 2.6, extra=[("Plates", 0.4, 0)])
        + desk(2.6, 2.6, extra=[("Bottle", -0.4, 0.1), ("Vase", 0.4, 0)])
        + [("Computer", -2.6, 2.6, 0, ON_TABLE), ("Bookshelf", -2.8, 6.35, 0), ("Bookshelf", -1.3, 6.35, 0),
           ("Plant", 3.7, 6.3, 0), ("SaftyBox", 2.2, 6.1, 0), ("TrashBin", 0.6, 6.2, 0), ("Fan", -3.8, -0.6, -90),
           ("Lamp", 3.7, -0.6, 0), ("Box_Crate", 3.4, -3.4, 20)],
        "enemies": [("Enemy_Neighbor", -1.4, 4.6, 170, "Default"), ("Enemy_Boss", 1.4, 0.2, 200, "Dance")],
        "hazards": [("MouseTrap", -2.4, -1.6, 15)],
    },
    {   # 5: a garage: crates, toolboxes, the washer; a mouse trap and a hole in the floor
        "w": 9, "d": 11, "player": (0, 0, -3.6), "rug": ((0, 0, -0.8), (2.6, 1, 2.2)),
        "props": stack(-3.8, 4.9, 4) + stack(1.6, 4.9, 4)
        + [("Toolbox", -3.9, 1.6, -90), ("Toolbox", -3.9, 0.7, -80), ("Toolbox", 3.9, -1.2, 90),
           ("Washer", 3.9, 2.2, 90), ("TrashBin", 3.9, 0.6, 0), ("Bottle", -1.2, 2.0, 0), ("Bottle", -0.9, 2.2, 0),
           ("Bottle", -1.0, 1.8, 0), ("Table", 0, 2.0, 0), ("Toolbox", 0.3, 2.0, 10, ON_TABLE), ("Fan", -3.8, -2.6, -90),
           ("SaftyBox", 3.7, -3.6, -20)],
        "enemies": [("Enemy_Neighbor", -2.0, 3.2, 160, "Default"), ("Enemy_Boss", 2.4, 0.4, 210, "Dance")],
        "hazards": [("MouseTrap", -2.6, -0.8, -10), ("HoleTrap", 1.3, 0.8, 0)],
    },
    {   # 6: a shop: shelves of stock along the walls, a till with the safe, a display in the middle
        "w": 8.4, "d": 13, "player": (0, 0, -3.8), "rug": ((0, 0, -3.0), (3, 1, 1.6)),
        "props": [("Bookshelf", x, 7.35, 0) for x in (-3.0, -1.5)]
        + [("Counter", 2.4, 7.3, 0)] + [(k, 1.9 + 0.5 * i, 7.25, 0, ON_COUNTER) for i, k in
                                          enumerate(("Bottle", "Bottle", "Plates"))]
        + [("SaftyBox", 3.7, 5.6, 90)]
        + dining(0, 3.2, on=("Vase", "Plates", "Bottle")) + row("Plant", -3.7, 0.5, 3, dz=1.4)
        + row("Bottle", 3.8, 0.2, 4, dz=0.6) + row("Vase", 3.8, 2.8, 2, dz=0.6)
        + [("TV", -3.6, -2.4, -90), ("Fan", 3.6, -2.6, 90), ("TrashBin", -1.6, -4.4, 0), ("Lamp", -3.6, 4.9, 0)],
        "enemies": [("Enemy_Boss", 1.6, 5.4, 190, "Dance"), ("Enemy_Neighbor", -1.8, 1.2, 140, "Sit")],
        "hazards": [("MouseTrap", 1.8, 0.4, 25), ("HoleTrap", -1.6, -0.6, 0)],
    },
    {   # 7: a flat: the living room in front, the kitchen behind a sliding door
        "w": 8.4, "d": 14, "player": (0, 0, -3.8), "rug": ((0, 0, -0.4), (4, 1, 2.6)),
        "walls": door_partition(8.4, 2.0),
        "props": [("Sofa", -2.2, 1.3, 0), ("TV", 3.6, -1.2, 90), ("Table", 0, -0.4, 0), ("Vase", 0.3, -0.4, 0, ON_TABLE),
                  ("Plates", -0.3, -0.3, 0, ON_TABLE), ("Lamp", 3.6, 1.3, 0), ("Plant", -3.6, -3.6, 0),
                  ("Fan", -3.6, -1.0, -90), ("Box_Crate", 3.4, -3.6, 10), ("Chair", -1.4, -0.4, -90)]
        + kitchen_run(-4.1, 8.35, 2, on=("Plates", "Bottle", "Bottle", "Plates", "Vase"))
        + [("Fridge", 1.4, 8.3, 0), ("Washer", 2.6, 8.3, 0), ("TrashBin", 3.7, 8.4, 0)]
        + dining(0, 5.4, on=("Plates", "Bottle", "Vase")) + [("Plant", 3.6, 3.0, 0), ("Bottle", -3.6, 3.2, 0)],
        "enemies": [("Enemy_Neighbor", -2.4, 6.6, 150, "Default"), ("Enemy_Boss", 2.2, 4.2, 200, "Dance"),
                    ("Enemy_Neighbor", 2.6, 0.0, 220, "Sit")],
        "hazards": [("MouseTrap", -2.6, -3.2, 10), ("HoleTrap", -2.6, 3.6, 0)],
    },
    {   # 8: laundry and bedroom: a wall with an open doorway between them
        "w": 8.4, "d": 14, "player": (0, 0, -3.8), "rug": ((-1.4, 0, 5.8), (3.6, 1, 2.6)),
        "walls": partition(8.4, 2.2, [(-1.0, 1.0)]),
        "props": row("Washer", -3.75, -3.0, 4, dz=1.05, yaw=-90) + row("Washer", 3.75, -3.0, 2, dz=1.05, yaw=90)
        + row("TrashBin", 3.8, -0.6, 2, dz=0.7) + stack(-2.4, 1.6, 2) + row("Bottle", 1.6, 1.5, 4, dx=0.35)
        + [("Toolbox", 3.0, 1.5, 0), ("Fan", -1.4, -4.3, 180), ("Plant", 1.8, -4.4, 0)]
        + [("Sofa", -1.4, 8.1, 0), ("Bookshelf", 2.6, 8.35, 0), ("Lamp", -3.7, 8.1, 0), ("Lamp", 3.7, 3.0, 0),
           ("TV", 3.6, 5.8, 90), ("Table", -1.4, 5.8, 0), ("Vase", -1.1, 5.8, 0, ON_TABLE),
           ("Plates", -1.8, 5.7, 0, ON_TABLE), ("Chair", -3.1, 5.8, -90), ("Plant", -3.7, 3.0, 0),
           ("Box_Crate", 1.6, 3.2, 5), ("Computer", 3.4, 7.3, 90), ("Fan", 0.8, 3.0, 0)],
        "enemies": [("Enemy_Neighbor", 0.4, 6.8, 180, "Sit"), ("Enemy_Boss", 1.0, -2.6, 210, "Dance"),
                    ("Enemy_Neighbor", -2.2, -1.4, 140, "Default")],
        "hazards": [("MouseTrap", 0.0, 4.4, 0), ("HoleTrap", 1.5, -0.4, 0), ("MouseTrap", -1.6, -3.0, -20)],
    },
    {   # 9: an open-plan office: rows of desks between low partitions
        "w": 8.4, "d": 15, "player": (0, 0, -3.8), "rug": ((0, 0, -2.6), (3, 1, 1.8)),
        "walls": partition(8.4, 4.6, [(-2.0, 2.0)], h=1.4) + partition(8.4, 0.4, [(-2.0, 2.0)], h=1.4),
        "props": desk(-2.9, 2.4, extra=[("Computer", 0, 0.05)]) + desk(2.9, 2.4, extra=[("Plates", 0, 0)])
        + desk(-2.9, 6.6, extra=[("Bottle", 0.3, 0)]) + desk(2.9, 6.6, extra=[("Vase", 0.2, 0)])
        + [("Computer", -2.9, 2.4, 0, ON_TABLE), ("Computer", 2.9, 6.6, 0, ON_TABLE),
           ("Bookshelf", -2.9, 9.35, 0), ("Bookshelf", -1.4, 9.35, 0), ("SaftyBox", 1.4, 9.1, 0),
           ("Fridge", 3.7, 9.2, 0), ("Plant", 0.0, 9.2, 0), ("TrashBin", -3.8, -1.0, 0), ("TrashBin", 3.8, -1.0, 0),
           ("Fan", -3.7, -3.4, -90), ("Plant", 3.7, -3.6, 0), ("Lamp", -0.2, 7.4, 0), ("TV", 0, -0.4, 0),
           ("Box_Crate", -3.4, 4.1, 0), ("Box_Crate", 3.4, 4.0, 10), ("Toolbox", 2.0, 7.6, 0),
           ("Vase", -0.5, -1.5, 0), ("Bottle", 1.0, 1.6, 0), ("Bottle", -1.2, 5.6, 0), ("Plates", 0.9, 8.2, 0)],
        "enemies": [("Enemy_Boss", 0, 8.0, 180, "Dance"), ("Enemy_Neighbor", -1.2, 2.8, 150, "Default"),
                    ("Enemy_Neighbor", 1.2, 5.8, 200, "Sit")],
        "hazards": [("MouseTrap", 2.7, -1.1, 15), ("HoleTrap", -1.2, 3.8, 0), ("MouseTrap", 2.6, 8.2, -15)],
    },
    {   # 10: a warehouse: aisles of crates, a forklift's worth of toolboxes
        "w": 9.4, "d": 15, "player": (0, 0, -3.8), "rug": ((0, 0, -3.2), (2.4, 1, 1.6)),
        "props": stack(-4.1, 9.0, 4) + stack(1.8, 9.0, 4) + stack(-4.1, 5.2, 2) + stack(2.8, 5.2, 2)
        + [("Toolbox", x, 1.8, 0) for x in (-3.6, -2.8)] + [("Toolbox", 3.2, 1.8, 0, 0.72)]
        + [("Box_Crate", 3.2, 1.8, 0), ("Washer", 4.1, -1.0, 90), ("Washer", 4.1, 0.05, 90),
           ("SaftyBox", -4.0, -1.2, -90), ("TrashBin", -4.1, -3.6, 0), ("Fan", 4.0, -3.6, 90),
           ("Table", 0, 2.6, 0), ("Computer", 0, 2.6, 0, ON_TABLE), ("Chair", 0, 1.6, 180)]
        + row("Bottle", -1.0, 6.4, 5, dx=0.5) + [("Plant", 0, 9.2, 0), ("Fridge", 4.2, 7.2, 90)],
        "enemies": [("Enemy_Neighbor", -1.6, 7.6, 160, "Default"), ("Enemy_Boss", 1.6, 4.0, 200, "Dance"),
                    ("Enemy_Neighbor", -2.0, 0.2, 130, "Sit"), ("Enemy_Boss", 2.6, -0.8, 220, "Default")],
        "hazards": [("HoleTrap", -1.2, -0.5, 0), ("MouseTrap", 1.2, 0.4, 10), ("MouseTrap", -0.4, 8.2, -10)],
    },
    {   # 11: a department store: appliances in front, furniture behind a sliding door; the
        # display of tellies and computers stands either side of the aisle to the door
        "w": 9.4, "d": 16, "player": (0, 0, -3.8), "rug": ((0, 0, 7.6), (4.4, 1, 3)),
        "walls": door_partition(9.4, 3.2),
        "props": row("Washer", -4.15, -2.6, 3, dz=1.05, yaw=-90) + row("Fridge", 4.15, -2.4, 3, dz=1.1, yaw=90)
        + [("TV", -3.0, 2.3, 0), ("Computer", -1.8, 2.4, 0), ("Computer", 1.8, 2.4, 0), ("TV", 3.0, 2.3, 0)]
        + [("Fan", -4.0, 1.6, -90), ("Fan", 0, -0.8, 180), ("TrashBin", -1.8, -4.4, 0), ("SaftyBox", 1.8, -4.3, 0)]
        + row("Bottle", -1.6, 0.6, 4, dx=0.4) + row("Plates", 1.0, 0.6, 2, dx=0.7)
        + [("Sofa", -2.4, 10.2, 0), ("Sofa", 2.0, 10.2, 0), ("Bookshelf", -3.9, 8.2, -90), ("Bookshelf", 4.2, 8.2, 90)]
        + dining(0, 7.6, on=("Vase", "Plates", "Bottle"))
        + [("Lamp", -4.1, 10.35, 0), ("Lamp", 4.1, 10.35, 0), ("Plant", -3.9, 4.2, 0), ("Plant", 3.9, 4.2, 0),
           ("Counter", 0, 10.3, 180), ("Plates", -0.4, 10.3, 0, ON_COUNTER), ("Vase", 0.4, 10.3, 0, ON_COUNTER),
           ("Chair", -2.0, 5.4, 200), ("Chair", 2.0, 5.4, 160), ("Table", 2.6, 8.85, 90)],
        "enemies": [("Enemy_Boss", 0, 4.6, 180, "Dance"), ("Enemy_Neighbor", -2.4, -0.2, 140, "Default"),
                    ("Enemy_Neighbor", 2.6, 6.4, 210, "Sit"), ("Enemy_Boss", -2.2, 9.0, 160, "Default")],
        "hazards": [("MouseTrap", 2.0, -0.6, 15), ("HoleTrap", -1.9, 6.2, 0), ("MouseTrap", 2.4, 1.2, -15)],
    },
    {   # 12: the boss's penthouse: lounge, dining, study; two sliding doors
        "w": 9.4, "d": 17, "player": (0, 0, -3.8), "rug": ((0, 0, -0.4), (4.6, 1, 2.8)),
        "walls": door_partition(9.4, 1.8, door_x=-1.0) + door_partition(9.4, 6.8, door_x=1.0),
        "props": [("Sofa", -3.1, 0.9, 0), ("Sofa", 2.3, 0.9, 0), ("TV", -4.05, -1.4, -90), ("Table", 0, -0.5, 0),
                  ("Vase", 0.3, -0.5, 0, ON_TABLE), ("Bottle", -0.3, -0.4, 0, ON_TABLE),
                  ("Plates", 0, -0.3, 0, ON_TABLE), ("Lamp", 4.1, -0.2, 0), ("Plant", -4.0, -4.4, 0),
                  ("Plant", 4.0, -4.4, 0), ("Fan", 4.05, -2.6, 90), ("SaftyBox", -4.0, -0.3, -90)]
        + kitchen_run(-4.4, 6.1, 2, on=("Plates", "Bottle", "Vase", "Plates")) + [
            ("Fridge", 4.15, 5.9, 90), ("Washer", 4.15, 4.9, 90)] + dining(0.4, 4.3, on=("Plates", "Vase", "Bottle"))
        + [("Chair", 0.4, 3.2, 180), ("TrashBin", -4.2, 2.7, 0)]
        + [("Bookshelf", x, 11.35, 0) for x in (-3.6, -2.1)] + [("SaftyBox", 3.9, 11.1, 0), ("Plant", 2.8, 11.2, 0)]
        + desk(0.6, 9.8, extra=[("Vase", 0.5, 0)]) + [("Computer", 0.4, 9.8, 0, ON_TABLE), ("Lamp", -4.1, 8.0, 0),
                                                        ("Fan", 4.1, 8.2, 90), ("Box_Crate", -3.4, 9.4, 0),
                                                        ("Box_Crate", -3.4, 9.4, 12, 0.72), ("TrashBin", 2.6, 8.0, 0)],
        "enemies": [("Enemy_Boss", 0.6, 11.0, 180, "Dance"), ("Enemy_Neighbor", -2.4, 5.2, 150, "Sit"),
                    ("Enemy_Neighbor", 2.8, -1.2, 220, "Default"), ("Enemy_Boss", -2.6, 3.0, 170, "Default"),
                    ("Enemy_Neighbor", 2.8, 9.4, 200, "Default")],
        "hazards": [("MouseTrap", -2.2, -2.8, 10), ("HoleTrap", 2.4, 3.2, 0), ("MouseTrap", -1.4, 8.4, -10)],
    },
]


def placed(name, x, z, yaw, y=0.0):
    sca = [1, 1, 1]
    if name in SIZED:
        size, half = SIZED[name]
        sca, y = list(size), y + half
    return {"name": name, "pos": [r(x), r(y), r(z)], "ang": [0, yaw, 0], "sca": sca}


# Where the opening stands, from the character: its boss and its two props (templates/
# OpeningSequence1.json). Nothing of the stage's own may stand there, or the two overlap.
OPENING_SPOTS = ((1.1, 2.5), (-1.5, 1.7), (2.2, 1.3))
OPENING_CLEARANCE = 0.9


def check_opening_clear(number, stage):
    px, _, pz = stage["player"]
    things = [(p[0], p[1], p[2]) for p in stage["props"] + stage.get("hazards", [])]
    things += [(n, x, z) for n, x, z, _, _ in stage.get("enemies", [])]
    for dx, dz in OPENING_SPOTS:
        for name, x, z in things:
            if math.hypot(x - (px + dx), z - (pz + dz)) < OPENING_CLEARANCE:
                raise SystemExit(f"stage {number}: {name} at ({x}, {z}) stands where the opening places its "
                                 f"objects ({px + dx:.2f}, {pz + dz:.2f}); move it")


# A sliding door's opening (templates/SlidingDoor.json) and the lane kept clear on each side.
DOOR_HALF_OPENING, DOOR_LANE = 1.0, 1.0


def footprint(name, x, z, yaw):
    """The x and z half extents of a placed template's box collider, turned by its yaw."""
    if name in SIZED:
        sx, _, sz = SIZED[name][0]
    else:
        with open(os.path.join(DATA, "templates", name + ".json")) as f:
            doc = json.load(f)
        box = next(c.get("fields", {}) for c in doc["components"] if c["type"] == "BoxCollider")
        sx, _, sz = box.get("size", (1, 1, 1))
    c, s = abs(math.cos(math.radians(yaw))), abs(math.sin(math.radians(yaw)))
    return (sx * c + sz * s) / 2, (sx * s + sz * c) / 2


def check_doorways_clear(number, stage):
    doors = [(w["pos"][0], w["pos"][2]) for w in stage.get("walls", []) if w["name"] == "SlidingDoor"]
    for dx, dz in doors:
        for name, x, z, yaw, *_ in stage["props"] + stage.get("hazards", []):
            hx, hz = footprint(name, x, z, yaw)
            if (x + hx > dx - DOOR_HALF_OPENING and x - hx < dx + DOOR_HALF_OPENING
                    and z + hz > dz - DOOR_LANE and z - hz < dz + DOOR_LANE):
                raise SystemExit(f"stage {number}: {name} at ({x}, {z}) stands in the way through the sliding "
                                 f"door at ({dx}, {dz}); move it")


# How far a collider may reach into a wall: physics pushes anything deeper out, often through
# the wall and off the floor, where it falls for good.
WALL_TOLERANCE = 0.02


def check_inside_walls(number, stage):
    half_w, back = stage["w"] / 2, FRONT + stage["d"]
    partitions = [w for w in stage.get("walls", []) if w["name"] == "Wall"]
    for name, x, z, yaw, *_ in stage["props"] + stage.get("hazards", []):
        hx, hz = footprint(name, x, z, yaw)
        if (x - hx < -half_w - WALL_TOLERANCE or x + hx > half_w + WALL_TOLERANCE
                or z - hz < FRONT - WALL_TOLERANCE or z + hz > back + WALL_TOLERANCE):
            raise SystemExit(f"stage {number}: {name} at ({x}, {z}) reaches into the room's walls; move it")
        for w in partitions:
            (wx, _, wz), (sx, _, sz) = w["pos"], w["sca"]
            if (abs(x - wx) < hx + sx / 2 - WALL_TOLERANCE and abs(z - wz) < hz + sz / 2 - WALL_TOLERANCE):
                raise SystemExit(f"stage {number}: {name} at ({x}, {z}) reaches into the partition at "
                                 f"({wx}, {wz}); move it")


def record(number, stage):
    check_opening_clear(number, stage)
    check_doorways_clear(number, stage)
    check_inside_walls(number, stage)
    objects = room(stage["w"], stage["d"]) + stage.get("walls", [])
    rug_pos, rug_scale = stage["rug"]
    objects.append({"name": "Room_Rug", "pos": list(rug_pos), "ang": [0, 0, 0], "sca": list(rug_scale)})
    objects += [placed(*p) for p in stage["props"]]
    # Traps are placed like props but never counted towards the clear.
    objects += [placed(*h) for h in stage.get("hazards", [])]
    enemies = [{"name": n, "pos": [r(x), 0, r(z)], "ang": [0, yaw, 0], "sca": [1, 1, 1], "animName": anim}
               for n, x, z, yaw, anim in stage.get("enemies", [])]
    count = sum(countable(o["name"]) for o in objects) + len(enemies)
    return {"stageNum": number, "maxCount": count, "playerPos": list(stage["player"]),
            "exitPos": [0, 0, 0], "objects": objects, "enemies": enemies}


def main():
    records = [record(i, s) for i, s in enumerate(STAGES)]
    # One placed object a line keeps the file readable and its diffs small.
    lines = ['{', ' "type": "StageDataObject",', ' "fields": {"stageDatas": [']
    for i, rec in enumerate(records):
        head = {k: v for k, v in rec.items() if k not in ("objects", "enemies")}
        lines.append('  {' + json.dumps(head)[1:-1] + ',')
        for key in ("objects", "enemies"):
            items = [json.dumps(o) for o in rec[key]]
            body = (",\n".join("    " + it for it in items))
            lines.append(f'   "{key}": [' + ("\n" + body + "\n   " if items else "") + "]" +
                         ("," if key == "objects" else ""))
        lines.append('  }' + ("," if i + 1 < len(records) else ""))
    lines += [' ]}', '}']
    text = "\n".join(lines) + "\n"
    json.loads(text)  # never write a file the game cannot read
    with open(os.path.join(DATA, "StageDatasObject.json"), "w") as f:
        f.write(text)
    for rec in records:
        print(f"stage {rec['stageNum']}: {rec['maxCount']} countable, {len(rec['enemies'])} enemies")


if __name__ == "__main__":
    main()
