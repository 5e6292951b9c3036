"""Screens that hand out things: level-up and new record, shop, lucky wheel, reward offer,
invitation."""
import math

from PIL import Image

from .. import draw as D
from .. import icons as I
from .. import localised as L
from .. import style as S
from ..draw import Pic, VGrad, RGrad, HGrad, rgba, lighten, darken
from ..registry import sheet
from . import common as C
from .menus import ribbon

# ----------------------------------------------------------------------------- level-up and new record


def big_star(d, color=S.YELLOW, rim='#ffffff'):
    """BestScoreStar / UpgradeBigStar: a big star that holds a number."""
    p = Pic(d, d, ss=2)
    c = d / 2
    R = d * 0.47
    outer = S.star_mask(p, c, c + d * 0.03, R, inner=0.6, soft_f=0.1)
    p.glow(outer, d * 0.03, (255, 240, 160, 200))
    S.candy(p, outer, color, ow=4, gloss=0.7)
    inner = S.star_mask(p, c, c + d * 0.05, R * 0.72, inner=0.6, soft_f=0.1)
    p.paint(p.grow(inner, 2), darken(color, 0.4))
    p.paint(inner, VGrad([darken(color, 0.2), lighten(color, 0.2)], c - R, c + R))
    return p.done()


def follower(w=64, h=44):
    """DecorateFollower: a sprig of three little stars beside a line of text."""
    p = Pic(w, h)
    for (x, y, s, col) in ((0.25, 0.55, 0.34, S.YELLOW), (0.6, 0.3, 0.26, S.PINK), (0.78, 0.72, 0.2, S.BLUE)):
        m = S.star_mask(p, w * x, h * y, h * s)
        S.candy(p, m, col, ow=1.5, shadow=False)
    return p.done()


def star_cluster(w=96, h=76, mirror=False):
    """LeftStarDecorate / RightStarDecorate / YouWInLeftStars: a cluster of coloured stars."""
    p = Pic(w, h)
    spots = [(0.3, 0.55, 0.34, S.YELLOW), (0.68, 0.3, 0.24, S.PINK), (0.75, 0.76, 0.2, S.BLUE), (0.12, 0.18, 0.14, S.GREEN)]
    for (x, y, s, col) in spots:
        m = S.star_mask(p, w * x, h * y, h * s)
        S.candy(p, m, col, ow=1.5, shadow=False)
    im = p.done()
    return D.flip_h(im) if mirror else im


def rank_card(up, w=270, h=330):
    """RankUpBg / RankDownBg: the cards of the player and of the player just passed."""
    if up:
        return S.panel(w, h, top='#ff8ad0', bottom='#c23f9a', border='#ffe08a', radius=26, bw=6, seed='rankup', stars=18)
    return S.panel(w, h, top='#6a5ab0', bottom='#3a2f78', border='#b9b0e0', radius=26, bw=6, seed='rankdown', stars=10)


def unlock_dialog(w=570, h=660):
    return S.panel(w, h, stars=40, seed='unlock')


def add_effects(f):
    """The pictures of the exploding and jumping coloured stars."""
    f.add('ShineLineAtom.png', C.shine_line_atom(36, 420))
    f.add('ExlpodedShineCircle.png', C.exploded_shine_circle())
    f.add('BlankRoundStar.png', C.blank_round_star())


@sheet('UpgradeStuffRes.plist')
def upgrade_stuff(f):
    f.add('AtomBgAtUpdateScene.png', S.atom_tile(320, 320, 'upgrade-tile', base='#1c1052'))
    f.add('UpgradeBigStar.png', big_star(330))
    f.add('BestScoreStar.png', big_star(300, color=S.ORANGE))
    f.add('DecorateFollower.png', follower())
    f.add('BigCoinsIconAtUpgradeScene.png', C.coin(84, 'gold'))
    f.add('UpgradeBigButton.png', C.dialog_button(290, 92, S.GREEN))
    f.add('ContinueButtonAtBestScore.png', C.dialog_button(250, 86, S.GREEN))
    f.add('ShareButtonAtBestScore.png', C.dialog_button(250, 86, S.ORANGE))
    f.add('UnlockDialogBg.png', unlock_dialog())
    f.add('UnlockDialogTopBar.png', ribbon(300, 70, S.BLUE))
    f.add('LeftStarDecorate.png', star_cluster())
    f.add('RightStarDecorate.png', star_cluster(mirror=True))
    f.add('RankUpBg.png', rank_card(True))
    f.add('RankDownBg.png', rank_card(False))
    f.add('RankUserIconBg.png', C.avatar_frame(112))
    f.add('RankUserIconMask.png', C.circle_mask(88))
    f.add('RankDefaultUserIcon.png', C.avatar_default(88, S.BLUE))
    f.add('RankUpPlayerIconBg.png', C.avatar_frame(96, S.PINK))
    f.add('RankUpPlayerIconMask.png', C.circle_mask(74))
    f.add('RankUpPlayerIconDefault.png', C.avatar_default(74))
    f.add('TipMessageFrameUpgrade.png', C.tip_frame())
    add_effects(f)
    f.add_all(L.frames('NewRecordText', C.loc_title(70, max_w=600, fill=('#ffffff', S.YELLOW, S.ORANGE))))
    f.add_all(L.frames('UpgradeNowText', C.loc_title(70, max_w=600, fill=('#ffffff', S.AQUA, '#1aa6a0'))))


# ----------------------------------------------------------------------------- shop

def network_icon(code, d=96):
    """The badge of a social network: a coloured round tile with a speech mark and letters.

    These are our own plain badges, told apart by colour and letters."""
    badges = {
        'SW': ('#ff5a4a', 'Wb'), 'QW': ('#3aa8ff', 'tW'), 'WF': ('#3fd46a', 'Wx'), 'FB': ('#4a6ad9', 'f'),
        'TW': ('#36c5f0', 't'), 'QQ': ('#2a2a3a', 'QQ'), 'QZ': ('#ffc629', 'Qz'), 'WC': ('#2fbf5a', 'Mo'),
    }
    col, letters = badges[code]
    p = Pic(d, d)
    m = p.rrect(5, 5, d - 5, d - 7, d * 0.24)
    S.candy(p, m, col, ow=2.5, gloss=0.5)
    b = p.rrect(d * 0.2, d * 0.22, d * 0.8, d * 0.66, d * 0.14)
    t = p.poly([(d * 0.3, d * 0.6), (d * 0.46, d * 0.64), (d * 0.26, d * 0.8)])
    bub = D.union(b, t)
    p.paint(bub, (255, 255, 255, 245))
    S.draw_label(p, letters, d * (0.3 if len(letters) > 1 else 0.4), d / 2, d * 0.43, color=col, outline=None, ow=0)
    return p.done()


NETWORK_CODES = ['SW', 'QW', 'WF', 'FB', 'TW', 'QQ', 'QZ', 'WC']


@sheet('ShopStuffRes.plist')
def shop_stuff(f):
    f.add('ShopDialogBg.png', S.panel(580, 660, stars=40, seed='shop'))
    f.add('CloseDialogButtonAtShop.png', C.close_button(64))
    f.add('ShopRedButton.png', ribbon(300, 76, S.RED))
    f.add('ShopGoldenCoinIcon.png', C.coin(54, 'gold'))
    f.add('ShopSilverCoinIcon.png', C.coin(54, 'silver'))
    f.add('FreeCoinsIcon0.png', C.coin(40, 'silver'))
    f.add('FreeCoinsIcon1.png', C.coin(40, 'gold'))
    for name, code in (('ShareToSinaIcon.png', 'SW'), ('ShareToFacebookIcon.png', 'FB'), ('ShareToTwitterIcon.png', 'TW'),
                       ('ShareToQZoneIcon.png', 'QZ'), ('ShareToWechatIcon.png', 'WC')):
        f.add(name, network_icon(code))
    f.add_all(L.frames('ShareToGetBonusTitle', C.loc_title(40, max_w=520)))


# ----------------------------------------------------------------------------- lucky wheel

WHEEL = 560          # the wheel picture; its pegs sit on a radius of 7.8 m x 32 px = 250 px
SECTOR_COLOURS = [S.RED, S.YELLOW, S.BLUE, S.GREEN, S.PURPLE, S.ORANGE, S.AQUA, S.PINK, '#7d7bff', '#a8f04a']


def wheel_full(d=WHEEL):
    """WheelFull: ten sectors of 36 degrees (borders at 0, 36, ...) inside a golden rim with pegs."""
    p = Pic(d, d, ss=2)
    c = d / 2
    R = d / 2 - 6
    rim = p.circle(c, c, R)
    p.shadow(rim, dy=5, r=5, color=(5, 0, 20, 160))
    p.paint(p.grow(rim, 3), S.OUTLINE)
    p.paint(rim, VGrad(['#fff1a0', S.GOLD, S.GOLD_DARK], 0, d))
    face_r = R - 22
    # sector i runs from 36 i to 36 (i + 1) degrees, counter-clockwise from the right (the
    # picture's angles are clockwise in y-down pixels, so they are mirrored here)
    for i in range(10):
        a0, a1 = -(36 * (i + 1)), -(36 * i)
        col = SECTOR_COLOURS[i]
        sec = p.pie(c, c, face_r, a0, a1)
        p.paint(sec, RGrad([(0, lighten(col, 0.45)), (0.7, col), (1, darken(col, 0.2))], c, c, face_r))
    for i in range(10):
        a = math.radians(-36 * i)
        p.paint(p.line([(c, c), (c + math.cos(a) * face_r, c + math.sin(a) * face_r)], 3, round_caps=False), (255, 255, 255, 220))
    p.paint(p.ring(c, c, face_r + 1, 4), S.OUTLINE)
    # pegs on the rim, on the sector borders, at 250 px from the centre
    for i in range(10):
        a = math.radians(-36 * i)
        x, y = c + math.cos(a) * 250, c + math.sin(a) * 250
        peg = p.circle(x, y, 7)
        p.paint(p.grow(peg, 1.5), S.OUTLINE)
        p.paint(peg, VGrad(['#ffffff', '#c9d2e0'], y - 7, y + 7))
    # lamps between the pegs
    for i in range(10):
        a = math.radians(-36 * i - 18)
        x, y = c + math.cos(a) * (R - 10), c + math.sin(a) * (R - 10)
        l = p.circle(x, y, 4)
        p.glow(l, 3, (255, 255, 200, 200))
        p.paint(l, '#ffffff')
    hub = p.circle(c, c, 40)
    S.candy(p, hub, S.GOLD, ow=3, shadow=True)
    p.paste_center(S.candy_star(56, S.RED, shadow=False), c, c)
    return p.done()


def wheel_pin(w=64, h=120):
    """WheelRedPin: the pointer above the wheel; wide at the top, its tip pointing down."""
    p = Pic(w, h)
    cx = w / 2
    k = 32.0
    top = 8
    # the physics polygon (-0.75, 1.2), (0, 1.7), (0.75, 1.2), (0, -1.6) in metres, 32 px a metre
    pts = [(cx - 0.75 * k, top + (1.7 - 1.2) * k), (cx, top), (cx + 0.75 * k, top + (1.7 - 1.2) * k), (cx, top + 3.3 * k)]
    m = p.soften(p.poly(pts), 3)
    m = D.union(m, p.circle(cx, top + 0.62 * k, 0.7 * k))
    S.candy(p, m, S.RED, ow=2.5)
    pivot = p.circle(cx, top + 0.62 * k, 7)
    p.paint(p.grow(pivot, 1.5), S.OUTLINE)
    p.paint(pivot, '#fff1a0')
    return p.done()


def spin_button(d=160, white=False):
    """WheelButton / WheelSpinButtonWhite: the round spin button and its blinking highlight."""
    if white:
        p = Pic(d, d)
        m = p.circle(d / 2, d / 2 - 1, d / 2 - 8)
        p.glow(m, 5, (255, 255, 255, 200))
        p.paint(m, (255, 255, 255, 255))
        return D.hard_alpha(p.done(), 3)
    p = Pic(d, d)
    m = p.circle(d / 2, d / 2 - 1, d / 2 - 8)
    S.candy(p, m, S.RED, ow=3)
    p.paint(D.minus(p.shrink(m, 6), p.shrink(m, 9)), (255, 255, 255, 120))
    return p.done()


def wheel_text(s, size=40, max_w=130, fill=('#ffffff', '#fff3b0')):
    return S.title(s, size, fill=fill, max_w=max_w)


def spin_again(lang):
    """SpinAgainText: 'spin again' with the price, two golden coins."""
    word = '再转一次' if lang == 'zh' else 'Spin again'
    t = wheel_text(word, 30, 128)
    cost = S.label('2', 28, color=S.WHITE)
    coin = C.coin(30, 'gold')
    W = max(t.width, coin.width + cost.width + 6)
    H = t.height + coin.height + 2
    out = Image.new('RGBA', (W, H), (0, 0, 0, 0))
    out.alpha_composite(t, ((W - t.width) // 2, 0))
    x = (W - coin.width - cost.width - 6) // 2
    out.alpha_composite(coin, (x, t.height + 2))
    out.alpha_composite(cost, (x + coin.width + 6, t.height + 2 + (coin.height - cost.height) // 2))
    return out


def lock_picture(text, lang, n):
    """WheelBgImageName: the lock shown over the wheel with the countdown labels below the words."""
    w, h = 470, 160
    p = Pic(w, h, ss=3)
    m = p.rrect(4, 4, w - 4, h - 6, 30)
    p.shadow(m, dy=3, r=3)
    p.paint(p.grow(m, 2.5), S.OUTLINE)
    p.paint(m, VGrad(['#5a3cc0', '#2a1868'], 0, h))
    p.paint(D.minus(m, p.shrink(m, 3)), '#ffd98a')
    lockp = I.glyph_icon(56, I.g_lock, color='#ffe08a')
    p.paste_center(lockp, 48, 46)
    t = S.title(text, 30, fill=('#ffffff', '#ffe9a8'), max_w=360)
    p.paste_center(t, w / 2 + 26, 46)
    # three boxes for hours, minutes and seconds
    for i in range(3):
        x0 = w / 2 - 165 + i * 120
        box = p.rrect(x0, 84, x0 + 90, h - 18, 12)
        p.paint(box, (10, 4, 30, 220))
        if i < 2:
            for dy in (-8, 8):
                p.paint(p.circle(x0 + 105, (84 + h - 18) / 2 + dy, 3.5), '#ffe08a')
    return p.done()


def you_win_dialog(w=540, h=480):
    return S.panel(w, h, top='#ff8ad0', bottom='#a83a9a', border='#ffe08a', radius=30, bw=7, stars=30, seed='youwin')


@sheet('LuckWheelRes.plist')
def luck_wheel(f):
    f.add('WheelFull.png', wheel_full())
    for t in range(4, 12):
        f.add('WheelBonusIcon%d.png' % t, C.prop_icon(t, 66))
    f.add('WheelRedPin.png', wheel_pin())
    f.add('WheelButton.png', spin_button())
    f.add('WheelSpinButtonWhite.png', spin_button(white=True))
    f.add('CloseDialogButtonAtWheel.png', C.close_button(64))
    f.add('WheelTopBar.png', wheel_top_bar())
    f.add('WheelTopCurve.png', wheel_top_curve())
    f.add('AtomBgAtWheel.png', S.atom_tile(320, 320, 'wheel-tile', base='#24145e'))
    f.add('YouWinDialogBg.png', you_win_dialog())
    f.add('YouWinShineLine.png', C.light_rays(380, 16))
    f.add('YouWInLeftStars.png', star_cluster(110, 90))
    f.add('YouWInRightStars.png', star_cluster(110, 90, mirror=True))
    f.add('WheelDialogButton.png', C.dialog_button(260, 86, S.GREEN))
    f.add('TutorialDialogInWheel.png', S.panel(520, 320, stars=24, seed='wheeltut'))
    f.add('TutorialBigButtonInWheel.png', C.dialog_button(260, 86, S.ORANGE))
    f.add_all(L.frames('WheelBgImageName', lock_picture))


def wheel_top_bar(w=640, h=124):
    from .classic import bar_bg
    return bar_bg(w, h, top='#ff6fc4', bottom='#b0308a', seed='wheel-top')


def wheel_top_curve(w=640, h=84):
    """WheelTopCurve: a garland of lamps hanging under the wheel's top bar."""
    p = Pic(w, h, ss=2)
    pts = [(x, 10 + math.sin(math.pi * x / w) * (h - 30)) for x in range(0, w + 1, 8)]
    p.paint(p.grow(p.line(pts, 5), 1.5), S.OUTLINE)
    p.paint(p.line(pts, 5), '#ffd98a')
    for i in range(1, 16):
        x = w * i / 16
        y = 10 + math.sin(math.pi * x / w) * (h - 30)
        l = p.circle(x, y + 8, 7)
        col = SECTOR_COLOURS[i % len(SECTOR_COLOURS)]
        p.glow(l, 4, rgba(col, 200))
        p.paint(p.grow(l, 1.5), S.OUTLINE)
        p.paint(l, lighten(col, 0.3))
    return p.done()


@sheet('LuckWheelResPad.plist')
def luck_wheel_pad(f):
    """Tablet versions of the wheel's bars (the tablet screen is shorter in design units)."""
    f.add('WheelTopBar.png', wheel_top_bar(640, 100))
    f.add('WheelTopCurve.png', wheel_top_curve(640, 70))


def wheel_localised(lang):
    def build(f):
        zh = lang == 'zh'
        f.add('RotationMenuText.png', wheel_text('免费' if zh else 'FREE\nSPIN', 34, 128))
        f.add('SpinAgainText.png', spin_again(lang))
        f.add('LuckyWheelTitle.png', S.title('幸运转盘' if zh else 'Lucky Wheel', 64, max_w=520,
                                             fill=('#ffffff', S.YELLOW, S.ORANGE)))
        f.add('WheelCongratulationTitle.png', S.title('恭喜你！' if zh else 'Congratulations!', 54, max_w=480,
                                                      fill=('#ffffff', S.YELLOW, S.ORANGE)))
        f.add('AFreeSpinTitle.png', S.title('再来一次免费转！' if zh else 'A free spin!', 42, max_w=440,
                                            fill=('#ffffff', S.AQUA, '#1aa6a0')))
    return build


sheet('WheelSceneLocalizedRes.plist', 'en')(wheel_localised('en'))
sheet('WheelSceneLocalizedRes.plist', 'zh')(wheel_localised('zh'))


# ----------------------------------------------------------------------------- reward offer

def zhe(n):
    """%dzhe: the Chinese discount badge, 'n 折' (n tenths of the price)."""
    return S.title('%d折' % n, 44, fill=('#ffffff', S.YELLOW, S.ORANGE))


def discount_showcase(w, h, mask=False):
    p = Pic(w, h, ss=3)
    m = p.rrect(4, 4, w - 4, h - 4, 26)
    if mask:
        p.paint(m, '#ffffff')
        return D.hard_alpha(p.done(), 1)
    p.paint(p.grow(m, 2), S.OUTLINE)
    p.paint(m, VGrad(['#ffffff', '#e8fff0'], 0, h))
    p.paint(p.blank(255), RGrad([(0, (255, 250, 200, 180)), (1, (255, 250, 200, 0))], w / 2, h * 0.45, min(w, h) * 0.5))
    p.paint(D.minus(m, p.shrink(m, 4)), '#4fd18a')
    return D.clip(p.done(), _rr(w, h))


def _rr(w, h):
    p = Pic(w, h, ss=3)
    p.paint(p.grow(p.rrect(4, 4, w - 4, h - 4, 26), 2), '#ffffff')
    return p.done()


def discount_badge(d=124):
    """discountMenuBg: a starburst badge that carries the discount."""
    p = Pic(d, d)
    m = p.star(d / 2, d / 2, d * 0.47, d * 0.38, n=14, rot=-90, soft=d * 0.01)
    S.candy(p, m, S.RED, ow=2.5, gloss=0.5)
    p.paint(p.ring(d / 2, d / 2, d * 0.33, 2), (255, 255, 255, 160))
    return p.done()


def strike_line(w=150, h=10):
    p = Pic(w, h)
    p.paint(p.line([(4, h * 0.6), (w - 4, h * 0.4)], 4), '#ff3a4a')
    return p.done()


def times_sign(d=26):
    p = Pic(d, d)
    I.inset_glyph(p, I.g_cross, 2, 2, d - 4, w=0.16)
    return p.done()


@sheet('RewardOffRes.plist')
def reward_off(f):
    f.add('DiscountGreenBg.png', S.panel(580, 680, top='#5fe0a0', bottom='#1f9e6a', border='#ffe08a', radius=30, bw=7, seed='discount', stars=24))
    f.add('DiscountPropsShowcaseBigBg.png', discount_showcase(320, 270))
    f.add('DiscountPropsShowcaseBigBgMask.png', discount_showcase(320, 270, mask=True))
    f.add('DiscountPropsShowcaseSmallBg.png', discount_showcase(200, 210))
    f.add('DiscountPropsShowcaseSmallBgMask.png', discount_showcase(200, 210, mask=True))
    f.add('DiscountPropsCountBg.png', C.pill_badge(74, 40, S.BLUE))
    f.add('DiscountPropsCountBigBg.png', C.pill_badge(94, 44, S.BLUE))
    f.add('DiscountPropsCountBigestBg.png', C.pill_badge(114, 48, S.BLUE))
    f.add('DiscountPropsLineBg.png', S.nine_panel(480, 56, (255, 255, 255, 90), (255, 255, 255, 60), (255, 255, 255, 120), 26, bw=2, outline=None))
    f.add('discountMenuBg.png', discount_badge())
    for n in range(0, 11):
        f.add('%dzhe.png' % n, zhe(n))
    f.add('DiscountSmallIcon_EN.png', S.title('OFF', 34, fill=('#ffffff', S.YELLOW)))
    f.add('InsteadOfPriceLine.png', strike_line())
    f.add('PropsCountPrefix.png', times_sign())
    for t in range(1, 11):
        f.add('RewardOfferProps%d.png' % t, C.prop_icon(t, 110))
    f.add('BuyPropButtonInDiscount.png', C.dialog_button(270, 88, S.ORANGE))
    f.add('CloseDialogButtonAtRewardOffer.png', C.close_button(64))
    add_effects(f)


# ----------------------------------------------------------------------------- invitation

def invite_dialog(w=560, h=620):
    """InviteDialog: the invitation panel with the magic diamond it unlocks."""
    p = Pic(w, h, ss=2)
    p.paste(S.panel(w, h, stars=40, seed='invite'), 0, 0)
    p.paint(p.blank(255), RGrad([(0, (180, 230, 255, 160)), (1, (120, 180, 255, 0))], w / 2, h * 0.36, 150))
    p.paste_center(I.gem(190, '#4fc3ff'), w / 2, h * 0.36)
    return p.done()


@sheet('InvitePubRes.plist')
def invite_pub(f):
    f.add('AtomBgAtInviteFriends.png', S.atom_tile(320, 320, 'invite-tile', base='#1f1358'))
    f.add('InviteDialog.png', invite_dialog())
    f.add('CloseDialogButtonAtInvite.png', C.close_button(64))
    f.add('InviteButton.png', C.dialog_button(320, 100, S.GREEN))
    f.add('InviteStarShine.png', C.light_rays(150, 10, (255, 255, 230)))
    f.add_all(L.frames('InviteBySocial', C.loc_title(40, max_w=270, fill=('#ffffff', '#eaffd8'))))
