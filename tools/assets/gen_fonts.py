#!/usr/bin/env python3
"""Writes the game's bitmap fonts (BMFont text descriptors with one PNG page each).

    /usr/bin/python3 tools/assets/gen_fonts.py <Resources dir>

Every font is rendered from Debian's TrueType faces (DejaVu Sans Bold for Latin, Greek
and Cyrillic; Droid Sans Fallback and WenQuanYi Micro Hei for Chinese, Japanese and
Korean) with the look given in tools/assets/fonts/catalog.py. A font's file lands at
Resources/normal/<name> exactly as the game names it ("fonts/X.fnt" in the fonts folder,
"X.fnt" beside the sprite sheets), with its page "X.png" beside it.

Text fonts take their characters from the strings files Resources/normal/Localized_*
as they are when this runs (so run the strings step first); without them they hold the
base repertoire only. Output is deterministic: same inputs, same bytes.
"""
import os
import sys
from multiprocessing import Pool

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from fonts import bmfont, catalog, charset, render  # noqa: E402

SHRINK_STEPS = (0.92, 0.85, 0.78, 0.72, 0.66, 0.6, 0.55, 0.5, 0.45, 0.4)


def font_chars(recipe, strings):
    chars = set(catalog.DIGIT_SIGNS) | set(recipe.extra)
    chars |= charset.chars_for_keys(strings, recipe.keys)
    if recipe.kind == "text":
        chars |= set(charset.ASCII_REPERTOIRE)
        chars |= charset.all_string_chars(strings)
        if recipe.open or not strings:
            chars |= set(charset.EUROPEAN_REPERTOIRE)
    return sorted(c for c in chars if charset.is_printable(c))


def primary_chars(recipe, strings):
    """The characters that keep the full size when a font cannot hold all at it."""
    chars = set(catalog.DIGIT_SIGNS) | set(recipe.extra) | set(charset.ASCII_REPERTOIRE)
    chars |= charset.chars_for_keys(strings, recipe.keys)
    if recipe.open or not strings:
        chars |= set(charset.EUROPEAN_REPERTOIRE)
    return chars


def render_set(chars, size, style, metrics):
    glyphs = []
    for ch in chars:
        g = render.render_glyph(ch, size, style, metrics)
        if g is not None:
            glyphs.append(g)
    return glyphs


def build_font(args):
    recipe, strings, normal_dir = args
    chars = font_chars(recipe, strings)
    missing = [c for c in chars if render.face_for(c) is None]
    chars = [c for c in chars if render.face_for(c) is not None]

    size = recipe.size
    keep = primary_chars(recipe, strings)
    while True:
        metrics = render.LineMetrics(size, recipe.style)
        if recipe.kind == "text" and not recipe.open:
            main = render_set([c for c in chars if c in keep], size, recipe.style, metrics)
            others = [c for c in chars if c not in keep]
            steps = [s for s in SHRINK_STEPS if s <= catalog.SPARE_SCALE]
        else:
            main = render_set(chars, size, recipe.style, metrics)
            others = []
            steps = []
        page = bmfont.pack(main) if not others else None
        glyphs = main
        shrunk = 0
        if page is None and recipe.kind == "text":
            if not others:
                # An open font that does not fit: keep the base repertoire at full size
                # and draw the others a little smaller until everything fits.
                main = [g for g in glyphs if g.char in keep]
                others = [c for c in chars if c not in keep]
                steps = SHRINK_STEPS
            for step in steps:
                small = render_set(others, max(8, int(round(size * step))), recipe.style, metrics)
                page = bmfont.pack(main + small)
                if page is not None:
                    glyphs = main + small
                    shrunk = len(small)
                    break
        if page is not None:
            break
        size = int(size * 0.9)

    latin = render.font_info(render.LATIN_FONT)
    scale = size / float(latin.units_per_em)
    full_size = {g.char for g in glyphs}
    if shrunk:
        full_size = keep & full_size
    latin_chars = [c for c in full_size if render.face_for(c) == render.LATIN_FONT]
    kernings = []
    for first, second, units in latin.kerning_pairs(latin_chars):
        amount = int(round(units * scale))
        if amount:
            kernings.append((first, second, amount))

    fnt_path = os.path.join(normal_dir, recipe.name)
    os.makedirs(os.path.dirname(fnt_path), exist_ok=True)
    base = os.path.splitext(os.path.basename(recipe.name))[0]
    png_name = base + ".png"
    png_path = os.path.join(os.path.dirname(fnt_path), png_name)
    bmfont.write_font(fnt_path, png_path, png_name, "DejaVu Sans", size, metrics, glyphs,
                      kernings, page)
    return recipe.name, len(glyphs), page, size, shrunk, missing


def main():
    if len(sys.argv) != 2:
        print("usage: gen_fonts.py <Resources dir>", file=sys.stderr)
        return 2
    from art import style as palette
    low = palette.text_contrast_problems()
    if low:
        print("gen_fonts: text below %.1f:1 contrast:\n  %s" % (palette.MIN_TEXT_CONTRAST, "\n  ".join(low)),
              file=sys.stderr)
        return 1
    normal_dir = os.path.join(os.path.abspath(sys.argv[1]), "normal")
    os.makedirs(os.path.join(normal_dir, "fonts"), exist_ok=True)
    strings = charset.read_all_strings(normal_dir)
    if not strings:
        print("  no strings files in %s: text fonts get the base repertoire only" % normal_dir)
    else:
        print("  characters from strings files: %s" % " ".join(sorted(strings)))
    jobs = [(recipe, strings, normal_dir) for recipe in catalog.FONTS]
    with Pool(min(len(jobs), os.cpu_count() or 1)) as pool:
        results = pool.map(build_font, jobs, chunksize=1)
    all_missing = set()
    for name, count, page, size, shrunk, missing in results:
        note = " (%d spare glyphs smaller)" % shrunk if shrunk else ""
        if size != [s for s in catalog.FONTS if s.name == name][0].size:
            note += " (size lowered to %d)" % size
        print("  %-40s %5d glyphs  %4dx%-4d%s" % (name, count, page[0], page[1], note))
        all_missing |= set(missing)
    if all_missing:
        print("  no installed face has: %s" % " ".join("U+%04X" % ord(c) for c in sorted(all_missing)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
