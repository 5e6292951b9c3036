"""Classic mode: the game scene's two sheets and the happy and sad star animations."""
import math

from .. import draw as D
from .. import icons as I
from .. import localised as L
from .. import stars as ST
from .. import style as S
from ..draw import Pic, VGrad, RGrad, HGrad, rgba, lighten, darken
from ..registry import sheet, files
from . import common as C

STAR = 60            # a board cell: 10 x (60 + 2) fits the 640 design width
HAPPY_FRAMES = 49
SAD_FRAMES = 30
END_STAR = 170       # GameWinStar / GameOverStar and their animations


# ----------------------------------------------------------------------------- pieces

def star_border(d=66):
    """StarBorder: the glowing frame round a selected star."""
    p = Pic(d, d)
    m = p.rrect(3, 3, d - 3, d - 3, d * 0.26)
    ring = D.minus(m, p.shrink(m, 3.2))
    p.glow(ring, 2.5, (255, 240, 150, 230))
    p.paint(ring, '#fff7c8')
    for x, y in ((6, 6), (d - 6, d - 6)):
        S.sparkle(p, x, y, 5)
    return D.hard_alpha(p.done(), 3)


def tip_circle(d=66, color=(255, 255, 255)):
    """TipMatchedCircle*: the pulsing ring of the idle hint."""
    p = Pic(d, d)
    c = d / 2
    m = p.ring(c, c, d / 2 - 4, 4)
    p.glow(m, 2.5, rgba(color, 220))
    p.paint(m, rgba(color, 255))
    return D.hard_alpha(p.done(), 3)


def streak_texture(w=64, h=32, color=(255, 236, 150)):
    """BonusLine / RocketTrail: the texture a motion streak stretches along its path."""
    p = Pic(w, h, ss=1)
    p.paint(p.blank(255), VGrad([(0, rgba(color, 0)), (0.5, (255, 255, 255, 255)), (1, rgba(color, 0))], 0, h))
    return p.done()


def slot(d, color='#2a1a66', rim='#8f78ff', glow=None):
    """A round slot of the props bar."""
    p = Pic(d, d)
    c = d / 2
    m = p.circle(c, c, d / 2 - 4)
    if glow:
        p.glow(m, 4, rgba(glow, 230))
    p.paint(p.grow(m, 2), S.OUTLINE)
    p.paint(m, VGrad([rim, darken(rim, 0.2)], 0, d))
    inner = p.circle(c, c, d / 2 - 9)
    p.paint(inner, VGrad([darken(color, 0.3), color], 0, d))
    p.paint(D.minus(p.offset(inner, 0, 2), inner), (255, 255, 255, 60))
    return p.done()


def props_bar(w=340, h=108):
    """BonusGroupBorder: the frame of the Classic props bar."""
    p = Pic(w, h, ss=3)
    m = p.rrect(4, 4, w - 4, h - 6, (h - 10) / 2)
    p.shadow(m, dy=3, r=3)
    p.paint(p.grow(m, 2), S.OUTLINE)
    p.paint(m, (255, 214, 120, 255))
    inner = p.shrink(m, 5)
    p.paint(inner, (35, 20, 90, 215))
    p.paint(D.minus(inner, p.offset(inner, 0, 3)), (255, 255, 255, 40))
    return p.done()


def rocket_target(d=76, frame=False):
    p = Pic(d, d)
    c = d / 2
    if not frame:
        p.paint(p.circle(c, c, d * 0.42), RGrad([(0, (255, 80, 80, 150)), (1, (255, 60, 60, 40))], c, c, d * 0.42))
        p.paint(p.ring(c, c, d * 0.42, 3), (255, 120, 120, 220))
    else:
        m = D.union(p.ring(c, c, d * 0.44, 4), p.ring(c, c, d * 0.22, 3))
        for a in range(0, 360, 90):
            r = math.radians(a)
            m = D.union(m, p.line([(c + math.cos(r) * d * 0.3, c + math.sin(r) * d * 0.3),
                                   (c + math.cos(r) * d * 0.5, c + math.sin(r) * d * 0.5)], 4, round_caps=False))
        p.paint(p.grow(m, 1.5), S.OUTLINE)
        p.paint(m, '#ff5a5a')
    return D.hard_alpha(p.done(), 3)


def magic_whirl(d=300):
    """MagicWhirl: a swirl of light that turns over the board."""
    p = Pic(d, d, ss=2)
    c = d / 2
    for arm in range(3):
        pts = []
        for i in range(60):
            t = i / 59.0
            a = arm * 2 * math.pi / 3 + t * 3.4
            r = d * 0.06 + t * d * 0.42
            pts.append((c + math.cos(a) * r, c + math.sin(a) * r))
        for j in range(len(pts) - 1):
            w = 3 + 14 * (j / len(pts))
            seg = p.line([pts[j], pts[j + 1]], w)
            p.paint(p.blur(seg, 3), (200, 160, 255, int(40 + 120 * (1 - j / len(pts)))))
    r = S.rng('whirl')
    for _ in range(26):
        a, rr = r.uniform(0, 6.28), r.uniform(d * 0.1, d * 0.46)
        S.sparkle(p, c + math.cos(a) * rr, c + math.sin(a) * rr, r.uniform(3, 7))
    return D.hard_alpha(p.done(), 3)


def progress_ring(d=112, color=None, bg=False):
    """ProgressCircleBg (bg) and ScoreStatus (the ring the radial progress reveals)."""
    p = Pic(d, d)
    c = d / 2
    if bg:
        m = p.circle(c, c, d / 2 - 3)
        p.paint(p.grow(m, 2), S.OUTLINE)
        p.paint(m, VGrad(['#4a2f9e', '#24155e'], 0, d))
        p.paint(p.ring(c, c, d / 2 - 9, 11), (15, 8, 40, 200))
        p.paint(p.circle(c, c, d / 2 - 21), VGrad(['#3b2488', '#2a1868'], 0, d))
    else:
        m = p.ring(c, c, d / 2 - 9, 11)
        p.paint(m, HGrad([S.GREEN, S.YELLOW, S.ORANGE], 0, d))
        p.paint(D.inter(m, p.rect(0, 0, d, c)), (255, 255, 255, 70))
    return D.hard_alpha(p.done(), 2)


def needle_light(d=30):
    """ProgressSourceLight: the bright point at the head of the progress ring."""
    p = Pic(d, d, ss=2)
    c = d / 2
    p.paint(p.blank(255), RGrad([(0, (255, 255, 255, 255)), (0.35, (255, 240, 150, 220)), (1, (255, 200, 80, 0))], c, c, c))
    return D.hard_alpha(p.done(), 3)


def bar_bg(w, h, top='#3c2590', bottom='#1d1050', edge_top=True, seed='bar', rounded='bottom'):
    """A screen-wide bar (top or bottom bar of a game screen)."""
    p = Pic(w, h, ss=2)
    r = 34
    if rounded == 'bottom':
        m = D.union(p.rrect(0, -r, w, h - 4, r), p.blank())
    else:
        m = p.rrect(0, 4, w, h + r, r)
    p.shadow(m, dy=3 if rounded == 'bottom' else -3, r=4, color=(5, 0, 20, 150))
    p.paint(m, VGrad([top, bottom] if rounded == 'bottom' else [bottom, top][::-1], 0, h))
    edge = D.minus(m, p.shrink(m, 3))
    p.paint(edge, '#ffd98a')
    inner = p.shrink(m, 3)
    p.paint(D.minus(inner, p.shrink(inner, 2)), S.OUTLINE)
    rr = S.rng(seed)
    for _ in range(int(w * h / 1500)):
        x, y = rr.uniform(8, w - 8), rr.uniform(8, h - 8)
        p.paint(p.circle(x, y, rr.uniform(0.6, 1.5)), (255, 255, 255, rr.randint(40, 130)))
    return p.done()


def game_logo(w, h, size=None):
    """The game's name as a small logo."""
    t = S.title('Glintra', size or h * 0.62, fill=('#fff6a8', S.GOLD, S.ORANGE))
    return D.canvas_center(D.fit(t, w, h), w, h)


def end_star(frame_size, t=0.0, mood='happy', squash=1.0, lift=0.0, blink=0.0, tear=None, tilt=0.0,
             mouth=0.0, color=S.YELLOW):
    """The big star of the level-end dialog.  squash < 1 squashes, > 1 stretches; lift moves
    it up (fraction of the frame); tear is the y position (0..1) of a falling tear or None."""
    W, H = frame_size
    p = Pic(W, H)
    R = W * 0.4
    cx = W / 2
    base_y = H - R * 1.02 - 6
    cy = base_y - lift * H
    sx, sy = 1.0 / math.sqrt(squash), squash
    if lift < 0.02:
        # a shadow on the ground
        p.paint(p.ellipse(cx - R * 0.75, H - 12, cx + R * 0.75, H - 2), (10, 0, 30, 70))
    else:
        k = max(0.3, 1 - lift * 1.6)
        p.paint(p.ellipse(cx - R * 0.7 * k, H - 10, cx + R * 0.7 * k, H - 3), (10, 0, 30, int(60 * k)))
    pts = D.star_points(cx, 0, R, R * 0.54, 5, -90 + tilt)
    pts = [(cx + (x - cx) * sx, cy + y * sy + R * (1 - sy) * 0.85) for x, y in pts]
    m = p.soften(p.poly(pts), R * 0.12)
    S.candy(p, m, color, ow=max(2.5, W * 0.02), gloss=0.85, shadow=False)
    face_y = cy + R * 0.12 * sy + R * (1 - sy) * 0.85
    S.draw_face(p, cx + tilt * 0.3, face_y, R * 0.7 * sx, mood, blink=blink, mouth_open=mouth)
    if tear is not None:
        tx = cx + R * 0.7 * sx * 0.36
        ty = face_y + R * 0.1 + tear * (H - face_y)
        drop = p.soften(D.union(p.circle(tx, ty, R * 0.07), p.poly([(tx - R * 0.06, ty - R * 0.02), (tx + R * 0.06, ty - R * 0.02),
                                                                    (tx, ty - R * 0.16)])), R * 0.01)
        p.paint(drop, (120, 200, 255, 230))
        p.paint(p.circle(tx - R * 0.02, ty - R * 0.02, R * 0.02), (255, 255, 255, 230))
    S.sparkle(p, cx - R * 0.5, cy - R * 0.55 * sy, W * 0.045)
    return p.done()


def happy_frames(n=HAPPY_FRAMES):
    """The jumping happy star: squash, leap, land, a small second hop, settle; it blinks once."""
    W, H = END_STAR, int(END_STAR * 1.35)
    out = []
    for i in range(n):
        t = i / (n - 1)
        if t < 0.12:          # crouch
            u = t / 0.12
            sq, lift = 1 - 0.22 * math.sin(u * math.pi / 2), 0.0
        elif t < 0.52:        # leap
            u = (t - 0.12) / 0.4
            lift = 0.24 * math.sin(u * math.pi)
            sq = 1.12 - 0.12 * abs(u - 0.5) * 2
        elif t < 0.62:        # land
            u = (t - 0.52) / 0.1
            sq, lift = 1 - 0.2 * math.sin(u * math.pi), 0.0
        elif t < 0.84:        # small hop
            u = (t - 0.62) / 0.22
            lift = 0.1 * math.sin(u * math.pi)
            sq = 1.05
        else:                 # settle
            u = (t - 0.84) / 0.16
            sq, lift = 1 - 0.08 * math.sin(u * math.pi) * (1 - u), 0.0
        blink = 1.0 if 0.68 <= t <= 0.72 else 0.0
        mouth = 1.0 if 0.12 <= t < 0.62 else 0.4
        tilt = 6 * math.sin(t * 4 * math.pi) if 0.12 < t < 0.52 else 0
        out.append(end_star((W, H), mood='happy', squash=sq, lift=lift, blink=blink, mouth=mouth, tilt=tilt))
    return out


def sad_frames(n=SAD_FRAMES):
    """The sad star: it droops, sways a little and a tear runs down."""
    W, H = END_STAR, END_STAR
    out = []
    for i in range(n):
        t = i / n
        sq = 0.96 + 0.03 * math.cos(t * 2 * math.pi)
        tilt = 4 * math.sin(t * 2 * math.pi)
        tear = (t * 1.6) % 1.0 if t < 0.62 else None
        out.append(end_star((W, H), mood='sad', squash=sq, tear=tear, tilt=tilt, color='#f2c94c'))
    return out


def colour_button(colour, d=78):
    """PaletteBonusStar%d: a colour choice of the magic-star panel."""
    p = Pic(d, d)
    c = d / 2
    m = p.circle(c, c - 1, d / 2 - 5)
    S.candy(p, m, '#f4eefe', ow=2.5, gloss=0.3, rim=0.2)
    p.paste_center(ST.board_star(int(d * 0.72), colour), c, c - 1)
    return p.done()


def loc_small(size, max_w):
    return C.loc_label(size, color='#fff3c4', max_w=max_w)


# ----------------------------------------------------------------------------- sheets

@sheet('PlayScenePubRes.plist')
def play_scene_pub(f):
    # the board
    for c in range(1, 6):
        f.add('Star%d.png' % c, ST.board_star(STAR, c))
        f.add('starAtom%d.png' % c, ST.atom(32, c))
    f.add('StarBorder.png', star_border())
    f.add('TipMatchedCircleAtVelmora.png', tip_circle())
    f.add('BonusLine.png', streak_texture())
    f.add('RocketTrail.png', streak_texture(color=(255, 255, 255)))
    # coins
    f.add('GoldenCoinsIconAtVelmora.png', C.coin(56, 'gold'))
    f.add('SilverCoinsIconAtVelmora.png', C.coin(56, 'silver'))
    f.add('SmallGoldenCoinsIconAtVelmora.png', C.coin(32, 'gold'))
    f.add('SmallSilverCoinsIconAtVelmora.png', C.coin(32, 'silver'))
    # the props bar
    f.add('BonusGroupBorder.png', props_bar())
    f.add('BonusItemBg.png', slot(92))
    f.add('BonusItemClickedBg.png', slot(92, color='#5a2a8a', rim='#ffd54a', glow=(255, 220, 90)))
    for t in range(1, 4):
        f.add('BonusItem_%d_Icon.png' % t, C.prop_icon(t, 70))
        f.add('Prop%dIconInShop.png' % t, C.prop_icon(t, 92))
    f.add('PropsCountBgSmall.png', C.red_badge(32))
    f.add('PropsCountBgBig.png', C.pill_badge(46, 32))
    f.add('PropsCloseBgAtClassic.png', C.icon_button(34, S.RED, I.g_cross))
    f.add('HaloFrame.png', S.nine_panel(120, 60, (40, 20, 100, 220), (30, 14, 80, 220), (255, 214, 120, 200), 26, bw=2, outline=None))
    f.add('BottomBarTipBg.png', S.nine_panel(360, 56, '#fff3c4', '#ffd77a', '#ff9a2e', 26, bw=3))
    f.add('BottmBarTipDecorate.png', C.small_sparkle(40, (255, 236, 140)))
    # the rocket
    f.add('RocketTargetBg.png', rocket_target(76))
    f.add('RocketTargetFrame.png', rocket_target(84, frame=True))
    f.add('BonusItem_1.png', I.rocket(64))
    f.add('BoomTargetEffect.png', C.boom_flash())
    f.add('HaloEffectAtClassic.png', C.halo_effect())
    f.add('BoomingLine.png', C.booming_line())
    # the magic star's colour panel
    f.add('BonusFiveStarPanelBg.png', S.panel(540, 330, stars=30, seed='fivestar'))
    f.add('PaletteBonusTriangle.png', triangle(34, 24))
    f.add('PaletteBonusSmallStar.png', S.candy_star(30, S.YELLOW, shadow=False))
    for c in range(1, 6):
        f.add('PaletteBonusStar%d.png' % c, colour_button(c))
    f.add('CloseDialogButtonAtPlayScene.png', C.close_button(64))
    # the magic stick
    f.add('BonusMagicStar.png', C.small_sparkle(40, (255, 230, 120)))
    f.add('MagicStick.png', I.wand(128))
    f.add('MagicWhirl.png', magic_whirl())
    # the props shop of the Classic mode
    f.add('DialogTopStarAtVelmora.png', S.candy_star(60, S.YELLOW))
    f.add('BonusItemBgAtVelmora.png', S.panel(540, 124, top='#6a4ad0', bottom='#4a2fa8', border='#b9a4ff', radius=22, bw=4,
                                              shadow=False, seed='shoprow'))
    f.add('RedCircleAtVelmora.png', C.red_badge(38))
    f.add('AddBonusButtonAtVelmora.png', C.plus_button(84, 64))
    f.add('DoneButtonWithLightAtClassic.png', done_button_with_light())
    # top bar pieces
    f.add('ProgressCircleBg.png', progress_ring(bg=True))
    f.add('ScoreStatus.png', progress_ring())
    f.add('ProgressSourceLight.png', needle_light())
    f.add('PauseButton.png', C.pause_button(64))
    f.add('PlayerIconBg.png', C.avatar_frame(88))
    f.add('PlayerIconMask.png', C.circle_mask(66))
    f.add('PlayerIconDefault.png', C.avatar_default(66))
    f.add('TipMessageFrame.png', C.tip_frame())
    # level start and end
    f.add('SpeedLineForStage.png', S.streak(600, 70, (255, 220, 120)))
    f.add('GameWinStar.png', end_star((END_STAR, int(END_STAR * 1.35)), mood='happy'))
    f.add('GameOverStar.png', end_star((END_STAR, END_STAR), mood='sad', color='#f2c94c'))
    f.add('StarShineCircle.png', C.magic_circle_ring())
    f.add('StarShineLine1.png', S.ray(24, 140, (255, 240, 170)))
    f.add('YellowHaloEffect.png', C.yellow_halo())
    f.add('ShareMenuStarSmall.png', C.small_sparkle(26))
    f.add('ShareScoreBg.png', C.share_score_bg())
    f.add('ShareForBonusBg.png', C.share_bonus_badge())
    f.add('ShareForBonusGoldenCoins.png', C.coin(30, 'gold'))
    f.add('ShareForBonusSilverCoins.png', C.coin(30, 'silver'))
    f.add('GameOverShareMenuLight.png', C.light_rays(210))
    f.add('RateLikeIcon.png', C.rate_like_icon())
    for i in range(1, 6):
        f.add('FireworksEffect%d.png' % i, C.fireworks(i))
    # the click-mode tutorial
    f.add('ScalableFrameBg.png', C.scalable_frame())
    f.add('TipIconUnfinsh.png', tip_icon(False))
    f.add('TipIconFinish.png', tip_icon(True))
    # the big localised titles
    f.add_all(L.frames('TargetClearTitle', C.loc_title(58, max_w=600)))
    f.add_all(L.frames('RewardTitleTemplate', reward_title))


def reward_title(text, lang, grade):
    fills = [(S.GREEN, '#1d9e4a'), (S.BLUE, '#2a6ad9'), (S.PINK, '#c93a9a'), (S.YELLOW, S.ORANGE)]
    return S.title(text, 54 + grade * 3, fill=('#ffffff',) + tuple(fills[grade - 1]), max_w=600)


def triangle(w, h):
    p = Pic(w, h)
    m = p.soften(p.poly([(3, 3), (w - 3, 3), (w / 2, h - 3)]), 2)
    S.candy(p, m, S.YELLOW, ow=2, shadow=False, gloss=0.4)
    return p.done()


def tip_icon(done, d=50):
    p = Pic(d, d)
    m = p.circle(d / 2, d / 2, d / 2 - 4)
    if done:
        S.candy(p, m, S.GREEN, ow=2.5, shadow=False)
        I.inset_glyph(p, I.g_check, d * 0.22, d * 0.22, d * 0.56)
    else:
        p.paint(p.grow(m, 2.5), S.OUTLINE)
        p.paint(m, (255, 255, 255, 70))
        p.paint(p.shrink(m, 4), (40, 20, 90, 200))
    return p.done()


def done_button_with_light(w=250, h=84):
    """DoneButtonWithLightAtClassic: a green button with a light sweeping over it."""
    b = S.button(w, h, S.GREEN)
    p = Pic(w, h)
    p.paste(b, 0, 0)
    m = D.inter(p.poly([(w * 0.55, 0), (w * 0.68, 0), (w * 0.5, h), (w * 0.37, h)]),
                D.white_silhouette(b, 230).getchannel('A').resize(p.size))
    p.paint(p.blur(m, 2), (255, 255, 255, 110))
    return p.done()


@sheet('PlayScenePlatformRes.plist')
def play_scene_platform(f):
    f.add('PlaySceneBg.png', S.night_sky(640, 1136, 'classic-bg', stars=220))
    f.add('TopBarBg.png', bar_bg(640, 176, seed='classic-top'))
    f.add('BottomBarBg.png', bar_bg(640, 92, top='#2a1a6e', bottom='#3c2590', seed='classic-bottom', rounded='top'))
    f.add('BottomBarVelmoraTitle.png', game_logo(230, 60))
    f.add('LevelCompleteDialog.png', S.panel(520, 270, stars=20, seed='levelcomplete'))
    f.add('GamePassOrOverDialogBg.png', S.panel(560, 640, stars=40, seed='passover'))
    f.add('DialogBigButton.png', C.dialog_button(270, 88, S.GREEN))
    f.add('GreenDialogButton.png', C.dialog_button(250, 84, S.GREEN))
    f.add('YellowDialogButton.png', C.dialog_button(250, 84, S.ORANGE))
    f.add('DialogButtonWhiteMask.png', C.button_white_mask(250, 84))
    # the small localised titles
    f.add_all(L.frames('HighScoreTitle', loc_small(26, 170)))
    f.add_all(L.frames('TargetTitle', loc_small(26, 170)))
    f.add_all(L.frames('BonusScoreTitle', C.loc_title(36, max_w=300)))
    f.add_all(L.frames('RestStarTitle', C.loc_title(36, max_w=300)))
    f.add_all(L.frames('ShareScoreTitle', C.share_title))


@sheet('JumpHappyStarRes.plist')
def jump_happy_star(f):
    for i, im in enumerate(happy_frames(), 1):
        f.add('JumpHappyStar%d.png' % i, im)


@sheet('SadStarAnimRes.plist')
def sad_star_anim(f):
    for i, im in enumerate(sad_frames(), 1):
        f.add('SadStar%d.png' % i, im)


@files('classic')
def classic_files():
    """Particle and streak textures, also as plain files for particle systems that load them by name."""
    out = {}
    for c in range(1, 6):
        out['starAtom%d.png' % c] = ST.atom(32, c)
    out['BonusLine.png'] = streak_texture()
    out['RocketTrail.png'] = streak_texture(color=(255, 255, 255))
    out['PlayerIconDefault.png'] = C.avatar_default(66)
    return out
