"""The house style: palette and the composite pieces every screen is built from.

Night-sky backgrounds, candy-coloured shapes with a dark plum outline, a soft vertical
gradient, a darker rim and a glossy highlight on top.  Each function returns a finished
RGBA picture of the requested size.
"""
import math
import random

from PIL import Image, ImageDraw

from . import draw as D
from .draw import Pic, VGrad, RGrad, HGrad, rgba, lighten, darken, mix

# ----------------------------------------------------------------------------- palette

OUTLINE = '#2b0f4d'
NIGHT_DEEP = '#0d0826'
NIGHT = '#1f1456'
NIGHT_MID = '#33208a'
NIGHT_LIGHT = '#5a3cc0'
WHITE = '#ffffff'
CREAM = '#fff6e0'
INK = '#3a1a5e'

RED = '#ff4b6e'
ORANGE = '#ff9a2e'
YELLOW = '#ffd43b'
GREEN = '#3fd46a'
BLUE = '#3aa8ff'
PURPLE = '#b35cff'
PINK = '#ff6fc4'
AQUA = '#2fd9d0'
GOLD = '#ffc629'
GOLD_DARK = '#d9820f'
SILVER = '#e9f0f8'
SILVER_DARK = '#8d9db3'
GREY = '#9a9aae'

# Text on the backgrounds it sits on.  Every pair reaches a contrast of 4.5:1 (readable
# normal-size text); gen_fonts.py refuses a palette that does not, and a test measures the
# rendered screens.
DIALOG_TEXT = ('#fffdf2', '#ffe9b8')      # the question dialog's message, top to bottom
DIALOG_TEXT_OUTLINE = OUTLINE
DIALOG_PANEL = (NIGHT_LIGHT, NIGHT)       # the question dialog's panel, top to bottom
NOTE_TEXT = (WHITE,)
NOTE_PANEL = ('#140a32',)                 # the notes' dark frame
SERVICE_BUTTON = '#2d5cc4'                # the social-service windows' buttons, white text
SERVICE_BUTTON_DOWN = '#234a9f'
TEXT_ON_BACKGROUND = [
    ('question dialog message', DIALOG_TEXT, DIALOG_PANEL),
    ('note text', NOTE_TEXT, NOTE_PANEL),
    ('service window title and text', NOTE_TEXT, DIALOG_PANEL),
    ('service button', NOTE_TEXT, (SERVICE_BUTTON, SERVICE_BUTTON_DOWN)),
]
MIN_TEXT_CONTRAST = 4.5


def luminance(colour):
    """Relative luminance of an sRGB colour ('#rrggbb')."""
    c = colour.lstrip('#')
    def lin(v):
        v /= 255.0
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (lin(int(c[i:i + 2], 16)) for i in (0, 2, 4))
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast_ratio(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def text_contrast_problems():
    """Every text colour against every colour of its background; the pairs below 4.5:1."""
    out = []
    for name, texts, backgrounds in TEXT_ON_BACKGROUND:
        for t in texts:
            for b in backgrounds:
                ratio = contrast_ratio(t, b)
                if ratio < MIN_TEXT_CONTRAST:
                    out.append('%s: %s on %s is %.2f:1' % (name, t, b, ratio))
    return out


# star colours 1..5: red, yellow, blue, green, purple
STAR_COLOURS = [RED, YELLOW, BLUE, GREEN, PURPLE]
# palettes of the coloured-star effects
PALETTE_A = [RED, YELLOW, BLUE, GREEN, PURPLE]
PALETTE_B = [PINK, ORANGE, AQUA, '#a8f04a', '#7d7bff']


def rng(name):
    """A random generator seeded by a name, so every picture is reproducible."""
    import zlib
    return random.Random(zlib.crc32(name.encode('utf-8')))


# ----------------------------------------------------------------------------- candy fill


def mask_box(pic, m):
    bb = m.getbbox()
    if not bb:
        return (0, 0, pic.w, pic.h)
    s = pic.ss
    return (bb[0] / s, bb[1] / s, bb[2] / s, bb[3] / s)


def candy(pic, m, base, outline=OUTLINE, ow=2.0, gloss=0.75, shadow=True, rim=0.45,
          top=None, bottom=None, gloss_h=0.48):
    """Paints a mask as a glossy candy shape."""
    x0, y0, x1, y1 = mask_box(pic, m)
    h = max(1.0, y1 - y0)
    if shadow:
        pic.shadow(pic.grow(m, ow), dx=0, dy=max(1.0, h * 0.04), r=max(1.0, h * 0.035),
                   color=(15, 4, 40, 110))
    if ow > 0 and outline:
        pic.paint(pic.grow(m, ow), outline)
    top = top or lighten(base, 0.38)
    bottom = bottom or darken(base, 0.22)
    pic.paint(m, VGrad([(0, top), (0.55, base), (1, bottom)], y0, y1))
    if rim > 0:
        k = max(1.0, min(x1 - x0, h) * 0.09)
        inner = pic.blur(pic.shrink(m, k), k * 0.9)
        pic.paint(D.minus(m, inner), darken(base, 0.35), opacity=rim)
    if gloss > 0:
        w = x1 - x0
        g = D.inter(pic.ellipse(x0 + w * 0.12, y0 + h * 0.05, x1 - w * 0.12, y0 + h * gloss_h * 2 * 0.62),
                    pic.shrink(m, max(1.0, h * 0.06)))
        pic.paint(g, VGrad([(0, (255, 255, 255, int(230 * gloss))), (1, (255, 255, 255, 0))],
                           y0, y0 + h * gloss_h))
    return pic


def sparkle(pic, cx, cy, r, color=(255, 255, 255, 235)):
    """A small four-pointed twinkle."""
    m = pic.star(cx, cy, r, r * 0.22, n=4, rot=-90)
    pic.glow(m, r * 0.6, rgba(color, 150))
    pic.paint(m, color)
    pic.paint(pic.circle(cx, cy, r * 0.22), color)


def candy_image(w, h, mask_fn, base, **kw):
    p = Pic(w, h)
    candy(p, mask_fn(p), base, **kw)
    return p.done()


# ----------------------------------------------------------------------------- text


def text_size(s, size, path=None, stroke=0):
    f = D.font(path or D.font_path_for(s), size)
    d = ImageDraw.Draw(Image.new('L', (1, 1)))
    bb = d.textbbox((0, 0), s, font=f, stroke_width=int(stroke), anchor='ls')
    return bb[2] - bb[0], bb[3] - bb[1]


def fit_size(s, size, max_w, path=None, stroke=0, min_size=8):
    while size > min_size and text_size(s, size, path, stroke)[0] > max_w:
        size -= 1
    return size


def title(s, size, fill=(YELLOW, ORANGE), outline=OUTLINE, ow=None, max_w=None, inner=WHITE,
          shadow=True, pad=None, lines_gap=0.15, path=None, min_h=None):
    """A game title: gradient-filled letters, a thin light inner edge and a thick dark outline.

    The picture is sized to the text (multi-line with '\\n'), the text is shrunk to max_w."""
    lines = s.split('\n')
    if max_w:
        ow0 = ow if ow is not None else size * 0.12
        for ln in lines:
            size = fit_size(ln, size, max_w - 4 * ow0 - 8, path, 0)
    ow = ow if ow is not None else max(2.0, size * (0.09 if D.needs_cjk(s) else 0.12))
    if D.needs_cjk(s) and size < 40:
        inner = None
    pad = pad if pad is not None else int(ow * 2 + 6)
    sizes = [text_size(ln, size, path) for ln in lines]
    lh = size * (1.0 + lines_gap)
    tw = max(w for w, _ in sizes)
    W = int(tw + 2 * pad + 2)
    H = int(lh * len(lines) + 2 * pad)
    if min_h:
        H = max(H, min_h)
    p = Pic(W, H, ss=3)
    m = p.blank()
    y = (H - lh * len(lines)) / 2 + lh / 2
    for ln in lines:
        m = D.union(m, p.text(ln, size, W / 2, y, path=path))
        y += lh
    x0, y0, x1, y1 = mask_box(p, m)
    if needs_bold_fake(s, size):
        m = p.grow(m, size * (0.025 if size >= 48 else 0.018))
    if shadow:
        p.shadow(p.grow(m, ow), dx=0, dy=size * 0.07, r=size * 0.05, color=(10, 2, 30, 150))
    p.paint(p.grow(m, ow), outline)
    if inner:
        p.paint(p.grow(m, ow * 0.35), inner)
    fill = fill if isinstance(fill, (list, tuple)) and not isinstance(fill[0], int) else (fill, fill)
    p.paint(m, VGrad(list(fill), y0, y1))
    # a soft gloss over the upper half of the letters
    p.paint(D.inter(m, p.rect(0, 0, W, (y0 + y1) / 2)), (255, 255, 255, 70))
    return D.trim(p.done(), 2)


def needs_bold_fake(s, size=40):
    """The CJK font has no bold face; its strokes are thickened a little instead."""
    return D.needs_cjk(s)


def label(s, size, color=WHITE, outline=OUTLINE, ow=None, max_w=None, shadow=False, path=None):
    """A plain one-colour label with an outline, trimmed to its size."""
    if max_w:
        size = fit_size(s, size, max_w, path)
    ow = ow if ow is not None else max(1.0, size * (0.07 if D.needs_cjk(s) else 0.1))
    tw, th = text_size(s, size, path)
    W, H = int(tw + 4 * ow + 8), int(size * 1.5 + 4 * ow)
    p = Pic(W, H, ss=3)
    m = p.text(s, size, W / 2, H / 2, path=path)
    if needs_bold_fake(s, size):
        m = p.grow(m, size * 0.018)
    if shadow:
        p.shadow(m, dy=size * 0.06, r=size * 0.05)
    if ow > 0 and outline:
        p.paint(p.grow(m, ow), outline)
    p.paint(m, color)
    return D.trim(p.done(), 1)


def draw_label(pic, s, size, cx, cy, color=WHITE, outline=OUTLINE, ow=None, path=None):
    m = pic.text(s, size, cx, cy, path=path)
    if needs_bold_fake(s, size):
        m = pic.grow(m, size * 0.018)
    ow = ow if ow is not None else max(1.0, size * 0.1)
    if outline and ow > 0:
        pic.paint(pic.grow(m, ow), outline)
    pic.paint(m, color)


# ----------------------------------------------------------------------------- buttons


def button(w, h, color, radius=None, text=None, text_size_=None, icon=None, outline=OUTLINE, ow=2.5,
           text_color=WHITE, shadow=True, gloss=0.8):
    """A rounded candy button; text (drawn in the picture) and/or an icon picture in the middle."""
    pad = int(ow + 4)
    p = Pic(w, h)
    r = radius if radius is not None else (h - 2 * pad) / 2.0
    m = p.rrect(pad, pad, w - pad, h - pad - (2 if shadow else 0), r)
    candy(p, m, color, outline=outline, ow=ow, shadow=shadow, gloss=gloss)
    if icon is not None:
        p.paste_center(icon, w / 2, (h - (2 if shadow else 0)) / 2)
    if text:
        size = text_size_ or (h - 2 * pad) * 0.45
        size = fit_size(text, size, w - 2 * pad - 16)
        draw_label(p, text, size, w / 2, h / 2 - 1, color=text_color, outline=darken(color, 0.55))
    return p.done()


def round_button(d, color, icon=None, ow=2.5, shadow=True):
    p = Pic(d, d)
    pad = ow + 3
    m = p.circle(d / 2, d / 2 - (1 if shadow else 0), d / 2 - pad)
    candy(p, m, color, ow=ow, shadow=shadow)
    if icon is not None:
        p.paste_center(icon, d / 2, d / 2 - (1 if shadow else 0))
    return p.done()


def close_button(d, color=RED):
    """A round button with a white cross."""
    p = Pic(d, d)
    pad = 4
    m = p.circle(d / 2, d / 2 - 1, d / 2 - pad)
    candy(p, m, color, ow=2.5)
    c, k, w = d / 2, d * 0.17, d * 0.11
    x = D.union(p.line([(c - k, c - 1 - k), (c + k, c - 1 + k)], w), p.line([(c - k, c - 1 + k), (c + k, c - 1 - k)], w))
    p.paint(p.grow(x, 1.2), darken(color, 0.5))
    p.paint(x, WHITE)
    return p.done()


# ----------------------------------------------------------------------------- panels


def panel(w, h, top=NIGHT_LIGHT, bottom=NIGHT, border='#ffd98a', radius=28, bw=6, ss=2, inner_line=True,
          stars=0, seed='panel', shadow=True):
    """A dialog panel: a light candy border around a night-sky gradient."""
    p = Pic(w, h, ss=ss)
    pad = 6 if shadow else 2
    outer = p.rrect(pad, pad, w - pad, h - pad - (4 if shadow else 0), radius)
    if shadow:
        p.shadow(outer, dy=4, r=4, color=(8, 2, 24, 140))
    p.paint(p.grow(outer, 2), OUTLINE)
    bb = mask_box(p, outer)
    p.paint(outer, VGrad([lighten(border, 0.4), border, darken(border, 0.25)], bb[1], bb[3]))
    inner = p.rrect(pad + bw, pad + bw, w - pad - bw, h - pad - (4 if shadow else 0) - bw, max(4, radius - bw))
    p.paint(p.grow(inner, 1.5), darken(border, 0.45))
    ib = mask_box(p, inner)
    p.paint(inner, VGrad([top, bottom], ib[1], ib[3]))
    if inner_line:
        # a faint highlight along the inner top edge
        hl = D.minus(inner, p.offset(inner, 0, 3))
        p.paint(hl, (255, 255, 255, 60))
    if stars:
        r = rng(seed)
        for _ in range(stars):
            x = r.uniform(ib[0] + 12, ib[2] - 12)
            y = r.uniform(ib[1] + 12, ib[3] - 12)
            rr = r.uniform(0.8, 2.2)
            p.paint(p.circle(x, y, rr), (255, 255, 255, r.randint(40, 120)))
    return p.done()


def nine_panel(w, h, top, bottom, border, radius, bw=4, outline=OUTLINE, ss=3, shadow=False):
    """A nine-slice friendly frame: corners inside the outer third, uniform edges and centre."""
    p = Pic(w, h, ss=ss)
    pad = 2
    # the rounded corners stay inside the outer third, whatever insets the game picks there
    radius = min(radius, min(w, h) / 3.0 - pad - 1.5)
    outer = p.rrect(pad, pad, w - pad, h - pad, radius)
    if outline:
        p.paint(outer, outline)
        outer2 = p.rrect(pad + 1.5, pad + 1.5, w - pad - 1.5, h - pad - 1.5, radius - 1.5)
    else:
        outer2 = outer
    p.paint(outer2, border)
    inner = p.rrect(pad + 1.5 + bw, pad + 1.5 + bw, w - pad - 1.5 - bw, h - pad - 1.5 - bw, max(2, radius - bw))
    p.paint(p.grow(inner, 1), darken(border, 0.4))
    # vertical gradient in the middle third only changes along y, so stretching keeps it smooth
    p.paint(inner, VGrad([top, bottom], h * 0.3, h * 0.7))
    return p.done()


def bar(w, h, color, outline=OUTLINE, ow=2, gloss=0.7, radius=None, shadow=False):
    p = Pic(w, h)
    pad = ow + 1
    m = p.rrect(pad, pad, w - pad, h - pad, radius if radius is not None else (h - 2 * pad) / 2)
    candy(p, m, color, outline=outline, ow=ow, shadow=shadow, gloss=gloss, rim=0.3)
    return p.done()


def bubble(w, h, color=CREAM, outline=OUTLINE, tail='bottom', radius=18, ow=2.5, tail_at=0.5):
    """A speech bubble with a tail."""
    p = Pic(w, h)
    pad = ow + 2
    t = min(w, h) * 0.22
    if tail == 'bottom':
        body = p.rrect(pad, pad, w - pad, h - pad - t, radius)
        tx = w * tail_at
        tl = p.poly([(tx - t * 0.7, h - pad - t - 2), (tx + t * 0.4, h - pad - t - 2), (tx - t * 0.2, h - pad)])
    elif tail == 'left':
        body = p.rrect(pad + t, pad, w - pad, h - pad, radius)
        ty = h * tail_at
        tl = p.poly([(pad + t + 2, ty - t * 0.6), (pad + t + 2, ty + t * 0.3), (pad, ty + t * 0.2)])
    elif tail == 'right':
        body = p.rrect(pad, pad, w - pad - t, h - pad, radius)
        ty = h * tail_at
        tl = p.poly([(w - pad - t - 2, ty - t * 0.6), (w - pad - t - 2, ty + t * 0.3), (w - pad, ty + t * 0.2)])
    else:
        body, tl = p.rrect(pad, pad, w - pad, h - pad, radius), p.blank()
    m = D.union(body, tl)
    p.paint(p.grow(m, ow), outline)
    bb = mask_box(p, m)
    p.paint(m, VGrad([lighten(color, 0.5), color, darken(color, 0.08)], bb[1], bb[3]))
    return p.done()


# ----------------------------------------------------------------------------- coins


def coin(d, kind='gold', symbol='star'):
    """A golden or silver coin, face on."""
    if kind == 'gold':
        base, dark, light = GOLD, GOLD_DARK, '#fff3b0'
        edge_out = '#8a4a05'
    else:
        base, dark, light = '#dfe7f1', '#8593a8', '#ffffff'
        edge_out = '#4b5568'
    p = Pic(d, d)
    c = d / 2.0
    R = d / 2.0 - 2
    outer = p.circle(c, c, R)
    p.paint(p.grow(outer, 1), edge_out)
    p.paint(outer, VGrad([light, base, dark], c - R, c + R))
    inner = p.circle(c, c, R * 0.76)
    p.paint(p.grow(inner, max(1, d * 0.03)), darken(dark, 0.15))
    p.paint(inner, VGrad([dark, base, light], c - R, c + R))
    if symbol == 'star':
        s = p.star(c, c + R * 0.03, R * 0.5, R * 0.22, soft=d * 0.01)
        p.paint(p.offset(s, 0, d * 0.025), darken(dark, 0.3))
        p.paint(s, VGrad([light, base], c - R * 0.5, c + R * 0.5))
    # gloss
    g = D.inter(p.ellipse(c - R * 0.8, c - R * 0.95, c + R * 0.6, c + R * 0.1), outer)
    p.paint(g, (255, 255, 255, 70))
    sparkle(p, c - R * 0.45, c - R * 0.45, max(2.0, d * 0.12))
    return p.done()


def coin_stack(d, kind='gold', n=3):
    """A few coins stacked, for shop items and prizes."""
    p = Pic(d, d)
    one = coin(int(d * 0.62), kind)
    # side view slabs
    slab_w, slab_h = d * 0.62, d * 0.16
    base = GOLD if kind == 'gold' else '#d3dce8'
    dark = GOLD_DARK if kind == 'gold' else SILVER_DARK
    out = '#8a4a05' if kind == 'gold' else '#4b5568'
    x0 = d * 0.3
    for i in range(n):
        y = d * 0.82 - i * slab_h * 0.8
        m = p.ellipse(x0 - slab_w / 2 + d * 0.2, y - slab_h / 2, x0 + slab_w / 2 + d * 0.2, y + slab_h / 2)
        p.paint(p.grow(m, 1), out)
        p.paint(m, HGrad([dark, base, lighten(base, 0.4), base, dark], x0 - slab_w / 2 + d * 0.2, x0 + slab_w / 2 + d * 0.2))
    p.paste_center(one, d * 0.36, d * 0.45)
    return p.done()


# ----------------------------------------------------------------------------- stars


def star_mask(pic, cx, cy, R, soft_f=0.11, inner=0.52, n=5, rot=-90):
    return pic.star(cx, cy, R, R * inner, n=n, rot=rot, soft=R * soft_f)


def candy_star(d, color, ow=None, face=False, inner=0.52, gloss=0.8, shadow=True):
    """A chubby five-pointed star in a colour."""
    p = Pic(d, d)
    R = d * 0.47
    ow = ow if ow is not None else max(1.5, d * 0.035)
    m = star_mask(p, d / 2, d / 2 + d * 0.03, R - ow, inner=inner)
    candy(p, m, color, ow=ow, gloss=gloss, shadow=shadow)
    if face:
        draw_face(p, d / 2, d / 2 + d * 0.08, d * 0.3, 'happy')
    return p.done()


def draw_face(p, cx, cy, s, mood='happy', blink=0.0, mouth_open=0.0):
    """Two eyes and a mouth; mood happy, sad or surprised.  s is the face width."""
    ink = '#3a1238'
    ex = s * 0.36
    ey = cy - s * 0.12
    er = s * 0.12
    for sx in (-1, 1):
        x = cx + sx * ex
        if blink >= 0.9:
            p.paint(p.line([(x - er, ey), (x + er, ey)], s * 0.06), ink)
        else:
            eh = er * (1.0 - blink)
            p.paint(p.ellipse(x - er * 0.85, ey - eh * 1.15, x + er * 0.85, ey + eh * 1.15), ink)
            p.paint(p.circle(x - er * 0.3, ey - eh * 0.45, er * 0.32), WHITE)
        # cheeks
        if mood == 'happy':
            p.paint(p.ellipse(x + sx * er * 0.6 - er, ey + er * 1.5, x + sx * er * 0.6 + er, ey + er * 2.3),
                    (255, 120, 150, 120))
    my = cy + s * 0.2
    if mood == 'happy':
        if mouth_open > 0.05:
            mo = p.blank()
            mo = p.pie(cx, my - s * 0.06, s * (0.2 + 0.06 * mouth_open), 0, 180)
            p.paint(mo, ink)
            p.paint(D.inter(mo, p.circle(cx, my + s * 0.16, s * 0.12)), '#ff6b8a')
        else:
            p.paint(p.arc(cx, my - s * 0.12, s * 0.22, 20, 160, s * 0.07), ink)
    elif mood == 'sad':
        p.paint(p.arc(cx, my + s * 0.14, s * 0.2, 205, 335, s * 0.07), ink)
        # brows
        for sx in (-1, 1):
            x = cx + sx * ex
            p.paint(p.line([(x - sx * er * 1.1, ey - er * 2.1), (x + sx * er * 0.9, ey - er * 1.5)], s * 0.05), ink)
    else:
        p.paint(p.ellipse(cx - s * 0.09, my - s * 0.1, cx + s * 0.09, my + s * 0.1), ink)


# ----------------------------------------------------------------------------- glows & rays


def halo(d, color=(255, 230, 120), core=(255, 255, 255), strength=1.0):
    """A soft round glow, fully transparent at its edge."""
    p = Pic(d, d, ss=1)
    c = rgba(color)
    p.paint(p.blank(255), RGrad([(0, rgba(core, int(255 * strength))), (0.25, rgba(c, int(220 * strength))),
                                 (0.6, rgba(c, int(80 * strength))), (1.0, rgba(c, 0))], d / 2, d / 2, d / 2))
    return D.hard_alpha(p.done(), 3)


def ring_glow(d, color=(255, 255, 255), width=0.16):
    p = Pic(d, d, ss=2)
    c = d / 2
    m = p.ring(c, c, d / 2 * 0.78, d * width * 0.5)
    p.glow(m, d * 0.05, rgba(color, 220))
    p.paint(m, rgba(color, 255))
    return D.hard_alpha(p.done(), 3)


def ray(w, h, color=(255, 255, 255), soft=True):
    """A tapering light ray pointing up (anchored at its bottom centre by the game)."""
    p = Pic(w, h, ss=3)
    m = p.poly([(w / 2 - w * 0.08, h), (w / 2 + w * 0.08, h), (w / 2 + w * 0.45, 0), (w / 2 - w * 0.45, 0)])
    m = p.soften(m, w * 0.1)
    p.paint(m, VGrad([(0, rgba(color, 0)), (0.35, rgba(color, 170)), (1, rgba(color, 255))], 0, h))
    return p.done()


def streak(w, h, color=(255, 255, 255)):
    """A horizontal streak that fades towards both ends (motion lines, speed lines)."""
    p = Pic(w, h, ss=2)
    m = p.ellipse(0, h * 0.2, w, h * 0.8)
    p.paint(m, HGrad([(0, rgba(color, 0)), (0.5, rgba(color, 255)), (1, rgba(color, 0))], 0, w))
    core = p.ellipse(w * 0.1, h * 0.42, w * 0.9, h * 0.58)
    p.paint(core, HGrad([(0, (255, 255, 255, 0)), (0.5, (255, 255, 255, 255)), (1, (255, 255, 255, 0))], 0, w))
    return D.hard_alpha(p.done(), 2)


# ----------------------------------------------------------------------------- backgrounds


def night_sky(w, h, seed, top='#1a0f4a', mid='#2b1a73', bottom='#4a2a8f', stars=160, nebula=True, ss=1):
    """A full night-sky background with stars and soft nebula clouds."""
    p = Pic(w, h, ss=ss)
    p.paint(p.blank(255), VGrad([(0, top), (0.55, mid), (1, bottom)], 0, h))
    r = rng(seed)
    if nebula:
        for _ in range(6):
            cx, cy = r.uniform(0, w), r.uniform(0, h)
            rr = r.uniform(w * 0.25, w * 0.6)
            col = r.choice([(255, 110, 200), (110, 160, 255), (170, 110, 255), (90, 220, 230)])
            p.paint(p.blank(255), RGrad([(0, rgba(col, 46)), (1, rgba(col, 0))], cx, cy, rr, sy=0.7))
    for i in range(stars):
        x, y = r.uniform(0, w), r.uniform(0, h)
        s = r.choice([0.6, 0.8, 1.0, 1.2, 1.6, 2.2])
        a = r.randint(80, 230)
        p.paint(p.circle(x, y, s), (255, 255, 255, a))
        if s > 1.5 and r.random() < 0.5:
            sparkle(p, x, y, s * 3.2, (255, 255, 240, min(255, a + 20)))
    return p.done()


def atom_tile(w, h, seed, base='#22155e', dots=None, alpha_scale=1.0):
    """A background tile for mirrored tiling: an even base colour with floating light atoms.

    Mirrored tiling joins any picture without seams; the even base keeps flipped tiles alike."""
    p = Pic(w, h, ss=2)
    p.paint(p.blank(255), base)
    r = rng(seed)
    dots = dots or [(255, 255, 255), (255, 170, 230), (150, 200, 255), (255, 230, 140)]
    for _ in range(int(w * h / 900)):
        x, y = r.uniform(0, w), r.uniform(0, h)
        s = r.choice([0.7, 1.0, 1.3, 1.8, 2.6])
        col = r.choice(dots)
        a = int(r.randint(60, 200) * alpha_scale)
        if s > 2:
            p.paint(p.blank(255), RGrad([(0, rgba(col, a)), (1, rgba(col, 0))], x, y, s * 4))
        p.paint(p.circle(x, y, s), rgba(col, a))
    for _ in range(int(w * h / 9000)):
        x, y = r.uniform(0, w), r.uniform(0, h)
        sparkle(p, x, y, r.uniform(3, 6), (255, 255, 255, int(170 * alpha_scale)))
    return p.done()
