"""Builds skin_manifest.json and default.json from skin_geometry."""

import math

import skin_geometry as G


def num(v):
    """Integral values are written as JSON integers, the rest as decimals."""
    if isinstance(v, bool):
        return v
    if isinstance(v, float) and v.is_integer():
        return int(v)
    return v


def rect(x, y, w, h):
    return {"x": num(x), "y": num(y), "w": num(w), "h": num(h)}


def xy(x, y):
    return {"x": num(x), "y": num(y)}


# ---------------------------------------------------------------- sprites ---

def sprite_table():
    """name -> (logical w, h, origin, kind, slice, nine_slice)."""
    t = {}
    for d, (w, h) in {40: (62, 64), 48: (70, 72), 56: (78, 80)}.items():
        t[f"knob_body_d{d}"] = (w, h, (6, 6), "knob body", None, None)
        t[f"knob_pointer_d{d}"] = (d, d, (0, 0), "knob pointer", None, None)
        t[f"knob_ticks_d{d}"] = (d * 1.5, d * 1.5, (0, 0), "knob ticks", None, None)
    for variant, positions in G.TOGGLE_VARIANTS.items():
        for p in range(positions):
            t[f"toggle_{variant}_{p}"] = (54, 108, (8, 8), "toggle", None, None)
    for size, positions in (("s85", 3), ("s85", 4), ("s60", 3)):
        side = 93 if size == "s85" else 69
        for p in range(positions):
            t[f"chicken_{size}_{positions}_{p}"] = (side, side, (6, 6), "chicken head", None, None)
    for variant, h in G.BUTTON_VARIANTS:
        for look in ("idle", "pressed"):
            t[f"btn_{variant}_{look}"] = (128, h + 52, (22, 22), "button", (36, 40), None)
    for look in ("idle", "pressed"):
        t[f"btn_circle32_{look}"] = (80, 84, (22, 22), "button", None, None)
    t["lcd_nine"] = (80, 82, (8, 8), "lcd frame", None, (20, 24, 20, 26))
    t["lcd_alert_nine"] = (80, 82, (8, 8), "lcd frame", None, (20, 24, 20, 26))
    t["np_nine"] = (82, 40, (10, 8), "nameplate", (24, 26), None)
    t["sep"] = (6, 52, (2, 2), "separator", None, None)
    for lamp in ("lamp_green", "lamp_amber", "lamp_amber_idle", "lamp_red"):
        t[lamp] = (33, 33, (10, 10), "lamp", None, None)
    t["dot_orange"] = (31, 31, (10, 10), "lamp", None, None)
    t["reset_arrow"] = (27, 27, (6, 6), "reset arrow", None, None)
    t["icon_diagnostics"] = (18, 14, (0, 0), "icon", None, None)
    return dict(sorted(t.items()))


def sprites_json():
    out = {}
    for name, (w, h, origin, kind, three, nine) in sprite_table().items():
        entry = {"file": f"sprites/{name}.png", "scale": G.SCALE, "size": [num(w), num(h)],
                 "kind": kind, "origin": list(origin)}
        entry["slice"] = {"left": three[0], "right": three[1]} if three else None
        if nine:
            entry["nine_slice"] = {"left": nine[0], "right": nine[1], "top": nine[2], "bottom": nine[3]}
        out[name] = entry
    return out


# ------------------------------------------------------- derived geometry ---

def toggle_labels(x, y, positions):
    tops = [y + 4, y + 70] if positions == 2 else [y + 4, y + 37, y + 70]
    return [(x + G.TOGGLE_W + 6, top, 14) for top in tops]


def toggle_caption(x, y):
    return x + G.TOGGLE_W / 2, y + G.TOGGLE_H + 1, 10   # centre x, line top, line h


def chicken_centre(x, y, side):
    return x + side / 2, y + side / 2


def chicken_labels(ch):
    cid, size, positions, x, y, side, labels = ch[:7]
    cx, cy = chicken_centre(x, y, side)
    radius = side / 2 + (7 if size == "s60" else 8)
    out = []
    for angle, text in zip(G.CHICKEN_ANGLES[positions], labels):
        a = math.radians(angle)
        px, py = cx + radius * math.sin(a), cy - radius * math.cos(a)
        align = "center" if angle == 0 else ("right" if angle < 0 else "left")
        px += 0 if angle == 0 else (-2 if angle < 0 else 2)
        out.append((text, round(px, 1), align, round(py - 6, 1), 12))
    return out


def chicken_caption(ch):
    cid, size, positions, x, y, side, labels, caption, centre = ch[:9]
    if centre is None:
        centre = (x + side / 2, y + side + 10)
    return caption, round(centre[0], 1), round(centre[1], 1)


def knob_label_box(x, y, d):
    return x + d / 2, y + d + 4, 12


def knob_readout_box(x, y, d):
    return x + d / 2, y + d + 16, 12


# ------------------------------------------------------------- text runs ---

def run(text, role, owner, style, anchor_x, align, line=None, center_y=None, multiline=False, dynamic=False):
    r = {"text": text, "role": role, "owner": owner, "style": style, "anchor_x": num(anchor_x), "align": align}
    if line is not None:
        r["line_top"], r["line_h"] = num(line[0]), num(line[1])
    else:
        r["center_y"] = num(center_y)
    r["multiline"] = multiline
    r["dynamic"] = dynamic
    return r


def text_runs():
    runs = []
    for text, style, ax, align, cy in G.PANEL_TITLES:
        runs.append(run(text, "pl", "static", style, ax, align, center_y=cy))
    for text, ax, align, top, h in G.STATIC_LABELS:
        runs.append(run(text, "l", "static", G.LABEL_STYLE, ax, align, line=(top, h)))
    for nid, text, x, y, w in G.NAMEPLATES:
        runs.append(run(text, "np", f"nameplate:{nid}", G.NAMEPLATE_STYLE, x + w / 2, "center",
                        line=(y, G.NAMEPLATE_H)))
    for tid, variant, positions, x, y, reset, labels, caption, *_ in G.TOGGLES:
        for text, (left, top, h) in zip(labels, toggle_labels(x, y, positions)):
            runs.append(run(text, "tgl", f"toggle:{tid}", G.POSITION_STYLE, left, "left", line=(top, h)))
        cx, top, h = toggle_caption(x, y)
        runs.append(run(caption, "l", f"toggle:{tid}", G.LABEL_STYLE, cx, "center", line=(top, h)))
    for ch in G.CHICKENS:
        for text, ax, align, top, h in chicken_labels(ch):
            runs.append(run(text, "lb", f"chicken:{ch[0]}", G.POSITION_STYLE, ax, align, line=(top, h)))
        caption, cx, cy = chicken_caption(ch)
        runs.append(run(caption, "cp2", f"chicken:{ch[0]}", G.LABEL_STYLE, cx, "center", line=(cy - 6, 12)))
    for kid, d, x, y, rng, reset, label, readout, *_ in G.KNOBS:
        ax, top, h = knob_label_box(x, y, d)
        runs.append(run(label, "l", f"knob:{kid}", G.LABEL_STYLE, ax, "center", line=(top, h), dynamic=True))
        ax, top, h = knob_readout_box(x, y, d)
        style = G.AMT_READOUT_STYLE if kid == "amt" else G.READOUT_STYLE
        runs.append(run(readout, "v", f"knob:{kid}", style, ax, "center", line=(top, h), dynamic=True))
    for bid, variant, x, y, w, h, icon, dead, text, cls in G.BUTTONS:
        if not text:
            continue
        style = G.INFO_BUTTON_STYLE if bid == "style_info" else (G.BIG_BUTTON_STYLE if "big" in cls.split() else G.BUTTON_STYLE)
        runs.append(run(text, "b", f"button:{bid}", style, x + w / 2, "center", line=(y, h), dynamic=True))
    for lid, sprite, x, y, w, h, lh, pad, align, wrap, ell, style, cls, text in G.LCDS:
        top, right, bottom, left = pad
        ax = x + w / 2 if align == "center" else (G.ALERT_TEXT_LEFT if lid == "alert" else x + left)
        if lid == "diagnostics_log":
            for i, line in enumerate(G.DIAGNOSTICS_LOG_LINES):
                runs.append(run(line, "lcd", f"lcd:{lid}", style, ax, align, line=(y + top + i * lh, lh),
                                multiline=True, dynamic=True))
            continue
        line = (y + top, lh) if top > 0 else (y, h)
        runs.append(run(text, "lcd", f"lcd:{lid}", style, ax, align, line=line, multiline=wrap, dynamic=True))
    return runs


def styles_json():
    out = {}
    for name, (family, size, weight, spacing, line_h, colour, upper, shadow) in G.STYLES.items():
        out[name] = {"family": family, "size_px": num(size), "weight": weight,
                     "letter_spacing_px": num(spacing), "line_height_px": num(line_h) if line_h else None,
                     "color": colour, "uppercase": upper, "shadow": shadow}
    return out


# --------------------------------------------------------------- manifest ---

def reset_json(reset):
    return {"x": reset[0], "y": reset[1], "w": 15, "h": 15} if reset else None


def skin_manifest():
    m = {"version": 1}
    m["canvas"] = {"logical_w": G.CANVAS_W, "logical_h": G.CANVAS_H, "sprite_scale": G.SCALE,
                   "plaque": G.PLAQUE, "plaque_1x": "assets/plaque_v3.png"}
    m["draw_order"] = ["plaque", "lamp overlays", "separators", "nameplates", "lcd frames (alert last)",
                       "buttons with icon and lamps", "toggles", "chicken heads", "knobs", "selectors",
                       "alert lcd with its lamp", "reset arrows", "text runs"]
    m["dead_rule"] = "a dead control draws its sprites and texts at half opacity; a dead reset arrow at 0.45"
    m["lamp_overlays"] = [{"id": i, "sprite": f"assets/lamp3_off_{n}@2x.png", "x": x, "y": y, "w": w, "h": h}
                          for i, n, x, y, w, h in G.LAMP_OVERLAYS]
    m["separators"] = [{"id": i, "sprite": "sep", "x": x, "y": y, "w": 2, "h": 48} for i, x, y in G.SEPARATORS]
    m["nameplates"] = [{"id": i, "text": t, "sprite": "np_nine", "x": x, "y": y, "w": w, "h": G.NAMEPLATE_H}
                       for i, t, x, y, w in G.NAMEPLATES]
    m["lcds"] = [{"id": lid, "sprite": sprite, "x": x, "y": y, "w": w, "h": h, "line_height": lh,
                  "padding": list(pad), "align": align, "wrap": wrap, "ellipsis": ell}
                 for lid, sprite, x, y, w, h, lh, pad, align, wrap, ell, *_ in G.LCDS]
    buttons = []
    for bid, variant, x, y, w, h, icon, dead, text, cls in G.BUTTONS:
        b = {"id": bid, "sprite": variant, "x": x, "y": y, "w": w, "h": h}
        if icon:
            b["icon"] = {"sprite": "icon_diagnostics", "x": icon[0], "y": icon[1], "dot": {"sprite": "dot_orange"}}
        if bid == "record":
            b["lamp"] = {"sprite": "lamp_red"}
        buttons.append(b)
    m["buttons"] = buttons
    knobs = []
    for kid, d, x, y, (lo, hi, step, fmt), reset, label, readout, *_ in G.KNOBS:
        lx, ltop, _ = knob_label_box(x, y, d)
        rx, rtop, _ = knob_readout_box(x, y, d)
        knobs.append({"id": kid, "d": d, "circle": xy(x, y),
                      "sprites": {"ticks": f"knob_ticks_d{d}", "body": f"knob_body_d{d}",
                                  "pointer": f"knob_pointer_d{d}"},
                      "range": {"min": num(lo), "max": num(hi), "step": num(step), "fmt": fmt},
                      "angle": "-135 + 270 * (value - min) / (max - min)",
                      "reset_arrow": reset_json(reset),
                      "label": {"text": label, "x": num(lx), "y": num(ltop)},
                      "readout": {"text": readout, "x": num(rx), "y": num(rtop)}})
    m["knobs"] = knobs
    m["selectors"] = [{"id": sid, "d": d, "circle": xy(x, y),
                       "sprites": {"ticks": f"knob_ticks_d{d}", "body": f"knob_body_d{d}",
                                   "pointer": f"knob_pointer_d{d}"},
                       "angle": "-135 + 270 * index / (options - 1)"}
                      for sid, d, x, y, _ in G.SELECTORS]
    toggles = []
    for tid, variant, positions, x, y, reset, labels, caption, *_ in G.TOGGLES:
        cx, ctop, ch = toggle_caption(x, y)
        toggles.append({"id": tid, "variant": variant, "positions": positions,
                        "sprites": [f"toggle_{variant}_{p}" for p in range(positions)],
                        "plate": rect(x, y, G.TOGGLE_W, G.TOGGLE_H), "reset_arrow": reset_json(reset),
                        "labels": [{"text": t, "left": num(left), "top": num(top), "h": h}
                                   for t, (left, top, h) in zip(labels, toggle_labels(x, y, positions))],
                        "caption": {"text": caption, "center_x": num(cx), "top": num(ctop), "h": ch}})
    m["toggles"] = toggles
    chickens = []
    for ch in G.CHICKENS:
        cid, size, positions, x, y, side = ch[:6]
        caption, cx, cy = chicken_caption(ch)
        chickens.append({"id": cid, "positions": positions,
                         "sprites": [f"chicken_{size}_{positions}_{p}" for p in range(positions)],
                         "svg": rect(x, y, side, side), "angles": G.CHICKEN_ANGLES[positions],
                         "labels": [{"text": t, "anchor_x": num(ax), "align": al, "top": num(top), "h": h}
                                    for t, ax, al, top, h in chicken_labels(ch)],
                         "caption": {"text": caption, "center_x": num(cx), "center_y": num(cy)}})
    m["chickens"] = chickens
    m["native_views"] = G.NATIVE_VIEWS
    m["text"] = {"styles": styles_json(), "runs": text_runs()}
    m["sprites"] = sprites_json()
    m["state_files"] = {"default": "default.json"}
    return m


# ---------------------------------------------------------- default state ---

def default_state():
    s = {}
    s["knobs"] = [{"id": kid, "circle": rect(x, y, d, d), "angle": num(angle), "pointer_visible": pv,
                   "dead": dead, "label": label, "value": readout, "value2": "",
                   "aria": f"{label} knob, {readout}"}
                  for kid, d, x, y, rng, reset, label, readout, angle, pv, dead in G.KNOBS]
    s["selectors"] = [{"id": sid, "circle": rect(x, y, d, d), "angle": num(angle), "dead": False,
                       "aria": f"{sid} selector"} for sid, d, x, y, angle in G.SELECTORS]
    s["toggles"] = [{"id": t[0], "plate": rect(t[3], t[4], G.TOGGLE_W, G.TOGGLE_H), "pos": t[8], "dead": t[9],
                     "aria": f"{t[7]} switch, {t[6][t[8]]}"} for t in G.TOGGLES]
    s["chickens"] = [{"id": c[0], "svg": rect(c[3], c[4], c[10], c[10]), "pos": c[11], "dead": c[12],
                      "aria": f"{c[7]} selector, {c[6][c[11]]}"} for c in G.CHICKENS]
    s["buttons"] = [{"id": bid, "rect": rect(x, y, w, h), "dead": dead, "text": text, "cls": cls}
                    for bid, variant, x, y, w, h, icon, dead, text, cls in G.BUTTONS]
    s["lcds"] = [{"id": l[0], "rect": rect(*l[2:6]), "cls": l[12], "text": l[13]} for l in G.LCDS]
    s["lamps"] = [{"cls": cls, "rect": rect(*r), "opacity": num(op), "glow": glow, "dead": dead}
                  for cls, r, op, glow, dead in G.LAMPS]
    s["overlays"] = [{"src": f"./assets/lamp3_off_{n}.png", "rect": rect(x, y, w, h)}
                     for i, n, x, y, w, h in G.LAMP_OVERLAYS]
    s["resets"] = [{"rect": rect(*reset_position(kind, cid), 15, 15), "visible": False, "dead": False,
                    "owner": f"{kind}:{cid}"} for kind, cid in G.RESET_ORDER]
    s["_state"] = "default"
    s["_description"] = "Synth Lead / Expressive / Standard MIDI, nothing imported"
    return s


def reset_position(kind, cid):
    if kind == "knob":
        return next(k[5] for k in G.KNOBS if k[0] == cid)
    if kind == "toggle":
        return next(t[5] for t in G.TOGGLES if t[0] == cid)
    return G.CHICKEN_RESETS[cid]
