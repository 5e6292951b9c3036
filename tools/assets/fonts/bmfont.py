"""Packs rendered glyphs onto one page and writes the page PNG and the BMFont text
descriptor."""
from PIL import Image

GAP = 2          # empty pixels between glyphs (no bleeding under bilinear sampling)
MAX_SIDE = 2048


def page_sizes(max_side=MAX_SIDE):
    sizes = []
    side = 64
    while side <= max_side:
        sizes.append((side, side // 2 if side > 64 else side))
        sizes.append((side, side))
        side *= 2
    return [s for s in sizes if s[1] >= 64]


def _shelf_pack(glyphs, width, height):
    """Places glyphs (already in packing order) on shelves; True when all fit."""
    x = y = GAP
    shelf = 0
    for g in glyphs:
        if g.image is None:
            g.x = g.y = 0
            continue
        if g.width + 2 * GAP > width:
            return False
        if x + g.width + GAP > width:
            x = GAP
            y += shelf + GAP
            shelf = 0
        if y + g.height + GAP > height:
            return False
        g.x, g.y = x, y
        x += g.width + GAP
        shelf = max(shelf, g.height)
    return True


def packing_order(glyphs):
    return sorted(glyphs, key=lambda g: (-g.height, -g.width, ord(g.char)))


def pack(glyphs, max_side=MAX_SIDE):
    """The smallest page (powers of two) that holds every glyph, or None."""
    ordered = packing_order(glyphs)
    for width, height in page_sizes(max_side):
        if _shelf_pack(ordered, width, height):
            return width, height
    return None


def estimate_fits(glyphs, max_side=MAX_SIDE):
    return pack(glyphs, max_side) is not None


def trimmed_height(glyphs, height):
    """The page height that still holds every glyph with its gap below."""
    used = max((g.y + g.height + GAP for g in glyphs if g.image is not None), default=1)
    return max(1, min(height, used))


def write_font(fnt_path, png_path, png_name, face, size, metrics, glyphs, kernings, page):
    width, height = page
    image = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for g in glyphs:
        if g.image is not None:
            image.paste(g.image, (g.x, g.y))
    # A 256-colour palette with per-entry alpha keeps the look (mean error about two
    # levels a channel, empty pixels stay fully clear) at a quarter of the file size.
    image = image.quantize(colors=256, method=Image.Quantize.FASTOCTREE)
    # The page is packed in power-of-two steps; the rows below the last shelf are empty, so
    # the page is stored (and uploaded) only down to there, one gap below the lowest glyph.
    # Cropping after the palette is chosen keeps every glyph's pixels as they were.
    height = trimmed_height(glyphs, height)
    image = image.crop((0, 0, width, height))
    image.save(png_path, format="PNG", optimize=True)

    lines = [
        'info face="%s" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 '
        'aa=1 padding=0,0,0,0 spacing=%d,%d' % (face, size, GAP, GAP),
        "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0"
        % (metrics.line_height, metrics.base, width, height),
        'page id=0 file="%s"' % png_name,
        "chars count=%d" % len(glyphs),
    ]
    for g in sorted(glyphs, key=lambda g: ord(g.char)):
        lines.append(
            "char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d "
            "page=0 chnl=15" % (ord(g.char), g.x, g.y, g.width, g.height, g.xoffset,
                                g.yoffset, g.xadvance))
    lines.append("kernings count=%d" % len(kernings))
    for first, second, amount in kernings:
        lines.append("kerning first=%d second=%d amount=%d" % (ord(first), ord(second), amount))
    with open(fnt_path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
