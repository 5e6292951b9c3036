"""Contact sheets: every frame of a sheet on a checkerboard with its name under it."""
from PIL import Image, ImageDraw

from . import draw as D

CELL = 168
LABEL_H = 26
COLS = 8


def checker(w, h, s=8):
    im = Image.new('RGBA', (w, h), (200, 200, 205, 255))
    d = ImageDraw.Draw(im)
    for y in range(0, h, s):
        for x in range((y // s) % 2 * s, w, 2 * s):
            d.rectangle((x, y, x + s - 1, y + s - 1), fill=(150, 150, 160, 255))
    return im


def contact_sheet(title, frames):
    names = sorted(frames)
    rows = (len(names) + COLS - 1) // COLS
    W = COLS * CELL
    H = 40 + rows * (CELL + LABEL_H)
    out = Image.new('RGBA', (W, H), (40, 40, 48, 255))
    d = ImageDraw.Draw(out)
    f = D.font(D.FONT_REGULAR, 10)
    fcjk = D.font(D.FONT_CJK, 10)
    d.text((8, 10), '%s  (%d frames)' % (title, len(names)), font=D.font(D.FONT_BOLD, 16), fill=(255, 255, 255, 255))
    bg = checker(CELL - 8, CELL - 8)
    for i, n in enumerate(names):
        x, y = (i % COLS) * CELL, 40 + (i // COLS) * (CELL + LABEL_H)
        out.paste(bg, (x + 4, y + 4))
        im = frames[n]
        th = D.fit(im, CELL - 12, CELL - 12)
        out.alpha_composite(th, (x + 4 + (CELL - 8 - th.width) // 2, y + 4 + (CELL - 8 - th.height) // 2))
        label = '%s %dx%d' % (n, im.width, im.height)
        ff = fcjk if D.needs_cjk(label) else f
        while d.textlength(label, font=ff) > CELL - 6 and len(label) > 8:
            label = label[:-2]
        d.text((x + 4, y + CELL + 2), label, font=ff, fill=(230, 230, 230, 255))
    return out
