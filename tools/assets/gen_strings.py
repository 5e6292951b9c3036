#!/usr/bin/env python3
"""Writes the ten strings files Resources/normal/Localized_<lang> from the tables in
tools/assets/strings/<lang>.py.

    /usr/bin/python3 tools/assets/gen_strings.py <Resources dir>

Each table is a dict TEXTS: key -> text, in plain Python strings (a real line break in a
text becomes the two characters backslash-n in the file). The localised picture keys are
not in the tables: their texts are frame names made here by one rule, "<Key>_<lang>.png",
or "<Key>%d_<lang>.png" for a key that the game formats with a number.

File format, as LocalizedString reads it: one entry a line, '"Key" = "Text";', lines ending
with a line feed alone, the file ending with a line break, UTF-8 without a byte-order mark.
The reader skips every line that holds "//" or "/*" anywhere, so such a line is only ever
a comment (the first line of each file names the language).

Web addresses: a text holding "http://..." would be skipped whole by the reader, so the
lookup would answer with the key itself. No localised text is an address, and none may
hold one: the maker's web site and the store page are settings defaults kept in the code
(the share links come from their own settings keys, not from these files). If a text ever
had to show an address, write it without the scheme ("glintra.example/help"), never with
"//". The checks below refuse "//" and "/*" in any text.

Percent signs: a text that the game formats carries exactly the conversions listed for
its key in tools/assets/resource_names.json ("printf", "printf_zh" for Chinese where the
word order differs); every other text holds no "%" at all, since some of them are later
used as a format string (the condition dialog formats its message with the Classic level).

After writing, every file is read back with the same line algorithm as the game's
LocalizedString and must give back exactly the texts of its table.
"""
import importlib.util
import json
import os
import re
import sys

from strings_reader import read_strings

HERE = os.path.dirname(os.path.abspath(__file__))
NAMES_FILE = os.path.join(HERE, "resource_names.json")
TABLES_DIR = os.path.join(HERE, "strings")

# Strings-file suffix and language name, in the order the game lists them.
LANGS = [
    ("en", "English"),
    ("zh", "Simplified Chinese"),
    ("fr", "French"),
    ("it", "Italian"),
    ("ge", "German"),
    ("sp", "Spanish"),
    ("ru", "Russian"),
    ("ko", "Korean"),
    ("jp", "Japanese"),
    ("hu", "Hungarian"),
]

SHARE_CODES = ["SW", "QW", "WF", "FB", "TW", "QQ", "QZ", "WC"]

# One printf conversion: flags, width, precision, length, type ("%%" is a literal percent).
CONVERSION = re.compile(r"%(?:%|[-+ #0]*(?:\d+|\*)?(?:\.(?:\d+|\*))?(?:hh|h|ll|l|L|z|j|t)?([diouxXeEfFgGaAcsp]))")
TYPE_CLASS = {**{c: "%d" for c in "diouxXc"}, **{c: "%f" for c in "eEfFgGaA"}, "s": "%s", "p": "%p"}


class StringsError(Exception):
    pass


def conversions(text):
    """The printf conversions of text, in order, as written ("%d", "%.2f", ...).
    Raises on a "%" that starts no valid conversion."""
    out = []
    pos = 0
    while True:
        i = text.find("%", pos)
        if i < 0:
            return out
        m = CONVERSION.match(text, i)
        if not m:
            raise StringsError("stray '%%' at offset %d" % i)
        if m.group(1):
            out.append(m.group(0))
        pos = m.end()


def conversion_classes(convs):
    return [TYPE_CLASS[c[-1]] for c in convs]


def load_names():
    with open(NAMES_FILE, encoding="utf-8") as f:
        names = json.load(f)
    text_keys = [e for e in names["localised_text_keys"] if not e.get("template")]
    picture_keys = names["localised_picture_keys"]
    return text_keys, picture_keys


def load_table(lang):
    path = os.path.join(TABLES_DIR, lang + ".py")
    spec = importlib.util.spec_from_file_location("glintra_strings_" + lang, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.TEXTS


def picture_text(entry, lang):
    if entry.get("printf"):
        return "%s%%d_%s.png" % (entry["key"], lang)
    return "%s_%s.png" % (entry["key"], lang)


def compare_art_names(picture_keys):
    """The art generator lists the frame names it draws for the picture keys
    (art/localised_pictures.json, "%s" standing for the language). Warn where it differs."""
    path = os.path.join(HERE, "art", "localised_pictures.json")
    if not os.path.exists(path):
        return
    with open(path, encoding="utf-8") as f:
        art = json.load(f)
    for e in picture_keys:
        for lang, _ in LANGS:
            drawn = art.get(e["key"])
            drawn = drawn.replace("%%", "\0").replace("%s", lang).replace("\0", "%") if drawn else None
            if drawn != picture_text(e, lang):
                sys.stderr.write("warning: art draws %s for %s (%s), the strings say %s\n"
                                 % (drawn, e["key"], lang, picture_text(e, lang)))
                break


def check_text(lang, key, text, entry):
    problems = []
    if not isinstance(text, str) or not text:
        return ["empty text"]
    if "//" in text or "/*" in text:
        problems.append("holds a comment marker ('//' or '/*'), the reader would skip the line")
    if "\r" in text or "\t" in text:
        problems.append("holds a carriage return or tab")
    if "\\n" in text:
        problems.append("holds a literal backslash-n; write a real line break instead")
    if text != text.strip(" \t\n") or text.startswith('"') or text.endswith('"') or text.endswith(";"):
        problems.append("starts or ends with a blank, a line break, a double quote or a semicolon")
    try:
        convs = conversions(text)
    except StringsError as e:
        return problems + [str(e)]
    if entry is not None:
        want = entry.get("printf", [])
        if lang == "zh" and "printf_zh" in entry:
            want = entry["printf_zh"]
        got = conversion_classes(convs)
        if got != want and not (entry.get("printf_optional") and not got):
            problems.append("conversions %s, want %s" % (convs, want))
        if not want and "%" in text:
            problems.append("holds '%' but the game shows it unformatted")
    return problems


def check_data_texts(lang, table):
    """The two texts that are data for the shop and the share panel."""
    problems = []
    group = table.get("FreeCoinsItemGroupDefaultValue", "")
    if len(group) != 21 or any(group[i:i + 2] not in SHARE_CODES or group[i + 2] not in "01"
                               or not group[i + 3:i + 7].isdigit() for i in range(0, len(group), 7)):
        problems.append("FreeCoinsItemGroupDefaultValue: want three items of code, currency digit, 4 digits")
    nets = table.get("ShareSocialGroupDeflaut", "")
    if not nets or len(nets) % 2 or len(nets) > 12 or any(nets[i:i + 2] not in SHARE_CODES for i in range(0, len(nets), 2)):
        problems.append("ShareSocialGroupDeflaut: want one to six two-letter network codes")
    return problems


def render(lang, name, entries):
    lines = ["// Glintra strings: %s (%s)" % (name, lang)]
    for key, text in entries:
        lines.append('"%s" = "%s";' % (key, text.replace("\n", "\\n")))
    return ("\n".join(lines) + "\n").encode("utf-8")


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: gen_strings.py <Resources dir>\n")
        return 2
    out_dir = os.path.join(argv[1], "normal")
    text_keys, picture_keys = load_names()
    by_key = {e["key"]: e for e in text_keys}
    problems = []
    files = {}
    for lang, name in LANGS:
        table = load_table(lang)
        for key in by_key:
            if key not in table:
                problems.append("%s: missing %s" % (lang, key))
        for key in table:
            if key not in by_key:
                problems.append("%s: %s is not a key the game uses" % (lang, key))
        for key, text in table.items():
            problems += ["%s: %s: %s" % (lang, key, p) for p in check_text(lang, key, text, by_key.get(key))]
        problems += ["%s: %s" % (lang, p) for p in check_data_texts(lang, table)]
        entries = [(e["key"], table[e["key"]]) for e in text_keys if e["key"] in table]
        entries += [(e["key"], picture_text(e, lang)) for e in picture_keys]
        files[lang] = (entries, render(lang, name, entries))
    # Conversions written the same way in every language (Chinese apart where its order differs).
    for e in text_keys:
        forms = {}
        for lang, _ in LANGS:
            entries = dict(files[lang][0])
            if e["key"] not in entries:
                continue
            group = "zh" if (lang == "zh" and "printf_zh" in e) else "all"
            try:
                form = tuple(conversions(entries[e["key"]]))
            except StringsError:
                continue  # already reported
            forms.setdefault(group, {}).setdefault(form, []).append(lang)
        for group, variants in forms.items():
            if len(variants) > 1:
                problems.append("%s: conversions differ between languages: %s" % (
                    e["key"], "; ".join("%s in %s" % (list(k), ",".join(v)) for k, v in variants.items())))
    if problems:
        sys.stderr.write("\n".join(problems) + "\n")
        return 1
    os.makedirs(out_dir, exist_ok=True)
    for lang, _ in LANGS:
        entries, data = files[lang]
        path = os.path.join(out_dir, "Localized_" + lang)
        with open(path, "wb") as f:
            f.write(data)
        with open(path, "rb") as f:
            back = read_strings(f.read())
        want = dict(entries)
        bad = sorted(k for k in set(want) | set(back) if want.get(k) != back.get(k))
        if bad:
            sys.stderr.write("Localized_%s does not read back: %s\n" % (lang, ", ".join(bad)))
            return 1
    compare_art_names(picture_keys)
    print("strings: %d files, %d keys each" % (len(LANGS), len(files["en"][0])))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
