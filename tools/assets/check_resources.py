#!/usr/bin/env python3
"""Checks that Resources/ holds every resource the game names.

    /usr/bin/python3 tools/assets/check_resources.py <repo root>

Exit code 0 when everything is there; otherwise 1 and one line per problem on stdout,
each naming the missing resource (a summary goes to stderr). What it checks:

- every name of tools/assets/resource_names.json (the project's list of resource names):
  sprite sheets (plist and texture) and their frames, the frames and pictures without a
  fixed sheet, the members of picture and sound formats, particle plists and their
  textures, bitmap fonts with their page pictures, the glyphs listed for them and those of
  the localised texts listed as shown in them, sounds, music and the strings files;
- every resource name the C++ code spells out: string literals in Classes/ and sdk/ that
  end in .png, .jpg, .plist, .fnt, .OGG, .ogg, .wav or .pvr.ccz. A literal holding a
  printf conversion counts only when it is one of the known formats (its members are
  checked above); names of files the game downloads into the writable folder are listed
  in tools/assets/downloaded_names.txt and skipped;
- the ten strings files: each line is a comment ("//" or "/*" at its start) or an entry
  '"Key" = "Text";' without a comment marker; every file holds every key (the key lists
  and whatever any other strings file holds), read back with the game's line reader; the
  printf conversions of each key agree with the list and between the languages;
- the text of each localised picture key, in every language, names a frame of a sheet
  (for "ShareAppImage", a file at the top of Resources/, which the share service reads as
  "assets/<name>"), after filling in the range of a key that is a format.

Files are looked up the way the game looks them up: through the search paths
"normal/<lang>", "normal", "<lang>", "OggFiles" and Resources/ itself, once with <lang> "en"
and once with "zh" (the two path sets the game uses); a name must be found with both.
A ".pvr.ccz" texture name stands for the ".png" next to it. A frame is a key of the
"frames" dictionary of some sheet plist under Resources/.
"""
import json
import os
import plistlib
import re
import sys

from strings_reader import read_strings

STRINGS_LANGS = ["en", "zh", "fr", "it", "ge", "sp", "ru", "ko", "jp", "hu"]
PATH_SETS = {
    "en": ["normal/en", "normal", "en", "OggFiles", ""],
    "zh": ["normal/zh", "normal", "zh", "OggFiles", ""],
}
CODE_DIRS = ["Classes", "sdk"]
CODE_SUFFIXES = (".cpp", ".h")
NAME_SUFFIXES = (".png", ".jpg", ".plist", ".fnt", ".OGG", ".ogg", ".wav", ".pvr.ccz")

CONVERSION = re.compile(r"%(?:%|[-+ #0]*(?:\d+|\*)?(?:\.(?:\d+|\*))?(?:hh|h|ll|l|L|z|j|t)?([diouxXeEfFgGaAcsp]))")
TYPE_CLASS = {**{c: "%d" for c in "diouxXc"}, **{c: "%f" for c in "eEfFgGaA"}, "s": "%s", "p": "%p"}
ENTRY_LINE = re.compile(rb'^"([^"]+)" = "(.*)";$')


def texture_png(name):
    return name[:-len(".pvr.ccz")] + ".png" if name.endswith(".pvr.ccz") else name


def parse_range(text):
    m = re.match(r"^\s*(\d+)\s*\.\.\s*(\d+)", text or "")
    return range(int(m.group(1)), int(m.group(2)) + 1) if m else None


def conversions(text):
    """printf conversions of text as written, or None when a '%' starts no conversion."""
    out, pos = [], 0
    while True:
        i = text.find("%", pos)
        if i < 0:
            return out
        m = CONVERSION.match(text, i)
        if not m:
            return None
        if m.group(1):
            out.append(m.group(0))
        pos = m.end()


class Resources:
    def __init__(self, root):
        self.root = root
        self.files = set()
        if os.path.isdir(root):
            for dirpath, _, filenames in os.walk(root):
                rel = os.path.relpath(dirpath, root)
                for f in filenames:
                    self.files.add(os.path.normpath(os.path.join(rel, f)))
        self.sheets = {}      # relative plist path -> set of frame names
        self.problems = []
        for rel in sorted(self.files):
            if rel.endswith(".plist"):
                doc = self.load_plist(rel)
                if isinstance(doc, dict) and isinstance(doc.get("frames"), dict):
                    self.sheets[rel] = set(doc["frames"])
        self.all_frames = set().union(*self.sheets.values()) if self.sheets else set()

    def load_plist(self, rel):
        try:
            with open(os.path.join(self.root, rel), "rb") as f:
                return plistlib.load(f)
        except Exception as e:  # a broken plist is a fault of its own
            self.problems.append("unreadable plist %s: %s" % (rel, e.__class__.__name__))
            return None

    def resolve(self, name):
        """{path set: relative path or None} for a file name."""
        out = {}
        for lang, dirs in PATH_SETS.items():
            out[lang] = None
            for d in dirs:
                rel = os.path.normpath(os.path.join(d, name))
                if rel in self.files:
                    out[lang] = rel
                    break
        return out

    def missing_file(self, name):
        """None when found with every path set, else a short reason."""
        found = self.resolve(name)
        lost = [lang for lang, rel in found.items() if rel is None]
        if not lost:
            return None
        if len(lost) == len(found):
            return "not found"
        return "not found with the %s search paths" % "/".join(lost)

    def is_frame(self, name):
        return name in self.all_frames


class Checker:
    def __init__(self, repo):
        self.repo = repo
        self.res = Resources(os.path.join(repo, "Resources"))
        self.lines = []
        with open(os.path.join(repo, "tools", "assets", "resource_names.json"), encoding="utf-8") as f:
            self.names = json.load(f)
        self.known_formats = {e["format"] for e in self.names["picture_formats"]}
        self.known_formats |= {e["format"] for e in self.names["sound_formats"]}
        self.checked = set()
        self._metadata_done = set()
        self.tables = {}          # strings file suffix -> key -> text, as the game reads them
        self.skipped_formats = 0

    def fail(self, text):
        self.lines.append(text)

    # -- single names -------------------------------------------------------------------
    def need_file(self, name, what):
        self.checked.add(name)
        why = self.res.missing_file(name)
        if why:
            self.fail("missing %s %s (%s)" % (what, name, why))
            return False
        return True

    def need_frame(self, name, what):
        self.checked.add(name)
        if not self.res.is_frame(name):
            self.fail("missing frame %s (%s; in no sheet plist)" % (name, what))
            return False
        return True

    def need_frame_or_file(self, name, what):
        self.checked.add(name)
        why = self.res.missing_file(name)
        if self.res.is_frame(name) or why is None:
            return True
        self.fail("missing picture %s (%s; no frame, file %s)" % (name, what, why))
        return False

    def need_asset_file(self, name, what):
        self.checked.add(name)
        if name not in self.res.files:
            self.fail("missing asset file %s (%s; wanted at the top of Resources/)" % (name, what))
            return False
        return True

    def need_picture(self, name, loaded_as, what):
        self.checked.add(name)
        if loaded_as == "frame":
            return self.need_frame(name, what)
        if loaded_as == "file":
            return self.need_file(name, "picture file")
        if loaded_as == "asset-file":
            return self.need_asset_file(name, what)
        return self.need_frame_or_file(name, what)

    # -- the name list ------------------------------------------------------------------
    def check_sheets(self):
        for sheet, info in self.names["sprite_sheets"].items():
            if not self.need_file(sheet, "sprite sheet"):
                for frame in info["frames"]:
                    self.checked.add(frame)
                    self.fail("missing frame %s (sheet %s is missing)" % (frame, sheet))
                continue
            texture = texture_png(info.get("texture") or sheet[:-len(".plist")] + ".pvr.ccz")
            self.need_file(texture, "texture of %s:" % sheet)
            for lang, rel in sorted(self.res.resolve(sheet).items()):
                self.check_sheet_metadata(rel)
            for frame in info["frames"]:
                self.checked.add(frame)
                lost = sorted({rel for rel in self.res.resolve(sheet).values()
                               if frame not in self.res.sheets.get(rel, set())})
                if lost:
                    elsewhere = sorted(r for r, frames in self.res.sheets.items() if frame in frames)
                    self.fail("missing frame %s (not in %s%s)" % (
                        frame, ", ".join(lost), "; found in " + ", ".join(elsewhere) if elsewhere else ""))

    def check_sheet_metadata(self, rel):
        if rel in self._metadata_done:
            return
        self._metadata_done.add(rel)
        doc = self.res.load_plist(rel)
        meta = doc.get("metadata") if isinstance(doc, dict) else None
        if not isinstance(meta, dict):
            return
        name = meta.get("realTextureFileName") or meta.get("textureFileName")
        if not name:
            return
        png = texture_png(name)
        beside = os.path.normpath(os.path.join(os.path.dirname(rel), png))
        if beside not in self.res.files and self.res.missing_file(png):
            self.fail("missing texture %s (named in %s)" % (png, rel))

    def check_pictures(self):
        for name, info in self.names["pictures_without_sheet"].items():
            self.need_picture(name, info.get("loaded_as", "frame"), "no fixed sheet")
        for fmt in self.names["picture_formats"]:
            for name in fmt.get("members") or []:
                if name not in self.checked:
                    self.need_picture(name, "any", "member of %s" % fmt["format"])

    def check_particles(self):
        for entry in self.names["particle_plists"]:
            name = entry["name"]
            if not self.need_file(name, "particle plist"):
                continue
            for rel in sorted(set(self.res.resolve(name).values())):
                doc = self.res.load_plist(rel)
                if not isinstance(doc, dict):
                    continue
                tex = doc.get("textureFileName") or ""
                if tex and not doc.get("textureImageData"):
                    beside = os.path.normpath(os.path.join(os.path.dirname(rel), tex))
                    if beside not in self.res.files and self.res.missing_file(tex) and not self.res.is_frame(tex):
                        self.fail("missing particle texture %s (named in %s)" % (tex, rel))

    def check_fonts(self):
        for entry in self.names["bitmap_fonts"]:
            name = entry["name"]
            if not self.need_file(name, "bitmap font"):
                continue
            for rel in sorted(set(self.res.resolve(name).values())):
                self.check_fnt(rel, entry.get("chars"), entry.get("texts"))

    def check_fnt(self, rel, chars, text_keys):
        with open(os.path.join(self.res.root, rel), "rb") as f:
            data = f.read()
        if data.startswith(b"BMF"):
            return  # binary BMFont: not read here
        text = data.decode("utf-8", "replace")
        glyphs = {int(m.group(1)) for m in re.finditer(r"^char\s+id=(\d+)", text, re.M)}
        pages = re.findall(r'^page\s+id=\d+\s+file="([^"]+)"', text, re.M)
        if not pages:
            self.fail("bitmap font %s names no page picture" % rel)
        for page in pages:
            beside = os.path.normpath(os.path.join(os.path.dirname(rel), page))
            if beside not in self.res.files:
                self.fail("missing font page %s (named in %s)" % (beside, rel))
        for ch in chars or "":
            if ord(ch) not in glyphs:
                self.fail("missing glyph %r in bitmap font %s" % (ch, rel))
        for key in text_keys or []:
            for lang, table in sorted(self.tables.items()):
                shown = CONVERSION.sub("", table.get(key, "")).replace("\n", "")
                lost = "".join(ch for ch in sorted(set(shown) - set(chars or "")) if ord(ch) not in glyphs)
                if lost:
                    self.fail("missing glyphs %r in bitmap font %s (text %s in Localized_%s)" % (lost, rel, key, lang))

    def check_sounds(self):
        for entry in self.names["sounds"] + self.names["music"]:
            self.need_file(entry["name"], "sound")
            self.checked.add(entry["name"])
        for fmt in self.names["sound_formats"]:
            for name in fmt.get("members") or []:
                if name not in self.checked:
                    self.checked.add(name)
                    self.need_file(name, "sound")

    # -- strings files ------------------------------------------------------------------
    def check_strings(self):
        text_keys = [e for e in self.names["localised_text_keys"] if not e.get("template")]
        picture_keys = self.names["localised_picture_keys"]
        wanted = [e["key"] for e in text_keys] + [e["key"] for e in picture_keys]
        tables = self.tables
        for lang in STRINGS_LANGS:
            name = "Localized_" + lang
            if not self.need_file(name, "strings file"):
                continue
            for rel in sorted(set(self.res.resolve(name).values())):
                with open(os.path.join(self.res.root, rel), "rb") as f:
                    data = f.read()
                self.check_strings_lines(rel, data)
                tables.setdefault(lang, read_strings(data, errors="replace"))
        everything = list(dict.fromkeys(wanted + sorted({k for t in tables.values() for k in t})))
        for lang, table in tables.items():
            for key in everything:
                if not table.get(key):
                    self.fail("missing text %s in Localized_%s" % (key, lang))
        for entry in text_keys:
            self.check_conversions(entry, tables)
        for entry in picture_keys:
            self.check_picture_key(entry, tables)

    def check_strings_lines(self, rel, data):
        if not data.endswith(b"\n"):
            self.fail("%s does not end with a line break (the reader drops its last byte)" % rel)
        if data.startswith(b"\xef\xbb\xbf"):
            self.fail("%s starts with a byte-order mark" % rel)
        for number, line in enumerate(data.split(b"\n")[:-1], 1):
            bare = line.strip(b" \t")
            if not bare or bare.startswith(b"//") or bare.startswith(b"/*"):
                continue
            if b"//" in line or b"/*" in line:
                self.fail("%s:%d: an entry holds '//' or '/*', the game skips it" % (rel, number))
            elif not ENTRY_LINE.match(line):
                self.fail("%s:%d: not an entry line '\"Key\" = \"Text\";'" % (rel, number))

    def check_conversions(self, entry, tables):
        key = entry["key"]
        groups = {}
        for lang, table in tables.items():
            text = table.get(key)
            if not text:
                continue
            convs = conversions(text)
            if convs is None:
                self.fail("text %s in Localized_%s has a stray '%%'" % (key, lang))
                continue
            want = entry.get("printf_zh", entry.get("printf", [])) if lang == "zh" else entry.get("printf", [])
            got = [TYPE_CLASS[c[-1]] for c in convs]
            if got != want and not (entry.get("printf_optional") and not got):
                self.fail("text %s in Localized_%s has conversions %s, want %s" % (key, lang, convs, want))
            if not want and "%" in text:
                self.fail("text %s in Localized_%s holds '%%' but is shown unformatted" % (key, lang))
            group = "zh" if lang == "zh" and "printf_zh" in entry else "rest"
            groups.setdefault(group, {}).setdefault(tuple(convs), []).append(lang)
        for variants in groups.values():
            if len(variants) > 1:
                self.fail("text %s: conversions differ between strings files: %s" % (key, "; ".join(
                    "%s in %s" % (list(k), ",".join(v)) for k, v in sorted(variants.items()))))

    def check_picture_key(self, entry, tables):
        key = entry["key"]
        span = parse_range(entry.get("range")) if entry.get("printf") else None
        for lang, table in sorted(tables.items()):
            text = table.get(key)
            if not text:
                continue
            convs = conversions(text)
            if convs is None or len(convs) != (1 if span else 0):
                self.fail("text %s in Localized_%s: %r is not a picture name%s" % (
                    key, lang, text, " format with one %d" if span else ""))
                continue
            names = [text % n for n in span] if span else [text]
            for name in names:
                what = "text of %s in Localized_%s" % (key, lang)
                if entry.get("loaded_as") == "asset-file":
                    self.need_asset_file(name, what)
                else:
                    self.need_frame(name, what)

    # -- the C++ code -------------------------------------------------------------------
    def check_code(self):
        allow = set()
        path = os.path.join(self.repo, "tools", "assets", "downloaded_names.txt")
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                allow = {l.strip() for l in f if l.strip() and not l.lstrip().startswith("#")}
        seen = {}
        for d in CODE_DIRS:
            top = os.path.join(self.repo, d)
            for dirpath, _, filenames in os.walk(top):
                for fn in sorted(filenames):
                    if not fn.endswith(CODE_SUFFIXES):
                        continue
                    full = os.path.join(dirpath, fn)
                    with open(full, encoding="utf-8", errors="replace") as f:
                        source = f.read()
                    for literal, line in string_literals(source):
                        if literal.endswith(NAME_SUFFIXES) and literal not in seen:
                            seen[literal] = "%s:%d" % (os.path.relpath(full, self.repo), line)
        self.skipped_formats = 0
        for literal, where in sorted(seen.items()):
            base = literal.rsplit("/", 1)[-1]
            if ("\\" in literal or "://" in literal or not base or base.startswith(".")
                    or literal in allow or base in allow):
                continue
            if "%" in literal:
                if literal not in self.known_formats:
                    self.skipped_formats += 1
                continue
            name = texture_png(literal)
            if name in self.checked:
                continue  # a listed name, checked (at least as strictly) above
            what = "named in %s" % where
            why = self.res.missing_file(name)
            if name.endswith((".png", ".jpg")):
                if why and not self.res.is_frame(name):
                    self.fail("missing picture %s (%s; no frame, file %s)" % (name, what, why))
            elif why:
                self.fail("missing file %s (%s; %s)" % (name, what, why))

    def run(self):
        self.check_strings()
        self.check_sheets()
        self.check_pictures()
        self.check_particles()
        self.check_fonts()
        self.check_sounds()
        self.check_code()
        return sorted(set(self.res.problems + self.lines))


def string_literals(source):
    """(text, line) of each string literal of a C++ source, comments skipped."""
    out = []
    i, n, line = 0, len(source), 1
    while i < n:
        c = source[i]
        if c == "\n":
            line += 1
            i += 1
        elif source.startswith("//", i):
            j = source.find("\n", i)
            i = n if j < 0 else j
        elif source.startswith("/*", i):
            j = source.find("*/", i + 2)
            j = n if j < 0 else j + 2
            line += source.count("\n", i, j)
            i = j
        elif c == "R" and source.startswith('R"', i) and (i == 0 or not (source[i - 1].isalnum() or source[i - 1] == "_")
                                                           or source[i - 1] in "8uUL"):
            m = re.match(r'R"([^()\\ ]{0,16})\(', source[i:])
            if not m:
                i += 1
                continue
            end = source.find(")" + m.group(1) + '"', i + m.end())
            end = n if end < 0 else end
            out.append((source[i + m.end():end], line))
            stop = min(n, end + len(m.group(1)) + 2)
            line += source.count("\n", i, stop)
            i = stop
        elif c == "'" and i > 0 and source[i - 1].isalnum():
            i += 1  # digit separator (1'000) or the end of a prefix like u8
        elif c == '"' or c == "'":
            j = i + 1
            buf = []
            while j < n and source[j] != c and source[j] != "\n":
                if source[j] == "\\" and j + 1 < n:
                    buf.append(source[j:j + 2])
                    j += 2
                else:
                    buf.append(source[j])
                    j += 1
            if c == '"':
                out.append(("".join(buf), line))
            i = j + 1
        else:
            i += 1
    return out


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: check_resources.py <repo root>\n")
        return 2
    checker = Checker(os.path.abspath(argv[1]))
    lines = checker.run()
    for l in lines:
        print(l)
    if checker.skipped_formats:
        sys.stderr.write("note: %d code literal(s) with a printf conversion not in the known formats were not checked\n"
                         % checker.skipped_formats)
    if lines:
        sys.stderr.write("%d problem(s)\n" % len(lines))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
