#!/usr/bin/env python3
"""Writes the HUD and settings templates (data/templates/UI_GameScene.json,
data/templates/UI_SettingPopup.json) and their clips (data/anim/*.json).

Layouts are authored at the 1080 x 1920 portrait reference; every element is anchored to
the edge or centre it belongs to, so a landscape window keeps the corners and the middle.
Edit below and run the script again; the output is stable, so diffs stay small.
"""
import json
import os

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")

INK = "#2B2F3A"          # dark text on white
OUTLINE = [0.1, 0.12, 0.2, 0.55]  # soft dark outline for text over the 3D scene
WHITE = "#FFFFFF"
CLEAR = [1, 1, 1, 0]

TOP, BOTTOM, CENTRE, STRETCH = (0.5, 1), (0.5, 0), (0.5, 0.5), None


def rect(anchor=CENTRE, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    if anchor is STRETCH:
        return {"type": "RectTransform",
                "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}
    return {"type": "RectTransform",
            "fields": {"anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
                       "anchoredPosition": list(pos), "sizeDelta": list(size)}}


def image(color=WHITE, radius=0, hit=False, **extra):
    fields = {"color": color, "raycastTarget": hit}
    if radius:
        fields["cornerRadius"] = radius
    fields.update(extra)
    return {"type": "Image", "fields": fields}


def text(words, size, color=WHITE, outline=True, align="MiddleCenter", bold=True, outline_color=OUTLINE):
    fields = {"text": words, "fontSize": size, "alignment": align, "bold": bold, "wrap": False,
              "color": color, "raycastTarget": False}
    if outline:
        fields.update({"effect": "Outline", "effectColor": outline_color, "effectDistance": [4, 4]})
    return {"type": "Text", "fields": fields}


def node(name, *components, children=None, scale=None, active=None):
    n = {"name": name, "components": list(components)}
    if scale is not None:
        n["scale"] = list(scale)
    if active is not None:
        n["active"] = active
    if children:
        n["children"] = children
    return n


def full_screen(name, color=CLEAR, hit=False):
    return node(name, rect(STRETCH), image(color, hit=hit))


# --- the progress bar -------------------------------------------------------------------
BAR_W, BAR_H = 700, 34


def progress_bar():
    track = node(
        "TargetSlider",
        rect(CENTRE, (0, 0), (BAR_W, BAR_H)),
        image([1, 1, 1, 0.92], radius=BAR_H / 2),
        {"type": "Slider", "fields": {"interactable": False, "minValue": 0, "maxValue": 1, "value": 0,
                                      "fillRect": "Fill Area/SlideFill",
                                      "handleRect": "Handle Area/SlideHandle"}},
        children=[
            node("Fill Area", rect(STRETCH), children=[
                node("SlideFill", rect(STRETCH), image("#BB5DF9", radius=BAR_H / 2))]),
            node("Handle Area", rect(STRETCH), children=[
                node("SlideHandle",
                     {"type": "RectTransform", "fields": {"sizeDelta": [56, 22]}},
                     image("#BB5DF9", radius=28),
                     children=[node("Shine", rect(CENTRE, (0, 0), (22, 22)), image(WHITE, radius=11))])]),
        ])
    return node(
        "TargetProgress",
        rect(TOP, (0, -215), (BAR_W, 150)),
        {"type": "UI_TargetProgress"},
        children=[
            track,
            node("StartPoint", rect(CENTRE, (-BAR_W / 2, 0), (76, 76)), image("#1EB0F9", radius=38),
                 children=[node("Dot", rect(CENTRE, (0, 0), (28, 28)), image(WHITE, radius=14))]),
            # The marker is authored dark; that colour is read back as the "not yet" colour.
            node("StageClearPoint", rect(CENTRE, (BAR_W * 0.1, 0), (64, 64)), image("#3B4257", radius=32),
                 children=[node("Dot", rect(CENTRE, (0, 0), (24, 24)), image(WHITE, radius=12))]),
            # Theme-coloured labels read on any background with a white sticker edge.
            node("CurrentStage", rect(CENTRE, (-BAR_W / 2, 64), (260, 60)), text("STAGE1", 46, outline_color=WHITE)),
            node("NextStage", rect(CENTRE, (BAR_W * 0.1, 64), (260, 60)), text("STAGE2", 46, outline_color=WHITE)),
            node("Max", rect(CENTRE, (BAR_W / 2 - 10, -54), (160, 50)), text("MAX", 36, outline_color=WHITE)),
        ])


# --- the HUD ----------------------------------------------------------------------------
def gear():
    teeth = [node("ToothH", rect(CENTRE, (0, 0), (78, 20)), image(INK, radius=6)),
             node("ToothV", rect(CENTRE, (0, 0), (20, 78)), image(INK, radius=6))]
    for i, (x, y) in enumerate([(-24, 24), (24, 24), (24, -24), (-24, -24)]):
        teeth.append(node("ToothD%d" % i, rect(CENTRE, (x, y), (20, 20)), image(INK, radius=6)))
    teeth += [node("Body", rect(CENTRE, (0, 0), (54, 54)), image(INK, radius=27)),
              node("Hole", rect(CENTRE, (0, 0), (22, 22)), image(WHITE, radius=11))]
    return node(
        "SettingButton",
        rect((1, 1), (-90, -90), (116, 116)),
        image([1, 1, 1, 0.94], radius=58, hit=True),
        {"type": "Button", "fields": {"transition": "ColorTint",
                                      "onClick": [{"target": "..", "operation": "ShowSettingPopup"}]}},
        children=[node("Icon", rect(STRETCH), children=teeth)])


def touch_to_start():
    # The whole screen under the top bar takes the tap; the pill is the visible prompt.
    pill = node(
        "TouchToStart",
        rect(BOTTOM, (0, 380), (640, 150)),
        image(CLEAR, radius=75),
        {"type": "Animation", "fields": {"clip": "TouchToStartIdle", "playAutomatically": True}},
        children=[node("Label", rect(STRETCH), text("TAP TO START", 66, INK, outline=False),
                       {"type": "UI_FollowAlpha"})])
    return node(
        "TouchToStartButton",
        rect(STRETCH),
        image(CLEAR, hit=True),
        {"type": "Button", "fields": {"interactable": False, "transition": "None"}},
        children=[pill])


def stage_clear():
    return node(
        "StageClear",
        rect(CENTRE, (0, 260), (900, 250)),
        image([1.0, 0.353, 0.478, 0], radius=70),
        {"type": "Animation", "fields": {"clip": "HideStageClear", "clips": ["ShowStageClear"],
                                         "playAutomatically": False}},
        {"type": "SoundCue"},  # the clip's event sounds the sting
        children=[
            node("Title", rect(STRETCH), text("STAGE CLEAR!", 112, [1, 1, 1, 0])),
            # What to do next: the exit opens beside the character.
            node("Hint", rect(BOTTOM, (0, -40), (520, 96)), image([1, 1, 1, 0], radius=48),
                 children=[node("Label", rect(STRETCH),
                                text("FIND THE EXIT!", 50, [1.0, 0.353, 0.478, 0], outline=False))]),
        ],
        scale=(0, 0, 1))


def hud():
    return {
        "components": [
            {"type": "RectTransform"},
            {"type": "Canvas", "fields": {"renderMode": "ScreenSpaceOverlay", "sortingOrder": 0}},
            {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
                                                "referenceResolution": [1080, 1920],
                                                "screenMatchMode": "MatchWidthOrHeight",
                                                "matchWidthOrHeight": 0.5}},
            {"type": "GraphicRaycaster"},
            {"type": "UI_GameScene"},
        ],
        "children": [
            full_screen("LoadingPanel"),
            progress_bar(),
            node("TargetCount", rect(TOP, (0, -410), (420, 180)), text("0", 168)),
            node("Left", rect(TOP, (0, -540), (520, 66)), text("TO SMASH", 50)),
            touch_to_start(),
            stage_clear(),
            gear(),
            full_screen("StageChangePanel"),
        ],
    }


# --- the settings popup -----------------------------------------------------------------
def switch(row, y):
    return [
        node(row + "Label", rect(CENTRE, (-150, y), (360, 90)),
             text(row.upper() if row != "Vibrate" else "VIBRATION", 56, INK, outline=False, align="MiddleLeft")),
        node(row + "Toggle", rect(CENTRE, (210, y), (200, 96)), image("#4CD171", radius=48, hit=True),
             {"type": "Button", "fields": {"transition": "ColorTint"}},
             children=[
                 node(row + "State", rect(CENTRE, (-40, 0), (110, 60)), text("ON", 36, WHITE, outline=False)),
                 node(row + "Knob", rect(CENTRE, (44, 0), (80, 80)), image(WHITE, radius=40)),
             ]),
    ]


def setting_popup():
    close = node("CloseButton", rect((1, 1), (-20, -20), (110, 110), pivot=(0.5, 0.5)),
                 image("#FF6B6B", radius=55, hit=True),
                 {"type": "Button", "fields": {"transition": "ColorTint"}},
                 children=[node("X", rect(STRETCH), text("X", 60, WHITE, outline=False))])
    panel = node("Panel", rect(CENTRE, (0, 40), (820, 700)), image(WHITE, radius=64, hit=True),
                 {"type": "Animation", "fields": {"clip": "PopupOpen", "playAutomatically": True}},
                 children=[node("Title", rect(TOP, (0, -90), (600, 100)), text("SETTINGS", 76, INK, outline=False)),
                           *switch("Sound", 60), *switch("Vibrate", -110),
                           node("Hint", rect(BOTTOM, (0, 70), (700, 60)),
                                text("Tap outside to close", 36, "#8A90A0", outline=False, bold=False)),
                           close])
    return {
        "components": [
            {"type": "RectTransform"},
            {"type": "Canvas", "fields": {"renderMode": "ScreenSpaceOverlay"}},
            {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
                                                "referenceResolution": [1080, 1920],
                                                "screenMatchMode": "MatchWidthOrHeight",
                                                "matchWidthOrHeight": 0.5}},
            {"type": "GraphicRaycaster"},
            {"type": "UI_SettingPopup"},
        ],
        "children": [full_screen("Blocker", [0.08, 0.09, 0.14, 0.55], hit=True), panel],
    }


# --- clips ------------------------------------------------------------------------------
def show_stage_clear():
    # A pop with a little overshoot, the title fading in with it, then the hint below.
    return {
        "length": 0.5, "loop": False,
        "tracks": [
            {"property": "localScale", "keys": [[0, 0.2, 0.2, 1], [0.2, 1.14, 1.14, 1], [0.3, 0.95, 0.95, 1],
                                                [0.4, 1.03, 1.03, 1], [0.5, 1, 1, 1]]},
            {"property": "image.color.a", "keys": [[0, 0], [0.12, 1]]},
            {"path": "Title", "property": "text.color.a", "keys": [[0, 0], [0.15, 1]]},
            {"path": "Hint", "property": "image.color.a", "keys": [[0, 0], [0.3, 0], [0.45, 1]]},
            {"path": "Hint/Label", "property": "text.color.a", "keys": [[0, 0], [0.3, 0], [0.45, 1]]},
        ],
        "events": [{"time": 0, "function": "PlaySound", "arguments": [{"text": "Sound_StageClear"}]}],
    }


def hide_stage_clear():
    # Hides at once: the first stage plays it too, and a banner never shown must not flash.
    hidden = {"length": 0.05, "loop": False,
              "tracks": [{"property": "localScale", "interpolation": "constant", "keys": [[0, 0, 0, 1]]},
                         {"property": "image.color.a", "interpolation": "constant", "keys": [[0, 0]]},
                         {"path": "Title", "property": "text.color.a", "interpolation": "constant", "keys": [[0, 0]]}]}
    hidden["tracks"] += [
        {"path": "Hint", "property": "image.color.a", "interpolation": "constant", "keys": [[0, 0]]},
        {"path": "Hint/Label", "property": "text.color.a", "interpolation": "constant", "keys": [[0, 0]]}]
    return hidden


def popup_open():
    # The panel springs up from a little smaller.
    return {"length": 0.25, "loop": False,
            "tracks": [{"property": "localScale", "keys": [[0, 0.82, 0.82, 1], [0.14, 1.04, 1.04, 1],
                                                           [0.25, 1, 1, 1]]}]}


def touch_to_start_idle():
    # A slow breathing of the prompt's size; the code owns its alpha.
    return {"length": 1.4, "loop": True,
            "tracks": [{"property": "localScale",
                        "keys": [[0, 1, 1, 1], [0.7, 1.06, 1.06, 1], [1.4, 1, 1, 1]]}]}


def write(path, value):
    path = os.path.join(DATA, path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(value, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    write("templates/UI_GameScene.json", hud())
    write("templates/UI_SettingPopup.json", setting_popup())
    write("anim/ShowStageClear.json", show_stage_clear())
    write("anim/HideStageClear.json", hide_stage_clear())
    write("anim/TouchToStartIdle.json", touch_to_start_idle())
    write("anim/PopupOpen.json", popup_open())
