#!/usr/bin/env python3
"""Draws a look-at picture of each bitmap font: sample lines set with the descriptor's
own metrics (as a label would) above the page itself, on a checkered ground.

    /usr/bin/python3 tools/assets/fonts/preview.py <Resources dir> <out dir> [name ...]
"""
import os
import re
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

from fonts import catalog, charset  # noqa: E402


def parse_fnt(path):
    font = {"chars": {}, "kern": {}}
    with open(path, encoding="utf-8") as f:
        for line in f:
            tag, _, rest = line.strip().partition(" ")
            fields = dict(re.findall(r'(\w+)=("[^"]*"|\S+)', rest))
            fields = {k: v.strip('"') for k, v in fields.items()}
            if tag == "common":
                font["lineHeight"] = int(fields["lineHeight"])
                font["base"] = int(fields["base"])
            elif tag == "page":
                font["file"] = fields["file"]
            elif tag == "char":
                font["chars"][int(fields["id"])] = {k: int(v) for k, v in fields.items()}
            elif tag == "kerning":
                font["kern"][(int(fields["first"]), int(fields["second"]))] = int(fields["amount"])
    return font


def draw_text(canvas, font, page, text, x0, y0):
    x, y = x0, y0
    prev = None
    for ch in text:
        if ch == "\n":
            x, y = x0, y + font["lineHeight"]
            prev = None
            continue
        c = font["chars"].get(ord(ch))
        if c is None:
            c = font["chars"].get(ord("?"))
            if c is None:
                continue
        if prev is not None:
            x += font["kern"].get((prev, ord(ch)), 0)
        if c["width"] and c["height"]:
            glyph = page.crop((c["x"], c["y"], c["x"] + c["width"], c["y"] + c["height"]))
            canvas.alpha_composite(glyph, (x + c["xoffset"], y + c["yoffset"]))
        x += c["xadvance"]
        prev = ord(ch)
    return x


def checker(size, a=(58, 52, 92, 255), b=(74, 66, 112, 255), step=16):
    img = Image.new("RGBA", size, a)
    d = ImageDraw.Draw(img)
    for y in range(0, size[1], step):
        for x in range((y // step) % 2 * step, size[0], 2 * step):
            d.rectangle((x, y, x + step - 1, y + step - 1), fill=b)
    return img


def samples_for(recipe, strings):
    if recipe.kind == "digits":
        lines = ["0123456789", "+125 x3 \u00d710 99% 1,280 12:05"]
    else:
        lines = ["Level 12 - Target 3000", "AVATAR Toy Wave, jumpy fox!"]
    for lang in ("zh", "ru", "jp", "ko", "hu", "ge"):
        table = strings.get(lang, {})
        for key in recipe.keys:
            hits = [v for k, v in sorted(table.items()) if charset.key_matches(key, k)]
            if hits:
                lines.append(hits[0].split("\n")[0][:40])
                break
    return lines


def main():
    res, out = sys.argv[1], sys.argv[2]
    wanted = set(sys.argv[3:])
    normal = os.path.join(res, "normal")
    strings = charset.read_all_strings(normal)
    os.makedirs(out, exist_ok=True)
    for recipe in catalog.FONTS:
        if wanted and os.path.basename(recipe.name) not in wanted:
            continue
        path = os.path.join(normal, recipe.name)
        font = parse_fnt(path)
        page = Image.open(os.path.join(os.path.dirname(path), font["file"])).convert("RGBA")
        lines = samples_for(recipe, strings)
        lh = font["lineHeight"]
        width = max(page.width, 900)
        top = lh * len(lines) + 20
        dark_ink = recipe.style.outline is None
        if dark_ink:
            canvas = checker((width, top + page.height), (236, 226, 206, 255), (250, 244, 230, 255))
        else:
            canvas = checker((width, top + page.height))
        for i, text in enumerate(lines):
            draw_text(canvas, font, page, text, 10, 10 + i * lh)
        canvas.alpha_composite(page, (0, top))
        name = os.path.splitext(os.path.basename(recipe.name))[0]
        canvas.save(os.path.join(out, name + ".png"))


if __name__ == "__main__":
    main()
