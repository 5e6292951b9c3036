"""Sprite-sheet packing and the plist that describes a sheet.

The packer is a plain shelf packer: frames sorted by height (then width, then name) are
laid left to right in rows; every frame has `PAD` transparent pixels around it.  The
texture width is the candidate width (256 .. 2048) that gives the smallest area.  The
plist is the common "format 2" sprite-sheet layout: frames are never rotated or trimmed.
"""
import os
from xml.sax.saxutils import escape

from PIL import Image

PAD = 2
MAX_SIDE = 2048


class SheetTooLarge(Exception):
    pass


def _shelf(items, width):
    """items: [(name, w, h)] sorted; returns ({name: (x, y)}, used_w, used_h) or None."""
    x, y, row_h, used_w = PAD, PAD, 0, 0
    pos = {}
    for name, w, h in items:
        if w + 2 * PAD > width:
            return None
        if x + w + PAD > width:
            x, y = PAD, y + row_h + PAD
            row_h = 0
        pos[name] = (x, y)
        x += w + PAD
        row_h = max(row_h, h)
        used_w = max(used_w, x)
    return pos, used_w, y + row_h + PAD


def pack(frames):
    """frames: {name: RGBA image}.  Returns (texture image, {name: (x, y, w, h)})."""
    items = sorted(((n, im.width, im.height) for n, im in frames.items()), key=lambda t: (-t[2], -t[1], t[0]))
    best = None
    for width in range(256, MAX_SIDE + 1, 64):
        r = _shelf(items, width)
        if r is None:
            continue
        pos, uw, uh = r
        if uh > MAX_SIDE:
            continue
        area = uw * uh
        key = (area, abs(uw - uh))
        if best is None or key < best[0]:
            best = (key, pos, uw, uh)
    if best is None:
        total = sum(w * h for _, w, h in items)
        raise SheetTooLarge('frames do not fit in %dx%d (%d pixels): %s' % (MAX_SIDE, MAX_SIDE, total, sorted(((w, h, n) for n, w, h in items), reverse=True)[:12]))
    _, pos, uw, uh = best
    tex = Image.new('RGBA', (uw, uh), (0, 0, 0, 0))
    rects = {}
    for name, w, h in items:
        x, y = pos[name]
        tex.paste(frames[name], (x, y))
        rects[name] = (x, y, w, h)
    return tex, rects


def plist_text(texture_name, size, rects):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">',
           '    <dict>',
           '        <key>frames</key>',
           '        <dict>']
    for name in sorted(rects):
        x, y, w, h = rects[name]
        out += ['            <key>%s</key>' % escape(name),
                '            <dict>',
                '                <key>frame</key>',
                '                <string>{{%d,%d},{%d,%d}}</string>' % (x, y, w, h),
                '                <key>offset</key>',
                '                <string>{0,0}</string>',
                '                <key>rotated</key>',
                '                <false/>',
                '                <key>sourceColorRect</key>',
                '                <string>{{0,0},{%d,%d}}</string>' % (w, h),
                '                <key>sourceSize</key>',
                '                <string>{%d,%d}</string>' % (w, h),
                '            </dict>']
    out += ['        </dict>',
            '        <key>metadata</key>',
            '        <dict>',
            '            <key>format</key>',
            '            <integer>2</integer>',
            '            <key>realTextureFileName</key>',
            '            <string>%s</string>' % escape(texture_name),
            '            <key>size</key>',
            '            <string>{%d,%d}</string>' % size,
            '            <key>textureFileName</key>',
            '            <string>%s</string>' % escape(texture_name),
            '        </dict>',
            '    </dict>',
            '</plist>',
            '']
    return '\n'.join(out)


def save_png(im, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    im.save(path, 'PNG', optimize=True)


def write_sheet(out_dir, sheet_name, frames):
    """Packs and writes <out_dir>/<sheet>.plist and .png; returns (texture size, frame count)."""
    base = sheet_name[:-len('.plist')] if sheet_name.endswith('.plist') else sheet_name
    tex, rects = pack(frames)
    os.makedirs(out_dir, exist_ok=True)
    save_png(tex, os.path.join(out_dir, base + '.png'))
    with open(os.path.join(out_dir, base + '.plist'), 'w', encoding='utf-8', newline='\n') as f:
        f.write(plist_text(base + '.png', tex.size, rects))
    return tex.size, len(rects), tex, rects


def read_plist_frames(path):
    """Frame rectangles of a sheet plist exported by a packing tool (format 2, unrotated or rotated)."""
    import plistlib
    import re
    with open(path, 'rb') as f:
        d = plistlib.load(f)
    out = {}
    for name, fr in d.get('frames', {}).items():
        nums = [int(float(v)) for v in re.findall(r'-?\d+(?:\.\d+)?', fr.get('frame') or fr.get('textureRect'))]
        out[name] = (nums, bool(fr.get('rotated') or fr.get('textureRotated')))
    return out, d.get('metadata', {})
