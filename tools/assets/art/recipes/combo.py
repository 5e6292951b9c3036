"""Combo mode: the game scene's sheet, the tutorial guide and the time-up star bomb."""
import math

from .. import draw as D
from .. import icons as I
from .. import stars as ST
from .. import style as S
from ..draw import Pic, VGrad, RGrad, HGrad, rgba, lighten, darken
from ..registry import sheet
from . import common as C
from .classic import bar_bg, tip_circle

BLOCK = 88           # a Combo cell: 7 columns x 88 fit the 640 design width
FIRE_FRAMES = 12     # "Fire001.png" .. "Fire012.png"
STARBOMB_FRAMES = 53
HAPPY_HOLES = 5      # "HappyHole1.png" .. "HappyHole5.png"


def line_diamond(d=BLOCK):
    """BoomDiamond: the line diamond, a fiery gem that calls down a fire line."""
    p = Pic(d, d)
    ow = max(1.5, d * 0.03)
    pad = ow + d * 0.035
    blk = p.rrect(pad, pad, d - pad, d - pad, d * 0.2)
    S.candy(p, blk, '#3a1a6e', ow=ow, shadow=False, gloss=0.4, top='#5a2a9e', bottom='#1e0c45')
    p.glow(p.circle(d / 2, d / 2, d * 0.3), d * 0.08, (255, 140, 40, 200))
    p.paste_center(I.gem(int(d * 0.72), S.ORANGE), d / 2, d / 2 + 2)
    return p.done()


def group_diamond(d=BLOCK):
    """BoomDiamondBlue: the group diamond, a blue gem whose beam takes a whole group."""
    p = Pic(d, d)
    ow = max(1.5, d * 0.03)
    pad = ow + d * 0.035
    blk = p.rrect(pad, pad, d - pad, d - pad, d * 0.2)
    S.candy(p, blk, '#1a2a6e', ow=ow, shadow=False, gloss=0.4, top='#2a4aae', bottom='#0c1645')
    p.glow(p.circle(d / 2, d / 2, d * 0.3), d * 0.08, (90, 200, 255, 220))
    p.paste_center(I.gem(int(d * 0.72), '#4fc3ff'), d / 2, d / 2 + 2)
    return p.done()


def black_hole(colour, d=130):
    """BlackHoleBoomEffect_%d: a swirling hole rimmed with the colour of the stars it takes."""
    col = S.STAR_COLOURS[colour - 1]
    p = Pic(d, d, ss=2)
    c = d / 2
    p.paint(p.blank(255), RGrad([(0, (0, 0, 0, 255)), (0.35, (20, 0, 40, 240)), (0.6, rgba(col, 200)),
                                 (0.8, rgba(lighten(col, 0.4), 110)), (1, rgba(col, 0))], c, c, c))
    for arm in range(4):
        pts = []
        for i in range(30):
            t = i / 29.0
            a = arm * math.pi / 2 + t * 2.6
            r = d * 0.12 + t * d * 0.34
            pts.append((c + math.cos(a) * r, c + math.sin(a) * r))
        p.paint(p.blur(p.line(pts, d * 0.035), d * 0.01), rgba(lighten(col, 0.6), 170))
    p.paint(p.circle(c, c, d * 0.13), (0, 0, 0, 255))
    return D.hard_alpha(p.done(), 3)


def flash_line(w=240, h=44, seed='flash', color=(170, 230, 255)):
    """A jagged flash of light along x (the game turns and stretches it)."""
    p = Pic(w, h, ss=2)
    r = S.rng(seed)
    pts = [(0, h / 2)]
    n = 10
    for i in range(1, n):
        pts.append((w * i / n, h / 2 + r.uniform(-h * 0.3, h * 0.3)))
    pts.append((w, h / 2))
    m = p.line(pts, h * 0.12)
    p.glow(m, h * 0.12, rgba(color, 230))
    p.paint(m, (255, 255, 255, 255))
    return D.hard_alpha(p.done(), 3)


def fire_ball(w=90, h=190):
    """CleanLineFireBall: a ball of fire with its tail above it (anchored at its bottom middle)."""
    p = Pic(w, h, ss=3)
    c = w / 2
    tail = p.soften(p.poly([(c - w * 0.36, h - w * 0.42), (c + w * 0.36, h - w * 0.42), (c + w * 0.1, h * 0.15), (c, 0),
                            (c - w * 0.1, h * 0.15)]), w * 0.08)
    p.glow(tail, w * 0.08, (255, 120, 30, 150))
    p.paint(tail, VGrad([(0, (255, 80, 30, 0)), (0.5, (255, 130, 40, 200)), (1, (255, 220, 90, 255))], 0, h - w * 0.3))
    ball = p.circle(c, h - w * 0.42, w * 0.38)
    p.glow(ball, w * 0.1, (255, 150, 40, 230))
    p.paint(ball, RGrad([(0, '#ffffff'), (0.35, '#fff2a0'), (0.7, S.ORANGE), (1, '#ff4a2a')], c, h - w * 0.45, w * 0.38))
    return D.hard_alpha(p.done(), 3)


def star_path_piece(w=64, h=26):
    """StarPath: one glowing piece of the group diamond's beam."""
    p = Pic(w, h, ss=3)
    m = p.ellipse(2, h * 0.25, w - 2, h * 0.75)
    p.glow(m, h * 0.15, (120, 210, 255, 230))
    p.paint(m, HGrad([(0, (160, 230, 255, 120)), (0.5, (255, 255, 255, 255)), (1, (160, 230, 255, 120))], 0, w))
    S.sparkle(p, w / 2, h / 2, h * 0.45)
    return D.hard_alpha(p.done(), 3)


def block_halo(d=104):
    """StarBlockHalo: the halo round each star of a props item group."""
    p = Pic(d, d, ss=3)
    m = p.rrect(6, 6, d - 6, d - 6, d * 0.22)
    ring = D.minus(m, p.shrink(m, 4))
    p.glow(ring, 4, (255, 230, 110, 230))
    p.paint(ring, (255, 248, 200, 255))
    return D.hard_alpha(p.done(), 3)


def props_badge(t, d=52):
    """PropsIcon%d: the prop's icon on a small white disc, worn by the middle star of the group."""
    p = Pic(d, d)
    m = p.circle(d / 2, d / 2, d / 2 - 3)
    S.candy(p, m, '#fff8e8', ow=2, shadow=True, gloss=0.3, rim=0.2)
    p.paste_center(I.game_prop(t, int(d * 0.78)), d / 2, d / 2)
    return p.done()


def add_two_seconds():
    """AddTwoSeconds: the '+2s' that flies to the clock."""
    return S.title('+2s', 54, fill=('#ffffff', S.AQUA, '#1aa6a0'))


def score_frame(w=270, h=80):
    """ComboScoreFrameBg: the box behind the score."""
    p = Pic(w, h, ss=3)
    m = p.rrect(4, 4, w - 4, h - 6, (h - 10) / 2)
    p.shadow(m, dy=3, r=3)
    p.paint(p.grow(m, 2), S.OUTLINE)
    p.paint(m, '#ffd98a')
    inner = p.shrink(m, 4)
    p.paint(inner, VGrad(['#1c0f4a', '#2d1a70'], 0, h))
    p.paint(D.minus(inner, p.offset(inner, 0, 3)), (0, 0, 0, 90))
    return p.done()


def time_bar(w=560, h=30, red=False):
    """TimeProgressBar / TimeProgressBarRed: the fill of the clock bar."""
    col = S.RED if red else S.GREEN
    p = Pic(w, h)
    m = p.rrect(2, 2, w - 2, h - 2, (h - 4) / 2)
    p.paint(m, VGrad([lighten(col, 0.45), col, darken(col, 0.25)], 2, h - 2))
    g = D.inter(m, p.rect(0, 0, w, h * 0.45))
    p.paint(g, (255, 255, 255, 90))
    for x in range(20, w, 40):
        p.paint(D.inter(m, p.poly([(x, 2), (x + 14, 2), (x + 4, h - 2), (x - 10, h - 2)])), (255, 255, 255, 40))
    return p.done()


def diamond_bar(kind, w=430, h=44):
    """The diamond bar: its background, frame and fill."""
    p = Pic(w, h)
    if kind == 'bg':
        m = p.rrect(6, 8, w - 6, h - 8, (h - 16) / 2)
        p.paint(m, (16, 8, 44, 230))
    elif kind == 'frame':
        m = p.rrect(3, 3, w - 3, h - 3, (h - 6) / 2)
        ring = D.minus(m, p.shrink(m, 5))
        p.paint(p.grow(ring, 1.5), S.OUTLINE)
        p.paint(ring, VGrad(['#fff1b0', S.GOLD, S.GOLD_DARK], 0, h))
    else:
        m = p.rrect(6, 8, w - 6, h - 8, (h - 16) / 2)
        p.paint(m, HGrad(['#4fc3ff', '#8a7bff', '#ff7ad9'], 0, w))
        p.paint(D.inter(m, p.rect(0, 0, w, h / 2)), (255, 255, 255, 80))
    return p.done()


def fire_frame(i, n=FIRE_FRAMES, w=84, h=124):
    """Fire%03d: one frame of the looping flame of the fire walls."""
    t = (i - 1) / n
    p = Pic(w, h)
    big = I.flame(h, t=t)
    big = big.resize((w, h), resample=3)
    p.paste(big, 0, 0)
    # a second, smaller tongue that flickers out of phase
    small = I.flame(int(h * 0.7), t=(t + 0.5) % 1.0, colours=['#fffbe0', '#ffe066', '#ff8a2a', '#ff3a1a'])
    small = small.resize((int(w * 0.6), int(h * 0.7)), resample=3)
    p.paste(small, w * (0.1 + 0.25 * (0.5 + 0.5 * math.sin(t * 2 * math.pi))), h * 0.3)
    return p.done()


def tutorial_bubble(w=430, h=230):
    """TutorialDialog: the guide's speech bubble (the tail points right, at the guide)."""
    return S.bubble(w, h, color=S.CREAM, tail='right', tail_at=0.62, radius=30)


def tutorial_star(d=210):
    """TutorialStar: the friendly guide star, waving."""
    p = Pic(d, d)
    R = d * 0.4
    cx, cy = d * 0.5, d * 0.55
    pts = D.star_points(cx, cy, R, R * 0.55, 5, -90 - 8)
    m = p.soften(p.poly(pts), R * 0.12)
    S.candy(p, m, S.YELLOW, ow=max(2.5, d * 0.02))
    S.draw_face(p, cx - 2, cy + R * 0.12, R * 0.72, 'happy', mouth_open=1.0)
    # a little wand in its hand
    wand = I.wand(int(d * 0.42))
    p.paste(D.flip_h(wand), d * 0.0, d * 0.05)
    return p.done()


def star_bomb_frame(i, n=STARBOMB_FRAMES, d=176):
    """starbomb%d: a big star swells while five coloured stars circle into it, under turning rays."""
    t = (i - 1) / (n - 1)
    p = Pic(d, d, ss=2)
    c = d / 2
    # rays
    rays = min(1.0, t * 2.5)
    if rays > 0:
        m = p.blank()
        for k in range(12):
            a0 = k * 30 + t * 90
            m = D.union(m, p.pie(c, c, c * (0.6 + 0.4 * rays), a0, a0 + 12))
        p.paint(m, RGrad([(0, (255, 240, 160, int(200 * rays))), (1, (255, 200, 80, 0))], c, c, c))
    # the glow
    p.paint(p.blank(255), RGrad([(0, (255, 255, 230, int(230 * min(1, t * 3)))), (0.5, (255, 210, 90, int(90 * min(1, t * 3)))),
                                 (1, (255, 200, 80, 0))], c, c, c * 0.8))
    # orbiting stars
    if t < 0.85:
        for k, col in enumerate(S.PALETTE_A):
            a = math.radians(k * 72 + t * 720)
            r = c * 0.78 * (1 - t / 0.85) ** 0.7 + c * 0.05
            s = d * 0.09 * (1.0 - 0.4 * t) * min(1.0, r / (c * 0.45))
            sm = p.star(c + math.cos(a) * r, c + math.sin(a) * r, s, s * 0.5, rot=-90 + t * 360, soft=s * 0.1)
            p.paint(p.grow(sm, 1.2), S.OUTLINE)
            p.paint(sm, col)
    # the big star: grows in, with a bounce at the end
    if t < 0.3:
        g = (t / 0.3) ** 0.7 * 0.8
    elif t < 0.85:
        g = 0.8 + 0.06 * math.sin((t - 0.3) / 0.55 * math.pi * 3)
    else:
        u = (t - 0.85) / 0.15
        g = 0.8 + 0.25 * math.sin(u * math.pi / 2)
    R = c * 0.52 * g
    if R > 2:
        m = S.star_mask(p, c, c + R * 0.05, R, inner=0.52)
        S.candy(p, m, S.YELLOW, ow=max(1.5, R * 0.05), shadow=False)
        if R > 20:
            S.draw_face(p, c, c + R * 0.15, R * 0.65, 'happy', mouth_open=1.0 if t > 0.85 else 0.0,
                        blink=1.0 if 0.55 < t < 0.6 else 0.0)
    if t > 0.85:
        for k in range(8):
            a = math.radians(k * 45 + 22)
            S.sparkle(p, c + math.cos(a) * c * 0.75, c + math.sin(a) * c * 0.75, d * 0.04 * (1 + (t - 0.85) * 4))
    return D.hard_alpha(p.done(), 3)


def happy_hole(i, d=56):
    """HappyHole%d: a coloured sparkle ring thrown out by the time-up star bomb."""
    col = S.PALETTE_B[(i - 1) % 5]
    p = Pic(d, d)
    c = d / 2
    m = p.ring(c, c, d * 0.4, d * 0.1)
    p.glow(m, d * 0.06, rgba(col, 220))
    p.paint(m, rgba(lighten(col, 0.3), 255))
    S.sparkle(p, c, c, d * 0.22)
    return D.hard_alpha(p.done(), 3)


def combo_top_bar(w=640, h=150):
    return bar_bg(w, h, top='#3a2290', bottom='#1c0f52', seed='combo-top')


def combo_bottom_bar(w=640, h=112):
    return bar_bg(w, h, top='#24145e', bottom='#3a2290', seed='combo-bottom', rounded='top')


def pad_bar(front=True, w=120, h=112):
    """BottomBarFrontBgPad / BottomBarBackBgPad: nine-slice parts of the tablet bottom bar."""
    if front:
        return S.nine_panel(w, h, '#3a2290', '#24145e', '#ffd98a', 30, bw=4)
    return S.nine_panel(w, h, (20, 10, 50, 230), (20, 10, 50, 230), (90, 60, 170, 255), 30, bw=3, outline=None)


def decorate_bg(w=640, h=300):
    """ComboSceneDecorateBg: a soft arc of light and stars behind the top of the board."""
    p = Pic(w, h, ss=1)
    p.paint(p.blank(255), RGrad([(0, (180, 120, 255, 90)), (0.6, (120, 80, 220, 40)), (1, (80, 40, 180, 0))], w / 2, h * 1.1, w * 0.62, sy=0.55))
    r = S.rng('decorate')
    for _ in range(40):
        x, y = r.uniform(10, w - 10), r.uniform(10, h - 10)
        p.paint(p.circle(x, y, r.uniform(0.6, 1.6)), (255, 255, 255, r.randint(60, 180)))
    for _ in range(6):
        S.sparkle(p, r.uniform(20, w - 20), r.uniform(20, h - 40), r.uniform(4, 8))
    return D.hard_alpha(p.done(), 2)


def add_toolkit_effects(f):
    f.add('YellowHaloEffect.png', C.yellow_halo())
    f.add('ShareMenuStarSmall.png', C.small_sparkle(26))
    f.add('BoomingLine.png', C.booming_line())
    f.add('BoomTargetEffect.png', C.boom_flash())


@sheet('ComboScenePubRes.plist')
def combo_scene_pub(f):
    for c in range(1, 6):
        f.add('DiamondBlock%d.png' % c, ST.block_star(BLOCK, c))
        f.add('DiamondBlock_Grey%d.png' % c, ST.block_star(BLOCK, c, grey=True))
        f.add('BlackHoleBoomEffect_%d.png' % c, black_hole(c))
    f.add('BoomDiamond.png', line_diamond())
    f.add('BoomDiamondBlue.png', group_diamond())
    f.add('AtomBgAtComboScene.png', S.atom_tile(320, 320, 'combo-tile', base='#1d1250'))
    f.add('ComboSceneTopBar.png', combo_top_bar())
    f.add('ComboSceneBottomBar.png', combo_bottom_bar())
    f.add('BottomBarFrontBgPad.png', pad_bar(True))
    f.add('BottomBarBackBgPad.png', pad_bar(False))
    f.add('ComboSceneDecorateBg.png', decorate_bg())
    f.add('ComboScoreFrameBg.png', score_frame())
    f.add('TimeProgressBar.png', time_bar())
    f.add('TimeProgressBarRed.png', time_bar(red=True))
    f.add('ComboSceneStarPrompBg.png', diamond_bar('bg'))
    f.add('ComboSceneStarPrompFrame.png', diamond_bar('frame'))
    f.add('ComboSceneStarPrompProgress.png', diamond_bar('fill'))
    f.add('ComboSceneTopBarStar.png', S.candy_star(54, S.YELLOW))
    f.add('PauseButton.png', C.pause_button(64))
    f.add('TipMatchedCircle.png', tip_circle(92))
    f.add('PopWhiteCircle.png', C.white_circle(96))
    f.add('PopWhiteStar.png', C.small_sparkle(70))
    f.add('BoomGroupEffect.png', C.boom_flash(170, (150, 210, 255)))
    f.add('HaloEffectAtCombo.png', C.halo_effect())
    f.add('FlashLine1.png', flash_line(seed='flash1'))
    f.add('FlashLine2.png', flash_line(seed='flash2'))
    f.add('BlackHoleFalshTemplate-1.png', flash_line(seed='hole1', color=(220, 150, 255)))
    f.add('BlackHoleFalshTemplate-2.png', flash_line(seed='hole2', color=(220, 150, 255)))
    f.add('CleanLineFireBall.png', fire_ball())
    f.add('StarPath.png', star_path_piece())
    for i in range(1, FIRE_FRAMES + 1):
        f.add('Fire%03d.png' % i, fire_frame(i))
    f.add('StarBlockHalo.png', block_halo())
    for t in range(4, 9):
        f.add('PropsIcon%d.png' % t, props_badge(t))
    f.add('AddTwoSeconds.png', add_two_seconds())
    f.add('ShareMenuStar.png', C.small_sparkle(40, (255, 240, 160)))
    add_toolkit_effects(f)


@sheet('TutorialRes.plist')
def tutorial_res(f):
    f.add('TutorialStar.png', tutorial_star())
    f.add('TutorialDialog.png', tutorial_bubble())
    f.add('BigButtonAtCombo.png', C.dialog_button(260, 88, S.GREEN))


@sheet('CircleJumpStarRes.plist')
def circle_jump_star(f):
    for i in range(1, STARBOMB_FRAMES + 1):
        f.add('starbomb%d.png' % i, star_bomb_frame(i))
    for i in range(1, HAPPY_HOLES + 1):
        f.add('HappyHole%d.png' % i, happy_hole(i))
