#!/usr/bin/python3
"""Draws the game's images into res/. Run again after a change and commit the output.

Needs python3-cairo, python3-gi, gir1.2-pango-1.0 and fonts-hosny-amiri (Debian)."""
import math
import os
import sys

import cairo
import gi

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
from gi.repository import Pango, PangoCairo  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "res")

TEAL = (0.22, 0.4, 0.42)
TEAL_DARK = (0.13, 0.27, 0.29)
GOLD = (0.98, 0.78, 0.25)
GOLD_DARK = (0.82, 0.58, 0.12)
WHITE = (1, 1, 1)
GREEN = (0.3, 0.75, 0.4)
RED = (0.86, 0.3, 0.28)
GREY = (0.62, 0.66, 0.66)


def canvas(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    c = cairo.Context(s)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    return s, c


def save(s, name):
    path = os.path.join(ROOT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    s.write_to_png(path)


def rounded(c, x, y, w, h, r):
    c.new_sub_path()
    c.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    c.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    c.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    c.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    c.close_path()


def disc(c, cx, cy, r, top, bottom, ring=None, ring_w=0):
    g = cairo.LinearGradient(cx, cy - r, cx, cy + r)
    g.add_color_stop_rgb(0, *top)
    g.add_color_stop_rgb(1, *bottom)
    c.arc(cx, cy, r, 0, 2 * math.pi)
    c.set_source(g)
    c.fill_preserve()
    if ring:
        c.set_source_rgb(*ring)
        c.set_line_width(ring_w)
        c.stroke()
    else:
        c.new_path()


def text(c, s, x, y, w, size, rgb, font="Amiri Bold", align="center"):
    layout = PangoCairo.create_layout(c)
    layout.set_font_description(Pango.FontDescription(f"{font} {size}"))
    layout.set_width(int(w * Pango.SCALE))
    layout.set_alignment({"center": Pango.Alignment.CENTER, "right": Pango.Alignment.RIGHT}[align])
    layout.set_text(s, -1)
    _, logical = layout.get_pixel_extents()
    c.move_to(x, y - logical.height / 2)
    c.set_source_rgb(*rgb)
    PangoCairo.show_layout(c, layout)


def check_mark(c, cx, cy, r, rgb, width):
    c.move_to(cx - r * 0.45, cy + r * 0.02)
    c.line_to(cx - r * 0.12, cy + r * 0.35)
    c.line_to(cx + r * 0.48, cy - r * 0.32)
    c.set_source_rgb(*rgb)
    c.set_line_width(width)
    c.stroke()


def icon_button(name, draw, top=TEAL, bottom=TEAL_DARK, size=256):
    s, c = canvas(size, size)
    disc(c, size / 2, size / 2, size * 0.46, top, bottom, WHITE, size * 0.04)
    draw(c, size)
    save(s, name)


def speaker(c, n, on):
    c.set_source_rgb(*WHITE)
    c.move_to(n * 0.25, n * 0.42)
    c.line_to(n * 0.36, n * 0.42)
    c.line_to(n * 0.52, n * 0.28)
    c.line_to(n * 0.52, n * 0.72)
    c.line_to(n * 0.36, n * 0.58)
    c.line_to(n * 0.25, n * 0.58)
    c.close_path()
    c.fill()
    c.set_line_width(n * 0.045)
    if on:
        for r in (0.1, 0.19):
            c.arc(n * 0.55, n * 0.5, n * r, -0.9, 0.9)
            c.stroke()
    else:
        c.set_source_rgb(*RED)
        c.move_to(n * 0.6, n * 0.4)
        c.line_to(n * 0.76, n * 0.6)
        c.move_to(n * 0.76, n * 0.4)
        c.line_to(n * 0.6, n * 0.6)
        c.stroke()


def lamp(name, lit):
    n = 256
    s, c = canvas(n, n)
    glass = (GOLD if lit else (0.8, 0.82, 0.82))
    glass2 = (GOLD_DARK if lit else (0.55, 0.58, 0.58))
    g = cairo.RadialGradient(n * 0.45, n * 0.35, n * 0.05, n * 0.5, n * 0.42, n * 0.32)
    g.add_color_stop_rgb(0, 1, 1, 0.92 if lit else 0.96)
    g.add_color_stop_rgb(0.5, *glass)
    g.add_color_stop_rgb(1, *glass2)
    c.arc(n * 0.5, n * 0.4, n * 0.3, math.pi * 0.8, math.pi * 2.2)
    c.line_to(n * 0.62, n * 0.72)
    c.line_to(n * 0.38, n * 0.72)
    c.close_path()
    c.set_source(g)
    c.fill()
    rounded(c, n * 0.37, n * 0.72, n * 0.26, n * 0.16, n * 0.04)
    c.set_source_rgb(0.45, 0.48, 0.5)
    c.fill()
    c.set_source_rgb(0.3, 0.32, 0.34)
    c.set_line_width(n * 0.02)
    for y in (0.77, 0.83):
        c.move_to(n * 0.38, n * y)
        c.line_to(n * 0.62, n * y)
        c.stroke()
    if lit:
        c.set_source_rgba(1, 1, 1, 0.9)
        c.set_line_width(n * 0.03)
        c.move_to(n * 0.44, n * 0.6)
        c.curve_to(n * 0.46, n * 0.45, n * 0.54, n * 0.45, n * 0.56, n * 0.6)
        c.stroke()
    save(s, name)


def glow():
    n = 512
    s, c = canvas(n, n)
    g = cairo.RadialGradient(n / 2, n / 2, 0, n / 2, n / 2, n / 2)
    g.add_color_stop_rgba(0, 1, 0.95, 0.6, 0.9)
    g.add_color_stop_rgba(0.35, 1, 0.85, 0.3, 0.45)
    g.add_color_stop_rgba(1, 1, 0.8, 0.2, 0)
    c.set_source(g)
    c.paint()
    save(s, "light_of_lamp.png")


def check_button(name, lit):
    n = 256
    s, c = canvas(n, n)
    top, bottom = ((0.45, 0.88, 0.5), (0.18, 0.6, 0.3)) if lit else ((0.7, 0.74, 0.74), (0.45, 0.5, 0.5))
    disc(c, n / 2, n / 2, n * 0.44, top, bottom, WHITE if lit else (0.85, 0.87, 0.87), n * 0.04)
    check_mark(c, n / 2, n / 2, n * 0.44, WHITE if lit else (0.9, 0.92, 0.92), n * 0.09)
    save(s, name)


def finger(name, pressed):
    w, h = 141, 200
    s, c = canvas(w, h)
    skin = (1.0, 0.86, 0.72) if not pressed else (0.96, 0.78, 0.62)
    edge = (0.55, 0.38, 0.28)
    if pressed:
        c.set_source_rgba(1, 1, 1, 0.55)
        c.set_line_width(5)
        c.arc(w * 0.42, 18, 15, 0, 2 * math.pi)
        c.stroke()
    c.set_line_width(4)
    # index finger
    rounded(c, w * 0.32, 10 if not pressed else 16, 26, 100, 13)
    c.set_source_rgb(*skin)
    c.fill_preserve()
    c.set_source_rgb(*edge)
    c.stroke()
    # fist
    rounded(c, w * 0.18, 88, w * 0.66, 96, 26)
    c.set_source_rgb(*skin)
    c.fill_preserve()
    c.set_source_rgb(*edge)
    c.stroke()
    c.set_line_width(3)
    for i in range(3):
        x = w * 0.46 + i * 17
        c.move_to(x, 96)
        c.line_to(x, 128)
        c.stroke()
    # thumb
    rounded(c, w * 0.06, 112, 44, 26, 13)
    c.set_source_rgb(*skin)
    c.fill_preserve()
    c.set_source_rgb(*edge)
    c.stroke()
    save(s, name)


def dot():
    n = 64
    s, c = canvas(n, n)
    g = cairo.RadialGradient(n * 0.4, n * 0.38, 2, n / 2, n / 2, n * 0.42)
    g.add_color_stop_rgb(0, 1, 0.97, 0.7)
    g.add_color_stop_rgb(0.6, *GOLD)
    g.add_color_stop_rgb(1, *GOLD_DARK)
    c.arc(n / 2, n / 2, n * 0.42, 0, 2 * math.pi)
    c.set_source(g)
    c.fill()
    save(s, "yellow_dot.png")


def spinner():
    n = 128
    s, c = canvas(n, n)
    c.set_line_width(n * 0.11)
    for i in range(12):
        a = i * math.pi / 6
        c.set_source_rgba(1, 1, 1, 0.15 + 0.85 * i / 11)
        c.move_to(n / 2 + math.cos(a) * n * 0.22, n / 2 + math.sin(a) * n * 0.22)
        c.line_to(n / 2 + math.cos(a) * n * 0.4, n / 2 + math.sin(a) * n * 0.4)
        c.stroke()
    save(s, "loading.png")


def padlock(c, n, rgb):
    c.set_source_rgb(*rgb)
    c.set_line_width(n * 0.07)
    c.arc(n / 2, n * 0.42, n * 0.14, math.pi, 2 * math.pi)
    c.line_to(n * 0.64, n * 0.48)
    c.move_to(n * 0.36, n * 0.48)
    c.line_to(n * 0.36, n * 0.42)
    c.stroke()
    rounded(c, n * 0.28, n * 0.46, n * 0.44, n * 0.32, n * 0.05)
    c.fill()
    c.set_source_rgb(*TEAL_DARK)
    c.arc(n / 2, n * 0.59, n * 0.04, 0, 2 * math.pi)
    c.fill()
    c.rectangle(n * 0.485, n * 0.6, n * 0.03, n * 0.09)
    c.fill()


def arrow(c, n, direction, rgb):
    c.set_source_rgb(*rgb)
    c.set_line_width(n * 0.08)
    d = 1 if direction == "right" else -1
    c.move_to(n / 2 - d * n * 0.2, n / 2)
    c.line_to(n / 2 + d * n * 0.18, n / 2)
    c.move_to(n / 2 + d * n * 0.02, n * 0.33)
    c.line_to(n / 2 + d * n * 0.2, n / 2)
    c.line_to(n / 2 + d * n * 0.02, n * 0.67)
    c.stroke()


def star(c, cx, cy, r, rgb, points=5, inner=0.45):
    for i in range(points * 2):
        a = -math.pi / 2 + i * math.pi / points
        rr = r if i % 2 == 0 else r * inner
        (c.move_to if i == 0 else c.line_to)(cx + math.cos(a) * rr, cy + math.sin(a) * rr)
    c.close_path()
    c.set_source_rgb(*rgb)
    c.fill()


def trophy(c, n):
    c.set_source_rgb(*GOLD)
    c.move_to(n * 0.3, n * 0.22)
    c.line_to(n * 0.7, n * 0.22)
    c.curve_to(n * 0.7, n * 0.5, n * 0.6, n * 0.58, n * 0.5, n * 0.6)
    c.curve_to(n * 0.4, n * 0.58, n * 0.3, n * 0.5, n * 0.3, n * 0.22)
    c.fill()
    c.set_line_width(n * 0.05)
    for side in (-1, 1):
        c.arc(n / 2 + side * n * 0.22, n * 0.32, n * 0.08, 0, 2 * math.pi)
        c.stroke()
    c.rectangle(n * 0.46, n * 0.58, n * 0.08, n * 0.12)
    c.fill()
    rounded(c, n * 0.34, n * 0.7, n * 0.32, n * 0.09, n * 0.02)
    c.fill()


def gift(c, n):
    rounded(c, n * 0.24, n * 0.42, n * 0.52, n * 0.36, n * 0.03)
    c.set_source_rgb(*RED)
    c.fill()
    rounded(c, n * 0.2, n * 0.32, n * 0.6, n * 0.12, n * 0.03)
    c.fill()
    c.set_source_rgb(*GOLD)
    c.rectangle(n * 0.46, n * 0.32, n * 0.08, n * 0.46)
    c.fill()
    c.set_line_width(n * 0.05)
    for side in (-1, 1):
        c.move_to(n / 2, n * 0.32)
        c.curve_to(n / 2 + side * n * 0.05, n * 0.18, n / 2 + side * n * 0.2, n * 0.2, n / 2, n * 0.32)
        c.stroke()


def coins(c, n):
    for i, y in enumerate((0.66, 0.54, 0.42)):
        c.save()
        c.translate(n / 2, n * y)
        c.scale(1, 0.45)
        c.arc(0, 0, n * 0.26, 0, 2 * math.pi)
        c.restore()
        c.set_source_rgb(*(GOLD_DARK if i < 2 else GOLD))
        c.fill()
    c.save()
    c.translate(n / 2, n * 0.42)
    c.scale(1, 0.45)
    c.arc(0, 0, n * 0.17, 0, 2 * math.pi)
    c.restore()
    c.set_source_rgb(1, 0.9, 0.5)
    c.set_line_width(n * 0.025)
    c.stroke()


def calendar(c, n):
    rounded(c, n * 0.25, n * 0.28, n * 0.5, n * 0.46, n * 0.05)
    c.set_source_rgb(*WHITE)
    c.fill()
    rounded(c, n * 0.25, n * 0.28, n * 0.5, n * 0.12, n * 0.05)
    c.set_source_rgb(*RED)
    c.fill()
    c.set_source_rgb(*TEAL_DARK)
    for row in range(3):
        for col in range(4):
            c.rectangle(n * (0.3 + col * 0.11), n * (0.45 + row * 0.09), n * 0.06, n * 0.05)
    c.fill()


def person(c, cx, cy, r, rgb):
    c.set_source_rgb(*rgb)
    c.arc(cx, cy - r * 0.9, r * 0.55, 0, 2 * math.pi)
    c.fill()
    c.arc(cx, cy + r * 0.9, r, math.pi, 2 * math.pi)
    c.fill()


def envelope(c, n):
    rounded(c, n * 0.24, n * 0.32, n * 0.52, n * 0.36, n * 0.04)
    c.set_source_rgb(*WHITE)
    c.fill()
    c.set_source_rgb(*TEAL_DARK)
    c.set_line_width(n * 0.03)
    c.move_to(n * 0.26, n * 0.35)
    c.line_to(n / 2, n * 0.53)
    c.line_to(n * 0.74, n * 0.35)
    c.stroke()


def bubble(c, n, rgb):
    c.set_source_rgb(*rgb)
    rounded(c, n * 0.24, n * 0.28, n * 0.52, n * 0.36, n * 0.12)
    c.fill()
    c.move_to(n * 0.34, n * 0.6)
    c.line_to(n * 0.3, n * 0.74)
    c.line_to(n * 0.46, n * 0.62)
    c.fill()


def social(name, top, bottom, draw):
    for suffix, shade in (("", 1.0), ("_over", 0.78)):
        icon_button(f"social_{name}{suffix}.png", draw,
                    tuple(x * shade for x in top), tuple(x * shade for x in bottom))


def letter(c, n, s, size):
    text(c, s, 0, n / 2, n, size, WHITE, font="DejaVu Sans Bold")


def title_art(name, title, subtitle):
    w, h = 400, 600
    s, c = canvas(w, h)
    rounded(c, 10, 10, w - 20, h - 20, 40)
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, 0.3, 0.52, 0.54)
    g.add_color_stop_rgb(1, *TEAL_DARK)
    c.set_source(g)
    c.fill_preserve()
    c.set_source_rgb(*GOLD)
    c.set_line_width(6)
    c.stroke()
    # a small tile grid as the emblem
    for row in range(3):
        for col in range(3):
            rounded(c, 95 + col * 72, 90 + row * 72, 62, 62, 10)
            c.set_source_rgba(1, 1, 1, 0.9 if (row + col) % 2 == 0 else 0.25)
            c.fill()
    text(c, title, 0, 390, w, 46, WHITE)
    text(c, subtitle, 0, 470, w, 26, GOLD)
    save(s, name)


def header():
    w, h = 800, 112
    s, c = canvas(w, h)
    rounded(c, 4, 4, w - 8, h - 8, 24)
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, 0.32, 0.55, 0.57)
    g.add_color_stop_rgb(1, *TEAL_DARK)
    c.set_source(g)
    c.fill_preserve()
    c.set_source_rgba(*GOLD, 0.9)
    c.set_line_width(4)
    c.stroke()
    # The middle is left clear for each screen's title, and the ends for its buttons and the coin
    # balance with its icon; the stars stand between them.
    for x in (182, 235, 565, 618):
        star(c, x, h / 2, 8, GOLD if x in (182, 618) else (1, 1, 1), 4, 0.4)
    save(s, "header1.png")


def confetti():
    n = 512
    s, c = canvas(n, n)
    for i in range(16):
        a = i * math.pi / 8
        c.move_to(n / 2, n / 2)
        c.arc(n / 2, n / 2, n / 2, a, a + math.pi / 16)
        c.close_path()
        c.set_source_rgba(*GOLD, 0.35)
        c.fill()
    star(c, n / 2, n / 2, n * 0.3, GOLD, 5, 0.5)
    star(c, n / 2, n / 2, n * 0.2, (1, 0.95, 0.7), 5, 0.5)
    save(s, "13365-NP0BSP.png")


def splash():
    s, c = canvas(900, 243)
    text(c, "استوديو المقاطع", 0, 121, 900, 80, WHITE)
    save(s, "splash/TavneClearSplash.png")
    s, c = canvas(492, 85)
    text(c, "لغز المقاطع", 0, 42, 492, 40, GOLD)
    save(s, "splash/name.png")
    s, c = canvas(118, 193)
    c.set_line_width(10)
    for i, x in enumerate((30, 59, 88)):
        c.set_source_rgba(1, 1, 1, 0.5 + 0.15 * i)
        c.move_to(x, 185)
        c.curve_to(x - 25, 140, x + 25, 100, x, 60)
        c.curve_to(x - 20, 40, x + 10, 20, x, 8)
        c.stroke()
    save(s, "splash/steam.png")


def share_pictures():
    def picture(name, line1, line2):
        w, h = 1024, 500
        s, c = canvas(w, h)
        g = cairo.LinearGradient(0, 0, w, h)
        g.add_color_stop_rgb(0, 0.3, 0.52, 0.54)
        g.add_color_stop_rgb(1, *TEAL_DARK)
        c.set_source(g)
        c.paint()
        for i in range(6):
            rounded(c, 60 + i * 150, 40, 120, 120, 18)
            c.set_source_rgba(1, 1, 1, 0.85 if i % 2 == 0 else 0.25)
            c.fill()
        text(c, line1, 0, 280, w, 64, WHITE)
        text(c, line2, 0, 400, w, 40, GOLD)
        # Resources keep the ".png.txt" name; the game copies them to ".png" in the documents.
        save(s, f"share/{name}.png.txt")

    picture("small_feature_graphic", "لغز المقاطع", "ست كلمات، مقاطع مبعثرة، وحل واحد")
    for n in range(20, 201, 20):
        picture(f"reache_{n}", f"أنهيت {n} لغزا", "هل تستطيع أن تسبقني؟")


def app_icons():
    """Icons of the maker's other apps that the menu promotes (res/apps/)."""
    def grid(c, n):
        c.set_source_rgb(*WHITE)
        for i in range(3):
            for j in range(3):
                if (i, j) in ((0, 2), (2, 0)):
                    continue
                rounded(c, n * (0.28 + 0.155 * i), n * (0.28 + 0.155 * j), n * 0.13, n * 0.13, n * 0.02)
                c.fill()

    def picture(c, n):
        rounded(c, n * 0.27, n * 0.3, n * 0.46, n * 0.4, n * 0.05)
        c.set_source_rgb(*WHITE)
        c.fill()
        c.move_to(n * 0.3, n * 0.66)
        c.line_to(n * 0.43, n * 0.47)
        c.line_to(n * 0.53, n * 0.6)
        c.line_to(n * 0.6, n * 0.52)
        c.line_to(n * 0.7, n * 0.66)
        c.close_path()
        c.set_source_rgb(*GREEN)
        c.fill()
        c.arc(n * 0.62, n * 0.39, n * 0.045, 0, 2 * math.pi)
        c.set_source_rgb(*GOLD)
        c.fill()

    for name, draw, top, bottom in (
            ("apps/app_1.png", grid, (0.26, 0.4, 0.7), (0.16, 0.26, 0.5)),
            ("apps/app_2.png", picture, (0.85, 0.35, 0.55), (0.55, 0.2, 0.6)),
            ("apps/app_3.png", lambda c, n: letter(c, n, "ح", 90), (0.3, 0.65, 0.92), (0.15, 0.45, 0.7)),
            ("apps/app_4.png", lambda c, n: star(c, n / 2, n * 0.52, n * 0.3, WHITE), GOLD, GOLD_DARK)):
        icon_button(name, draw, top, bottom)


def main():
    os.makedirs(ROOT, exist_ok=True)
    icon_button("sound-on.png", lambda c, n: speaker(c, n, True))
    icon_button("sound-off.png", lambda c, n: speaker(c, n, False))
    icon_button("close-icon.png", lambda c, n: (c.set_source_rgb(*WHITE), c.set_line_width(n * 0.08),
                                                 c.move_to(n * 0.35, n * 0.35), c.line_to(n * 0.65, n * 0.65),
                                                 c.move_to(n * 0.65, n * 0.35), c.line_to(n * 0.35, n * 0.65),
                                                 c.stroke()), RED, (0.6, 0.15, 0.15))
    icon_button("bb.png", lambda c, n: arrow(c, n, "right", WHITE))
    icon_button("tr.png", lambda c, n: (c.move_to(n * 0.62, n * 0.3), c.line_to(n * 0.62, n * 0.7),
                                         c.line_to(n * 0.34, n * 0.5), c.close_path(),
                                         c.set_source_rgb(*WHITE), c.fill()), GOLD, GOLD_DARK)
    icon_button("v2.png", lambda c, n: check_mark(c, n / 2, n / 2, n * 0.46, WHITE, n * 0.1), GREEN, (0.15, 0.5, 0.25))
    icon_button("lock2.png", lambda c, n: padlock(c, n, WHITE), GREY, (0.4, 0.44, 0.44))
    icon_button("cup.png", lambda c, n: trophy(c, n))
    icon_button("gift.png", lambda c, n: gift(c, n))
    icon_button("Coins-icon.png", lambda c, n: coins(c, n))
    icon_button("Download-Icon.png", lambda c, n: (arrow(c, n, "right", WHITE) if False else (
        c.set_source_rgb(*WHITE), c.set_line_width(n * 0.08), c.move_to(n / 2, n * 0.27), c.line_to(n / 2, n * 0.62),
        c.move_to(n * 0.34, n * 0.48), c.line_to(n / 2, n * 0.64), c.line_to(n * 0.66, n * 0.48),
        c.move_to(n * 0.3, n * 0.74), c.line_to(n * 0.7, n * 0.74), c.stroke())), GREEN, (0.15, 0.5, 0.25))
    icon_button("askfriend.png", lambda c, n: (person(c, n * 0.4, n * 0.52, n * 0.13, WHITE),
                                                person(c, n * 0.62, n * 0.55, n * 0.11, GOLD)))
    icon_button("calendar.png", lambda c, n: calendar(c, n))
    icon_button("rate_star.png", lambda c, n: star(c, n / 2, n * 0.52, n * 0.3, GOLD))
    icon_button("sms.png", lambda c, n: bubble(c, n, WHITE), GREEN, (0.15, 0.5, 0.25))
    icon_button("invite_fb.png", lambda c, n: envelope(c, n), (0.26, 0.4, 0.7), (0.16, 0.26, 0.5))
    icon_button("watch_video.png", lambda c, n: (rounded(c, n * 0.26, n * 0.32, n * 0.48, n * 0.36, n * 0.06),
                                                  c.set_source_rgb(*WHITE), c.fill(),
                                                  c.move_to(n * 0.45, n * 0.4), c.line_to(n * 0.45, n * 0.6),
                                                  c.line_to(n * 0.6, n * 0.5), c.close_path(),
                                                  c.set_source_rgb(*RED), c.fill()), RED, (0.6, 0.15, 0.15))
    social("fb", (0.26, 0.4, 0.7), (0.16, 0.26, 0.5), lambda c, n: letter(c, n, "f", 80))
    social("tw", (0.3, 0.65, 0.92), (0.15, 0.45, 0.7), lambda c, n: bubble(c, n, WHITE))
    social("insta", (0.85, 0.35, 0.55), (0.55, 0.2, 0.6), lambda c, n: (
        rounded(c, n * 0.3, n * 0.3, n * 0.4, n * 0.4, n * 0.1), c.set_source_rgb(*WHITE),
        c.set_line_width(n * 0.05), c.stroke(), c.arc(n / 2, n / 2, n * 0.09, 0, 2 * math.pi), c.stroke()))
    social("wa", (0.3, 0.8, 0.45), (0.15, 0.55, 0.3), lambda c, n: bubble(c, n, WHITE))
    lamp("on_lamp.png", True)
    lamp("off_lamp.png", False)
    glow()
    check_button("check_on.png", True)
    check_button("check_off.png", False)
    finger("fingerOn.png", True)
    finger("fingerOff.png", False)
    dot()
    spinner()
    header()
    confetti()
    title_art("titleIcon.png", "لغز المقاطع", "ست كلمات في كل لغز")
    title_art("dailytitle.png", "اللغز اليومي", "ثلاثة ألغاز كل يوم")
    splash()
    share_pictures()
    app_icons()
    return 0


if __name__ == "__main__":
    sys.exit(main())
