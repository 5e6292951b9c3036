#!/usr/bin/env python3
"""Writes the particle emitter files (XML property lists) and their textures.

    /usr/bin/python3 tools/assets/gen_particles.py <Resources dir>

The emitters are in tools/assets/particles/emitters.py and the textures are drawn by
tools/assets/particles/textures.py; both land in Resources/normal/. Deterministic.
"""
import os
import sys
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from particles import emitters, textures  # noqa: E402

HEADER = ('<?xml version="1.0" encoding="UTF-8"?>\n'
          '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
          '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
          '<plist version="1.0">\n')


def format_real(v):
    text = "%.6f" % v
    text = text.rstrip("0")
    if text.endswith("."):
        text += "0"
    if text in ("-0.0",):
        text = "0.0"
    return text


def plist_value(v):
    if isinstance(v, bool):
        return "<true/>" if v else "<false/>"
    if isinstance(v, int):
        return "<integer>%d</integer>" % v
    if isinstance(v, float):
        return "<real>%s</real>" % format_real(v)
    return "<string>%s</string>" % escape(str(v))


def plist_text(d):
    lines = [HEADER.rstrip("\n"), "<dict>"]
    for key in sorted(d):
        lines.append("\t<key>%s</key>" % escape(key))
        value = d[key]
        # Numbers the emitter treats as reals are written as reals even when whole.
        if isinstance(value, int) and not isinstance(value, bool) and key not in INTEGER_KEYS:
            value = float(value)
        lines.append("\t" + plist_value(value))
    lines.append("</dict>")
    lines.append("</plist>")
    return "\n".join(lines) + "\n"


INTEGER_KEYS = {"maxParticles", "emitterType", "blendFuncSource", "blendFuncDestination",
                "yCoordFlipped"}


def main():
    if len(sys.argv) != 2:
        print("usage: gen_particles.py <Resources dir>", file=sys.stderr)
        return 2
    normal = os.path.join(os.path.abspath(sys.argv[1]), "normal")
    os.makedirs(normal, exist_ok=True)
    used = set()
    for name, settings in sorted(emitters.EMITTERS.items()):
        with open(os.path.join(normal, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(plist_text(settings))
        used.add(settings["textureFileName"])
    for name in sorted(used):
        textures.TEXTURES[name]().save(os.path.join(normal, name), format="PNG", optimize=True)
    print("  %d emitters, %d textures" % (len(emitters.EMITTERS), len(used)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
