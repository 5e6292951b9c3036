"""Renders styled glyphs: a vertical gradient fill, an optional light inner ring, a dark
outline and a drop shadow, each drawn from the TrueType outline through Pillow's
stroker, so every layer stays smooth at any size."""
from PIL import Image, ImageDraw, ImageFont

from .ttf import TrueTypeInfo

LATIN_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
CJK_FONTS = (
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
)

_info_cache = {}
_font_cache = {}


def font_info(path):
    if path not in _info_cache:
        _info_cache[path] = TrueTypeInfo(path)
    return _info_cache[path]


def pil_font(path, size):
    key = (path, size)
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(path, size, layout_engine=ImageFont.Layout.BASIC)
    return _font_cache[key]


def face_for(ch):
    """The font file that draws a character: the Latin face when it has the glyph, else
    the first CJK face that has it; None when no installed face covers it."""
    if font_info(LATIN_FONT).covers(ch):
        return LATIN_FONT
    for path in CJK_FONTS:
        if font_info(path).covers(ch):
            return path
    return None


def _hex(colour):
    colour = colour.lstrip("#")
    if len(colour) == 6:
        colour += "ff"
    return tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4, 6))


class Style:
    """How a font looks. Widths are fractions of the pixel size (rounded, at least 1
    where the layer is wanted)."""

    def __init__(self, stops, outline=None, outline_width=0.08, inner=None, inner_width=0.0,
                 shadow=None, shadow_offset=0.06):
        self.stops = [(t, _hex(c)) for t, c in stops]
        self.outline = _hex(outline) if outline else None
        self.outline_width = outline_width
        self.inner = _hex(inner) if inner else None
        self.inner_width = inner_width
        self.shadow = _hex(shadow) if shadow else None
        self.shadow_offset = shadow_offset

    def widths(self, size):
        def w(frac, wanted):
            return max(1, int(round(frac * size))) if wanted else 0

        outline = w(self.outline_width, self.outline is not None)
        inner = w(self.inner_width, self.inner is not None)
        shadow = w(self.shadow_offset, self.shadow is not None)
        return outline, inner, shadow

    def colour_at(self, t):
        stops = self.stops
        if t <= stops[0][0]:
            return stops[0][1]
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t <= t1:
                f = (t - t0) / (t1 - t0) if t1 > t0 else 0.0
                return tuple(int(round(a + (b - a) * f)) for a, b in zip(c0, c1))
        return stops[-1][1]


class LineMetrics:
    """Line layout shared by every glyph of one font (from the Latin face at the main
    size), in pixels."""

    def __init__(self, size, style):
        ascent, descent = pil_font(LATIN_FONT, size).getmetrics()
        outline, inner, shadow = style.widths(size)
        self.size = size
        self.pad = outline + inner
        self.shadow = shadow
        self.ascent = ascent
        self.descent = descent
        self.base = ascent + self.pad
        self.line_height = ascent + descent + 2 * self.pad + shadow
        # The gradient runs from the top of the capitals to the baseline.
        self.cap_top = int(round(size * 0.73))


class Glyph:
    __slots__ = ("char", "image", "xoffset", "yoffset", "xadvance", "x", "y")

    def __init__(self, char, image, xoffset, yoffset, xadvance):
        self.char = char
        self.image = image
        self.xoffset = xoffset
        self.yoffset = yoffset
        self.xadvance = xadvance
        self.x = 0
        self.y = 0

    @property
    def width(self):
        return self.image.width if self.image else 0

    @property
    def height(self):
        return self.image.height if self.image else 0


def _mask(font, ch, origin, canvas, stroke):
    img = Image.new("L", canvas, 0)
    ImageDraw.Draw(img).text(origin, ch, font=font, fill=255, anchor="ls",
                             stroke_width=stroke, stroke_fill=255)
    return img


def _solid(canvas, colour, mask, alpha_scale=1.0):
    layer = Image.new("RGBA", canvas, colour[:3] + (0,))
    a = mask if colour[3] == 255 and alpha_scale == 1.0 else \
        mask.point(lambda v, k=colour[3] / 255.0 * alpha_scale: int(round(v * k)))
    layer.putalpha(a)
    return layer


def render_glyph(ch, size, style, metrics):
    """One glyph at a pixel size (which may be smaller than the font's main size for
    glyphs that had to shrink to fit the page); placed on the font's common line."""
    path = face_for(ch)
    if path is None:
        return None
    font = pil_font(path, size)
    # Fallback faces have no bold: thicken them with a thin stroke of the fill.
    bold = 0 if path == LATIN_FONT else max(1, int(round(size / 26.0)))
    # Layers scale with the glyph's own size, so smaller spare glyphs keep the same look.
    outline, inner, shadow = style.widths(size)
    pad = outline + inner
    advance = font.getlength(ch) + bold
    # Half the outline width of extra room: outlines of neighbours may touch, but none
    # covers the fill of the glyph before it.
    xadvance = int(round(advance + metrics.pad * 0.5))
    if ch.isspace():
        return Glyph(ch, None, 0, 0, xadvance)

    left, top, right, bottom = font.getbbox(ch, anchor="ls", stroke_width=bold + pad)
    margin = 2
    ox = -left + margin
    oy = -top + margin
    canvas = (right - left + 2 * margin + shadow, bottom - top + 2 * margin + shadow)
    origin = (ox, oy)

    fill_mask = _mask(font, ch, origin, canvas, bold)
    out = Image.new("RGBA", canvas, (0, 0, 0, 0))
    if style.outline is not None or style.shadow is not None:
        outer_mask = _mask(font, ch, origin, canvas, bold + pad)
        if style.shadow is not None:
            shifted = Image.new("L", canvas, 0)
            shifted.paste(outer_mask, (0, shadow))
            out = Image.alpha_composite(out, _solid(canvas, style.shadow, shifted))
        if style.outline is not None:
            out = Image.alpha_composite(out, _solid(canvas, style.outline, outer_mask))
    if style.inner is not None:
        inner_mask = _mask(font, ch, origin, canvas, bold + inner)
        out = Image.alpha_composite(out, _solid(canvas, style.inner, inner_mask))

    # Gradient fill: rows are mapped onto the line so that all glyphs share one ramp.
    span = float(metrics.cap_top)
    gradient = Image.new("RGBA", (1, canvas[1]))
    for y in range(canvas[1]):
        t = (y - oy + metrics.cap_top) / span
        gradient.putpixel((0, y), style.colour_at(t))
    gradient = gradient.resize(canvas, Image.NEAREST)
    gradient.putalpha(fill_mask)
    out = Image.alpha_composite(out, gradient)

    box = out.getchannel("A").getbbox()
    if box is None:
        return Glyph(ch, None, 0, 0, xadvance)
    image = out.crop(box)
    # Pen of the fill sits pad pixels right of the label's pen so that the outline of
    # the first glyph is not cut off; the baseline lies `base` below the line top.
    xoffset = box[0] - ox + metrics.pad
    yoffset = box[1] - oy + metrics.base
    return Glyph(ch, image, xoffset, yoffset, xadvance)
