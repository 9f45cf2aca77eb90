#!/usr/bin/python3
"""Draws the console art and writes the skin's JSON files.

    /usr/bin/python3 sprites/make_skin.py [--root DIR] [--contact-sheet out.png]

Needs Debian's python3-cairo, python3-pil and python3-numpy. Everything is
drawn in logical pixels on surfaces of twice that size. The outputs are
committed, so the build itself never runs this.
"""

import argparse
import json
import math
import os
import random
import sys

import cairo
import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import skin_documents as D  # noqa: E402
import skin_geometry as G  # noqa: E402

S = G.SCALE
AMBER = (1.0, 0.745, 0.36)
CREAM = (0.93, 0.9, 0.82)


# ------------------------------------------------------------ surfaces ---

def new_surface(w, h):
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, round(w * S), round(h * S))
    ctx = cairo.Context(surf)
    ctx.scale(S, S)
    return surf, ctx


def to_pil(surf, alpha=True):
    surf.flush()
    w, h, stride = surf.get_width(), surf.get_height(), surf.get_stride()
    arr = np.frombuffer(surf.get_data(), np.uint8).reshape(h, stride // 4, 4)[:, :w].astype(np.float32)
    a = arr[..., 3:4]
    rgb = arr[..., 2::-1]
    rgb = np.where(a > 0, np.clip(rgb * 255.0 / np.maximum(a, 1), 0, 255), 0)
    out = np.concatenate([rgb, a], axis=2).round().astype(np.uint8)
    img = Image.fromarray(out, "RGBA")
    return img if alpha else img.convert("RGB")


def soft(ctx, path, rgba, blur, dx=0.0, dy=0.0):
    """Paints a blurred copy of a filled path: shadows, glows and halos."""
    target = ctx.get_target()
    w, h = target.get_width(), target.get_height()
    mask = cairo.ImageSurface(cairo.FORMAT_A8, w, h)
    mc = cairo.Context(mask)
    mc.set_matrix(ctx.get_matrix())
    path(mc)
    mc.fill()
    mask.flush()
    stride = mask.get_stride()
    arr = np.frombuffer(mask.get_data(), np.uint8).reshape(h, stride)[:, :w]
    blurred = np.asarray(Image.fromarray(arr.copy(), "L").filter(ImageFilter.GaussianBlur(blur * S)))
    out = np.zeros((h, stride), np.uint8)
    out[:, :w] = blurred
    data = bytearray(out.tobytes())
    blurred_mask = cairo.ImageSurface.create_for_data(data, cairo.FORMAT_A8, w, h, stride)
    ctx.save()
    ctx.identity_matrix()
    ctx.set_source_rgba(*rgba)
    ctx.mask_surface(blurred_mask, dx * S, dy * S)
    ctx.restore()


def circle(cx, cy, r):
    return lambda c: c.arc(cx, cy, r, 0, 2 * math.pi)


def rounded(x, y, w, h, r):
    def path(c):
        c.new_sub_path()
        c.arc(x + w - r, y + r, r, -math.pi / 2, 0)
        c.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
        c.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
        c.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
        c.close_path()
    return path


def vgrad(y0, y1, stops):
    g = cairo.LinearGradient(0, y0, 0, y1)
    for off, col in stops:
        g.add_color_stop_rgba(off, *col) if len(col) == 4 else g.add_color_stop_rgb(off, *col)
    return g


def rgb(hexcode, a=None):
    v = tuple(int(hexcode[i:i + 2], 16) / 255 for i in (1, 3, 5))
    return v if a is None else v + (a,)


def screw(ctx, cx, cy, r, turn=0.6):
    soft(ctx, circle(cx + 0.4, cy + 0.8, r), (0, 0, 0, 0.7), 0.8)
    g = cairo.RadialGradient(cx - r * 0.4, cy - r * 0.5, r * 0.1, cx, cy, r)
    g.add_color_stop_rgb(0, 0.78, 0.78, 0.76)
    g.add_color_stop_rgb(1, 0.3, 0.3, 0.31)
    circle(cx, cy, r)(ctx)
    ctx.set_source(g)
    ctx.fill()
    ctx.set_line_width(r * 0.28)
    ctx.set_source_rgba(0.08, 0.08, 0.09, 0.9)
    for a in (turn, turn + math.pi / 2):
        ctx.move_to(cx - r * 0.7 * math.cos(a), cy - r * 0.7 * math.sin(a))
        ctx.line_to(cx + r * 0.7 * math.cos(a), cy + r * 0.7 * math.sin(a))
    ctx.stroke()


# --------------------------------------------------------------- knobs ---

def knob_body(d):
    w, h = D.sprite_table()[f"knob_body_d{d}"][:2]
    surf, ctx = new_surface(w, h)
    cx = cy = 6 + d / 2
    r = d / 2
    soft(ctx, circle(cx, cy, r), (0, 0, 0, 0.75), 2.6, 2.0, 3.2)
    # knurled skirt
    g = cairo.RadialGradient(cx - r * 0.3, cy - r * 0.4, r * 0.2, cx, cy, r)
    g.add_color_stop_rgb(0, 0.23, 0.235, 0.25)
    g.add_color_stop_rgb(1, 0.075, 0.078, 0.085)
    circle(cx, cy, r)(ctx)
    ctx.set_source(g)
    ctx.fill()
    teeth = int(d * 1.5)
    ctx.set_line_width(0.7)
    for i in range(teeth):
        a = 2 * math.pi * i / teeth
        light = max(0.0, math.cos(a + 2.3))
        ctx.set_source_rgba(1, 1, 1, 0.05 + 0.22 * light) if i % 2 == 0 else ctx.set_source_rgba(0, 0, 0, 0.55)
        ctx.move_to(cx + math.cos(a) * r * 0.76, cy + math.sin(a) * r * 0.76)
        ctx.line_to(cx + math.cos(a) * (r - 0.4), cy + math.sin(a) * (r - 0.4))
        ctx.stroke()
    ring = cairo.LinearGradient(cx, cy - r, cx, cy + r)
    ring.add_color_stop_rgba(0, 1, 1, 1, 0.35)
    ring.add_color_stop_rgba(0.5, 1, 1, 1, 0.04)
    ring.add_color_stop_rgba(1, 0, 0, 0, 0.6)
    ctx.set_line_width(0.9)
    circle(cx, cy, r - 0.45)(ctx)
    ctx.set_source(ring)
    ctx.stroke()
    # brushed cap: anisotropic sheen drawn as thin wedges
    rc = r * 0.7
    soft(ctx, circle(cx, cy + 0.8, rc), (0, 0, 0, 0.8), 1.0)
    rnd = random.Random(d)
    wedges = 240
    for i in range(wedges):
        a0, a1 = 2 * math.pi * i / wedges, 2 * math.pi * (i + 1.15) / wedges
        v = 0.42 + 0.2 * math.cos(2 * (a0 - 0.7)) + 0.08 * math.cos(6 * a0) + rnd.uniform(-0.03, 0.03)
        ctx.move_to(cx, cy)
        ctx.arc(cx, cy, rc, a0, a1)
        ctx.close_path()
        ctx.set_source_rgb(v * 0.98, v, v * 1.03)
        ctx.fill()
    dome = cairo.RadialGradient(cx, cy, rc * 0.2, cx, cy, rc)
    dome.add_color_stop_rgba(0, 0, 0, 0, 0)
    dome.add_color_stop_rgba(1, 0, 0, 0, 0.35)
    circle(cx, cy, rc)(ctx)
    ctx.set_source(dome)
    ctx.fill()
    edge = cairo.LinearGradient(cx, cy - rc, cx, cy + rc)
    edge.add_color_stop_rgba(0, 1, 1, 1, 0.55)
    edge.add_color_stop_rgba(1, 0, 0, 0, 0.7)
    ctx.set_line_width(0.8)
    circle(cx, cy, rc - 0.4)(ctx)
    ctx.set_source(edge)
    ctx.stroke()
    return surf


def knob_pointer(d):
    surf, ctx = new_surface(d, d)
    c = d / 2
    width = max(2.0, d * 0.055)

    def line(cc):
        cc.rectangle(c - width / 2, c - d * 0.47, width, d * 0.34)

    soft(ctx, line, (0, 0, 0, 0.8), 0.7, 0.3, 0.6)
    rounded(c - width / 2, c - d * 0.47, width, d * 0.34, width / 2)(ctx)
    ctx.set_source_rgb(*CREAM)
    ctx.fill()
    circle(c, c - d * 0.44, width * 0.42)(ctx)
    ctx.set_source_rgb(*AMBER)
    ctx.fill()
    return surf


def knob_ticks(d):
    side = d * 1.5
    surf, ctx = new_surface(side, side)
    c = side / 2
    for i in range(11):
        a = math.radians(-135 + 27 * i)
        major = i % 5 == 0
        r0, r1 = d * (0.6 if major else 0.62), d * 0.71
        ctx.set_line_width(1.3 if major else 0.9)
        ctx.set_source_rgba(0.86, 0.82, 0.72, 0.9 if major else 0.6)
        ctx.move_to(c + r0 * math.sin(a), c - r0 * math.cos(a))
        ctx.line_to(c + r1 * math.sin(a), c - r1 * math.cos(a))
        ctx.stroke()
    return surf


# -------------------------------------------------------------- toggles ---

def toggle(variant, pos):
    surf, ctx = new_surface(54, 108)
    x, y, w, h = 8, 8, G.TOGGLE_W, G.TOGGLE_H
    soft(ctx, rounded(x, y, w, h, 4), (0, 0, 0, 0.8), 2.2, 1.5, 2.5)
    rounded(x, y, w, h, 4)(ctx)
    ctx.set_source(vgrad(y, y + h, [(0, rgb("#a3a7ad")), (0.5, rgb("#7b8086")), (1, rgb("#55595f"))]))
    ctx.fill()
    rnd = random.Random(ord(variant))
    for i in range(70):  # brushing
        yy = y + 1 + rnd.random() * (h - 2)
        ctx.set_source_rgba(1, 1, 1, rnd.uniform(0.02, 0.08)) if i % 2 else ctx.set_source_rgba(0, 0, 0, 0.06)
        ctx.set_line_width(0.35)
        ctx.move_to(x + 1, yy)
        ctx.line_to(x + w - 1, yy)
        ctx.stroke()
    ctx.set_line_width(0.8)
    rounded(x + 0.4, y + 0.4, w - 0.8, h - 0.8, 3.6)(ctx)
    ctx.set_source_rgba(0, 0, 0, 0.7)
    ctx.stroke()
    screw(ctx, x + w / 2, y + 7, 2.6, 0.4)
    screw(ctx, x + w / 2, y + h - 7, 2.6, 1.1)
    cx, cy = x + w / 2, y + h / 2
    # hex nut and bushing
    soft(ctx, circle(cx + 0.5, cy + 1.5, 9.5), (0, 0, 0, 0.7), 1.2)
    ctx.new_path()
    for i in range(6):
        a = math.pi / 6 + i * math.pi / 3
        ctx.line_to(cx + 10 * math.cos(a), cy + 10 * math.sin(a))
    ctx.close_path()
    ctx.set_source(vgrad(cy - 10, cy + 10, [(0, rgb("#e3e5e8")), (1, rgb("#5e6268"))]))
    ctx.fill()
    circle(cx, cy, 6.5)(ctx)
    ctx.set_source(vgrad(cy - 6, cy + 6, [(0, rgb("#3a3d41")), (1, rgb("#c5c8cc"))]))
    ctx.fill()
    circle(cx, cy, 4.6)(ctx)
    ctx.set_source_rgb(0.08, 0.08, 0.09)
    ctx.fill()
    positions = G.TOGGLE_VARIANTS[variant]
    direction = {2: [-1, 1], 3: [-1, 0, 1]}[positions][pos]
    tip = {"A": None, "B": rgb("#b3271d"), "C": None, "D": rgb("#e39a2d")}[variant]
    if direction == 0:
        soft(ctx, circle(cx + 1.2, cy + 2.2, 6), (0, 0, 0, 0.8), 1.3)
        lever_ball(ctx, cx, cy, 6, tip or (0.93, 0.94, 0.95), 0.45, 0.35)
        return surf
    length = 28
    ty = cy + direction * length

    def lever(cc, ox=0.0, oy=0.0):
        cc.move_to(cx - 2.6 + ox, cy + oy)
        cc.line_to(cx - 4.4 + ox, ty + oy)
        cc.line_to(cx + 4.4 + ox, ty + oy)
        cc.line_to(cx + 2.6 + ox, cy + oy)
        cc.close_path()
        cc.new_sub_path()
        cc.arc(cx + ox, ty + oy, 5.2, 0, 2 * math.pi)

    soft(ctx, lambda cc: lever(cc, 2.0, 4.0 if direction < 0 else 2.0), (0, 0, 0, 0.75), 1.6)
    bar = cairo.LinearGradient(cx - 4.4, 0, cx + 4.4, 0)
    for off, v in ((0, 0.35), (0.3, 0.95), (0.45, 1.0), (0.7, 0.6), (1, 0.3)):
        bar.add_color_stop_rgb(off, v, v, v * 1.02)
    lever(ctx)
    ctx.set_source(bar)
    ctx.fill()
    lever_ball(ctx, cx, ty, 5.2, tip or (0.9, 0.91, 0.93), 0.4, 0.3)
    return surf


def lever_ball(ctx, cx, cy, r, base, mid, shade):
    ball = cairo.RadialGradient(cx - r * 0.35, cy - r * 0.4, r * 0.08, cx, cy, r)
    ball.add_color_stop_rgb(0, 1, 1, 1)
    ball.add_color_stop_rgb(mid, *base)
    ball.add_color_stop_rgb(1, *(v * shade for v in base))
    circle(cx, cy, r)(ctx)
    ctx.set_source(ball)
    ctx.fill()


# -------------------------------------------------------- chicken heads ---

def chicken(size, positions, pos):
    side = G.CHICKEN_SIZES[size]
    image = 93 if size == "s85" else 69
    surf, ctx = new_surface(image, image)
    cx = cy = 6 + side / 2
    angles = G.CHICKEN_ANGLES[positions]
    # position marks on the panel, the current one lit
    for i, a in enumerate(angles):
        ar = math.radians(a)
        mr = side / 2 - 1.5
        px, py = cx + mr * math.sin(ar), cy - mr * math.cos(ar)
        if i == pos:
            soft(ctx, circle(px, py, 2.2), AMBER + (0.9,), 1.6)
            circle(px, py, 1.7)(ctx)
            ctx.set_source_rgb(1.0, 0.85, 0.55)
        else:
            circle(px, py, 1.5)(ctx)
            ctx.set_source_rgba(0.75, 0.72, 0.65, 0.55)
        ctx.fill()
    k = side / 81.6
    skirt = 22 * k
    soft(ctx, circle(cx, cy, skirt), (0, 0, 0, 0.8), 2.2 * k, 1.6 * k, 2.6 * k)
    g = cairo.RadialGradient(cx - skirt * 0.3, cy - skirt * 0.4, 1, cx, cy, skirt)
    g.add_color_stop_rgb(0, 0.2, 0.19, 0.19)
    g.add_color_stop_rgb(1, 0.05, 0.05, 0.05)
    circle(cx, cy, skirt)(ctx)
    ctx.set_source(g)
    ctx.fill()
    ctx.set_line_width(0.8)
    circle(cx, cy, skirt - 0.4)(ctx)
    ctx.set_source(vgrad(cy - skirt, cy + skirt, [(0, (1, 1, 1, 0.25)), (1, (0, 0, 0, 0.6))]))
    ctx.stroke()

    a = math.radians(angles[pos])
    tip, tail, half = 33 * k, 24 * k, 10 * k

    def head(cc, ox=0.0, oy=0.0):
        cc.save()
        cc.translate(cx + ox, cy + oy)
        cc.rotate(a)
        cc.move_to(0, -tip)
        cc.curve_to(half * 0.9, -tip * 0.6, half * 1.2, tail * 0.3, half * 0.8, tail * 0.8)
        cc.curve_to(half * 0.4, tail * 1.1, -half * 0.4, tail * 1.1, -half * 0.8, tail * 0.8)
        cc.curve_to(-half * 1.2, tail * 0.3, -half * 0.9, -tip * 0.6, 0, -tip)
        cc.close_path()
        cc.restore()

    soft(ctx, lambda cc: head(cc, 1.8 * k, 3.0 * k), (0, 0, 0, 0.85), 2.0 * k)
    head(ctx)
    hg = cairo.RadialGradient(cx - 6 * k, cy - 8 * k, 1, cx, cy, tip)
    hg.add_color_stop_rgb(0, 0.26, 0.25, 0.24)
    hg.add_color_stop_rgb(0.6, 0.1, 0.095, 0.09)
    hg.add_color_stop_rgb(1, 0.03, 0.03, 0.03)
    ctx.set_source(hg)
    ctx.fill_preserve()
    ctx.set_line_width(0.7)
    ctx.set_source_rgba(1, 1, 1, 0.18)
    ctx.stroke()
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(a)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_width(2.0 * k)
    ctx.set_source_rgb(*CREAM)
    ctx.move_to(0, -tip + 4 * k)
    ctx.line_to(0, -4 * k)
    ctx.stroke()
    ctx.restore()
    circle(cx, cy, 3.2 * k)(ctx)
    ctx.set_source(vgrad(cy - 3 * k, cy + 3 * k, [(0, rgb("#d9dadc")), (1, rgb("#505357"))]))
    ctx.fill()
    return surf


# -------------------------------------------------------------- buttons ---

def button_face(ctx, x, y, w, h, r, look, teal):
    pressed = look == "pressed"
    if pressed:
        y += 2
        soft(ctx, rounded(x, y, w, h, r), (0, 0, 0, 0.8), 1.2, 0, 1.0)
    else:
        soft(ctx, rounded(x, y, w, h, r), (0, 0, 0, 0.75), 3.5, 0, 4.5)
        soft(ctx, rounded(x, y, w, h, r), (0, 0, 0, 0.8), 0.8, 0, 1.2)
    if teal:
        stops = [(0, rgb("#3cc2bb")), (0.5, rgb("#1b8f8a")), (1, rgb("#0f5d5a"))] if not pressed else \
                [(0, rgb("#136663")), (1, rgb("#1d8c87"))]
    else:
        stops = [(0, rgb("#45484d")), (0.5, rgb("#2e3034")), (1, rgb("#1e2023"))] if not pressed else \
                [(0, rgb("#17181a")), (1, rgb("#2a2c30"))]
    rounded(x, y, w, h, r)(ctx)
    ctx.set_source(vgrad(y, y + h, stops))
    ctx.fill()
    if teal and not pressed:
        soft(ctx, rounded(x + 4, y + 3, w - 8, h * 0.45, r), (0.6, 1, 0.95, 0.18), 2.0)
    ctx.set_line_width(0.8)
    rounded(x + 0.4, y + 0.4, w - 0.8, h - 0.8, r)(ctx)
    ctx.set_source(vgrad(y, y + h, [(0, (1, 1, 1, 0.05 if pressed else 0.32)), (0.25, (1, 1, 1, 0.04)),
                                    (1, (0, 0, 0, 0.2 if pressed else 0.5))]))
    ctx.stroke()
    ctx.set_line_width(0.9)
    rounded(x - 0.5, y - 0.5, w + 1, h + 1, r + 0.5)(ctx)
    ctx.set_source_rgba(0.02, 0.02, 0.025, 0.95)
    ctx.stroke()


def button(variant, look):
    if variant == "circle32":
        surf, ctx = new_surface(80, 84)
        button_face(ctx, 22, 22, 32, 32, 16, look, False)
        return surf
    h = dict(G.BUTTON_VARIANTS)[variant]
    surf, ctx = new_surface(128, h + 52)
    button_face(ctx, 22, 22, 80, h, min(8.0, h / 5), look, variant.endswith("teal"))
    return surf


# ------------------------------------------------- frames and small art ---

def lcd_frame(alert):
    surf, ctx = new_surface(80, 82)
    # window at (8, 8) - (68, 68); the bezel around it keeps out of the stretched centre
    soft(ctx, rounded(1, 1, 74, 74, 6), (0, 0, 0, 0.7), 2.5, 1.5, 3)
    rounded(1, 1, 74, 74, 6)(ctx)
    ctx.set_source(vgrad(1, 75, [(0, rgb("#0c0d0f")), (1, rgb("#3a3d42"))]))
    ctx.fill()
    rounded(1.4, 1.4, 73.2, 73.2, 5.6)(ctx)
    ctx.set_line_width(0.8)
    ctx.set_source(vgrad(1, 75, [(0, (0, 0, 0, 0.8)), (1, (1, 1, 1, 0.28))]))
    ctx.stroke()
    glass = rgb("#160d05") if alert else rgb("#061211")
    rounded(8, 8, 60, 60, 3)(ctx)
    ctx.set_source_rgb(*glass)
    ctx.fill()
    ctx.save()
    rounded(8, 8, 60, 60, 3)(ctx)
    ctx.clip()
    ctx.rectangle(8, 8, 60, 6)
    ctx.set_source(vgrad(8, 14, [(0, (0, 0, 0, 0.85)), (1, (0, 0, 0, 0))]))
    ctx.fill()
    for (x0, x1) in ((8, 12), (68, 64)):
        g = cairo.LinearGradient(x0, 0, x1, 0)
        g.add_color_stop_rgba(0, 0, 0, 0, 0.6)
        g.add_color_stop_rgba(1, 0, 0, 0, 0)
        ctx.rectangle(min(x0, x1), 8, 4, 60)
        ctx.set_source(g)
        ctx.fill()
    tint = (0.85, 0.45, 0.1, 0.12) if alert else (0.1, 0.75, 0.72, 0.08)
    ctx.rectangle(8, 64, 60, 4)
    ctx.set_source(vgrad(64, 68, [(0, tint[:3] + (0,)), (1, tint)]))
    ctx.fill()
    ctx.restore()
    return surf


def nameplate():
    surf, ctx = new_surface(82, 40)
    x, y, w, h = 10, 8, 60, 20
    soft(ctx, rounded(x, y, w, h, 2.5), (0, 0, 0, 0.8), 1.8, 0.8, 2.2)
    rounded(x, y, w, h, 2.5)(ctx)
    ctx.set_source(vgrad(y, y + h, [(0, rgb("#e6dcc2")), (0.45, rgb("#cbbf9f")), (1, rgb("#a3977a"))]))
    ctx.fill()
    rnd = random.Random(7)
    for _ in range(26):  # horizontal brushing stays uniform across the stretched middle
        yy = y + 0.8 + rnd.random() * (h - 1.6)
        ctx.set_source_rgba(1, 1, 1, 0.1) if rnd.random() < 0.5 else ctx.set_source_rgba(0.3, 0.25, 0.15, 0.08)
        ctx.set_line_width(0.3)
        ctx.move_to(x + 0.5, yy)
        ctx.line_to(x + w - 0.5, yy)
        ctx.stroke()
    ctx.set_line_width(0.7)
    rounded(x + 0.35, y + 0.35, w - 0.7, h - 0.7, 2.2)(ctx)
    ctx.set_source(vgrad(y, y + h, [(0, (1, 1, 0.95, 0.7)), (1, (0.2, 0.15, 0.05, 0.6))]))
    ctx.stroke()
    screw(ctx, x + 5.5, y + h / 2, 2.0, 0.3)
    screw(ctx, x + w - 5.5, y + h / 2, 2.0, 0.9)
    return surf


def separator():
    surf, ctx = new_surface(6, 52)
    ctx.rectangle(2, 2, 1, 48)
    ctx.set_source_rgba(0, 0, 0, 0.85)
    ctx.fill()
    ctx.rectangle(3, 2, 1, 48)
    ctx.set_source_rgba(1, 1, 1, 0.14)
    ctx.fill()
    return surf


def lamp(colour, lit, side=33, r=6.5):
    surf, ctx = new_surface(side, side)
    c = side / 2
    if lit:
        halo = cairo.RadialGradient(c, c, r * 0.6, c, c, side / 2)
        halo.add_color_stop_rgba(0, *colour, 0.55)
        halo.add_color_stop_rgba(1, *colour, 0)
        ctx.rectangle(0, 0, side, side)
        ctx.set_source(halo)
        ctx.fill()
    soft(ctx, circle(c + 0.3, c + 0.8, r + 0.8), (0, 0, 0, 0.7), 0.8)
    circle(c, c, r + 0.8)(ctx)
    ctx.set_source(vgrad(c - r, c + r, [(0, rgb("#d2d4d7")), (1, rgb("#3c3f43"))]))
    ctx.fill()
    jewel = cairo.RadialGradient(c - r * 0.25, c - r * 0.3, 0.3, c, c, r * 0.8)
    if lit:
        jewel.add_color_stop_rgb(0, 1, 0.97, 0.85)
        jewel.add_color_stop_rgb(0.35, *colour)
        jewel.add_color_stop_rgb(1, *(v * 0.55 for v in colour))
    else:
        jewel.add_color_stop_rgb(0, *(v * 0.5 for v in colour))
        jewel.add_color_stop_rgb(1, *(v * 0.16 for v in colour))
    circle(c, c, r * 0.8)(ctx)
    ctx.set_source(jewel)
    ctx.fill()
    circle(c - r * 0.28, c - r * 0.32, r * 0.2)(ctx)
    ctx.set_source_rgba(1, 1, 1, 0.55 if lit else 0.3)
    ctx.fill()
    return surf


def reset_arrow():
    surf, ctx = new_surface(27, 27)
    c, r = 13.5, 4.6

    def arc(cc):
        cc.set_line_width(1.8)
        cc.arc(c, c, r, math.radians(-60), math.radians(210))
        cc.stroke()

    def head(cc):
        a = math.radians(-60)
        hx, hy = c + r * math.cos(a), c + r * math.sin(a)
        cc.move_to(hx + 3.4, hy - 0.6)
        cc.line_to(hx - 0.6, hy - 2.6)
        cc.line_to(hx - 0.3, hy + 2.3)
        cc.close_path()

    def both(cc):
        cc.arc(c, c, r + 1.2, 0, 2 * math.pi)

    soft(ctx, both, AMBER + (0.35,), 2.0)
    ctx.set_source_rgb(*AMBER)
    arc(ctx)
    head(ctx)
    ctx.fill()
    return surf


def icon_diagnostics():
    surf, ctx = new_surface(18, 14)
    ctx.set_line_width(1.4)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_source_rgb(*CREAM)
    pts = [(1.5, 8), (5, 8), (7, 3), (10, 12), (12, 6), (13.5, 8), (16.5, 8)]
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.stroke()
    return surf


# ------------------------------------------------------- lamps on top ---

LAMP3_COLOURS = {1: rgb("#ffb347"), 2: rgb("#7dde6a"), 3: rgb("#ffb347"), 4: rgb("#ff5a3c")}


def lamp3(ctx, x, y, w, h, colour, lit):
    """A tall jewel lamp in its bezel; the lit and dark forms cover the same box."""
    r = w / 2 - 1
    bezel = rounded(x + 1, y + 1, w - 2, h - 2, r)
    bezel(ctx)
    ctx.set_source(vgrad(y, y + h, [(0, rgb("#c9ccd0")), (0.5, rgb("#6b6f75")), (1, rgb("#2a2c30"))]))
    ctx.fill()
    inner = rounded(x + 5, y + 5, w - 10, h - 10, r - 4)
    inner(ctx)
    ctx.set_source_rgb(0.04, 0.04, 0.045)
    ctx.fill()
    gx, gy, gw, gh = x + 7, y + 7, w - 14, h - 14
    glass = cairo.RadialGradient(gx + gw * 0.4, gy + gh * 0.35, 1, gx + gw / 2, gy + gh / 2, gh * 0.6)
    if lit:
        glass.add_color_stop_rgb(0, 1, 0.98, 0.88)
        glass.add_color_stop_rgb(0.3, *colour)
        glass.add_color_stop_rgb(1, *(v * 0.45 for v in colour))
    else:
        glass.add_color_stop_rgb(0, *(v * 0.32 for v in colour))
        glass.add_color_stop_rgb(1, *(v * 0.08 for v in colour))
    rounded(gx, gy, gw, gh, r - 6)(ctx)
    ctx.set_source(glass)
    ctx.fill()
    ctx.save()
    rounded(gx, gy, gw, gh, r - 6)(ctx)
    ctx.clip()
    for i in range(0, int(gh), 4):  # fresnel ridges
        ctx.rectangle(gx, gy + i, gw, 1.2)
        ctx.set_source_rgba(1, 1, 1, 0.12 if lit else 0.05)
        ctx.fill()
    ctx.restore()
    rounded(gx + gw * 0.18, gy + 3, gw * 0.3, gh * 0.35, gw * 0.15)(ctx)
    ctx.set_source_rgba(1, 1, 1, 0.3 if lit else 0.14)
    ctx.fill()
    bezel(ctx)
    ctx.set_line_width(0.8)
    ctx.set_source_rgba(0, 0, 0, 0.85)
    ctx.stroke()


def lamp3_off(number, w, h):
    surf, ctx = new_surface(w, h)
    lamp3(ctx, 0, 0, w, h, LAMP3_COLOURS[number], False)
    return surf


# --------------------------------------------------------------- plaque ---

def brushed_metal(w, h, seed=3):
    rng = np.random.default_rng(seed)
    streaks = rng.normal(0, 1, (h, max(8, w // 48))).astype(np.float32)
    img = Image.fromarray(((streaks * 18) + 128).clip(0, 255).astype(np.uint8), "L")
    img = img.resize((w, h), Image.BILINEAR)
    fine = rng.normal(0, 1, (h, w)).astype(np.float32) * 2.0
    tex = (np.asarray(img, np.float32) - 128) / 18 * 3.2 + fine
    vertical = np.linspace(1.08, 0.9, h, dtype=np.float32)[:, None]
    base = np.array([30, 31, 34], np.float32)
    rgbv = base[None, None, :] * vertical[..., None] + tex[..., None]
    return rgbv.clip(0, 255).astype(np.uint8)


def plaque():
    w, h = G.CANVAS_W * S, G.CANVAS_H * S
    metal = brushed_metal(w, h)
    bgra = np.zeros((h, w, 4), np.uint8)
    bgra[..., 0], bgra[..., 1], bgra[..., 2], bgra[..., 3] = metal[..., 2], metal[..., 1], metal[..., 0], 255
    data = bytearray(bgra.tobytes())
    surf = cairo.ImageSurface.create_for_data(data, cairo.FORMAT_ARGB32, w, h, w * 4)
    ctx = cairo.Context(surf)
    ctx.scale(S, S)

    # crown: a darker band that carries the lamps, the vents and the name badge
    ctx.rectangle(0, 0, G.CANVAS_W, 78)
    ctx.set_source(vgrad(0, 78, [(0, (0, 0, 0, 0.35)), (1, (0, 0, 0, 0.15))]))
    ctx.fill()
    ctx.rectangle(0, 77, G.CANVAS_W, 1)
    ctx.set_source_rgba(0, 0, 0, 0.8)
    ctx.fill()
    ctx.rectangle(0, 78, G.CANVAS_W, 1)
    ctx.set_source_rgba(1, 1, 1, 0.09)
    ctx.fill()
    for x0 in list(range(44, 250, 14)) + list(range(1432, 1640, 14)):
        rounded(x0, 24, 6, 30, 3)(ctx)
        ctx.set_source_rgb(0.02, 0.02, 0.025)
        ctx.fill()
        rounded(x0, 24.6, 6, 30, 3)(ctx)
        ctx.set_line_width(0.6)
        ctx.set_source_rgba(1, 1, 1, 0.08)
        ctx.stroke()
    badge = rounded(676, 16, 320, 48, 8)
    badge(ctx)
    ctx.set_source(vgrad(16, 64, [(0, (0, 0, 0, 0.55)), (1, (0, 0, 0, 0.3))]))
    ctx.fill()
    ctx.set_line_width(1)
    badge(ctx)
    ctx.set_source(vgrad(16, 64, [(0, (0, 0, 0, 0.7)), (1, (1, 1, 1, 0.12))]))
    ctx.stroke()
    for sx in (690, 982):
        screw(ctx, sx, 40, 3.4, 0.5)
    for sx, sy in ((16, 40), (G.CANVAS_W - 16, 40), (16, G.CANVAS_H - 16), (G.CANVAS_W - 16, G.CANVAS_H - 16)):
        screw(ctx, sx, sy, 5, 0.7)

    for _, n, x, y, lw, lh in G.LAMP_OVERLAYS:
        halo = cairo.RadialGradient(x + lw / 2, y + lh / 2, 4, x + lw / 2, y + lh / 2, lw / 2)
        lamp3(ctx, x, y, lw, lh, LAMP3_COLOURS[n], True)

    for px, py, pw, ph in G.PANELS:
        soft(ctx, rounded(px, py, pw, ph, 6), (0, 0, 0, 0.65), 3.5, 0, 3)
        rounded(px, py, pw, ph, 6)(ctx)
        ctx.set_source(vgrad(py, py + ph, [(0, (1, 1, 1, 0.07)), (1, (1, 1, 1, 0.025))]))
        ctx.fill()
        ctx.set_line_width(1)
        rounded(px + 0.5, py + 0.5, pw - 1, ph - 1, 5.5)(ctx)
        ctx.set_source(vgrad(py, py + ph, [(0, (1, 1, 1, 0.16)), (0.1, (1, 1, 1, 0.05)), (1, (0, 0, 0, 0.55))]))
        ctx.stroke()
        for sx, sy in ((px + 8, py + 8), (px + pw - 8, py + 8), (px + 8, py + ph - 8), (px + pw - 8, py + ph - 8)):
            screw(ctx, sx, sy, 2.6, (sx * 0.37 + sy) % 3)

    for box, lip in G.RECESSES:
        x, y, rw, rh = box["x"], box["y"], box["w"], box["h"]
        rounded(x - lip, y - lip, rw + 2 * lip, rh + 2 * lip, 6)(ctx)
        ctx.set_source(vgrad(y - lip, y + rh + lip, [(0, (0, 0, 0, 0.65)), (1, (1, 1, 1, 0.1))]))
        ctx.fill()
        rounded(x - 1, y - 1, rw + 2, rh + 2, 3)(ctx)
        ctx.set_source_rgb(0.012, 0.014, 0.016)
        ctx.fill()
        ctx.rectangle(x, y, rw, rh)
        ctx.set_source(vgrad(y, y + rh, [(0, rgb("#07090a")), (1, rgb("#0d1112"))]))
        ctx.fill()
        ctx.rectangle(x, y, rw, 8)
        ctx.set_source(vgrad(y, y + 8, [(0, (0, 0, 0, 0.8)), (1, (0, 0, 0, 0))]))
        ctx.fill()
        if "lanes" in box:
            for i in range(1, box["lanes"]):
                ly = y + i * box["lane_h"]
                ctx.rectangle(x + 2, ly - 0.5, rw - 4, 1)
                ctx.set_source_rgba(0.4, 0.85, 0.8, 0.07)
                ctx.fill()

    # recessed seats under the knobs
    for kid, d, x, y, *_ in G.KNOBS:
        seat(ctx, x + d / 2, y + d / 2, d / 2 + 3)
    for sid, d, x, y, _ in G.SELECTORS:
        seat(ctx, x + d / 2, y + d / 2, d / 2 + 3)
    surf.flush()
    return to_pil(surf, alpha=False)


def seat(ctx, cx, cy, r):
    circle(cx, cy, r)(ctx)
    ctx.set_source(vgrad(cy - r, cy + r, [(0, (0, 0, 0, 0.55)), (1, (1, 1, 1, 0.08))]))
    ctx.fill()


# ---------------------------------------------------------------- all ---

def all_sprites():
    out = {}
    for d in (40, 48, 56):
        out[f"knob_body_d{d}"] = knob_body(d)
        out[f"knob_pointer_d{d}"] = knob_pointer(d)
        out[f"knob_ticks_d{d}"] = knob_ticks(d)
    for variant, positions in G.TOGGLE_VARIANTS.items():
        for p in range(positions):
            out[f"toggle_{variant}_{p}"] = toggle(variant, p)
    for size, positions in (("s85", 3), ("s85", 4), ("s60", 3)):
        for p in range(positions):
            out[f"chicken_{size}_{positions}_{p}"] = chicken(size, positions, p)
    for variant, _ in G.BUTTON_VARIANTS + [("circle32", 32)]:
        for look in ("idle", "pressed"):
            out[f"btn_{variant}_{look}"] = button(variant, look)
    out["lcd_nine"] = lcd_frame(False)
    out["lcd_alert_nine"] = lcd_frame(True)
    out["np_nine"] = nameplate()
    out["sep"] = separator()
    out["lamp_green"] = lamp(rgb("#62e05a"), True)
    out["lamp_amber"] = lamp(rgb("#ffae3c"), True)
    out["lamp_amber_idle"] = lamp(rgb("#ffae3c"), False)
    out["lamp_red"] = lamp(rgb("#ff4630"), True)
    out["dot_orange"] = lamp(rgb("#ff8a24"), True, side=31, r=5.6)
    out["reset_arrow"] = reset_arrow()
    out["icon_diagnostics"] = icon_diagnostics()
    return {name: to_pil(surf) for name, surf in out.items()}


def check_sizes(sprites):
    table = D.sprite_table()
    assert sorted(sprites) == sorted(table), "sprite set differs from the sprite table"
    for name, img in sprites.items():
        want = (round(table[name][0] * S), round(table[name][1] * S))
        assert img.size == want, f"{name}: {img.size} != {want}"


def write_json(path, doc):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")


def contact_sheet(path, plaque_img, sprites, overlays):
    """One PNG with the composed panel (default state, no texts) and every sprite."""
    panel = preview(plaque_img, sprites, overlays).resize((G.CANVAS_W, G.CANVAS_H), Image.LANCZOS)
    cols, cell = 9, 200
    rows = math.ceil(len(sprites) / cols)
    sheet = Image.new("RGB", (max(G.CANVAS_W, cols * cell), G.CANVAS_H + rows * cell + 20), (60, 62, 66))
    sheet.paste(panel, (0, 0))
    for i, (name, img) in enumerate(sorted(sprites.items())):
        x, y = (i % cols) * cell, G.CANVAS_H + 20 + (i // cols) * cell
        tile = img.copy()
        tile.thumbnail((cell - 10, cell - 10))
        sheet.paste(tile, (x + (cell - tile.width) // 2, y + (cell - tile.height) // 2), tile)
    sheet.save(path)


def preview(plaque_img, sprites, overlays):
    """The panel as the painter composes it, enough to check that the art lines up."""
    img = plaque_img.convert("RGBA")

    def put(sprite, x, y):
        img.alpha_composite(sprite, (round(x * S), round(y * S)))

    for i, (oid, n, x, y, w, h) in enumerate(G.LAMP_OVERLAYS):
        if n in (2, 3):  # show two dark, two lit
            put(overlays[oid], x, y)
    for _, x, y in G.SEPARATORS:
        put(sprites["sep"], x - 2, y - 2)
    for _, _, x, y, w in G.NAMEPLATES:
        put(three_slice(sprites["np_nine"], w + 22, 24, 26), x - 10, y - 8)
    for l in G.LCDS:
        put(nine_slice(sprites[l[1]], l[4] + 20, l[5] + 22, 20, 24, 20, 26), l[2] - 8, l[3] - 8)
    for bid, variant, x, y, w, h, icon, dead, *_ in G.BUTTONS:
        look = "pressed" if bid == "import" else "idle"
        spr = sprites[f"btn_{variant}_{look}"]
        put(spr if variant == "circle32" else three_slice(spr, w + 48, 36, 40), x - 22, y - 22)
        if icon:
            put(sprites["icon_diagnostics"], *icon)
    for t in G.TOGGLES:
        put(sprites[f"toggle_{t[1]}_{t[8]}"], t[3] - 8, t[4] - 8)
    for c in G.CHICKENS:
        put(sprites[f"chicken_{c[1]}_{c[2]}_{c[11]}"], c[3] - 6, c[4] - 6)
    knobs = [(k[1], k[2], k[3], k[8]) for k in G.KNOBS] + [(s[1], s[2], s[3], s[4]) for s in G.SELECTORS]
    for d, x, y, angle in knobs:
        put(sprites[f"knob_ticks_d{d}"], x + d / 2 - 0.75 * d, y + d / 2 - 0.75 * d)
        put(sprites[f"knob_body_d{d}"], x - 6, y - 6)
        put(sprites[f"knob_pointer_d{d}"].rotate(-angle, Image.BICUBIC), x, y)
    for cls, (x, y, w, h), op, *_ in G.LAMPS:
        name = "dot_orange" if "dot" in cls else ("lamp_amber" if "am" in cls.split() else "lamp_red")
        put(sprites[name], x - 10, y - 10)
    for kind, cid in G.RESET_ORDER[:4]:
        x, y = D.reset_position(kind, cid)
        put(sprites["reset_arrow"], x - 6, y - 6)
    draw_runs(img)
    return img


def draw_runs(img):
    """Rough text placement (no letter spacing or shadows): enough to spot collisions."""
    fonts_dir = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "assets")
    draw = ImageDraw.Draw(img)
    cache = {}
    for r in D.text_runs():
        family, size, weight, spacing, lh, colour, upper, shadow = G.STYLES[r["style"]]
        name = "ShareTechMono-Regular.ttf" if family == "Share Tech Mono" else \
            ("Oswald-Bold.ttf" if weight >= 700 else "Oswald-Medium.ttf")
        key = (name, size)
        if key not in cache:
            cache[key] = ImageFont.truetype(os.path.join(fonts_dir, name), round(size * S * 1.3))
        font = cache[key]
        text = r["text"].upper() if upper else r["text"]
        if r["role"] == "lcd" and "\n" in text:
            text = text.split("\n")[0]
        width = draw.textlength(text, font=font) + spacing * S * len(text)
        x = r["anchor_x"] * S
        x -= width / 2 if r["align"] == "center" else (width if r["align"] == "right" else 0)
        cy = (r["line_top"] + r["line_h"] / 2) if "line_top" in r else r["center_y"]
        fill = tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))
        for i, ch in enumerate(text):
            draw.text((x, cy * S), ch, font=font, fill=fill, anchor="lm")
            x += draw.textlength(ch, font=font) + spacing * S


def three_slice(img, width, left, right):
    w, h = img.size
    W, L, R = round(width * S), left * S, right * S
    out = Image.new("RGBA", (W, h))
    out.paste(img.crop((0, 0, L, h)), (0, 0))
    out.paste(img.crop((w - R, 0, w, h)), (W - R, 0))
    out.paste(img.crop((L, 0, w - R, h)).resize((W - L - R, h)), (L, 0))
    return out


def nine_slice(img, width, height, left, right, top, bottom):
    w, h = img.size
    W, H = round(width * S), round(height * S)
    L, R, T, B = left * S, right * S, top * S, bottom * S
    out = Image.new("RGBA", (W, H))
    for sx0, sx1, dx0, dx1 in ((0, L, 0, L), (L, w - R, L, W - R), (w - R, w, W - R, W)):
        for sy0, sy1, dy0, dy1 in ((0, T, 0, T), (T, h - B, T, H - B), (h - B, h, H - B, H)):
            out.paste(img.crop((sx0, sy0, sx1, sy1)).resize((dx1 - dx0, dy1 - dy0)), (dx0, dy0))
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.dirname(here), help="repository root to write into")
    parser.add_argument("--contact-sheet", metavar="PNG", help="also write a contact sheet of all art")
    parser.add_argument("--json-only", action="store_true", help="write only the two JSON files")
    args = parser.parse_args()
    assets, sprite_dir = os.path.join(args.root, "assets"), os.path.join(args.root, "sprites")
    os.makedirs(assets, exist_ok=True)
    write_json(os.path.join(assets, "skin_manifest.json"), D.skin_manifest())
    write_json(os.path.join(assets, "default.json"), D.default_state())
    if args.json_only:
        return
    sprites = all_sprites()
    check_sizes(sprites)
    for name, img in sprites.items():
        img.save(os.path.join(sprite_dir, f"{name}.png"), optimize=True)
    overlays = {}
    for oid, n, x, y, w, h in G.LAMP_OVERLAYS:
        overlays[oid] = to_pil(lamp3_off(n, w, h))
        overlays[oid].save(os.path.join(assets, f"lamp3_off_{n}@2x.png"), optimize=True)
    plaque_img = plaque()
    assert plaque_img.size == (G.CANVAS_W * S, G.CANVAS_H * S) and plaque_img.mode == "RGB"
    plaque_img.save(os.path.join(assets, "plaque_v3@2x.png"), compress_level=9)
    if args.contact_sheet:
        contact_sheet(args.contact_sheet, plaque_img, sprites, overlays)


if __name__ == "__main__":
    main()
