"""The five star colours of the boards.

Every colour has its own silhouette as well as its own hue, so the colours can be told
apart without seeing colour: 1 red heart, 2 yellow five-pointed star, 3 blue diamond,
4 green round drop with a dot, 5 purple flower with a ring.
"""
import math

from . import draw as D
from . import style as S
from .draw import Pic, VGrad, RGrad, rgba, lighten, darken

COLOURS = S.STAR_COLOURS
NAMES = ['heart', 'star', 'diamond', 'dot', 'ring']


def shape_mask(p, colour, cx, cy, R):
    """The silhouette of a colour (1..5) centred at (cx, cy), about R in radius."""
    if colour == 1:
        return p.heart(cx, cy + R * 0.06, R * 1.02, soft=R * 0.05)
    if colour == 2:
        return S.star_mask(p, cx, cy + R * 0.07, R * 1.1, soft_f=0.13, inner=0.57)
    if colour == 3:
        return p.soften(p.poly([(cx, cy - R), (cx + R * 0.92, cy), (cx, cy + R), (cx - R * 0.92, cy)]), R * 0.16)
    if colour == 4:
        return p.circle(cx, cy, R * 0.9)
    if colour == 5:
        m = p.blank()
        for i in range(6):
            a = math.radians(i * 60 - 90)
            m = D.union(m, p.circle(cx + math.cos(a) * R * 0.5, cy + math.sin(a) * R * 0.5, R * 0.45))
        return D.union(m, p.circle(cx, cy, R * 0.6))
    raise ValueError(colour)


def marking(p, colour, cx, cy, R, base):
    """The inner mark of a colour, drawn over the body."""
    light = (255, 255, 255, 215)
    if colour == 1:
        m = p.heart(cx - R * 0.02, cy - R * 0.02, R * 0.38, soft=R * 0.03)
        p.paint(m, (255, 255, 255, 120))
    elif colour == 2:
        m = S.star_mask(p, cx, cy + R * 0.07, R * 0.36, inner=0.5)
        p.paint(m, rgba(lighten(base, 0.75), 200))
    elif colour == 3:
        m = p.poly([(cx, cy - R * 0.46), (cx + R * 0.4, cy), (cx, cy + R * 0.46), (cx - R * 0.4, cy)])
        p.paint(m, rgba(lighten(base, 0.65), 210))
        p.paint(p.poly([(cx, cy - R * 0.46), (cx + R * 0.4, cy), (cx, cy)]), (255, 255, 255, 120))
    elif colour == 4:
        m = p.circle(cx, cy + R * 0.04, R * 0.26)
        p.paint(p.grow(m, R * 0.06), rgba(darken(base, 0.35), 160))
        p.paint(m, light)
    elif colour == 5:
        m = p.ring(cx, cy, R * 0.36, R * 0.13)
        p.paint(p.grow(m, R * 0.04), rgba(darken(base, 0.4), 140))
        p.paint(m, light)


def board_star(size, colour, grey=False, outline=S.OUTLINE):
    """A Classic board star (colour 1..5) on a size x size picture."""
    p = Pic(size, size)
    base = COLOURS[colour - 1]
    if grey:
        base = D.grey_of(base)
    c = size / 2.0
    ow = max(1.5, size * 0.035)
    R = size * 0.46 - ow
    m = shape_mask(p, colour, c, c, R)
    S.candy(p, m, base, outline=outline, ow=ow, gloss=0.85, shadow=False, rim=0.5)
    marking(p, colour, c, c, R, base)
    S.sparkle(p, c - R * 0.45, c - R * 0.5, size * 0.07)
    return p.done()


def block_star(size, colour, grey=False):
    """A Combo board square: a rounded candy block with the colour's silhouette raised on it."""
    p = Pic(size, size)
    base = COLOURS[colour - 1]
    if grey:
        base = D.grey_of(base)
    ow = max(1.5, size * 0.03)
    pad = ow + size * 0.035
    blk = p.rrect(pad, pad, size - pad, size - pad, size * 0.2)
    S.candy(p, blk, darken(base, 0.08), ow=ow, shadow=False, gloss=0.55, rim=0.55,
            top=lighten(base, 0.2), bottom=darken(base, 0.35))
    c = size / 2.0
    R = size * 0.3
    m = shape_mask(p, colour, c, c + size * 0.01, R)
    p.paint(p.offset(p.grow(m, size * 0.02), 0, size * 0.025), rgba(darken(base, 0.55), 150))
    bb = S.mask_box(p, m)
    p.paint(m, VGrad([lighten(base, 0.55), lighten(base, 0.1)], bb[1], bb[3]))
    marking(p, colour, c, c + size * 0.01, R, base)
    S.sparkle(p, pad + size * 0.16, pad + size * 0.14, size * 0.06)
    return p.done()


def atom(size, colour):
    """The particle picture of a star's burst: a small glowing star in the colour."""
    p = Pic(size, size, ss=3)
    base = COLOURS[colour - 1]
    c = size / 2.0
    p.paint(p.blank(255), RGrad([(0, rgba(lighten(base, 0.6), 200)), (0.5, rgba(base, 90)), (1, rgba(base, 0))], c, c, c))
    m = p.star(c, c, size * 0.42, size * 0.18, soft=size * 0.03)
    p.paint(m, VGrad([(0, '#ffffff'), (1, lighten(base, 0.4))], 0, size))
    return D.hard_alpha(p.done(), 2)
