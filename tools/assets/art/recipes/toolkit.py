"""The shared toolkit sheets: the coin top bar, notes and dialogs, fireworks; and the
pictures the game loads as plain files."""
import math

from PIL import Image

from .. import draw as D
from .. import icons as I
from .. import localised as L
from .. import stars as ST
from .. import style as S
from ..draw import Pic, VGrad, RGrad, HGrad, rgba, lighten, darken
from ..registry import sheet, files
from . import common as C

SPINNER_FRAMES = 24


# ----------------------------------------------------------------------------- top bar with coins

def top_bar(w=640, h=78):
    """TopBarBgAtTop: the strip along the top of the screen that holds the coin counters."""
    from .classic import bar_bg
    return bar_bg(w, h, top='#3c2590', bottom='#24145e', seed='coin-bar')


def count_pill(w=168, h=42):
    """ProgressBgAtTop: the box behind a coin count (the game anchors it at its left middle)."""
    p = Pic(w, h, ss=3)
    m = p.rrect(2, 3, w - 2, h - 3, (h - 6) / 2)
    p.paint(p.grow(m, 1.5), S.OUTLINE)
    p.paint(m, VGrad(['#140a38', '#241458'], 0, h))
    p.paint(D.minus(m, p.offset(m, 0, 2)), (0, 0, 0, 120))
    p.paint(D.minus(m, p.offset(m, 0, -2)), (255, 255, 255, 50))
    return p.done()


def star_progress(kind, w=170, h=26):
    """StarProgressBg / Frame / Front / Mask: the Combo level bar beside the level star."""
    p = Pic(w, h)
    m = p.rrect(2, 2, w - 2, h - 2, (h - 4) / 2)
    if kind == 'bg':
        p.paint(m, (15, 8, 40, 230))
    elif kind == 'frame':
        ring = D.minus(m, p.shrink(m, 3))
        p.paint(p.grow(ring, 1), S.OUTLINE)
        p.paint(ring, VGrad(['#fff1b0', S.GOLD_DARK], 0, h))
    elif kind == 'front':
        p.paint(p.rect(0, 0, w, h), HGrad([S.YELLOW, S.ORANGE], 0, w))
        p.paint(p.rect(0, 0, w, h / 2), (255, 255, 255, 80))
        return p.done()
    else:
        p.paint(p.shrink(m, 3), '#ffffff')
        return D.hard_alpha(p.done(), 1)
    return p.done()


@sheet('TopBarPubRes.plist')
def top_bar_pub(f):
    f.add('TopBarBgAtTop.png', top_bar())
    f.add('GoldenCoinsIconAtTop.png', C.coin(48, 'gold'))
    f.add('SilverCoinsIconAtTop.png', C.coin(48, 'silver'))
    f.add('ProgressBgAtTop.png', count_pill())
    f.add('AddPropertyAtTop.png', C.icon_button(44, S.GREEN, I.g_plus))
    f.add('AddPropertyDisableAtTop.png', C.icon_button(44, '#8a8aa0', I.g_plus, glyph_color='#d0d0da'))
    f.add('StarIconAtTop.png', S.candy_star(58, S.YELLOW))
    for kind, name in (('bg', 'StarProgressBg.png'), ('frame', 'StarProgressFrame.png'), ('front', 'StarProgressFront.png'),
                       ('mask', 'StarProgressMask.png')):
        f.add(name, star_progress(kind))


# ----------------------------------------------------------------------------- notes and dialogs

def spinner_frame(i, n=SPINNER_FRAMES, d=64):
    """WaitAnim%d: a ring of twelve stars; the bright one runs round (two frames a star)."""
    p = Pic(d, d)
    c = d / 2
    head = (i / n) * 12.0
    for k in range(12):
        a = math.radians(k * 30 - 90)
        behind = (head - k) % 12.0
        glow = max(0.0, 1.0 - behind / 6.0)
        s = d * (0.065 + 0.045 * glow)
        col = D.mix('#5a4a9a', '#fff3a0', glow)
        m = p.star(c + math.cos(a) * d * 0.36, c + math.sin(a) * d * 0.36, s * 1.3, s * 0.6, rot=-90 + k * 30, soft=s * 0.15)
        p.paint(m, col)
    return p.done()


def done_icon(d=58):
    p = Pic(d, d)
    m = p.circle(d / 2, d / 2, d / 2 - 4)
    S.candy(p, m, S.GREEN, ow=2.5)
    I.inset_glyph(p, I.g_check, d * 0.22, d * 0.22, d * 0.56)
    return p.done()


def notice_icon(d=58):
    """The icon of a note that says something is missing or failed: amber, with an i."""
    p = Pic(d, d)
    m = p.circle(d / 2, d / 2, d / 2 - 4)
    S.candy(p, m, S.ORANGE, ow=2.5)
    I.inset_glyph(p, I.g_info, d * 0.22, d * 0.22, d * 0.56)
    return p.done()


@sheet('WaitDialogRes.plist')
def wait_dialog(f):
    f.add('WaitDialog.png', C.note_frame())
    f.add('WaitDialogShine.png', C.note_frame(shine=True))
    f.add('WaitDoneIcon.png', done_icon())
    f.add('WaitNoticeIcon.png', notice_icon())
    for i in range(SPINNER_FRAMES):
        f.add('WaitAnim%d.png' % i, spinner_frame(i))


@sheet('LocalServiceRes.plist')
def local_service(f):
    """The windows of the local social-gaming service (community, login): the house panel
    and buttons, so they sit with the rest of the art."""
    f.add('LocalServicePanel.png', S.panel(520, 340, stars=18, seed='service'))
    f.add('LocalServiceButton.png', C.dialog_button(200, 64, S.SERVICE_BUTTON))
    f.add('LocalServiceButtonDown.png', C.dialog_button(200, 64, S.SERVICE_BUTTON_DOWN))


@sheet('ModelDialogRes.plist')
def model_dialog(f):
    f.add('ProgressDialogBg.png', S.panel(540, 360, stars=24, seed='condition'))
    f.add('DialogButtonBlueAtProgress.png', C.dialog_button(230, 82, S.BLUE))
    f.add('DialogButtonYellowAtProgress.png', C.dialog_button(230, 82, S.ORANGE))
    f.add('ProgressDialogStar.png', S.candy_star(110, S.YELLOW, face=True))
    f.add('CloseProgressDialog.png', C.close_button(60))


@sheet('EffectRes.plist')
def effect_res(f):
    for i in range(1, 6):
        f.add('FireworksEffect%d.png' % i, C.fireworks(i))


# ----------------------------------------------------------------------------- plain files

def unlock_tip(k, lang='zh', w=440, h=290):
    """UnlockPropTip%d: the picture of the page that tells what a new Combo level unlocks.

    k is the level minus one: 1 fire mode, 2 the weekly competition, 3 diamonds, 4 Boom,
    5 Reverse, 6 the lucky wheel, 7 ColorSplash, 8 SuperMagnet, 9 MagicBall."""
    p = Pic(w, h, ss=2)
    m = p.rrect(4, 4, w - 4, h - 4, 30)
    p.paint(p.grow(m, 2), S.OUTLINE)
    p.paint(m, VGrad(['#4a2fa8', '#24145e'], 0, h))
    p.paint(D.minus(m, p.shrink(m, 4)), '#b9a4ff')
    p.paint(p.blank(255), RGrad([(0, (255, 240, 170, 150)), (1, (255, 240, 170, 0))], w / 2, h * 0.45, h * 0.5))
    r = S.rng('unlock%d' % k)
    for _ in range(30):
        p.paint(p.circle(r.uniform(20, w - 20), r.uniform(20, h - 20), r.uniform(0.7, 1.8)), (255, 255, 255, r.randint(80, 200)))
    icon_index = [6, 9, 7, 1, 2, 8, 3, 4, 5][k - 1]
    icon = I.props_item_icon(icon_index, 150)
    # a row of board blocks under the icon shows where it acts
    row = [1, 2, 3, 4, 5]
    for j, colour in enumerate(row):
        p.paste_center(ST.block_star(52, colour), w / 2 + (j - 2) * 56, h * 0.82)
    p.paste_center(icon, w / 2, h * 0.4)
    if k == 2:
        caption = '每周比赛' if lang == 'zh' else 'Weekly contest'
        t = S.title(caption, 34, max_w=w - 40)
        p.paste_center(t, w / 2, h * 0.12 + 6)
    return p.done()


def share_app_image(text, lang, d=440):
    """ShareAppImage: the picture shared to invite friends."""
    p = Pic(d, d, ss=1)
    p.paste(S.night_sky(d, d, 'share-app', top='#2a1a6e', mid='#5a2a9e', bottom='#ff6fc4', stars=90), 0, 0)
    p.paste_center(C.light_rays(420, 14, (255, 255, 255)), d / 2, d * 0.42, opacity=0.4)
    logo = S.title('Glintra', 96, fill=('#fffbd0', S.YELLOW, S.ORANGE))
    p.paste_center(logo, d / 2, d * 0.2)
    p.paste_center(S.candy_star(170, S.YELLOW, face=True), d / 2, d * 0.5)
    for j, colour in enumerate([1, 2, 3, 4, 5]):
        p.paste_center(ST.board_star(64, colour), d / 2 + (j - 2) * 72, d * 0.72)
    t = S.title(text, 40, max_w=d - 30, fill=('#ffffff', '#ffe9a8'))
    p.paste_center(t, d / 2, d * 0.89)
    return p.done()


def thumb(d=300):
    """weixin_ad_thumb: the small square picture of a share to chat apps (the game's icon)."""
    p = Pic(d, d, ss=1)
    p.paste(S.night_sky(d, d, 'thumb', top='#2a1a6e', mid='#4a2a9e', bottom='#7a3ac0', stars=60), 0, 0)
    p.paste_center(C.light_rays(280, 12, (255, 240, 180)), d / 2, d * 0.45, opacity=0.5)
    p.paste_center(S.candy_star(190, S.YELLOW, face=True), d / 2, d * 0.45)
    p.paste_center(S.title('Glintra', 54, fill=('#fffbd0', S.YELLOW, S.ORANGE)), d / 2, d * 0.84)
    m = Pic(d, d, ss=2)
    m.paint(m.rrect(0, 0, d, d, 48), '#ffffff')
    return D.clip(p.done(), m.done())


def _register_files():
    """Each plain picture is its own job, so that they are drawn side by side."""
    for k in range(1, 10):
        files('UnlockPropTip%d' % k)(lambda k=k: {'UnlockPropTip%d.png' % k: unlock_tip(k)})
    files('UnlockPropTip2_EN')(lambda: {'UnlockPropTip2_EN.png': unlock_tip(2, 'en')})
    files('weixin_ad_thumb', 'assets')(lambda: {'weixin_ad_thumb.png': thumb()})
    for lang in L.LANGS:
        # the picture handed to the share service, in each language
        files('ShareAppImage_' + lang, 'assets')(
            lambda lang=lang: {L.frame_name('ShareAppImage', lang): share_app_image(L.text('ShareAppImage', lang), lang)})


_register_files()
