"""Leaderboards and sharing."""
import math
import os
import re

import qrcode
import qrcode.constants

from PIL import Image

from .. import draw as D
from .. import icons as I
from .. import localised as L
from .. import stars as ST
from .. import style as S
from ..draw import Pic, VGrad, RGrad, HGrad, rgba, lighten, darken
from ..registry import sheet
from . import common as C
from .rewards import network_icon, NETWORK_CODES


# ----------------------------------------------------------------------------- leaderboard

def tab(w, h, color, pointer=False):
    """The mode tabs; the selected one has a small triangle under it."""
    p = Pic(w, h)
    body_h = h - (14 if pointer else 0)
    m = p.rrect(4, 4, w - 4, body_h - 2, 20)
    if pointer:
        m = D.union(m, p.soften(p.poly([(w / 2 - 14, body_h - 6), (w / 2 + 14, body_h - 6), (w / 2, h - 2)]), 1.5))
    S.candy(p, m, color, ow=2.5, gloss=0.6)
    return p.done()


def cell_bar(w, h, color, border):
    p = Pic(w, h, ss=3)
    m = p.rrect(3, 3, w - 3, h - 3, 18)
    p.paint(p.grow(m, 1.5), S.OUTLINE)
    p.paint(m, border)
    inner = p.shrink(m, 3)
    p.paint(inner, VGrad([lighten(color, 0.12), color], 0, h))
    return p.done()


def medal(n, d=66):
    """Medal1..3: gold, silver and bronze medals; MedalNull: an empty place."""
    cols = {1: (S.GOLD, '#8a4a05'), 2: ('#dfe7f1', '#4b5568'), 3: ('#e0995a', '#6a3410')}
    p = Pic(d, d)
    c = d / 2
    if n == 0:
        m = p.circle(c, c, d * 0.34)
        p.paint(p.grow(m, 2), (255, 255, 255, 70))
        p.paint(m, (20, 10, 50, 160))
        return p.done()
    ribbon = D.union(p.poly([(c - d * 0.3, 2), (c - d * 0.08, 2), (c + d * 0.06, d * 0.42), (c - d * 0.16, d * 0.42)]),
                     p.poly([(c + d * 0.3, 2), (c + d * 0.08, 2), (c - d * 0.06, d * 0.42), (c + d * 0.16, d * 0.42)]))
    p.paint(p.grow(ribbon, 1.5), S.OUTLINE)
    p.paint(ribbon, S.RED if n == 1 else (S.BLUE if n == 2 else S.GREEN))
    base, edge = cols[n]
    disc = p.circle(c, d * 0.62, d * 0.32)
    S.candy(p, disc, base, outline=edge, ow=2, gloss=0.6)
    S.draw_label(p, str(n), d * 0.32, c, d * 0.62, color='#ffffff', outline=edge)
    return p.done()


def wait_icon(d=58):
    """BonusWaitIcon: a prize picture still on its way (an hourglass)."""
    p = Pic(d, d)
    glass = p.poly([(d * 0.25, d * 0.12), (d * 0.75, d * 0.12), (d * 0.54, d * 0.5), (d * 0.75, d * 0.88), (d * 0.25, d * 0.88), (d * 0.46, d * 0.5)])
    glass = p.soften(glass, 2)
    p.paint(p.grow(glass, 2), S.OUTLINE)
    p.paint(glass, (220, 240, 255, 230))
    sand = D.inter(glass, D.union(p.rect(0, d * 0.66, d, d), p.poly([(d * 0.38, d * 0.32), (d * 0.62, d * 0.32), (d * 0.5, d * 0.48)])))
    p.paint(sand, S.GOLD)
    for y in (d * 0.1, d * 0.86):
        b = p.rrect(d * 0.18, y - d * 0.04, d * 0.82, y + d * 0.04, 3)
        p.paint(p.grow(b, 1.5), S.OUTLINE)
        p.paint(b, '#c58a2a')
    return p.done()


def login_icon(d=76):
    p = Pic(d, d)
    m = p.circle(d / 2, d / 2, d / 2 - 3)
    S.candy(p, m, S.BLUE, ow=2, shadow=False)
    I.inset_glyph(p, I.g_person, d * 0.18, d * 0.14, d * 0.6)
    I.inset_glyph(p, I.g_plus, d * 0.56, d * 0.56, d * 0.36, color='#b8ffb0')
    return p.done()


def rewards_icon(kind, d=58):
    return C.coin(d, kind)


@sheet('LeaderboardRes.plist')
def leaderboard(f):
    f.add('ClassicModeTopBar.png', tab(280, 72, '#7a62c8'))
    f.add('ClassicModeTopBarWithTri.png', tab(280, 86, S.PINK, pointer=True))
    f.add('ComboModeTopBar.png', tab(280, 72, '#7a62c8'))
    f.add('ComboModeTopBarWithTri.png', tab(280, 86, S.PINK, pointer=True))
    f.add('TopCellBarBg.png', cell_bar(580, 98, '#6a4ad0', '#ffd98a'))
    f.add('DefaultCellBarBg.png', cell_bar(580, 98, '#3b2488', '#6a58b8'))
    f.add('HightlightCellBarBg.png', cell_bar(580, 98, '#c23f9a', '#ffb3e6'))
    f.add('MyRankBg.png', cell_bar(580, 58, '#2a1868', '#ffd98a'))
    f.add('BonusGreenBg.png', cell_bar(580, 92, '#2f9e6a', '#b8ffd0'))
    f.add('BonusAquaBg.png', cell_bar(580, 92, '#1f8a9e', '#b0f4ff'))
    f.add('BonusItemMenuBg.png', S.nine_panel(210, 66, (20, 10, 50, 200), (20, 10, 50, 200), (255, 214, 120, 220), 24, bw=2, outline=None))
    for n in (1, 2, 3):
        f.add('Medal%d.png' % n, medal(n))
    f.add('MedalNull.png', medal(0))
    for t in range(0, 11):
        # props types 0..2 are the Classic props; higher values follow the game's prop numbers
        icon = C.prop_icon(t + 1, 58) if t <= 2 else C.prop_icon(t, 58)
        f.add('BonusItemIcon%d.png' % t, icon)
    f.add('GoldenRewardsIcon.png', S.coin_stack(58, 'gold'))
    f.add('SilverRewardsIcon.png', S.coin_stack(58, 'silver'))
    f.add('BonusWaitIcon.png', wait_icon())
    f.add('UserIconBgFrame.png', C.avatar_frame(84))
    f.add('DefaultMemberIcon.png', C.avatar_default(68))
    f.add('LoginIcon.png', login_icon())
    f.add('LeaderboardDialogButton.png', C.dialog_button(250, 84, S.GREEN))
    f.add('TipMessageFrameLeaderboard.png', C.tip_frame())


# ----------------------------------------------------------------------------- sharing

SHARE_BG = 460


def share_bg(mode, kind, d=SHARE_BG):
    """The background of a shared picture, by mode (Classic pink-violet, Combo blue) and kind."""
    top, bottom = ('#5a2a9e', '#ff6fc4') if mode == 'classic' else ('#1f3a9e', '#2fd9d0')
    p = Pic(d, d, ss=1)
    p.paint(p.blank(255), VGrad([top, bottom], 0, d))
    r = S.rng('share-' + mode + kind)
    for _ in range(90):
        p.paint(p.circle(r.uniform(0, d), r.uniform(0, d), r.uniform(0.6, 2.0)), (255, 255, 255, r.randint(60, 200)))
    # rays behind the place of the score
    p.paste_center(C.light_rays(420, 14, (255, 255, 255)), d / 2, d * 0.56, opacity=0.35)
    deco = {'score': [(1, 0.12, 0.86), (3, 0.88, 0.84)], 'highscore': [(2, 0.12, 0.86), (2, 0.88, 0.84)],
            'rankup': [(5, 0.12, 0.86), (4, 0.88, 0.84)], 'levelup': [(3, 0.12, 0.86), (1, 0.88, 0.84)]}[kind]
    for colour, x, y in deco:
        p.paste_center(ST.board_star(76, colour), d * x, d * y)
    if kind == 'highscore':
        p.paste_center(I.trophy(90), d * 0.5, d * 0.88)
    if kind == 'rankup':
        p.paste_center(I.glyph_icon(70, I.g_podium, color='#ffe08a'), d * 0.5, d * 0.88)
    if kind == 'levelup':
        p.paste_center(S.candy_star(96, S.YELLOW, face=True), d * 0.5, d * 0.86)
    frame = Pic(d, d, ss=2)
    m = frame.rrect(0, 0, d, d, 30)
    frame.paint(D.minus(m, frame.shrink(m, 8)), '#ffd98a')
    p.paste(frame.done(), 0, 0)
    return p.done()


def share_mask(d=120):
    """The stencil of the player's picture on a shared picture (a circle)."""
    return C.circle_mask(d)


def store_page():
    """The game's store page, read from the game's own build settings (one source)."""
    here = os.path.dirname(os.path.abspath(__file__))
    config = os.path.join(here, '..', '..', '..', '..', 'Classes', 'app', 'BuildConfig.h')
    with open(config, encoding='utf-8') as f:
        m = re.search(r'kAppStorePage\s*=\s*"([^"]+)"', f.read())
    if not m:
        raise SystemExit('BuildConfig.h names no kAppStorePage')
    return m.group(1)


def qr_modules(text):
    """The code's dark modules (a list of rows of booleans), made by the QR library with
    the highest error correction, so that the small star in the middle never stops a scan."""
    code = qrcode.QRCode(error_correction=qrcode.constants.ERROR_CORRECT_H, border=0)
    code.add_data(text)
    code.make(fit=True)
    return code.get_matrix()


def qr_code(text, lang, n, d=150):
    """QRCodeImage: the code of the store page with 'scan to play' under it."""
    modules = qr_modules(store_page())
    cells = len(modules)
    quiet = 8  # a white margin around the code, as readers want
    p = Pic(d, d + 34, ss=1)
    p.paint(p.rrect(0, 0, d, d, 10), '#ffffff')
    cs = (d - 2 * quiet) / cells
    for y, row in enumerate(modules):
        for x, dark in enumerate(row):
            if dark:
                x0, y0 = quiet + x * cs, quiet + y * cs
                p.paint(p.rect(x0, y0, x0 + cs + 0.5, y0 + cs + 0.5), S.INK)
    # The star covers about 4 % of the code, far below what the correction restores.
    p.paste_center(S.candy_star(int(d * 0.17), S.YELLOW, shadow=False), d / 2, d / 2)
    lab = S.label(text, 18, color=S.WHITE, max_w=d + 20)
    out = p.done()
    W = max(out.width, lab.width)
    res = Image.new('RGBA', (W, d + 6 + lab.height), (0, 0, 0, 0))
    res.alpha_composite(out.crop((0, 0, d, d)), ((W - d) // 2, 0))
    res.alpha_composite(lab, ((W - lab.width) // 2, d + 6))
    return res


@sheet('ShareSocialRes.plist')
def share_social(f):
    for i, code in enumerate(NETWORK_CODES, 1):
        f.add('ShareIcon%d.png' % i, network_icon(code))
    f.add('ShareForBonusBgAtShare.png', C.share_bonus_badge())
    f.add('ShareForBonusGoldenCoinsAtShare.png', C.coin(30, 'gold'))
    f.add('ShareForBonusSilverCoinsAtShare.png', C.coin(30, 'silver'))
    for mode in ('Classic', 'Combo'):
        kinds = [('ScoreToSocial', 'score'), ('RankUpToSocial', 'rankup')]
        kinds += [('HighScoreToSocial', 'highscore')] if mode == 'Classic' else [('LevelUpToSocial', 'levelup')]
        for stem, kind in kinds:
            f.add('Share%s%sBg.png' % (stem, mode), share_bg(mode.lower(), kind))
            f.add('Share%s%sMask.png' % (stem, mode), share_mask())
    f.add('ShareScoreBar.png', S.nine_panel(420, 84, (20, 10, 50, 200), (20, 10, 50, 200), (255, 214, 120, 255), 40, bw=3))
    f.add_all(L.frames('ShareClassicModeName', C.loc_title(40, max_w=300, fill=('#ffffff', '#ffd6f2'))))
    f.add_all(L.frames('ShareComboModeName', C.loc_title(40, max_w=300, fill=('#ffffff', '#c8fff8'))))
    f.add_all(L.frames('ShareAppTitleImage', C.loc_title(34, max_w=460)))
    f.add_all(L.frames('QRCodeImage', qr_code))
