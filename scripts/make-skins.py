#!/usr/bin/env python3
"""Writes the pen and pan skins from one table: their models (RiderRig's
dispenser skins, PanRig's pans, the reward screen's stands), their materials
and their shop icons (SVG). Run from the repository root after changing the
table, then scripts/format-content; the output is ordinary content and is
committed. The shop's pages in content/scenes/game.json list the same names."""
import json
import math

# name, body shape, body colour, pattern, pattern colour, cap
PENS = [
    ("00", "round", "Cream", "none", "Cream", "flat"),
    ("01", "round", "Red", "bands", "White", "dome"),
    ("02", "slim", "Sky", "dots", "White", "ball"),
    ("03", "square", "Yellow", "bands", "Orange", "block"),
    ("04", "bulb", "Pink", "dots", "Purple", "dome"),
    ("05", "round", "Green", "stripe", "Yellow", "ring"),
    ("06", "wide", "Navy", "bands", "Gold", "flat"),
    ("07", "slim", "Orange", "stripe", "Brown", "block"),
    ("08", "bulb", "Teal", "bands", "Mint", "ball"),
    ("09", "square", "Purple", "dots", "Pink", "ring"),
    ("10", "round", "Gold", "bands", "Brown", "ball"),
    ("11", "wide", "Black", "dots", "Red", "dome"),
    ("12", "slim", "Silver", "bands", "Navy", "ring"),
    ("13", "bulb", "Red", "stripe", "Gold", "flat"),
    ("14", "square", "Mint", "bands", "Teal", "dome"),
    ("15", "round", "White", "dots", "Sky", "block"),
    ("16", "wide", "Brown", "stripe", "Cream", "ball"),
    ("17", "bulb", "Yellow", "dots", "Green", "ring"),
    ("18", "slim", "Pink", "bands", "White", "dome"),
    ("20", "square", "Black", "stripe", "Gold", "ball"),
    ("21", "round", "Purple", "bands", "Silver", "flat"),
    ("22", "wide", "Teal", "dots", "Yellow", "ring"),
    ("23", "bulb", "Silver", "bands", "Red", "block"),
    ("24", "slim", "Green", "dots", "Cream", "ball"),
    ("25", "square", "Sky", "bands", "Navy", "dome"),
]
PEN_PRICES = {"20": 300, "21": 500, "22": 750, "23": 1000, "24": 1250, "25": 1500}

# name, body colour, rim colour, handle material, handle shape
PANS = [
    ("30", None, None, "WoodDark", "long"),
    ("31", "PanRed", "Silver", "Black", "long"),
    ("32", "PanTeal", "White", "WoodLight", "loop"),
    ("33", "PanCopperShine", "Gold", "Brown", "long"),
    ("34", "PanStone", "Black", "Steel", "twin"),
    ("35", "PanGold", "White", "Purple", "loop"),
]

COLOURS = {
    "Cream": "#FFF1D6", "Red": "#E23B3B", "White": "#FAFAFA", "Sky": "#6EC6F0",
    "Yellow": "#F9D33C", "Orange": "#F58A2A", "Pink": "#F58FB5", "Purple": "#8E55C9",
    "Green": "#4DB653", "Navy": "#27407A", "Gold": "#E0B13A", "Brown": "#7A4E2D",
    "Teal": "#1FA79A", "Mint": "#9FE3C1", "Black": "#2A2A2E", "Silver": "#C3C8CF",
}
PAN_COLOURS = {
    "PanRed": "#B3262B", "PanTeal": "#17767A", "PanCopperShine": "#B8693C",
    "PanStone": "#5E5A57", "PanGold": "#C99A2E",
}
HANDLE_COLOURS = {"WoodDark": "#9A6A48", "WoodLight": "#D7B185", "Steel": "#B8BEC6"}


def mat(colour):
    return "Skin" + colour if colour in COLOURS else colour


def part(name, mesh, material, pos, scale, rot=None):
    o = {"name": name, "position": pos, "scale": scale,
         "components": [{"type": "MeshFilter", "fields": {"mesh": mesh}},
                        {"type": "MeshRenderer", "fields": {"sharedMaterials": [material]}}]}
    if rot:
        o["rotation"] = rot
    return o


# Bottle space: the colour ring sits at y -2.6, the top of the body at 0.75.
BODIES = {
    "round": ("cylinder", [1.5, 2.9, 1.5], 0.75),
    "slim": ("capsule", [1.15, 1.6, 1.15], 0.55),
    "square": ("cube", [1.4, 2.9, 1.4], 0.75),
    "bulb": ("sphere", [2.0, 3.0, 2.0], 0.85),
    "wide": ("cylinder", [1.9, 2.6, 1.9], 0.95),
}


def pen_model(p):
    name, shape, colour, pattern, pcol, cap = p
    mesh, scale, radius = BODIES[shape]
    parts = [part("Body", mesh, mat(colour), [0, -0.7, 0], scale)]
    if pattern == "bands":
        for i, y in enumerate((-1.5, -0.7, 0.1)):
            r = 2 * radius + 0.08
            parts.append(part("Band%d" % i, "cylinder", mat(pcol), [0, y, 0], [r, 0.22, r]))
    elif pattern == "dots":
        for i, (a, y) in enumerate(((0, -1.4), (72, -0.5), (144, -1.0), (216, -0.2), (288, -1.6))):
            x, z = math.sin(math.radians(a)) * radius, math.cos(math.radians(a)) * radius
            parts.append(part("Dot%d" % i, "sphere", mat(pcol), [round(x, 3), y, round(z, 3)], [0.4, 0.4, 0.4]))
    elif pattern == "stripe":
        parts.append(part("StripeFront", "cube", mat(pcol), [0, -0.7, radius], [0.4, 2.7, 0.12]))
        parts.append(part("StripeBack", "cube", mat(pcol), [0, -0.7, -radius], [0.4, 2.7, 0.12]))
    top = 0.78
    if cap == "flat":
        parts.append(part("Cap", "cylinder", mat(pcol if pattern != "none" else colour), [0, top, 0], [1.2, 0.14, 1.2]))
    elif cap == "dome":
        parts.append(part("Cap", "sphere", mat(pcol), [0, top, 0], [1.3, 0.9, 1.3]))
    elif cap == "ball":
        parts.append(part("CapStem", "cylinder", mat(colour), [0, top + 0.2, 0], [0.3, 0.5, 0.3]))
        parts.append(part("Cap", "sphere", mat(pcol), [0, top + 0.6, 0], [0.75, 0.75, 0.75]))
    elif cap == "block":
        parts.append(part("Cap", "cube", mat(pcol), [0, top + 0.1, 0], [1.1, 0.4, 1.1]))
    elif cap == "ring":
        parts.append(part("Cap", "torus", mat(pcol), [0, top + 0.35, 0], [1.3, 1.3, 1.3], [90, 0, 0]))
    return {"name": "Pen" + name, "active": False, "children": parts}


def pan_model(p):
    name, body, rim, handle, hshape = p
    parts = []
    if body:
        parts.append(part("Body", "cylinder", body, [0, 0.005, 0], [6.26, 0.16, 6.26]))
        parts.append(part("Rim", "cylinder", mat(rim), [0, -0.01, 0], [6.7, 0.17, 6.7]))
    hm = mat(handle)
    if hshape == "long":
        parts.append(part("Handle", "cube", hm, [0, 0.05, -4.6], [0.5, 0.22, 3.2]))
        parts.append(part("Grip", "capsule", hm, [0, 0.05, -6.0], [0.55, 0.8, 0.55], [90, 0, 0]))
    elif hshape == "loop":
        parts.append(part("Handle", "torus", hm, [0, 0.05, -3.8], [2.2, 1.4, 2.2]))
        parts.append(part("Loop", "torus", hm, [0, 0.05, 3.8], [1.6, 1.4, 1.6]))
    elif hshape == "twin":
        parts.append(part("HandleLeft", "torus", hm, [-3.5, 0.05, -1.6], [1.6, 1.4, 1.6]))
        parts.append(part("HandleRight", "torus", hm, [3.5, 0.05, -1.6], [1.6, 1.4, 1.6]))
    return {"name": "Pan" + name, "active": False, "children": parts}


def hexc(colour):
    return COLOURS.get(colour) or PAN_COLOURS.get(colour) or HANDLE_COLOURS.get(colour, "#888888")


def pen_svg(p):
    name, shape, colour, pattern, pcol, cap = p
    c, pc = hexc(colour), hexc(pcol)
    w = {"round": 44, "slim": 34, "square": 44, "bulb": 58, "wide": 56}[shape]
    x = 100 - w / 2
    rx = {"round": 8, "slim": 17, "square": 2, "bulb": 29, "wide": 8}[shape]
    s = ['<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" viewBox="0 0 200 200">',
         '<circle cx="100" cy="100" r="92" fill="#FFFFFF" fill-opacity="0.35"/>',
         '<path d="M92 150 L108 150 L104 176 L96 176 Z" fill="#FFF1D6" stroke="#7A5A40" stroke-width="3"/>',
         '<rect x="%g" y="140" width="%g" height="16" rx="4" fill="#E8434F" stroke="#7A5A40" stroke-width="3"/>' % (100 - w / 2 - 3, w + 6),
         '<rect x="%g" y="46" width="%g" height="96" rx="%g" fill="%s" stroke="#4A3426" stroke-width="4"/>' % (x, w, rx, c)]
    if pattern == "bands":
        for y in (66, 90, 114):
            s.append('<rect x="%g" y="%d" width="%g" height="9" fill="%s"/>' % (x + 2, y, w - 4, pc))
    elif pattern == "dots":
        for cx, cy in ((-10, 64), (9, 82), (-8, 102), (10, 122)):
            s.append('<circle cx="%g" cy="%d" r="6" fill="%s"/>' % (100 + cx * w / 44, cy, pc))
    elif pattern == "stripe":
        s.append('<rect x="93" y="48" width="14" height="92" fill="%s"/>' % pc)
    capc = pc if pattern != "none" else c
    if cap == "flat":
        s.append('<rect x="%g" y="38" width="%g" height="12" rx="3" fill="%s" stroke="#4A3426" stroke-width="4"/>' % (x - 4, w + 8, capc))
    elif cap == "dome":
        s.append('<path d="M%g 48 A%g 22 0 0 1 %g 48 Z" fill="%s" stroke="#4A3426" stroke-width="4"/>' % (x, w / 2, x + w, capc))
    elif cap == "ball":
        s.append('<rect x="95" y="32" width="10" height="16" fill="%s" stroke="#4A3426" stroke-width="3"/>' % c)
        s.append('<circle cx="100" cy="26" r="13" fill="%s" stroke="#4A3426" stroke-width="4"/>' % capc)
    elif cap == "block":
        s.append('<rect x="%g" y="30" width="%g" height="18" rx="2" fill="%s" stroke="#4A3426" stroke-width="4"/>' % (x + 4, w - 8, capc))
    elif cap == "ring":
        s.append('<circle cx="100" cy="30" r="14" fill="none" stroke="#4A3426" stroke-width="10"/>')
        s.append('<circle cx="100" cy="30" r="14" fill="none" stroke="%s" stroke-width="5"/>' % capc)
    s.append('</svg>')
    return "\n".join(s) + "\n"


def pan_svg(p, kitchen="#2E2E33"):
    name, body, rim, handle, hshape = p
    b = hexc(body) if body else kitchen
    r = hexc(rim) if rim else "#55555C"
    h = hexc(handle)
    s = ['<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" viewBox="0 0 200 200">',
         '<circle cx="100" cy="100" r="92" fill="#FFFFFF" fill-opacity="0.35"/>']
    if hshape == "long":
        s.append('<rect x="92" y="138" width="16" height="54" rx="7" fill="%s" stroke="#4A3426" stroke-width="4"/>' % h)
    elif hshape == "loop":
        s.append('<circle cx="100" cy="158" r="20" fill="none" stroke="%s" stroke-width="9"/>' % h)
        s.append('<circle cx="100" cy="40" r="15" fill="none" stroke="%s" stroke-width="8"/>' % h)
    elif hshape == "twin":
        s.append('<circle cx="42" cy="118" r="15" fill="none" stroke="%s" stroke-width="8"/>' % h)
        s.append('<circle cx="158" cy="118" r="15" fill="none" stroke="%s" stroke-width="8"/>' % h)
    s.append('<circle cx="100" cy="96" r="58" fill="%s" stroke="%s" stroke-width="9"/>' % (b, r))
    s.append('<ellipse cx="82" cy="78" rx="18" ry="10" fill="#FFFFFF" fill-opacity="0.25"/>')
    s.append('</svg>')
    return "\n".join(s) + "\n"


def find(node, name):
    return next(c for c in node.get("children", []) if c.get("name") == name)


def load(path):
    with open(path) as f:
        return json.load(f)


def save(path, value):
    with open(path, "w") as f:
        json.dump(value, f, indent=2, ensure_ascii=False)


def pen_selector(model):
    groups = {}
    for p in PENS:
        groups.setdefault(p[0][0], []).append(pen_model(p))
    fields = {"iAmModel": True} if model else {}
    return {"name": "Skins", "components": [{"type": "PipicaModelSelector", "fields": fields}] if model
            else [{"type": "PipicaModelSelector"}],
            "children": [{"name": "Group" + g, "children": groups[g]} for g in sorted(groups)]}


def pan_selector(model):
    comp = {"type": "PanSelector", "fields": {"iAmModel": True}} if model else {"type": "PanSelector"}
    return {"name": "Skins", "components": [comp], "children": [pan_model(p) for p in PANS]}


TURN = {"type": "Animator", "fields": {"controller": {"layers": [{"states": [{
    "name": "Turn", "loop": True, "clip": {"name": "StandTurn", "length": 8, "curves": [{
        "path": "", "property": "localEulerAngles.y", "curve": {"keys": [[0, 0, 45, 45], [8, 360, 45, 45]]}}]}}]}]}}}


# The reward screen's stands: a camera draws the turning model into the
# picture that the screen shows.
def stand(cam_pos, cam_rot, pedestal, model):
    return {"name": "Stand", "children": [
        {"name": "StandCamera", "position": cam_pos, "rotation": cam_rot,
         "components": [{"type": "Camera", "fields": {"fieldOfView": 30, "backgroundColor": "#00000000",
                                                      "targetTexture": "RewardStandView", "depth": -5}}]},
        pedestal,
        {"name": "Turntable", "components": [TURN], "children": [model]}]}


def main():
    for p in PENS:
        with open("content/textures/Pen%s.svg" % p[0], "w") as f:
            f.write(pen_svg(p))
    for p in PANS:
        with open("content/textures/Pan%s.svg" % p[0], "w") as f:
            f.write(pan_svg(p))

    m = load("content/materials.json")
    ours = [{"name": "Skin" + k, "color": v, "shader": "Lit"} for k, v in COLOURS.items()] + \
           [{"name": k, "color": v, "shader": "Lit"} for k, v in PAN_COLOURS.items()]
    names = {x["name"] for x in ours}
    m["materials"] = [x for x in m["materials"] if x["name"] not in names] + ours
    save("content/materials.json", m)

    rig = load("content/templates/RiderRig.json")
    bottle = find(find(find(rig, "Pipica"), "Dispenser"), "Bottle")
    bottle["children"] = [c for c in bottle["children"] if c["name"] != "Skins"] + [pen_selector(False)]
    save("content/templates/RiderRig.json", rig)

    pan = load("content/templates/PanRig.json")
    body = find(pan, "Pan")
    body["children"] = [c for c in body["children"] if c["name"] != "Skins"] + [pan_selector(False)]
    save("content/templates/PanRig.json", pan)

    screen = load("content/templates/RewardItemsScreen.json")
    card = find(screen, "Card")
    pen_parts = [part("Ring", "cylinder", "SkinRed", [0, -2.6, 0], [1.6, 0.9, 1.6]),
                 part("Nozzle", "cylinder", "Cream", [0, -3.45, 0], [0.55, 0.8, 0.55]),
                 part("Tip", "sphere", "Cream", [0, -3.85, 0], [0.45, 0.45, 0.45])]
    pen = {"name": "Pen", "position": [0, 1.45, 0], "scale": [0.35, 0.35, 0.35],
           "children": [pen_selector(True)] + pen_parts}
    pan = {"name": "Pan", "position": [0, 0.1, 0], "scale": [0.4, 0.4, 0.4],
           "children": [part("PanBody", "cylinder", "Pan", [0, 0, 0], [6.2, 0.15, 6.2]), pan_selector(True)]}
    find(card, "PenModel")["children"] = [stand(
        [0, 1.45, -6.8], [4, 0, 0], part("Pedestal", "cylinder", "WoodLight", [0, -0.15, 0], [1.7, 0.3, 1.7]), pen)]
    find(card, "PanModel")["children"] = [stand(
        [0, 4.6, -6.2], [34, 0, 0], part("Pedestal", "cylinder", "WoodLight", [0, -0.1, 0], [3.4, 0.2, 3.4]), pan)]
    save("content/templates/RewardItemsScreen.json", screen)


if __name__ == "__main__":
    main()
