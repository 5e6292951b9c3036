"""Pieces that several screens share: effect pictures, tip frames, share button parts,
player pictures and masks, fireworks, dialog buttons.  Each returns one picture."""
import math
from functools import lru_cache

from .. import draw as D
from .. import icons as I
from .. import style as S
from ..draw import Pic, VGrad, RGrad, HGrad, rgba, lighten, darken
from .. import localised as L


def cached(fn):
    """Memoises a picture function and hands out copies (pictures are mutable)."""
    c = lru_cache(maxsize=None)(fn)

    def wrapper(*a, **kw):
        return c(*a, **kw).copy()
    wrapper.__name__ = fn.__name__
    wrapper.__doc__ = fn.__doc__
    return wrapper


# ----------------------------------------------------------------------------- coins & icons

@cached
def coin(d, kind='gold'):
    return S.coin(d, kind)


@cached
def prop_icon(t, d):
    return I.game_prop(t, d)


# ----------------------------------------------------------------------------- effects of the toolkit

@cached
def yellow_halo(d=220):
    """YellowHaloEffect: a warm round glow."""
    return S.halo(d, (255, 214, 90), (255, 255, 230))


@cached
def booming_line(w=26, h=130):
    """BoomingLine: a light ray, anchored at its bottom centre."""
    return S.ray(w, h, (255, 244, 190))


@cached
def small_sparkle(d=26, color=(255, 255, 255)):
    """ShareMenuStarSmall / PopWhiteStar: a twinkling four-pointed star."""
    p = Pic(d, d)
    c = d / 2
    m = p.star(c, c, d * 0.48, d * 0.1, n=4, rot=-90, soft=d * 0.02)
    p.glow(m, d * 0.08, rgba(color, 180))
    p.paint(m, rgba(color, 255))
    p.paint(p.circle(c, c, d * 0.12), (255, 255, 255, 255))
    return D.hard_alpha(p.done(), 3)


@cached
def shine_line_atom(w=22, h=150):
    """ShineLineAtom: a long thin white ray of the exploding-star and record screens."""
    return S.ray(w, h, (255, 255, 255))


@cached
def exploded_shine_circle(d=200):
    """ExlpodedShineCircle: a bright ring that bursts outwards."""
    p = Pic(d, d, ss=2)
    c = d / 2
    p.paint(p.blank(255), RGrad([(0, (255, 255, 255, 0)), (0.62, (255, 250, 220, 40)), (0.8, (255, 255, 255, 220)),
                                 (0.88, (255, 240, 160, 140)), (1, (255, 220, 120, 0))], c, c, c))
    return D.hard_alpha(p.done(), 3)


@cached
def blank_round_star(d=64):
    """BlankRoundStar: a white chubby star the game tints in the palette colours."""
    p = Pic(d, d)
    m = S.star_mask(p, d / 2, d / 2 + d * 0.03, d * 0.44, inner=0.55, soft_f=0.16)
    p.paint(m, VGrad(['#ffffff', '#e4e4ee'], 0, d))
    g = D.inter(p.ellipse(d * 0.25, d * 0.15, d * 0.75, d * 0.5), m)
    p.paint(g, (255, 255, 255, 255))
    p.paint(D.minus(m, p.shrink(m, d * 0.05)), (200, 200, 215, 255))
    return p.done()


@cached
def white_circle(d=96):
    """PopWhiteCircle: a white ring of a pop."""
    p = Pic(d, d)
    c = d / 2
    m = p.ring(c, c, d * 0.46, d * 0.1)
    p.glow(m, d * 0.04, (255, 255, 255, 200))
    p.paint(m, (255, 255, 255, 255))
    p.paint(p.circle(c, c, d * 0.36), (255, 255, 255, 60))
    return D.hard_alpha(p.done(), 3)


@cached
def boom_flash(d=170, color=(255, 236, 140)):
    """BoomTargetEffect: the flash of a blast."""
    p = Pic(d, d, ss=2)
    c = d / 2
    p.paint(p.blank(255), RGrad([(0, (255, 255, 255, 255)), (0.3, rgba(color, 230)), (1, rgba(color, 0))], c, c, c * 0.9))
    m = p.star(c, c, d * 0.5, d * 0.12, n=8, rot=-90, soft=d * 0.01)
    p.paint(p.blur(m, d * 0.02), (255, 255, 255, 200))
    return D.hard_alpha(p.done(), 3)


@cached
def halo_effect(d=220, color=(255, 240, 190)):
    """HaloEffectAtClassic / HaloEffectAtCombo: a soft white-gold ring of light."""
    p = Pic(d, d, ss=2)
    c = d / 2
    p.paint(p.blank(255), RGrad([(0, rgba(color, 40)), (0.55, rgba(color, 90)), (0.75, (255, 255, 255, 235)),
                                 (0.86, rgba(color, 110)), (1, rgba(color, 0))], c, c, c))
    return D.hard_alpha(p.done(), 3)


@cached
def fireworks(i, d=230):
    """FireworksEffect%d: a burst of light in one of five colours."""
    colours = [S.RED, S.YELLOW, S.BLUE, S.GREEN, S.PINK]
    col = rgba(colours[(i - 1) % 5])
    p = Pic(d, d, ss=2)
    c = d / 2
    r = S.rng('fireworks%d' % i)
    p.paint(p.blank(255), RGrad([(0, (255, 255, 255, 200)), (0.15, rgba(lighten(col, 0.4), 150)), (0.5, rgba(col, 0))], c, c, c))
    n = 16 + i * 2
    for k in range(n):
        a = 2 * math.pi * k / n + r.uniform(-0.05, 0.05)
        l0 = d * r.uniform(0.1, 0.16)
        l1 = d * r.uniform(0.36, 0.47)
        x0, y0 = c + math.cos(a) * l0, c + math.sin(a) * l0
        x1, y1 = c + math.cos(a) * l1, c + math.sin(a) * l1
        m = p.line([(x0, y0), (x1, y1)], d * 0.018)
        p.paint(p.blur(m, d * 0.006), rgba(lighten(col, 0.3), 230))
        p.paint(p.circle(x1, y1, d * 0.022), (255, 255, 255, 255))
        p.glow(p.circle(x1, y1, d * 0.02), d * 0.02, rgba(col, 220))
    for k in range(12):
        a = r.uniform(0, 2 * math.pi)
        l = d * r.uniform(0.18, 0.4)
        S.sparkle(p, c + math.cos(a) * l, c + math.sin(a) * l, d * r.uniform(0.02, 0.04))
    return D.hard_alpha(p.done(), 3)


@cached
def magic_circle_ring(d=170):
    """StarShineCircle: the ring of the magic circle."""
    p = Pic(d, d, ss=2)
    c = d / 2
    m = p.ring(c, c, d * 0.44, d * 0.05)
    p.glow(m, d * 0.05, (255, 220, 120, 220))
    p.paint(m, (255, 250, 220, 255))
    for k in range(8):
        a = 2 * math.pi * k / 8
        S.sparkle(p, c + math.cos(a) * d * 0.44, c + math.sin(a) * d * 0.44, d * 0.05)
    return D.hard_alpha(p.done(), 3)


@cached
def light_rays(d=220, n=12, color=(255, 236, 150)):
    """GameOverShareMenuLight / YouWinShineLine: a turning set of soft rays."""
    p = Pic(d, d, ss=2)
    c = d / 2
    m = p.blank()
    for k in range(n):
        a0 = 360.0 * k / n
        m = D.union(m, p.pie(c, c, c, a0, a0 + 360.0 / n * 0.45))
    fade = Pic(d, d, ss=2)
    p.paint(m, RGrad([(0, rgba(color, 230)), (0.5, rgba(color, 120)), (1, rgba(color, 0))], c, c, c))
    p.paint(p.blank(255), RGrad([(0, (255, 255, 255, 150)), (0.3, (255, 255, 255, 0))], c, c, c))
    return D.hard_alpha(p.done(), 3)


# ----------------------------------------------------------------------------- frames & bubbles

@cached
def scalable_frame(w=120, h=120):
    """ScalableFrameBg: the nine-slice frame of panels (corners inside the outer 40 px)."""
    return S.nine_panel(w, h, '#5a3cc0', '#3a2490', '#ffd98a', 30, bw=5)


@cached
def tip_frame(w=96, h=64, color=S.CREAM):
    """TipMessageFrame*: the nine-slice bubble of top-bar tips."""
    return S.nine_panel(w, h, lighten(color, 0.3), color, '#ffb347', 22, bw=3)


@cached
def note_frame(w=120, h=90, shine=False):
    """WaitDialog / WaitDialogShine: the dark nine-slice background of notes."""
    p = Pic(w, h, ss=3)
    m = p.rrect(2, 2, w - 2, h - 2, 26)
    p.paint(m, (20, 10, 50, 235))
    p.paint(D.minus(m, p.shrink(m, 2.5)), (255, 255, 255, 90) if not shine else (255, 214, 120, 220))
    if shine:
        inner = p.shrink(m, 2.5)
        p.paint(D.minus(inner, p.shrink(inner, 6)), (255, 214, 120, 60))
    return p.done()


# ----------------------------------------------------------------------------- buttons

@cached
def dialog_button(w, h, color):
    return S.button(w, h, color)


@cached
def button_white_mask(w, h):
    """DialogButtonWhiteMask: the glow that pulses on a dialog button.  It lights the rim of
    the button and leaves its middle, where the label is, clear (a full white shape washed
    the label out at the pulse's peak)."""
    from PIL import ImageChops, ImageFilter
    b = S.button(w, h, S.GREEN)
    a = b.getchannel('A').point(lambda v: 255 if v > 200 else 0)
    core = a.filter(ImageFilter.MinFilter(2 * max(3, int(h * 0.16)) + 1)).filter(ImageFilter.GaussianBlur(h * 0.06))
    rim = ImageChops.subtract(a, core)
    out = D.white_silhouette(b, 200)
    out.putalpha(D.blur(rim, 0.6, 1))
    return D.hard_alpha(out, 10)


@cached
def close_button(d=64, color=S.RED):
    return S.close_button(d, color)


@cached
def pause_button(d=64):
    return S.round_button(d, S.BLUE, icon=I.glyph_icon(int(d * 0.5), I.g_pause))


@cached
def icon_button(d, color, glyph, glyph_color='#ffffff', **kw):
    return S.round_button(d, color, icon=I.glyph_icon(int(d * 0.52), glyph, color=glyph_color, **kw))


@cached
def plus_button(w, h, color=S.GREEN):
    return S.button(w, h, color, icon=I.glyph_icon(int(min(w, h) * 0.5), I.g_plus))


@cached
def red_badge(d=36, color=S.RED):
    """A round count badge (the number is drawn by the game)."""
    p = Pic(d, d)
    m = p.circle(d / 2, d / 2, d / 2 - 3)
    S.candy(p, m, color, ow=2, shadow=False, gloss=0.7)
    p.paint(D.minus(m, p.shrink(m, 1.5)), (255, 255, 255, 160))
    return p.done()


@cached
def pill_badge(w, h, color=S.RED):
    p = Pic(w, h)
    m = p.rrect(3, 3, w - 3, h - 3, (h - 6) / 2)
    S.candy(p, m, color, ow=2, shadow=False, gloss=0.7)
    p.paint(D.minus(m, p.shrink(m, 1.5)), (255, 255, 255, 160))
    return p.done()


# ----------------------------------------------------------------------------- share button of the end dialogs

@cached
def share_score_bg(d=112):
    """ShareScoreBg: the round button that holds the share title or the like icon."""
    p = Pic(d, d)
    m = p.circle(d / 2, d / 2 - 1, d / 2 - 6)
    S.candy(p, m, S.PINK, ow=3)
    p.paint(D.minus(p.shrink(m, 5), p.shrink(m, 7)), (255, 255, 255, 110))
    return p.done()


@cached
def share_bonus_badge(w=78, h=44):
    """ShareForBonusBg: the little flag that promises coins for a share."""
    p = Pic(w, h)
    m = p.rrect(3, 3, w - 3, h - 3, 12)
    S.candy(p, m, S.ORANGE, ow=2.5, gloss=0.6)
    return p.done()


@cached
def rate_like_icon(d=70):
    """RateLikeIcon: a heart with a star, asking for a rating."""
    p = Pic(d, d)
    m = p.heart(d / 2, d / 2 + d * 0.02, d * 0.42, soft=d * 0.02)
    S.candy(p, m, S.RED, ow=2.5)
    st = p.star(d * 0.5, d * 0.46, d * 0.16, d * 0.07, soft=d * 0.01)
    p.paint(st, '#fff3a0')
    return p.done()


# ----------------------------------------------------------------------------- players

@cached
def avatar_default(d=80, color=S.PURPLE):
    """A default player picture: a friendly star face on a round badge."""
    p = Pic(d, d)
    m = p.circle(d / 2, d / 2, d / 2 - 1)
    p.paint(m, VGrad([lighten(color, 0.3), darken(color, 0.25)], 0, d))
    st = S.star_mask(p, d / 2, d * 0.56, d * 0.36)
    p.paint(p.offset(st, 0, d * 0.03), (40, 10, 60, 90))
    p.paint(st, VGrad(['#fff3a0', S.GOLD], d * 0.2, d * 0.9))
    S.draw_face(p, d / 2, d * 0.6, d * 0.26, 'happy')
    return p.done()


@cached
def circle_mask(d):
    """A round stencil: white inside, fully transparent outside."""
    p = Pic(d, d)
    p.paint(p.circle(d / 2, d / 2, d / 2 - 0.5), '#ffffff')
    return D.hard_alpha(p.done(), 1)


@cached
def rrect_mask(w, h, r):
    p = Pic(w, h)
    p.paint(p.rrect(0.5, 0.5, w - 0.5, h - 0.5, r), '#ffffff')
    return D.hard_alpha(p.done(), 1)


@cached
def avatar_frame(d=90, color=S.GOLD):
    """A round frame that holds a player picture (the picture sits inside, masked)."""
    p = Pic(d, d)
    c = d / 2
    outer = p.circle(c, c - 1, c - 4)
    S.candy(p, outer, color, ow=2.5, gloss=0.5)
    hole = p.circle(c, c - 1, c - 11)
    p.paint(p.grow(hole, 1.5), darken(color, 0.5))
    p.paint(hole, '#2a1a5e')
    return p.done()


# ----------------------------------------------------------------------------- localised titles

def loc_title(size, fill=(S.YELLOW, S.ORANGE), max_w=None, outline=S.OUTLINE, inner=S.WHITE):
    """A renderer for localised.frames(): the title style at a given size."""
    def render(text, lang, n):
        return S.title(text, size, fill=fill, max_w=max_w, outline=outline, inner=inner)
    return render


def loc_label(size, color=S.WHITE, max_w=None, outline=S.OUTLINE):
    def render(text, lang, n):
        return S.label(text, size, color=color, max_w=max_w, outline=outline)
    return render


def share_title(text, lang, n):
    """ShareScoreTitle: a share sign over the word, to sit in the middle of ShareScoreBg."""
    from PIL import Image
    glyph = I.glyph_icon(44, I.g_share)
    word = S.label(text, 20, color=S.WHITE, max_w=92, outline=darken(S.PINK, 0.6))
    W = max(glyph.width, word.width) + 4
    H = glyph.height + word.height + 2
    out = Image.new('RGBA', (W, H), (0, 0, 0, 0))
    out.alpha_composite(glyph, ((W - glyph.width) // 2, 0))
    out.alpha_composite(word, ((W - word.width) // 2, glyph.height + 2))
    return out
