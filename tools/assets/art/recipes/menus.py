"""Menu screens: the main menu, the pause and settings overlay, the about screen and the
rate prompt."""
import math

from .. import draw as D
from .. import icons as I
from .. import localised as L
from .. import stars as ST
from .. import style as S
from ..draw import Pic, VGrad, RGrad, HGrad, rgba, lighten, darken
from ..registry import sheet
from . import common as C
from .classic import tip_circle


# ----------------------------------------------------------------------------- main menu

def title_logo(text, lang, n):
    """VelmoraTitleImage: the game's name with a line in the player's language under it."""
    from PIL import Image
    logo = S.title('Glintra', 100, fill=('#fffbd0', S.YELLOW, S.ORANGE, '#ff6a3d'), ow=9)
    sub = S.title(text, 34, fill=('#ffffff', '#ffd6f2'), max_w=440, ow=4)
    # a few stars dancing round the name
    W = max(logo.width, sub.width) + 40
    H = logo.height + sub.height + 10
    out = Image.new('RGBA', (W, H), (0, 0, 0, 0))
    out.alpha_composite(logo, ((W - logo.width) // 2, 0))
    out.alpha_composite(sub, ((W - sub.width) // 2, logo.height + 4))
    for (x, y, col, d) in ((0.06, 0.1, S.PINK, 44), (0.9, 0.02, S.BLUE, 40), (0.95, 0.42, S.GREEN, 30)):
        st = S.candy_star(d, col)
        out.alpha_composite(st, (int(W * x - d / 2 + (d / 2 if x < 0.5 else -d / 2)), int(H * y)))
    return out


def title_mask(text, lang, n):
    """VelmoraTitleImageMask: the light of the title's shine.  Only the faces of the letters
    light up, strongest at their top and gone by their foot, so the dark outline stays dark
    (a flat white silhouette added over the title washed it into a grey smear)."""
    from PIL import Image, ImageChops, ImageFilter
    logo = title_logo(L.text('VelmoraTitleImage', lang), lang, n)
    faces = logo.getchannel('A').point(lambda v: 255 if v >= 200 else 0).filter(ImageFilter.MinFilter(9))
    w, h = logo.size
    bb = faces.getbbox() or (0, 0, w, h)
    fall = Image.new('L', (1, h), 0)
    for y in range(h):
        t = (y - bb[1]) / max(1.0, bb[3] - bb[1])
        fall.putpixel((0, y), int(255 * max(0.0, min(1.0, 1.15 - 1.1 * t))))
    light = ImageChops.multiply(faces, fall.resize((w, h))).filter(ImageFilter.GaussianBlur(1.2))
    out = Image.new('RGBA', (w, h), (255, 255, 255, 255))
    out.putalpha(light)
    return D.hard_alpha(out, 6)


def menu_button_bg(w=390, h=104):
    """MenuButtonBg: the big menu buttons (their text is drawn by the game)."""
    return S.button(w, h, S.PURPLE, radius=(h - 12) / 2)


def bottom_hills(w=640, h=300):
    """MainSceneBottomBg: rolling candy hills under a starry horizon."""
    p = Pic(w, h, ss=2)
    r = S.rng('hills')
    layers = [('#6a3cc8', 0.35, 0.0), ('#8a4fd8', 0.5, 1.7), ('#b45fe0', 0.66, 3.1)]
    for col, top, ph in layers:
        pts = [(0, h)]
        for i in range(0, 65):
            x = w * i / 64
            y = h * top + math.sin(x / w * 2 * math.pi * 1.5 + ph) * h * 0.06 + math.sin(x / w * 2 * math.pi * 3.3 + ph * 2) * h * 0.03
            pts.append((x, y))
        pts.append((w, h))
        m = p.poly(pts)
        p.paint(p.grow(m, 2), S.OUTLINE)
        p.paint(m, VGrad([lighten(col, 0.2), darken(col, 0.25)], h * top - h * 0.1, h))
        edge = D.minus(m, p.offset(m, 0, 4))
        p.paint(edge, (255, 255, 255, 70))
    for _ in range(9):
        x = r.uniform(20, w - 20)
        y = r.uniform(h * 0.55, h * 0.95)
        st = S.candy_star(int(r.uniform(18, 32)), r.choice(S.STAR_COLOURS), shadow=False)
        p.paste_center(st, x, y)
    return p.done()


def meteor(w=260, h=150):
    """MeteorsLine: a meteor with its tail, falling from the upper right to the lower left."""
    p = Pic(w, h, ss=2)
    hx, hy = w * 0.1, h * 0.85
    tail = p.poly([(hx - 5, hy - 5), (w - 2, 4), (hx + 5, hy + 5)])
    tail = p.soften(tail, 3)
    p.paint(tail, RGrad([(0, (255, 255, 255, 240)), (0.4, (190, 200, 255, 130)), (1, (150, 160, 255, 0))], hx, hy, w * 1.0))
    p.glow(p.circle(hx, hy, 5), 6, (200, 220, 255, 230))
    p.paint(p.circle(hx, hy, 4.5), '#ffffff')
    return D.hard_alpha(p.done(), 3)


def setting_panel(w=96, h=380):
    """SettingBgAtMainScene: the panel the settings buttons fold out of."""
    p = Pic(w, h, ss=3)
    m = p.rrect(6, 6, w - 6, h - 6, (w - 12) / 2)
    p.shadow(m, dy=3, r=3)
    p.paint(p.grow(m, 2), S.OUTLINE)
    p.paint(m, VGrad(['#5a3cc0', '#33208a'], 0, h))
    p.paint(D.minus(m, p.shrink(m, 3)), '#ffd98a')
    return p.done()


def setting_mask(w=96, h=380):
    p = Pic(w, h, ss=3)
    p.paint(p.rrect(6, 6, w - 6, h - 6, (w - 12) / 2), '#ffffff')
    return D.hard_alpha(p.done(), 1)


def gear_button(d=92, grey=False):
    col = '#8a8aa0' if grey else S.BLUE
    return S.round_button(d, col)


def gear(d=58, grey=False):
    col = '#d6d6e0' if grey else '#ffffff'
    return I.glyph_icon(d, I.g_gear, color=col, outline=S.OUTLINE if not grey else '#505060')


def forum_button(d=100):
    return S.round_button(d, S.AQUA, icon=I.glyph_icon(54, I.g_chat))


def new_badge(d=38):
    p = Pic(d, d)
    m = p.circle(d / 2, d / 2, d / 2 - 3)
    S.candy(p, m, S.RED, ow=2, shadow=False)
    S.draw_label(p, '!', d * 0.6, d / 2, d / 2, color=S.WHITE, outline=darken(S.RED, 0.5))
    return p.done()


def dot(d=14, color='#ffffff'):
    p = Pic(d, d)
    p.paint(p.circle(d / 2, d / 2, d / 2 - 1.5), color)
    return p.done()


def twinkle(d=34):
    return C.small_sparkle(d, (255, 250, 200))


@sheet('MainSceneRes.plist')
def main_scene(f):
    f.add('AtomBg.png', S.atom_tile(320, 320, 'main-tile', base='#21145c'))
    f.add('MainSceneBottomBg.png', bottom_hills())
    f.add('MenuButtonBg.png', menu_button_bg())
    f.add('MeteorsLine.png', meteor())
    f.add('TwinkleStarAtMainScene.png', twinkle())
    f.add('ShineDotAtMainScene.png', S.halo(40, (255, 250, 210)))
    f.add('ForumMenu.png', forum_button())
    f.add('FourmNewActivity.png', new_badge())
    f.add('ForumDialogBg.png', S.bubble(92, 62, tail='bottom', tail_at=0.3, radius=18))
    f.add('ForumMenuDialogDot.png', dot(14, S.INK))
    f.add('SettingBgMenuAtMainScene.png', gear_button())
    f.add('SettingBgGrayMenuAtMainScene.png', gear_button(grey=True))
    f.add('SettingCenterMainScene.png', gear())
    f.add('SettingCenterGrayMainScene.png', gear(grey=True))
    f.add('SettingBgAtMainScene.png', setting_panel(96, 390))
    f.add('SettingBgAtMainSceneSmall.png', setting_panel(96, 300))
    f.add('SettingMaskAtMainScene.png', setting_mask(96, 390))
    f.add('SoundOnMenuAtMainScene.png', C.icon_button(76, S.GREEN, I.g_speaker, on=True))
    f.add('SoundOffMenuAtMainScene.png', C.icon_button(76, '#8a8aa0', I.g_speaker, on=False))
    f.add('MusicOnMenuAtMainScene.png', C.icon_button(76, S.GREEN, I.g_note))
    f.add('MusicOffMenuAtMainScene.png', C.icon_button(76, '#8a8aa0', I.g_note))
    f.add('RedemptionMenuAtMainScene.png', C.icon_button(76, S.PINK, I.g_gift))
    f.add('AboutMenuAtMainScene.png', C.icon_button(76, S.BLUE, I.g_info))
    f.add('RecommendButtonAtMainScene.png', C.dialog_button(300, 76, S.ORANGE))
    f.add('AdsFrame.png', S.panel(560, 440, top='#2a1868', bottom='#2a1868', radius=26, bw=8, seed='ads'))
    f.add('CloseDialogButtonAtMainScene.png', C.close_button(64))
    f.add('WeekAwardsBg.png', S.bubble(300, 210, tail='left', tail_at=0.55, radius=26))
    f.add_all(L.frames('VelmoraTitleImage', title_logo))
    f.add_all(L.frames('VelmoraTitleImageMask', title_mask))


# ----------------------------------------------------------------------------- pause and settings

def click_icon(taps, d=46):
    """SettingClick1 / SettingClick2: a hand with one or two tap rings."""
    p = Pic(d, d)
    for k in range(taps):
        r = d * (0.2 + 0.12 * k)
        p.paint(p.grow(p.arc(d * 0.38, d * 0.22, r, 200, 340, d * 0.05), 1), S.OUTLINE)
        p.paint(p.arc(d * 0.38, d * 0.22, r, 200, 340, d * 0.05), S.YELLOW)
    I.inset_glyph(p, I.g_hand, d * 0.08, d * 0.2, d * 0.78)
    return p.done()


def ribbon(w=430, h=76, color=S.PINK):
    """PauseTitleBg / UnlockDialogTopBar: a title ribbon with folded ends."""
    p = Pic(w, h, ss=3)
    ends = D.union(p.poly([(0, h * 0.3), (w * 0.14, h * 0.3), (w * 0.14, h * 0.95), (0, h * 0.95), (w * 0.05, h * 0.62)]),
                   p.poly([(w, h * 0.3), (w * 0.86, h * 0.3), (w * 0.86, h * 0.95), (w, h * 0.95), (w * 0.95, h * 0.62)]))
    p.paint(p.grow(ends, 2), S.OUTLINE)
    p.paint(ends, darken(color, 0.3))
    body = p.rrect(w * 0.08, 4, w * 0.92, h * 0.82, 12)
    S.candy(p, body, color, ow=2.5, shadow=False, gloss=0.6)
    return p.done()


@sheet('HelpPubRes.plist')
def help_pub(f):
    f.add('ScalableFrameBg.png', C.scalable_frame())
    f.add('PauseTitleBg.png', ribbon())
    f.add('TipMatchedCircleAtHelp.png', tip_circle(66))
    f.add('SettingButtonBg.png', gear_button())
    f.add('SettingButtonBgGray.png', gear_button(grey=True))
    f.add('SettingButtonCenter.png', gear())
    f.add('SettingButtonCenterGray.png', gear(grey=True))
    f.add('SettingSoundOnButton.png', C.icon_button(76, S.GREEN, I.g_speaker, on=True))
    f.add('SettingSoundOffButton.png', C.icon_button(76, '#8a8aa0', I.g_speaker, on=False))
    f.add('SettingMusicOnButton.png', C.icon_button(76, S.GREEN, I.g_note))
    f.add('SettingMusicOffButton.png', C.icon_button(76, '#8a8aa0', I.g_note))
    f.add('SettingAboutButton.png', C.icon_button(76, S.BLUE, I.g_info))
    f.add('SettingClickButton.png', S.round_button(76, S.ORANGE))
    f.add('SettingClick1.png', click_icon(1))
    f.add('SettingClick2.png', click_icon(2))
    f.add('SettingRankButton.png', C.icon_button(76, S.PINK, I.g_heart))
    f.add('DoneButtonBlueAtPause.png', C.dialog_button(250, 84, S.BLUE))
    f.add('DoneButtonYellowAtPause.png', C.dialog_button(250, 84, S.ORANGE))


# ----------------------------------------------------------------------------- about

def game_icon(frame, w=520, h=600):
    """VelmoraIcon%dAtAbout: the game's marquee board; the three frames twinkle in turn."""
    p = Pic(w, h, ss=2)
    m = p.rrect(8, 8, w - 8, h - 8, 60)
    p.shadow(m, dy=6, r=6, color=(5, 0, 20, 160))
    p.paint(p.grow(m, 3), S.OUTLINE)
    p.paint(m, VGrad(['#ffd98a', '#ff9a2e'], 0, h))
    inner = p.rrect(26, 26, w - 26, h - 26, 44)
    p.paint(p.grow(inner, 2), darken('#ff9a2e', 0.5))
    p.paint(inner, VGrad(['#3b2488', '#1a0f4a'], 0, h))
    r = S.rng('icon')
    pts = [(r.uniform(50, w - 50), r.uniform(50, h - 50), r.uniform(0.6, 1.8)) for _ in range(70)]
    for i, (x, y, s) in enumerate(pts):
        lit = (i + frame) % 3 == 0
        p.paint(p.circle(x, y, s * (1.6 if lit else 1.0)), (255, 255, 255, 230 if lit else 110))
    # the five stars of the board in a bouncing row, the middle one smiling
    for k, colour in enumerate([1, 2, 5, 3, 4]):
        d = 84 if k != 2 else 120
        lift = 12 if (k + frame) % 3 == 0 else 0
        x = w * (0.14 + 0.18 * k)
        y = h * 0.34 - lift - (20 if k == 2 else 0)
        im = ST.board_star(d, colour) if k != 2 else S.candy_star(d, S.YELLOW, face=True)
        p.paste_center(im, x, y)
    logo = S.title('Glintra', 76, fill=('#fffbd0', S.YELLOW, S.ORANGE))
    p.paste_center(logo, w / 2, h * 0.53)
    return p.done()


def pink_frame(w=120, h=170):
    """PinkFrame: a small pink frame on the marquee (it holds the running line)."""
    p = Pic(w, h, ss=3)
    m = p.rrect(4, 4, w - 4, h - 4, 18)
    p.paint(p.grow(m, 2), S.OUTLINE)
    p.paint(m, VGrad(['#ff9ad8', S.PINK], 0, h))
    inner = p.shrink(m, 7)
    p.paint(inner, (40, 18, 80, 235))
    return p.done()


def pink_line(k, w=90, h=16):
    """PinkLine%d: a line of four lamps with lamp k lit."""
    p = Pic(w, h)
    for i in range(4):
        x = w * (0.125 + 0.25 * i)
        lit = (i + 1) == k
        m = p.circle(x, h / 2, h * 0.38)
        if lit:
            p.glow(m, 3, (255, 150, 220, 230))
        p.paint(m, '#ffe0f4' if lit else '#8a3a78')
    return p.done()


def lamp(on, d=24):
    """LightPop1AtAbout / LightPop2AtAbout: one of the running lights, on and off."""
    p = Pic(d, d)
    m = p.circle(d / 2, d / 2, d * 0.3)
    if on:
        p.glow(m, 4, (255, 230, 120, 240))
        p.paint(m, VGrad(['#ffffff', S.YELLOW], 0, d))
    else:
        p.paint(p.grow(m, 1), S.OUTLINE)
        p.paint(m, '#8a6a3a')
    return p.done()


def about_button(kind, w=150, h=136):
    """MailMessageAtAbout / MoreGamesAtAbout: a tile with an icon above and room for its title."""
    col = S.BLUE if kind == 'mail' else S.GREEN
    p = Pic(w, h)
    m = p.rrect(5, 5, w - 5, h - 8, 24)
    S.candy(p, m, col, ow=2.5, gloss=0.5)
    glyph = I.g_mail if kind == 'mail' else I.g_pad
    I.inset_glyph(p, glyph, w * 0.28, h * 0.1, w * 0.44)
    band = D.inter(m, p.rect(0, h * 0.6, w, h))
    p.paint(band, (0, 0, 0, 60))
    return p.done()


def back_frame(k, w=230, h=84):
    """MoreAppsFrame%dAtAbout: the back button with its ring of lamps, lit in three phases."""
    p = Pic(w, h)
    m = p.rrect(5, 5, w - 5, h - 7, (h - 12) / 2)
    S.candy(p, m, S.PURPLE, ow=2.5, gloss=0.6)
    n = 14
    for i in range(n):
        t = i / n
        # lamps around the rim
        a = 2 * math.pi * t
        x = w / 2 + math.cos(a) * (w / 2 - 14)
        y = (h - 2) / 2 + math.sin(a) * ((h - 2) / 2 - 11)
        lit = i % 3 == (k - 1)
        mm = p.circle(x, y, 3.2)
        if lit:
            p.glow(mm, 2, (255, 240, 150, 230))
        p.paint(mm, '#fffbe0' if lit else '#6a3aa0')
    return p.done()


def maker_logo(w=430, h=96):
    """BrightfenInfoAtAbout: the maker's name."""
    t = S.title('Brightfen', 50, fill=('#ffffff', '#bfe6ff', S.BLUE))
    sub = S.label('games made with starlight', 18, color='#e8ddff')
    p = Pic(w, h, ss=1)
    p.paste_center(t, w / 2, h * 0.38)
    p.paste_center(sub, w / 2, h * 0.82)
    return p.done()


@sheet('AboutPubRes.plist')
def about_pub(f):
    f.add('AtomBgAtAboutScene.png', S.atom_tile(320, 320, 'about-tile', base='#1a1050'))
    for k in range(1, 4):
        f.add('VelmoraIcon%dAtAbout.png' % k, game_icon(k))
        f.add('MoreAppsFrame%dAtAbout.png' % k, back_frame(k))
    f.add('PinkFrame.png', pink_frame())
    for k in range(1, 5):
        f.add('PinkLine%d.png' % k, pink_line(k))
    f.add('LightPop1AtAbout.png', lamp(True))
    f.add('LightPop2AtAbout.png', lamp(False))
    f.add('BlueStarAtAbout.png', S.candy_star(56, S.BLUE))
    f.add('MailMessageAtAbout.png', about_button('mail'))
    f.add('MoreGamesAtAbout.png', about_button('games'))
    f.add('BrightfenInfoAtAbout.png', maker_logo())
    f.add_all(L.frames('BackTitleAtAbout', C.loc_title(30, max_w=170, fill=('#ffffff', '#ffe9a8'))))
    f.add_all(L.frames('FeedbackTitleAtAbout', C.loc_title(22, max_w=138, fill=('#ffffff', '#e0f0ff'))))
    f.add_all(L.frames('MoreGameTitleAtAbout', C.loc_title(22, max_w=138, fill=('#ffffff', '#e0ffe8'))))


# ----------------------------------------------------------------------------- rate prompt

@sheet('QQDRes.plist')
def rate_prompt(f):
    f.add('BegForRateBg.png', S.panel(540, 380, stars=24, seed='rate'))
    f.add('BegForRateButton.png', C.dialog_button(230, 82, S.GREEN))
    f.add('CloseRateButton.png', C.dialog_button(230, 82, '#8a8aa0'))
    f.add('BegForRateStar.png', S.candy_star(160, S.YELLOW, face=True))
