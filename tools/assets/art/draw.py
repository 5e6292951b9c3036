"""Drawing primitives for the game's art.

Everything is drawn with Pillow alone.  A picture is a `Pic`: an RGBA canvas drawn at
`ss` times its final size and scaled down once at the end, which gives smooth edges.
Shapes are masks (mode "L" images of the canvas size); a mask is painted with a paint
(a colour or a gradient).  Coordinates given to the functions are in final pixels.
"""
import math
from functools import lru_cache

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

SS = 4  # default supersampling factor

# ----------------------------------------------------------------------------- colours


def rgba(c, a=None):
    """Accepts '#rrggbb', '#rrggbbaa', (r, g, b) or (r, g, b, a)."""
    if isinstance(c, str):
        c = c.lstrip('#')
        v = tuple(int(c[i:i + 2], 16) for i in range(0, len(c), 2))
        if len(v) == 3:
            v = v + (255,)
    else:
        v = tuple(c) if len(c) == 4 else tuple(c) + (255,)
    if a is not None:
        v = v[:3] + (int(a),)
    return v


def mix(c1, c2, t):
    c1, c2 = rgba(c1), rgba(c2)
    return tuple(int(round(c1[i] + (c2[i] - c1[i]) * t)) for i in range(4))


def lighten(c, t):
    return mix(c, (255, 255, 255, rgba(c)[3]), t)


def darken(c, t):
    return mix(c, (0, 0, 0, rgba(c)[3]), t)


def grey_of(c):
    """The colour as a soft grey of the same brightness (for disabled / grey variants)."""
    r, g, b, a = rgba(c)
    v = int(0.30 * r + 0.55 * g + 0.15 * b)
    v = int(90 + v * 0.55)
    return (v, v, v, a)


def _stops(stops):
    """[(t, colour), ...] or [colour, colour, ...] evenly spaced."""
    if not isinstance(stops[0], tuple) or len(stops[0]) != 2 or not isinstance(stops[0][0], (int, float)):
        n = len(stops) - 1
        stops = [(i / n if n else 0.0, c) for i, c in enumerate(stops)]
    return [(float(t), rgba(c)) for t, c in stops]


def sample(stops, t):
    stops = stops if isinstance(stops[0][1], tuple) and len(stops[0][1]) == 4 else _stops(stops)
    if t <= stops[0][0]:
        return stops[0][1]
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            return mix(c0, c1, (t - t0) / (t1 - t0) if t1 > t0 else 0)
    return stops[-1][1]


# ----------------------------------------------------------------------------- paints


class VGrad:
    """Vertical gradient between final-pixel rows y0 and y1 (clamped outside)."""

    def __init__(self, stops, y0, y1):
        self.stops, self.y0, self.y1 = _stops(stops), y0, y1

    def render(self, pic):
        H = pic.size[1]
        col = []
        for y in range(H):
            yy = (y + 0.5) / pic.ss
            t = (yy - self.y0) / (self.y1 - self.y0) if self.y1 != self.y0 else 0
            col.append(sample(self.stops, min(1.0, max(0.0, t))))
        im = Image.new('RGBA', (1, H))
        im.putdata(col)
        return im.resize(pic.size, Image.NEAREST)


class HGrad:
    """Horizontal gradient between final-pixel columns x0 and x1."""

    def __init__(self, stops, x0, x1):
        self.stops, self.x0, self.x1 = _stops(stops), x0, x1

    def render(self, pic):
        W = pic.size[0]
        row = []
        for x in range(W):
            xx = (x + 0.5) / pic.ss
            t = (xx - self.x0) / (self.x1 - self.x0) if self.x1 != self.x0 else 0
            row.append(sample(self.stops, min(1.0, max(0.0, t))))
        im = Image.new('RGBA', (W, 1))
        im.putdata(row)
        return im.resize(pic.size, Image.NEAREST)


@lru_cache(maxsize=64)
def _radial_base(d):
    return Image.radial_gradient('L').resize((d, d), Image.BILINEAR)


class RGrad:
    """Radial gradient around (cx, cy): stop 0 at the centre, stop 1 at radius r."""

    def __init__(self, stops, cx, cy, r, sy=1.0):
        self.stops, self.cx, self.cy, self.r, self.sy = _stops(stops), cx, cy, r, sy

    def render(self, pic):
        ss = pic.ss
        d = max(2, int(self.r * 2 * ss))
        dh = max(2, int(self.r * 2 * ss * self.sy))
        base = _radial_base(d)
        if dh != d:
            base = base.resize((d, dh), Image.BILINEAR)
        dist = Image.new('L', pic.size, 255)
        dist.paste(base, (int(self.cx * ss - d / 2), int(self.cy * ss - dh / 2)))
        luts = [[], [], [], []]
        for v in range(256):
            c = sample(self.stops, min(1.0, v / 181.02))
            for i in range(4):
                luts[i].append(c[i])
        return Image.merge('RGBA', [dist.point(luts[i]) for i in range(4)])


def as_paint(p):
    return p if hasattr(p, 'render') else None


# ----------------------------------------------------------------------------- masks


def _lut_ramp(fn):
    return [max(0, min(255, int(round(fn(v))))) for v in range(256)]


def grow(m, px, ss):
    """Dilate a mask by px final pixels (rounded corners).

    A box blur followed by a steep threshold: fast for any radius.  The threshold sits two
    canvas pixels out, so thin strokes (small lettering) keep their shape."""
    if px <= 0:
        return m
    g = px * ss
    d = int(g + 2)
    b = m.filter(ImageFilter.BoxBlur(d))
    vg = 255.0 * (d - g) / (2.0 * d)
    k = 2.0 * d / 255.0
    return union(m, b.point(_lut_ramp(lambda v: 128 + 255 * (v - vg) * k)))


def shrink(m, px, ss):
    if px <= 0:
        return m
    return ImageChops.invert(grow(ImageChops.invert(m), px, ss))


def soften(m, r, ss):
    """Rounds the corners of a mask by about r final pixels."""
    if r <= 0:
        return m
    sigma = r * ss * 0.6
    b = m.filter(ImageFilter.GaussianBlur(sigma))
    k = 2.5 * sigma / 2.0
    return b.point(_lut_ramp(lambda v: 128 + (v - 128) * k))


def blur(m, r, ss):
    return m.filter(ImageFilter.GaussianBlur(r * ss)) if r > 0 else m


def union(*ms):
    out = ms[0]
    for m in ms[1:]:
        out = ImageChops.lighter(out, m)
    return out


def inter(a, b):
    return ImageChops.multiply(a, b)


def minus(a, b):
    return ImageChops.subtract(a, b)


def scale_mask(m, f):
    return m.point(_lut_ramp(lambda v: v * f))


def offset(m, dx, dy, ss):
    return ImageChops.offset(m, int(dx * ss), int(dy * ss))


# ----------------------------------------------------------------------------- fonts

FONT_BOLD = '/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf'
FONT_REGULAR = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf'
FONT_CJK = '/usr/share/fonts/truetype/wqy/wqy-microhei.ttc'


def needs_cjk(text):
    for ch in text:
        o = ord(ch)
        if (0x2E80 <= o <= 0x9FFF or 0xAC00 <= o <= 0xD7AF or 0x3000 <= o <= 0x30FF
                or 0xFF00 <= o <= 0xFFEF or 0x1100 <= o <= 0x11FF or 0x3130 <= o <= 0x318F):
            return True
    return False


@lru_cache(maxsize=256)
def font(path, size):
    return ImageFont.truetype(path, max(1, int(size)), layout_engine=ImageFont.Layout.BASIC)


def font_path_for(text, bold=True):
    if needs_cjk(text):
        return FONT_CJK
    return FONT_BOLD if bold else FONT_REGULAR


# ----------------------------------------------------------------------------- the canvas


class Pic:
    def __init__(self, w, h, ss=SS):
        self.w, self.h, self.ss = int(w), int(h), ss
        self.size = (self.w * ss, self.h * ss)
        self.im = Image.new('RGBA', self.size, (0, 0, 0, 0))

    # coordinates
    def b(self, x0, y0, x1, y1):
        s = self.ss
        return (x0 * s, y0 * s, x1 * s - 1, y1 * s - 1)

    def blank(self, v=0):
        return Image.new('L', self.size, v)

    # masks ------------------------------------------------------------------
    def rrect(self, x0, y0, x1, y1, r):
        m = self.blank()
        r = max(0, min(r, (x1 - x0) / 2, (y1 - y0) / 2))
        ImageDraw.Draw(m).rounded_rectangle(self.b(x0, y0, x1, y1), radius=int(r * self.ss), fill=255)
        return m

    def rect(self, x0, y0, x1, y1):
        m = self.blank()
        ImageDraw.Draw(m).rectangle(self.b(x0, y0, x1, y1), fill=255)
        return m

    def ellipse(self, x0, y0, x1, y1):
        m = self.blank()
        ImageDraw.Draw(m).ellipse(self.b(x0, y0, x1, y1), fill=255)
        return m

    def circle(self, cx, cy, r):
        return self.ellipse(cx - r, cy - r, cx + r, cy + r)

    def ring(self, cx, cy, r, width):
        return minus(self.circle(cx, cy, r), self.circle(cx, cy, r - width))

    def poly(self, pts):
        m = self.blank()
        ImageDraw.Draw(m).polygon([(x * self.ss, y * self.ss) for x, y in pts], fill=255)
        return m

    def line(self, pts, width, round_caps=True):
        m = self.blank()
        d = ImageDraw.Draw(m)
        sp = [(x * self.ss, y * self.ss) for x, y in pts]
        w = max(1, int(width * self.ss))
        d.line(sp, fill=255, width=w, joint='curve')
        if round_caps:
            for x, y in (sp[0], sp[-1]):
                d.ellipse((x - w / 2, y - w / 2, x + w / 2, y + w / 2), fill=255)
        return m

    def arc(self, cx, cy, r, a0, a1, width):
        m = self.blank()
        s = self.ss
        ImageDraw.Draw(m).arc(((cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s), a0, a1,
                              fill=255, width=max(1, int(width * s)))
        return m

    def pie(self, cx, cy, r, a0, a1):
        m = self.blank()
        s = self.ss
        ImageDraw.Draw(m).pieslice(((cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s), a0, a1, fill=255)
        return m

    def star(self, cx, cy, R, r=None, n=5, rot=-90.0, soft=0.0, sy=1.0):
        return self.poly(star_points(cx, cy, R, R * 0.5 if r is None else r, n, rot, sy)) if soft <= 0 else \
            soften(self.poly(star_points(cx, cy, R, R * 0.5 if r is None else r, n, rot, sy)), soft, self.ss)

    def heart(self, cx, cy, s, soft=0.0):
        pts = []
        for i in range(120):
            t = 2 * math.pi * i / 120
            x = 16 * math.sin(t) ** 3
            y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
            pts.append((cx + x * s / 17.0, cy - y * s / 17.0 - s * 0.08))
        m = self.poly(pts)
        return soften(m, soft, self.ss) if soft else m

    def text(self, s, size, cx, cy, path=None, anchor='mm', stroke=0, bold=True):
        """Mask of a text; size in final pixels; returns the mask."""
        m = self.blank()
        f = font(path or font_path_for(s, bold), size * self.ss)
        ImageDraw.Draw(m).text((cx * self.ss, cy * self.ss), s, font=f, fill=255, anchor=anchor,
                               stroke_width=int(stroke * self.ss), stroke_fill=255)
        return m

    def grow(self, m, px):
        return grow(m, px, self.ss)

    def shrink(self, m, px):
        return shrink(m, px, self.ss)

    def soften(self, m, r):
        return soften(m, r, self.ss)

    def blur(self, m, r):
        return blur(m, r, self.ss)

    def offset(self, m, dx, dy):
        return offset(m, dx, dy, self.ss)

    # painting ---------------------------------------------------------------
    def paint(self, mask, paint, opacity=1.0):
        if hasattr(paint, 'render'):
            layer = paint.render(self)
            a = ImageChops.multiply(layer.getchannel('A'), mask)
        else:
            c = rgba(paint)
            layer = Image.new('RGBA', self.size, c[:3] + (255,))
            a = mask if c[3] == 255 else scale_mask(mask, c[3] / 255.0)
        if opacity < 1.0:
            a = scale_mask(a, opacity)
        layer.putalpha(a)
        self.im = Image.alpha_composite(self.im, layer)

    def paste(self, im, x, y, opacity=1.0):
        """Composite a final-size RGBA image (scaled up to the canvas) at final (x, y)."""
        if self.ss != 1:
            im = im.resize((im.width * self.ss, im.height * self.ss), Image.LANCZOS)
        if opacity < 1.0:
            im = im.copy()
            im.putalpha(scale_mask(im.getchannel('A'), opacity))
        layer = Image.new('RGBA', self.size, (0, 0, 0, 0))
        layer.paste(im, (int(x * self.ss), int(y * self.ss)))
        self.im = Image.alpha_composite(self.im, layer)

    def paste_center(self, im, cx, cy, opacity=1.0):
        self.paste(im, cx - im.width / 2.0, cy - im.height / 2.0, opacity)

    def shadow(self, mask, dx=0, dy=3, r=3, color=(20, 6, 50, 120)):
        self.paint(self.blur(self.offset(mask, dx, dy), r), color)

    def glow(self, mask, r, color, strength=1.0):
        g = self.blur(mask, r)
        if strength != 1.0:
            g = g.point(_lut_ramp(lambda v: v * strength))
        self.paint(g, color)

    def done(self):
        if self.ss == 1:
            return self.im
        return self.im.resize((self.w, self.h), Image.LANCZOS)


# ----------------------------------------------------------------------------- geometry


def star_points(cx, cy, R, r, n=5, rot=-90.0, sy=1.0):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + 180.0 * i / n)
        rr = R if i % 2 == 0 else r
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a) * sy))
    return pts


def regular_points(cx, cy, R, n, rot=-90.0):
    return [(cx + R * math.cos(math.radians(rot + 360.0 * i / n)),
             cy + R * math.sin(math.radians(rot + 360.0 * i / n))) for i in range(n)]


def bbox_of_alpha(im):
    return im.getchannel('A').getbbox()


def trim(im, pad=0):
    bb = bbox_of_alpha(im)
    if not bb:
        return im
    x0, y0, x1, y1 = bb
    out = Image.new('RGBA', (x1 - x0 + 2 * pad, y1 - y0 + 2 * pad), (0, 0, 0, 0))
    out.paste(im.crop(bb), (pad, pad))
    return out


def fit(im, w, h):
    """Scale an image down (keeping its aspect) to fit w x h."""
    f = min(w / im.width, h / im.height, 1.0)
    if f >= 1.0:
        return im
    return im.resize((max(1, int(im.width * f)), max(1, int(im.height * f))), Image.LANCZOS)


def scaled(im, f):
    return im.resize((max(1, int(round(im.width * f))), max(1, int(round(im.height * f)))), Image.LANCZOS)


def canvas_center(im, w, h, dx=0, dy=0):
    out = Image.new('RGBA', (w, h), (0, 0, 0, 0))
    out.alpha_composite(im, (int((w - im.width) / 2 + dx), int((h - im.height) / 2 + dy)))
    return out


def rotated(im, deg):
    return im.rotate(deg, resample=Image.BICUBIC, expand=True)


def flip_h(im):
    return im.transpose(Image.FLIP_LEFT_RIGHT)


def flip_v(im):
    return im.transpose(Image.FLIP_TOP_BOTTOM)


def tinted(im, color):
    """Replaces the colour of an image, keeping its alpha (for white masks and silhouettes)."""
    c = rgba(color)
    out = Image.new('RGBA', im.size, c[:3] + (255,))
    out.putalpha(scale_mask(im.getchannel('A'), c[3] / 255.0))
    return out


def greyed(im, strength=1.0):
    """A grey variant of a picture (same alpha)."""
    a = im.getchannel('A')
    g = im.convert('RGB').convert('L')
    g = g.point(_lut_ramp(lambda v: 70 + v * 0.62))
    out = Image.merge('RGBA', (g, g, g, a))
    if strength < 1.0:
        out = Image.blend(im, out, strength)
    return out


def with_opacity(im, f):
    out = im.copy()
    out.putalpha(scale_mask(im.getchannel('A'), f))
    return out


def white_silhouette(im, threshold=None):
    """White picture with the alpha of im; with threshold the alpha is made hard (for stencils)."""
    a = im.getchannel('A')
    if threshold is not None:
        a = a.point(lambda v: 255 if v >= threshold else 0)
    out = Image.new('RGBA', im.size, (255, 255, 255, 255))
    out.putalpha(a)
    return out


def hard_alpha(im, threshold=8):
    """Makes alpha below threshold exactly zero (so a mask is fully transparent outside)."""
    a = im.getchannel('A').point(lambda v: 0 if v < threshold else v)
    out = im.copy()
    out.putalpha(a)
    return out


def posterize(im, colours=128):
    """Reduces a picture to a few exact colours (alpha included); lettering looks the same and
    its texture compresses to half."""
    return im.quantize(colours, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE).convert('RGBA')


def clip(im, stencil):
    """im with its alpha multiplied by the alpha of stencil (same size)."""
    out = im.copy()
    out.putalpha(ImageChops.multiply(im.getchannel('A'), stencil.getchannel('A')))
    return out
