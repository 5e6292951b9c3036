"""The characters a text font must hold: read from the ten strings files beside the
fonts ('"Key" = "Text";' lines), with a fixed base repertoire so that a font also works
before the strings exist and for texts that arrive from the configuration server."""
import os
import re

LANGUAGES = ("en", "zh", "fr", "it", "ge", "sp", "ru", "ko", "jp", "hu")

_LINE = re.compile(r'^\s*"((?:[^"\\]|\\.)*)"\s*=\s*"((?:[^"\\]|\\.)*)"\s*;')


def _unescape(text):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            n = text[i + 1]
            out.append({"n": "\n", "t": "\t", '"': '"', "\\": "\\"}.get(n, n))
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def read_strings_file(path):
    """key -> text of one strings file (same skipping rule as the game's reader)."""
    table = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if "//" in line or "/*" in line:
                continue
            m = _LINE.match(line)
            if m:
                table[_unescape(m.group(1))] = _unescape(m.group(2))
    return table


def read_all_strings(normal_dir):
    """lang -> {key: text} for the strings files present in Resources/normal."""
    result = {}
    for lang in LANGUAGES:
        path = os.path.join(normal_dir, "Localized_" + lang)
        if os.path.isfile(path):
            result[lang] = read_strings_file(path)
    return result


def _chars(first, last):
    return "".join(chr(c) for c in range(first, last + 1))


# Printable ASCII and the usual typographic signs: in every text font.
ASCII_REPERTOIRE = _chars(0x20, 0x7E) + "\u2013\u2014\u2018\u2019\u201C\u201D\u2026\u00D7\u00A9"

# Latin-1, Latin Extended-A and basic Cyrillic: what a text font holds beyond its strings
# when it shows texts from outside the strings files, or when there are no strings files.
EUROPEAN_REPERTOIRE = (
    _chars(0xA0, 0xFF)
    + _chars(0x100, 0x17F)
    + "\u0401" + _chars(0x410, 0x44F) + "\u0451"
    + "\u201A\u201E\u2022\u20AC\u2122\u00F7"
)

BASE_REPERTOIRE = ASCII_REPERTOIRE + EUROPEAN_REPERTOIRE


def is_printable(ch):
    code = ord(ch)
    if code < 0x20 or 0x7F <= code < 0xA0:
        return False
    if 0x200B <= code <= 0x200F or code in (0xFEFF, 0x2028, 0x2029):
        return False
    return True


def text_chars(texts):
    found = set()
    for text in texts:
        for ch in text:
            if is_printable(ch):
                found.add(ch)
    return found


def key_matches(pattern, key):
    """A pattern from the font catalogue: an exact key, or one holding %d that stands
    for any number."""
    if "%d" not in pattern:
        return pattern == key
    rx = "^" + re.escape(pattern).replace("%d", r"\d+") + "$"
    return re.match(rx, key) is not None


def chars_for_keys(strings, patterns):
    texts = []
    for table in strings.values():
        for key, text in table.items():
            if any(key_matches(p, key) for p in patterns):
                texts.append(text)
    return text_chars(texts)


def all_string_chars(strings):
    texts = []
    for table in strings.values():
        texts.extend(table.values())
    return text_chars(texts)
