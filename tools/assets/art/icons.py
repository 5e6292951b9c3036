"""Icons: the props, coins, features and the white glyphs drawn on buttons.

Every icon function takes the side d of a square picture and returns it.
"""
import math

from . import draw as D
from . import style as S
from .draw import Pic, VGrad, RGrad, HGrad, rgba, lighten, darken


# ----------------------------------------------------------------------------- props


def rocket(d, flame=True):
    """The Classic rocket prop, pointing up."""
    p = Pic(d, d)
    c = d / 2
    ow = max(1.5, d * 0.03)
    body = p.poly([(c, d * 0.06), (c + d * 0.15, d * 0.22), (c + d * 0.16, d * 0.62), (c - d * 0.16, d * 0.62),
                   (c - d * 0.15, d * 0.22)])
    body = p.soften(body, d * 0.04)
    fins = D.union(p.poly([(c - d * 0.14, d * 0.42), (c - d * 0.3, d * 0.66), (c - d * 0.28, d * 0.74), (c - d * 0.12, d * 0.62)]),
                   p.poly([(c + d * 0.14, d * 0.42), (c + d * 0.3, d * 0.66), (c + d * 0.28, d * 0.74), (c + d * 0.12, d * 0.62)]))
    fins = p.soften(fins, d * 0.02)
    if flame:
        fl = p.soften(p.poly([(c - d * 0.1, d * 0.6), (c + d * 0.1, d * 0.6), (c + d * 0.05, d * 0.84), (c, d * 0.96),
                              (c - d * 0.05, d * 0.84)]), d * 0.03)
        p.glow(fl, d * 0.05, (255, 160, 40, 200))
        p.paint(fl, VGrad(['#fff6b0', S.YELLOW, S.ORANGE, (255, 80, 40, 0)], d * 0.6, d * 0.97))
    S.candy(p, fins, S.RED, ow=ow, gloss=0.5)
    S.candy(p, body, '#f2f4ff', ow=ow, gloss=0.7, rim=0.35)
    nose = D.inter(body, p.rect(0, 0, d, d * 0.25))
    p.paint(nose, VGrad([lighten(S.RED, 0.3), S.RED], d * 0.06, d * 0.25))
    band = D.inter(body, p.rect(0, d * 0.55, d, d * 0.62))
    p.paint(band, S.RED)
    win = p.circle(c, d * 0.36, d * 0.075)
    p.paint(p.grow(win, ow), S.OUTLINE)
    p.paint(win, VGrad(['#bff0ff', S.BLUE], d * 0.29, d * 0.43))
    p.paint(p.circle(c - d * 0.025, d * 0.34, d * 0.022), (255, 255, 255, 230))
    return p.done()


def magic_star(d):
    """The Classic magic star prop: a rainbow star that recolours a star."""
    p = Pic(d, d)
    m = S.star_mask(p, d / 2, d * 0.53, d * 0.42)
    ow = max(1.5, d * 0.035)
    p.shadow(p.grow(m, ow), dy=d * 0.03, r=d * 0.03)
    p.paint(p.grow(m, ow), S.OUTLINE)
    p.paint(m, HGrad([S.RED, S.ORANGE, S.YELLOW, S.GREEN, S.BLUE, S.PURPLE], d * 0.1, d * 0.9))
    p.paint(m, VGrad([(0, (255, 255, 255, 120)), (0.5, (255, 255, 255, 0)), (1, (60, 0, 80, 60))], d * 0.1, d * 0.95))
    g = D.inter(p.ellipse(d * 0.25, d * 0.12, d * 0.75, d * 0.5), p.shrink(m, d * 0.05))
    p.paint(g, VGrad([(0, (255, 255, 255, 170)), (1, (255, 255, 255, 0))], d * 0.12, d * 0.45))
    S.sparkle(p, d * 0.8, d * 0.2, d * 0.1)
    S.sparkle(p, d * 0.17, d * 0.78, d * 0.07)
    return p.done()


def wand(d):
    """The Classic magic stick prop: a wand with a star at its tip."""
    p = Pic(d, d)
    ow = max(1.5, d * 0.03)
    stick = p.line([(d * 0.2, d * 0.84), (d * 0.6, d * 0.42)], d * 0.09)
    S.candy(p, stick, '#6a3cc8', ow=ow, gloss=0.4, rim=0.2)
    tip = D.inter(stick, p.circle(d * 0.22, d * 0.82, d * 0.09))
    p.paint(tip, WHITE_)
    st = S.star_mask(p, d * 0.64, d * 0.36, d * 0.27)
    S.candy(p, st, S.YELLOW, ow=ow)
    S.sparkle(p, d * 0.88, d * 0.14, d * 0.08)
    S.sparkle(p, d * 0.3, d * 0.2, d * 0.06)
    S.sparkle(p, d * 0.86, d * 0.66, d * 0.06)
    return p.done()


WHITE_ = '#ffffff'


def bomb(d):
    """Boom: a round bomb with a burning fuse."""
    p = Pic(d, d)
    ow = max(1.5, d * 0.03)
    ball = p.circle(d * 0.46, d * 0.58, d * 0.32)
    S.candy(p, ball, '#4a3a78', ow=ow, gloss=0.6, top='#8a78c8', bottom='#241848')
    cap = p.rrect(d * 0.52, d * 0.2, d * 0.72, d * 0.34, d * 0.03)
    cap = D.inter(p.poly([(d * 0.5, d * 0.3), (d * 0.64, d * 0.16), (d * 0.78, d * 0.3), (d * 0.64, d * 0.44)]), p.blank(255))
    S.candy(p, cap, '#8a8aa0', ow=ow, gloss=0.4, shadow=False)
    fuse = p.line([(d * 0.66, d * 0.24), (d * 0.74, d * 0.14), (d * 0.84, d * 0.12)], d * 0.045)
    p.paint(p.grow(fuse, ow * 0.6), S.OUTLINE)
    p.paint(fuse, '#d9b07a')
    spark = p.star(d * 0.86, d * 0.1, d * 0.11, d * 0.04, n=8, rot=0)
    p.glow(spark, d * 0.05, (255, 200, 60, 220))
    p.paint(spark, S.YELLOW)
    p.paint(p.circle(d * 0.86, d * 0.1, d * 0.035), WHITE_)
    return p.done()


def clock_back(d):
    """Reverse: a clock with an arrow turning back."""
    p = Pic(d, d)
    ow = max(1.5, d * 0.03)
    c = d / 2
    face = p.circle(c, c + d * 0.02, d * 0.34)
    S.candy(p, face, S.AQUA, ow=ow)
    inner = p.circle(c, c + d * 0.02, d * 0.25)
    p.paint(inner, '#f4fffe')
    for i in range(12):
        a = math.radians(i * 30)
        r0 = d * (0.2 if i % 3 else 0.17)
        p.paint(p.line([(c + math.cos(a) * r0, c + d * 0.02 + math.sin(a) * r0),
                        (c + math.cos(a) * d * 0.225, c + d * 0.02 + math.sin(a) * d * 0.225)], d * 0.02), S.INK)
    p.paint(p.line([(c, c + d * 0.02), (c, c - d * 0.13)], d * 0.04), S.INK)
    p.paint(p.line([(c, c + d * 0.02), (c - d * 0.1, c + d * 0.07)], d * 0.04), S.INK)
    arr = p.arc(c, c + d * 0.02, d * 0.42, 200, 330, d * 0.07)
    head = p.poly([(c - d * 0.47, c - d * 0.2), (c - d * 0.26, c - d * 0.2), (c - d * 0.4, c + d * 0.02)])
    a = D.union(arr, head)
    p.paint(p.grow(a, ow), S.OUTLINE)
    p.paint(a, S.YELLOW)
    return p.done()


def paint_splash(d):
    """ColorSplash: a splash of paint in the five star colours."""
    p = Pic(d, d)
    ow = max(1.5, d * 0.03)
    r = S.rng('splash%d' % d)
    c = d / 2
    pts = []
    for i in range(18):
        a = 2 * math.pi * i / 18
        rr = d * (0.34 if i % 2 == 0 else 0.25) * r.uniform(0.85, 1.1)
        pts.append((c + math.cos(a) * rr, c + math.sin(a) * rr))
    m = p.soften(p.poly(pts), d * 0.05)
    drops = D.union(p.circle(d * 0.86, d * 0.3, d * 0.06), p.circle(d * 0.16, d * 0.78, d * 0.05), p.circle(d * 0.8, d * 0.84, d * 0.04))
    m = D.union(m, drops)
    p.shadow(p.grow(m, ow), dy=d * 0.03, r=d * 0.03)
    p.paint(p.grow(m, ow), S.OUTLINE)
    for i, col in enumerate(S.STAR_COLOURS):
        a0 = i * 72 - 90
        p.paint(D.inter(m, p.pie(c, c, d, a0, a0 + 72)), col)
    p.paint(m, RGrad([(0, (255, 255, 255, 150)), (0.5, (255, 255, 255, 0))], c, c, d * 0.35))
    g = D.inter(p.ellipse(d * 0.3, d * 0.22, d * 0.62, d * 0.42), m)
    p.paint(g, (255, 255, 255, 110))
    return p.done()


def magnet(d):
    """SuperMagnet: a horseshoe magnet."""
    p = Pic(d, d)
    ow = max(1.5, d * 0.03)
    c = d / 2
    arc = p.arc(c, d * 0.46, d * 0.27, 180, 360, d * 0.17)
    legs = D.union(p.rect(c - d * 0.355, d * 0.46, c - d * 0.185, d * 0.8), p.rect(c + d * 0.185, d * 0.46, c + d * 0.355, d * 0.8))
    m = D.union(arc, legs)
    S.candy(p, m, S.RED, ow=ow)
    tips = D.inter(legs, p.rect(0, d * 0.66, d, d * 0.8))
    p.paint(tips, VGrad(['#ffffff', '#b9c4d6'], d * 0.66, d * 0.8))
    p.paint(D.inter(p.grow(tips, 0.1), p.rect(0, d * 0.655, d, d * 0.675)), S.OUTLINE)
    for x, y in ((d * 0.12, d * 0.9), (d * 0.88, d * 0.9)):
        S.sparkle(p, x, y, d * 0.07)
    return p.done()


def crystal_ball(d):
    """MagicBall: a crystal ball on a stand, with the colours swirling inside."""
    p = Pic(d, d)
    ow = max(1.5, d * 0.03)
    c = d / 2
    stand = p.poly([(c - d * 0.24, d * 0.9), (c + d * 0.24, d * 0.9), (c + d * 0.16, d * 0.74), (c - d * 0.16, d * 0.74)])
    stand = p.soften(stand, d * 0.02)
    S.candy(p, stand, '#c58a2a', ow=ow, gloss=0.4)
    ball = p.circle(c, d * 0.44, d * 0.33)
    p.shadow(p.grow(ball, ow), dy=d * 0.02, r=d * 0.02)
    p.paint(p.grow(ball, ow), S.OUTLINE)
    p.paint(ball, RGrad([(0, '#b8a0ff'), (1, '#3a1a8a')], c, d * 0.44, d * 0.33))
    for i, col in enumerate(S.STAR_COLOURS[:4]):
        a0 = i * 90 + 20
        blob = D.inter(ball, p.pie(c, d * 0.44, d * 0.26, a0, a0 + 55))
        p.paint(p.blur(blob, d * 0.03), rgba(col, 190))
    g = D.inter(p.ellipse(c - d * 0.22, d * 0.14, c + d * 0.1, d * 0.34), ball)
    p.paint(g, VGrad([(0, (255, 255, 255, 200)), (1, (255, 255, 255, 0))], d * 0.14, d * 0.34))
    S.sparkle(p, c + d * 0.15, d * 0.3, d * 0.06)
    return p.done()


def flame(d, t=0.0, colours=None):
    """A flame; t (0..1) animates its flicker."""
    p = Pic(d, d)
    c = d / 2
    pts = []
    n = 40
    for i in range(n + 1):
        u = i / n
        y = d * 0.95 - u * d * 0.85
        wob = math.sin(u * 6.0 + t * 2 * math.pi) * d * 0.04 * u
        w = d * 0.36 * math.sin(math.pi * min(1.0, (1 - u) * 0.9 + 0.1)) ** 0.8 * (1 - u * 0.55)
        pts.append((c - w + wob, y))
    for i in range(n, -1, -1):
        u = i / n
        y = d * 0.95 - u * d * 0.85
        wob = math.sin(u * 6.0 + t * 2 * math.pi) * d * 0.04 * u
        w = d * 0.36 * math.sin(math.pi * min(1.0, (1 - u) * 0.9 + 0.1)) ** 0.8 * (1 - u * 0.55)
        pts.append((c + w + wob, y))
    m = p.soften(p.poly(pts), d * 0.05)
    cols = colours or ['#fff7c2', S.YELLOW, S.ORANGE, '#ff4a2a']
    p.glow(m, d * 0.06, (255, 120, 30, 150))
    p.paint(m, VGrad([(0, cols[3]), (0.45, cols[2]), (0.8, cols[1]), (1, cols[0])], d * 0.1, d * 0.95))
    inner = p.soften(p.ellipse(c - d * 0.14, d * 0.5, c + d * 0.14, d * 0.93), d * 0.04)
    p.paint(inner, VGrad([(0, (255, 240, 160, 0)), (1, (255, 255, 230, 230))], d * 0.5, d * 0.93))
    return p.done()


def fire_icon(d):
    p = Pic(d, d)
    f = flame(int(d * 0.9))
    ow = max(1.5, d * 0.03)
    m = D.white_silhouette(f, 100)
    p.paste_center(D.tinted(m, S.OUTLINE), d / 2, d / 2)
    p.paste_center(f, d / 2, d / 2 - 1)
    return p.done()


def gem(d, color=S.BLUE, outline=S.OUTLINE):
    """A faceted diamond gem."""
    p = Pic(d, d)
    ow = max(1.5, d * 0.035)
    c = d / 2
    top_y, mid_y, bot_y = d * 0.2, d * 0.4, d * 0.88
    outer = p.poly([(d * 0.28, top_y), (d * 0.72, top_y), (d * 0.92, mid_y), (c, bot_y), (d * 0.08, mid_y)])
    p.shadow(p.grow(outer, ow), dy=d * 0.03, r=d * 0.03)
    p.paint(p.grow(outer, ow), outline)
    p.paint(outer, VGrad([lighten(color, 0.5), color, darken(color, 0.3)], top_y, bot_y))
    facets = [
        ([(d * 0.28, top_y), (d * 0.4, mid_y), (d * 0.08, mid_y)], lighten(color, 0.25)),
        ([(d * 0.28, top_y), (d * 0.72, top_y), (c, mid_y)], lighten(color, 0.55)),
        ([(d * 0.72, top_y), (d * 0.92, mid_y), (d * 0.6, mid_y)], color),
        ([(d * 0.08, mid_y), (d * 0.4, mid_y), (c, bot_y)], darken(color, 0.05)),
        ([(d * 0.6, mid_y), (d * 0.92, mid_y), (c, bot_y)], darken(color, 0.28)),
        ([(d * 0.4, mid_y), (d * 0.6, mid_y), (c, bot_y)], lighten(color, 0.15)),
    ]
    for pts, col in facets:
        p.paint(p.poly(pts), rgba(col, 200))
    edges = p.blank()
    for a, b in [((d * 0.08, mid_y), (d * 0.92, mid_y)), ((d * 0.4, mid_y), (c, bot_y)), ((d * 0.6, mid_y), (c, bot_y)),
                 ((d * 0.28, top_y), (d * 0.4, mid_y)), ((d * 0.72, top_y), (d * 0.6, mid_y))]:
        edges = D.union(edges, p.line([a, b], d * 0.012))
    p.paint(edges, (255, 255, 255, 120))
    S.sparkle(p, d * 0.34, d * 0.26, d * 0.09)
    return p.done()


def mini_wheel(d):
    """The lucky wheel feature icon."""
    p = Pic(d, d)
    ow = max(1.5, d * 0.03)
    c = d / 2
    rim = p.circle(c, c, d * 0.42)
    p.shadow(p.grow(rim, ow), dy=d * 0.03, r=d * 0.03)
    p.paint(p.grow(rim, ow), S.OUTLINE)
    p.paint(rim, VGrad(['#ffe27a', S.GOLD_DARK], d * 0.08, d * 0.92))
    cols = [S.RED, S.YELLOW, S.BLUE, S.GREEN, S.PURPLE, S.ORANGE, S.PINK, S.AQUA]
    for i, col in enumerate(cols):
        p.paint(p.pie(c, c, d * 0.35, i * 45 - 90, i * 45 - 45), col)
    p.paint(p.ring(c, c, d * 0.35, d * 0.012), (255, 255, 255, 160))
    hub = p.circle(c, c, d * 0.09)
    S.candy(p, hub, S.GOLD, ow=ow * 0.8, shadow=False)
    pin = p.poly([(c - d * 0.07, d * 0.02), (c + d * 0.07, d * 0.02), (c, d * 0.2)])
    S.candy(p, pin, S.RED, ow=ow * 0.8, shadow=False, gloss=0.3)
    return p.done()


def trophy(d):
    """The weekly competition: a golden cup."""
    p = Pic(d, d)
    ow = max(1.5, d * 0.03)
    c = d / 2
    cup = p.poly([(c - d * 0.28, d * 0.14), (c + d * 0.28, d * 0.14), (c + d * 0.24, d * 0.4), (c + d * 0.08, d * 0.56),
                  (c - d * 0.08, d * 0.56), (c - d * 0.24, d * 0.4)])
    cup = p.soften(cup, d * 0.03)
    handles = D.union(p.ring(c - d * 0.28, d * 0.3, d * 0.12, d * 0.05), p.ring(c + d * 0.28, d * 0.3, d * 0.12, d * 0.05))
    stem = p.rect(c - d * 0.05, d * 0.54, c + d * 0.05, d * 0.72)
    base = p.rrect(c - d * 0.22, d * 0.7, c + d * 0.22, d * 0.86, d * 0.03)
    m = D.union(cup, handles, stem, base)
    S.candy(p, m, S.GOLD, ow=ow, top='#fff1a0', bottom=S.GOLD_DARK)
    st = p.star(c, d * 0.32, d * 0.1, d * 0.045, soft=d * 0.01)
    p.paint(st, '#fff8d0')
    plate = p.rrect(c - d * 0.13, d * 0.74, c + d * 0.13, d * 0.82, d * 0.02)
    p.paint(plate, '#8a4a05')
    return p.done()


def coins_icon(d, kind='gold'):
    return S.coin_stack(d, kind)


def free_spin(d):
    """A free spin: the wheel with a round arrow."""
    p = Pic(d, d)
    p.paste_center(D.scaled(mini_wheel(int(d * 0.8)), 1.0), d / 2, d / 2 + d * 0.04)
    ow = max(1.5, d * 0.03)
    arr = p.arc(d / 2, d / 2, d * 0.45, 200, 300, d * 0.07)
    head = p.poly([(d * 0.62, d * 0.0), (d * 0.82, d * 0.12), (d * 0.6, d * 0.2)])
    a = D.union(arr, head)
    p.paint(p.grow(a, ow), S.OUTLINE)
    p.paint(a, S.GREEN)
    return p.done()


# ----------------------------------------------------------------------------- white glyphs
# Glyph functions return a mask on pic, inside the square (x, y, s).


def g_speaker(p, x, y, s, on=True):
    m = D.union(p.rect(x + s * 0.14, y + s * 0.36, x + s * 0.34, y + s * 0.64),
                p.poly([(x + s * 0.3, y + s * 0.36), (x + s * 0.56, y + s * 0.14), (x + s * 0.56, y + s * 0.86), (x + s * 0.3, y + s * 0.64)]))
    if on:
        m = D.union(m, p.arc(x + s * 0.56, y + s * 0.5, s * 0.16, -50, 50, s * 0.07),
                    p.arc(x + s * 0.56, y + s * 0.5, s * 0.3, -50, 50, s * 0.07))
    return p.soften(m, s * 0.02)


def g_note(p, x, y, s):
    m = D.union(p.ellipse(x + s * 0.12, y + s * 0.62, x + s * 0.4, y + s * 0.84),
                p.ellipse(x + s * 0.56, y + s * 0.54, x + s * 0.84, y + s * 0.76),
                p.rect(x + s * 0.33, y + s * 0.2, x + s * 0.4, y + s * 0.74),
                p.rect(x + s * 0.77, y + s * 0.12, x + s * 0.84, y + s * 0.66),
                p.poly([(x + s * 0.33, y + s * 0.2), (x + s * 0.84, y + s * 0.1), (x + s * 0.84, y + s * 0.24), (x + s * 0.33, y + s * 0.34)]))
    return m


def g_cross(p, x, y, s, w=0.1):
    return D.union(p.line([(x + s * 0.15, y + s * 0.15), (x + s * 0.85, y + s * 0.85)], s * w),
                   p.line([(x + s * 0.15, y + s * 0.85), (x + s * 0.85, y + s * 0.15)], s * w))


def g_gear(p, x, y, s, teeth=8):
    c = (x + s / 2, y + s / 2)
    m = p.circle(c[0], c[1], s * 0.33)
    for i in range(teeth):
        a = 2 * math.pi * i / teeth
        dx, dy = math.cos(a), math.sin(a)
        w = s * 0.09
        pts = [(c[0] + dx * s * 0.28 - dy * w, c[1] + dy * s * 0.28 + dx * w),
               (c[0] + dx * s * 0.47 - dy * w * 0.8, c[1] + dy * s * 0.47 + dx * w * 0.8),
               (c[0] + dx * s * 0.47 + dy * w * 0.8, c[1] + dy * s * 0.47 - dx * w * 0.8),
               (c[0] + dx * s * 0.28 + dy * w, c[1] + dy * s * 0.28 - dx * w)]
        m = D.union(m, p.poly(pts))
    m = p.soften(m, s * 0.02)
    return D.minus(m, p.circle(c[0], c[1], s * 0.13))


def g_info(p, x, y, s):
    return D.union(p.circle(x + s * 0.5, y + s * 0.2, s * 0.09), p.rrect(x + s * 0.41, y + s * 0.36, x + s * 0.59, y + s * 0.86, s * 0.05))


def g_podium(p, x, y, s):
    return p.soften(D.union(p.rect(x + s * 0.08, y + s * 0.5, x + s * 0.36, y + s * 0.88),
                            p.rect(x + s * 0.36, y + s * 0.28, x + s * 0.64, y + s * 0.88),
                            p.rect(x + s * 0.64, y + s * 0.6, x + s * 0.92, y + s * 0.88),
                            p.star(x + s * 0.5, y + s * 0.13, s * 0.12, s * 0.05)), s * 0.015)


def g_hand(p, x, y, s):
    palm = p.rrect(x + s * 0.3, y + s * 0.45, x + s * 0.78, y + s * 0.92, s * 0.12)
    finger = p.rrect(x + s * 0.3, y + s * 0.1, x + s * 0.44, y + s * 0.6, s * 0.07)
    f2 = p.rrect(x + s * 0.44, y + s * 0.36, x + s * 0.57, y + s * 0.6, s * 0.06)
    f3 = p.rrect(x + s * 0.57, y + s * 0.4, x + s * 0.7, y + s * 0.62, s * 0.06)
    f4 = p.rrect(x + s * 0.68, y + s * 0.45, x + s * 0.8, y + s * 0.66, s * 0.06)
    thumb = p.line([(x + s * 0.36, y + s * 0.72), (x + s * 0.16, y + s * 0.54)], s * 0.12)
    return D.union(palm, finger, f2, f3, f4, thumb)


def g_mail(p, x, y, s):
    env = p.rrect(x + s * 0.1, y + s * 0.22, x + s * 0.9, y + s * 0.78, s * 0.06)
    flap = p.line([(x + s * 0.14, y + s * 0.28), (x + s * 0.5, y + s * 0.56), (x + s * 0.86, y + s * 0.28)], s * 0.07)
    return D.minus(env, flap)


def g_pad(p, x, y, s):
    body = p.soften(D.union(p.rrect(x + s * 0.08, y + s * 0.3, x + s * 0.92, y + s * 0.72, s * 0.2),
                            p.circle(x + s * 0.24, y + s * 0.66, s * 0.16), p.circle(x + s * 0.76, y + s * 0.66, s * 0.16)), s * 0.02)
    cross = D.union(p.rect(x + s * 0.18, y + s * 0.47, x + s * 0.38, y + s * 0.54), p.rect(x + s * 0.245, y + s * 0.4, x + s * 0.315, y + s * 0.61))
    btn = D.union(p.circle(x + s * 0.66, y + s * 0.46, s * 0.05), p.circle(x + s * 0.76, y + s * 0.56, s * 0.05))
    return D.minus(body, D.union(cross, btn))


def g_back(p, x, y, s):
    return D.union(p.poly([(x + s * 0.1, y + s * 0.5), (x + s * 0.45, y + s * 0.18), (x + s * 0.45, y + s * 0.82)]),
                   p.rrect(x + s * 0.4, y + s * 0.38, x + s * 0.88, y + s * 0.62, s * 0.06))


def g_share(p, x, y, s):
    pts = [(x + s * 0.74, y + s * 0.22), (x + s * 0.26, y + s * 0.5), (x + s * 0.74, y + s * 0.78)]
    m = D.union(p.line([pts[0], pts[1]], s * 0.08), p.line([pts[1], pts[2]], s * 0.08))
    for px_, py_ in pts:
        m = D.union(m, p.circle(px_, py_, s * 0.13))
    return m


def g_heart(p, x, y, s):
    return p.heart(x + s / 2, y + s / 2 + s * 0.04, s * 0.44)


def g_lock(p, x, y, s):
    body = p.rrect(x + s * 0.18, y + s * 0.44, x + s * 0.82, y + s * 0.9, s * 0.08)
    shackle = p.arc(x + s * 0.5, y + s * 0.44, s * 0.22, 180, 360, s * 0.09)
    legs = D.union(p.rect(x + s * 0.235, y + s * 0.42, x + s * 0.325, y + s * 0.5), p.rect(x + s * 0.675, y + s * 0.42, x + s * 0.765, y + s * 0.5))
    hole = D.union(p.circle(x + s * 0.5, y + s * 0.62, s * 0.07), p.rect(x + s * 0.47, y + s * 0.62, x + s * 0.53, y + s * 0.76))
    return D.minus(D.union(body, shackle, legs), hole)


def g_person(p, x, y, s):
    return D.union(p.circle(x + s * 0.5, y + s * 0.32, s * 0.18),
                   D.inter(p.ellipse(x + s * 0.16, y + s * 0.56, x + s * 0.84, y + s * 1.2), p.rect(x, y, x + s, y + s * 0.9)))


def g_gift(p, x, y, s):
    box = p.rect(x + s * 0.16, y + s * 0.44, x + s * 0.84, y + s * 0.88)
    lid = p.rect(x + s * 0.1, y + s * 0.32, x + s * 0.9, y + s * 0.46)
    bows = D.union(p.ellipse(x + s * 0.26, y + s * 0.12, x + s * 0.5, y + s * 0.34), p.ellipse(x + s * 0.5, y + s * 0.12, x + s * 0.74, y + s * 0.34))
    m = D.union(box, lid, bows)
    return D.minus(m, D.union(p.rect(x + s * 0.455, y + s * 0.3, x + s * 0.545, y + s * 0.88),
                              p.rect(x + s * 0.1, y + s * 0.46, x + s * 0.9, y + s * 0.49)))


def g_chat(p, x, y, s):
    b1 = p.rrect(x + s * 0.06, y + s * 0.12, x + s * 0.7, y + s * 0.58, s * 0.14)
    t1 = p.poly([(x + s * 0.18, y + s * 0.5), (x + s * 0.34, y + s * 0.56), (x + s * 0.12, y + s * 0.72)])
    b2 = p.rrect(x + s * 0.36, y + s * 0.42, x + s * 0.94, y + s * 0.84, s * 0.13)
    t2 = p.poly([(x + s * 0.82, y + s * 0.76), (x + s * 0.7, y + s * 0.82), (x + s * 0.9, y + s * 0.95)])
    return D.union(b1, t1, b2, t2)


def g_plus(p, x, y, s, w=0.22):
    return D.union(p.rrect(x + s * (0.5 - w / 2), y + s * 0.14, x + s * (0.5 + w / 2), y + s * 0.86, s * w * 0.3),
                   p.rrect(x + s * 0.14, y + s * (0.5 - w / 2), x + s * 0.86, y + s * (0.5 + w / 2), s * w * 0.3))


def g_minus(p, x, y, s, w=0.22):
    return p.rrect(x + s * 0.14, y + s * (0.5 - w / 2), x + s * 0.86, y + s * (0.5 + w / 2), s * w * 0.3)


def g_check(p, x, y, s):
    return p.line([(x + s * 0.14, y + s * 0.52), (x + s * 0.4, y + s * 0.78), (x + s * 0.86, y + s * 0.24)], s * 0.16)


def g_swap(p, x, y, s):
    a = D.union(p.rrect(x + s * 0.12, y + s * 0.28, x + s * 0.7, y + s * 0.4, s * 0.04),
                p.poly([(x + s * 0.66, y + s * 0.16), (x + s * 0.9, y + s * 0.34), (x + s * 0.66, y + s * 0.52)]))
    b = D.union(p.rrect(x + s * 0.3, y + s * 0.6, x + s * 0.88, y + s * 0.72, s * 0.04),
                p.poly([(x + s * 0.34, y + s * 0.48), (x + s * 0.1, y + s * 0.66), (x + s * 0.34, y + s * 0.84)]))
    return D.union(a, b)


def g_pause(p, x, y, s):
    return D.union(p.rrect(x + s * 0.26, y + s * 0.2, x + s * 0.43, y + s * 0.8, s * 0.05),
                   p.rrect(x + s * 0.57, y + s * 0.2, x + s * 0.74, y + s * 0.8, s * 0.05))


def g_star(p, x, y, s):
    return p.star(x + s / 2, y + s * 0.53, s * 0.46, s * 0.2, soft=s * 0.03)


def g_play(p, x, y, s):
    return p.soften(p.poly([(x + s * 0.28, y + s * 0.16), (x + s * 0.84, y + s * 0.5), (x + s * 0.28, y + s * 0.84)]), s * 0.04)


def glyph_icon(d, glyph_fn, color='#ffffff', outline=S.OUTLINE, ow=None, shadow=True, **kw):
    """A white glyph with a dark outline, as a picture of side d."""
    p = Pic(d, d)
    m = glyph_fn(p, 0, 0, d, **kw)
    ow = ow if ow is not None else max(1.2, d * 0.06)
    if shadow:
        p.shadow(p.grow(m, ow), dy=d * 0.03, r=d * 0.03, color=(10, 0, 30, 90))
    if outline:
        p.paint(p.grow(m, ow), outline)
    p.paint(m, color)
    return p.done()


def inset_glyph(pic, glyph_fn, x, y, s, color='#ffffff', outline=S.OUTLINE, ow=None, **kw):
    m = glyph_fn(pic, x, y, s, **kw)
    ow = ow if ow is not None else max(1.2, s * 0.06)
    if outline:
        pic.paint(pic.grow(m, ow), outline)
    pic.paint(m, color)


# ----------------------------------------------------------------------------- prop tables

# Classic props (ClassicPropsTypes 0..2) and Combo props (ComboPropsTypes 1..5)
CLASSIC_PROPS = [rocket, magic_star, wand]
COMBO_PROPS = [bomb, clock_back, paint_splash, magnet, crystal_ball]
# Combo features 6..9 of the unlock pages: fire mode, diamonds, lucky wheel, competition
COMBO_FEATURES = [fire_icon, gem, mini_wheel, trophy]


def game_prop(t, d):
    """Icon of a GamePropsTypes value: 1..3 Classic props, 4..8 Combo props, 9 silver, 10 golden,
    11 a free spin of the wheel."""
    if 1 <= t <= 3:
        return CLASSIC_PROPS[t - 1](d)
    if 4 <= t <= 8:
        return COMBO_PROPS[t - 4](d)
    if t == 9:
        return S.coin_stack(d, 'silver')
    if t == 10:
        return S.coin_stack(d, 'gold')
    if t == 11:
        return free_spin(d)
    raise ValueError(t)


def props_item_icon(i, d):
    """PropsItemIcon%d: 1..5 the Combo props, 6 fire mode, 7 diamonds, 8 lucky wheel, 9 competition."""
    if 1 <= i <= 5:
        return COMBO_PROPS[i - 1](d)
    return COMBO_FEATURES[i - 6](d)
