"""The props showcase before a Combo game and the results screen after it."""
import math

from .. import draw as D
from .. import icons as I
from .. import localised as L
from .. import style as S
from ..draw import Pic, VGrad, RGrad, HGrad, rgba, lighten, darken
from ..registry import sheet
from . import common as C
from .classic import end_star


def prop_card(w=118, h=178):
    """BonusItemBgAtShowcase: the card of one prop in the power bar."""
    p = Pic(w, h, ss=3)
    m = p.rrect(4, 4, w - 4, h - 6, 20)
    p.shadow(m, dy=3, r=3)
    p.paint(p.grow(m, 2), S.OUTLINE)
    p.paint(m, VGrad(['#8f78ff', '#5a3cc0'], 0, h))
    inner = p.shrink(m, 4)
    p.paint(inner, VGrad(['#3b2488', '#2a1868'], 0, h))
    well = p.circle(w / 2, 50, 40)
    p.paint(well, (15, 8, 40, 150))
    p.paint(D.minus(well, p.offset(well, 0, 2)), (255, 255, 255, 40))
    return p.done()


def green_arrow(w=64, h=78):
    """GreenArrow: points down at the slot's button."""
    p = Pic(w, h)
    m = D.union(p.rrect(w * 0.32, 4, w * 0.68, h * 0.5, 6), p.poly([(4, h * 0.45), (w - 4, h * 0.45), (w / 2, h - 4)]))
    m = p.soften(m, 2)
    S.candy(p, m, S.GREEN, ow=2.5)
    return p.done()


def rank_badge(w=110, h=44):
    """RankBgAtShowcase: the ribbon that shows the weekly rank on the player button."""
    p = Pic(w, h)
    m = p.rrect(4, 4, w - 4, h - 6, 14)
    S.candy(p, m, S.PINK, ow=2.5, gloss=0.6)
    return p.done()


def score_title(text, size=46):
    return S.title(text, size, fill=('#ffffff', S.YELLOW, S.ORANGE))


def gradual_bg(w=640, h=520):
    """GradualBg: a veil that darkens the lower screen behind the results dialog."""
    p = Pic(w, h, ss=1)
    p.paint(p.blank(255), VGrad([(0, (30, 14, 80, 0)), (0.45, (40, 20, 100, 150)), (1, (20, 8, 60, 235))], 0, h))
    return p.done()


def wheel_icon_button(d=84):
    """BottomMenuWheelIcon: the lucky wheel that turns on the showcase's wheel button."""
    return I.mini_wheel(d)


def wheel_center(d=30):
    p = Pic(d, d)
    m = p.circle(d / 2, d / 2, d / 2 - 3)
    S.candy(p, m, S.GOLD, ow=2, shadow=False)
    return p.done()


def bottom_menu_bg(d=112):
    """BottomMenuBg: the round button of the showcase's player and wheel buttons."""
    p = Pic(d, d)
    c = d / 2
    outer = p.circle(c, c - 1, c - 5)
    S.candy(p, outer, S.GOLD, ow=2.5, gloss=0.5)
    hole = p.circle(c, c - 1, c - 12)
    p.paint(p.grow(hole, 1.5), darken(S.GOLD, 0.5))
    p.paint(hole, VGrad(['#4a2f9e', '#24155e'], 0, d))
    return p.done()


def login_icon(d=84):
    p = Pic(d, d)
    p.paint(p.circle(d / 2, d / 2, d / 2 - 1), VGrad([lighten(S.BLUE, 0.2), darken(S.BLUE, 0.3)], 0, d))
    I.inset_glyph(p, I.g_person, d * 0.16, d * 0.16, d * 0.68)
    return D.clip(p.done(), C.circle_mask(d))


@sheet('BonusShowcaseRes.plist')
def bonus_showcase(f):
    f.add('AtomBgAtBonusShowcase.png', S.atom_tile(320, 320, 'showcase-tile'))
    f.add('ScalableFrameBg.png', C.scalable_frame())
    f.add('DialogTopStar.png', S.candy_star(92, S.YELLOW))
    f.add('CloseShowcaseDialog.png', C.close_button(64))
    f.add('ShowcaseDoneButton.png', C.dialog_button(290, 94, S.ORANGE))
    f.add('BonusItemBgAtShowcase.png', prop_card())
    for i in range(1, 6):
        f.add('BonusItem%dAtShowcase.png' % i, C.prop_icon(i + 3, 84))
    for i in range(1, 10):
        f.add('PropsItemIcon%d.png' % i, I.props_item_icon(i, 72))
    f.add('LockIconAtShowcase.png', C.icon_button(58, '#8a8aa0', I.g_lock))
    f.add('AddBonusButton.png', C.plus_button(84, 62, S.GREEN))
    f.add('ModifyBonusButton.png', S.button(84, 62, S.BLUE, icon=I.glyph_icon(34, I.g_swap)))
    f.add('ReduceBonusButton.png', S.button(84, 62, S.RED, icon=I.glyph_icon(34, I.g_minus)))
    f.add('RedCircleAtShowcase.png', C.red_badge(38))
    f.add('GoldenCoinsIconAtShowcase.png', C.coin(48, 'gold'))
    f.add('SilverCoinsIconAtShowcase.png', C.coin(48, 'silver'))
    f.add('SmallGoldenCoinsIconAtShowcase.png', C.coin(28, 'gold'))
    f.add('SmallSilverCoinsIconAtShowcase.png', C.coin(28, 'silver'))
    f.add('StarIconAtShowcase.png', S.candy_star(50, S.YELLOW))
    f.add('GameOverHappyStar.png', end_star((180, 180), mood='happy', mouth=1.0))
    f.add('HowtoDialogBg.png', S.bubble(440, 230, tail='left', tail_at=0.6, radius=28))
    f.add('GreenArrow.png', green_arrow())
    f.add('CompetitionFrameBg.png', S.panel(520, 320, top='#4a2fa8', bottom='#2a1868', border='#b9a4ff', radius=24, bw=5, seed='competition', stars=16))
    f.add('LoginCompetitionButton.png', C.dialog_button(300, 86, S.BLUE))
    f.add('BottomMenuBg.png', bottom_menu_bg())
    f.add('BottomMenuIconMask.png', C.circle_mask(86))
    f.add('BottomMenuLoginIcon.png', login_icon())
    f.add('BottomMenuWheelIcon.png', wheel_icon_button())
    f.add('WheelCenter.png', wheel_center())
    f.add('RankBgAtShowcase.png', rank_badge())
    f.add('TipMessageFrameShowcase.png', C.tip_frame())
    # the results dialog
    f.add('GameOverDialogBg.png', S.panel(560, 540, stars=36, seed='gameover'))
    f.add('ScoreTitle_CN.png', score_title('得分'))
    f.add('ScoreTitle_EN.png', score_title('SCORE'))
    f.add('DialogBigButtonAtGameOver.png', C.dialog_button(270, 88, S.GREEN))
    f.add('GradualBg.png', gradual_bg())
    f.add('RateLikeIcon.png', C.rate_like_icon())
    # the share button of the results dialog
    f.add('ShareScoreBg.png', C.share_score_bg())
    f.add('ShareForBonusBg.png', C.share_bonus_badge())
    f.add('ShareForBonusGoldenCoins.png', C.coin(30, 'gold'))
    f.add('ShareForBonusSilverCoins.png', C.coin(30, 'silver'))
    f.add('GameOverShareMenuLight.png', C.light_rays(210))
    f.add('ShareMenuStarSmall.png', C.small_sparkle(26))
    f.add('YellowHaloEffect.png', C.yellow_halo())
    f.add('BoomingLine.png', C.booming_line())
    f.add_all(L.frames('ShareScoreTitle', C.share_title))
